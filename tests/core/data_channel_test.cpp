#include "core/datachannel/DataChannel.h"
#include "core/tiles/MonotoneCache.h"
#include "core/tiles/StorageRuntime.h"

#include <QString>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace Tavno::DataStorage;
using Tavno::Detail::PointT;
using Tavno::Detail::Rect;
using Tavno::Detail::Region;

namespace {

const TileDescriptor* cachedTile(int elementSize, const void* value)
{
    TileRef t;
    MonotoneCache::getMonotone(t, elementSize, value);
    return t.get();
}

template <typename T>
T pixel(const DataChannel& ch, int x, int y)
{
    T v{};
    getData(ch, {x, y, x + 1, y + 1}, &v, sizeof(T));
    return v;
}

template <typename T>
void setPixel(DataChannel& ch, int x, int y, T v)
{
    setData(ch, {x, y, x + 1, y + 1}, &v, sizeof(T));
}

} // namespace

TEST(DataChannel, new_channel_is_one_shared_zero_tile)
{
    DataChannel ch({1000, 1000}, CT_Float);
    EXPECT_EQ(ch.elementSize(), 4u);
    EXPECT_EQ(ch.tilesAcross(), 16);
    EXPECT_EQ(ch.tilesDown(), 16);
    const float zero = 0.0f;
    const TileDescriptor* z = cachedTile(4, &zero);
    for (int t = 0; t < ch.tileCount(); ++t)
        ASSERT_EQ(ch.pointer_by_number(t), z) << t;
    EXPECT_THROW(ch.pointer_by_number(256), std::out_of_range);
}

TEST(DataChannel, element_size_zero_is_refused)
{
    try {
        DataChannel ch({10, 10}, 0);
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "DataChannel with element size = 0");
    }
    DataChannel src({10, 10}, CT_UInt8);
    EXPECT_THROW(DataChannel(src, 0), std::runtime_error);
    // Tiles hold elements of at most 127 bytes; larger or unknown codes are refused.
    for (int type : {128, 1000, -5, -100})
        EXPECT_THROW(DataChannel({10, 10}, type), std::runtime_error) << type;
    EXPECT_NO_THROW(DataChannel({10, 10}, 127));
}

TEST(DataChannel, writing_one_pixel_gives_only_that_slot_a_private_tile)
{
    DataChannel ch({200, 130}, CT_UInt8);
    const TileDescriptor* zero = ch.pointer_by_number(0);
    setPixel<unsigned char>(ch, 70, 5, 9);
    for (int t = 0; t < ch.tileCount(); ++t) {
        if (t == 1)
            EXPECT_NE(ch.pointer_by_number(t), zero);
        else
            EXPECT_EQ(ch.pointer_by_number(t), zero) << t;
    }
    EXPECT_EQ(pixel<unsigned char>(ch, 70, 5), 9);
    EXPECT_EQ(pixel<unsigned char>(ch, 71, 5), 0);
}

TEST(DataChannel, probed_uniform_tile_resolves_to_the_cached_tile_on_demand)
{
    DataChannel ch({128, 128}, CT_UInt16);
    {
        DataChannel::TileReadWrite w(&ch, 3, DataChannel::TileReadWrite::ProbeLater);
        auto* p = static_cast<unsigned short*>(w.data());
        for (int i = 0; i < 4096; ++i)
            p[i] = 777;
    }
    EXPECT_EQ(ch.pointer_by_number(3)->uniformState(), 2);
    const unsigned short v = 777;
    EXPECT_NE(ch.pointer_by_number(3), cachedTile(2, &v));
    EXPECT_TRUE(ch.isTileMonotone(3));
    EXPECT_EQ(ch.pointer_by_number(3), cachedTile(2, &v));
}

TEST(DataChannel, full_check_at_write_end_shares_a_uniform_tile_at_once)
{
    DataChannel ch({128, 64}, CT_UInt8);
    std::vector<unsigned char> buf(64 * 64, 42);
    setData(ch, {64, 0, 128, 64}, buf.data(), 64);
    const unsigned char v = 42;
    EXPECT_EQ(ch.pointer_by_number(1), cachedTile(1, &v));
}

