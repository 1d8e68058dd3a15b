// The bordered-mosaic row loop: rows read one after another into one buffer, stored by bands of
// plane tile rows in parallel blocks, give the same plane and histograms on 1 and 16 threads,
// with the rows read before the end of the data or an error kept and the rest zero; rows given
// from both ends in turn, and twice, are stored as row by row.

#include "DevelopmentTestSupport.h"

#include "core/tasks/TaskScheduler.h"
#include "formats/raw/MosaicRowStore.h"
#include "formats/raw/RawMosaicRows.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using namespace RawTest;

// 8 rows of 2 cells; a 3 stands for the clamp to the last colour.
QByteArray pattern()
{
    return QByteArray("\x00\x01\x01\x02\x00\x01\x01\x03\x00\x01\x01\x02\x00\x01\x01\x02", 16);
}

unsigned short sample(unsigned int x, unsigned int y)
{
    return static_cast<unsigned short>((x * 2654435761u + y * 40503u) >> 7);
}

struct Rows {
    unsigned int rawWidth = 0;
    unsigned int stored = 0;      // rows of the frame the data holds (borders included)
    unsigned int throwAt = ~0u;   // the row whose read throws
    unsigned int carry = 0;       // the column that counts the reads
    unsigned int next = 0;
    // Every read adds 1 to the sample the buffer held in the carry column: the buffer must be
    // the one the decoder was given for the row before.
    bool operator()(unsigned short* row, unsigned int count)
    {
        if (count != rawWidth || next >= stored)
            return false;
        if (next == throwAt)
            throw FF::FileFormatError(QStringLiteral("Read error!"));
        const unsigned short carried = static_cast<unsigned short>(row[carry] + 1);
        for (unsigned int x = 0; x < count; ++x)
            row[x] = sample(x, next);
        row[carry] = carried;
        ++next;
        return true;
    }
};

