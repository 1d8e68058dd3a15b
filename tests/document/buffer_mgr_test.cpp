#include "core/channels/Channel.h"
#include "core/datachannel/DataChannel.h"
#include "core/pixel/PixelPlane.h"
#include "document/BufferMgr.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

using namespace Tavno::Document;
using namespace Tavno::DataStorage;
using Manager = Scriptable::tBufferMgr<PixelPlane>;
using Tavno::Detail::SizeT;

TEST(BufferMgr, one_name_and_type_gives_one_plane_and_another_type_another)
{
    Manager m;
    const ChannelSet rgb(3, Red, Green, Blue);
    PixelPlane* a = m.Get(QStringLiteral("shadow"), CT_UInt8, SizeT<int>(100, 50), rgb);
    PixelPlane* b = m.Get(QStringLiteral("shadow"), CT_UInt8, SizeT<int>(100, 50), rgb);
    PixelPlane* c = m.Get(QStringLiteral("shadow"), CT_UInt16, SizeT<int>(100, 50), rgb);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_EQ(a->channelType(Red), CT_UInt8);
    EXPECT_EQ(c->channelType(Red), CT_UInt16);
}

TEST(BufferMgr, planes_only_grow_and_gain_requested_channels)
{
    Manager m;
    PixelPlane* a = m.Get(QStringLiteral("p"), CT_Float, SizeT<int>(100, 40), ChannelSet(1, Alpha));
    PixelPlane* b = m.Get(QStringLiteral("p"), CT_Float, SizeT<int>(50, 20), ChannelSet(1, Alpha));
    EXPECT_EQ(a, b);
    EXPECT_EQ(b->size(), SizeT<int>(100, 40));

    // Width and height grow independently; a new channel is added of the requested type.
    PixelPlane* c = m.Get(QStringLiteral("p"), CT_Float, SizeT<int>(30, 90), ChannelSet(2, Alpha, Gray));
    EXPECT_EQ(c, a);
    EXPECT_EQ(c->size(), SizeT<int>(100, 90));
    EXPECT_TRUE(c->hasChannel(Gray));
    EXPECT_TRUE(c->hasChannel(Alpha));
    EXPECT_EQ(c->channelType(Gray), CT_Float);
}

TEST(BufferMgr, a_grown_plane_is_cleared_and_an_unchanged_one_keeps_its_values)
{
    Manager m;
    const float one = 1.0f;
    PixelPlane* a = m.Get(QStringLiteral("g"), CT_Float, SizeT<int>(70, 70), ChannelSet(1, Alpha));
    a->channelReadWrite(Alpha)->fillRect(Tavno::Detail::RectT<int>(0, 0, 70, 70), &one);
    PixelPlane* same = m.Get(QStringLiteral("g"), CT_Float, SizeT<int>(10, 10), ChannelSet(1, Alpha));
    float v = 0.0f;
    getData(*same->channelReadOnly(Alpha), Tavno::Detail::RectT<int>(69, 69, 70, 70), &v, sizeof(float));
    EXPECT_EQ(v, 1.0f);
    PixelPlane* grown = m.Get(QStringLiteral("g"), CT_Float, SizeT<int>(80, 70), ChannelSet(1, Alpha));
    for (auto at : {Tavno::Detail::RectT<int>(0, 0, 1, 1), Tavno::Detail::RectT<int>(75, 60, 76, 61)}) {
        getData(*grown->channelReadOnly(Alpha), at, &v, sizeof(float));
        EXPECT_EQ(v, 0.0f);
    }
}

TEST(BufferMgr, raw_buffer_keeps_its_size_and_contents_for_a_smaller_request)
{
    Manager m;
    std::uint8_t* a = m.Get<std::uint8_t>(QStringLiteral("row"), 400);
    ASSERT_NE(a, nullptr);
    for (int i = 0; i < 400; ++i)
        a[i] = std::uint8_t(i * 7);
    std::uint8_t* b = m.Get<std::uint8_t>(QStringLiteral("row"), 100);
    EXPECT_EQ(a, b);
    for (int i = 0; i < 400; ++i)
        ASSERT_EQ(b[i], std::uint8_t(i * 7)) << i;
}

TEST(BufferMgr, raw_buffer_is_shared_by_name_across_element_types_and_grows_keeping_contents)
{
    Manager m;
    std::uint8_t* bytes = m.Get<std::uint8_t>(QStringLiteral("line"), 8);
    std::memset(bytes, 0xAB, 8);
    // 10 floats need 40 bytes: the same entry grows and keeps its first 8 bytes.
    float* floats = m.Get<float>(QStringLiteral("line"), 10);
    const auto* again = reinterpret_cast<const std::uint8_t*>(floats);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(again[i], 0xAB);
    floats[9] = 2.5f;
    std::uint16_t* shorts = m.Get<std::uint16_t>(QStringLiteral("line"), 20);
    EXPECT_EQ(static_cast<void*>(shorts), static_cast<void*>(floats));
}

TEST(BufferMgr, an_impossible_raw_size_throws_instead_of_wrapping)
{
    Manager m;
    EXPECT_THROW(m.Get<float>(QStringLiteral("huge"), std::size_t(-1) / 2), std::bad_alloc);
}
