#pragma once

// Generated scenes with a known mask: an object with a soft radial shading (its colour falls
// from the middle to its outline) over a background of its own kind, with the keep strokes of
// one shape inside the object and the drop strokes a user paints around it (a band outside the
// outline and a frame along the image border). The object's outline is hard, so its true mask is
// exact: the pixels whose centre lies inside. Scenes can be mirrored or transposed whole.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace RunTest {

enum class SceneObject { Disc, Square, Ellipse, Crescent };
enum class SceneBackground { Stripes, Waves, Gradient, Noise, Checker, Flat };
enum class KeepStroke { Ring, Patch, Cross, Scribble };
enum class SceneTransform { None, MirrorX, MirrorY, Transpose };

inline const char* nameOf(SceneObject o)
{
    switch (o) {
    case SceneObject::Disc: return "disc";
    case SceneObject::Square: return "square";
    case SceneObject::Ellipse: return "ellipse";
    case SceneObject::Crescent: return "crescent";
    }
    return "?";
}

inline const char* nameOf(SceneBackground b)
{
    switch (b) {
    case SceneBackground::Stripes: return "stripes";
    case SceneBackground::Waves: return "waves";
    case SceneBackground::Gradient: return "gradient";
    case SceneBackground::Noise: return "noise";
    case SceneBackground::Checker: return "checker";
    case SceneBackground::Flat: return "flat";
    }
    return "?";
}

inline const char* nameOf(KeepStroke k)
{
    switch (k) {
    case KeepStroke::Ring: return "ring";
    case KeepStroke::Patch: return "patch";
    case KeepStroke::Cross: return "cross";
    case KeepStroke::Scribble: return "scribble";
    }
    return "?";
}

struct SyntheticScene {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels; // 0xAARRGGBB, opaque
    std::vector<std::uint8_t> inside;  // 1 where the object is
    std::vector<std::uint8_t> strokes; // 0 none, 1 drop, 2 keep

    std::size_t at(int x, int y) const { return std::size_t(y) * std::size_t(width) + std::size_t(x); }
};

namespace SceneDetail {

// Smooth noise of about `cell` pixels: values on a coarse lattice, blended with smoothstep.
class ValueNoise {
public:
    ValueNoise(int width, int height, double cell, unsigned seed) : cell_(cell)
    {
        across_ = int(width / cell) + 3;
        down_ = int(height / cell) + 3;
        std::mt19937 rng(seed);
        std::uniform_real_distribution<double> unit(-1.0, 1.0);
        lattice_.resize(std::size_t(across_) * std::size_t(down_));
        for (double& v : lattice_)
            v = unit(rng);
    }
    double operator()(double x, double y) const
    {
        const double fx = x / cell_, fy = y / cell_;
        const int ix = int(fx), iy = int(fy);
        const double tx = smooth(fx - ix), ty = smooth(fy - iy);
        auto v = [&](int i, int j) { return lattice_[std::size_t(j) * std::size_t(across_) + std::size_t(i)]; };
        const double top = v(ix, iy) + (v(ix + 1, iy) - v(ix, iy)) * tx;
        const double bottom = v(ix, iy + 1) + (v(ix + 1, iy + 1) - v(ix, iy + 1)) * tx;
        return top + (bottom - top) * ty;
    }

private:
    static double smooth(double t) { return t * t * (3.0 - 2.0 * t); }
    double cell_;
    int across_ = 0, down_ = 0;
    std::vector<double> lattice_;
};

inline std::uint8_t byte(double v, bool truncate)
{
    v = std::clamp(v, 0.0, 255.0);
    return std::uint8_t(truncate ? v : std::lround(v));
}

} // namespace SceneDetail

