#pragma once

// A soft-edged disc over a textured background, with its known alpha and the strokes a user
// would paint: keep strokes across the disc and in a ring inside it, drop strokes along the image
// border and in a ring around the disc.

#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace RunTest {

struct DiscScene {
    int width;
    int height;
    double cx, cy, radius;
    // Width of the soft edge in pixels.
    double edge;
    // 0xAARRGGBB, opaque.
    std::vector<std::uint32_t> pixels;
    // The alpha the image was composed with, 0 to 1.
    std::vector<double> alpha;
    // 0 none, 1 drop, 2 keep, 3 transition.
    std::vector<std::uint8_t> strokes;

    DiscScene(int w, int h, double edgeWidth = 4.0)
        : width(w), height(h), cx(w * 0.5), cy(h * 0.5), radius(std::min(w, h) * 0.3), edge(edgeWidth),
          pixels(std::size_t(w) * h), alpha(std::size_t(w) * h), strokes(std::size_t(w) * h, 0)
    {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const std::size_t i = std::size_t(y) * w + x;
                const double r = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
                const double a = std::clamp((radius - r) / edge + 0.5, 0.0, 1.0);
                alpha[i] = a;
                // Background: greens and blues in soft stripes and waves.
                const double br = 40 + 25 * std::sin(x * 0.11) * std::sin(y * 0.07);
                const double bg = 120 + 35 * std::sin(x * 0.045 + y * 0.03);
                const double bb = 90 + 30 * std::cos(y * 0.09 + std::sin(x * 0.02));
                // The disc: warm orange with a mild shading.
                const double fr = 225 + 15 * std::sin(x * 0.06);
                const double fg = 130 + 20 * std::cos(y * 0.05);
                const double fb = 50 + 10 * std::sin((x + y) * 0.04);
                auto mix = [a](double f, double b) { return int(std::lround(a * f + (1 - a) * b)); };
                pixels[i] = 0xFF000000u | (std::uint32_t(mix(fr, br)) << 16) | (std::uint32_t(mix(fg, bg)) << 8) |
                            std::uint32_t(mix(fb, bb));
                // Strokes.
                const bool border = x < 6 || y < 6 || x >= w - 6 || y >= h - 6;
                const bool ring = std::abs(r - radius * 1.35) < 2.5;
                // Keep strokes across the disc and round it, so that they meet its shades.
                const bool cross = (std::abs(x + 0.5 - cx) < 3 || std::abs(y + 0.5 - cy) < 3) && r < radius * 0.7;
                const bool inner = std::abs(r - radius * 0.8) < 2.5;
                if (border || ring)
                    strokes[i] = 1;
                else if (cross || inner)
                    strokes[i] = 2;
            }
    }

    // The picture as an opaque 32-bit image, as a file would hold it.
    QImage picture() const
    {
        QImage image(width, height, QImage::Format_ARGB32);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image.setPixel(x, y, pixels[std::size_t(y) * width + x]);
        return image;
    }

    // Intersection over union of the hard parts: among the pixels whose known alpha is exactly
    // 0 or 1, the set known 1 against the set whose result alpha (8-bit) is at least 128.
    double hardIoU(const std::vector<std::uint8_t>& resultAlpha) const
    {
        long long both = 0, either = 0;
        for (std::size_t i = 0; i < alpha.size(); ++i) {
            if (alpha[i] != 0.0 && alpha[i] != 1.0)
                continue;
            const bool known = alpha[i] == 1.0;
            const bool found = resultAlpha[i] >= 128;
            both += known && found;
            either += known || found;
        }
        return either ? double(both) / double(either) : 0.0;
    }

    // Whether a pixel lies at least d pixels away from the soft edge.
    bool farFromEdge(int x, int y, double d) const
    {
        const double r = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
        return std::abs(r - radius) > edge / 2 + d;
    }
};

} // namespace RunTest
