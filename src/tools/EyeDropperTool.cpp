/*
 * Samples the image under the pointer and shows the result as a ring of colour fields around it.
 * Mouse moves lead to MakeCursor, which reads the pixels around the point, lets makeColors fill
 * the point, neighbour and average colours, and has DrawCursor paint them. A left click takes the
 * sampled colour; while Ctrl is held the ring is frozen and the click takes the ring field under
 * the pointer instead. Throughout, a colour value with alpha 0 means "no colour". The pixel buffer
 * is shared: it holds image samples first and the painted ring afterwards.
 */
#include "tools/EyeDropperTool.h"

#include "core/channels/ChannelSet.h"
#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelPlane.h"
#include "core/pyramid/DataPyramid.h"
#include "core/pyramid/PyramidLevel.h"
#include "document/DocumentData.h"
#include "document/workspace/WorkSpace.h"
#include "engine/DataUtils.h"
#include "view/gpu/FastViewport.h"
#include "view/window/ImageWindow.h"
#include "view/window/ViewResources.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Tavno {

using Detail::PointT;
using Detail::RectT;
namespace DS = DataStorage;

namespace {

// 125 = 2 * 62 + 1, so the ring has a centre pixel and offsets from it run from -62 to 62.
constexpr int kRing = 125;
constexpr int kHalf = 62;
constexpr float kPi = 3.14159265358979f;
// (dx, dy) of the neighbours; the first six are shown.
constexpr int extOff[8][2] = {{0, -1}, {1, -1}, {1, 0}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {1, 1}};
// Reach of the averaging squares around the pixel: a value h gives a side of 2h + 1, here 3, 5,
// 11, 31, 51 and 101 pixels. The largest must stay last, because squares[5] also sets the area
// that is read and how the buffer is indexed.
const int kSides[6] = {1, 2, 5, 15, 25, 50};

// Halves move away from zero on both sides: 2.5 gives 3 and -2.5 gives -3.
int roundHalfAway(double v)
{
    return int(v < 0.0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5));
}

// A colour value of the channel set's colour space: components in the set's order, then alpha.
DS::ColorExchange valueOf(const DS::ChannelSet& colour, const float* comps, float alpha,
                          const CMM::cProfile::ptr_t& profile)
{
    const DS::ChannelSet set = DS::ChannelSet::standardChannels(colour.colorSpace(), true);
    const DS::PixelFormat format(set, DS::CT_Float);
    float pixel[8] = {};
    // k advances on colour channels alone, so comps needs no slot for alpha wherever alpha stands
    // in the format.
    int k = 0;
    for (int i = 0; i < format.count() && i < 8; ++i)
        pixel[i] = format.channel(i) == DS::Alpha ? alpha : comps[k++];
    return DS::ColorExchange(format, profile, pixel);
}

// Keeps the format, profile and components and sets alpha to 0. The result counts as no colour but
// can still serve as the target format of a later conversion, which SelectColor relies on.
DS::ColorExchange noColour(const DS::ColorExchange& like)
{
    const DS::PixelFormat format = like.PF();
    float pixel[8] = {};
    for (int i = 0; i < format.count() && i < 8; ++i)
        pixel[i] = format.channel(i) == DS::Alpha ? 0.0f : like.values()[i];
    return DS::ColorExchange(format, like.profile(), pixel);
}

struct Hsl {
    float h, s, l;
};

Hsl toHsl(const QColor& c)
{
    const float r = c.redF(), g = c.greenF(), b = c.blueF();
    const float mx = std::max({r, g, b}), mn = std::min({r, g, b});
    Hsl out{0.0f, 0.0f, (mx + mn) / 2.0f};
    const float d = mx - mn;
    if (d <= 1e-5f)
        return out;
    out.s = out.l > 0.5f ? d / (2.0f - mx - mn) : d / (mx + mn);
    // Adding 6 when g < b keeps the hue from going negative for reds that lean to blue.
    if (mx == r)
        out.h = (g - b) / d + (g < b ? 6.0f : 0.0f);
    else if (mx == g)
        out.h = (b - r) / d + 2.0f;
    else
        out.h = (r - g) / d + 4.0f;
    out.h /= 6.0f;
    return out;
}

