#pragma once

// Shared by the RAW development tests: planes filled from and read into flat arrays, mosaics
// made from full-colour pictures, progress objects that cancel after a number of steps, and
// the check that a step refused its input as a damaged file.

#include "core/channels/ChannelSet.h"
#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelFormat.h"
#include "core/pixel/PixelPlane.h"
#include "core/progress/ProgressData.h"
#include "formats/raw/development/CameraSensor.h"
#include "formats/FileFormatError.h"

#include <gtest/gtest.h>

#include <atomic>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace RawTest {

namespace DS = Tavno::DataStorage;
namespace FF = Tavno::Document::FileFormat;
using Tavno::Detail::RectT;
using Tavno::Detail::SizeT;
using FF::CameraSensor;

inline DS::ChannelSet rgbIds()
{
    return DS::ChannelSet(3, DS::Red, DS::Green, DS::Blue);
}

inline DS::ChannelSet gcmyIds()
{
    return DS::ChannelSet(4, DS::Green, DS::Cyan, DS::Magenta, DS::Yellow);
}

// Interleaved elements of the given channels (ascending ids) over the whole plane.
template <typename T>
std::vector<T> read(const DS::PixelPlane& plane, const DS::ChannelSet& ids, int type)
{
    const DS::PixelFormat format(ids, DS::ChannelType(type));
    std::vector<T> out(std::size_t(plane.width()) * plane.height() * ids.count());
    DS::getData(plane, plane.rect(), out.data(), unsigned(plane.width() * format.pixelSize()), format);
    return out;
}

template <typename T>
void write(DS::PixelPlane& plane, const DS::ChannelSet& ids, int type, const std::vector<T>& data)
{
    const DS::PixelFormat format(ids, DS::ChannelType(type));
    DS::setData(plane, plane.rect(), data.data(), unsigned(plane.width() * format.pixelSize()), format);
}

inline std::vector<float> readFloats(const DS::PixelPlane& plane, const DS::ChannelSet& ids)
{
    return read<float>(plane, ids, DS::CT_Float);
}

inline std::vector<unsigned short> readWords(const DS::PixelPlane& plane, const DS::ChannelSet& ids)
{
    return read<unsigned short>(plane, ids, DS::CT_UInt16);
}

// A float plane of the channels (plus Alpha when asked) holding the interleaved values.
inline DS::PixelPlane floatPlane(const DS::ChannelSet& ids, int w, int h, const std::vector<float>& values,
                                 bool alpha = false)
{
    DS::ChannelSet all = ids;
    if (alpha)
        all.add(DS::Alpha);
    DS::PixelPlane plane(all, DS::CT_Float, SizeT<int>{w, h});
    write(plane, ids, DS::CT_Float, values);
    return plane;
}

// The 2 x 8 pattern of a 2 x 2 arrangement given by its first two rows (channel indices).
inline QByteArray bayerPattern(int c00, int c01, int c10, int c11)
{
    QByteArray p(16, '\0');
    for (int r = 0; r < 8; ++r) {
        p[r * 2] = char((r & 1) ? c10 : c00);
        p[r * 2 + 1] = char((r & 1) ? c11 : c01);
    }
    return p;
}

inline QByteArray rggb()
{
    return bayerPattern(0, 1, 1, 2);
}

// A mosaic of a full-colour picture (interleaved RGB): each pixel keeps the channel of its
// colour, the others are 0.
inline std::vector<float> mosaicOf(const std::vector<float>& picture, int w, int h, const QByteArray& pattern,
                                   int channels = 3)
{
    std::vector<float> m(std::size_t(w) * h * channels, 0.0f);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int c = pattern[(y & 7) * 2 + (x & 1)];
            const std::size_t i = (std::size_t(y) * w + x) * channels + c;
            m[i] = picture[i];
        }
    return m;
}

inline std::vector<float> randomValues(std::size_t n, unsigned seed, float lo = 0.0f, float hi = 1.0f)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> value(lo, hi);
    std::vector<float> v(n);
    for (float& e : v)
        e = value(rng);
    return v;
}

// Cancels itself once the given number of steps has been counted.
class CancelAfter : public DS::ProgressData {
public:
    explicit CancelAfter(int steps) : left_(steps) { }
    void incStep() override
    {
        DS::ProgressData::incStep();
        count(1);
    }
    void addStep(int n) override
    {
        DS::ProgressData::addStep(n);
        count(n);
    }

private:
    void count(int n)
    {
        if ((left_ -= n) <= 0)
            cancel();
    }
    std::atomic<int> left_;
};

// The message of the format error f throws, or a note that it threw none.
inline std::string formatErrorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const FF::FileFormatError& e) {
        return e.message.toStdString();
    }
    return "no format error";
}

} // namespace RawTest
