// The tile work of pixel storage spread over the task scheduler: every operation gives the same
// bytes on one thread and on sixteen, and those bytes are the ones a flat-array reference
// computes. The inputs have odd sizes, rectangles that start inside tiles and reach past the
// edges, and tiles that hold one value, so that edge pieces, uniform shortcuts and the copy of
// one source tile into up to four destination tiles all occur.
#include "core/channels/ChannelSet.h"
#include "core/convert/ConvertMemory.h"
#include "core/datachannel/DataChannel.h"
#include "core/datachannel/OpacityBounds.h"
#include "core/datachannel/TileBlocks.h"
#include "core/pixel/DataExchange.h"
#include "core/pixel/DataPalette.h"
#include "core/pixel/PixelFormat.h"
#include "core/pixel/PixelPlane.h"
#include "core/pixel/ProcessingHook.h"
#include "core/pyramid/DataPyramid.h"
#include "core/pyramid/PyramidScaledPP.h"
#include "core/tasks/TaskScheduler.h"

#include "pixel_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <mutex>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace Tavno::DataStorage;
using PixelTest::Image;
using Tavno::Detail::PointT;
using Tavno::Detail::RectT;
using Tavno::Detail::SizeT;
using Tavno::Detail::tRegion;
using Tavno::Tasks::ScopedThreadCount;
using Bytes = std::vector<std::uint8_t>;