// One wrap in either direction is enough, since the caller shifts a hue between 0 and 1 by at most
// a third.
float hueToRgb(float p, float q, float t)
{
    if (t < 0.0f)
        t += 1.0f;
    if (t > 1.0f)
        t -= 1.0f;
    if (t < 1.0f / 6.0f)
        return p + (q - p) * 6.0f * t;
    if (t < 0.5f)
        return q;
    if (t < 2.0f / 3.0f)
        return p + (q - p) * (2.0f / 3.0f - t) * 6.0f;
    return p;
}

void fromHsl(const Hsl& c, float rgb[3])
{
    if (c.s == 0.0f) {
        rgb[0] = rgb[1] = rgb[2] = c.l;
        return;
    }
    const float q = c.l < 0.5f ? c.l * (1.0f + c.s) : c.l + c.s - c.l * c.s;
    const float p = 2.0f * c.l - q;
    rgb[0] = hueToRgb(p, q, c.h + 1.0f / 3.0f);
    rgb[1] = hueToRgb(p, q, c.h);
    rgb[2] = hueToRgb(p, q, c.h - 1.0f / 3.0f);
}

// Integer samples are scaled to 0..1; float and double samples keep their value, even outside that
// range.
template <typename T>
float normalised(T v)
{
    if constexpr (std::is_same_v<T, unsigned char>)
        return float(v) / 255.0f;
    else if constexpr (std::is_same_v<T, unsigned short>)
        return float(v) / 65535.0f;
    else
        // A float sample that is no number counts as 0, as in the colour conversions; it would
        // make every average that holds it no number.
        return std::isnan(v) ? 0.0f : float(v);
}

} // namespace

EyeDropperTool::EyeDropperTool(QObject* parent) : EyeDropperTool(false, parent) {}

EyeDropperTool::EyeDropperTool(bool slave, QObject* parent) : MyAbstractTool(slave, parent)
{
    DataView::InitViewResources();
    pickCursor = QCursor(QPixmap(QStringLiteral(":/cursors/Resources/EyeDrop_32x32.png")), 2, 15);
    const QColor grey(136, 136, 136);
    selectedColor = DS::ColorExchange(grey);
    ClearColors();
    // Builds the parts of the cursor that DrawCursor later updates, so it has to run before the
    // first ring is drawn.
    CreateCursor();
}

EyeDropperTool::~EyeDropperTool()
{
    // Unhooks the cursor member from the viewport before that member is destroyed.
    Detach();
}

DataView::SplitIndexFlags EyeDropperTool::SupportedViewports() const
{
    return DataView::SplitIndexFlags(3);
}

// The test is for exactly 0, so a faint alpha still counts as a colour, and so does a format
// without an alpha channel, for which AlphaOf returns 1.
bool EyeDropperTool::IsColor(const DS::ColorExchange& c)
{
    return AlphaOf(c) != 0.0f;
}

float EyeDropperTool::AlphaOf(const DS::ColorExchange& c)
{
    const DS::PixelFormat f = c.PF();
    const int i = f.channelIndex(DS::Alpha);
    return i < 0 ? 1.0f : c.values()[i];
}

void EyeDropperTool::ClearColors()
{
    pointColor = noColour(pointColor);
    for (int i = 0; i < 6; ++i) {
        averageColors[i] = noColour(pointColor);
        neighbourColors[i] = noColour(pointColor);
    }
}

QColor EyeDropperTool::Display(const DS::ColorExchange& c) const
{
    QColor q = c.GetQColor(nullptr);
    // The ring fields are painted opaque whatever alpha the value carries.
    q.setAlpha(255);
    return q;
}

// ---- the ring ----

