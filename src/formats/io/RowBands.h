#pragma once

// The decode-and-store loop of the row-by-row readers (BMP, Radiance): stored rows are decoded
// one after the other on one thread, in file order, and kept as they were decoded until a whole
// tile row of a target plane has arrived; the tile row is then converted and stored in
// parallel blocks of whole tiles while the next one is decoded. Every pixel comes from its own
// stored bytes only, so the planes hold the same bytes on any thread count.
//
// Included by the readers' .cpp files only.

#include "core/geometry/Rect.h"
#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelFormat.h"
#include "core/pixel/PixelPlane.h"
#include "core/tasks/TaskScheduler.h"
#include "formats/ProgressHelper.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace Tavno::Document::FileFormat {

// One plane a read fills: stored row i (counted in file order from 0) becomes output row
// i / factor when i is a multiple of factor, and output column x takes stored pixel
// x * factor. Output row j is plane row j (topDown) or height - 1 - j.
struct BandTarget {
    Tavno::DataStorage::PixelPlane* plane = nullptr;
    Tavno::DataStorage::PixelFormat format;
    unsigned factor = 1;
    int width = 0;
    int height = 0;
    bool topDown = true;
    // Bytes kept of each decoded row.
    std::size_t rowBytes = 0;

    // The tile row being gathered: plane rows [top, top + span), rows arrived so far.
    std::vector<unsigned char> band;
    int top = 0;
    int span = 0;
    int arrived = 0;
    // A complete tile row waiting to be stored.
    std::vector<unsigned char> ready;
    int readyTop = 0;
    int readySpan = 0;
};

// What decoding one stored row gave: its bytes (valid until the next call) and the progress
// steps it stands for.
struct DecodedRow {
    const unsigned char* bytes = nullptr;
    int steps = 0;
};

namespace Bands {

constexpr int kTileRows = 64;
// Columns of one store block: whole tiles.
constexpr int kBlockColumns = 256;

inline void start(BandTarget& t)
{
    if (t.topDown) {
        t.top = 0;
        t.span = std::min(kTileRows, t.height);
    } else {
        t.top = (t.height - 1) / kTileRows * kTileRows;
        t.span = t.height - t.top;
    }
    t.arrived = 0;
    t.readySpan = 0;
    t.band.assign(std::size_t(t.span) * t.rowBytes, 0);
}

inline void next(BandTarget& t)
{
    t.band.swap(t.ready);
    t.readyTop = t.top;
    t.readySpan = t.span;
    if (t.topDown) {
        t.top += kTileRows;
        t.span = std::max(0, std::min(kTileRows, t.height - t.top));
    } else {
        t.top -= kTileRows;
        t.span = t.top >= 0 ? kTileRows : 0;
    }
    t.arrived = 0;
    t.band.resize(std::size_t(t.span) * t.rowBytes);
}

// Converts and stores the waiting tile row of t in parallel column blocks.
// convert(rowBytes, x0, x1, factor, out) writes output pixels [x0, x1) of one row.
template <class Convert>
void store(BandTarget& t, Convert& convert)
{
    if (t.readySpan <= 0)
        return;
    const int pixelSize = t.format.pixelSize();
    const std::int64_t blocks = (t.width + kBlockColumns - 1) / kBlockColumns;
    Tavno::Tasks::parallelFor(0, blocks, 1, [&](std::int64_t b, std::int64_t e) {
        // Scratch of this block only; no loop of the scheduler runs while it is held.
        thread_local std::vector<unsigned char> out;
        for (std::int64_t k = b; k < e; ++k) {
            const int x0 = int(k * kBlockColumns);
            const int x1 = std::min(t.width, x0 + kBlockColumns);
            const std::size_t stride = std::size_t(x1 - x0) * std::size_t(pixelSize);
            out.resize(stride * std::size_t(t.readySpan));
            for (int r = 0; r < t.readySpan; ++r)
                convert(t.ready.data() + std::size_t(r) * t.rowBytes, x0, x1, t.factor, out.data() + stride * r);
            Tavno::DataStorage::setData(*t.plane, Tavno::Detail::RectT<int>(x0, t.readyTop, x1, t.readyTop + t.readySpan),
                                        out.data(), unsigned(stride), t.format);
        }
    });
    t.readySpan = 0;
}

} // namespace Bands

// Decodes stored rows 0 .. storedRows - 1 with decode(i) -> DecodedRow, hands each to the
// targets that take it and stores their tile rows with convert(k, ...) for target k. Progress
// steps are passed on from the calling thread after each tile row (where a cancel is seen).
// An exception of decode or convert ends the read.
template <class Decode, class Convert>
void ReadInBands(BandTarget* targets, int count, std::int64_t storedRows, Decode&& decode, Convert&& convert,
                 ProgressHelper& steps)
{
    for (int k = 0; k < count; ++k)
        Bands::start(targets[k]);
    std::int64_t i = 0;
    bool pending = false;
    while (i < storedRows || pending) {
        int taken = 0;
        auto decodeRound = [&] {
            while (i < storedRows) {
                const DecodedRow row = decode(i);
                taken += row.steps;
                bool complete = false;
                for (int k = 0; k < count; ++k) {
                    BandTarget& t = targets[k];
                    if (i % t.factor != 0)
                        continue;
                    const std::int64_t j = i / t.factor;
                    if (j >= t.height || t.span == 0)
                        continue;
                    const int y = t.topDown ? int(j) : t.height - 1 - int(j);
                    std::memcpy(t.band.data() + std::size_t(y - t.top) * t.rowBytes, row.bytes, t.rowBytes);
                    if (++t.arrived == t.span)
                        complete = true;
                }
                ++i;
                if (complete)
                    break;
            }
        };
        auto storeRound = [&] {
            for (int k = 0; k < count; ++k) {
                auto convertK = [&convert, k](const unsigned char* raw, int x0, int x1, unsigned f,
                                              unsigned char* out) { convert(k, raw, x0, x1, f, out); };
                Bands::store(targets[k], convertK);
            }
        };
        if (pending)
            Tavno::Tasks::parallelFor(0, 2, 1, [&](std::int64_t b, std::int64_t e) {
                for (std::int64_t k = b; k < e; ++k)
                    k == 0 ? decodeRound() : storeRound();
            });
        else
            decodeRound();
        pending = false;
        for (int k = 0; k < count; ++k) {
            BandTarget& t = targets[k];
            if (t.span > 0 && t.arrived == t.span) {
                Bands::next(t);
                pending = true;
            }
        }
        for (int s = 0; s < taken; ++s)
            steps.NextStep();
    }
    for (int k = 0; k < count; ++k) {
        std::vector<unsigned char>().swap(targets[k].band);
        std::vector<unsigned char>().swap(targets[k].ready);
    }
}

} // namespace Tavno::Document::FileFormat