namespace {

constexpr int kW = 333;
constexpr int kH = 277;

template <typename T>
Bytes bytesOf(const std::vector<T>& v)
{
    Bytes b(v.size() * sizeof(T));
    if (!b.empty())
        std::memcpy(b.data(), v.data(), b.size());
    return b;
}

// Random samples with two tile-aligned uniform blocks (one of them a whole tile row at the
// edge), so that uniform tiles sit between ordinary ones.
template <typename T>
Image<T> patchyImage(int w, int h, unsigned seed)
{
    std::mt19937 rng(seed);
    Image<T> img = PixelTest::randomImage<T>(w, h, rng);
    const T a = img.at(0, 0);
    const T b = img.at(w - 1, h - 1);
    for (int y = 64; y < std::min(h, 192); ++y)
        for (int x = 128; x < std::min(w, 256); ++x)
            img.at(x, y) = a;
    for (int y = 0; y < std::min(h, 64); ++y)
        for (int x = 256; x < w; ++x)
            img.at(x, y) = b;
    return img;
}

// An RGB 8-bit plane and the same pixels interleaved.
struct RgbPlane {
    PixelPlane plane;
    Bytes pixels; // w * h * 3
    int w = 0;
    int h = 0;
};

const PixelFormat& Rgb8()
{
    static const PixelFormat f(ChannelSet::standardChannels(CS_RGB, false), CT_UInt8);
    return f;
}

RgbPlane rgbPlane(int w, int h, unsigned seed)
{
    RgbPlane p{PixelPlane(ChannelSet::standardChannels(CS_RGB, false), CT_UInt8, SizeT<int>(w, h)), {}, w, h};
    const Image<std::uint8_t> r = patchyImage<std::uint8_t>(w, h, seed);
    const Image<std::uint8_t> g = patchyImage<std::uint8_t>(w, h, seed + 1);
    const Image<std::uint8_t> b = patchyImage<std::uint8_t>(w, h, seed + 2);
    p.pixels.resize(std::size_t(w) * std::size_t(h) * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* px = &p.pixels[(std::size_t(y) * std::size_t(w) + std::size_t(x)) * 3];
            px[0] = r.at(x, y);
            px[1] = g.at(x, y);
            px[2] = b.at(x, y);
        }
    setData(p.plane, p.plane.rect(), p.pixels.data(), unsigned(w * 3), Rgb8());
    return p;
}

Bytes readRgb8(const PixelPlane& p)
{
    Bytes v(std::size_t(p.width()) * std::size_t(p.height()) * 3);
    getData(p, p.rect(), v.data(), unsigned(p.width() * 3), Rgb8());
    return v;
}

// A colour conversion with a rule simple enough to compute here: R, G, B 8-bit in; three
// floats out, L = (R + 2G + B) / 4 and the differences R - G and B - G, all / 255.
class ToOpponentFloat : public Tavno::CMM::cProcessing {
public:
    void Do(const void* source, void* destination, int count) const override
    {
        calls.fetch_add(1);
        const auto* s = static_cast<const std::uint8_t*>(source);
        auto* d = static_cast<unsigned char*>(destination);
        for (int i = 0; i < count; ++i, s += 3, d += 12) {
            const float v[3] = {rule(s, 0), rule(s, 1), rule(s, 2)};
            std::memcpy(d, v, 12);
        }
    }
    std::uint32_t inputFormat() const override { return 0x60019; }  // RGB, 3 x 8-bit
    std::uint32_t outputFormat() const override { return 0x40018; } // Lab, 3 x float
    static float rule(const std::uint8_t* px, int k)
    {
        if (k == 0)
            return float(px[0] + 2 * px[1] + px[2]) / 1020.0f;
        return float(int(px[k == 1 ? 0 : 2]) - int(px[1])) / 255.0f;
    }
    mutable std::atomic<int> calls{0};
};

// The other way: three floats in (Lab layout), R, G, B 8-bit out, each sample * 200 + 10
// rounded down and limited to 255.
class FromFloat : public Tavno::CMM::cProcessing {
public:
    void Do(const void* source, void* destination, int count) const override
    {
        const auto* s = static_cast<const unsigned char*>(source);
        auto* d = static_cast<std::uint8_t*>(destination);
        for (int i = 0; i < count; ++i, s += 12, d += 3) {
            float v[3];
            std::memcpy(v, s, 12);
            for (int k = 0; k < 3; ++k)
                d[k] = rule(v[k]);
        }
    }
    std::uint32_t inputFormat() const override { return 0x40018; }
    std::uint32_t outputFormat() const override { return 0x60019; }
    static std::uint8_t rule(float v) { return std::uint8_t(std::min(255.0f, std::max(0.0f, v * 200.0f + 10.0f))); }
};

// R, G, B 8-bit both sides: each sample inverted.
class Invert8 : public Tavno::CMM::cProcessing {
public:
    void Do(const void* source, void* destination, int count) const override
    {
        const auto* s = static_cast<const std::uint8_t*>(source);
        auto* d = static_cast<std::uint8_t*>(destination);
        for (int i = 0; i < count * 3; ++i)
            d[i] = std::uint8_t(255 - s[i]);
    }
    std::uint32_t inputFormat() const override { return 0x60019; }
    std::uint32_t outputFormat() const override { return 0x60019; }
};

// ---- the table ------------------------------------------------------------------------------

struct Case {
    std::string name;
    // Runs the operation on fresh inputs and returns every byte it produced.
    std::function<Bytes()> run;
    // The same bytes from a flat-array reference.
    std::function<Bytes()> reference;
};

std::vector<Case> cases()
{
    std::vector<Case> t;

    // Channel transfers of a rectangle that starts inside a tile.
    t.push_back({"channel_get_partial_rect",
                 [] {
                     const DataChannel ch = PixelTest::toChannel(patchyImage<std::uint16_t>(kW, kH, 1));
                     const RectT<int> r(13, 7, 300, 250);
                     std::vector<std::uint16_t> out(std::size_t(r.width()) * std::size_t(r.height()));
                     getData(ch, r, out.data(), unsigned(r.width() * 2));
                     return bytesOf(out);
                 },
                 [] {
                     const Image<std::uint16_t> img = patchyImage<std::uint16_t>(kW, kH, 1);
                     std::vector<std::uint16_t> out;
                     for (int y = 7; y < 250; ++y)
                         for (int x = 13; x < 300; ++x)
                             out.push_back(img.at(x, y));
                     return bytesOf(out);
                 }});
    t.push_back({"channel_set_partial_rect",
                 [] {
                     DataChannel ch = PixelTest::toChannel(patchyImage<float>(kW, kH, 2));
                     const RectT<int> r(70, 3, 331, 200);
                     std::vector<float> in(std::size_t(r.width()) * std::size_t(r.height()));
                     for (std::size_t i = 0; i < in.size(); ++i)
                         in[i] = float(i % 977) / 977.0f;
                     setData(ch, r, in.data(), unsigned(r.width() * 4));
                     return bytesOf(PixelTest::fromChannel<float>(ch).px);
                 },
                 [] {
                     Image<float> img = patchyImage<float>(kW, kH, 2);
                     std::size_t i = 0;
                     for (int y = 3; y < 200; ++y)
                         for (int x = 70; x < 331; ++x, ++i)
                             img.at(x, y) = float(i % 977) / 977.0f;
                     return bytesOf(img.px);
                 }});
    t.push_back({"channel_fill_partial_rect",
                 [] {
                     DataChannel ch = PixelTest::toChannel(patchyImage<std::uint8_t>(kW, kH, 3));
                     const std::uint8_t v = 99;
                     ch.fillRect(RectT<int>(40, 60, 400, 270), &v);
                     return bytesOf(PixelTest::fromChannel<std::uint8_t>(ch).px);
                 },
                 [] {
                     Image<std::uint8_t> img = patchyImage<std::uint8_t>(kW, kH, 3);
                     for (int y = 60; y < 270; ++y)
                         for (int x = 40; x < kW; ++x)
                             img.at(x, y) = 99;
                     return bytesOf(img.px);
                 }});
    // A copy off the tile grid with a type change: every source tile meets four destination
    // tiles, uniform ones fill.
    t.push_back({"channel_copy_off_grid_u8_to_float",
                 [] {
                     const DataChannel src = PixelTest::toChannel(patchyImage<std::uint8_t>(kW, kH, 4));
                     DataChannel dst = PixelTest::toChannel(patchyImage<float>(kW + 50, kH + 20, 5));
                     dst.copy(src, RectT<int>(-5, 10, 320, 260), PointT<int>(37, 21));
                     return bytesOf(PixelTest::fromChannel<float>(dst).px);
                 },
                 [] {
                     const Image<std::uint8_t> src = patchyImage<std::uint8_t>(kW, kH, 4);
                     Image<float> dst = patchyImage<float>(kW + 50, kH + 20, 5);
                     for (int y = 10; y < 260; ++y)
                         for (int x = 0; x < 320; ++x)
                             dst.at(x + 42, y + 11) = float(src.at(x, y)) * (1.0f / 255.0f);
                     return bytesOf(dst.px);
                 }});
    t.push_back({"channel_converted_to_another_type",
                 [] {
                     const DataChannel src = PixelTest::toChannel(patchyImage<std::uint16_t>(kW, kH, 6));
                     const DataChannel converted(src, CT_Float);
                     return bytesOf(PixelTest::fromChannel<float>(converted).px);
                 },
                 [] {
                     const Image<std::uint16_t> src = patchyImage<std::uint16_t>(kW, kH, 6);
                     std::vector<float> out;
                     for (std::uint16_t v : src.px)
                         out.push_back(float(v) * (1.0f / 65535.0f));
                     return bytesOf(out);
                 }});
    t.push_back({"uniformity_and_opacity_bounds",
                 [] {
                     Image<std::uint8_t> img(kW, kH, 0);
                     img.at(71, 200) = 5;
                     img.at(300, 90) = 7;
                     img.at(130, 33) = 1;
                     DataChannel ch = PixelTest::toChannel(img);
                     Bytes out;
                     for (const RectT<int>& r : {RectT<int>(0, 0, kW, kH), RectT<int>(72, 0, 299, 276),
                                                 RectT<int>(128, 64, 300, 89), RectT<int>(0, 201, kW, kH)}) {
                         std::uint8_t v = 255;
                         out.push_back(ch.isMonotone(r, &v) ? 1 : 0);
                         out.push_back(out.back() ? v : 0);
                         const RectT<int> b = opacityBounds(ch, r);
                         for (int c : {b.left, b.top, b.right, b.bottom})
                             out.push_back(std::uint8_t(c & 255));
                     }
                     return out;
                 },
                 [] {
                     Image<std::uint8_t> img(kW, kH, 0);
                     img.at(71, 200) = 5;
                     img.at(300, 90) = 7;
                     img.at(130, 33) = 1;
                     Bytes out;
                     for (const RectT<int>& r : {RectT<int>(0, 0, kW, kH), RectT<int>(72, 0, 299, 276),
                                                 RectT<int>(128, 64, 300, 89), RectT<int>(0, 201, kW, kH)}) {
                         bool same = true;
                         int minX = r.right, minY = r.bottom, maxX = r.left, maxY = r.top;
                         for (int y = r.top; y < r.bottom; ++y)
                             for (int x = r.left; x < r.right; ++x) {
                                 same = same && img.at(x, y) == img.at(r.left, r.top);
                                 if (img.at(x, y)) {
                                     minX = std::min(minX, x);
                                     minY = std::min(minY, y);
                                     maxX = std::max(maxX, x + 1);
                                     maxY = std::max(maxY, y + 1);
                                 }
                             }
                         out.push_back(same ? 1 : 0);
                         out.push_back(same ? img.at(r.left, r.top) : 0);
                         for (int c : {minX, minY, maxX, maxY})
                             out.push_back(std::uint8_t(c & 255));
                     }
                     return out;
                 }});

    // Planes through pixel formats: a rectangle reaching out of the plane on every side, a
    // None entry and a missing Alpha.
    t.push_back({"plane_get_by_format_with_none_and_missing_alpha",
                 [] {
                     const RgbPlane p = rgbPlane(kW, kH, 10);
                     const ChannelDescriptor list[] = {{Blue, CT_UInt16}, {NoChannel, CT_UInt8}, {Red, CT_Float},
                                                       {Alpha, CT_UInt8}, {ChannelListEnd, 0}};
                     PixelFormat f;
                     f.clear();
                     f.addChannels(list);
                     const RectT<int> r(-10, -3, kW + 4, kH + 9);
                     Bytes out(std::size_t(r.width()) * std::size_t(r.height()) * std::size_t(f.pixelSize()), 0xAB);
                     getData(p.plane, r, out.data(), unsigned(r.width() * f.pixelSize()), f);
                     return out;
                 },
                 [] {
                     const RgbPlane p = rgbPlane(kW, kH, 10);
                     const RectT<int> r(-10, -3, kW + 4, kH + 9);
                     const int ps = 2 + 1 + 4 + 1;
                     Bytes out(std::size_t(r.width()) * std::size_t(r.height()) * ps, 0xAB);
                     for (int y = 0; y < kH; ++y)
                         for (int x = 0; x < kW; ++x) {
                             const std::uint8_t* px = &p.pixels[(std::size_t(y) * kW + std::size_t(x)) * 3];
                             unsigned char* o =
                                 &out[(std::size_t(y - r.top) * std::size_t(r.width()) + std::size_t(x - r.left)) * ps];
                             const std::uint16_t b = std::uint16_t(px[2] * 257);
                             const float red = float(px[0]) * (1.0f / 255.0f);
                             std::memcpy(o, &b, 2);
                             std::memcpy(o + 3, &red, 4);
                             o[7] = 255;
                         }
                     return out;
                 }});
    t.push_back({"plane_set_by_format_partial_rect",
                 [] {
                     RgbPlane p = rgbPlane(kW, kH, 11);
                     const PixelFormat f16(ChannelSet::standardChannels(CS_RGB, false), CT_UInt16);
                     const RectT<int> r(100, 50, 333, 276);
                     std::vector<std::uint16_t> in(std::size_t(r.width()) * std::size_t(r.height()) * 3);
                     for (std::size_t i = 0; i < in.size(); ++i)
                         in[i] = std::uint16_t(i * 2654435761u >> 16);
                     setData(p.plane, r, in.data(), unsigned(r.width() * 6), f16);
                     return readRgb8(p.plane);
                 },
                 [] {
                     RgbPlane p = rgbPlane(kW, kH, 11);
                     const RectT<int> r(100, 50, 333, 276);
                     std::size_t i = 0;
                     for (int y = r.top; y < r.bottom; ++y)
                         for (int x = r.left; x < r.right; ++x)
                             for (int k = 0; k < 3; ++k, ++i) {
                                 const unsigned v = std::uint16_t(i * 2654435761u >> 16);
                                 p.pixels[(std::size_t(y) * kW + std::size_t(x)) * 3 + std::size_t(k)] =
                                     std::uint8_t((v + 127) / 257);
                             }
                     return p.pixels;
                 }});

    // Through a colour conversion.
    t.push_back({"plane_get_through_a_conversion",
                 [] {
                     const RgbPlane p = rgbPlane(kW, kH, 12);
                     const Tavno::SmartPtr<ToOpponentFloat> proc(new ToOpponentFloat);
                     const RectT<int> r(5, -7, 320, 270);
                     std::vector<float> out(std::size_t(r.width()) * std::size_t(r.height()) * 3, -1.0f);
                     getData(p.plane, r, out.data(), unsigned(r.width() * 12), proc.get());
                     return bytesOf(out);
                 },
                 [] {
                     const RgbPlane p = rgbPlane(kW, kH, 12);
                     const RectT<int> r(5, -7, 320, 270);
                     std::vector<float> out(std::size_t(r.width()) * std::size_t(r.height()) * 3, -1.0f);
                     for (int y = 0; y < 270; ++y)
                         for (int x = 5; x < 320; ++x)
                             for (int k = 0; k < 3; ++k)
                                 out[((std::size_t(y - r.top) * std::size_t(r.width()) + std::size_t(x - 5)) * 3) +
                                     std::size_t(k)] =
                                     ToOpponentFloat::rule(&p.pixels[(std::size_t(y) * kW + std::size_t(x)) * 3], k);
                     return bytesOf(out);
                 }});
    t.push_back({"plane_set_through_a_conversion",
                 [] {
                     RgbPlane p = rgbPlane(kW, kH, 13);
                     const Tavno::SmartPtr<FromFloat> proc(new FromFloat);
                     const RectT<int> r(60, 30, 290, 260);
                     std::vector<float> in(std::size_t(r.width()) * std::size_t(r.height()) * 3);
                     for (std::size_t i = 0; i < in.size(); ++i)
                         in[i] = float(i % 1301) / 1000.0f;
                     setData(p.plane, r, in.data(), unsigned(r.width() * 12), proc.get());
                     return readRgb8(p.plane);
                 },
                 [] {
                     RgbPlane p = rgbPlane(kW, kH, 13);
                     const RectT<int> r(60, 30, 290, 260);
                     std::size_t i = 0;
                     for (int y = r.top; y < r.bottom; ++y)
                         for (int x = r.left; x < r.right; ++x)
                             for (int k = 0; k < 3; ++k, ++i)
                                 p.pixels[(std::size_t(y) * kW + std::size_t(x)) * 3 + std::size_t(k)] =
                                     FromFloat::rule(float(i % 1301) / 1000.0f);
                     return p.pixels;
                 }});
    // A converted copy off the grid, into a plane and into a pyramid, from a plane and from a
    // pyramid level that is computed on the way.
    auto invertedCopy = [](const RgbPlane& src, RgbPlane& dst, const RectT<int>& r, const PointT<int>& at) {
        for (int y = std::max(r.top, 0); y < std::min(r.bottom, src.h); ++y)
            for (int x = std::max(r.left, 0); x < std::min(r.right, src.w); ++x) {
                const int dx = x - r.left + at.x, dy = y - r.top + at.y;
                if (dx < 0 || dy < 0 || dx >= dst.w || dy >= dst.h)
                    continue;
                for (int k = 0; k < 3; ++k)
                    dst.pixels[(std::size_t(dy) * std::size_t(dst.w) + std::size_t(dx)) * 3 + std::size_t(k)] =
                        std::uint8_t(255 - src.pixels[(std::size_t(y) * std::size_t(src.w) + std::size_t(x)) * 3 +
                                                      std::size_t(k)]);
            }
    };
    t.push_back({"plane_copy_through_a_conversion_off_grid",
                 [] {
                     const RgbPlane src = rgbPlane(kW, kH, 14);
                     RgbPlane dst = rgbPlane(kW + 40, kH, 15);
                     const Tavno::SmartPtr<Invert8> proc(new Invert8);
                     copy(dst.plane, src.plane, proc.get(), RectT<int>(-4, 9, 330, 300), PointT<int>(21, 45));
                     return readRgb8(dst.plane);
                 },
                 [invertedCopy] {
                     const RgbPlane src = rgbPlane(kW, kH, 14);
                     RgbPlane dst = rgbPlane(kW + 40, kH, 15);
                     invertedCopy(src, dst, RectT<int>(-4, 9, 330, 300), PointT<int>(21, 45));
                     return dst.pixels;
                 }});
    t.push_back({"pyramid_copy_through_a_conversion_and_region",
                 [] {
                     const RgbPlane src = rgbPlane(kW, kH, 16);
                     const RgbPlane base = rgbPlane(kW, kH, 17);
                     DataPyramid pyr(base.plane);
                     const Tavno::SmartPtr<Invert8> proc(new Invert8);
                     tRegion<int> g;
                     g.Include(RectT<int>(0, 0, 100, 80));
                     g.Include(RectT<int>(150, 120, 333, 277));
                     copy(pyr, src.plane, proc.get(), g, PointT<int>(-30, 17));
                     PixelPlane out(pyr);
                     return readRgb8(out);
                 },
                 [invertedCopy] {
                     const RgbPlane src = rgbPlane(kW, kH, 16);
                     RgbPlane base = rgbPlane(kW, kH, 17);
                     invertedCopy(src, base, RectT<int>(0, 0, 100, 80), PointT<int>(-30, 17));
                     invertedCopy(src, base, RectT<int>(150, 120, 333, 277), PointT<int>(120, 137));
                     return base.pixels;
                 }});
    t.push_back({"level_read_computes_the_halved_level",
                 [] {
                     const RgbPlane src = rgbPlane(kW, kH, 18);
                     const DataPyramid pyr(src.plane);
                     const PyramidLevel& l1 = pyr.level(1);
                     Bytes out(std::size_t(l1.width()) * std::size_t(l1.height()) * 3);
                     getData(l1, l1.rect(), out.data(), unsigned(l1.width() * 3), Rgb8());
                     return out;
                 },
                 [] {
                     const RgbPlane src = rgbPlane(kW, kH, 18);
                     Bytes out;
                     std::vector<Image<std::uint8_t>> halves;
                     for (int k = 0; k < 3; ++k) {
                         Image<std::uint8_t> c(kW, kH);
                         for (std::size_t i = 0; i < c.px.size(); ++i)
                             c.px[i] = src.pixels[i * 3 + std::size_t(k)];
                         halves.push_back(PixelTest::halvedImage(c, 0));
                     }
                     for (std::size_t i = 0; i < halves[0].px.size(); ++i)
                         for (int k = 0; k < 3; ++k)
                             out.push_back(halves[std::size_t(k)].px[i]);
                     return out;
                 }});
    // Every level of a pyramid of 16-bit samples, and of a plane pyramid of floats.
    t.push_back({"every_pyramid_level",
                 [] {
                     const Image<std::uint16_t> img = patchyImage<std::uint16_t>(1000, 517, 19);
                     const DataPyramid pyr(PixelTest::toChannel(img), Alpha);
                     Bytes out;
                     for (int i = 0; i < pyr.levelCount(); ++i) {
                         const DataChannel* ch = pyr.level(i).channelReadOnly(pyr.level(i).rect(), Alpha);
                         const Bytes b = bytesOf(PixelTest::fromChannel<std::uint16_t>(*ch).px);
                         out.insert(out.end(), b.begin(), b.end());
                     }
                     return out;
                 },
                 [] {
                     Image<std::uint16_t> img = patchyImage<std::uint16_t>(1000, 517, 19);
                     Bytes out;
                     for (int i = 0; i < CalcPyramidLevels({1000, 517}); ++i) {
                         const Bytes b = bytesOf(img.px);
                         out.insert(out.end(), b.begin(), b.end());
                         img = PixelTest::halvedImage(img, 0);
                     }
                     return out;
                 }});
    t.push_back({"every_plane_pyramid_level",
                 [] {
                     const Image<float> img = patchyImage<float>(701, 390, 20);
                     const PyramidScaledPP pyr(PixelPlane(PixelTest::toChannel(img), Red), -1);
                     Bytes out;
                     for (const PyramidLevelScaledPP& l : pyr.levels) {
                         const PixelPlane& p = l.ValidateData(l.plane.rect(), Red, true);
                         const Bytes b = bytesOf(PixelTest::fromChannel<float>(*p.channelReadOnly(Red)).px);
                         out.insert(out.end(), b.begin(), b.end());
                     }
                     return out;
                 },
                 [] {
                     Image<float> img = patchyImage<float>(701, 390, 20);
                     Bytes out;
                     for (int i = 0; i < CalcPyramidLevels({701, 390}); ++i) {
                         const Bytes b = bytesOf(img.px);
                         out.insert(out.end(), b.begin(), b.end());
                         img = PixelTest::halvedImage(img, 0);
                     }
                     return out;
                 }});

    // Raw buffers large enough to be split, in every form.
    constexpr int kRun = 1 << 20;
    t.push_back({"large_runs_and_blocks_of_samples",
                 [] {
                     std::vector<std::uint16_t> src(kRun);
                     for (int i = 0; i < kRun; ++i)
                         src[std::size_t(i)] = std::uint16_t(i * 40503u);
                     std::vector<float> f(kRun);
                     convertMemory(f.data(), src.data(), CT_Float, CT_UInt16, kRun);
                     std::vector<std::uint8_t> strided(std::size_t(kRun) * 2, 7);
                     convertMemory(strided.data() + strided.size() - 2, src.data(), CT_UInt8, CT_UInt16, kRun, -2, 2);
                     std::vector<std::uint8_t> block(std::size_t(1100) * 1000 * 3, 9);
                     convertMemory2D(block.data() + 1, f.data(), CT_UInt8, CT_Float, 1000, 1000, 3, 4, 3300, 4000);
                     std::vector<std::uint16_t> blend = src;
                     std::vector<std::uint16_t> mask(kRun);
                     for (int i = 0; i < kRun; ++i)
                         mask[std::size_t(i)] = std::uint16_t(i * 7919u);
                     std::vector<std::uint16_t> other(src.rbegin(), src.rend());
                     interpolateMemory(blend.data(), other.data(), mask.data(), CT_UInt16, CT_UInt16, 0.7f, kRun);
                     Bytes out = bytesOf(f);
                     for (const Bytes& b : {strided, block, bytesOf(blend)})
                         out.insert(out.end(), b.begin(), b.end());
                     return out;
                 },
                 [] {
                     std::vector<std::uint16_t> src(kRun);
                     for (int i = 0; i < kRun; ++i)
                         src[std::size_t(i)] = std::uint16_t(i * 40503u);
                     std::vector<float> f(kRun);
                     for (int i = 0; i < kRun; ++i)
                         f[std::size_t(i)] = float(src[std::size_t(i)]) * (1.0f / 65535.0f);
                     std::vector<std::uint8_t> strided(std::size_t(kRun) * 2, 7);
                     for (int i = 0; i < kRun; ++i)
                         strided[strided.size() - 2 - std::size_t(i) * 2] = std::uint8_t((src[std::size_t(i)] + 127) / 257);
                     std::vector<std::uint8_t> block(std::size_t(1100) * 1000 * 3, 9);
                     for (int y = 0; y < 1000; ++y)
                         for (int x = 0; x < 1000; ++x) {
                             const float z = f[std::size_t(y) * 1000 + std::size_t(x)] * 255.0f + 0.5f;
                             block[std::size_t(y) * 3300 + 1 + std::size_t(x) * 3] =
                                 std::uint8_t(std::int32_t(std::min(255.0f, std::max(0.0f, z))));
                         }
                     std::vector<std::uint16_t> blend(kRun);
                     const std::int64_t w = std::int64_t(0.7f * 65535.0f + 0.5f);
                     for (int i = 0; i < kRun; ++i) {
                         const std::int64_t d = src[std::size_t(i)];
                         const std::int64_t s = src[std::size_t(kRun - 1 - i)];
                         const std::int64_t a = std::int64_t(std::uint16_t(i * 7919u)) * w / 65535;
                         blend[std::size_t(i)] = std::uint16_t(d + (s - d) * a / 65535);
                     }
                     Bytes out = bytesOf(f);
                     for (const Bytes& b : {strided, block, bytesOf(blend)})
                         out.insert(out.end(), b.begin(), b.end());
                     return out;
                 }});
    return t;
}

class ParallelTiles : public ::testing::TestWithParam<Case> {};

std::string caseName(const ::testing::TestParamInfo<Case>& info)
{
    return info.param.name;
}

} // namespace