void EyeDropperTool::CreateCursor()
{
    // Read before the rebuild and set again after it, so that the cursor stays where it was.
    const DAffineTransform placement = cursor.Transform();
    cursor.BeginConstruct(DataView::deOverlay, 1.0f, false, GPU::Decoration::ePriorityCursor);
    DS::PixelPlane empty(DS::ChannelSet(4, DS::Red, DS::Green, DS::Blue, DS::Alpha), DS::CT_UInt8,
                         Detail::SizeT<int>{kRing, kRing});
    // An empty image holds the place of part 1, which DrawCursor fills through UpdateImage(1, ...)
    // with the same size and offset. The offset of -62.5 is half of 125 and centres the ring on
    // the pointer.
    cursor.DrawImage(empty, RectT<int>(0, 0, kRing, kRing), PointT<double>(-62.5, -62.5), true, 1);
    QImage frame(QStringLiteral(":/cursors/Resources/EyeDrop_frame.png"));
    frame = frame.convertToFormat(QImage::Format_ARGB32);
    // If the frame image cannot be loaded it is null, and no image is drawn for part 2.
    if (!frame.isNull()) {
        DS::PixelPlane plane(DS::ChannelSet(4, DS::Red, DS::Green, DS::Blue, DS::Alpha), DS::CT_UInt8,
                             Detail::SizeT<int>{frame.width(), frame.height()});
        DS::setData(plane, RectT<int>(0, 0, frame.width(), frame.height()), frame.constBits(),
                    unsigned(frame.bytesPerLine()), DS::PixelFormat::qrgbaFormat());
        cursor.DrawImage(plane, RectT<int>(0, 0, frame.width(), frame.height()),
                         PointT<double>(-frame.width() / 2.0, -frame.height() / 2.0), true, 2);
    }
    cursor.SetDrawEffect(DataView::deContrast);
    const PointT<double> dot(0.0, 0.0);
    cursor.DrawDots(&dot, 1, true, 3);
    cursor.DrawPie(dot, 5.28, 1.0, 0.0, 2.0 * 3.141592653589793, false, true, 4);
    const PointT<double> marks[8] = {{-8.5, 0}, {-5.5, 0}, {5.5, 0}, {8.5, 0}, {0, -8.5}, {0, -5.5}, {0, 5.5}, {0, 8.5}};
    cursor.DrawLines(marks, 8, true, 5);
    cursor.EndConstruct();
    cursor.SetTransform(placement);
    // The ring itself is drawn with effect 2; the marks invert what lies under them.
    cursor.BeginUpdate();
    cursor.UpdateDrawEffect(1, DataView::deOverlay);
    cursor.UpdateDrawEffect(2, DataView::deOverlay);
    cursor.EndUpdate();
}

// Turns an angle on the upper half of the ring into a shade of the base colour. Angle 0 (right)
// gives lightness + 0.2 and -pi (left) gives lightness - 0.2, each limited to 0..1, with a linear
// blend between. For lightness 0.9 the ends are 1.0 and 0.7, and straight up gives 0.85.
QColor EyeDropperTool::LightnessScale(const QColor& base, float a, bool truncate)
{
    const Hsl hsl = toHsl(base);
    const float t = a / -kPi;
    Hsl out = hsl;
    out.l = (1.0f - t) * std::min(1.0f, hsl.l + 0.2f) + t * std::max(0.0f, hsl.l - 0.2f);
    float rgb[3];
    fromHsl(out, rgb);
    int c[3];
    for (int i = 0; i < 3; ++i) {
        const float v = std::max(0.0f, std::min(1.0f, rgb[i])) * 255.0f;
        // A component of 127.5 becomes 127 when truncating and 128 when rounding; the drawn ring
        // rounds, a pick from it truncates.
        c[i] = truncate ? int(v) : roundHalfAway(v);
    }
    return QColor(c[0], c[1], c[2]);
}

QImage EyeDropperTool::RingImage() const
{
    // The buffer has this size after DrawCursor; before the first drawing the size differs and a
    // null image is returned.
    if (pixelBuffer.size() != std::size_t(kRing) * kRing * 4)
        return QImage();
    // The temporary QImage merely wraps the buffer, so copy() is needed for the result to outlive
    // the next sampling.
    return QImage(pixelBuffer.data(), kRing, kRing, kRing * 4, QImage::Format_ARGB32).copy();
}

