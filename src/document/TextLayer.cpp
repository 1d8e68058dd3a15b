/*
 * Renders formatted text into a pixel plane that follows the text's size, resolution and
 * transform. A layer has no pixels of its own: it points to a holder with the text document, the
 * settings and the plane, and obtains exclusive data before it writes to that holder. SetDPI and
 * UpdateAntialias change the document or its layout but no pixels, so UpdateRasterPlane has to run
 * after them. That method paints tile by tile into a scratch image of the calling thread and
 * copies the tiles into the plane, whose alpha then supplies the layer's opacity bounds.
 */
#include "document/TextLayer.h"

#include "core/pixel/DataExchange.h"
#include "document/DocumentData.h"
#include "document/LayerVisitor.h"

#include <QPainter>
#include <QTextCursor>
#include <QTextDocument>
#include <QThreadStorage>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Tavno::Document {

namespace DS = Tavno::DataStorage;
using Detail::PointT;
using Detail::RectT;
using Detail::SizeT;
using Detail::tRegion;

namespace Private {

// One scratch image per thread, deleted with its thread.
class cTextPaintStorage {
public:
    QImage& Get(const SizeT<int>& size, bool clear)
    {
        int w = size.width, h = size.height;
        if (!image_.isNull()) {
            w = std::max(w, image_.width());
            h = std::max(h, image_.height());
        }
        // The upper limit wins over the request, so callers must tile larger areas: 3000 by 100 on
        // a fresh thread gives 2048 by 256.
        w = std::clamp(w, 256, 2048);
        h = std::clamp(h, 256, 2048);
        if (image_.isNull() || image_.width() != w || image_.height() != h)
            image_ = QImage(w, h, QImage::Format_ARGB32);
        if (clear)
            image_.fill(0);
        return image_;
    }

private:
    QImage image_;
};

} // namespace Private

namespace {

QThreadStorage<Private::cTextPaintStorage*>& textPaintStorage()
{
    static QThreadStorage<Private::cTextPaintStorage*> storage;
    return storage;
}

int roundHalfAway(double v)
{
    return int(std::lround(v));
}

// Translation is not tested. The caller builds its transform at (0, 0), so an untransformed text
// maps onto itself.
bool isIdentity(const sDocXForm& x)
{
    return std::fabs(x.angle) <= 1e-6 && std::fabs(x.shear.x) <= 1e-6 && std::fabs(x.shear.y) <= 1e-6 &&
           std::fabs(x.scale.x - 1) <= 1e-6 && std::fabs(x.scale.y - 1) <= 1e-6;
}

RectT<int> mappedRounded(const sDocXForm& x, const RectT<int>& r)
{
    const RectT<double> m = x.ContentsToImage(RectT<double>(r.left, r.top, r.right, r.bottom));
    return {roundHalfAway(m.left), roundHalfAway(m.top), roundHalfAway(m.right), roundHalfAway(m.bottom)};
}

// The matrix is stored in rows of three with the translation in the last row, as Qt has it; m[2],
// m[5] and m[8] are left out because an affine map does not need them.
QTransform toQt(const tAffineTransform<double>& m)
{
    return QTransform(m.m[0], m.m[1], m.m[3], m.m[4], m.m[6], m.m[7]);
}

// For sizes of zero or more: 0 stays 0, 1 and 64 give 64, 65 gives 128.
int roundUp64(int v)
{
    return (v + 63) / 64 * 64;
}

QSizeF laidOut(const QTextDocument* d)
{
    // QSizeF() is (-1, -1), so a missing document yields negative sizes, which the callers' tests
    // for positive sides treat as no text.
    return d && d->documentLayout() ? d->documentLayout()->documentSize() : QSizeF();
}

// Erases by zeroing alpha alone; colour values stay in the plane. Rectangles may reach beyond the
// plane, since each is cut to it, and a plane without alpha is left as it is.
void clearAlpha(DS::PixelPlane& plane, const tRegion<int>& region)
{
    DS::DataChannel* alpha = plane.hasChannel(DS::Alpha) ? plane.channelReadWrite(DS::Alpha) : nullptr;
    if (!alpha)
        return;
    const std::uint64_t zero[2] = {};
    for (const RectT<int>& r : region)
        alpha->fillRect(r & plane.rect(), zero);
}

} // namespace

