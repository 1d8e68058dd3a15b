/*
 * Carries pixels between the containers and QImage in both directions. Two templates hold the
 * logic, one for reading a plane or a pyramid level, one for writing a plane or a pyramid; the
 * public overloads only forward to them. Each picks an interleaved layout, asks GetProcessingCMM
 * for a conversion and, when it gets none, falls back to copying by layout. Showing a single
 * channel is a separate path that uses no colour engine: samples become indexes into a ramp of 256
 * tinted colours.
 */
#include "core/qimage/QImageBridge.h"

#include "core/pixel/ContainerAccess.h"
#include "core/pixel/DataExchange.h"
#include "core/pixel/ProcessingHook.h"
#include "core/pyramid/DataPyramid.h"

#include <QColor>
#include <QImage>
#include <QVector>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace Tavno::DataStorage {

using Detail::RectT;

namespace {

// Flag 64: the conversion is evaluated stage by stage, without a precalculated table.
constexpr std::uint32_t kNoPrecalculation = 64;

bool is32(const QImage& image)
{
    return image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32;
}

// Premultiplied and other formats go through Qt here, so callers can treat the rows as QRgb words.
// An image that is already 32-bit comes back sharing its pixels, not copied.
QImage to32(const QImage& image)
{
    if (is32(image))
        return image;
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
}

// An indexed image whose every colour-table entry is a grey (red = green = blue).
bool isGreyIndexed(const QImage& image)
{
    if (image.format() != QImage::Format_Indexed8)
        return false;
    const QVector<QRgb> table = image.colorTable();
    for (QRgb c : table)
        if (qRed(c) != qGreen(c) || qGreen(c) != qBlue(c))
            return false;
    return true;
}

PixelFormat grayFormat()
{
    static const Channel gray[] = {Gray, ChannelListEnd};
    return PixelFormat(gray, CT_UInt8);
}

// The grey levels of an indexed image as pixel bytes: a copy with every byte replaced by the
// red component of its table entry, unless the table is the identity ramp. Bytes without an
// entry become 0.
QImage greyLevels(const QImage& image)
{
    const QVector<QRgb> table = image.colorTable();
    // Only the entries present are compared, so a table of 16 entries running from 0 to 15 also
    // counts as the identity, and the image is returned sharing its pixels.
    bool identity = true;
    for (int i = 0; i < table.size() && identity; ++i)
        identity = qRed(table[i]) == i;
    if (identity)
        return image;
    QImage work = image.copy();
    std::uint8_t map[256];
    for (int v = 0; v < 256; ++v)
        map[v] = v < table.size() ? std::uint8_t(qRed(table[v])) : 0;
    for (int y = 0; y < work.height(); ++y) {
        std::uint8_t* row = work.scanLine(y);
        for (int x = 0; x < work.width(); ++x)
            row[x] = map[row[x]];
    }
    return work;
}

// A colour layout keeps Alpha as its one extra channel: a conversion of colours with several
// extras has no interleaved layout the containers could fill (and an image holds one alpha).
PixelFormat colourAndAlpha(PixelFormat f)
{
    if (!f.channels().filter(CF_Color).isEmpty())
        f.removeChannels(ChannelSet(3, Mask, Selection, Extra));
    return f;
}

QVector<QRgb> greyRamp()
{
    QVector<QRgb> ramp(256);
    for (int i = 0; i < 256; ++i)
        ramp[i] = qRgba(i, i, i, 255);
    return ramp;
}

// Settles the image format first, then the conversion that fills it. ContainerAccess supplies
// bounds and channel reads, which lets planes and pyramid levels share the code. An empty source
// and a failed allocation both give a null image, and the result is still true.
template <typename X>
bool containerToImage(QImage& out, const X& source, bool force32)
{
    using A = ContainerAccess<X>;
    const RectT<int> rect = A::bounds(source);
    if (rect.width() < 1 || rect.height() < 1) {
        out = QImage();
        return true;
    }
    PixelFormat f = colourAndAlpha(source.pixelFormat(CF_Color | CF_AlphaMask));
    QImage::Format format;
    if (f.hasChannel(Indexed) && !force32) {
        format = QImage::Format_Indexed8;
    } else if (f.hasChannel(Gray) && !force32) {
        format = QImage::Format_Indexed8;
        if (f.hasChannel(Alpha)) {
            const DataChannel* alpha = A::read(source, rect, Alpha);
            // Alpha leaves f as well as the image, so the conversion below starts from a grey
            // layout that matches the one-byte target. An Alpha that cannot be read keeps the
            // image at 32 bits.
            if (alpha && alpha->isMonotone(nullptr))
                f.removeChannel(Alpha);
            else
                format = QImage::Format_ARGB32;
        }
    } else if (f.count() == 1 && !force32) {
        format = QImage::Format_Indexed8;
    } else {
        format = f.hasChannel(Alpha) ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    }
    QImage image(rect.width(), rect.height(), format);
    if (image.isNull()) {
        out = QImage();
        return true;
    }
    PixelFormat target;
    if (format == QImage::Format_Indexed8) {
        // The indexed image holds one byte per pixel, so the target layout is just the first
        // channel of f, be it an index, a grey or some other single channel.
        const Channel one[] = {Channel(f.channel(0)), ChannelListEnd};
        target = PixelFormat(one, CT_UInt8);
        const DataPalette* palette = source.palette().get();
        if (f.hasChannel(Indexed) && palette) {
            // The minimum is taken in 64 bits before narrowing, so a huge count cannot turn into a
            // negative int.
            const int n = int(std::min<std::uint64_t>(palette->count, DataPalette::kMaxColours));
            image.setColorTable(QVector<QRgb>(palette->colours, palette->colours + n));
        } else {
            // Also reached by an indexed source without a palette, whose indexes then show as grey
            // levels.
            image.setColorTable(greyRamp());
        }
    } else {
        target = PixelFormat::qrgbaFormat();
        // The palette's 0xAARRGGBB colours are exactly these bytes.
        if (f.hasChannel(Indexed) && source.palette()) {
            // Looking up the palette gives finished pixels, so no colour conversion follows; this
            // is the path of an indexed source under force32.
            getData(source, rect, image.bits(), unsigned(image.bytesPerLine()), *source.palette());
            out = image;
            return true;
        }
    }
    const Tavno::SmartPtr<Tavno::CMM::cProcessing> proc =
        GetProcessingCMM(f, source.profile(), target, {}, -1, -1, kNoPrecalculation);
    if (proc) {
        getData(source, rect, image.bits(), unsigned(image.bytesPerLine()), proc.get());
    } else if (format != QImage::Format_Indexed8 && f.hasChannel(Gray)) {
        // No conversion to be had (a damaged profile, a layout the colour engine lacks): the
        // grey is shown as it is, not left out of the colour bytes the layout copy would skip.
        const bool alpha = f.hasChannel(Alpha);
        const PixelFormat grey = alpha ? PixelFormat(ChannelSet(2, Gray, Alpha), CT_UInt8) : PixelFormat(ChannelSet(1, Gray), CT_UInt8);
        const int w = rect.width(), step = alpha ? 2 : 1;
        std::vector<std::uint8_t> row(std::size_t(w) * std::size_t(step));
        for (int y = 0; y < rect.height(); ++y) {
            // One row at a time is fetched into a small buffer and then spread over the wider
            // pixels. With Alpha the step is 2, so x = 3 takes its grey from byte 6 and its alpha
            // from byte 7.
            getData(source, RectT<int>(rect.left, rect.top + y, rect.right, rect.top + y + 1), row.data(),
                    unsigned(row.size()), grey);
            auto* to = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < w; ++x) {
                const int g = row[std::size_t(x * step)];
                to[x] = qRgba(g, g, g, alpha ? row[std::size_t(x * step + 1)] : 255);
            }
        }
    } else {
        // Colour bytes the source has no channel for stay clear, not as the allocation left them.
        if (format != QImage::Format_Indexed8)
            image.fill(0u);
        getData(source, rect, image.bits(), unsigned(image.bytesPerLine()), target);
    }
    out = image;
    return true;
}

