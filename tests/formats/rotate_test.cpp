// The orientation turn of planes against a flat reference of the orientation rule, for every
// element type, with uniform tiles and on any thread count.

#include "FormatsTestSupport.h"

#include "core/tasks/TaskScheduler.h"
#include "formats/OrientPlane.h"

using namespace FormatsTest;

namespace {

// Planes with known samples go through FF::orientPlane and are read back as flat interleaved
// vectors, which are compared with a slow per-element reference, with the source or with an
// earlier result. The helpers are templates, so one body serves the four element types. Each turn
// works on a copy of the source plane, so one code's result cannot feed the next unless a test
// chains two turns on purpose.
class Rotate : public FormatsTestBase { };

// Two channels (Gray and Alpha) of W x H elements with distinct values, a uniform block in the
// top-left tiles.
template <typename T>
DS::PixelPlane numbered(int w, int h, const Tavno::CMM::ProfilePtr& profile = {})
{
    const DS::ChannelSet set = DS::ChannelSet::standardChannels(DS::CS_Gray, true);
    // T must be one of the four listed types, because anything else falls through to CT_Double.
    const DS::ChannelType type = std::is_same_v<T, std::uint8_t> ? DS::CT_UInt8
        : std::is_same_v<T, std::uint16_t>                       ? DS::CT_UInt16
        : std::is_same_v<T, float>                               ? DS::CT_Float
                                                                 : DS::CT_Double;
    std::vector<T> v(std::size_t(w) * h * 2);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 2; ++c) {
                // Elements inside the block all hold 7 in both channels, so tiles of one value and
                // tiles of mixed values occur in the same plane.
                const bool block = x < 128 && y < 64;
                const int n = block ? 7 : (y * w + x) * 2 + c;
                // At 197 x 131 the largest n is 51613, so the wider types keep every n outside the
                // block unchanged. 8-bit values repeat every 251 steps. All values are whole
                // numbers that float holds exactly, so results can be compared with ==.
                v[(std::size_t(y) * w + x) * 2 + c] = std::is_same_v<T, std::uint8_t> ? T(n % 251) : T(n % 65521);
            }
    return planeFrom<T>(set, type, w, h, v, profile);
}

// T must match the plane's own data type, since that type is passed on for the read.
template <typename T>
std::vector<T> flat(const DS::PixelPlane& p)
{
    const DS::ChannelSet set = DS::ChannelSet::standardChannels(DS::CS_Gray, true);
    return samplesOf<T>(p, set, DS::ChannelType(p.dataType()));
}

// The rule: mirror columns and rows as the code says, then exchange the axes.
template <typename T>
std::vector<T> reference(const std::vector<T>& in, int w, int h, int code)
{
    const bool mirrorRows = code == 3 || code == 4 || code == 6 || code == 7;
    const bool mirrorColumns = code == 2 || code == 3 || code == 7 || code == 8;
    const bool swap = code >= 5 && code <= 8;
    // Rows of the result are h elements long once the axes are exchanged, so the output index has
    // to step by W and not by w.
    const int W = swap ? h : w;
    std::vector<T> out(in.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int X = mirrorColumns ? w - 1 - x : x;
            int Y = mirrorRows ? h - 1 - y : y;
            // The exchange comes after the mirroring because w - 1 - x and h - 1 - y are in source
            // coordinates. With code 6 on 5 x 3, source (0, 0) becomes (0, 2) and then (2, 0), the
            // top-right corner.
            if (swap)
                std::swap(X, Y);
            for (int c = 0; c < 2; ++c)
                out[(std::size_t(Y) * W + X) * 2 + c] = in[(std::size_t(y) * w + x) * 2 + c];
        }
    return out;
}

template <typename T>
void everyCodeFollowsTheRule()
{
    // Neither side is a multiple of the 64-element tile (197 = 3 * 64 + 5, 131 = 2 * 64 + 3), so
    // mirrored tiles straddle destination tiles and the partial edge tiles are covered too.
    const int w = 197, h = 131;
    const DS::PixelPlane source = numbered<T>(w, h, ownRgbProfile());
    const std::vector<T> in = flat<T>(source);
    for (int code = 1; code <= 8; ++code) {
        SCOPED_TRACE(code);
        DS::PixelPlane p = source;
        FF::orientPlane(p, static_cast<unsigned short>(code));
        const bool swap = code >= 5;
        EXPECT_EQ(p.width(), swap ? h : w);
        EXPECT_EQ(p.height(), swap ? w : h);
        EXPECT_EQ(p.dataType(), source.dataType());
        // Compares pointers: the turned plane must carry the same profile object, not an equal
        // one.
        EXPECT_EQ(p.profile().get(), source.profile().get());
        // Comparing inside EXPECT_TRUE keeps a failure from printing the vectors; the trace names
        // the code.
        EXPECT_TRUE(flat<T>(p) == reference(in, w, h, code));
    }
}

} // namespace

TEST_F(Rotate, every_code_follows_the_orientation_rule_for_8_bit_elements)
{
    everyCodeFollowsTheRule<std::uint8_t>();
}

TEST_F(Rotate, every_code_follows_the_orientation_rule_for_16_bit_elements)
{
    everyCodeFollowsTheRule<std::uint16_t>();
}

TEST_F(Rotate, every_code_follows_the_orientation_rule_for_float_elements)
{
    everyCodeFollowsTheRule<float>();
}

TEST_F(Rotate, every_code_follows_the_orientation_rule_for_double_elements)
{
    everyCodeFollowsTheRule<double>();
}

