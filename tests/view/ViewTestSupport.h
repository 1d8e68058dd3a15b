#pragma once

// Helpers of the view tests: the critical messages of a test, a seeded generator, and image
// pyramids filled with known pixels.

#include "core/channels/ChannelSet.h"
#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelFormat.h"
#include "core/pyramid/DataPyramid.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include "MessageLog.h"
#include "QStringPrinting.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <vector>

namespace ViewTest {

using TestSupport::MessageLog;

class Random {
public:
    explicit Random(std::uint64_t seed) : m_state(seed * 6364136223846793005ULL + 1442695040888963407ULL) {}
    std::uint32_t Next()
    {
        m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<std::uint32_t>(m_state >> 33);
    }
    std::uint8_t Byte() { return std::uint8_t(Next()); }

private:
    std::uint64_t m_state;
};

inline Tavno::DataStorage::PixelFormat Format(std::initializer_list<Tavno::DataStorage::Channel> ids,
                                              Tavno::DataStorage::ChannelType type)
{
    std::vector<Tavno::DataStorage::Channel> list(ids);
    list.push_back(Tavno::DataStorage::ChannelListEnd);
    return Tavno::DataStorage::PixelFormat(list.data(), type);
}

// Random bytes for width x height pixels of the layout.
inline std::vector<std::uint8_t> RandomPixels(const Tavno::DataStorage::PixelFormat& layout, int width, int height,
                                              std::uint64_t seed)
{
    Random r(seed);
    std::vector<std::uint8_t> pixels(std::size_t(layout.pixelSize()) * std::size_t(width) * std::size_t(height));
    for (auto& b : pixels)
        b = r.Byte();
    return pixels;
}

// A pyramid of the layout's channels holding the pixels (tightly packed rows).
inline std::unique_ptr<Tavno::DataStorage::DataPyramid> MakePyramid(const Tavno::DataStorage::PixelFormat& layout,
                                                                    int width, int height,
                                                                    const std::vector<std::uint8_t>& pixels,
                                                                    const Tavno::CMM::ProfilePtr& profile = {})
{
    using namespace Tavno::DataStorage;
    std::unique_ptr<DataPyramid> p(new DataPyramid(layout, Tavno::Detail::SizeT<int>{width, height}, profile));
    setData(*p, Tavno::Detail::RectT<int>(0, 0, width, height), pixels.data(), unsigned(layout.pixelSize() * width),
            layout);
    // Announced, so that later pending rectangles are only what changes afterwards.
    p->NotifyChanges();
    return p;
}

} // namespace ViewTest
