/*
 * Works out per-pixel alpha factors for two brushes from the pixel's source colour and multiplies
 * them into an alpha channel over a rectangle. At a stroke's begin the fill functions turn colour
 * lists and percentages into option records with their tables prepared; magicMakeData and
 * eraseMakeData then read these for each pixel. The magic path converts to 16-bit RGB, asks
 * magicFactor, may shift the colour with recoverColour, and writes alpha before colours. The erase
 * path measures the distance to one sample in the plane's own format and leaves the colours alone.
 */
#include "tools/BrushColourModels.h"

#include "core/datachannel/DataChannel.h"
#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelPlane.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace Tavno::BrushColourModel {

namespace DS = DataStorage;
using Detail::RectT;

namespace {

float fullOfType(int type)
{
    return type == DS::CT_UInt8 ? 255.0f : type == DS::CT_UInt16 ? 65535.0f : 1.0f;
}

// The bytes are copied with memcpy because p may point anywhere inside a packed pixel, without the
// alignment a float or 16-bit read needs.
float readValue(const std::uint8_t* p, int type)
{
    switch (type) {
    case DS::CT_UInt8:
        return float(*p);
    case DS::CT_UInt16: {
        std::uint16_t v;
        std::memcpy(&v, p, 2);
        return float(v);
    }
    default: {
        float v;
        std::memcpy(&v, p, 4);
        return v;
    }
    }
}

// The new alpha on the channel's scale: integers rounded half away from zero.
void writeAlpha(std::uint8_t* p, int type, float a)
{
    // Integer results are clamped before the cast, which would be undefined out of range; 0.5 on 8
    // bits gives 127.5 + 0.5 = 128. A float is stored as it comes.
    switch (type) {
    case DS::CT_UInt8:
        *p = std::uint8_t(std::min(255.0f, std::max(0.0f, a * 255.0f + 0.5f)));
        break;
    case DS::CT_UInt16: {
        const std::uint16_t v = std::uint16_t(std::min(65535.0f, std::max(0.0f, a * 65535.0f + 0.5f)));
        std::memcpy(p, &v, 2);
        break;
    }
    default:
        std::memcpy(p, &a, 4);
        break;
    }
}

std::uint16_t to16(float v)
{
    const float r = v < 0.0f ? v - 0.5f : v + 0.5f;
    if (!(r > 0.0f))
        return 0;
    return r >= 65535.0f ? 65535 : std::uint16_t(r);
}

} // namespace

int effectiveMode(int mode, int keepCount, int dropCount)
{
    const bool keep = keepCount > 0, drop = dropCount > 0;
    switch (mode) {
    case 1:
        return drop ? 1 : 0;
    case 2:
        return keep ? 2 : 0;
    case 3:
        // With one list empty there is no pair to measure between, so the mode falls back to the
        // one that needs just the filled list.
        if (keep && drop)
            return 3;
        return keep ? 2 : drop ? 1 : 0;
    default:
        return 0;
    }
}

