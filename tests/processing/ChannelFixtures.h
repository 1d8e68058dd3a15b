#pragma once

#include "core/datachannel/DataChannel.h"

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

// Channels built from and read back into flat arrays (row-major, width elements per row), the
// oracle side of the processing tests.
namespace ProcessingTest {

using Tavno::DataStorage::DataChannel;
using Rect = Tavno::Detail::RectT<int>;
using Size = Tavno::Detail::SizeT<int>;

template <typename T>
std::vector<T> readAll(const DataChannel& c)
{
    std::vector<T> v(std::size_t(c.width()) * std::size_t(c.height()));
    if (!v.empty())
        Tavno::DataStorage::getData(c, c.rect(), v.data(), unsigned(c.width() * sizeof(T)));
    return v;
}

template <typename T>
void writeAll(DataChannel& c, const std::vector<T>& v)
{
    Tavno::DataStorage::setData(c, c.rect(), v.data(), unsigned(c.width() * sizeof(T)));
}

// A channel whose tiles alternate between uniform (one value, stored as a shared tile) and
// varying random contents; the flat copy is returned in values.
template <typename T>
DataChannel patchyChannel(int width, int height, int type, unsigned seed, std::vector<T>& values)
{
    DataChannel c(Size(width, height), type);
    std::mt19937 rng(seed);
    values.assign(std::size_t(width) * std::size_t(height), T(0));
    const int across = (width + 63) / 64;
    const int down = (height + 63) / 64;
    for (int ty = 0; ty < down; ++ty) {
        for (int tx = 0; tx < across; ++tx) {
            const bool uniform = (rng() % 3) == 0;
            const T same = T(rng() % 250 + 3);
            for (int y = ty * 64; y < std::min(height, ty * 64 + 64); ++y)
                for (int x = tx * 64; x < std::min(width, tx * 64 + 64); ++x)
                    values[std::size_t(y) * std::size_t(width) + std::size_t(x)] = uniform ? same : T(rng() % 256);
        }
    }
    writeAll(c, values);
    // Let uniform tiles become shared uniform tiles, as stored channels hold them.
    for (int ty = 0; ty < down; ++ty) {
        for (int tx = 0; tx < across; ++tx) {
            const Rect r{tx * 64, ty * 64, std::min(width, tx * 64 + 64), std::min(height, ty * 64 + 64)};
            T v0 = values[std::size_t(r.top) * std::size_t(width) + std::size_t(r.left)];
            bool same = true;
            for (int y = r.top; y < r.bottom && same; ++y)
                for (int x = r.left; x < r.right && same; ++x)
                    same = values[std::size_t(y) * std::size_t(width) + std::size_t(x)] == v0;
            if (same)
                c.fillRect(r, &v0);
        }
    }
    return c;
}

} // namespace ProcessingTest
