// The DNG reader's white level estimate: per colour the level that the brightest 1/256 of the
// samples reach, as the neutral of the picture's highlights.
#include "formats/raw/readers/dng/DngFileStruct.h"

#include "core/channels/ChannelSet.h"
#include "core/datachannel/DataChannel.h"
#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelFormat.h"
#include "core/pixel/PixelPlane.h"
#include "core/tasks/TaskScheduler.h"
#include "formats/raw/development/SensorColor.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>

namespace Tavno::Document::FileFormat {

using namespace Tavno::DataStorage;

// Counts the samples of each of N colours into 65536 bins, lets GetMaximum pick a level per colour
// and divides the levels by the largest to get AutoNeutral. K is the number of samples looked at
// per pixel: 1 for a mosaic, where the position decides the colour, and N for planes that hold
// every colour in each pixel.
template <int N, class Color, int K>
void DngFileStruct::FindWhiteLevel(const PixelPlane& plane)
{
    const Color color(CFAPattern);
    const PixelFormat format(plane.channelSet(CF_Color), CT_Float);
    // Limited to what the plane really holds; the max keeps a negative size from turning into a
    // huge unsigned one.
    const unsigned int width = std::min<unsigned int>(m_Width, unsigned(std::max(0, plane.width())));
    const unsigned int height = std::min<unsigned int>(m_Height, unsigned(std::max(0, plane.height())));
    // The counts the read made of the same plane, when it stored it straight from the strips.
    const bool counted = K == 1 && ReadHistogramsLayout == colourLayoutTag<Color>() &&
                         ReadHistograms.size() == std::size_t(N) && ReadHistogramsWhite == float(WhiteLevel) &&
                         format.count() == N && width == unsigned(plane.width()) && height == unsigned(plane.height());
    // The counts are moved, not copied, as they serve one call only.
    if (counted)
        Histograms = std::move(ReadHistograms);
    else
        Histograms.assign(N, std::vector<unsigned int>(65536, 0u));
    // Cleared on both paths, so that counts belonging to one plane can never be taken for those of
    // a later one.
    ReadHistograms.clear();
    ReadHistogramsLayout = nullptr;
    // If the plane's colour channels are not N in number, or it is empty, nothing is counted and
    // the histograms stay zero.
    if (!counted && format.count() == N && width > 0 && height > 0) {
        const float white = float(WhiteLevel);
        // Counts per band of rows, each band counted into a set of counts from a pool (a set
        // for each band running at once), the sets added together afterwards: integer sums,
        // the same on any thread count.
        const unsigned int bandRows = 256;
        // Rounded up: 1000 rows make 4 bands, the last with 232 rows. The band height must remain
        // a multiple of kTile, because the loops below start a plane tile at the first row of
        // every band.
        const unsigned int bands = (height + bandRows - 1) / bandRows;
        // Guards both lists below. The counting itself runs without the lock, since a set is in
        // the hands of one task at a time.
        std::mutex setsLock;
        std::vector<std::unique_ptr<std::vector<unsigned int>>> sets;
        std::vector<std::vector<unsigned int>*> idleSets;
        // A reused set is not cleared: it keeps the counts of earlier bands and the next ones add
        // to them. The sets are held by pointer, so those handed out stay valid when the vector
        // grows.
        auto takeSet = [&] {
            std::lock_guard<std::mutex> guard(setsLock);
            if (idleSets.empty()) {
                // One block for all colours, where colour c starts at c * 65536.
                sets.push_back(std::make_unique<std::vector<unsigned int>>(std::size_t(N) << 16, 0u));
                return sets.back().get();
            }
            std::vector<unsigned int>* set = idleSets.back();
            idleSets.pop_back();
            return set;
        };
        // Each band is read one plane tile at a time, float tiles in place, others through a
        // copy (a row would open every tile it crosses).
        constexpr unsigned int kTile = 64;
        constexpr unsigned int kAhead = 4;       // rows
        constexpr unsigned int kLineFloats = 16; // a 64-byte line
        const DataChannel* channels[N];
        PixelFormat single[N];
        // One format per colour, so that getData can fetch a colour on its own into a copy laid
        // out like a plane tile.
        for (int c = 0; c < N; ++c) {
            channels[c] = plane.channelReadOnly(format.channel(c));
            single[c].addChannel(Channel(format.channel(c)), CT_Float);
        }
        Tavno::Tasks::parallelFor(0, bands, 1, [&](std::int64_t b0, std::int64_t b1) {
            // Scratch tiles and tile readers belong to this call of the body, so tasks share
            // nothing but the channels they read and the pool.
            std::vector<float> copies(std::size_t(kTile) * kTile * N);
            std::vector<DataChannel::TileReadOnly> readers;
            for (int c = 0; c < N; ++c)
                readers.emplace_back(channels[c], -1);
            std::vector<unsigned int>* set = takeSet();
            unsigned int* const counts = set->data();
            for (std::int64_t band = b0; band < b1; ++band) {
                const unsigned int y0 = unsigned(band) * bandRows, y1 = std::min(height, y0 + bandRows);
                for (unsigned int ty = y0; ty < y1; ty += kTile)
                    for (unsigned int tx = 0; tx < width; tx += kTile) {
                        const unsigned int rows = std::min(kTile, y1 - ty), columns = std::min(kTile, width - tx);
                        const float* tile[N];
                        for (int c = 0; c < N; ++c) {
                            float* copy = copies.data() + std::size_t(c) * kTile * kTile;
                            const DataChannel* ch = channels[c];
                            // Reading in place needs float samples and a channel that covers the
                            // whole scanned area; otherwise the tile goes through getData, which
                            // converts it.
                            const bool inPlace = ch && ch->type() == CT_Float && unsigned(ch->width()) >= width &&
                                                 unsigned(ch->height()) >= height;
                            // Plane tiles are numbered row by row: ty = 128 and tx = 64 give 2 *
                            // tilesAcross() + 1.
                            const int number = inPlace ? int(ty / kTile) * ch->tilesAcross() + int(tx / kTile) : -1;
                            float value = 0.0f;
                            if (!inPlace) {
                                const Tavno::Detail::RectT<int> rect(int(tx), int(ty), int(tx + columns),
                                                                     int(ty + rows));
                                // The stride is a full tile of 64 floats even for a narrow tile at
                                // the right edge, so the counting loop uses the same index for
                                // copies and tiles in place.
                                getData(plane, rect, copy, unsigned(kTile * sizeof(float)), single[c]);
                                tile[c] = copy;
                            } else if (readers[std::size_t(c)].switchToUnlessUniform(number, &value)) {
                                // A uniform tile delivers just its value; spreading it over the
                                // copy lets the loop below treat it like the others.
                                std::fill(copy, copy + std::size_t(kTile) * kTile, value);
                                tile[c] = copy;
                            } else {
                                tile[c] = static_cast<const float*>(readers[std::size_t(c)].data());
                            }
                        }
                        for (unsigned int j = 0; j < rows; ++j) {
                            const unsigned int y = ty + j;
                            // Each tile spans several pages, and the hardware's stream starts
                            // again at every page: the rows a few ahead are requested here.
                            if (j + kAhead < rows)
                                for (int c = 0; c < N; ++c)
                                    for (unsigned int i = 0; i < columns; i += kLineFloats)
                                        __builtin_prefetch(tile[c] + std::size_t(j + kAhead) * kTile + i, 0, 3);
                            for (unsigned int i = 0; i < columns; ++i)
                                for (int k = 0; k < K; ++k) {
                                    // The colour is looked up at image coordinates, not tile ones,
                                    // as the pattern runs on across tiles. The limit N - 1 keeps
                                    // the index inside tile and counts.
                                    const unsigned int c =
                                        std::min<unsigned int>(color(tx + i, y, static_cast<unsigned char>(k)), N - 1);
                                    // Sample 1.0 stands for WhiteLevel, and adding 0.5 rounds to
                                    // the nearest level: 0.25 with a white of 16383 gives 4095.75
                                    // + 0.5 = 4096.25, bin 4096.
                                    const float level = tile[c][std::size_t(j) * kTile + i] * white + 0.5f;
                                    // Levels outside 0 .. 65535 (and NaN) land in the end bins.
                                    const unsigned int bin = level >= 0.0f ? unsigned(std::min(level, 65535.0f)) : 0u;
                                    ++counts[(std::size_t(c) << 16) + bin];
                                }
                        }
                    }
            }
            // The set goes back with its counts, for the next task to continue or for the sum
            // below.
            std::lock_guard<std::mutex> guard(setsLock);
            idleSets.push_back(set);
        });
        // parallelFor has finished, so the sets are read without the lock. The sum covers every
        // set created, and as each holds all its bands' counts, none is missed or added twice.
        for (const std::unique_ptr<std::vector<unsigned int>>& set : sets)
            for (int c = 0; c < N; ++c) {
                const unsigned int* h = set->data() + (std::size_t(c) << 16);
                std::vector<unsigned int>& total = Histograms[std::size_t(c)];
                for (std::size_t i = 0; i < 65536; ++i)
                    total[i] += h[i];
            }
    }
    std::vector<double> levels(N, 0.0);
    double top = 0.0;
    for (int c = 0; c < N; ++c) {
        // The number of samples counted for this colour, which GetMaximum needs to judge the share
        // of the brightest ones.
        unsigned int total = 0;
        for (unsigned int count : Histograms[std::size_t(c)])
            total += count;
        levels[std::size_t(c)] = double(GetMaximum(Histograms[std::size_t(c)], total));
        top = std::max(top, levels[std::size_t(c)]);
    }
    // Levels of 2000, 4000 and 3000 give 0.5, 1.0 and 0.75. If all levels are 0 nothing is
    // divided: entries that were already there keep their values and added ones are 1.0.
    AutoNeutral.resize(N, 1.0);
    if (top > 0.0)
        for (int c = 0; c < N; ++c)
            AutoNeutral[std::size_t(c)] = levels[std::size_t(c)] / top;
    // Replaces the neutral held so far, so steps that use AsShotNeutral have to come after this
    // call.
    if (m_AutoNeutral)
        AsShotNeutral = AutoNeutral;
}

// The body is in this source file, so combinations used elsewhere must be listed too: the forms
// with SensorColor and 4, 4 and with SensorColor6x6 and 3, 3 are called by the reduced preview.
template void DngFileStruct::FindWhiteLevel<1, SensorColor3, 1>(const PixelPlane&);
template void DngFileStruct::FindWhiteLevel<3, SensorColor3, 3>(const PixelPlane&);
template void DngFileStruct::FindWhiteLevel<4, SensorColor3, 4>(const PixelPlane&);
template void DngFileStruct::FindWhiteLevel<3, SensorColor, 1>(const PixelPlane&);
template void DngFileStruct::FindWhiteLevel<4, SensorColor, 1>(const PixelPlane&);
template void DngFileStruct::FindWhiteLevel<4, SensorColor, 4>(const PixelPlane&);
template void DngFileStruct::FindWhiteLevel<3, SensorColor2, 1>(const PixelPlane&);
template void DngFileStruct::FindWhiteLevel<3, SensorColor6x6, 1>(const PixelPlane&);
template void DngFileStruct::FindWhiteLevel<3, SensorColor6x6, 3>(const PixelPlane&);
template void DngFileStruct::FindWhiteLevel<3, SensorColorEXR, 1>(const PixelPlane&);

// Chooses the count for the full-size plane. Several flags may be set at once, so the order
// decides: the sample count first, then PatternEXR, FourColors and the rest. The mosaic cases use
// K = 1, the only form that can take over the counts made during the read.
void DngFileStruct::FindLayoutWhiteLevel(const PixelPlane& plane)
{
    if (m_SamplesPerPixel == 3)
        FindWhiteLevel<3, SensorColor3, 3>(plane);
    else if (m_SamplesPerPixel == 4)
        FindWhiteLevel<4, SensorColor3, 4>(plane);
    else if (PatternEXR)
        FindWhiteLevel<3, SensorColorEXR, 1>(plane);
    else if (FourColors)
        FindWhiteLevel<4, SensorColor, 1>(plane);
    else if (Pattern6x6)
        FindWhiteLevel<3, SensorColor6x6, 1>(plane);
    else if (m_NoColorMatrix)
        FindWhiteLevel<1, SensorColor3, 1>(plane);
    else if (CFALayout == 2)
        FindWhiteLevel<3, SensorColor2, 1>(plane);
    else
        FindWhiteLevel<3, SensorColor, 1>(plane);
}

} // namespace Tavno::Document::FileFormat