// The reference stays good as long as the thread runs, but the next call on that thread hands out
// the same image, so its pixels must be used up before then.
QImage& GetTextPaintStorage(const SizeT<int>& size, bool clear)
{
    QThreadStorage<Private::cTextPaintStorage*>& storage = textPaintStorage();
    if (!storage.hasLocalData())
        storage.setLocalData(new Private::cTextPaintStorage);
    return storage.localData()->Get(size, clear);
}

// ---- holder ------------------------------------------------------------------------------------

TextDataHolder::TextDataHolder() : device(1, 1, QImage::Format_Mono), document(new QTextDocument)
{
    // Nothing is painted on the one-pixel device. The layout reads its resolution to turn point
    // sizes into pixels.
    document->documentLayout()->setPaintDevice(&device);
}

// The base is built afresh instead of copied, so the new holder starts with a reference count of
// its own.
TextDataHolder::TextDataHolder(const TextDataHolder& o)
    : Tavno::RefCounted<Tavno::MultiThreadedLocks>(), flag(o.flag), antialias(o.antialias), box(o.box),
      rotation(o.rotation), scale(o.scale), shear(o.shear), dpi(o.dpi), device(o.device), plane(o.plane)
{
    const bool undo = o.document->isUndoRedoEnabled();
    document = o.document->clone();
    document->setUndoRedoEnabled(false);
    document->documentLayout()->setPaintDevice(&device);
    // Setting the option again, though unchanged, makes Qt lay out the whole text anew, now at the
    // resolution of this holder's device.
    if (!document->isEmpty())
        document->setDefaultTextOption(document->defaultTextOption());
    document->setUndoRedoEnabled(undo);
}

TextDataHolder::~TextDataHolder()
{
    // The holder owns the document. It goes here, before the members are destroyed, because its
    // layout still points at the device member.
    delete document;
}

// Exchanges contents only; the reference counts stay with their objects.
void TextDataHolder::swap(TextDataHolder& o)
{
    std::swap(flag, o.flag);
    std::swap(antialias, o.antialias);
    std::swap(box, o.box);
    std::swap(rotation, o.rotation);
    std::swap(scale, o.scale);
    std::swap(shear, o.shear);
    std::swap(dpi, o.dpi);
    device.swap(o.device);
    std::swap(document, o.document);
    plane.swap(o.plane);
    // Each document is laid out on the device of the holder it now belongs to.
    document->documentLayout()->setPaintDevice(&device);
    o.document->documentLayout()->setPaintDevice(&o.device);
}

SizeT<int> TextDataHolder::BoundsSize() const
{
    // A set box is returned as it is, without the side limit. Laid-out sizes lose their fraction:
    // 120.7 by 33.2 becomes 120 by 33.
    if (box.width > 0 && box.height > 0)
        return box;
    const QSizeF s = laidOut(document);
    return {std::min(int(s.width()), kMaxSide), std::min(int(s.height()), kMaxSide)};
}

SizeT<int> TextDataHolder::ContentSize() const
{
    const QSizeF s = laidOut(document);
    SizeT<int> c(std::min(int(s.width()), kMaxSide), std::min(int(s.height()), kMaxSide));
    // Text laid out at 180 by 90 in a box of 200 by 50 counts as 180 by 50.
    if (box.width > 0 && box.height > 0 && c.width > 0 && c.height > 0) {
        c.width = std::min(c.width, box.width);
        c.height = std::min(c.height, box.height);
    }
    return c;
}

sDocXForm TextDataHolder::GetXForm(const PointT<int>& at) const
{
    sDocXForm x;
    x.angle = rotation;
    x.scale = scale;
    x.shear = shear;
    x.ContentsResize(at, BoundsSize());
    return x;
}

