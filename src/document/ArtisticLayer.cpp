/*
 * Keeps the description of a painted layer in a shared holder and renders it to pixels.
 * UpdateRasterPlane works on an 8-bit RGBA plane: it fills the background tile by tile, lights
 * background and paint with relief taken from the texture and the heights, and copies the result
 * into the holder's plane. The two UpdateInternal methods move or resample paint, heights and
 * third but leave the rendered plane alone, so their caller has to move or re-render it. Translate
 * and InitValidation bring both sides to a new canvas together. Holders are shared between layers,
 * so a writer first takes exclusiveData, and opacity bounds come from the rendered plane's alpha.
 */
#include "document/ArtisticLayer.h"

#include "core/pixel/DataExchange.h"
#include "core/progress/ProgressData.h"
#include "core/progress/ProgressStage.h"
#include "document/DocumentData.h"
#include "document/LayerVisitor.h"
#include "document/Placement.h"
#include "resample/AffineChannelTransform.h"
#include "resample/AffinePlaneTransform.h"

#include <QColor>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <random>
#include <vector>

namespace Tavno::Document {

namespace DS = Tavno::DataStorage;
using Detail::PointT;
using Detail::RectT;
using Detail::SizeT;

namespace {

// Also turns pixel positions into tile indices of the paint's alpha channel in paintEmpty, so it
// has to match the channel's own tile size.
constexpr int kTile = 64;

// Atomic because it is shared by the whole process: SetPanelFactory may store it while another
// thread reads it.
std::atomic<ArtisticLayer::PanelFactory> g_panelFactory{nullptr};

struct Vec3 {
    double x, y, z;
};

// Below a squared length of 0.00001 there is no usable direction and the division would blow up,
// so the result is the view axis, which is the normal of a flat surface.
Vec3 normalised(Vec3 v, bool* tooShort = nullptr)
{
    const double sq = v.x * v.x + v.y * v.y + v.z * v.z;
    if (sq < 0.00001) {
        if (tooShort)
            *tooShort = true;
        return {0, 0, 1};
    }
    const double l = std::sqrt(sq);
    return {v.x / l, v.y / l, v.z / l};
}

// The fixed light: 50 degrees from the view axis towards the upper left.
const Vec3& light()
{
    // Built once on first use. The values come to about (-0.383, -0.663, 0.643), already of unit
    // length, so shade can use the dot product as a cosine.
    static const Vec3 l = [] {
        const double pi = 3.14159265358979323846;
        const double tilt = 50.0 * pi / 180.0, turn = 240.0 * pi / 180.0;
        return Vec3{std::sin(tilt) * std::cos(turn), std::sin(tilt) * std::sin(turn), std::cos(tilt)};
    }();
    return l;
}

// Halves away from zero. Stored factors can be anything: far values saturate well inside int
// (so that a neighbour one further still fits) and NaN gives 0.
int nearest(double v)
{
    constexpr double kFar = double(1 << 30);
    // The NaN test comes first because clamp would pass NaN on to lround, which has no defined
    // value for it.
    return v == v ? int(std::lround(std::clamp(v, -kFar, kFar))) : 0;
}

std::uint8_t byteOf(double v)
{
    return std::uint8_t(std::clamp(nearest(v), 0, 255));
}

// shade(r, g, b, N) of the description, each of r, g, b in 0..1.
void shade(double rgb[3], const Vec3& n)
{
    const Vec3& l = light();
    // d is the cosine between normal and light, 0 for a surface turned away. s is the z part of
    // the light mirrored about the normal, that is, how directly the highlight points at the
    // viewer. A flat normal gives d = s = 0.643.
    const double d = std::max(0.0, n.x * l.x + n.y * l.y + n.z * l.z);
    const double s = std::max(0.0, 2 * d * n.z - l.z);
    const double r = rgb[0], g = rgb[1], b = rgb[2];
    // Light changes the luma y alone; cb and cr are kept, so the paint gets lighter or darker
    // without a shift of its colour difference. The pivot is 0.6: flat paint with d = 0.643 gains
    // about 0.02, and a surface turned away loses 0.3.
    double y = 0.299 * r + 0.587 * g + 0.114 * b + (d - 0.6) / 2;
    const double cb = -0.16874 * r - 0.33126 * g + 0.5 * b;
    const double cr = 0.5 * r - 0.41869 * g - 0.08131 * b;
    if (s > 0)
        y += std::min(1 - y, 0.8 * y) * std::pow(s, 32);
    rgb[0] = std::clamp(y + 1.402 * cr, 0.0, 1.0);
    rgb[1] = std::clamp(y - 0.34414 * cb - 0.71414 * cr, 0.0, 1.0);
    rgb[2] = std::clamp(y + 1.772 * cb, 0.0, 1.0);
}

void shadeBytes(std::uint8_t out[3], const std::uint8_t in[3], const Vec3& n)
{
    double v[3] = {in[0] / 255.0, in[1] / 255.0, in[2] / 255.0};
    shade(v, n);
    for (int i = 0; i < 3; ++i)
        out[i] = byteOf(255.0 * v[i]);
}

DS::PixelFormat rgbaFormat()
{
    return DS::PixelFormat(DS::ChannelSet::standardChannels(DS::CS_RGB, true), DS::CT_UInt8);
}

void colourBytes(const DS::ColorExchange& c, std::uint8_t out[3])
{
    const QColor q = c.GetQColor({});
    out[0] = std::uint8_t(q.red());
    out[1] = std::uint8_t(q.green());
    out[2] = std::uint8_t(q.blue());
}

bool hasPixels(const DS::PixelPlane* p)
{
    return p && p->width() > 0 && p->height() > 0;
}

bool hasPixels(const DS::DataChannel* c)
{
    return c && c->width() > 0 && c->height() > 0;
}

RectT<int> alignedTo64(const RectT<int>& r)
{
    // Plain division rounds towards zero, so negative values need their own branch to round down:
    // -1 gives -64. Rounding up is the mirror image: 65 gives 128, and 64 stays 64.
    auto down = [](int v) { return v >= 0 ? v / kTile * kTile : -((-v + kTile - 1) / kTile) * kTile; };
    auto up = [&](int v) { return -down(-v); };
    return RectT<int>(down(r.left), down(r.top), up(r.right), up(r.bottom));
}

// Every tile of the paint alpha that rect touches is a stored uniform 0.
bool paintEmpty(const DS::PixelPlane* paint, const RectT<int>& rect)
{
    if (!hasPixels(paint))
        return true;
    const DS::DataChannel* alpha = paint->channelReadOnly(DS::Alpha);
    if (!alpha)
        return true;
    // Paint may be smaller than the layer; whatever lies outside its alpha channel counts as
    // empty.
    const RectT<int> r = rect & alpha->rect();
    if (r.isEmpty())
        return true;
    // right and bottom are exclusive, hence the -1: a rectangle ending at 64 touches tile 0 and
    // not tile 1.
    for (int ty = r.top / kTile; ty <= (r.bottom - 1) / kTile; ++ty)
        for (int tx = r.left / kTile; tx <= (r.right - 1) / kTile; ++tx) {
            const int tile = ty * alpha->tilesAcross() + tx;
            // A tile with individually stored pixels counts as painted even if they all happen to
            // be 0. That costs a render but cannot lose paint.
            if (!alpha->isTileMonotone(tile))
                return false;
            // Starts at 1 so that the tile counts as empty only after a 0 has really been read.
            std::uint8_t v = 1;
            alpha->getTileMonotoneValue(tile, &v);
            if (v != 0)
                return false;
        }
    return true;
}

} // namespace

// ---- holder ------------------------------------------------------------------------------------

ArtisticLayer::sDataHolder::sDataHolder() : color1(QColor(255, 255, 255)), color2(QColor(192, 192, 192)) {}

// The base is constructed afresh, so the copy starts with its own reference count. The pointers
// are copied and not what they point to; later writers replace paint, heights and third or detach
// them through exclusiveData.
ArtisticLayer::sDataHolder::sDataHolder(const sDataHolder& o)
    : Tavno::RefCounted<Tavno::MultiThreadedLocks>(), plane(o.plane), flags(o.flags), textureScale(o.textureScale),
      textureDepth(o.textureDepth), texture(o.texture), opacity(o.opacity), color1(o.color1), color2(o.color2),
      transition(o.transition), paint(o.paint), heights(o.heights), third(o.third)
{
}

ArtisticLayer::sDataHolder::~sDataHolder() = default;

// Exchanges the contents only. The reference counts stay with their objects, so the owners of
// either holder are not affected.
void ArtisticLayer::sDataHolder::swap(sDataHolder& o)
{
    plane.swap(o.plane);
    std::swap(flags, o.flags);
    std::swap(textureScale, o.textureScale);
    std::swap(textureDepth, o.textureDepth);
    texture.swap(o.texture);
    std::swap(opacity, o.opacity);
    color1.swap(o.color1);
    color2.swap(o.color2);
    std::swap(transition, o.transition);
    paint.swap(o.paint);
    heights.swap(o.heights);
    third.swap(o.third);
}

// The steps build on each other: fill the background, read it back with paint, heights and
// texture, light and combine, then copy out. A rectangle wholly outside the plane does nothing.
void ArtisticLayer::sDataHolder::UpdateRasterPlane(const RectT<int>& wanted, DS::PixelPlane* work)
{
    const RectT<int> rect = wanted & plane.rect();
    if (rect.isEmpty())
        return;
    const bool noPaint = paintEmpty(paint.get(), rect);
    const bool background = flags & F_Background;
    // A layer with nothing to show is cleared without rendering. The texture only embosses paint
    // or background: without either it shows nothing, however large the layer.
    if (noPaint && (!background || std::fabs(opacity) <= 0.000001f)) {
        // Sixteen zero bytes serve as the fill value for whichever channel type the plane has.
        const std::uint64_t zero[2] = {};
        for (int id : plane.channelSet(DS::CF_Color | DS::CF_AlphaMask | DS::CF_User))
            plane.channelReadWrite(id)->fillRect(rect, zero);
        return;
    }
    const int w = plane.width(), h = plane.height();
    DS::PixelPlane own;
    // A working plane of another size could not be addressed with layer coordinates, so a
    // temporary one replaces it for this call.
    if (!work || work->size() != plane.size()) {
        own = DS::PixelPlane(DS::ChannelSet::standardChannels(DS::CS_RGB, true), DS::CT_UInt8, plane.size());
        work = &own;
    }
    const DS::PixelFormat format = rgbaFormat();

    // Background over whole tiles.
    const RectT<int> aligned = alignedTo64(rect) & work->rect();
    {
        const int aw = aligned.width(), ah = aligned.height();
        std::vector<std::uint8_t> px(std::size_t(aw) * ah * 4);
        DS::getData(*work, aligned, px.data(), unsigned(aw * 4), format);
        const bool on = background && opacity > 0.0f;
        // byteOf saturates, so an opacity of 1.5 gives 255. Without a visible background alpha
        // becomes 0, which also wipes what an earlier render left in a kept working plane.
        const std::uint8_t alpha = on ? byteOf(double(opacity) * 255.0) : 0;
        std::uint8_t c1[3], c2[3];
        colourBytes(color1, c1);
        colourBytes(color2, c2);
        // At exactly 1 the layer is color1 throughout and at -1 color2; neither needs the ramp or
        // the noise.
        const bool mix = on && transition != 1.0f && transition != -1.0f;
        const double t = transition;
        // A positive transition delays the start of the ramp, leaving more of color1; a negative
        // one pulls its end in, leaving more of color2. For w = 102, 0.5 gives x0 = 50, x1 = 101,
        // while -0.5 gives x0 = 0, x1 = 51.
        const double s1 = std::max(t, 0.0), s2 = t < 0 ? 1 + t : 1.0;
        int x0 = nearest((w - 2) * s1), x1 = nearest((w - 1) * s2);
        int y0 = nearest((h - 2) * s1), y1 = nearest((h - 1) * s2);
        // Keeps the ramp at least one pixel long, since x1 - x0 is a divisor below. A layer one
        // pixel wide with transition 0 has x0 = x1 = 0, and x0 becomes -1.
        if (x0 >= x1)
            x0 = x1 - 1;
        if (y0 >= y1)
            y0 = y1 - 1;
        // Seeded anew for every fill, drawn once per pixel in tile order.
        std::mt19937 random(0);
        std::uniform_int_distribution<int> draw(0, 10);
        for (int ty = aligned.top; ty < aligned.bottom; ty += kTile)
            for (int tx = aligned.left; tx < aligned.right; tx += kTile)
                for (int y = ty; y < std::min(ty + kTile, aligned.bottom); ++y)
                    for (int x = tx; x < std::min(tx + kTile, aligned.right); ++x) {
                        std::uint8_t* q = &px[(std::size_t(y - aligned.top) * aw + (x - aligned.left)) * 4];
                        q[3] = alpha;
                        if (!on)
                            continue;
                        if (!mix) {
                            const std::uint8_t* c = transition == 1.0f ? c1 : c2;
                            q[0] = c[0], q[1] = c[1], q[2] = c[2];
                            continue;
                        }
                        // The mean of the horizontal and vertical ramps makes the transition
                        // diagonal. It is clamped after averaging, so a pixel before the start in
                        // x can still be offset by its position in y.
                        const double f = std::clamp(
                            (double(x - x0) / (x1 - x0) + double(y - y0) / (y1 - y0)) / 2, 0.0, 1.0);
                        // Eleven steps from -0.4 to 0.4 of a byte level, used for all three
                        // channels. Staying under half a level leaves whole values alone and
                        // spreads fractions: 200.3 becomes 201 for draws 8 to 10 and 200 for the
                        // others, which breaks up banding.
                        const double n = (draw(random) - 5) / 5.0 * 0.4;
                        for (int i = 0; i < 3; ++i)
                            q[i] = byteOf(c1[i] * (1 - f) + c2[i] * f + n);
                    }
        DS::setData(*work, aligned, px.data(), unsigned(aw * 4), format);
    }

    // Shading over rect, reading one pixel around it.
    const bool useTexture = (flags & F_Texture) && hasPixels(texture.get());
    const bool usePaint = hasPixels(paint.get());
    if (useTexture || usePaint) {
        // The extra pixel is for the height differences below; the background and paint of a pixel
        // are read at its own position. The border is cut at the layer's edge, where H falls back
        // to the pixel itself and so stays inside the buffers.
        const RectT<int> grown = RectT<int>(rect.left - 1, rect.top - 1, rect.right + 1, rect.bottom + 1) & work->rect();
        const int gw = grown.width(), gh = grown.height();
        // pt and hs start as zeros, so where paint or heights do not reach, a pixel reads as no
        // paint at height 0.
        std::vector<std::uint8_t> bg(std::size_t(gw) * gh * 4), pt(std::size_t(gw) * gh * 4, 0);
        std::vector<float> hs(std::size_t(gw) * gh, 0.0f);
        DS::getData(*work, grown, bg.data(), unsigned(gw * 4), format);
        if (usePaint) {
            DS::getData(*paint, grown & paint->rect(), pt.data(), unsigned(gw * 4), format);
            // Heights of any other type are ignored and the paint is then lit as a flat surface,
            // apart from the texture.
            if (hasPixels(heights.get()) && heights->type() == DS::CT_Float)
                DS::getData(*heights, grown & heights->rect(), hs.data(), unsigned(gw * sizeof(float)));
        }
        std::vector<std::uint8_t> tex;
        int texW = 0, texH = 0;
        if (useTexture) {
            texW = texture->width(), texH = texture->height();
            tex.resize(std::size_t(texW) * texH);
            DS::getData(*texture, texture->rect(), tex.data(), unsigned(texW));
        }
        const double scale = textureScale, depth = textureDepth;
        auto wrap = [](int v, int n) {
            // The remainder takes the sign of v, so -1 % 64 is -1 and has to become 63 for the
            // texture to repeat to the left and above.
            int r = v % n;
            return r < 0 ? r + n : r;
        };
        // Texture value for a layer pixel, repeated endlessly. With scale 2, x = 5 reads column 3,
        // wrapped to the texture's width. nearest also catches the infinity or NaN that a scale of
        // 0 produces, so the index stays in range.
        auto T = [&](int x, int y) {
            const int tx = wrap(nearest(x / scale), texW), ty = wrap(nearest(y / scale), texH);
            return double(tex[std::size_t(ty) * texW + tx]);
        };
        // Neighbours outside the layer are the pixel itself.
        auto H = [&](int x, int y, int cx, int cy) {
            if (x < 0 || y < 0 || x >= w || y >= h)
                x = cx, y = cy;
            return double(hs[std::size_t(y - grown.top) * gw + (x - grown.left)]);
        };
        std::vector<std::uint8_t> out(std::size_t(rect.width()) * rect.height() * 4);
        for (int y = rect.top; y < rect.bottom; ++y)
            for (int x = rect.left; x < rect.right; ++x) {
                const std::size_t g = (std::size_t(y - grown.top) * gw + (x - grown.left)) * 4;
                std::uint8_t* o = &out[(std::size_t(y - rect.top) * rect.width() + (x - rect.left)) * 4];
                const std::uint8_t* b = &bg[g];
                const std::uint8_t* p = &pt[g];
                const int bgA = b[3], pA = p[3];
                std::copy(b, b + 4, o);
                // With neither texture nor paint here, the background stays as filled, unlit.
                if (!useTexture && pA == 0)
                    continue;
                Vec3 nt{0, 0, 1};
                // depth > 0 also guards the division below. At depth 0 the texture gives no
                // relief, yet the background is still lit with the flat normal.
                const bool relief = useTexture && depth > 0 && (bgA > 0 || pA > 0);
                // The slope is the difference between the two neighbours on each axis, and a
                // larger depth makes z smaller and the tilt steeper. At depth 5, z is 51, so
                // neighbours 51 apart tilt the normal by 45 degrees.
                if (relief)
                    nt = normalised({T(x - 1, y) - T(x + 1, y), T(x, y - 1) - T(x, y + 1), 255.0 / depth});
                std::uint8_t shaded[3] = {0, 0, 0};
                if (pA > 0) {
                    // Heights work the same way with z fixed at 1: neighbours whose heights differ
                    // by 1 tilt the paint by 45 degrees.
                    const Vec3 np = normalised({H(x - 1, y, x, y) - H(x + 1, y, x, y),
                                                H(x, y - 1, x, y) - H(x, y + 1, x, y), 1.0});
                    // Adds both slopes. The 1.0 taken off is the z of one flat normal, so flat
                    // paint (0, 0, 1) leaves exactly nt and the strokes follow the canvas.
                    const Vec3 n = relief ? normalised({np.x + nt.x, np.y + nt.y, np.z + nt.z - 1.0}) : np;
                    shadeBytes(shaded, p, n);
                }
                if (bgA > 0 && pA < 255) {
                    std::uint8_t back[3] = {b[0], b[1], b[2]};
                    if (useTexture)
                        shadeBytes(back, b, nt);
                    // Paint over background with straight alpha. outA is at least bgA and
                    // therefore not 0. With bgA 255, pA 128, back 200 and shaded 100: outA = 255,
                    // wb = 32385, and the result is (25400 + 12800) / 255 = 149.
                    const int outA = bgA + pA - bgA * pA / 255;
                    const int wb = (255 - pA) * bgA;
                    o[3] = std::uint8_t(outA);
                    for (int i = 0; i < 3; ++i)
                        o[i] = std::uint8_t(std::min(255, (back[i] * wb / 255 + shaded[i] * pA) / outA));
                } else {
                    // Opaque paint hides the background, or there is none. With pA = 0 as well,
                    // shaded is still zero and the pixel becomes transparent black.
                    o[3] = std::uint8_t(pA);
                    o[0] = shaded[0], o[1] = shaded[1], o[2] = shaded[2];
                }
            }
        DS::setData(*work, rect, out.data(), unsigned(rect.width() * 4), format);
    }
    // The plane may have the document's channels and depth, set by InitValidation, rather than the
    // 8-bit RGBA of the working plane.
    DS::copy(plane, *work, rect, rect.topLeft());
}

// New planes are built and swapped in instead of shifting pixels in place, since the old ones may
// be shared with other holders. An empty size drops the paint data, and an empty rect leaves a new
// canvas with nothing copied. All three parts use the same rect and position, which keeps each
// height under its paint pixel.
void ArtisticLayer::sDataHolder::UpdateInternal(const SizeT<int>& size, const RectT<int>& rect, const PointT<int>& at)
{
    if (size.width < 1 || size.height < 1) {
        paint.reset();
        heights.reset();
        third.reset();
        return;
    }
    if (hasPixels(paint.get())) {
        const int all = DS::CF_Color | DS::CF_AlphaMask | DS::CF_User;
        PlanePtr moved(new DS::PixelPlane(paint->pixelFormat(all), size, paint->profile()));
        if (!rect.isEmpty())
            DS::copy(*moved, *paint, rect, at);
        paint = moved;
    }
    for (ChannelPtr* c : {&heights, &third})
        if (hasPixels(c->get())) {
            ChannelPtr moved(new DS::DataChannel(size, (*c)->type()));
            if (!rect.isEmpty())
                moved->copy(**c, rect, at);
            *c = moved;
        }
}

// Each part is built aside and assigned once it is complete. A part the source lacks leaves this
// holder's own as it was. After a cancel, parts finished earlier stay replaced, so a holder for
// which this returned false can mix new and old data.
bool ArtisticLayer::sDataHolder::UpdateInternal(const sDataHolder& source, const SizeT<int>& size,
                                                const RectT<int>& rect, const tAffineTransform<double>& xf, int method,
                                                DS::ProgressData* progress)
{
    if (size.width < 1 || size.height < 1) {
        paint.reset();
        heights.reset();
        third.reset();
        return true;
    }
    const int count = int(hasPixels(source.paint.get())) + int(hasPixels(source.heights.get())) +
                      int(hasPixels(source.third.get()));
    // Nothing to transform opens no stage.
    const DS::ProgressStage stage(count > 0 ? progress : nullptr);
    bool ok = true;
    auto plane = [&](const DS::PixelPlane& src, DS::PixelPlane& dst) {
        // The argument's value is not used for planes; its type selects the pixel type of the
        // transform.
        auto run = [&](auto tag) {
            using T = decltype(tag);
            if (method == 0)
                return DS::nearestTransform<T, DS::PixelPlane, DS::PixelPlane>(src, dst, rect, xf, progress, nullptr);
            if (method == 1)
                return DS::bilinearTransform<T, DS::PixelPlane, DS::PixelPlane>(src, dst, rect, xf, progress, nullptr);
            return DS::bicubicTransform<T, DS::PixelPlane, DS::PixelPlane>(src, dst, rect, xf, progress, nullptr);
        };
        switch (src.colorChannelType()) {
        case DS::CT_UInt8:
            return run((unsigned char)0);
        case DS::CT_UInt16:
            return run((unsigned short)0);
        case DS::CT_Float:
            return run(0.0f);
        default:
            return true;
        }
    };
    // The same choice for a single channel, where the argument is also passed on as the zero
    // value. clamp reaches the bicubic transform alone.
    auto channel = [&](const DS::DataChannel& src, DS::DataChannel& dst, bool clamp) {
        auto run = [&](auto zero) {
            using T = decltype(zero);
            if (method == 0)
                return DS::nearestTransform<T>(src, dst, rect, xf, progress, zero);
            if (method == 1)
                return DS::bilinearTransform<T>(src, dst, rect, xf, progress, zero);
            return DS::bicubicTransform<T>(src, dst, rect, xf, progress, zero, clamp);
        };
        switch (src.type()) {
        case DS::CT_UInt8:
            return run((unsigned char)0);
        case DS::CT_UInt16:
            return run((unsigned short)0);
        case DS::CT_Float:
            return run(0.0f);
        default:
            return true;
        }
    };
    // Decides success in place of the transforms' return values, which are dropped below. Without
    // a progress object nothing can be cancelled.
    const auto cancelled = [&] { return progress && progress->isCancelled(); };
    if (hasPixels(source.paint.get())) {
        if (progress)
            progress->setComplexity(1.0 / count);
        const int all = DS::CF_Color | DS::CF_AlphaMask | DS::CF_User;
        PlanePtr made(new DS::PixelPlane(source.paint->pixelFormat(all), size, source.paint->profile()));
        plane(*source.paint, *made);
        if (cancelled())
            ok = false;
        else
            paint = made;
    }
    const std::pair<const ChannelPtr*, ChannelPtr*> items[] = {{&source.heights, &heights}, {&source.third, &third}};
    for (const auto& [from, to] : items) {
        if (!ok || !hasPixels(from->get()))
            continue;
        if (progress)
            progress->setComplexity(1.0 / count);
        ChannelPtr made(new DS::DataChannel(size, (*from)->type()));
        // third is clamped under bicubic resampling and heights are not.
        channel(**from, *made, to == &third);
        if (cancelled())
            ok = false;
        else
            *to = made;
    }
    return ok;
}

// exclusiveData detaches each part first, so holders sharing the same paint keep theirs. The
// rendered plane is not touched and shows the old paint until UpdateRasterPlane runs.
void ArtisticLayer::sDataHolder::ClearPaint()
{
    const std::uint64_t zero[2] = {};
    if (paint) {
        DS::PixelPlane* p = paint.exclusiveData();
        for (int id : p->channelSet(DS::CF_Color | DS::CF_AlphaMask | DS::CF_User))
            p->channelReadWrite(id)->fillRect(p->rect(), zero);
    }
    for (ChannelPtr* c : {&heights, &third})
        if (*c) {
            DS::DataChannel* d = c->exclusiveData();
            d->fillRect(d->rect(), zero);
        }
}

// ---- layer -------------------------------------------------------------------------------------

ArtisticLayer::ArtisticLayer()
{
    setObjectName(QStringLiteral("ArtisticLayer"));
}

ArtisticLayer::ArtisticLayer(const ArtisticLayer& other) : Layer(other), holder_(other.holder_) {}

ArtisticLayer::~ArtisticLayer() = default;

Scriptable* ArtisticLayer::Clone() const
{
    return new ArtisticLayer(*this);
}

void ArtisticLayer::swap(ArtisticLayer& other)
{
    Layer::swap(other);
    holder_.swap(other.holder_);
}

void ArtisticLayer::SetDataHolder(const HolderPtr& holder)
{
    holder_ = holder;
    SetDirtyOpacityBounds();
}

// Returns a reference so that exclusiveData can put a private copy into the layer's own pointer.
// The bounds are marked at the time of this call, before the caller writes, so they should not be
// queried until the change is finished.
ArtisticLayer::HolderPtr& ArtisticLayer::rwDataHolder()
{
    SetDirtyOpacityBounds();
    return holder_;
}

void ArtisticLayer::SetPanelFactory(PanelFactory factory)
{
    g_panelFactory.store(factory);
}

QWidget* ArtisticLayer::MakePropertyUI(const void*) const
{
    // Loaded once, so the pointer tested is the pointer called even if another thread changes the
    // factory in between.
    const PanelFactory factory = g_panelFactory.load();
    return factory && holder_ ? factory(this) : nullptr;
}

void ArtisticLayer::Translate(const PointT<int>& delta, const SizeT<int>& documentSize, XFormStrategies strategy)
{
    // The low two bits of strategy hold the mode and the others are flags such as
    // XS_ClipToDocument, hence the mask. The fast mode just shifts the offset and leaves the
    // holder shared.
    if ((unsigned(strategy) & 3u) == XS_Fast || !holder_) {
        offset_ = offset_ + delta;
        return;
    }
    // Taken before rwDataHolder marks the bounds out of date; the copies below depend on it.
    const RectT<int> b = OpacityBounds();
    const DS::PixelPlane& old = holder_->plane;
    const SizeT<int> s = old.size();
    const bool clip = unsigned(strategy) & XS_ClipToDocument;
    sPlacement p;
    if (!PlaceInDocument(b, s, offset_ + delta, clip, documentSize, p))
        return;
    // Where the visible content sits in the plane now. If size, offset and this position all stay
    // the same, returning early avoids detaching a shared holder for nothing.
    const PointT<int> t = b.isEmpty() ? PointT<int>(0, 0) : b.topLeft();
    if (p.size == s && p.offset == offset_ && p.position == t)
        return;
    sDataHolder* holder = rwDataHolder().exclusiveData();
    // Paint data and rendered plane are both cut to b and put at p.position, so they stay aligned
    // and nothing has to be rendered again.
    holder->UpdateInternal(p.size, b, p.position);
    const int all = DS::CF_Color | DS::CF_AlphaMask | DS::CF_User;
    DS::PixelPlane placed(holder->plane.pixelFormat(all), p.size, holder->plane.profile());
    if (!b.isEmpty())
        DS::copy(placed, holder->plane, holder->plane.channelSet(all), b, p.position);
    holder->plane.swap(placed);
    SetOffset(p.offset);
    RectT<int> bounds(p.position, b.size());
    if (clip && !bounds.isEmpty())
        bounds = bounds & RectT<int>(0, 0, documentSize.width, documentSize.height);
    // Comes last: the bounds are known from the move, and this replaces the out-of-date mark left
    // by rwDataHolder.
    SetOpacityBounds(bounds, true);
}

// A plane without pixels has no alpha to scan, so the base gets null instead of a channel.
void ArtisticLayer::DoOpacityBounds(const RectT<int>* changed) const
{
    const DS::PixelPlane& p = RasterPlane();
    if (p.width() >= 1 && p.height() >= 1)
        Layer::DoOpacityBounds(p.channelReadOnly(DS::Alpha), changed);
    else
        Layer::DoOpacityBounds(nullptr, nullptr);
}

const DS::PixelPlane& ArtisticLayer::RasterPlane() const
{
    return holder_ ? holder_->plane : emptyPlane();
}

void ArtisticLayer::Accept(LayerVisitor* visitor) const
{
    visitor->VisitArtisticLayer(this);
}

// Fits the layer to the document's placement, channels, type and profile. It is const but changes
// the layer, so it leaves a layer with more than one reference alone: the other owners would see
// it change.
void ArtisticLayer::InitValidation(const DocumentData* document) const
{
    if (!document || refCount() > 1)
        return;
    Layer::InitValidation(document);
    if (!holder_)
        return;
    ArtisticLayer* self = const_cast<ArtisticLayer*>(this);
    const RectT<int> b = OpacityBounds();
    const SizeT<int> s = holder_->plane.size();
    // The current placement is the fallback when the document has no size or PlaceInDocument
    // returns false.
    sPlacement p{s, offset_, b.isEmpty() ? PointT<int>(0, 0) : b.topLeft()};
    if (!document->GetSize().isEmpty()) {
        sPlacement placed;
        if (PlaceInDocument(b, s, offset_, false, document->GetSize(), placed))
            p = placed;
    }
    const PointT<int> t = b.isEmpty() ? PointT<int>(0, 0) : b.topLeft();
    const bool placementRight = p.size == s && p.offset == offset_ && p.position == t;
    const DS::ChannelSet docChannels = document->GetChannelSet();
    const DS::PixelPlane& cur = holder_->plane;
    // Profiles are compared by address, so an equal profile held in another object still leads to
    // a rebuild of the plane.
    const bool formatRight = cur.channelType(DS::NoChannel) == document->GetChannelType() &&
                             cur.channelSet(DS::CF_Color | DS::CF_AlphaMask) == docChannels &&
                             cur.profile().get() == document->GetProfile().get();
    if (placementRight && formatRight)
        return;
    sDataHolder* holder = self->holder_.exclusiveData();
    // Paint data moves only with the placement. A mere change of format concerns the rendered
    // plane, since the paint keeps its own 8-bit format.
    if (!placementRight)
        holder->UpdateInternal(p.size, b, p.position);
    DS::PixelPlane placed(docChannels, document->GetChannelType(), p.size, document->GetProfile());
    if (!b.isEmpty())
        DS::copy(placed, holder->plane, b, p.position);
    holder->plane.swap(placed);
    self->SetDirtyOpacityBounds();
    if (!placementRight)
        self->SetOffset(p.offset);
    // Set after the out-of-date mark, because the position and size of the content are already
    // known.
    SetOpacityBounds(RectT<int>(p.position, b.size()), true);
}

} // namespace Tavno::Document