TEST(DataChannel, edge_tile_counts_only_its_part_inside_the_channel)
{
    DataChannel ch({100, 64}, CT_UInt8);
    {
        // The whole tile is written with a pattern; the part inside the channel with 5.
        DataChannel::TileReadWrite w(&ch, 1);
        auto* p = static_cast<unsigned char*>(w.data());
        for (int i = 0; i < 4096; ++i)
            p[i] = static_cast<unsigned char>((i & 63) < 36 ? 5 : i);
    }
    const unsigned char v = 5;
    EXPECT_EQ(ch.pointer_by_number(1), cachedTile(1, &v));
    DataChannel::TileReadOnly r(&ch, 1);
    EXPECT_EQ(static_cast<const unsigned char*>(r.data())[63], 5); // outside part now holds it too
}

TEST(DataChannel, only_the_last_of_two_writers_examines_the_tile)
{
    DataChannel ch({64, 64}, CT_UInt8);
    DataChannel::TileReadWrite a(&ch, 0, DataChannel::TileReadWrite::CheckNow);
    std::memset(a.data(), 3, 4096);
    DataChannel::TileReadWrite b(a);
    TileDescriptor* d = a.descriptor();
    a.done();
    EXPECT_EQ(ch.pointer_by_number(0), d);
    EXPECT_EQ(d->uniformState(), 0);
    b.done();
    const unsigned char v = 3;
    EXPECT_EQ(ch.pointer_by_number(0), cachedTile(1, &v));
}


// A second writer that opens the tile while the first one ends it, after the first one's last
// write: the first must not swap the tile for the cached tile of its uniform value, or the
// second's write is lost. Both a full check (CheckNow) and an edge tile (only its part inside
// the channel counts) swap, so both are tried many times.
TEST(DataChannel, a_writer_opening_while_another_ends_the_tile_keeps_its_write)
{
    struct Case {
        const char* name;
        Tavno::Detail::SizeT<int> size;
        int strategy;
    };
    const Case cases[] = {
        {"full check", {64, 64}, DataChannel::TileReadWrite::CheckNow},
        {"edge tile", {40, 40}, DataChannel::TileReadWrite::ProbeLater},
    };
    for (const Case& c : cases) {
        int lost = 0;
        for (int round = 0; round < 1000 && lost == 0; ++round) {
            DataChannel ch(c.size, CT_UInt8);
            std::atomic<bool> filled{false};
            std::thread first([&] {
                DataChannel::TileReadWrite a(&ch, 0, c.strategy);
                std::memset(a.data(), 5, 4096);
                filled.store(true);
                a.done();
            });
            // Opens after the first writer's last write, as the first writer ends the tile.
            while (!filled.load())
                std::this_thread::yield();
            {
                DataChannel::TileReadWrite b(&ch, 0, DataChannel::TileReadWrite::KnownMixed);
                static_cast<unsigned char*>(b.data())[65] = 7;
            }
            first.join();
            lost += pixel<unsigned char>(ch, 1, 1) == 7 ? 0 : 1;
        }
        EXPECT_EQ(lost, 0) << c.name;
    }
}


// A writer that saw two values decides the tile: no look at the data follows, so even bytes
// that a check would find uniform (here on purpose) leave a private tile read as not uniform,
// where the full check shares the cached tile of the value.
TEST(DataChannel, a_write_known_mixed_is_decided_by_the_writer_without_a_look)
{
    for (int strategy : {int(DataChannel::TileReadWrite::KnownMixed), int(DataChannel::TileReadWrite::CheckNow)}) {
        DataChannel ch({64, 64}, CT_Float);
        TileDescriptor* d = nullptr;
        {
            DataChannel::TileReadWrite w(&ch, 0, strategy);
            auto* p = static_cast<float*>(w.data());
            std::fill(p, p + 4096, 0.25f);
            d = w.descriptor();
        }
        const float v = 0.25f;
        if (strategy == DataChannel::TileReadWrite::KnownMixed) {
            EXPECT_EQ(ch.pointer_by_number(0), d);
            EXPECT_EQ(d->uniformState(), 0);
            EXPECT_FALSE(ch.isTileMonotone(0));
        } else {
            EXPECT_EQ(ch.pointer_by_number(0), cachedTile(4, &v));
        }
    }
}

