// The row loop and the level estimate shared by the bordered-mosaic readers.
#include "formats/raw/RawMosaicRows.h"

#include "core/channels/ChannelSet.h"
#include "core/pixel/PixelPlane.h"
#include "formats/io/BaseReadWrite.h"
#include "formats/io/TiledRows.h"
#include "formats/raw/development/CameraSensor.h"
#include "formats/ImageInfoStruct.h"
#include "formats/ProgressHelper.h"
#include "formats/raw/MosaicRowStore.h"

#include <algorithm>
#include <climits>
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
    std::vector<std::vector<unsigned int>>& histograms = sensor.Histograms;
    histograms.assign(3, std::vector<unsigned int>(65536, 0u));

    ProgressHelper steps(progress, int(height));
    // Every row is read into the one row buffer, as the decoders have always been given it;
    // the store takes a copy and stores the rows a band at a time.
    std::vector<unsigned short> row(rawWidth);
    for (unsigned int y = 0; y < topBorder; ++y)
        if (!readScanline(row.data(), rawWidth))
            return false;
    MosaicRowStore store(plane, sensor.CFAPattern, rawWidth, width, leftBorder);
    auto stepOn = [&](unsigned int rows) {
        for (unsigned int j = 0; j < rows; ++j)
            steps.NextStep();
    };
    for (unsigned int y = 0; y < height; ++y) {
        bool read = false;
        try {
            read = readScanline(row.data(), rawWidth);
        } catch (...) {
            // The rows read before are stored first, as they were row by row.
            stepOn(store.flush());
            throw;
        }
        if (!read)
            break;
        stepOn(store.add(y, row.data()));
    }
    stepOn(store.flush());
    store.finish(histograms);
    return true;
}

bool TileRowsFitData(unsigned long long width, unsigned long long height, unsigned long long bits,
                     unsigned long long available)
{
    const unsigned long long rows = TiledRows(height);
    if (width == 0 || rows == 0 || width <= kFreeTiledPixels / rows)
        return true;
    // width x rows x bits <= 2 x 32 x available, without overflow.
    const unsigned long long pixels = (available >= (1ull << 57) ? ~0ull : available * 64ull) / std::max(bits, 1ull);
    return width <= pixels / rows;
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
