#pragma once

// How strongly the magic brush and the sampling eraser act on a pixel, from its source colour.
// The magic brush judges the colour against the keep and drop lists and turns the source alpha
// into a target alpha (and may recover the colour towards the keep colours); the sampling
// eraser keeps the alpha where the colour resembles the sample under the stroke's first point.
// The option records are filled at a stroke's begin on the GUI thread while the job thread
// waits, and only read on the job thread afterwards.

#include "colour/ColorExchange.h"
#include "core/geometry/Rect.h"
#include "core/icc/ProfileBase.h"
#include "core/pixel/PixelFormat.h"
#include "core/pixel/ProcessingHook.h"

#include <QColor>
#include <QList>

#include <atomic>
#include <cstdint>
#include <vector>

namespace Tavno {

namespace DataStorage {
class DataChannel;
class PixelPlane;
} // namespace DataStorage

struct BrushMagicOptions {
    DataStorage::PixelFormat rgbFormat;
    DataStorage::PixelFormat layerFormat;
    Tavno::CMM::ProfilePtr profile;
    Tavno::SmartPtr<Tavno::CMM::cProcessing> toRgb;
    Tavno::SmartPtr<Tavno::CMM::cProcessing> fromRgb;
    int mode = 0;
    int dropCount = 0;
    std::vector<int> dropR, dropG, dropB;
    int keepCount = 0;
    std::vector<int> keepR, keepG, keepB;
    std::vector<int> pairDR, pairDG, pairDB;
    std::vector<int> pairLen2;
    std::vector<int> pairDot;
    float t1 = 0.0f;
    float t0 = 0.0f;
    float rampScale = 0.0f;
    float rampOffset = 0.0f;
    float power = 1.0f;
    float recovery = 0.0f;
    int recR = 0, recG = 0, recB = 0, recA = 0;
};

struct BrushEraseOptions {
    bool sampling = false;
    int tolerance = 20;
    bool decont = false;
    DataStorage::ColorExchange sample;
    int sampleIndex[5] = {0, 0, 0, 0, 0};
    int byteOffset[5] = {0, 0, 0, 0, 0};
    int elementType = -1;
    int channelCount = 0;
    float maxValue = 255.0f;
};

// Scratch buffers of the computations, reused between calls by one thread.
struct BrushScratch {
    std::vector<std::uint8_t> colour;
    std::vector<std::uint8_t> alpha;
    std::vector<std::uint8_t> weight;
};

namespace BrushColourModel {

// The mode a magic stroke uses for the chosen mode (1 Clean, 2 Repair, 3 Calculate) and the
// list sizes; 0 when the stroke does nothing.
int effectiveMode(int mode, int keepCount, int dropCount);

// The stroke's magic options from the lists and parameters (conversions untouched).
void fillMagicOptions(BrushMagicOptions& opt, int effective, const QList<QColor>& keep, const QList<QColor>& drop,
                      int threshold, int transition, int alphaPower, int recovery, int recoveryColor);
// Refreshes the conversions when the plane's colour format or profile changed.
void updateConversions(BrushMagicOptions& opt, const DataStorage::PixelFormat& layerFormat,
                       const Tavno::CMM::ProfilePtr& profile);

// The ramp between the two levels, raised to the power unless it is exactly 1.
float ramp(const BrushMagicOptions& opt, float v);
// The factor of an 8-bit colour. weights (keep x drop floats) receives the mode-3 pair weights
// and sum their total.
float magicFactor(const BrushMagicOptions& opt, int r, int g, int b, float* weights, float& sum);
// Recovers a 16-bit colour (in place) for the factor; false when it stays.
bool recoverColour(const BrushMagicOptions& opt, float f, const float* weights, float sum, std::uint16_t* rgb);

// The eraser's options for a stroke whose first point is at (x, y) of the source plane;
// sampling goes off for a transparent sample.
void fillEraseOptions(BrushEraseOptions& opt, bool sampling, int tolerance, bool decont,
                      const DataStorage::PixelPlane& source, const Tavno::CMM::ProfilePtr& profile, double x, double y);
// The similarity factor of a colour at distance d (units of the full value).
float eraseFactor(const BrushEraseOptions& opt, float d);

// The target alpha (and recovered colours) over rect, into alpha and plane. decont is read as
// each pixel is processed.
void magicMakeData(const Detail::RectT<int>& rect, const BrushMagicOptions& opt, DataStorage::DataChannel& alpha,
                   DataStorage::PixelPlane& plane, const std::atomic<bool>& decont, BrushScratch& scratch);
// Multiplies alpha over rect by the colours' similarity to the sample.
void eraseMakeData(const Detail::RectT<int>& rect, const BrushEraseOptions& opt, DataStorage::DataChannel& alpha,
                   const DataStorage::PixelPlane& plane, BrushScratch& scratch);

} // namespace BrushColourModel

} // namespace Tavno
