#pragma once

// PackBits rows of a PSD channel coded by the scheduler's threads: what the savers of the
// layers and of the merged image share.

#include "core/tasks/TaskScheduler.h"
#include "formats/codecs/PackBitsCodec.h"

#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace Tavno::Document::FileFormat {

// Rows [0, h) of w samples of T (8 or 16 bits), coded as the PackBits codec codes each row of
// a PSD (16-bit samples big-endian), a band of rows at a time: fill(y0, y1, band) puts rows
// [y0, y1) into the band (w samples a row); the band's rows are coded side by side, each from
// its own samples, so the bytes are the same on any thread count; then, in order, write(bytes,
// n) stores each coded row and done(n) is told its length. Call on the writer's thread.
template <class T, class Fill, class Write, class Done>
void writePackedRows(int w, int h, Fill&& fill, Write&& write, Done&& done)
{
    static_assert(sizeof(T) == 1 || sizeof(T) == 2, "PackBits rows of 8 or 16 bits");
    if (w <= 0 || h <= 0)
        return;
    // About a megabyte of samples a band: enough rows for every thread, little memory.
    const int bandRows = int(std::max<std::int64_t>(1, std::min<std::int64_t>(h, (std::int64_t(1) << 20) / (std::int64_t(w) * sizeof(T)))));
    std::vector<T> band(std::size_t(w) * std::size_t(bandRows));
    std::vector<std::vector<unsigned char>> coded(static_cast<std::size_t>(bandRows));
    for (int y0 = 0; y0 < h; y0 += bandRows) {
        const int y1 = std::min(h, y0 + bandRows);
        fill(y0, y1, band.data());
        Tavno::Tasks::parallelFor(0, y1 - y0, 8, [&](std::int64_t b, std::int64_t e) {
            std::vector<std::uint16_t> swapped;
            for (std::int64_t r = b; r < e; ++r) {
                const T* row = band.data() + std::size_t(r) * std::size_t(w);
                if constexpr (sizeof(T) == 2) {
                    swapped.resize(std::size_t(w));
                    for (int x = 0; x < w; ++x)
                        swapped[std::size_t(x)] = std::uint16_t((row[x] >> 8) | (row[x] << 8));
                    Codecs::packBitsEncode(reinterpret_cast<const unsigned char*>(swapped.data()), 2LL * w,
                                           coded[std::size_t(r)]);
                } else {
                    Codecs::packBitsEncode(reinterpret_cast<const unsigned char*>(row), w, coded[std::size_t(r)]);
                }
            }
        });
        for (int r = 0; r < y1 - y0; ++r) {
            const std::vector<unsigned char>& bytes = coded[std::size_t(r)];
            write(bytes.data(), (long long)bytes.size());
            done((long long)bytes.size());
        }
    }
}

} // namespace Tavno::Document::FileFormat