void EyeDropperTool::DrawCursor()
{
    const QColor grey(136, 136, 136);
    QColor point = IsColor(pointColor) ? Display(pointColor) : QColor();
    // Without a selected colour the field shows the point colour, and grey if that is missing as
    // well. An invalid QColor carries "missing" through these steps.
    QColor selected = IsColor(selectedColor) ? Display(selectedColor) : point;
    if (!point.isValid())
        point = grey;
    if (!selected.isValid())
        selected = grey;
    QColor neighbours[6], averages[6];
    for (int i = 0; i < 6; ++i) {
        neighbours[i] = IsColor(neighbourColors[i]) ? Display(neighbourColors[i]) : grey;
        averages[i] = IsColor(averageColors[i]) ? Display(averageColors[i]) : grey;
    }
    // Starts from transparent pixels, so what the loop skips stays see-through.
    pixelBuffer.assign(std::size_t(kRing) * kRing * 4, 0);
    auto* out = reinterpret_cast<std::uint32_t*>(pixelBuffer.data());
    for (int y = -kHalf; y <= kHalf; ++y) {
        for (int x = -kHalf; x <= kHalf; ++x) {
            const float a = std::atan2(float(y), float(x));
            const int d2 = x * x + y * y;
            // With y pointing down, positive angles lie below the centre. The lower left quarter
            // is left out except for its axis pixels, and so is everything nearer than 34 or
            // farther than 60 pixels (1156 = 34 * 34, 3600 = 60 * 60). SelectColorByPos uses the
            // same radii, so a change here has to be made there too.
            if ((x != 0 && y != 0 && a > kPi / 2) || d2 < 1156 || d2 > 3600)
                continue;
            QColor c;
            // Inner band, up to radius 48 (2304 = 48 * 48): the selected colour at upper left, the
            // point colour at upper right, and the six neighbours at lower right in steps of 15
            // degrees. Offset (20, 40) has d2 = 2000 and an angle of about 1.107, which divided by
            // pi / 12 is 4.2, so it shows neighbour 4.
            if (d2 <= 2304) {
                if (a <= -kPi / 2)
                    c = selected;
                else if (x == 0 || y == 0 || a < 0)
                    c = point;
                else
                    c = neighbours[std::min(5, int(std::floor(a / (kPi / 12))))];
            } else {
                // Outer band: shades of the point colour above, the six averages below, starting
                // with the smallest square next to the right-hand axis. The limit of 5 keeps the
                // index in the array should the quotient round up to 6.
                if (x == 0 || y == 0 || a < 0)
                    c = LightnessScale(point, a, false);
                else
                    c = averages[std::min(5, int(std::floor(a / (kPi / 12))))];
            }
            // The shift by kHalf turns centred offsets into row and column: (-62, -62) goes to
            // element 0. qRgba yields the 32-bit word that Format_ARGB32 in RingImage expects.
            out[std::size_t(y + kHalf) * kRing + (x + kHalf)] = qRgba(c.red(), c.green(), c.blue(), 255);
        }
    }
    DS::PixelPlane plane(DS::ChannelSet(4, DS::Red, DS::Green, DS::Blue, DS::Alpha), DS::CT_UInt8,
                         Detail::SizeT<int>{kRing, kRing});
    DS::setData(plane, RectT<int>(0, 0, kRing, kRing), pixelBuffer.data(), kRing * 4, DS::PixelFormat::qrgbaFormat());
    cursor.BeginUpdate();
    cursor.UpdateImage(1, plane, RectT<int>(0, 0, kRing, kRing), PointT<double>(-62.5, -62.5));
    cursor.EndUpdate();
}

// Finds the ring field under p by the geometry of DrawCursor. The point colour is cleared first,
// so a click in the centre, outside the ring or in its open quarter leaves no colour, and
// OnMouseRelease then stops without a selection.
void EyeDropperTool::SelectColorByPos(const PointT<int>& p)
{
    pointColor = noColour(pointColor);
    // Elements 6 and 7 are the translation that SetCursorPos stored, hence the ring's centre.
    const auto& m = cursor.Transform();
    const float x = float(p.x - m.m[6]), y = float(p.y - m.m[7]);
    const float a = std::atan2(y, x);
    const float r = std::sqrt(x * x + y * y);
    const int xi = int(x), yi = int(y);
    if (a >= kPi / 2 || r < 34.0f || r >= 60.0f)
        return;
    DS::ColorExchange chosen = pointColor;
    if (r < 48.0f) {
        // The axis tests mirror the drawing, where pixels with x or y equal to 0 do not belong to
        // the neighbour or average fields.
        if (a >= 0 && xi != 0 && yi != 0)
            chosen = neighbourColors[std::min(5, int(std::floor(a / (kPi / 12))))];
        else
            chosen = a < -kPi / 2 ? selectedColor : baseColor;
    } else {
        if (a >= 0 && xi != 0 && yi != 0)
            chosen = averageColors[std::min(5, int(std::floor(a / (kPi / 12))))];
        else if (IsColor(baseColor))
            chosen = DS::ColorExchange(LightnessScale(Display(baseColor), a, true));
        else
            return;
    }
    if (!IsColor(chosen))
        return;
    SelectColor(chosen);
}

// Brings c into the format and profile that pointColor has, even if that holds no colour at the
// moment. A shade made as a QColor thus ends up in the same form as a sampled pixel.
void EyeDropperTool::SelectColor(const DS::ColorExchange& c)
{
    DS::ColorExchange target = pointColor;
    c.ConvertTo(target);
    pointColor = target;
}