void fillMagicOptions(BrushMagicOptions& opt, int effective, const QList<QColor>& keep, const QList<QColor>& drop,
                      int threshold, int transition, int alphaPower, int recovery, int recoveryColor)
{
    opt.mode = effective;
    auto take = [](const QList<QColor>& list, int& count, std::vector<int>& r, std::vector<int>& g,
                   std::vector<int>& b) {
        count = list.size();
        r.clear(), g.clear(), b.clear();
        for (const QColor& c : list) {
            const QColor rgb = c.toRgb();
            r.push_back(rgb.red());
            g.push_back(rgb.green());
            b.push_back(rgb.blue());
        }
    };
    take(drop, opt.dropCount, opt.dropR, opt.dropG, opt.dropB);
    take(keep, opt.keepCount, opt.keepR, opt.keepG, opt.keepB);
    // Each pair holds the vector from drop colour j to keep colour k, its squared length and its
    // dot product with the drop colour, so that magicFactor need not redo them. Other modes leave
    // the tables as they were and do not read them.
    if (effective == 3) {
        const std::size_t pairs = std::size_t(opt.dropCount) * std::size_t(opt.keepCount);
        opt.pairDR.resize(pairs), opt.pairDG.resize(pairs), opt.pairDB.resize(pairs);
        opt.pairLen2.resize(pairs), opt.pairDot.resize(pairs);
        for (int j = 0; j < opt.dropCount; ++j)
            for (int k = 0; k < opt.keepCount; ++k) {
                const std::size_t i = std::size_t(j) * opt.keepCount + k;
                const int dr = opt.keepR[k] - opt.dropR[j];
                const int dg = opt.keepG[k] - opt.dropG[j];
                const int db = opt.keepB[k] - opt.dropB[j];
                opt.pairDR[i] = dr, opt.pairDG[i] = dg, opt.pairDB[i] = db;
                opt.pairLen2[i] = dr * dr + dg * dg + db * db;
                opt.pairDot[i] = dr * opt.dropR[j] + dg * opt.dropG[j] + db * opt.dropB[j];
            }
    }
    // The mode that removes drop colours reads both levels from the other end.
    opt.t0 = float(effective == 1 ? 100 - threshold : threshold);
    opt.t1 = float(effective == 1 ? 100 - transition : transition);
    // Threshold 30 and transition 50 give t0 = 70 and t1 = 50 in mode 1: the scale is 1/20, the
    // offset -2.5, and a distance of 60 yields 0.5. Equal levels would divide by zero, but then
    // magicFactor's comparisons settle the value and the ramp is not reached.
    if (opt.t0 == opt.t1) {
        opt.rampScale = opt.rampOffset = 0.0f;
    } else {
        opt.rampScale = 1.0f / (opt.t0 - opt.t1);
        opt.rampOffset = -opt.t1 / (opt.t0 - opt.t1);
    }
    opt.power = float(alphaPower) / -100.0f + 1.0f;
    opt.recovery = float(recovery) / 100.0f;
    const auto packed = std::uint32_t(recoveryColor);
    opt.recR = int((packed >> 16) & 0xFFu);
    opt.recG = int((packed >> 8) & 0xFFu);
    opt.recB = int(packed & 0xFFu);
    opt.recA = int((packed >> 24) & 0xFFu);
}

void updateConversions(BrushMagicOptions& opt, const DS::PixelFormat& layerFormat, const Tavno::CMM::ProfilePtr& profile)
{
    // The count test forces a build while rgbFormat has not been set up yet, even if the other two
    // happen to match.
    if (opt.layerFormat == layerFormat && opt.profile == profile && opt.rgbFormat.count() == 3)
        return;
    opt.rgbFormat = DS::PixelFormat(DS::ChannelSet(3, DS::Red, DS::Green, DS::Blue), DS::CT_UInt16);
    opt.layerFormat = layerFormat;
    opt.profile = profile;
    opt.toRgb = DS::GetProcessingCMM(layerFormat, profile, opt.rgbFormat, {}, -1, -1, 0xFFFFFFFFu);
    opt.fromRgb = DS::GetProcessingCMM(opt.rgbFormat, {}, layerFormat, profile, -1, -1, 0xFFFFFFFFu);
}

float ramp(const BrushMagicOptions& opt, float v)
{
    // magicFactor passes only values strictly between the two levels, so r lies between 0 and 1
    // and pow is not given a negative base.
    const float r = opt.rampScale * v + opt.rampOffset;
    return opt.power == 1.0f ? r : std::pow(r, opt.power);
}