void TextDataHolder::Clear(const tRegion<int>& region)
{
    if (plane.width() > 0 && plane.height() > 0 && !region.isEmpty())
        clearAlpha(plane, region);
}

void TextDataHolder::ClearAll()
{
    if (plane.width() > 0 && plane.height() > 0)
        clearAlpha(plane, tRegion<int>(plane.rect()));
}

void TextDataHolder::UpdateAntialias()
{
    const QFont::StyleStrategy wanted =
        QFont::StyleStrategy(antialias ? (QFont::PreferAntialias | QFont::PreferQuality)
                                       : (QFont::NoAntialias | QFont::PreferQuality));
    QFont font = document->defaultFont();
    // Setting the default font lays the whole text out again, so an equal strategy is skipped.
    if (font.styleStrategy() != wanted) {
        font.setStyleStrategy(wanted);
        document->setDefaultFont(font);
    }
    QTextCursor cursor(document);
    // The edit block joins both merges into one undo step. The format carries just the strategy,
    // so merging it leaves the fonts, sizes and colours of the existing runs alone.
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    QTextCharFormat format;
    format.setProperty(QTextFormat::FontStyleStrategy, int(wanted));
    cursor.mergeCharFormat(format);
    cursor.mergeBlockCharFormat(format);
    cursor.endEditBlock();
}

void TextDataHolder::SetDPI(const PointT<double>& value)
{
    // An exact comparison is enough here: it only saves a new layout when the same value is set
    // again.
    if (value.x == dpi.x && value.y == dpi.y)
        return;
    dpi = value;
    // Dots per inch become whole dots per metre: 72 * 100 / 2.54 is 2834.6, stored as 2835.
    device.setDotsPerMeterX(roundHalfAway(value.x * 100.0 / 2.54));
    device.setDotsPerMeterY(roundHalfAway(value.y * 100.0 / 2.54));
    if (!document->isEmpty()) {
        const bool undo = document->isUndoRedoEnabled();
        // Qt empties the undo stack when undo is switched off, so earlier edits cannot be undone
        // through the document after this.
        document->setUndoRedoEnabled(false);
        document->documentLayout()->setPaintDevice(&device);
        document->setDefaultTextOption(document->defaultTextOption());
        document->setUndoRedoEnabled(undo);
    }
}

