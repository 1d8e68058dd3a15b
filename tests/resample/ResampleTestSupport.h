#pragma once

// Noise and smooth images, OpenCV bridges and tile probes shared by the resampling tests.

#include "core/channels/Channel.h"
#include "core/datachannel/DataChannel.h"

#include "pixel_test_support.h"

#include <opencv2/core.hpp>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <type_traits>
#include <vector>

namespace ResampleTest {

// Flat images and their channels as the pixel-storage tests make them.
using PixelTest::fromChannel;
using PixelTest::Image;
using PixelTest::toChannel;
using PixelTest::typeCode;

// Keys' cubic convolution kernel with a = -0.75, in double: the bicubic oracles' weights.
inline double keys(double d)
{
    d = std::fabs(d);
    const double a = -0.75;
    if (d <= 1)
        return (a + 2) * d * d * d - (a + 3) * d * d + 1;
    if (d < 2)
        return a * d * d * d - 5 * a * d * d + 8 * a * d - 4 * a;
    return 0;
}

template <typename T>
constexpr double fullScale()
{
    return std::is_floating_point_v<T> ? 1.0 : double(std::numeric_limits<T>::max());
}

template <typename T>
Image<T> noiseImage(int w, int h, std::mt19937& rng, double low = 0.0, double high = 1.0)
{
    Image<T> img(w, h);
    std::uniform_real_distribution<double> d(low, high);
    for (T& v : img.px) {
        const double u = d(rng);
        v = std::is_floating_point_v<T> ? T(u) : T(std::lround(u * fullScale<T>()));
    }
    return img;
}

// Low-frequency content: a sum of a few waves, spanning most of the type's range.
template <typename T>
Image<T> smoothImage(int w, int h, double period = 40.0, double phase = 0.0)
{
    Image<T> img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double u = 0.5 + 0.25 * std::sin((x + phase) / period * 2.0) + 0.2 * std::cos((y - phase) / period * 1.3) +
                             0.04 * std::sin((x + y) / period * 3.1);
            img.at(x, y) = std::is_floating_point_v<T> ? T(u) : T(std::lround(u * fullScale<T>()));
        }
    return img;
}

template <typename T>
int cvType()
{
    if constexpr (std::is_same_v<T, std::uint8_t>)
        return CV_8UC1;
    else if constexpr (std::is_same_v<T, std::uint16_t>)
        return CV_16UC1;
    else if constexpr (std::is_same_v<T, float>)
        return CV_32FC1;
    else
        return CV_64FC1;
}

template <typename T>
cv::Mat toMat(const Image<T>& img)
{
    cv::Mat m(img.h, img.w, cvType<T>());
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x)
            m.at<T>(y, x) = img.at(x, y);
    return m;
}

template <typename T>
Image<T> fromMat(const cv::Mat& m)
{
    Image<T> img(m.cols, m.rows);
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x)
            img.at(x, y) = m.at<T>(y, x);
    return img;
}

template <typename T>
T channelAt(const Tavno::DataStorage::DataChannel& ch, int x, int y)
{
    return PixelTest::pixelAt<T>(ch, x, y);
}

// Whether every tile wholly inside r is stored as one shared value (probed, not read).
inline bool tilesUniform(const Tavno::DataStorage::DataChannel& ch, int tx0, int ty0, int tx1, int ty1)
{
    for (int ty = ty0; ty < ty1; ++ty)
        for (int tx = tx0; tx < tx1; ++tx)
            if (!ch.isTileMonotone(ty * ch.tilesAcross() + tx))
                return false;
    return true;
}

} // namespace ResampleTest