float magicFactor(const BrushMagicOptions& opt, int r, int g, int b, float* weights, float& sum)
{
    // Reset first, because modes 1 and 2 leave the sum at 0 and do not touch the weights.
    sum = 0.0f;
    auto nearest = [&](const std::vector<int>& R, const std::vector<int>& G, const std::vector<int>& B, int n) {
        // Squared distances reach at most 195075, well within int. effectiveMode picks modes 1 and
        // 2 only for a filled list, so INT_MAX does not remain.
        int best = INT_MAX;
        for (int i = 0; i < n; ++i) {
            const int dr = R[std::size_t(i)] - r, dg = G[std::size_t(i)] - g, db = B[std::size_t(i)] - b;
            best = std::min(best, dr * dr + dg * dg + db * db);
        }
        return std::sqrt(float(best));
    };
    switch (opt.mode) {
    case 1: {
        const float d = nearest(opt.dropR, opt.dropG, opt.dropB, opt.dropCount);
        if (d <= opt.t1)
            return 0.0f;
        if (d >= opt.t0)
            return 1.0f;
        return ramp(opt, d);
    }
    case 2: {
        const float d = nearest(opt.keepR, opt.keepG, opt.keepB, opt.keepCount);
        if (d >= opt.t1)
            return 0.0f;
        if (d <= opt.t0)
            return 1.0f;
        return ramp(opt, d);
    }
    case 3: {
        // Both start values lie outside the weights' range of 0 to 1, so the first real weight
        // replaces them. The result is the smallest, over the drop colours, of the best weight a
        // keep colour reaches.
        float f = 1.2f;
        bool anyDrop = false;
        for (int j = 0; j < opt.dropCount; ++j) {
            float best = -0.2f;
            bool anyPair = false;
            for (int k = 0; k < opt.keepCount; ++k) {
                const std::size_t i = std::size_t(j) * opt.keepCount + k;
                weights[i] = 0.0f;
                // A colour in both lists gives no line to place the pixel on.
                if (opt.pairLen2[i] == 0)
                    continue;
                anyPair = true;
                // Projects the pixel on the line from drop to keep: p is 0 at the drop colour and
                // 1 at the keep colour. With drop (0, 0, 0), keep (200, 0, 0) and red 150, num is
                // 30000, pairLen2 is 40000 and p is 0.75.
                const int num = opt.pairDR[i] * r + opt.pairDG[i] * g + opt.pairDB[i] * b - opt.pairDot[i];
                const float p = float(num) / float(opt.pairLen2[i]);
                float w;
                if (p >= 1.0f) {
                    w = 1.0f;
                } else if (p <= 0.0f) {
                    w = 0.0f;
                } else {
                    // x is the distance left to the keep colour in percent of the line: p = 0.6
                    // gives 40, and levels 30 and 50 turn that into 0.5.
                    const float x = (1.0f - p) * 100.0f;
                    w = x <= opt.t0 ? 1.0f : x >= opt.t1 ? 0.0f : ramp(opt, x);
                }
                weights[i] = w;
                sum += w;
                best = std::max(best, w);
            }
            if (anyPair) {
                anyDrop = true;
                f = std::min(f, best);
            }
        }
        // If each pair joins two equal colours, no drop colour can be judged and the pixel keeps
        // its alpha.
        return anyDrop ? f : 1.0f;
    }
    default:
        return 1.0f;
    }
}

bool recoverColour(const BrushMagicOptions& opt, float f, const float* weights, float sum, std::uint16_t* rgb)
{
    // 65535 / 257 is 255, so this reaches the 8-bit scale of the lists, and the factor 257 below
    // leads back.
    const int c[3] = {rgb[0] / 257, rgb[1] / 257, rgb[2] / 257};
    if (opt.recA > 0) {
        // The smaller the factor, the stronger the blend: f = 0.25 with a recovery of 0.8 gives s
        // = 0.6, which moves 100 towards 200 as far as 160.
        const float s = (1.0f - f) * opt.recovery;
        const int rec[3] = {opt.recR, opt.recG, opt.recB};
        for (int k = 0; k < 3; ++k)
            rgb[k] = to16((float(c[k]) * (1.0f - s) + float(rec[k]) * s) * 257.0f);
        return true;
    }
    // No pair pulled the pixel towards a keep colour, so there is no direction to move in and the
    // shares below would divide by zero.
    if (!(sum > 0.0f))
        return false;
    float delta[3] = {0.0f, 0.0f, 0.0f};
    const std::size_t pairs = std::size_t(opt.dropCount) * std::size_t(opt.keepCount);
    for (std::size_t i = 0; i < pairs; ++i) {
        const float share = weights[i] / sum;
        delta[0] += share * float(opt.pairDR[i]);
        delta[1] += share * float(opt.pairDG[i]);
        delta[2] += share * float(opt.pairDB[i]);
    }
    // The shares add up to 1, making delta a weighted mean of the pair vectors. A factor of 0
    // applies all of it; f = 0.5 with full recovery gives 1 - 0.5 * 0.75 = 0.625. to16 clamps what
    // leaves the range.
    const float m = 1.0f - f * (1.0f - opt.recovery / 4.0f);
    for (int k = 0; k < 3; ++k)
        rgb[k] = to16((float(c[k]) + delta[k] * m) * 257.0f);
    return true;
}

