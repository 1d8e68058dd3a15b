// Radiance pixel reading: stored scan lines to float RGB, the automatic exposure, the turn
// upright and the opaque Alpha.
#include "formats/hdr/HdrFileStruct.h"
#include "formats/io/TiledRows.h"

#include "core/channels/ChannelSet.h"
#include "core/pixel/PixelPlane.h"
#include "formats/OrientPlane.h"
#include "formats/FileFormatError.h"
#include "formats/hdr/HdrCorrection.h"
#include "formats/io/RowBands.h"
#include "formats/codecs/NewRleCodec.h"
#include "processing/DataProcessing.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>
#include <vector>

namespace Tavno::Document::FileFormat {

using namespace Tavno::DataStorage;

namespace {


// 2^(e - 136) for every exponent byte: the bias 128 and the mantissa scale 2^-8 together.
struct ExponentScale {
    float scale[256];
    ExponentScale()
    {
        // Exponent 0 marks black whatever the mantissas are. For the others, byte 128 gives 2^-8,
        // so a mantissa of 128 decodes to 128.5 / 256, about 0.502.
        scale[0] = 0.0f;
        for (int e = 1; e < 256; ++e)
            scale[e] = std::ldexp(1.0f, e - 136);
    }
};

const ExponentScale& exponentScale()
{
    // Built on first use; C++ makes the initialisation of a local static thread safe, so readers
    // on several threads can share the table.
    static const ExponentScale table;
    return table;
}

// How often each sample value occurred. A sample is (2m + 1) * 2^(e - 137): one count per
// exponent byte and mantissa, and the zeros of exponent 0 apart; so the histogram never holds
// more than 65,281 values.
struct SampleHistogram {
    // Takes 512 KiB whatever the size of the picture. The index is exponent x 256 + mantissa, so
    // mantissa 10 at exponent 129 is counted at 33034.
    std::vector<std::uint64_t> counts = std::vector<std::uint64_t>(256 * 256, 0);
    std::uint64_t zeros = 0;

