#pragma once

// Fixtures of the step-1 tests: planes and stroke channels from plain arrays, the sample
// photographs of python3-skimage, and a calculation thread that records its messages.

#include "core/channels/Channel.h"
#include "core/channels/ChannelSet.h"
#include "core/datachannel/DataChannel.h"
#include "core/pixel/PixelPlane.h"
#include "core/progress/ProgressData.h"
#include "engine/common/ICalcThread.h"
#include "engine/step1/MattecoreStep1.h"

#include <QImage>
#include <QString>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace Step1Test {

using Tavno::DataStorage::DataChannel;
using Tavno::DataStorage::PixelPlane;
using Tavno::DataStorage::ProgressData;
using Tavno::Detail::RectT;
using Tavno::Detail::SizeT;

// An image as three byte arrays, row-major.
struct Rgb {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> r, g, b;

    Rgb() = default;
    Rgb(int w, int h) : width(w), height(h), r(std::size_t(w) * h), g(std::size_t(w) * h), b(std::size_t(w) * h) {}
    std::size_t at(int x, int y) const { return std::size_t(y) * std::size_t(width) + std::size_t(x); }
    void set(int x, int y, std::uint32_t rgb)
    {
        r[at(x, y)] = std::uint8_t(rgb >> 16);
        g[at(x, y)] = std::uint8_t(rgb >> 8);
        b[at(x, y)] = std::uint8_t(rgb);
    }
    std::uint32_t get(int x, int y) const
    {
        return 0xFF000000u | (std::uint32_t(r[at(x, y)]) << 16) | (std::uint32_t(g[at(x, y)]) << 8) | b[at(x, y)];
    }
};

// Stroke codes of the direction fixtures at (u, v) of a w x h picture: drop (1) on a frame 3 px
// wide, keep (2) on a bar 59 x 5 across the middle, else none.
inline std::uint8_t frameAndBarStroke(int u, int v, int w, int h)
{
    if (u < 3 || v < 3 || u >= w - 3 || v >= h - 3)
        return 1;
    return std::abs(v - h / 2) < 3 && std::abs(u - w / 2) < 30 ? 2 : 0;
}

inline PixelPlane makePlane(const Rgb& img)
{
    using namespace Tavno::DataStorage;
    PixelPlane plane(ChannelSet(3, Red, Green, Blue), CT_UInt8, SizeT<int>{img.width, img.height});
    const RectT<int> rect{0, 0, img.width, img.height};
    setData(*plane.channelReadWrite(Red), rect, img.r.data(), unsigned(img.width));
    setData(*plane.channelReadWrite(Green), rect, img.g.data(), unsigned(img.width));
    setData(*plane.channelReadWrite(Blue), rect, img.b.data(), unsigned(img.width));
    return plane;
}

inline DataChannel makeChannel(int w, int h, const std::vector<std::uint8_t>& values)
{
    DataChannel c(SizeT<int>{w, h}, Tavno::DataStorage::CT_UInt8);
    setData(c, RectT<int>{0, 0, w, h}, values.data(), unsigned(w));
    return c;
}

inline std::vector<std::uint8_t> readChannel(const DataChannel& c)
{
    std::vector<std::uint8_t> v(std::size_t(c.width()) * std::size_t(c.height()));
    getData(c, c.rect(), v.data(), unsigned(c.width()));
    return v;
}

// The folder of the sample photographs that python3-skimage installs.
inline std::string photoFolder()
{
    return "/usr/lib/python3/dist-packages/skimage/data/";
}

// Loads one of those photographs; an empty image when it cannot be read (the tests then fail:
// the set-up script installs the package).
inline Rgb loadPhoto(const std::string& name)
{
    QImage image(QString::fromStdString(photoFolder() + name));
    if (image.isNull())
        return {};
    image = image.convertToFormat(QImage::Format_RGB32);
    Rgb img(image.width(), image.height());
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            img.set(x, y, line[x] & 0xFFFFFFu);
    }
    return img;
}

// Drop strokes along the border, keep strokes across the middle.
inline std::vector<std::uint8_t> borderAndCrossStrokes(int w, int h)
{
    std::vector<std::uint8_t> s(std::size_t(w) * h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (x < 4 || y < 4 || x >= w - 4)
                s[std::size_t(y) * w + x] = 1;
            else if ((std::abs(x - w / 2) < 3 && y > h / 3 && y < h - h / 5) ||
                     (std::abs(y - h / 2) < 3 && x > w / 3 && x < w - w / 3))
                s[std::size_t(y) * w + x] = 2;
        }
    return s;
}

// A calculation thread that records the messages instead of showing them.
class FakeThread : public Tavno::ICalcThread {
public:
    ProgressData& progressData() override { return progress; }
    const ProgressData& progressData() const override { return progress; }
    int MsgCritical(const QString& errorStr, const QString& title) override
    {
        messages.push_back(errorStr);
        titles.push_back(title);
        return 0x4000;
    }

    ProgressData progress;
    std::vector<QString> messages;
    std::vector<QString> titles;
};

// Binds a thread as step 1's running thread for a scope.
class RunningThread {
public:
    explicit RunningThread(Tavno::ICalcThread* t) { MattecoreStep1::SetRunningThread(t); }
    ~RunningThread() { MattecoreStep1::SetRunningThread(nullptr); }
    RunningThread(const RunningThread&) = delete;
    RunningThread& operator=(const RunningThread&) = delete;
};

} // namespace Step1Test