TEST(DataChannel, resize_keeps_tiles_and_zeroes_the_new_area)
{
    DataChannel ch({100, 100}, CT_UInt8);
    const unsigned char seven = 7;
    ch.fillRect(ch.rect(), &seven);
    setPixel<unsigned char>(ch, 10, 10, 1);
    const TileDescriptor* t0 = ch.pointer_by_number(0);
    const TileDescriptor* t1 = ch.pointer_by_number(1);
    ch.resize({200, 50}, true);
    EXPECT_EQ(ch.tilesAcross(), 4);
    EXPECT_EQ(ch.tilesDown(), 1);
    EXPECT_EQ(ch.pointer_by_number(0), t0);
    EXPECT_EQ(pixel<unsigned char>(ch, 10, 10), 1);
    EXPECT_EQ(pixel<unsigned char>(ch, 99, 49), 7);
    EXPECT_EQ(pixel<unsigned char>(ch, 100, 0), 0); // was outside the old width, in a kept tile
    EXPECT_EQ(pixel<unsigned char>(ch, 127, 49), 0);
    EXPECT_EQ(pixel<unsigned char>(ch, 199, 0), 0);
    (void)t1;
    const unsigned char zero = 0;
    EXPECT_EQ(ch.pointer_by_number(2), cachedTile(1, &zero));
    EXPECT_EQ(ch.pointer_by_number(3), cachedTile(1, &zero));

    DataChannel fresh({100, 100}, CT_UInt8);
    fresh.fillRect(fresh.rect(), &seven);
    fresh.resize({30, 30}, false);
    EXPECT_EQ(pixel<unsigned char>(fresh, 5, 5), 0);
}

TEST(DataChannel, conversion_constructor_converts_uniform_tiles_as_one_value)
{
    DataChannel src({130, 70}, CT_UInt8);
    const unsigned char v = 51;
    src.fillRect(src.rect(), &v);
    setPixel<unsigned char>(src, 0, 0, 255);
    DataChannel f(src, CT_Float);
    EXPECT_EQ(f.type(), CT_Float);
    EXPECT_FLOAT_EQ(pixel<float>(f, 0, 0), 1.0f);
    EXPECT_EQ(pixel<float>(f, 129, 69), 51.0f * (1.0f / 255.0f));
    const float converted = 51.0f * (1.0f / 255.0f);
    EXPECT_EQ(f.pointer_by_number(2), cachedTile(4, &converted));

    DataChannel same(src, CT_UInt8);
    EXPECT_TRUE(same.fastIsClone(src));
}

TEST(DataChannel, conversion_of_opaque_elements_gives_zeros_not_garbage)
{
    static QString lastMessage;
    lastMessage.clear();
    const QtMessageHandler old = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& m) { lastMessage = m; });
    DataChannel src({70, 10}, 3);
    const unsigned char v[3] = {1, 2, 3};
    src.fillRect(src.rect(), v);
    DataChannel dst(src, CT_UInt8);
    qInstallMessageHandler(old);
    EXPECT_EQ(lastMessage.toStdString(), "can't convert memory for src type: 3, dst type: -1\n");
    EXPECT_EQ(pixel<unsigned char>(dst, 69, 9), 0);
}

TEST(DataChannel, fill_of_the_whole_channel_shares_one_tile_including_edges)
{
    DataChannel ch({100, 100}, CT_UInt8);
    const unsigned char v = 200;
    ch.fillRect(ch.rect(), &v);
    const TileDescriptor* c = cachedTile(1, &v);
    for (int t = 0; t < 4; ++t)
        EXPECT_EQ(ch.pointer_by_number(t), c) << t;
    const TileDescriptor* before = ch.pointer_by_number(0);
    ch.fillRect({10, 10, 20, 20}, &v); // already holds the value
    EXPECT_EQ(ch.pointer_by_number(0), before);
    ch.fillRect({-5, -5, 1000, 1000}, nullptr);
    const unsigned char zero = 0;
    EXPECT_EQ(ch.pointer_by_number(3), cachedTile(1, &zero));
}

