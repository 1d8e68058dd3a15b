#include "core/datachannel/DataChannel.h"
#include "core/tiles/MonotoneCache.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace Tavno::DataStorage;

namespace {

TileRef uniformTile(int e, const void* value)
{
    TileRef t(new TileDescriptor(unsigned(e)));
    t->lock(TileDescriptor::WriteLock);
    for (int i = 0; i < TileDescriptor::kElements; ++i)
        std::memcpy(static_cast<unsigned char*>(t->data()) + std::size_t(i) * e, value, std::size_t(e));
    t->markAsChanged();
    t->setMonotone(true);
    t->unlock(TileDescriptor::WriteLock);
    return t;
}

} // namespace

TEST(MonotoneCache, channels_share_the_tile_of_a_value_per_element_size)
{
    DataChannel a({10, 10}, CT_UInt16);
    DataChannel b({500, 300}, CT_UInt16);
    const unsigned short v = 0x0101;
    a.fillRect(a.rect(), &v);
    b.fillRect(b.rect(), &v);
    EXPECT_EQ(a.pointer_by_number(0), b.pointer_by_number(0));
    EXPECT_EQ(b.pointer_by_number(0), b.pointer_by_number(b.tileCount() - 1));
    DataChannel bytes({10, 10}, CT_UInt8); // the same bytes, another element size
    const unsigned char one = 1;
    bytes.fillRect(bytes.rect(), &one);
    EXPECT_NE(bytes.pointer_by_number(0), a.pointer_by_number(0));
}

TEST(MonotoneCache, values_with_the_same_key_are_told_apart)
{
    cMonotoneCache cache;
    const std::uint32_t x = 0x11223344, y = 0x99223344; // differ only in the top byte
    std::uint32_t kx = 0, ky = 0;
    TileRef probe;
    EXPECT_FALSE(cache.Find(probe, kx, 4, &x));
    EXPECT_FALSE(cache.Find(probe, ky, 4, &y));
    EXPECT_EQ(kx, ky);
    TileRef tx, ty;
    cache.getMonotone(tx, 4, &x);
    cache.getMonotone(ty, 4, &y);
    EXPECT_NE(tx.get(), ty.get());
    EXPECT_EQ(cache.size(), 2);
    TileRef found;
    std::uint32_t k = 0;
    ASSERT_TRUE(cache.Find(found, k, 4, &y));
    EXPECT_EQ(found.get(), ty.get());
    ASSERT_TRUE(cache.Find(found, k, 4, &x));
    EXPECT_EQ(found.get(), tx.get());

    // Sizes above 4 compare the whole value too.
    const unsigned char a[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    const unsigned char b[8] = {1, 2, 3, 4, 5, 6, 7, 9};
    TileRef ta, tb;
    cache.getMonotone(ta, 8, a);
    cache.getMonotone(tb, 8, b);
    EXPECT_NE(ta.get(), tb.get());
    unsigned char out[8];
    tb->getMonotoneValue(out);
    EXPECT_EQ(std::memcmp(out, b, 8), 0);
}

TEST(MonotoneCache, offering_purges_unused_entries_only_at_101)
{
    cMonotoneCache cache;
    std::vector<TileRef> held;
    for (std::uint32_t v = 0; v < 101; ++v) {
        TileRef t = uniformTile(4, &v);
        cache.cacheMonotone(t, 4);
        if (v % 40 != 7) // 7, 47 and 87 are left to the cache alone
            held.push_back(t);
    }
    ASSERT_EQ(cache.size(), 101);
    const std::uint32_t fresh = 5000;
    TileRef t = uniformTile(4, &fresh);
    cache.cacheMonotone(t, 4);
    EXPECT_EQ(cache.size(), 99);
    EXPECT_TRUE(cache.isExist(t.get()));

    // Requesting a new value never purges.
    while (cache.size() < 101) {
        const std::uint32_t v = 6000 + std::uint32_t(cache.size());
        TileRef x = uniformTile(4, &v);
        cache.cacheMonotone(x, 4); // not held: unused from now on
    }
    const std::uint32_t requested = 7000;
    TileRef r;
    cache.getMonotone(r, 4, &requested);
    EXPECT_EQ(cache.size(), 102);
}

TEST(MonotoneCache, offering_an_equal_value_hands_back_the_cached_tile)
{
    cMonotoneCache cache;
    const unsigned char v = 77;
    TileRef first = uniformTile(1, &v);
    cache.cacheMonotone(first, 1);
    TileRef second = uniformTile(1, &v);
    const TileDescriptor* own = second.get();
    cache.cacheMonotone(second, 1);
    EXPECT_EQ(second.get(), first.get());
    EXPECT_NE(second.get(), own);
    EXPECT_EQ(cache.size(), 1);
}

TEST(MonotoneCache, null_value_means_zero_bytes)
{
    cMonotoneCache cache;
    TileRef t;
    cache.getMonotone(t, 8, nullptr);
    unsigned char out[8];
    std::memset(out, 0xFF, 8);
    t->getMonotoneValue(out);
    for (unsigned char c : out)
        EXPECT_EQ(c, 0);
    t->lock(TileDescriptor::ReadLock);
    const auto* p = static_cast<const unsigned char*>(t->data());
    EXPECT_EQ(p[8 * 4095 + 7], 0);
    t->unlock(TileDescriptor::ReadLock);
}

TEST(MonotoneCache, drop_unused_keeps_tiles_in_use)
{
    cMonotoneCache cache;
    std::vector<TileRef> held(5);
    for (int v = 0; v < 5; ++v)
        cache.getMonotone(held[size_t(v)], 2, &v);
    EXPECT_EQ(cache.dropUnused(), 0);
    held[1].reset();
    held[3].reset();
    EXPECT_EQ(cache.dropUnused(), 2);
    EXPECT_EQ(cache.size(), 3);
}
