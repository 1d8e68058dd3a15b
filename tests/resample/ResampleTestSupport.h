#pragma once

// Flat images, channel conversions and OpenCV bridges shared by the resampling tests.

#include "core/channels/Channel.h"
#include "core/datachannel/DataChannel.h"

#include <opencv2/core.hpp>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <type_traits>
#include <vector>

namespace ResampleTest {

template <typename T>
constexpr int typeCode()
{
    if constexpr (std::is_same_v<T, std::uint8_t>)
        return Tavno::DataStorage::CT_UInt8;
    else if constexpr (std::is_same_v<T, std::uint16_t>)
        return Tavno::DataStorage::CT_UInt16;
    else if constexpr (std::is_same_v<T, float>)
        return Tavno::DataStorage::CT_Float;
    else
        return Tavno::DataStorage::CT_Double;
}

template <typename T>
constexpr double fullScale()
{
    return std::is_floating_point_v<T> ? 1.0 : double(std::numeric_limits<T>::max());
}

template <typename T>
struct Image {
    int w = 0, h = 0;
    std::vector<T> px;

    Image() = default;
    Image(int width, int height, T v = T(0)) : w(width), h(height), px(size_t(width) * size_t(height), v) {}
    T& at(int x, int y) { return px[size_t(y) * w + x]; }
    T at(int x, int y) const { return px[size_t(y) * w + x]; }
    // Edge elements repeat outside.
    T clamped(int x, int y) const
    {
        return at(x < 0 ? 0 : (x >= w ? w - 1 : x), y < 0 ? 0 : (y >= h ? h - 1 : y));
    }
};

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
Tavno::DataStorage::DataChannel toChannel(const Image<T>& img)
{
    Tavno::DataStorage::DataChannel ch({img.w, img.h}, typeCode<T>());
    Tavno::DataStorage::setData(ch, {0, 0, img.w, img.h}, img.px.data(), unsigned(img.w * sizeof(T)));
    return ch;
}

template <typename T>
Image<T> fromChannel(const Tavno::DataStorage::DataChannel& ch)
{
    Image<T> img(ch.width(), ch.height());
    Tavno::DataStorage::getData(ch, ch.rect(), img.px.data(), unsigned(img.w * sizeof(T)));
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
    T v{};
    Tavno::DataStorage::getData(ch, {x, y, x + 1, y + 1}, &v, sizeof(T));
    return v;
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
