// The Radiance writer's scan lines: float RGB to RGBE, run-length encoded.
#include "formats/hdr/HdrFileStruct.h"

#include "core/channels/ChannelSet.h"
#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelFormat.h"
#include "core/pixel/PixelPlane.h"
#include "core/tasks/TaskScheduler.h"
#include "formats/ProgressHelper.h"
#include "formats/codecs/NewRleCodec.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

namespace Tavno::Document::FileFormat {

using namespace Tavno::DataStorage;

namespace {

// The widest row the run-length form can hold: its header word is a signed 16-bit count.
constexpr int kWidestRunLengthRow = 32767;
constexpr int kBandRows = 64;

// NaN counts as 0 and an infinity as the largest float.
inline float finite(float v)
{
    if (std::isnan(v))
        return 0.0f;
    return std::min(std::max(v, -FLT_MAX), FLT_MAX);
}

// One pixel to mantissas and a shared exponent; 255.9999 keeps the largest mantissa at 255.
inline void toRGBE(const float* rgb, unsigned char* out)
{
    const float r = finite(rgb[0]), g = finite(rgb[1]), b = finite(rgb[2]);
    float largest = r;
    if (g > largest)
        largest = g;
    if (b > largest)
        largest = b;
    const double m = largest;
    if (m <= 1e-32) {
        out[0] = out[1] = out[2] = out[3] = 0;
        return;
    }
    int e = 0;
    const double mant = std::frexp(m, &e);
    const double k = mant * 255.9999 / m;
    const float c[3] = {r, g, b};
    for (int i = 0; i < 3; ++i)
        out[i] = c[i] > 0.0f ? (unsigned char)(double(c[i]) * k) : 0;
    out[3] = (unsigned char)((e + 128) & 0xFF);
}

} // namespace

void HdrFileStruct::WriteImage(const PixelPlane& plane, ProgressData* progress)
{
    const int w = plane.width();
    const int h = plane.height();
    const bool runLength = w <= kWidestRunLengthRow;
    if (runLength)
        BaseReadWrite::SetCodec(boost::shared_ptr<Codecs::BaseCodec>(new Codecs::NewRleCodec(this)));
    else
        BaseReadWrite::SetCodec(boost::shared_ptr<Codecs::BaseCodec>(new Codecs::BaseCodec(this)));
    const PixelFormat format(ChannelSet::standardChannels(CS_RGB, false), CT_Float);
    const std::size_t rowBytes = std::size_t(std::max(w, 0)) * 4;
    const int bandRows = std::max(1, std::min(kBandRows, h));
    std::vector<unsigned char> rgbe(rowBytes * std::size_t(bandRows));

    ProgressHelper steps(progress, h);
    for (int first = 0; first < h; first += kBandRows) {
        const int count = std::min(kBandRows, h - first);
        // Rows are read and converted in parallel, each into its own place; written in order.
        Tavno::Tasks::parallelFor(0, count, 4, [&](std::int64_t b, std::int64_t e) {
            std::vector<float> rgb(std::size_t(std::max(w, 0)) * 3);
            for (std::int64_t r = b; r < e; ++r) {
                const int y = first + int(r);
                getData(plane, Tavno::Detail::RectT<int>(0, y, w, y + 1), rgb.data(), unsigned(w * 12), format);
                unsigned char* out = rgbe.data() + std::size_t(r) * rowBytes;
                for (int x = 0; x < w; ++x)
                    toRGBE(&rgb[std::size_t(x) * 3], out + std::size_t(x) * 4);
            }
        });
        for (int r = 0; r < count; ++r) {
            WriteEncoded(rgbe.data() + std::size_t(r) * rowBytes, unsigned(rowBytes));
            steps.NextStep();
        }
    }
}

} // namespace Tavno::Document::FileFormat