TEST_P(ParallelTiles, same_bytes_on_one_and_sixteen_threads_and_as_the_flat_reference)
{
    const Case& c = GetParam();
    Bytes one;
    Bytes sixteen;
    {
        const ScopedThreadCount threads(1);
        one = c.run();
    }
    {
        const ScopedThreadCount threads(16);
        sixteen = c.run();
    }
    ASSERT_FALSE(one.empty());
    EXPECT_TRUE(one == sixteen) << "results differ between 1 and 16 threads";
    const Bytes expected = c.reference();
    ASSERT_EQ(one.size(), expected.size());
    const auto diff = std::mismatch(one.begin(), one.end(), expected.begin());
    EXPECT_TRUE(diff.first == one.end()) << "first difference from the reference at byte "
                                         << (diff.first - one.begin());
}

INSTANTIATE_TEST_SUITE_P(Operations, ParallelTiles, ::testing::ValuesIn(cases()), caseName);

// Uniform tiles stay uniform: which tiles of a result hold one value does not depend on the
// thread count either (a fill, a converted copy of uniform tiles, a halved level).
TEST(ParallelTiles, the_same_tiles_are_uniform_on_any_thread_count)
{
    auto uniformMap = [](int threads) {
        const ScopedThreadCount n(threads);
        const RgbPlane src = rgbPlane(kW, kH, 30);
        RgbPlane dst = rgbPlane(kW, kH, 31);
        const Tavno::SmartPtr<Invert8> proc(new Invert8);
        copy(dst.plane, src.plane, proc.get(), src.plane.rect(), PointT<int>(64, 0));
        const std::uint8_t v[3] = {1, 2, 3};
        fill(dst.plane, RectT<int>(0, 128, 200, 277), v, Rgb8());
        const DataPyramid pyr(dst.plane);
        std::vector<bool> map;
        for (const DataChannel* ch : {dst.plane.channelReadOnly(Red), dst.plane.channelReadOnly(Blue),
                                      pyr.level(1).channelReadOnly(pyr.level(1).rect(), Green)})
            for (int t = 0; t < ch->tileCount(); ++t)
                map.push_back(ch->isTileMonotone(t));
        return map;
    };
    const std::vector<bool> one = uniformMap(1);
    EXPECT_EQ(one, uniformMap(16));
    EXPECT_NE(std::count(one.begin(), one.end(), true), 0);
}