// Works in plane coordinates: finds the text's extent e and the part u to repaint, resizes the
// plane if needed, paints u in tiles and finally clears what older text left outside e. It writes
// to the plane, so the holder must be exclusive to the caller.
void TextDataHolder::UpdateRasterPlane(const tRegion<int>& update, const SizeT<int>&,
                                               const QAbstractTextDocumentLayout::PaintContext& context,
                                               tRegion<int>* out)
{
    const SizeT<int> s = BoundsSize();
    // Without any text area the plane keeps its size and only becomes transparent, and all of it
    // is reported as changed.
    if (s.width <= 0 || s.height <= 0) {
        ClearAll();
        if (out)
            *out = tRegion<int>(plane.rect());
        return;
    }
    const sDocXForm x = GetXForm(PointT<int>(0, 0));
    const bool identity = isIdentity(x);
    const RectT<int> textRect(0, 0, s.width, s.height);
    const RectT<int> e = identity ? textRect : mappedRounded(x, textRect);
    RectT<int> u = e;
    if (!update.isEmpty()) {
        const RectT<int> b = update.BoundsBox();
        u = (identity ? b : mappedRounded(x, b)) & e;
    }
    // An update that misses the text's extent paints nothing and leaves out as the caller passed
    // it.
    if (u.isEmpty())
        return;
    // Plane area outside the new extent may still show an earlier, larger text. It is taken from
    // the old plane's size, before any resize.
    tRegion<int> stale(plane.rect());
    stale.Exclude(e);

    // The plane: whole tiles, not shrunk for small changes.
    SizeT<int> n(std::max(e.right, 1), std::max(e.bottom, 1));
    const bool hasBox = box.width > 0 && box.height > 0;
    if (plane.width() > 0 && plane.height() > 0) {
        if (hasBox) {
            const RectT<int> boxImage = identity ? RectT<int>(0, 0, box.width, box.height)
                                                 : mappedRounded(x, RectT<int>(0, 0, box.width, box.height));
            n.width = std::max(n.width, std::min(boxImage.right, plane.width()));
            n.height = std::max(n.height, std::min(boxImage.bottom, plane.height()));
        } else if (plane.width() > n.width && plane.height() > n.height &&
                   double(plane.width()) * plane.height() < 1.6 * double(n.width) * n.height) {
            // Keeps a somewhat larger plane rather than reallocating as text shrinks. A 640 by 640
            // plane (409600) stays for 520 by 520, whose limit is 432640, but for 500 by 500 the
            // limit is 400000 and a 512 by 512 plane is made.
            n = plane.size();
        }
    }
    n = SizeT<int>(roundUp64(n.width), roundUp64(n.height));
    if (n != plane.size()) {
        const int all = DS::CF_Color | DS::CF_AlphaMask | DS::CF_User;
        DS::PixelPlane made(plane.pixelFormat(all), n, plane.profile());
        // Carries over just the text pixels that are not about to be repainted: those of the old
        // plane inside e but outside u.
        tRegion<int> kept(e & plane.rect());
        kept.Exclude(u);
        for (const RectT<int>& r : kept)
            DS::copy(made, plane, r, r.topLeft());
        plane.swap(made);
    }

    // Not cleared here, because the loop clears each tile before painting it.
    QImage& scratch = GetTextPaintStorage(u.size(), false);
    // The scratch takes the resolution the layout was measured with, so that glyphs are drawn to
    // match their laid-out positions.
    scratch.setDotsPerMeterX(device.dotsPerMeterX());
    scratch.setDotsPerMeterY(device.dotsPerMeterY());
    const int tw = std::min(scratch.width(), u.width()), th = std::min(scratch.height(), u.height());
    // Division rounding up: a u of 5000 by 300 on a fresh thread gets a scratch of 2048 by 300,
    // hence three tiles across (2048, 2048 and 904 wide) and one down.
    const int across = (u.width() + tw - 1) / tw, down = (u.height() + th - 1) / th;
    const bool simple = across == 1 && down == 1 && identity;
    const QSizeF text = laidOut(document);
    // Clipping is needed only when text overflows its box. The simple case below does without it,
    // since the one tile lies inside the box and just its pixels are copied out.
    const bool clip = hasBox && (text.width() > box.width || text.height() > box.height);
    const QTransform forward = toQt(x.forward);
    const QTransform inverse = toQt(x.inverse);
    const DS::PixelFormat argb = DS::PixelFormat::qrgbaFormat();
    // A copy, because the clip changes from tile to tile.
    QAbstractTextDocumentLayout::PaintContext ctx = context;
    // Only tiles that meet the laid-out text are painted; the others are only cleared.
    const SizeT<int> c = ContentSize();
    const RectT<int> content = c.width <= 0 || c.height <= 0 ? RectT<int>()
                               : identity ? RectT<int>(0, 0, c.width, c.height)
                                          : mappedRounded(x, RectT<int>(0, 0, c.width, c.height));
    tRegion<int> painted;
    QPainter painter(&scratch);
    for (int row = 0; row < down; ++row)
        for (int col = 0; col < across; ++col) {
            const RectT<int> t(u.left + col * tw, u.top + row * th, std::min(u.left + (col + 1) * tw, u.right),
                               std::min(u.top + (row + 1) * th, u.bottom));
            if ((t & content).isEmpty()) {
                clearAlpha(plane, tRegion<int>(t & plane.rect()));
                // Cleared tiles count as painted too, so they are reported in out and not cleared
                // a second time at the end.
                painted.Include(t);
                continue;
            }
            if (!simple) {
                // The layout expects its clip in text coordinates, so the tile is mapped back;
                // under rotation this is the box around the tilted tile.
                QRectF textSpace = identity ? QRectF(t.left, t.top, t.width(), t.height())
                                            : inverse.mapRect(QRectF(t.left, t.top, t.width(), t.height()));
                textSpace = textSpace & QRectF(0, 0, s.width, s.height);
                if (textSpace.isEmpty())
                    continue;
                ctx.clip = textSpace;
                // Qt applies the left factor first: text goes to plane coordinates, then the
                // tile's corner moves to the scratch origin. With t.left at 2048, plane column
                // 2050 lands in scratch column 2.
                painter.setTransform(forward * QTransform::fromTranslate(-t.left, -t.top));
                // Set after the transform, so the rectangle is read in text coordinates and turns
                // with the text. ReplaceClip drops the previous tile's clip.
                if (clip)
                    painter.setClipRect(ctx.clip, Qt::ReplaceClip);
            } else if (t.left != 0 || t.top != 0) {
                painter.setTransform(QTransform::fromTranslate(-t.left, -t.top));
            }
            // Tiles share the scratch, so without this the previous tile would show through. Only
            // the tile's own rows and columns, 4 bytes a pixel, are wiped, as nothing beyond them
            // is copied.
            for (int y = 0; y < t.height(); ++y)
                std::memset(scratch.scanLine(y), 0, std::size_t(t.width()) * 4);
            document->documentLayout()->draw(&painter, ctx);
            // The part of the tile inside the plane (the text may reach left of or above it).
            const RectT<int> into = t & plane.rect();
            if (!into.isEmpty()) {
                // Skips scratch pixels that fall outside the plane: with t.left at -10 and
                // into.left at 0, reading starts 40 bytes into the row. The row step is that of
                // the whole scratch, which may be wider than the tile.
                const uchar* from = scratch.constScanLine(into.top - t.top) + (into.left - t.left) * 4;
                DS::setData(plane, into, from, unsigned(scratch.bytesPerLine()), argb);
            }
            painted.Include(t);
        }
    painter.end();
    // What remains is old text area that still exists in the plane and that no tile has
    // overwritten.
    tRegion<int> rest = stale;
    rest.ClipTo(plane.rect());
    for (const RectT<int>& r : painted)
        rest.Exclude(r);
    if (out) {
        *out = painted;
        // Reported even where the plane has shrunk, so that the caller also refreshes places the
        // text has left.
        out->Include(stale);
    }
    if (plane.width() > 0 && plane.height() > 0)
        clearAlpha(plane, rest);
}