template <typename T>
int rampIndex(T v);
template <>
int rampIndex<std::uint8_t>(std::uint8_t v) { return v; }
// 257 is 65535 / 255, so 65535 maps to 255; the division truncates, and 32768 gives 127.
template <>
int rampIndex<std::uint16_t>(std::uint16_t v) { return v / 257; }
// Rounded half away from zero, in the sample's own precision; NaN and values outside 0..1
// stay on the ramp.
template <typename F>
int rampIndexOfReal(F v)
{
    const F s = v * F(255);
    // Written as a negated comparison because NaN fails every comparison: it lands here and gives
    // 0, where a plain s <= 0 would let it through to the cast. A sample of 0.5 becomes 127.5,
    // then index 128.
    if (!(s > F(0)))
        return 0;
    if (s >= F(255))
        return 255;
    return int(s + F(0.5));
}
template <>
int rampIndex<double>(double v) { return rampIndexOfReal(v); }
template <>
int rampIndex<float>(float v) { return rampIndexOfReal(v); }

// Walks the channel tile by tile and writes image rows directly, so image must already have the
// channel's size and the format that rgb32 stands for. T must match the channel's element type,
// since the tile data is cast without a check.
template <typename T>
void channelToImage(QImage& image, const DataChannel& channel, const QVector<QRgb>& ramp, bool rgb32)
{
    const int w = channel.width(), h = channel.height();
    for (int tile = 0; tile < channel.tileCount(); ++tile) {
        // Tiles on the right and bottom edges may reach beyond the channel; the intersection cuts
        // them to the part that has pixels.
        const RectT<int> tr = channel.tileRect(tile) & channel.rect();
        if (tr.isEmpty())
            continue;
        DataChannel::TileReadOnly in(&channel, tile);
        const auto* data = static_cast<const T*>(in.data());
        if (!data)
            continue;
        for (int y = tr.top; y < tr.bottom && y < h; ++y) {
            // A tile's rows are 64 elements apart, whatever part of the tile is in use. For y =
            // 130 the row inside the tile is 2, so reading starts 128 elements in, plus the column
            // offset.
            const T* from = data + (y % 64) * 64 + (tr.left % 64);
            if (rgb32) {
                auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
                for (int x = tr.left; x < tr.right && x < w; ++x)
                    row[x] = ramp[rampIndex<T>(from[x - tr.left])];
            } else {
                std::uint8_t* row = image.scanLine(y);
                // Only the index is stored; the tint comes from the colour table that the caller
                // has set on the image.
                for (int x = tr.left; x < tr.right && x < w; ++x)
                    row[x] = std::uint8_t(rampIndex<T>(from[x - tr.left]));
            }
        }
    }
}

} // namespace