void fillEraseOptions(BrushEraseOptions& opt, bool sampling, int tolerance, bool decont, const DS::PixelPlane& source,
                      const Tavno::CMM::ProfilePtr& profile, double x, double y)
{
    opt.sampling = sampling;
    opt.tolerance = tolerance;
    opt.decont = decont;
    // The fields below then keep an earlier stroke's values, so eraseMakeData must run only with
    // sampling on.
    if (!opt.sampling)
        return;
    const int px = int(x), py = int(y);
    const DS::PixelFormat full = source.pixelFormat(DS::CF_Color | DS::CF_AlphaMask);
    std::vector<std::uint8_t> pixel(std::size_t(std::max(full.pixelSize(), 1)), 0);
    const RectT<int> one(px, py, px + 1, py + 1);
    if ((one & source.rect()).isEmpty()) {
        opt.sampling = false;
        return;
    }
    DS::getData(source, one, pixel.data(), unsigned(pixel.size()), full);
    opt.sample = DS::ColorExchange(full, Tavno::CMM::cProfile::fromBase(profile), pixel.data());
    if (opt.sample.GetQColor({}).alpha() == 0) {
        opt.sampling = false;
        return;
    }
    // Offsets are those of the colour channels without alpha, which is how eraseMakeData reads its
    // plane; that plane must therefore have the same colour format as this source.
    const DS::PixelFormat colours = source.pixelFormat(DS::CF_Color);
    opt.elementType = colours.commonType();
    // The option arrays have five slots; further channels do not enter the distance.
    opt.channelCount = std::min(colours.count(), 5);
    for (int k = 0; k < opt.channelCount; ++k) {
        // Colour ids ascend in the standard order of their space, as the sample's values do.
        opt.sampleIndex[k] = k;
        opt.byteOffset[k] = colours.offset(k);
    }
    opt.maxValue = fullOfType(opt.elementType);
}

float eraseFactor(const BrushEraseOptions& opt, float d)
{
    const float T = float(opt.tolerance) / 100.0f;
    // Tolerance 20 gives T = 0.2 and T0 = 0.04; a distance of 0.12 lies halfway, u = 0.5, and
    // yields 1 - 0.75 + 0.25 = 0.5. With tolerance 0 both levels are 0 and the two tests answer
    // before the division.
    const float T0 = 0.2f * T;
    if (d <= T0)
        return 1.0f;
    if (d >= T)
        return 0.0f;
    const float u = (d - T0) / (T - T0);
    return 1.0f - 3.0f * u * u + 2.0f * u * u * u;
}

