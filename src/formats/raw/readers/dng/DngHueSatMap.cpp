// The DNG hue/saturation map and look table on a developed plane.
#include "formats/raw/readers/dng/DngHueSatMap.h"

#include "core/channels/ChannelSet.h"
#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelFormat.h"
#include "core/pixel/PixelPlane.h"
#include "core/tasks/TaskScheduler.h"

#include <algorithm>

namespace Tavno::Document::FileFormat {

using namespace Tavno::DataStorage;

// Applies a hue/saturation/value table to the Red, Green and Blue channels of a plane, in place.
// The constructor derives scales, last indices and strides and decides whether the table is large
// enough; it keeps only a reference, so the caller's vector must outlive the map. Run copies each
// band to floats, passes every pixel through processPixel and writes the band back. processPixel
// doesn't test usable_ itself, so direct callers must check Usable() first.
ProcessingHueSatMap::ProcessingHueSatMap(unsigned int h, unsigned int s, unsigned int v,
                                         const std::vector<DngFileStruct::HSBModify>& table)
    : m_HueDivisions(h), m_SatDivisions(s), m_ValDivisions(v), m_HueScale(h >= 2 ? float(h) * (1.0f / 6.0f) : 0.0f),
      m_SatScale(float(s) - 1.0f), m_ValScale(float(v) - 1.0f), m_HueLast(int(h) - 1), m_SatLast(int(s) - 2),
      m_ValLast(int(v) - 2), m_HueStep(int(s)), m_ValStep(int(h * s)), table_(table)
{
    // The cast makes the product 64-bit. Within the caps below it is at most 2^48, so it can't
    // wrap.
    const unsigned long long needed = (unsigned long long)h * s * std::max(v, 1u);
    usable_ = h >= 1 && s >= 2 && h <= 65536 && s <= 65536 && v <= 65536 && table.size() >= needed;
}

void ProcessingHueSatMap::processPixel(float& r, float& g, float& b) const
{
    // NaN is unequal to itself; it must leave before the int conversions below, which are
    // undefined for it.
    if (!(r == r && g == g && b == b))
        return;
    const float mx = std::max(r, std::max(g, b));
    const float mn = std::min(r, std::min(g, b));
    const float delta = mx - mn;
    float hue = 0.0f, sat = 0.0f;
    if (delta > 0.0f) {
        if (mx == r) {
            // Hue runs in sixths of the circle: red 0, green 2, blue 4. For (0.8, 0.2, 0.4) this
            // gives -0.33, wrapped to 5.67.
            hue = (g - b) / delta;
            if (hue < 0.0f)
                hue += 6.0f;
        } else if (mx == g) {
            hue = (b - r) / delta + 2.0f;
        } else {
            hue = (r - g) / delta + 4.0f;
        }
        sat = delta / mx;
    }
    const float value = mx;
    const float sf = sat * m_SatScale;
    const float hf = hue * m_HueScale;
    // Stopping at the last but one division keeps si + 1 inside the row. With 16 divisions and sat
    // 1, sf is 15, si 14 and fs 1, so entry 15 counts alone.
    const int si = std::clamp(int(sf), 0, m_SatLast);
    const float fs = sf - float(si);
    int hi = int(hf), hn = hi + 1;
    // With 90 divisions, hue 5.98 gives hf 89.7: entries 89 and 0 are blended with fh 0.7.
    if (hi >= m_HueLast) {
        hi = m_HueLast;
        hn = 0;
    }
    hi = std::max(hi, 0);
    const float fh = hf - float(hi);
    float out[3];
    auto field = [](const DngFileStruct::HSBModify& e, int k) {
        return k == 0 ? e.hueShift : (k == 1 ? e.satScale : e.valScale);
    };
    if (m_ValDivisions <= 1) {
        const int e00 = hi * m_HueStep + si, e10 = hn * m_HueStep + si;
        for (int k = 0; k < 3; ++k)
            out[k] = (field(entry(e00), k) * (1.0f - fh) + field(entry(e10), k) * fh) * (1.0f - fs) +
                     (field(entry(e00 + 1), k) * (1.0f - fh) + field(entry(e10 + 1), k) * fh) * fs;
    } else {
        const float vf = value * m_ValScale;
        const int vi = std::clamp(int(vf), 0, m_ValLast);
        const float fv = vf - float(vi);
        for (int k = 0; k < 3; ++k) {
            float g2[2];
            for (int d = 0; d < 2; ++d) {
                const int s2 = si + d;
                // Saturation varies fastest, then hue, then value: with 90 x 30 divisions, vi 1,
                // hi 2 and s2 3 give 2700 + 60 + 3 = 2763.
                const int a = vi * m_ValStep + hi * m_HueStep + s2, c = vi * m_ValStep + hn * m_HueStep + s2;
                g2[d] = (field(entry(a), k) * (1.0f - fh) + field(entry(c), k) * fh) * (1.0f - fv) +
                        (field(entry(a + m_ValStep), k) * (1.0f - fh) + field(entry(c + m_ValStep), k) * fh) * fv;
            }
            out[k] = g2[0] * (1.0f - fs) + g2[1] * fs;
        }
    }
    const float v2 = std::max(std::min(value * out[2], 1.0f), 0.0f);
    const float s2 = std::min(sat * out[1], 1.0f);
    // The negated test also catches a NaN s2; a grey pixel ends here with only its value scaled.
    if (!(s2 > 0.0f)) {
        r = g = b = v2;
        return;
    }
    float h2 = hue + out[0] * (1.0f / 60.0f);
    // The shift is in degrees, 60 to a unit. This test comes first because a tiny negative sum
    // plus 6 can round to exactly 6, which the next one turns into 0.
    if (h2 < 0.0f)
        h2 += 6.0f;
    if (h2 >= 6.0f)
        h2 -= 6.0f;
    // A shift too large for one wrap leaves the pixel as it was, since nothing has been written
    // yet.
    if (!(h2 >= 0.0f && h2 < 6.0f))
        return;
    const int i = int(h2);
    const float f = h2 - float(i);
    const float p = (1.0f - s2) * v2, q = (1.0f - f * s2) * v2, t = (1.0f - (1.0f - f) * s2) * v2;
    switch (i) {
    case 0: r = v2; g = t; b = p; break;
    case 1: r = q; g = v2; b = p; break;
    case 2: r = p; g = v2; b = t; break;
    case 3: r = p; g = q; b = v2; break;
    case 4: r = t; g = p; b = v2; break;
    default: r = v2; g = p; b = q; break;
    }
}

void ProcessingHueSatMap::Run(PixelPlane& plane) const
{
    if (!usable_ || plane.width() <= 0 || plane.height() <= 0)
        return;
    const PixelFormat format(ChannelSet(3, Red, Green, Blue), CT_Float);
    const int w = plane.width(), h = plane.height();
    // One band of 64 rows per block: blocks never share a tile.
    Tavno::Tasks::parallelFor(0, (h + 63) / 64, 1, [&](std::int64_t first, std::int64_t last) {
        for (std::int64_t band = first; band < last; ++band) {
            // A height of 100 gives rows 0 to 63 and 64 to 99.
            const int top = int(band) * 64, bottom = std::min(h, top + 64);
            std::vector<float> rgb(std::size_t(w) * std::size_t(bottom - top) * 3);
            const Tavno::Detail::RectT<int> rect(0, top, w, bottom);
            getData(plane, rect, rgb.data(), unsigned(w * format.pixelSize()), format);
            for (std::size_t i = 0; i < rgb.size(); i += 3)
                processPixel(rgb[i], rgb[i + 1], rgb[i + 2]);
            setData(plane, rect, rgb.data(), unsigned(w * format.pixelSize()), format);
        }
    });
}

} // namespace Tavno::Document::FileFormat