// A fill of the whole channel over tiles written before and tiles shared with a copy: every
// slot then holds the value's one tile, the written tiles are let go (their records back in the
// pool) and the copy keeps what it shared.
TEST(DataChannel, a_whole_fill_gives_back_written_tiles_and_leaves_copies_alone)
{
    const unsigned char v = 42, none = 0;
    TileRef held, zero; // the cached tiles of the value and of a new channel, made before the count
    MonotoneCache::getMonotone(held, 1, &v);
    MonotoneCache::getMonotone(zero, 1, &none);
    const std::uint32_t records = StorageRuntime::instance().pool().used();
    DataChannel ch({300, 130}, CT_UInt8);
    for (int t = 0; t < ch.tileCount(); ++t)
        setPixel<unsigned char>(ch, (t % ch.tilesAcross()) * 64 + 3, (t / ch.tilesAcross()) * 64 + 1,
                                static_cast<unsigned char>(t + 1));
    ASSERT_EQ(StorageRuntime::instance().pool().used(), records + std::uint32_t(ch.tileCount()));
    const DataChannel copy(ch);
    setPixel<unsigned char>(ch, 70, 70, 99); // tile 6 private again, its old tile the copy's alone
    ch.fillRect({-10, -10, 400, 200}, &v);
    for (int t = 0; t < ch.tileCount(); ++t)
        EXPECT_EQ(ch.pointer_by_number(t), held.get()) << t;
    EXPECT_EQ(StorageRuntime::instance().pool().used(), records + std::uint32_t(copy.tileCount()));
    for (int t = 0; t < copy.tileCount(); ++t)
        EXPECT_EQ(pixel<unsigned char>(copy, (t % copy.tilesAcross()) * 64 + 3, (t / copy.tilesAcross()) * 64 + 1),
                  t + 1);
    EXPECT_EQ(pixel<unsigned char>(ch, 70, 70), 42);
}

TEST(DataChannel, copy_shares_aligned_whole_tiles_and_moves_the_rest)
{
    struct Case {
        Rect source;
        PointT<int> to;
        int sharedTiles; // destination tiles referring to a source descriptor afterwards
    };
    const Case cases[] = {
        {{0, 0, 128, 128}, {64, 64}, 4},   // on the grid: four whole tiles shared, no pixel moved
        {{0, 0, 128, 128}, {65, 64}, 0},   // off the grid: element by element
        {{-10, -10, 128, 128}, {0, 0}, 0}, // clipped on both sides: lands at (10, 10)
    };
    for (const Case& c : cases) {
        DataChannel src({256, 256}, CT_UInt8);
        // A distinct, non-uniform pattern in every source tile.
        std::vector<unsigned char> buf(256 * 256);
        for (size_t i = 0; i < buf.size(); ++i)
            buf[i] = static_cast<unsigned char>(i * 7 + i / 256);
        setData(src, src.rect(), buf.data(), 256);
        DataChannel dst({256, 256}, CT_UInt8);
        dst.copy(src, c.source, c.to);
        int shared = 0;
        for (int t = 0; t < dst.tileCount(); ++t)
            for (int s = 0; s < src.tileCount(); ++s)
                if (dst.pointer_by_number(t) == src.pointer_by_number(s))
                    ++shared;
        const Rect clipped = c.source & src.rect();
        const int ox = c.to.x - c.source.left, oy = c.to.y - c.source.top;
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) {
                const int sx = x - ox, sy = y - oy;
                const unsigned char expected = clipped.contains(sx, sy) ? buf[size_t(sy) * 256 + sx] : 0;
                ASSERT_EQ(pixel<unsigned char>(dst, x, y), expected) << x << "," << y;
            }
        EXPECT_EQ(shared, c.sharedTiles) << c.source << " to " << c.to.x << "," << c.to.y;
    }
}

