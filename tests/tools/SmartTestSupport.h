#pragma once

// A quick-selection brush with its working channels filled from flat arrays (selection, flood
// map and an 8-bit Lab copy), for drawing outside a stroke, and the per-pixel rules the tests
// hold it to, written on flat arrays.

#include "core/channels/Channel.h"
#include "core/channels/ChannelSet.h"
#include "core/datachannel/DataChannel.h"
#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelPlane.h"
#include "tools/SmartTool.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace SmartTest {

namespace DS = Tavno::DataStorage;
using Tavno::SmartTool;
using Tavno::Detail::PointT;
using Tavno::Detail::RectT;
using Tavno::Detail::SizeT;
using Flat = std::vector<std::uint8_t>;
using Lab = std::array<int, 3>;

inline Flat flatOf(const DS::DataChannel& c)
{
    Flat v(std::size_t(c.width()) * c.height());
    if (!v.empty())
        DS::getData(c, c.rect(), v.data(), unsigned(c.width()));
    return v;
}

// A channel holding the array; tiles whose values are all equal are stored as uniform tiles.
inline DS::DataChannel channelOf(const Flat& v, int w, int h)
{
    DS::DataChannel c(SizeT<int>{w, h}, DS::CT_UInt8);
    DS::setData(c, RectT<int>(0, 0, w, h), v.data(), unsigned(w));
    for (int t = 0; t < c.tileCount(); ++t) {
        const RectT<int> r = c.tileRect(t) & c.rect();
        const std::uint8_t first = v[std::size_t(r.top) * w + r.left];
        bool same = true;
        for (int y = r.top; y < r.bottom && same; ++y)
            for (int x = r.left; x < r.right; ++x)
                if (v[std::size_t(y) * w + x] != first) {
                    same = false;
                    break;
                }
        if (same && r.width() == 64 && r.height() == 64)
            c.tileFill(t, &first);
    }
    return c;
}

struct Brush {
    int w, h;
    SmartTool tool{nullptr};
    Brush(int width, int height, const std::function<Lab(int, int)>& colour) : w(width), h(height)
    {
        tool.SelectionWork() = DS::DataChannel(SizeT<int>{w, h}, DS::CT_UInt8);
        tool.FloodMap() = DS::DataChannel(SizeT<int>{w, h}, DS::CT_UInt8);
        DS::PixelPlane lab(DS::ChannelSet(3, DS::L, DS::A, DS::B), DS::CT_UInt8, SizeT<int>{w, h});
        const int ids[3] = {DS::L, DS::A, DS::B};
        for (int i = 0; i < 3; ++i) {
            Flat v(std::size_t(w) * h);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    v[std::size_t(y) * w + x] = std::uint8_t(colour(x, y)[std::size_t(i)]);
            *lab.channelReadWrite(ids[i]) = channelOf(v, w, h);
        }
        tool.LabPlane() = lab;
    }
    Flat map() { return flatOf(tool.FloodMap()); }
    Flat selection() { return flatOf(tool.SelectionWork()); }
    void setMap(const Flat& v) { tool.FloodMap() = channelOf(v, w, h); }
    void setSelection(const Flat& v) { tool.SelectionWork() = channelOf(v, w, h); }
};

// The distance from a pixel centre to the segment A-B (or to A alone), squared, in single
// precision as the footprint rule states it.
inline float segmentDist2(float px, float py, PointT<float> a, PointT<float> b)
{
    if (a.x == b.x && a.y == b.y)
        return (px - a.x) * (px - a.x) + (py - a.y) * (py - a.y);
    const float vx = b.x - a.x, vy = b.y - a.y;
    if ((px - a.x) * vx + (py - a.y) * vy < 0.0f)
        return (px - a.x) * (px - a.x) + (py - a.y) * (py - a.y);
    if ((b.x - px) * vx + (b.y - py) * vy < 0.0f)
        return (px - b.x) * (px - b.x) + (py - b.y) * (py - b.y);
    const float c = (px - a.x) * vy - (py - a.y) * vx;
    return c * c / (vx * vx + vy * vy);
}

// The plain brush's coverage: full within r - 0.5, none from r + 0.5, linear between.
inline int coverage(float d2, float r)
{
    const double d = std::sqrt(double(d2));
    if (d <= double(r) - 0.5)
        return 255;
    if (d >= double(r) + 0.5)
        return 0;
    const double c = (double(r) + 0.5 - d) * 255.0;
    return int(std::floor(c + 0.5));
}

// The selection merge on flat arrays over a rectangle.
inline Flat mergeFlat(const Flat& map, Flat sel, int w, bool subtract, const RectT<int>& rect)
{
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x) {
            unsigned sum = 0, n = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (rect.contains(x + dx, y + dy)) {
                        sum += map[std::size_t(y + dy) * w + x + dx];
                        ++n;
                    }
            const unsigned m = (sum + n / 2) / n;
            std::uint8_t& s = sel[std::size_t(y) * w + x];
            if (!subtract && m > s)
                s = std::uint8_t(m);
            if (subtract && 255 - m < s)
                s = std::uint8_t(255 - m);
        }
    return sel;
}

// The plain brush's strokes (dab, then segments) added to or cut from a flat selection.
inline Flat brushFlat(Flat sel, int w, int h, const std::vector<PointT<double>>& points, float r, bool subtract)
{
    auto apply = [&](PointT<float> a, PointT<float> b) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int c = coverage(segmentDist2(x + 0.5f, y + 0.5f, a, b), r);
                std::uint8_t& p = sel[std::size_t(y) * w + x];
                p = std::uint8_t(subtract ? std::min<int>(p, 255 - c) : std::max<int>(p, c));
            }
    };
    const auto f = [](PointT<double> p) { return PointT<float>(float(p.x), float(p.y)); };
    apply(f(points.front()), f(points.front()));
    for (std::size_t i = 1; i < points.size(); ++i)
        if (points[i].x != points[i - 1].x || points[i].y != points[i - 1].y)
            apply(f(points[i - 1]), f(points[i]));
    return sel;
}

} // namespace SmartTest