// A failing conversion stops the parallel transfer: the blocks under way end their tile, no
// other block starts, and the caller gets the exception, as it did from the one-thread walk.
// Three pixels no random image holds by chance.
constexpr std::uint8_t kMarker[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};

TEST(ParallelTiles, a_failing_conversion_stops_the_other_workers_within_a_tile_each)
{
    class FailsOnMarkedRow : public Tavno::CMM::cProcessing {
    public:
        void Do(const void* source, void* destination, int count) const override
        {
            if (failed.load()) {
                // Slow workers: the failure has long reached the others before they finish (the
                // bound holds however fast they are).
                callsAfter.fetch_add(1);
                std::this_thread::sleep_for(std::chrono::microseconds(500));
            }
            const auto* s = static_cast<const std::uint8_t*>(source);
            for (int i = 0; i + 3 <= count; ++i) {
                if (std::memcmp(s + 3 * i, kMarker, sizeof kMarker) == 0) {
                    failed.store(true);
                    throw std::runtime_error("conversion failed");
                }
            }
            std::memcpy(destination, source, std::size_t(count) * 3);
        }
        std::uint32_t inputFormat() const override { return 0x60019; }
        std::uint32_t outputFormat() const override { return 0x60019; }
        mutable std::atomic<bool> failed{false};
        mutable std::atomic<int> callsAfter{0};
    };

    const int threads = 16;
    const ScopedThreadCount n(threads);
    // 32 x 32 tiles; the failing row is in a tile near the middle.
    const RgbPlane p = rgbPlane(2048, 2048, 40);
    PixelPlane plane = p.plane;
    setData(plane, RectT<int>(1000, 1000, 1003, 1001), kMarker, 9, Rgb8());
    const Tavno::SmartPtr<FailsOnMarkedRow> proc(new FailsOnMarkedRow);
    Bytes out(std::size_t(2048) * 2048 * 3);
    EXPECT_THROW(getData(plane, plane.rect(), out.data(), 2048 * 3, proc.get()), std::runtime_error);
    EXPECT_TRUE(proc->failed.load());
    // Every other worker converts at most the rest of the tile it has under way, a row per call.
    EXPECT_LE(proc->callsAfter.load(), (threads - 1) * 64);
}