TEST(DataChannel, copy_converts_between_types_and_fills_from_uniform_tiles)
{
    DataChannel src({100, 100}, CT_UInt8);
    const unsigned char v = 128;
    src.fillRect(src.rect(), &v);
    setPixel<unsigned char>(src, 1, 1, 255);
    DataChannel dst({100, 100}, CT_Float);
    dst.copy(src, {0, 0, 100, 100}, {3, 0});
    EXPECT_EQ(pixel<float>(dst, 4, 1), 1.0f);
    EXPECT_EQ(pixel<float>(dst, 99, 99), 128.0f * (1.0f / 255.0f));
    EXPECT_EQ(pixel<float>(dst, 2, 50), 0.0f);
}

TEST(DataChannel, uniformity_of_part_of_a_tile)
{
    DataChannel ch({64, 64}, CT_Float);
    std::vector<float> buf(64 * 64);
    for (int i = 0; i < 4096; ++i)
        buf[size_t(i)] = (i % 64) < 20 && i / 64 < 30 ? 0.25f : float(i);
    setData(ch, ch.rect(), buf.data(), 64 * 4);
    float value = -1;
    EXPECT_TRUE(ch.isMonotone(Rect{0, 0, 20, 30}, &value));
    EXPECT_EQ(value, 0.25f);
    EXPECT_FALSE(ch.isMonotone(Rect{0, 0, 21, 30}, &value));
    EXPECT_FALSE(ch.isMonotone(&value));
    Region two;
    two.Include(Rect{0, 0, 5, 5});
    two.Include(Rect{10, 10, 20, 20});
    EXPECT_TRUE(ch.isMonotone(two, &value));
    two.Include(Rect{40, 40, 41, 41});
    EXPECT_FALSE(ch.isMonotone(two, &value));
}

TEST(DataChannel, fast_clone_follows_tile_identity)
{
    DataChannel a({300, 200}, CT_UInt8);
    DataChannel b(a);
    EXPECT_TRUE(a.fastIsClone(b));
    setPixel<unsigned char>(b, 150, 100, 1);
    EXPECT_FALSE(a.fastIsClone(b));
    setPixel<unsigned char>(b, 150, 100, 0);
    EXPECT_TRUE(a.fastIsClone(b)); // the rewritten tile resolves to the cached zero tile
    EXPECT_FALSE(a.fastIsClone(DataChannel({64, 64}, CT_UInt8)));
}

TEST(DataChannel, differences_are_the_written_tiles_clipped)
{
    DataChannel a({150, 100}, CT_UInt8);
    DataChannel b(a);
    setPixel<unsigned char>(b, 140, 90, 5);
    Region r;
    a.fastAddDifferences(b, r);
    EXPECT_EQ(r.rects(), (std::vector<Rect>{{128, 64, 150, 100}}));
    Region sizes;
    a.fastAddDifferences(DataChannel({10, 10}, CT_UInt8), sizes);
    EXPECT_EQ(sizes.rects(), (std::vector<Rect>{{0, 0, 150, 100}}));
    Region none;
    a.fastAddDifferences(a, none);
    EXPECT_TRUE(none.isEmpty());
}

TEST(DataChannel, copy_on_write_leaves_the_other_channel_unchanged)
{
    DataChannel a({200, 200}, CT_UInt16);
    std::vector<unsigned short> buf(200 * 200);
    for (size_t i = 0; i < buf.size(); ++i)
        buf[i] = static_cast<unsigned short>(i);
    setData(a, a.rect(), buf.data(), 400);
    DataChannel b(a);
    setPixel<unsigned short>(a, 10, 10, 1);
    setPixel<unsigned short>(b, 199, 199, 2);
    EXPECT_EQ(pixel<unsigned short>(b, 10, 10), buf[10 * 200 + 10]);
    EXPECT_EQ(pixel<unsigned short>(a, 199, 199), buf[199 * 200 + 199]);
    Region r;
    a.fastAddDifferences(b, r);
    EXPECT_EQ(r.rects(), (std::vector<Rect>{{0, 0, 64, 64}, {192, 192, 200, 200}}));
}

TEST(DataChannel, opposite_pairings_do_not_deadlock)
{
    DataChannel a({256, 256}, CT_UInt8);
    DataChannel b(a);
    std::thread t1([&] {
        for (int i = 0; i < 2000; ++i) {
            Region r;
            a.fastAddDifferences(b, r);
            (void)a.fastIsClone(b);
        }
    });
    std::thread t2([&] {
        for (int i = 0; i < 2000; ++i) {
            Region r;
            b.fastAddDifferences(a, r);
            b.tileCopy(1, a, 1);
        }
    });
    t1.join();
    t2.join();
    EXPECT_TRUE(a.fastIsClone(b));
}

