// The row loop and the level estimate shared by the bordered-mosaic readers.
#include "formats/raw/RawMosaicRows.h"

#include "core/channels/ChannelSet.h"
#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelFormat.h"
#include "core/pixel/PixelPlane.h"
#include "formats/BaseReadWrite.h"
#include "formats/CameraSensor.h"
#include "formats/ImageInfoStruct.h"
#include "formats/ProgressHelper.h"
#include "formats/raw/SensorColor.h"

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
    const PixelFormat format(ChannelSet(3, Red, Green, Blue), CT_UInt16);
    const SensorColor color(sensor.CFAPattern);
    std::vector<std::vector<unsigned int>>& histograms = sensor.Histograms;
    histograms.assign(3, std::vector<unsigned int>(65536, 0u));

    ProgressHelper steps(progress, int(height));
    std::vector<unsigned short> row(rawWidth);
    std::vector<unsigned short> pixels(std::size_t(width) * 3);
    for (unsigned int y = 0; y < topBorder; ++y)
        if (!readScanline(row.data(), rawWidth))
            return false;
    for (unsigned int y = 0; y < height; ++y) {
        if (!readScanline(row.data(), rawWidth))
            break;
        for (unsigned int x = 0; x < width; ++x) {
            const unsigned int c = std::min<unsigned int>(color(x, y, 0), 2u);
            const unsigned short v = row[leftBorder + x];
            ++histograms[c][v];
            unsigned short* p = &pixels[std::size_t(x) * 3];
            p[0] = p[1] = p[2] = 0;
            p[c] = v;
        }
        setData(plane, Tavno::Detail::RectT<int>(0, int(y), int(width), int(y) + 1), pixels.data(),
                unsigned(width * format.pixelSize()), format);
        steps.NextStep();
    }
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