// How the tiles under a rectangle are cut into blocks for the threads: by elements, so that a
// thin rectangle (a row at a time, as the format writers read planes) is not handed out a few
// hundred elements per block, while rectangles of whole tiles keep the count they ask for.
namespace {

struct Partition {
    std::vector<std::pair<std::int64_t, std::int64_t>> blocks; // in the order they began
    std::vector<std::thread::id> threads;
    std::vector<int> visits; // per tile
};

Partition partitionOf(const RectT<int>& rect, std::int64_t tilesPerBlock, int threads)
{
    const ScopedThreadCount n(threads);
    const TileBlocks::Grid g(rect);
    Partition p;
    p.visits.assign(std::size_t(g.count()), 0);
    std::mutex m;
    TileBlocks::forBlocks(g, [&](std::int64_t b, std::int64_t e) {
        // Long enough that idle threads would take the other blocks; what is checked holds
        // whichever threads take them.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        const std::lock_guard<std::mutex> lock(m);
        p.blocks.emplace_back(b, e);
        p.threads.push_back(std::this_thread::get_id());
        for (std::int64_t k = b; k < e; ++k)
            ++p.visits[std::size_t(k)];
    }, tilesPerBlock);
    std::sort(p.blocks.begin(), p.blocks.end());
    return p;
}

} // namespace