void EyeDropperTool::SetCursorPos(const PointT<int>& p)
{
    // Replaces the whole transform by a plain translation, which SelectColorByPos reads back as
    // the centre.
    cursor.SetTransform(DAffineTransform::translation(p.x, p.y));
}

// ---- sampling ----

template <typename T>
void EyeDropperTool::makeColors(const T* pixels, const DS::PixelFormat& format, const RectT<int>* squares,
                                PointT<int> point)
{
    // Everything is reset first, so whatever finds no usable pixel below remains "no colour".
    // Passing null pixels is therefore the way to clear the ring.
    pointColor = noColour(pointColor);
    for (int i = 0; i < 6; ++i) {
        averageColors[i] = noColour(averageColors[i]);
        neighbourColors[i] = noColour(neighbourColors[i]);
    }
    // The buffer is expected to cover exactly this rectangle, row by row without padding, with the
    // channels interleaved.
    const RectT<int>& big = squares[5];
    if (big.isEmpty() || !pixels)
        return;
    const int alphaIndex = format.channelIndex(DS::Alpha);
    std::vector<int> colourIndex;
    DS::ChannelSet colourSet;
    for (int i = 0; i < format.count(); ++i)
        if (format.channel(i) != DS::Alpha)
            colourIndex.push_back(i);
    colourSet = format.channels();
    const int n = int(colourIndex.size());
    const int stride = format.count();
    const int w = big.width();
    // With left 10, top 20, width 101 and 4 channels, pixel (12, 21) starts at element (1 * 101 +
    // 2) * 4 = 412.
    auto at = [&](int x, int y) { return pixels + (std::size_t(y - big.top) * w + (x - big.left)) * stride; };
    // Fully transparent pixels are left out; partly transparent ones count with full weight.
    auto opaque = [&](const T* px) { return alphaIndex < 0 || px[alphaIndex] != T(0); };
    const CMM::cProfile::ptr_t& profile = pointColor.profile();

    // Every pixel counts in each square that holds it.
    std::vector<double> sums(std::size_t(6) * n, 0.0);
    // Counted per square, because clipping at the image border and transparent pixels make the
    // number differ from the square's area.
    long counts[6] = {};
    for (int y = big.top; y < big.bottom; ++y)
        for (int x = big.left; x < big.right; ++x) {
            const T* px = at(x, y);
            if (!opaque(px))
                continue;
            // The squares share their centre, so a pixel near it adds to several sums; a single
            // pass over the largest square serves all six.
            for (int s = 0; s < 6; ++s) {
                if (!squares[s].contains(x, y))
                    continue;
                ++counts[s];
                for (int c = 0; c < n; ++c)
                    sums[std::size_t(s) * n + c] += normalised(px[colourIndex[c]]);
            }
        }
    float comps[8] = {};
    for (int s = 0; s < 6; ++s) {
        // A square without a usable pixel keeps "no colour" and avoids a division by zero. A 3 by
        // 3 square at an image corner holds 4 pixels; if one is transparent, the sum is divided by
        // 3.
        if (counts[s] == 0)
            continue;
        for (int c = 0; c < n && c < 8; ++c)
            comps[c] = float(sums[std::size_t(s) * n + c] / double(counts[s]));
        averageColors[s] = valueOf(colourSet, comps, 1.0f, profile);
    }
    // Leaves out as it was when the position is not in the buffer or the pixel is fully
    // transparent. As the largest square reaches 50 pixels each way, the point or a direct
    // neighbour can miss it only by lying outside the image.
    auto sample = [&](int x, int y, DS::ColorExchange& out) {
        if (!big.contains(x, y))
            return;
        const T* px = at(x, y);
        if (!opaque(px))
            return;
        for (int c = 0; c < n && c < 8; ++c)
            comps[c] = normalised(px[colourIndex[c]]);
        out = valueOf(colourSet, comps, 1.0f, profile);
    };
    sample(point.x, point.y, pointColor);
    for (int i = 0; i < 6; ++i)
        sample(point.x + extOff[i][0], point.y + extOff[i][1], neighbourColors[i]);
}

template void EyeDropperTool::makeColors<unsigned char>(const unsigned char*, const DS::PixelFormat&,
                                                        const RectT<int>*, PointT<int>);