TEST(MosaicRows, bands_and_blocks_give_the_rows_read_and_their_counts_on_any_thread_count)
{
    struct Case {
        const char* name;
        unsigned int rawWidth, width, height, top, left;
        unsigned int stored; // rows in the data, top border included
        unsigned int throwAt;
    };
    // 700 columns make three blocks of four plane tiles; 300 rows several bands.
    const Case cases[] = {
        {"whole frame", 720, 700, 300, 3, 8, 303, ~0u},
        {"cut in the second band", 720, 700, 300, 3, 8, 3 + 290, ~0u},
        {"cut inside a tile row", 720, 700, 300, 3, 8, 3 + 70, ~0u},
        {"error in a band", 720, 700, 300, 3, 8, 303, 3 + 200},
        {"wide rows, one tile row a band", 40000, 39000, 130, 0, 500, 130, ~0u},
        {"narrow", 10, 10, 5, 1, 0, 6, ~0u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<unsigned short> planes[2];
        std::vector<std::vector<unsigned int>> counts[2];
        for (int t = 0; t < 2; ++t) {
            Tavno::Tasks::ScopedThreadCount threads(t == 0 ? 1 : 16);
            FF::CameraSensor sensor;
            sensor.CFAPattern = pattern();
            DS::PixelPlane plane;
            Rows rows;
            rows.rawWidth = c.rawWidth;
            rows.stored = c.stored;
            rows.throwAt = c.throwAt;
            rows.carry = c.left;
            bool thrown = false;
            try {
                EXPECT_TRUE(FF::ReadMosaicRows(sensor, plane, nullptr, c.rawWidth, c.width, c.height, c.top, c.left,
                                               std::ref(rows)));
            } catch (const FF::FileFormatError& e) {
                thrown = true;
                EXPECT_EQ(e.message, QStringLiteral("Read error!"));
            }
            EXPECT_EQ(thrown, c.throwAt != ~0u);
            ASSERT_EQ(plane.width(), int(c.width));
            ASSERT_EQ(plane.height(), int(c.height));
            planes[t] = readWords(plane, rgbIds());
            counts[t] = sensor.Histograms;

            // The rows read lie in the channel of their colour, the rest is zero.
            const unsigned int kept = std::min(c.height, std::min(c.stored, c.throwAt) - c.top);
            std::vector<std::vector<unsigned int>> expected(3, std::vector<unsigned int>(65536, 0u));
            const QByteArray cfa = pattern();
            const char* cells = cfa.constData();
            std::size_t wrong = 0;
            for (unsigned int y = 0; y < c.height; ++y)
                for (unsigned int x = 0; x < c.width; ++x) {
                    const unsigned int k = std::min<unsigned int>(cells[(y & 7u) * 2u + (x & 1u)], 2u);
                    // The window's first column carries the count of reads up to its row.
                    unsigned short v = y < kept ? sample(c.left + x, c.top + y) : 0;
                    if (y < kept && x == 0)
                        v = static_cast<unsigned short>(c.top + y + 1);
                    if (y < kept)
                        ++expected[k][v];
                    const unsigned short* p = &planes[t][(std::size_t(y) * c.width + x) * 3];
                    for (unsigned int ch = 0; ch < 3; ++ch)
                        wrong += p[ch] != (ch == k ? v : 0);
                }
            EXPECT_EQ(wrong, 0u) << (t == 0 ? 1 : 16) << " threads";
            // After an error the counts are not used; otherwise they are the rows read.
            if (!thrown)
                EXPECT_TRUE(counts[t] == expected) << (t == 0 ? 1 : 16) << " threads";
        }
        EXPECT_EQ(planes[0], planes[1]);
        if (c.throwAt == ~0u)
            EXPECT_TRUE(counts[0] == counts[1]);
    }
}

TEST(MosaicRows, a_store_takes_rows_from_both_ends_and_keeps_the_later_of_a_row_given_twice)
{
    constexpr unsigned int kRaw = 720, kWidth = 700, kHeight = 300, kLeft = 8;
    // Both ends in turn, as the Leaf reader reads them, with rows 10 and 200 given again.
    std::vector<std::pair<unsigned int, unsigned int>> given; // row, content seed
    for (unsigned int i = 0; i < kHeight / 2; ++i) {
        given.push_back({i, i});
        given.push_back({kHeight - 1 - i, kHeight - 1 - i});
        if (i == 100)
            given.push_back({200, 1000});
    }
    given.push_back({10, 2000});
    const QByteArray cfa = pattern();
    std::vector<unsigned short> expected(std::size_t(kWidth) * kHeight * 3, 0);
    std::vector<std::vector<unsigned int>> counts(3, std::vector<unsigned int>(65536, 0u));
    for (const auto& [y, seed] : given)
        for (unsigned int x = 0; x < kWidth; ++x) {
            const unsigned int k = std::min<unsigned int>(cfa[int((y & 7u) * 2u + (x & 1u))], 2u);
            const unsigned short v = sample(kLeft + x, seed);
            ++counts[k][v];
            unsigned short* p = &expected[(std::size_t(y) * kWidth + x) * 3];
            p[0] = p[1] = p[2] = 0;
            p[k] = v;
        }
    for (const int threads : {1, 16}) {
        Tavno::Tasks::ScopedThreadCount count(threads);
        DS::PixelPlane plane(DS::ChannelSet::standardChannels(DS::CS_RGB, true), DS::CT_UInt16, {int(kWidth), int(kHeight)});
        FF::MosaicRowStore store(plane, cfa, kRaw, kWidth, kLeft);
        std::vector<unsigned short> raw(kRaw);
        unsigned int stored = 0;
        for (const auto& [y, seed] : given) {
            for (unsigned int x = 0; x < kRaw; ++x)
                raw[x] = sample(x, seed);
            stored += store.add(y, raw.data());
        }
        stored += store.flush();
        EXPECT_EQ(stored, given.size());
        std::vector<std::vector<unsigned int>> histograms(3, std::vector<unsigned int>(65536, 0u));
        store.finish(histograms);
        EXPECT_TRUE(histograms == counts) << threads << " threads";
        EXPECT_TRUE(readWords(plane, rgbIds()) == expected) << threads << " threads";
    }
    DS::PixelPlane plane(DS::ChannelSet::standardChannels(DS::CS_RGB, true), DS::CT_UInt16, {10, 10});
    EXPECT_THROW(FF::MosaicRowStore(plane, cfa, 10, 8, 3), FF::FileFormatError);
}

TEST(MosaicRows, rows_above_the_window_that_cannot_be_read_answer_false)
{
    FF::CameraSensor sensor;
    sensor.CFAPattern = pattern();
    DS::PixelPlane plane;
    Rows rows;
    rows.rawWidth = 64;
    rows.stored = 2;
    EXPECT_FALSE(FF::ReadMosaicRows(sensor, plane, nullptr, 64, 60, 20, 3, 0, std::ref(rows)));
    EXPECT_EQ(plane.width(), 60);
    const std::vector<unsigned short> words = readWords(plane, rgbIds());
    EXPECT_EQ(std::count(words.begin(), words.end(), 0), std::ptrdiff_t(words.size()));
}

} // namespace