TEST_F(Rotate, turning_back_gives_the_plane_again)
{
    const DS::PixelPlane source = numbered<std::uint16_t>(150, 70);
    const std::vector<std::uint16_t> in = flat<std::uint16_t>(source);
    // Codes 6 and 8 undo each other, while the other listed codes are their own inverse. The sides
    // differ, so a lost axis exchange shows in the width.
    const int pairs[][2] = {{6, 8}, {8, 6}, {3, 3}, {5, 5}, {7, 7}, {2, 2}, {4, 4}};
    for (const auto& pair : pairs) {
        // Puts both codes in one number: the pair {6, 8} is traced as 68.
        SCOPED_TRACE(pair[0] * 10 + pair[1]);
        DS::PixelPlane p = source;
        FF::orientPlane(p, static_cast<unsigned short>(pair[0]));
        FF::orientPlane(p, static_cast<unsigned short>(pair[1]));
        ASSERT_EQ(p.width(), 150);
        EXPECT_TRUE(flat<std::uint16_t>(p) == in);
    }
}

TEST_F(Rotate, six_sends_the_top_left_corner_to_the_top_right_and_eight_to_the_bottom_left)
{
    const int w = 5, h = 3;
    std::vector<std::uint8_t> v(std::size_t(w) * h, 0);
    v[0] = 200;
    const DS::ChannelSet gray = DS::ChannelSet::standardChannels(DS::CS_Gray, false);
    for (int code : {6, 8}) {
        DS::PixelPlane p = planeFrom<std::uint8_t>(gray, DS::CT_UInt8, w, h, v);
        FF::orientPlane(p, static_cast<unsigned short>(code));
        const std::vector<std::uint8_t> out = samplesOf<std::uint8_t>(p, gray, DS::CT_UInt8);
        // With w = 5 and h = 3, code 6 expects the 200 at index 2 and code 8 at index 4 * 3 = 12.
        const int at = code == 6 ? (h - 1) : (w - 1) * h; // top-right of an h x w plane, or bottom-left
        for (int i = 0; i < w * h; ++i)
            EXPECT_EQ(out[std::size_t(i)], i == at ? 200 : 0) << code << " " << i;
    }
}

TEST_F(Rotate, uniform_areas_stay_uniform_without_a_per_element_copy)
{
    // 128 x 192: tiles map onto whole tiles under every code.
    const DS::ChannelSet gray = DS::ChannelSet::standardChannels(DS::CS_Gray, false);
    DS::PixelPlane p(gray, DS::CT_UInt8, SizeT<int>(128, 192));
    const std::uint8_t nine = 9, five = 5;
    p.channelWriteOnly(DS::Gray)->fillRect(p.rect(), &nine);
    for (int code = 2; code <= 8; ++code) {
        DS::PixelPlane q = p;
        FF::orientPlane(q, static_cast<unsigned short>(code));
        // Starts at a value other than 9, so the check below also fails if isMonotone leaves it
        // unset.
        std::uint8_t v = 0;
        EXPECT_TRUE(q.channelReadOnly(DS::Gray)->isMonotone(&v));
        EXPECT_EQ(v, 9);
    }
    // One tile of another value: every destination tile holds one value.
    p.channelReadWrite(DS::Gray)->fillRect(RectT<int>(64, 128, 128, 192), &five);
    for (int code = 2; code <= 8; ++code) {
        DS::PixelPlane q = p;
        FF::orientPlane(q, static_cast<unsigned short>(code));
        const DS::DataChannel* c = q.channelReadOnly(DS::Gray);
        int fives = 0;
        for (int t = 0; t < c->tileCount(); ++t) {
            // Stops the test here, because the value read next means something only for a tile of
            // one value.
            ASSERT_TRUE(c->isTileMonotone(t)) << code << " " << t;
            std::uint8_t v = 0;
            c->getTileMonotoneValue(t, &v);
            fives += v == 5;
        }
        // A count of exactly one shows that the odd tile was neither lost, duplicated nor spread
        // over several destination tiles.
        EXPECT_EQ(fives, 1) << code;
    }
}

TEST_F(Rotate, code_one_leaves_the_plane_and_unknown_codes_copy_it)
{
    const DS::PixelPlane source = numbered<std::uint8_t>(70, 66);
    DS::PixelPlane same = source;
    const DS::DataChannel* before = same.channelReadOnly(DS::Gray);
    FF::orientPlane(same, 1);
    // An unchanged channel pointer shows that code 1 returns without building new channels, which
    // equal samples alone would not prove.
    EXPECT_EQ(same.channelReadOnly(DS::Gray), before);
    for (unsigned short code : {0, 9, 65535}) {
        DS::PixelPlane copy = source;
        FF::orientPlane(copy, code);
        EXPECT_EQ(copy.size(), source.size());
        EXPECT_TRUE(flat<std::uint8_t>(copy) == flat<std::uint8_t>(source));
    }
}

TEST_F(Rotate, the_same_bytes_on_one_thread_and_on_many)
{
    const DS::PixelPlane source = numbered<float>(333, 257);
    std::vector<float> first;
    // The single-thread run must come first: it fills the empty vector that the runs on 3 and 8
    // threads are compared with.
    for (int threads : {1, 3, 8}) {
        Tavno::Tasks::ScopedThreadCount guard(threads);
        DS::PixelPlane p = source;
        // Code 7 mirrors both axes and exchanges them, and 333 x 257 leaves partial tiles on both
        // sides.
        FF::orientPlane(p, 7);
        if (first.empty())
            first = flat<float>(p);
        else
            EXPECT_TRUE(flat<float>(p) == first) << threads;
    }
}