template void EyeDropperTool::makeColors<unsigned short>(const unsigned short*, const DS::PixelFormat&,
                                                         const RectT<int>*, PointT<int>);
template void EyeDropperTool::makeColors<float>(const float*, const DS::PixelFormat&, const RectT<int>*, PointT<int>);
template void EyeDropperTool::makeColors<double>(const double*, const DS::PixelFormat&, const RectT<int>*,
                                                 PointT<int>);

// Samples around image pixel q and redraws the ring. It does nothing without a document; q itself
// may lie outside the image.
void EyeDropperTool::MakeCursor(const PointT<int>& q)
{
    if (!dataProv || !dataProv->workSpace || !dataProv->workSpace->GetDocument())
        return;
    Document::WorkSpace& ws = *dataProv->workSpace;
    // Remembered so that OnMouseMove and OnKeyRelease can skip a new sampling while the pointer
    // stays on this pixel.
    samplePos = q;
    const Detail::SizeT<int> size = ws.GetDocument()->GetSize();
    const RectT<int> image(0, 0, size.width, size.height);
    RectT<int> squares[6];
    for (int s = 0; s < 6; ++s) {
        const int h = kSides[s];
        // The right and bottom edges are exclusive, hence the + 1: q.x = 3 with h = 1 covers
        // columns 2 to 4. The intersection cuts off what lies outside the image; at q.x = 0
        // columns 0 and 1 remain.
        squares[s] = RectT<int>(q.x - h, q.y - h, q.x + h + 1, q.y + h + 1) & image;
    }
    // Happens when q is more than 50 pixels outside: at q.x = -50 the square still touches column
    // 0, at -51 it is empty. The flag makes the grey ring be drawn once, not again on each move
    // out there.
    if (squares[5].isEmpty()) {
        if (outsideShown)
            return;
        outsideShown = true;
        makeColors<unsigned char>(nullptr, DS::PixelFormat(), squares, q);
        DrawCursor();
        return;
    }
    outsideShown = false;
    const bool master = viewport && imageWindow && viewport == imageWindow->MasterViewport();
    // The window's master viewport samples the work space's pyramid, other viewports the
    // provider's source pyramid.
    const DS::DataPyramid& pyramid = master ? ws.SG_DataPyramid() : dataProv->srcPyramid;
    if (pyramid.levelCount() == 0) {
        makeColors<unsigned char>(nullptr, DS::PixelFormat(), squares, q);
        DrawCursor();
        return;
    }
    const DS::PyramidLevel& level = pyramid.level(0);
    DS::ChannelSet set = level.channelSet(DS::CF_Color);
    const DS::ChannelSet alpha = level.channelSet(DS::CF_AlphaMask);
    // An empty colour set has no first channel to ask for its type, so 8 bit is used. The type of
    // the first channel is applied to the whole buffer, which lets makeColors work with a single
    // element type.
    const int type = level.channelSet(DS::CF_Color).isEmpty() ? DS::CT_UInt8 : level.pixelFormat(DS::CF_Color).type(0);
    DS::PixelFormat format(set, DS::ChannelType(type));
    // Without alpha in the format, makeColors treats each pixel as opaque.
    if (alpha.contains(DS::Alpha))
        format.addChannel(DS::Alpha, DS::ChannelType(type));
    const RectT<int>& big = squares[5];
    // Overwrites the ring of the previous drawing. The samples are in turn lost in DrawCursor, so
    // makeColors must finish before it.
    pixelBuffer.resize(std::size_t(big.width()) * big.height() * std::size_t(format.pixelSize()));
    DS::getData(pyramid, big, pixelBuffer.data(), unsigned(big.width() * format.pixelSize()), format);
    // Has to precede makeColors, which takes the profile for its results from pointColor. Alpha 0
    // marks it as empty until a pixel is found.
    pointColor = valueOf(set, std::vector<float>(8, 0.0f).data(), 0.0f, CMM::cProfile::fromBase(pyramid.profile()));
    // The element type chosen here must match the type given to the format above, or the buffer
    // would be stepped through wrongly.
    switch (type) {
    case DS::CT_UInt16:
        makeColors(reinterpret_cast<const unsigned short*>(pixelBuffer.data()), format, squares, q);
        break;
    case DS::CT_Float:
        makeColors(reinterpret_cast<const float*>(pixelBuffer.data()), format, squares, q);
        break;
    case DS::CT_Double:
        makeColors(reinterpret_cast<const double*>(pixelBuffer.data()), format, squares, q);
        break;
    default:
        makeColors(reinterpret_cast<const unsigned char*>(pixelBuffer.data()), format, squares, q);
        break;
    }
    DrawCursor();
}

