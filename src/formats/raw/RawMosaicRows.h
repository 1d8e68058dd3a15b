#pragma once

#include <functional>
#include <vector>

namespace Tavno::DataStorage {
class PixelPlane;
class ProgressData;
} // namespace Tavno::DataStorage

namespace Tavno::Document::FileFormat {

class BaseReadWrite;
class CameraSensor;
struct ImageInfoStruct;

// The next stored row of count samples through a strip list: when rowsInStrip reaches
// rowsPerStrip the stream seeks to the strip at stripIndex, and both move on. A strip past the
// list or a failed seek ends the data. True when the codec delivered the whole row.
bool ReadStripRow(BaseReadWrite& stream, const std::vector<unsigned int>& offsets, unsigned int rowsPerStrip,
                  unsigned int& rowsInStrip, unsigned int& stripIndex, unsigned short* row, unsigned int count);

// The window of a bordered mosaic read row by row into a fresh 16-bit RGB plane of
// width x height: each pixel's sample goes to the channel of its colour (sensor.CFAPattern),
// the others stay 0, and the sensor's histograms count the samples. readScanline fills
// rawWidth samples (always into the buffer of the row before) and answers false at the end of
// the data; a short frame keeps the rows read, and so does an error it throws, which then
// passes on. False when the rows above the window could not be read.
bool ReadMosaicRows(CameraSensor& sensor, Tavno::DataStorage::PixelPlane& plane,
                    Tavno::DataStorage::ProgressData* progress, unsigned int rawWidth, unsigned int width,
                    unsigned int height, unsigned int topBorder, unsigned int leftBorder,
                    const std::function<bool(unsigned short* row, unsigned int count)>& readScanline);

// Whether the data can account for a frame of width x height as its plane keeps it, in whole
// tile rows: `available` bytes at the densest its codec stores a sample (bits) must be able to
// fill a quarter of those rows, with room for the rounding of frames of 32 rows and more.
// Planes of up to kFreeTiledPixels so counted always can.
bool TileRowsFitData(unsigned long long width, unsigned long long height, unsigned long long bits,
                     unsigned long long available);

// A black level estimated from the histograms of samples counted pixels when the file states
// none, and the automatic neutral from both.
void EstimateLevelsFromHistograms(CameraSensor& sensor, unsigned long long samples);

// The facts of a one-channel mosaic of width x height as the sensor's orientation shows it.
void SetMosaicImageInfo(ImageInfoStruct& info, const CameraSensor& sensor, unsigned int width, unsigned int height);

} // namespace Tavno::Document::FileFormat