// ---- layer -------------------------------------------------------------------------------------

TextLayer::TextLayer()
{
    setObjectName(QStringLiteral("TextLayer"));
}

TextLayer::TextLayer(const TextLayer& other) : Layer(other), holder_(other.holder_) {}

TextLayer::~TextLayer() = default;

Scriptable* TextLayer::Clone() const
{
    return new TextLayer(*this);
}

void TextLayer::swap(TextLayer& other)
{
    Layer::swap(other);
    holder_.swap(other.holder_);
}

void TextLayer::SetDataHolder(const HolderPtr& holder)
{
    holder_ = holder;
    // The bounds derive from the holder's plane, so another holder makes the cached ones outdated.
    SetDirtyOpacityBounds();
}

TextLayer::HolderPtr& TextLayer::rwDataHolder()
{
    // Marked in advance, because the layer cannot see what is later written through the reference.
    SetDirtyOpacityBounds();
    return holder_;
}

const DS::PixelPlane& TextLayer::RasterPlane() const
{
    return holder_ ? holder_->plane : emptyPlane();
}

void TextLayer::DoOpacityBounds(const RectT<int>* changed) const
{
    const DS::PixelPlane* p = holder_ ? &holder_->plane : nullptr;
    const bool usable = p && p->width() > 0 && p->height() > 0;
    // Alpha alone decides the bounds, which is why zeroing it is enough to erase text. Without a
    // holder or plane area both arguments are null.
    Layer::DoOpacityBounds(usable ? p->channelReadOnly(DS::Alpha) : nullptr, usable ? changed : nullptr);
}

sDocXForm TextLayer::GetXForm(bool withOffset) const
{
    return holder_ ? holder_->GetXForm(withOffset ? offset_ : PointT<int>(0, 0)) : sDocXForm();
}