TEST(TileBlockPartition, a_row_across_a_wide_plane_is_one_block_on_the_calling_thread)
{
    for (const RectT<int>& row : {RectT<int>(0, 5, 6000, 6), RectT<int>(7, 4000, 6000, 4002)}) {
        const Partition p = partitionOf(row, TileBlocks::kTilesPerBlock, 8);
        ASSERT_EQ(p.blocks.size(), 1u) << row.left << "," << row.top;
        EXPECT_EQ(p.blocks[0].second - p.blocks[0].first, TileBlocks::Grid(row).count());
        EXPECT_EQ(p.threads[0], std::this_thread::get_id());
    }
}

TEST(TileBlockPartition, whole_tiles_keep_the_count_asked_for)
{
    struct Row {
        RectT<int> rect;
        std::int64_t tilesPerBlock;
    };
    // Whole tiles, whole tile rows of a photograph's width, and a photograph whose only partial
    // tiles are its last column and row.
    for (const Row& r : {Row{{0, 0, 512, 512}, 8}, Row{{0, 64, 6000, 192}, 8}, Row{{0, 0, 6000, 4000}, 8},
                         Row{{0, 0, 512, 512}, 1}, Row{{0, 0, 6000, 4000}, 1}}) {
        const Partition p = partitionOf(r.rect, r.tilesPerBlock, 8);
        ASSERT_FALSE(p.blocks.empty());
        for (std::size_t k = 0; k + 1 < p.blocks.size(); ++k)
            EXPECT_EQ(p.blocks[k].second - p.blocks[k].first, r.tilesPerBlock)
                << r.rect.right << "x" << r.rect.bottom << " block " << k;
        EXPECT_LE(p.blocks.back().second - p.blocks.back().first, r.tilesPerBlock);
    }
}

