/*
 * Scales by sampling: the source is walked in steps of 1/256 pixel, and four picked pixels are
 * blended as whole 32-bit words for each output pixel. CheatScaled does the work; the width and
 * height forms turn one side into a factor for both, and the fit form chooses between them by the
 * longer side. Null sources leave early everywhere, before their zero size could become a divisor.
 */
#include "core/qimage/CheatScaled.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace Tavno::DataStorage {

namespace {

// The byte-wise mean of two pixels, rounded down.
inline std::uint32_t average(std::uint32_t p, std::uint32_t q)
{
    // p + q equals 2 * (p & q) + (p ^ q), so halving needs no ninth bit; the mask drops the bit
    // each byte would shift into its lower neighbour. Bytes 0xFF and 0x02 give 0x7E + 0x02 = 0x80,
    // which is 128.5 rounded down.
    return (((p ^ q) >> 1) & 0x7F7F7F7Fu) + (p & q);
}

int roundHalfAway(double v)
{
    return int(std::lround(v));
}

} // namespace

QImage CheatScaled(const QImage& source, int width, int height)
{
    if (source.isNull())
        return QImage();
    const QImage work = source.format() == QImage::Format_ARGB32 || source.format() == QImage::Format_RGB32
                            ? source
                            : source.convertToFormat(source.hasAlphaChannel() ? QImage::Format_ARGB32
                                                                              : QImage::Format_RGB32);
    const int w = std::max(1, width), h = std::max(1, height);
    QImage out(w, h, work.format());
    if (out.isNull())
        return out;
    // Rows past a stop stay zero rather than undefined.
    out.fill(0);
    const int sw = work.width(), sh = work.height();
    const int stepY = int((std::int64_t(sh) * 256) / h);
    const int stepX = int((std::int64_t(sw) * 256) / w);
    const std::ptrdiff_t outStride = std::ptrdiff_t(out.bytesPerLine()) & ~std::ptrdiff_t(3);
    auto* outBits = out.bits();
    std::int64_t accY = stepY / 4;
    for (int y = 0; y < h; ++y, accY += stepY) {
        const std::int64_t rowA = accY / 256, rowB = (accY + stepY / 2) / 256;
        if (rowA >= sh || rowB >= sh)
            break;
        const auto* a = reinterpret_cast<const std::uint32_t*>(work.constScanLine(int(rowA)));
        const auto* b = reinterpret_cast<const std::uint32_t*>(work.constScanLine(int(rowB)));
        auto* row = reinterpret_cast<std::uint32_t*>(outBits + std::ptrdiff_t(y) * outStride);
        for (int x = 0; x < w; ++x) {
            const std::int64_t accX = std::int64_t(x) * stepX;
            // Samples lie at three quarters and one quarter of a step. From 400 columns to 100,
            // stepX is 1024 and x = 1 picks columns 7 and 5.
            const std::int64_t colA = std::min<std::int64_t>((accX + (3 * stepX) / 4) / 256, sw - 1);
            const std::int64_t colB = std::min<std::int64_t>((accX + stepX / 4) / 256, sw - 1);
            // Both stages round down: the pairs 1, 2 and 0, 1 give 1 and 0, then 0, although the
            // mean of the four is 1.
            row[x] = average(average(a[colA], a[colB]), average(b[colA], b[colB]));
        }
    }
    return out;
}

QImage CheatScaled_ToWidth(const QImage& source, int width)
{
    if (source.isNull())
        return QImage();
    const double f = double(width) / source.width();
    // 300 x 200 to width 100 gives 100 x 67; a side that rounds to 0 is raised to 1 by
    // CheatScaled.
    return CheatScaled(source, roundHalfAway(source.width() * f), roundHalfAway(source.height() * f));
}

QImage CheatScaled_ToHeight(const QImage& source, int height)
{
    if (source.isNull())
        return QImage();
    const double f = double(height) / source.height();
    return CheatScaled(source, roundHalfAway(source.width() * f), roundHalfAway(source.height() * f));
}

QImage CheatScaled_FitToSize(const QImage& source, int size)
{
    if (source.isNull())
        return QImage();
    if (std::max(source.width(), source.height()) == size)
        return source.copy();
    return source.height() > source.width() ? CheatScaled_ToHeight(source, size) : CheatScaled_ToWidth(source, size);
}

} // namespace Tavno::DataStorage