namespace {

PixelFormat layoutOf(const PixelPlane& plane) { return plane.pixelFormat(CF_Color | CF_AlphaMask); }
PixelFormat layoutOf(const DataPyramid& pyramid)
{
    // Level 0 is the base level. A pyramid without levels has no format to keep and gives an empty
    // layout.
    return pyramid.levelCount() ? pyramid.level(0).pixelFormat(CF_Color | CF_AlphaMask) : PixelFormat();
}

// The one conversion of both container forms: the image's layout, written into the
// container's base level, converted where the container keeps a format of its own.
template <typename X>
bool imageToContainer(X& target, const QImage& image, bool keepFormat, bool addAlpha)
{
    QImage work;
    PixelFormat layout;
    if (isGreyIndexed(image)) {
        work = greyLevels(image);
        layout = grayFormat();
    } else {
        work = to32(image);
        layout = PixelFormat::qrgbaFormat();
    }
    const Detail::SizeT<int> size(work.width(), work.height());
    const RectT<int> rect(0, 0, size.width, size.height);
    const unsigned int stride = unsigned(work.bytesPerLine());
    if (keepFormat) {
        // The resize comes before the layout and profile are read and before any data is written,
        // so the rectangle passed to setData fits the target. A null image therefore still resizes
        // the target to nothing.
        target.resize(size, true);
        const PixelFormat own = colourAndAlpha(layoutOf(target));
        const Tavno::SmartPtr<Tavno::CMM::cProcessing> proc =
            GetProcessingCMM(layout, {}, own, target.profile(), -1, -1, kNoPrecalculation);
        if (work.isNull())
            return true;
        if (proc)
            setData(target, rect, work.constBits(), stride, proc.get());
        else
            setData(target, rect, work.constBits(), stride, layout);
        return true;
    }
    PixelFormat ownLayout = layout;
    const bool alphaAdded = addAlpha && !layout.hasChannel(Alpha);
    if (alphaAdded)
        ownLayout.addChannel(Alpha, CT_UInt8);
    // The new container is completed on the side and swapped in last. The target keeps its old
    // content until then, and that content is released with fresh on return.
    X fresh(ownLayout, size);
    if (!work.isNull())
        setData(fresh, rect, work.constBits(), stride, layout);
    // The grey bytes carry no alpha, so setData has nothing to put in the added channel; it is
    // filled here with 255. Colour images never get this far, as their layout already has Alpha.
    if (alphaAdded) {
        const std::uint8_t opaque = 255;
        if (DataChannel* a = fresh.channelReadWrite(Alpha))
            a->fillRect(rect, &opaque);
    }
    target.swap(fresh);
    return true;
}

} // namespace

