#pragma once

// Source pixels shared by the benchmarks.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

namespace BenchImages {

// A photograph-like RGB 8-bit frame: smooth colour fields with grain, so that neighbouring
// pixels differ but stay close, as in real images.
inline std::vector<std::uint8_t> photoRgb8(int width, int height)
{
    std::vector<std::uint8_t> p(std::size_t(width) * std::size_t(height) * 3);
    std::uint32_t s = 2463534242u;
    std::size_t i = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c) {
                s ^= s << 13;
                s ^= s >> 17;
                s ^= s << 5;
                const double field = 128.0 + 100.0 * std::sin(x / (310.0 + 70.0 * c) + y / (470.0 - 50.0 * c) + c);
                const double v = field + double(int(s >> 28) - 8);
                p[i++] = std::uint8_t(v < 0.0 ? 0.0 : (v > 255.0 ? 255.0 : v));
            }
    return p;
}

// RGBA 8-bit smooth gradients with noise: no tile is uniform, as in a photograph.
inline std::vector<std::uint8_t> gradientRgba8(int width, int height)
{
    std::vector<std::uint8_t> p(std::size_t(width) * std::size_t(height) * 4);
    std::mt19937 rng(1);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* px = p.data() + (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4;
            const int noise = int(rng() & 15);
            px[0] = std::uint8_t((x / 24 + noise) & 255);
            px[1] = std::uint8_t((y / 16 + noise) & 255);
            px[2] = std::uint8_t(((x + y) / 40 + noise) & 255);
            px[3] = std::uint8_t(255 - noise);
        }
    return p;
}


// photoRgb8 with flat areas: every other 512 x 512 block holds one colour, as skies, walls
// and studio backgrounds do; their 64 x 64 tiles are uniform.
inline std::vector<std::uint8_t> photoWithFlatAreasRgb8(int width, int height)
{
    std::vector<std::uint8_t> p = photoRgb8(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int bx = x / 512, by = y / 512;
            if ((bx + by) % 2 != 0)
                continue;
            std::uint8_t* px = p.data() + (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 3;
            px[0] = std::uint8_t(60 + (bx * 37) % 150);
            px[1] = std::uint8_t(70 + (by * 53) % 140);
            px[2] = std::uint8_t(90 + ((bx + by) * 29) % 120);
        }
    return p;
}

} // namespace BenchImages