// ---- binding and events ----

void EyeDropperTool::Detach()
{
    // Does nothing without a viewport, so repeated calls do no harm. The pointer is cleared last
    // because both calls need it.
    if (viewport) {
        viewport->Disconnect(&cursor);
        viewport->SetCursor(QCursor(Qt::ArrowCursor));
    }
    viewport = nullptr;
}

void EyeDropperTool::OnConnectImageWindow(DataView::ImageWindow* window)
{
    MyAbstractTool::OnConnectImageWindow(window);
    if (dataProv && dataProv->workSpace && dataProv->workSpace->GetDocument()) {
        const auto& doc = dataProv->workSpace->GetDocument();
        // RGB without alpha serves as the channel set until a source level with colour channels is
        // there to provide one.
        DS::ChannelSet set = DS::ChannelSet::standardChannels(DS::CS_RGB, false);
        if (dataProv->srcPyramid.levelCount() > 0 && !dataProv->srcPyramid.level(0).channelSet(DS::CF_Color).isEmpty())
            set = dataProv->srcPyramid.level(0).channelSet(DS::CF_Color);
        const float zeros[8] = {};
        pointColor = valueOf(set, zeros, 0.0f, CMM::cProfile::fromBase(doc->GetProfile()));
        // All fields start in the document's colour form with alpha 0, so the ring shows grey
        // until something is sampled.
        for (int i = 0; i < 6; ++i) {
            averageColors[i] = pointColor;
            neighbourColors[i] = pointColor;
        }
    }
    // A press or a held Ctrl key left over from before must not carry over to this window.
    pressed = false;
    frozen = false;
    if (window) {
        if (GPU::FastViewport* active = window->ActiveViewport()) {
            const QPoint local = active->mapFromGlobal(QCursor::pos());
            // With the pointer already over the viewport, entering is simulated so that the ring
            // appears without a mouse event.
            if (active->rect().contains(local))
                OnEnterEvent({local.x(), local.y()});
        }
    }
}

void EyeDropperTool::OnDisconnectImageWindow()
{
    // Done while the viewport is still known, before the base class handles the disconnect.
    Detach();
    MyAbstractTool::OnDisconnectImageWindow();
}

void EyeDropperTool::UpdateCursor(DataView::eCursorUpdateMode mode)
{
    // With no viewport there is nothing to sample or give a pointer shape, so just the visibility
    // changes.
    if (!viewport) {
        cursor.SetVisible(mode != DataView::CursorHide);
        return;
    }
    if (mode == DataView::CursorRefresh) {
        // A refresh samples at the current pointer position; the remaining mode shows the ring
        // again without sampling.
        const QPoint local = viewport->mapFromGlobal(QCursor::pos());
        const PointT<double> q = viewport->Viewport2Image(PointT<double>(local.x(), local.y()));
        MakeCursor({int(q.x), int(q.y)});
        viewport->SetBlankCursor();
        cursor.SetVisible(true);
    } else if (mode == DataView::CursorHide) {
        cursor.SetVisible(false);
        viewport->SetCursor(QCursor(Qt::ArrowCursor));
    } else {
        viewport->SetBlankCursor();
        cursor.SetVisible(true);
    }
}

void EyeDropperTool::OnEnterEvent(const PointT<int>& pos)
{
    // A frozen ring must stay in place for picking, so entering is ignored until Ctrl is released.
    if (frozen || !imageWindow)
        return;
    GPU::FastViewport* active = imageWindow->ActiveViewport();
    // The cursor is connected to one viewport at a time, so it is detached from the old one before
    // moving to the active one.
    if (active != viewport) {
        Detach();
        viewport = active;
        if (viewport)
            viewport->Connect(&cursor, GPU::eInsertAfter, nullptr);
    }
    SetCursorPos(pos);
    UpdateCursor(DataView::CursorRefresh);
}

void EyeDropperTool::OnLeaveEvent(const PointT<int>&)
{
    // Lets the pointer leave while the ring is frozen; OnKeyRelease calls this again afterwards if
    // the pointer is still outside.
    if (frozen)
        return;
    Detach();
    cursor.SetVisible(false);
}