TEST(DataChannel, threads_on_different_tiles_and_copies)
{
    DataChannel ch({512, 64}, CT_UInt8);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&ch, t] {
            for (int round = 0; round < 50; ++round) {
                const unsigned char v = static_cast<unsigned char>(t * 16 + round % 7);
                ch.fillRect({t * 64 + 1, 1, t * 64 + 60, 60}, &v);
                DataChannel snapshot(ch);
                ASSERT_EQ(pixel<unsigned char>(snapshot, t * 64 + 5, 5), v);
            }
        });
    }
    for (auto& th : threads)
        th.join();
    for (int t = 0; t < 8; ++t)
        EXPECT_EQ(pixel<unsigned char>(ch, t * 64 + 5, 5), static_cast<unsigned char>(t * 16 + 49 % 7));
}

// Asking for tiles' records ahead of their opening reads each slot under its stripe's lock while
// other threads replace the slots (a sanitizer sees it otherwise), reads nothing past the grid
// for ranges that reach beyond it, and changes nothing.
TEST(DataChannel, requesting_tiles_while_others_refill_them_changes_nothing)
{
    DataChannel ch({300, 130}, CT_UInt8);
    std::atomic<bool> done{false};
    std::thread requester([&] {
        while (!done.load())
            for (const auto& range : {std::pair{-7, 3}, std::pair{0, ch.tileCount()}, std::pair{9, 100}, std::pair{5, 2}})
                ch.requestTiles(range.first, range.second);
    });
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t)
        writers.emplace_back([&ch, t] {
            for (int round = 0; round < 200; ++round) {
                const unsigned char v = static_cast<unsigned char>(t * 16 + round % 5);
                ch.fillRect({t * 64, 0, t * 64 + 64, 130}, &v);
            }
        });
    for (auto& w : writers)
        w.join();
    done = true;
    requester.join();
    for (int t = 0; t < 4; ++t)
        for (int y : {0, 64, 129})
            EXPECT_EQ(pixel<unsigned char>(ch, t * 64 + 3, y), static_cast<unsigned char>(t * 16 + 199 % 5));
    EXPECT_EQ(pixel<unsigned char>(ch, 299, 129), 0);
}

// The value of a uniform tile, for every element size: a tile filled whole, and a tile whose
// written data turned out uniform only when probed (it then resolves to the shared tile first).
TEST(DataChannel, a_uniform_tile_gives_its_value_for_every_element_size)
{
    struct Case {
        int type;
        unsigned int size;
        unsigned char byte; // every byte of the value
    };
    for (const Case& c : {Case{CT_UInt8, 1, 0xA5}, Case{CT_UInt16, 2, 0x3C}, Case{CT_Float, 4, 0x41},
                          Case{CT_Double, 8, 0x40}}) {
        SCOPED_TRACE(c.size);
        DataChannel ch({128, 64}, c.type);
        unsigned char value[8];
        std::memset(value, c.byte, sizeof value);
        ch.fillRect({0, 0, 64, 64}, value);
        {
            DataChannel::TileReadWrite w(&ch, 1, DataChannel::TileReadWrite::ProbeLater);
            auto* p = static_cast<unsigned char*>(w.data());
            std::memset(p, c.byte ^ 0xFF, std::size_t(4096) * c.size);
        }
        for (int tile : {0, 1}) {
            const unsigned char expected = tile == 0 ? c.byte : static_cast<unsigned char>(c.byte ^ 0xFF);
            // The value first: the probed tile is resolved by that call alone.
            unsigned char got[8];
            std::memset(got, 0, sizeof got);
            ch.getTileMonotoneValue(tile, got);
            ASSERT_TRUE(ch.isTileMonotone(tile));
            for (unsigned int i = 0; i < c.size; ++i)
                EXPECT_EQ(got[i], expected) << "tile " << tile << " byte " << i;
        }
    }
}

