#pragma once

// Small fixtures shared by the pixel-storage tests and the resampling tests.

#include "core/datachannel/DataChannel.h"
#include "core/geometry/Region.h"
#include "core/icc/ProfileBase.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <random>
#include <type_traits>
#include <vector>

namespace PixelTest {

// A profile that only knows its header colour space.
class FakeProfile : public Tavno::CMM::cProfileBase {
public:
    explicit FakeProfile(std::uint32_t signature) : signature_(signature) {}
    std::uint32_t dataColorSpaceSignature() const override { return signature_; }

private:
    std::uint32_t signature_;
};

inline Tavno::CMM::ProfilePtr profileOf(std::uint32_t signature)
{
    return Tavno::CMM::ProfilePtr(new FakeProfile(signature));
}

constexpr std::uint32_t kSigRGB = 0x52474220u;
constexpr std::uint32_t kSigGray = 0x47524159u;
constexpr std::uint32_t kSigCMYK = 0x434D594Bu;
constexpr std::uint32_t kSigLab = 0x4C616220u;

// Whether a region holds the pixel.
inline bool covers(const Tavno::Detail::Region& r, int x, int y)
{
    for (const Tavno::Detail::Rect& q : r)
        if (q.contains(x, y))
            return true;
    return false;
}

// Whether two regions cover the same pixels (lists may differ).
inline bool sameArea(const Tavno::Detail::Region& a, const Tavno::Detail::Region& b)
{
    return (a ^ b).isEmpty() && (b ^ a).isEmpty();
}

template <typename T>
std::vector<T> readChannel(const Tavno::DataStorage::DataChannel& ch)
{
    std::vector<T> v(size_t(ch.width()) * size_t(ch.height()));
    Tavno::DataStorage::getData(ch, ch.rect(), v.data(), unsigned(ch.width() * sizeof(T)));
    return v;
}

template <typename T>
void writeChannel(Tavno::DataStorage::DataChannel& ch, const std::vector<T>& v)
{
    Tavno::DataStorage::setData(ch, ch.rect(), v.data(), unsigned(ch.width() * sizeof(T)));
}

template <typename T>
T pixelAt(const Tavno::DataStorage::DataChannel& ch, int x, int y)
{
    T v{};
    Tavno::DataStorage::getData(ch, {x, y, x + 1, y + 1}, &v, sizeof(T));
    return v;
}

template <typename T>
void setPixel(Tavno::DataStorage::DataChannel& ch, int x, int y, T v)
{
    Tavno::DataStorage::setData(ch, {x, y, x + 1, y + 1}, &v, sizeof(T));
}

// Flat images and the halving oracle.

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
Image<T> randomImage(int w, int h, std::mt19937& rng)
{
    Image<T> img(w, h);
    for (T& v : img.px) {
        if constexpr (std::is_floating_point_v<T>)
            v = T(std::uniform_real_distribution<double>(0, 1)(rng));
        else
            v = T(std::uniform_int_distribution<int>(0, std::numeric_limits<T>::max())(rng));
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

// Flat-array halving of S into D = (S.left / 2, ...), written straight from the rules: a 2 x 2
// block gives its mean (method 0) or its top-right element (method 1); at an odd right or
// bottom end a column pair gives its mean or bottom, a row pair its mean or right, a lone
// corner is copied.
template <typename T>
void oracleHalve(Image<T>& dst, const Image<T>& src, const Tavno::Detail::Rect& S, int method)
{
    for (int j = S.top / 2; j < (S.bottom + 1) / 2; ++j) {
        for (int i = S.left / 2; i < (S.right + 1) / 2; ++i) {
            const int x = 2 * i, y = 2 * j;
            const bool twoCols = x + 1 < S.right, twoRows = y + 1 < S.bottom;
            T v;
            if (twoCols && twoRows) {
                const T a = src.at(x, y), b = src.at(x + 1, y), c = src.at(x, y + 1), d = src.at(x + 1, y + 1);
                if (method == 1)
                    v = b;
                else if constexpr (std::is_integral_v<T>)
                    v = T((unsigned(a) + b + c + d) / 4);
                else
                    v = T(T(T(a + b) + c) + d) / T(4);
            } else if (twoRows || twoCols) { // a column pair (top, bottom) or a row pair (left, right)
                const T a = src.at(x, y), b = twoRows ? src.at(x, y + 1) : src.at(x + 1, y);
                if (method == 1)
                    v = b;
                else if constexpr (std::is_integral_v<T>)
                    v = T((unsigned(a) + b + 1) / 2);
                else
                    v = T(a + b) / T(2);
            } else {
                v = src.at(x, y);
            }
            dst.at(i, j) = v;
        }
    }
}

// The next pyramid level of a whole image.
template <typename T>
Image<T> halvedImage(const Image<T>& src, int method)
{
    Image<T> out(std::max(1, (src.w + 1) / 2), std::max(1, (src.h + 1) / 2));
    oracleHalve(out, src, Tavno::Detail::Rect{0, 0, src.w, src.h}, method);
    return out;
}

} // namespace PixelTest