void EyeDropperTool::OnMousePress(const PointT<int>&, Qt::MouseButtons, Qt::KeyboardModifiers, Qt::MouseButton button,
                                  bool& handled, unsigned long, const TabletInfo*)
{
    if (button != Qt::LeftButton || !viewport)
        return;
    const Detail::SizeT<int> size = viewport->BaseImageSize();
    if (size.width > 0 && size.height > 0) {
        // A press merely arms the tool, and only over a non-empty image; the colour is taken on
        // release.
        pressed = true;
        handled = true;
    }
}

void EyeDropperTool::OnMouseDblClick(const PointT<int>& pos, Qt::MouseButtons buttons,
                                     Qt::KeyboardModifiers modifiers, Qt::MouseButton button, bool& handled,
                                     unsigned long timeMs, const TabletInfo* tablet)
{
    OnMousePress(pos, buttons, modifiers, button, handled, timeMs, tablet);
}

void EyeDropperTool::OnMouseRelease(const PointT<int>& pos, Qt::MouseButtons, Qt::KeyboardModifiers,
                                    Qt::MouseButton button, bool& handled, unsigned long, const TabletInfo*)
{
    if (button != Qt::LeftButton || !pressed)
        return;
    handled = true;
    pressed = false;
    // When frozen, the pick replaces pointColor with the ring field under the pointer; otherwise
    // pointColor is still the image pixel last sampled.
    if (frozen)
        SelectColorByPos(pos);
    // With no colour under the pointer, the earlier selection stays and no signal is sent.
    if (!IsColor(pointColor) || pointColor.GetQColor(nullptr).alpha() == 0)
        return;
    selectedColor = pointColor;
    // The picked colour becomes the new base, so the shades drawn next and a further pick both
    // start from it.
    if (frozen)
        baseColor = pointColor;
    DrawCursor();
    emit colorSelected(pointColor.GetQColor(nullptr));
}

void EyeDropperTool::OnMouseMove(const PointT<int>& pos, Qt::MouseButtons, Qt::KeyboardModifiers, bool& handled,
                                 unsigned long, const TabletInfo*)
{
    handled = true;
    if (frozen)
        return;
    SetCursorPos(pos);
    // Before any viewport has been entered, the support viewport supplies the mapping to image
    // coordinates.
    GPU::FastViewport* v = viewport ? viewport.data() : supportViewport();
    if (!v)
        return;
    const PointT<double> q = v->Viewport2Image(PointT<double>(pos.x, pos.y));
    const PointT<int> pixel(int(q.x), int(q.y));
    // When zoomed in, many moves stay on one image pixel; the ring then follows the pointer
    // without reading the image again.
    if (pixel.x != samplePos.x || pixel.y != samplePos.y)
        MakeCursor(pixel);
}

void EyeDropperTool::OnKeyPress(unsigned int key, Qt::KeyboardModifiers, bool, bool& handled, unsigned long)
{
    if (key != Qt::Key_Control || !viewport)
        return;
    handled = true;
    // From here the ring neither moves nor samples, and clicks pick from it. The point colour is
    // copied because SelectColorByPos clears it before it needs the value.
    frozen = true;
    baseColor = pointColor;
    viewport->SetCursor(pickCursor);
    cursor.SetVisible(true);
}

void EyeDropperTool::OnKeyRelease(unsigned int key, Qt::KeyboardModifiers, bool, bool& handled, unsigned long)
{
    if (key != Qt::Key_Control || !frozen)
        return;
    handled = true;
    // Cleared before the viewport check so that a vanished viewport cannot leave the tool frozen,
    // and before OnLeaveEvent, which ignores calls while frozen.
    frozen = false;
    if (!viewport)
        return;
    viewport->SetBlankCursor();
    const QPoint local = viewport->mapFromGlobal(QCursor::pos());
    // Catches up with moves ignored during the freeze: inside the viewport the ring jumps to the
    // pointer and samples if the pixel changed, outside it is detached and hidden.
    if (viewport->rect().contains(local)) {
        SetCursorPos({local.x(), local.y()});
        const PointT<double> q = viewport->Viewport2Image(PointT<double>(local.x(), local.y()));
        const PointT<int> pixel(int(q.x), int(q.y));
        if (pixel.x != samplePos.x || pixel.y != samplePos.y)
            MakeCursor(pixel);
        cursor.SetVisible(true);
    } else {
        OnLeaveEvent({local.x(), local.y()});
    }
}

} // namespace Tavno