// Readers of uniform values while another thread keeps filling the same tiles with one value
// or another: every read is one of the two values, never a torn or freed one.
TEST(DataChannel, uniform_values_read_while_the_tiles_are_refilled)
{
    DataChannel ch({256, 128}, CT_Float);
    const float first = 0.25f, second = 0.75f;
    ch.fillRect(ch.rect(), &first);
    std::atomic<bool> stop{false};
    std::atomic<int> strange{0};
    std::vector<std::thread> readers;
    for (int r = 0; r < 6; ++r) {
        readers.emplace_back([&] {
            while (!stop.load()) {
                for (int t = 0; t < ch.tileCount(); ++t) {
                    if (!ch.isTileMonotone(t))
                        continue;
                    float v = -1.0f;
                    ch.getTileMonotoneValue(t, &v);
                    if (v != first && v != second)
                        strange.fetch_add(1);
                }
            }
        });
    }
    for (int round = 0; round < 400; ++round) {
        const int t = round % ch.tileCount();
        ch.tileFill(t, round % 2 ? &second : &first);
    }
    stop.store(true);
    for (auto& th : readers)
        th.join();
    EXPECT_EQ(strange.load(), 0);
}

// Only a tile already decided uniform tells its value without a look at its data: a tile
// written but not yet examined, a mixed one and elements over four bytes do not.
TEST(DataChannel, known_uniform_value_only_for_tiles_already_decided)
{
    DataChannel ch({192, 64}, CT_UInt16);
    const unsigned short filled = 513;
    ch.fillRect({0, 0, 64, 64}, &filled);
    {
        DataChannel::TileReadWrite w(&ch, 1, DataChannel::TileReadWrite::ProbeLater);
        auto* p = static_cast<unsigned short*>(w.data());
        std::fill(p, p + 4096, static_cast<unsigned short>(7));
    }
    setPixel<unsigned short>(ch, 130, 3, 9); // tile 2 mixed
    unsigned short v = 0;
    EXPECT_TRUE(ch.knownUniformValue(0, &v));
    EXPECT_EQ(v, filled);
    EXPECT_FALSE(ch.knownUniformValue(1, &v)) << "undecided: finding out would read the tile";
    EXPECT_FALSE(ch.knownUniformValue(2, &v));
    EXPECT_FALSE(ch.knownUniformValue(3, &v)) << "outside the channel";
    ASSERT_TRUE(ch.isTileMonotone(1));
    EXPECT_TRUE(ch.knownUniformValue(1, &v));
    EXPECT_EQ(v, 7);

    DataChannel wide({64, 64}, CT_Double);
    const double d = 0.5;
    wide.fillRect(wide.rect(), &d);
    double out = 0.0;
    EXPECT_FALSE(wide.knownUniformValue(0, &out));
}

// Writing a uniform tile's own value over part or all of it keeps the shared tile; any other
// value in the written part gives the tile its own copy with the new values.
TEST(DataChannel, writing_a_uniform_tiles_own_value_keeps_the_shared_tile)
{
    DataChannel ch({128, 100}, CT_Float);
    const float value = 0.75f;
    ch.fillRect(ch.rect(), &value);
    const TileDescriptor* shared = cachedTile(4, &value);
    std::vector<float> same(128 * 100, value);
    setData(ch, {3, 5, 128, 100}, same.data(), unsigned(125 * sizeof(float)));
    for (int t = 0; t < ch.tileCount(); ++t)
        EXPECT_EQ(ch.pointer_by_number(t), shared) << "tile " << t;

    same[std::size_t(62 * 125 + 70)] = 0.25f; // x 73, y 67: the last row's second tile
    setData(ch, {3, 5, 128, 100}, same.data(), unsigned(125 * sizeof(float)));
    EXPECT_EQ(ch.pointer_by_number(0), shared);
    EXPECT_EQ(ch.pointer_by_number(1), shared);
    EXPECT_EQ(ch.pointer_by_number(2), shared);
    EXPECT_NE(ch.pointer_by_number(3), shared);
    EXPECT_EQ(pixel<float>(ch, 73, 67), 0.25f);
    EXPECT_EQ(pixel<float>(ch, 74, 67), value);
}