bool QImage2DataStorage(PixelPlane& plane, const QImage& image, bool keepFormat, bool addAlpha)
{
    return imageToContainer(plane, image, keepFormat, addAlpha);
}

bool QImage2DataStorage(DataPyramid& pyramid, const QImage& image, bool keepFormat, bool addAlpha)
{
    const bool done = imageToContainer(pyramid, image, keepFormat, addAlpha);
    // Comes after the base level is written, in both modes, and also when the image was null.
    pyramid.NotifyChanges();
    return done;
}

bool DataStorage2QImage(QImage& out, const PixelPlane& source, bool force32)
{
    return containerToImage(out, source, force32);
}

bool DataStorage2QImage(QImage& out, const PyramidLevel& source, bool force32)
{
    return containerToImage(out, source, force32);
}

void DataChannel2QImage(QImage& out, const DataChannel* channel, const QColor& colour, bool rgb32)
{
    if (!channel || channel->width() < 1 || channel->height() < 1) {
        out = QImage();
        return;
    }
    const int type = channel->type();
    // Relies on the supported element types lying between CT_Double and CT_UInt8. The switch below
    // depends on this check, because its default case reads the samples as double.
    if (type < CT_Double || type > CT_UInt8)
        return;
    QVector<QRgb> ramp(256);
    const int r = colour.red(), g = colour.green(), b = colour.blue();
    // Adding 127 before dividing rounds to the nearest level. With red 200, entry 128 is (25600 +
    // 127) / 255 = 100 and entry 255 is exactly 200; with white every entry equals its index.
    for (int i = 0; i < 256; ++i)
        ramp[i] = qRgba((i * r + 127) / 255, (i * g + 127) / 255, (i * b + 127) / 255, 255);
    QImage image(channel->width(), channel->height(), rgb32 ? QImage::Format_RGB32 : QImage::Format_Indexed8);
    // A failed allocation leaves out as it was, unlike an empty channel, which clears it.
    if (image.isNull())
        return;
    if (!rgb32)
        image.setColorTable(ramp);
    switch (type) {
    case CT_UInt8: channelToImage<std::uint8_t>(image, *channel, ramp, rgb32); break;
    case CT_UInt16: channelToImage<std::uint16_t>(image, *channel, ramp, rgb32); break;
    case CT_Float: channelToImage<float>(image, *channel, ramp, rgb32); break;
    default: channelToImage<double>(image, *channel, ramp, rgb32); break;
    }
    out = image;
}

void ConvertQImage_sRGBtoProfile(QImage& image, const Tavno::CMM::ProfilePtr& profile)
{
    // The format change stays even if no conversion is found below; in that case only the colours
    // are left alone.
    image = to32(image);
    if (image.isNull())
        return;
    const PixelFormat layout = PixelFormat::qrgbaFormat();
    const Tavno::SmartPtr<Tavno::CMM::cProcessing> proc =
        GetProcessingCMM(layout, {}, layout, profile, -1, -1, kNoPrecalculation);
    if (!proc)
        return;
    for (int y = 0; y < image.height(); ++y) {
        // scanLine detaches a shared image, so other QImages holding the same pixels keep their
        // colours. Source and destination can be one row because both sides use the same 4-byte
        // layout.
        std::uint8_t* row = image.scanLine(y);
        proc->Do(row, row, image.width());
    }
}

} // namespace Tavno::DataStorage