// Takes the geometry from source and keeps this layer's own text. While source is another layer
// that stays unchanged, repeated calls start from the same values and do not add up.
void TextLayer::Transform(const Layer* source, const sDocXForm& xform, const SizeT<int>& documentSize,
                          XFormStrategies, DS::ProgressData*)
{
    const auto* text = qobject_cast<const TextLayer*>(source);
    if (!text || !text->holder_ || xform.IsEmpty())
        return;
    const sDocXForm own = text->GetXForm(true);
    // Text coordinates go to the document, then relative to the top left of the transformed
    // contents, then through the new transform.
    const tAffineTransform<double> r =
        own.forward * tAffineTransform<double>::translation(-xform.contents.left, -xform.contents.top) * xform.forward;
    const SizeT<int> s = text->holder_->BoundsSize();
    double minX = 0, minY = 0;
    const double xs[4] = {0, double(s.width), 0, double(s.width)};
    const double ys[4] = {0, 0, double(s.height), double(s.height)};
    // All four corners are mapped, since after a rotation any of them can be the leftmost or
    // topmost.
    for (int i = 0; i < 4; ++i) {
        const double mx = r.mapX(xs[i], ys[i]), my = r.mapY(xs[i], ys[i]);
        minX = i == 0 ? mx : std::min(minX, mx);
        minY = i == 0 ? my : std::min(minY, my);
    }
    const sDataHolder& from = *text->holder_;
    // Computed before exclusiveData, which may replace the holder that from refers to when source
    // is this layer. Angles and shears add, scales multiply: 10 and 20 give 30, 2 and 1.5 give 3.
    const float rotation = from.rotation + xform.angle;
    const PointT<double> scale(from.scale.x * xform.scale.x, from.scale.y * xform.scale.y);
    const PointT<double> shear(from.shear.x + xform.shear.x, from.shear.y + xform.shear.y);
    SetDirtyOpacityBounds();
    sDataHolder* holder = holder_.exclusiveData();
    holder->rotation = rotation;
    holder->scale = scale;
    holder->shear = shear;
    // Rounds down, so the offset is never right of or below the smallest corner: -3.2 becomes -4.
    SetOffset(PointT<int>(int(std::floor(minX)), int(std::floor(minY))));
    QAbstractTextDocumentLayout::PaintContext context;
    // With -1 no text cursor is drawn into the plane.
    context.cursorPosition = -1;
    holder->UpdateRasterPlane(tRegion<int>(), documentSize, context);
}

void TextLayer::Accept(LayerVisitor* visitor) const
{
    visitor->VisitTextLayer(this);
}

void TextLayer::InitValidation(const DocumentData* document) const
{
    // The work below changes a const object, so it is done only while no other state shares the
    // layer.
    if (!document || refCount() > 1)
        return;
    Layer::InitValidation(document);
    if (!holder_)
        return;
    const DS::PixelPlane& cur = holder_->plane;
    const DS::ChannelSet docChannels = document->GetChannelSet();
    // A plane that already matches the document is kept. Profiles are compared by pointer, so an
    // equal profile held in another object still leads to a conversion.
    if (cur.channelType(DS::NoChannel) == document->GetChannelType() &&
        cur.channelSet(DS::CF_Color | DS::CF_AlphaMask) == docChannels &&
        cur.profile().get() == document->GetProfile().get())
        return;
    // The size stays the same, so the layer's offset remains right; only channels, type and
    // profile follow the document.
    DS::PixelPlane made(docChannels, document->GetChannelType(), cur.size(), document->GetProfile());
    if (cur.width() > 0 && cur.height() > 0)
        DS::copy(made, cur, cur.rect(), PointT<int>(0, 0));
    TextLayer* self = const_cast<TextLayer*>(this);
    self->SetDirtyOpacityBounds();
    // The holder may be shared even when the layer is not. Taking it exclusively first leaves the
    // other owners their old plane.
    self->holder_.exclusiveData()->plane.swap(made);
}

} // namespace Tavno::Document