    void add(const unsigned char* p)
    {
        const unsigned e = p[3];
        if (e == 0) {
            // A pixel counts as three samples, one per colour; the total that ReadPlanes passes to
            // exposureOf relies on this.
            zeros += 3;
            return;
        }
        std::uint64_t* row = counts.data() + (std::size_t(e) << 8);
        ++row[p[0]];
        ++row[p[1]];
        ++row[p[2]];
    }
};

struct Exposure {
    float low = 0.0f;
    float middle = 0.0f;
    float high = 0.0f;
    // Stays false when fewer than two different values occurred; ReadPlanes then leaves the
    // samples as decoded.
    bool apply = false;
};

// The thresholds that cut off the darkest and the brightest 1/128 of the n samples, never
// beyond their mean, and the mean of what lies between them.
Exposure exposureOf(const SampleHistogram& histogram, std::uint64_t n)
{
    std::vector<std::pair<float, std::uint64_t>> values;
    if (histogram.zeros)
        values.emplace_back(0.0f, histogram.zeros);
    const ExponentScale& scales = exponentScale();
    // The value has to be computed just as the convert step of ReadPlanes does it, or the
    // thresholds would not match the samples in the plane.
    for (int e = 1; e < 256; ++e)
        for (int m = 0; m < 256; ++m)
            if (const std::uint64_t c = histogram.counts[std::size_t(e) << 8 | std::size_t(m)])
                values.emplace_back((float(m) + 0.5f) * scales.scale[e], c);
    Exposure x;
    if (values.size() < 2 || n == 0)
        return x;
    // Exponent and mantissa order is not value order, as mantissas may be small: 0.5 at exponent
    // 129 lies below 255.5 at exponent 128.
    std::sort(values.begin(), values.end(),
              [](const std::pair<float, std::uint64_t>& a, const std::pair<float, std::uint64_t>& b) {
                  return a.first < b.first;
              });
    // The sum over the histogram in double, in value order: a running float sum over millions
    // of samples stops growing long before the end.
    double sum = 0.0;
    for (const auto& v : values)
        sum += double(v.first) * double(v.second);
    const double mean = sum / double(n);

    std::uint64_t c = 0;
    x.low = values.back().first;
    for (const auto& v : values) {
        if (double(v.first) >= mean) {
            x.low = v.first;
            break;
        }
        c += v.second;
        // With 1280 samples the count must reach 10: if the darkest values occur 4, 5 and 3 times,
        // the running count goes 4, 9, 12 and the third value becomes low, unless the mean is met
        // before.
        if (128 * c >= n) {
            x.low = v.first;
            break;
        }
    }
    // The same walk from the bright end. If one of 1000 samples is 0 and the others are 1, both
    // walks end at 1, and Correction gets a range of 0.
    c = 0;
    x.high = values.front().first;
    for (auto it = values.rbegin(); it != values.rend(); ++it) {
        if (mean >= double(it->first)) {
            x.high = it->first;
            break;
        }
        c += it->second;
        if (128 * c >= n) {
            x.high = it->first;
            break;
        }
    }
    // A second mean, over the samples from low to high only, so that the few extreme ones cut off
    // above do not shift the middle.
    double count = 0.0, product = 0.0;
    for (const auto& v : values)
        if (v.first >= x.low && v.first <= x.high) {
            count += double(v.second);
            product += double(v.first) * double(v.second);
        }
    x.middle = count != 0.0 ? float(product / count) : float(mean);
    x.apply = true;
    return x;
}

// The band reader fills only the three colour components of each pixel, so Alpha has to be set
// separately; a plane without Alpha is left alone.
void fillAlpha(PixelPlane& plane)
{
    const float opaque = 1.0f;
    if (DataChannel* a = plane.channelWriteOnly(Alpha))
        a->fillRect(a->rect(), &opaque);
}

} // namespace

bool HdrFileStruct::ReadScanline(unsigned char* buffer, unsigned int count)
{
    return ReadDecoded(buffer, count) == int(count);
}

// Relies on the encoding chosen by SetCodec and on the position at the first scan line, and has to
// run before the planes are made.
void HdrFileStruct::CheckRows(std::uint64_t rows)
{
    const std::uint64_t length = RowLength();
    // ReadDecoded reports its byte count as an int, so a whole row of four-byte pixels has to stay
    // below INT_MAX.
    if (length == 0 || length * 4 >= std::uint64_t(INT_MAX))
        ThrowFormatError("Bad File Format");
    const std::uint64_t size = Size();
    const std::uint64_t at = Position();
    const std::uint64_t left = size > at ? size - at : 0;
    // A plain row of 100 pixels takes 400 bytes, so 3999 bytes left hold 9 rows and a read of 10
    // is refused.
    const std::uint64_t perRow =
        encoding == Encoding::RunLength ? Codecs::NewRleCodec::MinimumRowBytes(length) : length * 4;
    if (rows > left / perRow)
        ThrowFormatError("Read error!");
    // The plane keeps whole tiles of 64 rows, so a short and wide image takes the memory of 64
    // rows however few it has: those rows must fit the bytes left at the densest coding, with
    // room for the rounding of images of 32 rows and more.
    const std::uint64_t tiledRows = TiledRows(std::uint64_t(RowCount()));
    // Planes of up to kFreeTiledPixels pixels skip this test. The factor 2 covers the rounding: 32
    // rows take up 64, twice their number.
    if (length * tiledRows > kFreeTiledPixels && tiledRows * Codecs::NewRleCodec::MinimumRowBytes(length) > 2 * left)
        ThrowFormatError("Read error!");
}

void HdrFileStruct::ReadImage(PixelPlane& plane, ProgressData* progress)
{
    ReadScaledImage(plane, 1, progress);
}

void HdrFileStruct::ReadScaledImage(PixelPlane& plane, unsigned int scale, ProgressData* progress)
{
    ReadPlanes(plane, scale ? scale : 1, nullptr, 0, progress);
}

void HdrFileStruct::ReadImage(PixelPlane& plane, PixelPlane& reduced, unsigned int minimumSize,
                              ProgressData* progress)
{
    unsigned k = 8;
    // For 4000 x 3000 and a minimum of 600, a factor of 8 gives 500 x 375, too small on both
    // sides, so 4 is taken and the copy is 1000 x 750.
    while (k > 1 && width / k < minimumSize && height / k < minimumSize)
        k /= 2;
    ReadPlanes(plane, 1, &reduced, k, progress);
}

// Decodes the stored rows once, filling one or two planes and the histogram in the same pass, and
// then finishes each plane with exposure, orientation and Alpha.
void HdrFileStruct::ReadPlanes(PixelPlane& plane, unsigned scale, PixelPlane* reduced, unsigned reducedFactor,
                               ProgressData* progress)
{
    const std::uint32_t length = RowLength();
    const std::uint32_t count = RowCount();
    const bool twoPlanes = reduced != nullptr;
    // Needs sizes of at least 1, as ReadResolutionString ensures. With 10 rows and a scale of 4
    // there are 3 output rows, from stored rows 0, 4 and 8, so 9 rows are decoded and the last is
    // not touched.
    const std::uint64_t outRows = (std::uint64_t(count) + scale - 1) / scale;
    // A reduced read decodes no stored row after its last output row.
    const std::uint64_t storedRows = twoPlanes ? count : (outRows - 1) * scale + 1;
    CheckRows(storedRows);

    const ChannelSet channels = ChannelSet::standardChannels(CS_RGB, true);
    BandTarget targets[2];
    PixelPlane* planes[2] = {&plane, reduced};
    const unsigned factors[2] = {scale, reducedFactor};
    const int n = twoPlanes ? 2 : 1;
    for (int k = 0; k < n; ++k) {
        const unsigned f = factors[k];
        // The planes are made in the stored layout, with scan lines as rows; orientPlane turns
        // them at the end. Rounding up keeps a last, incomplete group of pixels.
        const int w = int((std::uint64_t(length) + f - 1) / f);
        const int h = int((std::uint64_t(count) + f - 1) / f);
        PixelPlane made(channels, CT_Float, Tavno::Detail::SizeT<int>(w, h));
        planes[k]->swap(made);
        BandTarget& t = targets[k];
        t.plane = planes[k];
        t.format = planes[k]->pixelFormat(CF_Color);
        t.factor = f;
        t.width = w;
        t.height = h;
        t.topDown = true;
        t.rowBytes = std::size_t(length) * 4;
    }

    ProgressHelper steps(progress, int(twoPlanes ? count : outRows));
    std::vector<unsigned char> row(std::size_t(length) * 4, 0);
    const unsigned rowBytes = length * 4;
    SampleHistogram histogram;
    const unsigned s = scale;
    const std::size_t columns = std::size_t(targets[0].width);
    auto decode = [&](std::int64_t i) {
        // Rows that a reduced read skips are decoded all the same, because the codec can reach the
        // next row only by going through them.
        const int got = ReadDecoded(row.data(), rowBytes);
        const bool sampled = twoPlanes || i % s == 0;
        if (!sampled)
            return DecodedRow{row.data(), 0};
        if (got != int(rowBytes))
            ThrowFormatError("Read error!");
        const unsigned char* p = row.data();
        // Counts just the pixels that go into the first plane. With a length of 10 and a scale of
        // 4 these are 0, 4 and 8, so the last step stays within the row.
        for (std::size_t x = 0; x < columns; ++x, p += std::size_t(4) * s)
            histogram.add(p);
        return DecodedRow{row.data(), 1};
    };
    const ExponentScale& scales = exponentScale();
    auto convert = [&](int, const unsigned char* raw, int x0, int x1, unsigned f, unsigned char* bytes) {
        float* out = reinterpret_cast<float*>(bytes);
        // x0 and x1 count output pixels, so the source starts at stored pixel x0 x f, while the
        // output pointer already stands at the place of x0.
        const unsigned char* p = raw + std::size_t(x0) * 4 * f;
        for (int x = x0; x < x1; ++x, p += std::size_t(4) * f, out += 3) {
            const float k = scales.scale[p[3]];
            if (p[3] == 0) {
                out[0] = out[1] = out[2] = 0.0f;
            } else {
                // The added half puts the sample in the middle of its mantissa step, so a mantissa
                // of 0 with a nonzero exponent is still above black.
                out[0] = (float(p[0]) + 0.5f) * k;
                out[1] = (float(p[1]) + 0.5f) * k;
                out[2] = (float(p[2]) + 0.5f) * k;
            }
        }
    };
    ReadInBands(targets, n, std::int64_t(storedRows), decode, convert, steps);

    // The total must equal the number of samples counted while decoding: three for each pixel of
    // the first plane, whose height is still that of the stored layout here.
    const Exposure exposure = exposureOf(histogram, 3 * std::uint64_t(columns) * std::uint64_t(targets[0].height));
    for (int k = 0; k < n; ++k) {
        // The curve depends on the whole histogram, so it cannot be applied before the last band
        // is in. Both planes get the same thresholds and so match in brightness.
        if (exposure.apply)
            Correction(*planes[k], exposure.low, exposure.middle, exposure.high);
        orientPlane(*planes[k], orientation);
        fillAlpha(*planes[k]);
    }
}

void HdrFileStruct::Correction(PixelPlane& plane, float low, float middle, float high)
{
    const float range = high - low;
    const float d = middle - low;
    float exponent = 1.0f;
    // Solves (d / range) ^ exponent = 0.5. With low 0, middle 0.25 and high 1 this is ln 2 / ln 4
    // = 0.5, and 0.25 ^ 0.5 is 0.5. The middle has to lie below high; at or below low the exponent
    // stays 1.
    if (d > 0.0f)
        exponent = std::log(2.0f) / std::log(range / d);
    HdrCorrection<-3> op(low, range, exponent);
    const ChannelSet colour = plane.channelSet(CF_Color);
    for (int id : colour) {
        DataChannel* channel = plane.channelReadWrite(id);
        if (!channel || channel->type() != CT_Float)
            continue;
        // Source and result are the same channel, which works because each output sample depends
        // only on the input sample at its own place.
        DataProcessingResult result;
        result.channel = channel;
        result.region = channel->rect();
        DataProcessingArgument argument;
        argument.channel = channel;
        DataProcessing(op, result, argument);
    }
}

} // namespace Tavno::Document::FileFormat
