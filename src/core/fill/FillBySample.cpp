#include "core/fill/FillBySample.h"

#include <cstdint>
#include <cstring>

namespace Tavno {

namespace {

template <typename U>
void fillUnits(unsigned char* dst, const void* sample, int count, std::ptrdiff_t step)
{
    U v;
    std::memcpy(&v, sample, sizeof v);
    for (int k = 0; k < count; ++k, dst += step)
        std::memcpy(dst, &v, sizeof v);
}

// One row of count samples, step bytes apart.
void fillRow(unsigned char* dst, const void* sample, int size, int count, std::ptrdiff_t step)
{
    switch (size) {
    case 1:
        if (step == 1)
            std::memset(dst, *static_cast<const unsigned char*>(sample), static_cast<size_t>(count));
        else
            fillUnits<std::uint8_t>(dst, sample, count, step);
        return;
    case 2:
        fillUnits<std::uint16_t>(dst, sample, count, step);
        return;
    case 4:
        fillUnits<std::uint32_t>(dst, sample, count, step);
        return;
    case 8:
        fillUnits<std::uint64_t>(dst, sample, count, step);
        return;
    default:
        for (int k = 0; k < count; ++k, dst += step)
            std::memcpy(dst, sample, static_cast<size_t>(size));
        return;
    }
}

} // namespace

void fillBySample(void* destination, const void* sample, int sampleSize, int count)
{
    if (count < 1 || sampleSize < 1)
        return;
    fillRow(static_cast<unsigned char*>(destination), sample, sampleSize, count, sampleSize);
}

void fillBySample2D(void* destination, const void* sample, int sampleSize, int width, int height, int rowStride)
{
    if (width < 1 || height < 1 || sampleSize < 1)
        return;
    auto* dst = static_cast<unsigned char*>(destination);
    if (std::ptrdiff_t(width) * sampleSize == rowStride) {
        // Touching rows: one run over the whole block.
        const std::ptrdiff_t total = std::ptrdiff_t(width) * height;
        if (total <= INT32_MAX) {
            fillRow(dst, sample, sampleSize, static_cast<int>(total), sampleSize);
            return;
        }
    }
    for (int r = 0; r < height; ++r)
        fillRow(dst + std::ptrdiff_t(r) * rowStride, sample, sampleSize, width, sampleSize);
}

void fillBySample2D(void* destination, const void* sample, int sampleSize, int width, int height, int pixelStride,
                    int rowStride)
{
    if (pixelStride == sampleSize) {
        fillBySample2D(destination, sample, sampleSize, width, height, rowStride);
        return;
    }
    if (width < 1 || height < 1 || sampleSize < 1)
        return;
    auto* dst = static_cast<unsigned char*>(destination);
    for (int r = 0; r < height; ++r)
        fillRow(dst + std::ptrdiff_t(r) * rowStride, sample, sampleSize, width, pixelStride);
}

} // namespace Tavno