TEST(TileBlockPartition, thin_bands_take_a_few_whole_tiles_worth_per_block_and_every_tile_once)
{
    for (const int rows : {1, 3, 16, 40}) {
        for (const int left : {0, 37}) {
            const RectT<int> band(left, 74, 6000, 74 + rows); // within one row of tiles
            const TileBlocks::Grid g(band);
            const Partition p = partitionOf(band, TileBlocks::kTilesPerBlock, 8);
            for (int v : p.visits)
                ASSERT_EQ(v, 1) << rows << " rows from " << left;
            // Blocks follow each other without gaps: [0, count) in ascending order.
            std::int64_t next = 0;
            for (const auto& b : p.blocks) {
                EXPECT_EQ(b.first, next);
                next = b.second;
            }
            EXPECT_EQ(next, g.count());
            // Every block but the last holds about the elements of the asked count of whole
            // tiles: within a piece or two of the band (its first piece may be narrower).
            const std::int64_t wanted = TileBlocks::kTilesPerBlock * TileBlocks::kTileElements;
            const std::int64_t piece = 64 * rows;
            for (std::size_t k = 0; k + 1 < p.blocks.size(); ++k) {
                std::int64_t elements = 0;
                for (std::int64_t t = p.blocks[k].first; t < p.blocks[k].second; ++t) {
                    const RectT<int> part = g.square(t) & band;
                    elements += std::int64_t(part.width()) * part.height();
                }
                EXPECT_GE(elements, wanted - 2 * piece) << rows << " rows, block " << k;
                EXPECT_LE(elements, wanted + piece) << rows << " rows, block " << k;
            }
        }
    }
}