// The scene of width x height in the untransformed orientation; `truncate` turns colours to
// bytes by truncation instead of rounding.
inline SyntheticScene makeScene(SceneObject object, SceneBackground background, KeepStroke keep, int width, int height,
                                bool truncate = false)
{
    SyntheticScene s;
    s.width = width;
    s.height = height;
    const std::size_t n = std::size_t(width) * std::size_t(height);
    s.pixels.resize(n);
    s.inside.resize(n);
    s.strokes.resize(n);
    const double side = std::min(width, height);
    const double cx = width * 0.5, cy = height * 0.5;
    const double r = 0.3 * side;
    // Signed distance to the outline (negative inside), exact for the disc and the square.
    auto distance = [&](double x, double y) {
        switch (object) {
        case SceneObject::Disc:
            return std::hypot(x - cx, y - cy) - r;
        case SceneObject::Square:
            return std::max(std::abs(x - cx), std::abs(y - cy)) - 0.9 * r;
        case SceneObject::Ellipse: {
            const double a = 1.3 * r, b = 0.7 * r;
            return (std::hypot((x - cx) / a, (y - cy) / b) - 1.0) * b;
        }
        case SceneObject::Crescent: {
            const double outer = std::hypot(x - cx, y - cy) - r;
            const double bite = std::hypot(x - (cx + 0.55 * r), y - (cy - 0.2 * r)) - 0.75 * r;
            return std::max(outer, -bite);
        }
        }
        return 0.0;
    };
    std::vector<double> sdf(n);
    double depth = 0.0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const double d = distance(x, y);
            sdf[s.at(x, y)] = d;
            depth = std::max(depth, -d);
        }
    const SceneDetail::ValueNoise noiseR(width, height, 64.0, 11), noiseG(width, height, 48.0, 12),
        noiseB(width, height, 80.0, 13);
    const double w = std::max(4.0, side / 100.0); // stroke half-width
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::size_t i = s.at(x, y);
            const double d = sdf[i];
            double R, G, B;
            if (d < 0.0) {
                // Orange, darker towards the outline.
                const double t = std::min(-d / r, 1.0);
                R = 230.0 - 40.0 * (1.0 - t);
                G = 140.0 - 30.0 * (1.0 - t);
                B = 40.0;
            } else {
                switch (background) {
                case SceneBackground::Stripes:
                    R = 60 + 30 * std::sin(x / 43.2);
                    G = 90 + 20 * std::cos(y / 52.2);
                    B = 150 + 40 * std::sin((x + y) / 31.4);
                    break;
                case SceneBackground::Waves:
                    R = 70 + 35 * std::sin((x - 2.0 * y) / 25.0);
                    G = 100 + 25 * std::sin(y / 70.0);
                    B = 160 + 30 * std::cos((3.0 * x + y) / 90.0);
                    break;
                case SceneBackground::Gradient:
                    R = 40 + 80.0 * x / width;
                    G = 80 + 60.0 * y / height;
                    B = 200 - 60.0 * (x + y) / (width + height);
                    break;
                case SceneBackground::Noise:
                    R = 70 + 40 * noiseR(x, y);
                    G = 110 + 40 * noiseG(x, y);
                    B = 170 + 40 * noiseB(x, y);
                    break;
                case SceneBackground::Checker: {
                    const bool odd = ((x / 48) + (y / 48)) % 2 != 0;
                    R = odd ? 40 : 120;
                    G = odd ? 120 : 70;
                    B = odd ? 180 : 110;
                    break;
                }
                case SceneBackground::Flat:
                default:
                    R = 60;
                    G = 90;
                    B = 150;
                    break;
                }
            }
            s.pixels[i] = 0xFF000000u | (std::uint32_t(SceneDetail::byte(R, truncate)) << 16) |
                          (std::uint32_t(SceneDetail::byte(G, truncate)) << 8) | SceneDetail::byte(B, truncate);
            s.inside[i] = d < 0.0;

            bool kept = false;
            switch (keep) {
            case KeepStroke::Ring:
                kept = std::abs(d + 0.5 * depth) < w;
                break;
            case KeepStroke::Patch:
                kept = d < -0.55 * depth;
                break;
            case KeepStroke::Cross:
                kept = (std::abs(x - cx) < w || std::abs(y - cy) < w) && d < -0.15 * depth;
                break;
            case KeepStroke::Scribble:
                kept = std::abs(y - cy - 0.25 * r * std::sin((x - cx) / (0.15 * r))) < w && d < -0.15 * depth;
                break;
            }
            const bool dropped = std::abs(d - 0.3 * r) < w || x < w || y < w || x >= width - w || y >= height - w;
            s.strokes[i] = kept ? 2 : dropped ? 1 : 0;
        }
    return s;
}

// Mirrors or transposes a per-pixel array of a width x height image (a transposed one is
// height x width). Each transform undoes itself: applied to the result, with the result's size,
// it gives the array back.
template <class T>
std::vector<T> transformed(const std::vector<T>& v, int width, int height, SceneTransform t)
{
    std::vector<T> out(v.size());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::size_t from = std::size_t(y) * std::size_t(width) + std::size_t(x);
            std::size_t to = from;
            switch (t) {
            case SceneTransform::MirrorX: to = std::size_t(y) * std::size_t(width) + std::size_t(width - 1 - x); break;
            case SceneTransform::MirrorY: to = std::size_t(height - 1 - y) * std::size_t(width) + std::size_t(x); break;
            case SceneTransform::Transpose: to = std::size_t(x) * std::size_t(height) + std::size_t(y); break;
            case SceneTransform::None: break;
            }
            out[to] = v[from];
        }
    return out;
}

inline SyntheticScene transformed(const SyntheticScene& s, SceneTransform t)
{
    SyntheticScene out;
    out.width = t == SceneTransform::Transpose ? s.height : s.width;
    out.height = t == SceneTransform::Transpose ? s.width : s.height;
    out.pixels = transformed(s.pixels, s.width, s.height, t);
    out.inside = transformed(s.inside, s.width, s.height, t);
    out.strokes = transformed(s.strokes, s.width, s.height, t);
    return out;
}

// Intersection over union of the object against the mask's pixels above 127.
inline double iou(const SyntheticScene& s, const std::vector<std::uint8_t>& mask)
{
    long long both = 0, either = 0;
    for (std::size_t i = 0; i < s.inside.size(); ++i) {
        const bool found = mask[i] > 127;
        both += found && s.inside[i];
        either += found || s.inside[i];
    }
    return either ? double(both) / double(either) : 0.0;
}

} // namespace RunTest