void magicMakeData(const RectT<int>& rect, const BrushMagicOptions& opt, DS::DataChannel& alpha, DS::PixelPlane& plane,
                   const std::atomic<bool>& decont, BrushScratch& scratch)
{
    if (opt.mode == 0 || rect.isEmpty())
        return;
    const std::size_t n = std::size_t(rect.width()) * std::size_t(rect.height());
    scratch.colour.resize(n * 6);
    auto* rgb = reinterpret_cast<std::uint16_t*>(scratch.colour.data());
    if (opt.toRgb)
        DS::getData(plane, rect, rgb, unsigned(rect.width()) * 6u, opt.toRgb.get());
    else
        DS::getData(plane, rect, rgb, unsigned(rect.width()) * 6u, opt.rgbFormat);
    const int type = alpha.type();
    const unsigned es = alpha.elementSize();
    scratch.alpha.resize(n * es);
    DS::getData(alpha, rect, scratch.alpha.data(), unsigned(rect.width()) * es);
    const float A = fullOfType(type);
    const std::size_t pairs = std::size_t(std::max(1, opt.keepCount * opt.dropCount));
    scratch.weight.resize(pairs * sizeof(float));
    auto* weights = reinterpret_cast<float*>(scratch.weight.data());
    bool coloursChanged = false;
    for (std::size_t i = 0; i < n; ++i) {
        std::uint8_t* ap = scratch.alpha.data() + i * es;
        float a = readValue(ap, type) / A;
        if (a == 0.0f)
            continue;
        std::uint16_t* c = rgb + i * 3;
        float sum = 0.0f;
        const float f = magicFactor(opt, c[0] / 257, c[1] / 257, c[2] / 257, weights, sum);
        // The flag is loaded anew for each pixel that gets here, so switching it during a call
        // affects only the pixels still to come.
        if (opt.mode == 3 && decont.load(std::memory_order_relaxed) && f < 1.0f) {
            recoverColour(opt, f, weights, sum, c);
            coloursChanged = true;
        }
        a = a * f;
        writeAlpha(ap, type, a);
    }
    DS::setData(alpha, rect, scratch.alpha.data(), unsigned(rect.width()) * es);
    if (!coloursChanged)
        return;
    if (!opt.fromRgb) {
        DS::setData(plane, rect, rgb, unsigned(rect.width()) * 6u, opt.rgbFormat);
        return;
    }
    // Only pixels below full alpha go through the conversion back: the others keep their
    // exact colours.
    const DS::PixelFormat own = plane.pixelFormat(DS::CF_Color);
    const std::size_t ps = std::size_t(own.pixelSize());
    std::vector<std::uint8_t> layer(n * ps, 0);
    DS::getData(plane, rect, layer.data(), unsigned(rect.width() * int(ps)), own);
    for (std::size_t i = 0; i < n; ++i) {
        // Tests the new alpha just computed. In 8 bits a factor of 0.999 on full alpha rounds back
        // to 255, so such a pixel keeps its layer colour even if it was recovered.
        if (readValue(scratch.alpha.data() + i * es, type) / A < 1.0f)
            opt.fromRgb->Do(rgb + i * 3, layer.data() + i * ps, 1);
    }
    DS::setData(plane, rect, layer.data(), unsigned(rect.width() * int(ps)), own);
}

void eraseMakeData(const RectT<int>& rect, const BrushEraseOptions& opt, DS::DataChannel& alpha,
                   const DS::PixelPlane& plane, BrushScratch& scratch)
{
    if (rect.isEmpty())
        return;
    const std::size_t n = std::size_t(rect.width()) * std::size_t(rect.height());
    const DS::PixelFormat own = plane.pixelFormat(DS::CF_Color);
    const std::size_t ps = std::size_t(own.pixelSize());
    scratch.colour.resize(n * ps);
    DS::getData(plane, rect, scratch.colour.data(), unsigned(rect.width() * int(ps)), own);
    const int type = alpha.type();
    const unsigned es = alpha.elementSize();
    scratch.alpha.resize(n * es);
    DS::getData(alpha, rect, scratch.alpha.data(), unsigned(rect.width()) * es);
    const float A = fullOfType(type);
    const float* sample = opt.sample.values();
    for (std::size_t i = 0; i < n; ++i) {
        std::uint8_t* ap = scratch.alpha.data() + i * es;
        float a = readValue(ap, type) / A;
        if (a == 0.0f)
            continue;
        const std::uint8_t* px = scratch.colour.data() + i * ps;
        float d2 = 0.0f;
        for (int k = 0; k < opt.channelCount; ++k) {
            // Both terms are on the 0 to 1 scale, yet three channels at opposite ends lie about
            // 1.73 apart, beyond a tolerance of 100.
            const float v = readValue(px + opt.byteOffset[k], opt.elementType) / opt.maxValue - sample[opt.sampleIndex[k]];
            d2 += v * v;
        }
        a = a * eraseFactor(opt, std::sqrt(d2));
        writeAlpha(ap, type, a);
    }
    DS::setData(alpha, rect, scratch.alpha.data(), unsigned(rect.width()) * es);
}

} // namespace Tavno::BrushColourModel
