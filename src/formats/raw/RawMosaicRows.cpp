// The row loop and the level estimate shared by the bordered-mosaic readers.
#include "formats/raw/RawMosaicRows.h"

#include "core/channels/ChannelSet.h"
#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelFormat.h"
#include "core/pixel/PixelPlane.h"
#include "core/tasks/TaskScheduler.h"
#include "formats/BaseReadWrite.h"
#include "formats/CameraSensor.h"
#include "formats/ImageInfoStruct.h"
#include "formats/ProgressHelper.h"
#include "formats/raw/SensorColor.h"

#include <algorithm>
#include <climits>
#include <exception>
#include <vector>

namespace Tavno::Document::FileFormat {

using namespace Tavno::DataStorage;

bool ReadStripRow(BaseReadWrite& stream, const std::vector<unsigned int>& offsets, unsigned int rowsPerStrip,
                  unsigned int& rowsInStrip, unsigned int& stripIndex, unsigned short* row, unsigned int count)
{
    if (rowsInStrip == rowsPerStrip) {
        rowsInStrip = 0;
        if (stripIndex >= offsets.size() || !stream.Seek(offsets[stripIndex]))
            return false;
        ++stripIndex;
    }
    const int got = stream.ReadDecoded(row, count);
    ++rowsInStrip;
    return got >= 0 && unsigned(got) == count;
}

bool ReadMosaicRows(CameraSensor& sensor, PixelPlane& plane, ProgressData* progress, unsigned int rawWidth,
                    unsigned int width, unsigned int height, unsigned int topBorder, unsigned int leftBorder,
                    const std::function<bool(unsigned short* row, unsigned int count)>& readScanline)
{
    PixelPlane fresh(ChannelSet::standardChannels(CS_RGB, true), CT_UInt16,
                     Tavno::Detail::SizeT<int>{int(width), int(height)});
    plane.swap(fresh);
    const PixelFormat format(ChannelSet(3, Red, Green, Blue), CT_UInt16);
    const unsigned int pixelSize = unsigned(format.pixelSize());
    const SensorColor color(sensor.CFAPattern);
    std::vector<std::vector<unsigned int>>& histograms = sensor.Histograms;
    histograms.assign(3, std::vector<unsigned int>(65536, 0u));

    ProgressHelper steps(progress, int(height));
    // Every row is read into the one row buffer, as the decoders have always been given it, and
    // copied into a band of plane tile rows (up to four while they take at most 4 MB, one at
    // least). Each band is stored by the task scheduler in blocks of one tile row and four tile
    // columns (no two blocks write one tile), in chunks of blocks that count their samples
    // apart; the counts are added afterwards (integer sums: the same on any thread count).
    constexpr unsigned int kTile = 64;
    constexpr unsigned int kColumnsPerBlock = 4 * kTile;
    constexpr std::size_t kBandBytes = std::size_t(4) << 20;
    constexpr std::size_t kLevels = 65536;
    const std::size_t tileRowBytes = std::size_t(rawWidth) * sizeof(unsigned short) * kTile;
    const unsigned int bandRows =
        kTile * unsigned(std::clamp<std::size_t>(kBandBytes / std::max<std::size_t>(tileRowBytes, 1), 1, 4));
    std::vector<unsigned short> row(rawWidth);
    for (unsigned int y = 0; y < topBorder; ++y)
        if (!readScanline(row.data(), rawWidth))
            return false;
    std::vector<unsigned short> rows(std::size_t(rawWidth) * std::min(bandRows, height));
    const unsigned int columnBlocks = (width + kColumnsPerBlock - 1) / kColumnsPerBlock;
    const std::int64_t threads = std::max(1, Tavno::Tasks::threadCount());
    std::vector<std::vector<unsigned int>> counts; // per chunk: kLevels per colour
    for (unsigned int y0 = 0; y0 < height; y0 += bandRows) {
        const unsigned int band = std::min(bandRows, height - y0);
        unsigned int read = 0;
        bool ended = false;
        std::exception_ptr failure;
        try {
            while (read < band) {
                if (!readScanline(row.data(), rawWidth)) {
                    ended = true;
                    break;
                }
                std::copy(row.begin(), row.end(), rows.begin() + std::ptrdiff_t(std::size_t(rawWidth) * read));
                ++read;
            }
        } catch (...) {
            // The rows read before are stored first, as they were row by row.
            failure = std::current_exception();
        }
        const std::int64_t blocks = std::int64_t((read + kTile - 1) / kTile) * columnBlocks;
        const std::int64_t chunks = std::min(blocks, threads);
        if (counts.size() < std::size_t(chunks))
            counts.resize(std::size_t(chunks), std::vector<unsigned int>(3 * kLevels, 0u));
        Tavno::Tasks::parallelFor(0, chunks, 1, [&](std::int64_t c0, std::int64_t c1) {
            std::vector<unsigned short> pixels(std::size_t(kColumnsPerBlock) * kTile * 3);
            for (std::int64_t c = c0; c < c1; ++c) {
                unsigned int* h = counts[std::size_t(c)].data();
                for (std::int64_t i = blocks * c / chunks; i < blocks * (c + 1) / chunks; ++i) {
                    const unsigned int r = unsigned(i / columnBlocks) * kTile;
                    const unsigned int x0 = unsigned(i % columnBlocks) * kColumnsPerBlock;
                    const unsigned int x1 = std::min(width, x0 + kColumnsPerBlock);
                    const unsigned int n = std::min(kTile, read - r), w = x1 - x0;
                    for (unsigned int j = 0; j < n; ++j) {
                        const unsigned int y = y0 + r + j;
                        const unsigned short* in = rows.data() + std::size_t(rawWidth) * (r + j) + leftBorder;
                        unsigned short* out = pixels.data() + std::size_t(w) * 3 * j;
                        for (unsigned int x = x0; x < x1; ++x) {
                            const unsigned int k = std::min<unsigned int>(color(x, y, 0), 2u);
                            const unsigned short v = in[x];
                            ++h[k * kLevels + v];
                            unsigned short* p = out + std::size_t(x - x0) * 3;
                            p[0] = p[1] = p[2] = 0;
                            p[k] = v;
                        }
                    }
                    setData(plane, Tavno::Detail::RectT<int>(int(x0), int(y0 + r), int(x1), int(y0 + r + n)),
                            pixels.data(), w * pixelSize, format);
                }
            }
        });
        for (unsigned int j = 0; j < read; ++j)
            steps.NextStep();
        if (failure)
            std::rethrow_exception(failure);
        if (ended)
            break;
    }
    for (const std::vector<unsigned int>& chunk : counts)
        for (unsigned int k = 0; k < 3; ++k)
            for (std::size_t v = 0; v < kLevels; ++v)
                histograms[k][v] += chunk[k * kLevels + v];
    return true;
}

void EstimateLevelsFromHistograms(CameraSensor& sensor, unsigned long long samples)
{
    std::vector<unsigned short>& black = sensor.BlackLevel;
    const std::vector<std::vector<unsigned int>>& h = sensor.Histograms;
    if (black.empty()) {
        // Under four samples there is nothing to estimate from.
        if (samples / 4 == 0 || samples / 2 > UINT_MAX) {
            black.assign(3, 0);
        } else {
            black.push_back(static_cast<unsigned short>(CameraSensor::GetMinimum(h[0], unsigned(samples / 4))));
            black.push_back(static_cast<unsigned short>(CameraSensor::GetMinimum(h[1], unsigned(samples / 2))));
            black.push_back(static_cast<unsigned short>(CameraSensor::GetMinimum(h[2], unsigned(samples / 4))));
        }
    }
    sensor.AutoNeutral = CameraSensor::GetAutoWhiteBalance(h, black);
}

void SetMosaicImageInfo(ImageInfoStruct& info, const CameraSensor& sensor, unsigned int width, unsigned int height)
{
    const bool turned = sensor.Orientation >= 5;
    info.width = turned ? height : width;
    info.height = turned ? width : height;
    info.bitsPerSample = sensor.BitsPerSample;
    info.samplesPerPixel = 1;
    info.colorSpace = 2;
}

} // namespace Tavno::Document::FileFormat
