// The DataProcessing drivers against a flat-array oracle, with a recording test operation.
#include "processing/BaseDataProcessing.h"
#include "processing/DataProcessing.h"

#include "ChannelFixtures.h"

#include "core/progress/ProgressData.h"
#include "core/tasks/TaskScheduler.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <mutex>
#include <vector>

using namespace Tavno::DataStorage;
using namespace ProcessingTest;
using Point = Tavno::Detail::PointT<int>;
using Region = Tavno::Detail::tRegion<int>;

namespace {

// An `answer` of this value means "not set". It lies outside the answers used here (-2, -1, 0 and
// 1), so a real answer can't be taken for it.
constexpr int kUseDefault = 1000;

// The element function of the test operation: a mix that no input passes through unchanged.
std::uint8_t mixOf(const std::uint8_t* v, int n)
{
    // Input k has the weight 2k + 1, so swapped inputs with different values usually give a
    // different sum. Each weight is odd, so a change in a single input changes the result even
    // modulo 256. For example, one input of 5 gives 13 + 5 = 18, and inputs 5 and 10 give 13 + 5 +
    // 30 = 48.
    unsigned s = 13;
    for (int k = 0; k < n; ++k)
        s += unsigned(2 * k + 1) * v[k];
    return std::uint8_t(s & 255u);
}

// An operation over n 8-bit inputs with an 8- or 16-bit result that records what the driver
// asks of it (from any thread; in call order on one thread). Its hint is the interface's
// default unless `answer` is set.
class RecordingOp : public BaseDataProcessing {
public:
    // `inputs` must be 1 to 5, because `inputTypes` and the pixel buffer in doOf hold five
    // entries. Types are channel type codes: -1 is 8-bit and -2 is 16-bit here.
    explicit RecordingOp(int inputs, int resultType = -1) : n(inputs), resultType(resultType)
    {
        inputTypes.fill(-1);
    }

    // Argument 0 is the result and arguments 1 to n are the inputs, so input i is found at index i
    // - 1. Anything past n reports 0, meaning there is no such argument.
    int ArgumentType(int i) const override
    {
        if (i == 0)
            return resultType;
        return i >= 1 && i <= n ? inputTypes[std::size_t(i - 1)] : 0;
    }
    // When true, the driver asks for a hint on every piece. When false, it asks only where the
    // inputs are uniform, which the skip test below counts.
    bool ForceMonotoneHint() const override { return force; }

    // There is one overload for each input count, and all of them go to hintOf. The list length
    // therefore tells which overload the driver chose.
    int MonotoneHint(const void* a) const override { return hintOf({a}); }
    int MonotoneHint(const void* a, const void* b) const override { return hintOf({a, b}); }
    int MonotoneHint(const void* a, const void* b, const void* c) const override { return hintOf({a, b, c}); }
    int MonotoneHint(const void* a, const void* b, const void* c, const void* d) const override
    {
        return hintOf({a, b, c, d});
    }
    int MonotoneHint(const void* a, const void* b, const void* c, const void* d, const void* e) const override
    {
        return hintOf({a, b, c, d, e});
    }

    // As with the hints, each overload packs its inputs into a list in argument order, so doOf
    // holds the only copy of the recording and the pixel loop.
    void Do(void* dst, const void* a, const Size& s, int t) const override { doOf(dst, {a}, s, t); }
    void Do(void* dst, const void* a, const void* b, const Size& s, int t) const override { doOf(dst, {a, b}, s, t); }
    void Do(void* dst, const void* a, const void* b, const void* c, const Size& s, int t) const override
    {
        doOf(dst, {a, b, c}, s, t);
    }
    void Do(void* dst, const void* a, const void* b, const void* c, const void* d, const Size& s,
            int t) const override
    {
        doOf(dst, {a, b, c, d}, s, t);
    }
    void Do(void* dst, const void* a, const void* b, const void* c, const void* d, const void* e, const Size& s,
            int t) const override
    {
        doOf(dst, {a, b, c, d, e}, s, t);
    }

    int n;
    int resultType;
    std::array<int, 5> inputTypes{};
    bool force = false;
    int answer = kUseDefault;
    // These records are mutable because the interface's methods are const. The tests read them
    // without the lock, which is fine only after the driver has returned.
    mutable std::vector<Size> sizes;
    mutable std::vector<int> tiles;
    // One entry per hint call, with one flag per input: true where the driver passed a value, that
    // is, where the input was uniform over the piece.
    mutable std::vector<std::vector<bool>> hintUniform;

private:
    // Guards the three record vectors, since the driver may call one operation from several
    // threads at once.
    mutable std::mutex record_;

    // A null pointer stands for an input that is not uniform. The call is recorded before the
    // answer is chosen, so calls with a fixed `answer` are counted too.
    int hintOf(std::initializer_list<const void*> p) const
    {
        std::vector<bool> u;
        bool all = true;
        for (const void* q : p) {
            u.push_back(q != nullptr);
            all = all && q;
        }
        {
            std::lock_guard<std::mutex> lock(record_);
            hintUniform.push_back(u);
        }
        // The answers as the tests below use them: -2 skips the piece, -1 computes one pixel and
        // spreads it, 0 computes the whole piece, and 1 copies input 1.
        if (answer != kUseDefault)
            return answer;
        return all ? -1 : 0;
    }

    // The pointers address the first pixel of the piece, and rows are 64 pixels apart because that
    // is the width of a tile. A run such as 4096 x 1 also works: with height 1 only x moves,
    // straight through the consecutive rows.
    void doOf(void* dst, std::initializer_list<const void*> src, const Size& s, int tile) const
    {
        {
            std::lock_guard<std::mutex> lock(record_);
            sizes.push_back(s);
            tiles.push_back(tile);
        }
        std::vector<const std::uint8_t*> in;
        for (const void* q : src)
            in.push_back(static_cast<const std::uint8_t*>(q));
        for (int y = 0; y < s.height; ++y) {
            for (int x = 0; x < s.width; ++x) {
                // All inputs of a pixel are gathered before the result is written, so the result
                // may be the same memory as an input at the same position.
                std::uint8_t v[5];
                for (int k = 0; k < n; ++k)
                    v[k] = in[std::size_t(k)][y * 64 + x];
                const std::uint8_t r = mixOf(v, n);
                // Multiplying by 257 stretches 8 bits over the full 16-bit range: 0 stays 0 and
                // 255 becomes 65535. Any result type other than -1 is written as 16-bit here, so
                // an operation of this class must not be given a float result.
                if (resultType == -1)
                    static_cast<std::uint8_t*>(dst)[y * 64 + x] = r;
                else
                    static_cast<std::uint16_t*>(dst)[y * 64 + x] = std::uint16_t(r * 257);
            }
        }
    }
};

// Turns a run-time number of arguments into the matching overload. The vector must hold 1 to 5
// entries, as the default branch reads a[0] to a[4].
void runDriver(const BaseDataProcessing& op, DataProcessingResult& result, const std::vector<DataProcessingArgument>& a,
               BaseProgressData* progress = nullptr)
{
    switch (a.size()) {
    case 1:
        DataProcessing(op, result, a[0], progress);
        break;
    case 2:
        DataProcessing(op, result, a[0], a[1], progress);
        break;
    case 3:
        DataProcessing(op, result, a[0], a[1], a[2], progress);
        break;
    case 4:
        DataProcessing(op, result, a[0], a[1], a[2], a[3], progress);
        break;
    default:
        DataProcessing(op, result, a[0], a[1], a[2], a[3], a[4], progress);
        break;
    }
}

Region regionOf(const std::vector<Rect>& rects)
{
    Region r;
    for (const Rect& q : rects)
        r.Include(q);
    return r;
}

// Progress whose step n cancels the run.
class CancelAtStep : public BaseProgressData {
public:
    explicit CancelAtStep(int n) : n_(n) {}
    // The base class counts first, so step() already includes the current step when it is
    // compared. With n = 3 the cancel comes during the third call, not before it.
    void incStep() override
    {
        BaseProgressData::incStep();
        if (step() == n_)
            cancel();
    }

private:
    int n_;
};

// One run of the driver. `offsets` and `inputSizes` must have the same length, and the length of
// `offsets` sets the number of inputs.
struct OracleCase {
    const char* name;
    // Where pixel (0, 0) of each input lies in result coordinates; it may be negative.
    std::vector<Point> offsets;
    std::vector<Size> inputSizes;
    std::vector<Rect> region;
    bool fillOutside;
    // Given in 8 bits whatever the result type is. For a 16-bit result the oracle expects it times
    // 257, so 200 becomes 51400.
    std::uint8_t fillValue;
    int resultType;
    bool force;
    bool inPlace; // input 1 is the result channel at (0, 0)
};

class DriverOracle : public ::testing::TestWithParam<OracleCase> {};

// Builds the channels and a plain array for each, runs the driver, then recomputes every result
// pixel from the arrays alone. It returns void because ASSERT_EQ needs that.
void expectOracle(const OracleCase& c)
{
    const int n = int(c.offsets.size());
    // Neither side is a multiple of 64, so the last tile column is only 8 pixels wide (200 - 192)
    // and the last tile row only 22 high (150 - 128).
    const int W = 200, H = 150;

    // Inputs and their flat copies.
    std::vector<DataChannel> inputs;
    std::vector<std::vector<std::uint8_t>> flat{static_cast<std::size_t>(n)};
    inputs.reserve(std::size_t(n));
    for (int k = 0; k < n; ++k)
        inputs.push_back(patchyChannel<std::uint8_t>(c.inputSizes[std::size_t(k)].width,
                                                     c.inputSizes[std::size_t(k)].height, -1, 100u + unsigned(k),
                                                     flat[std::size_t(k)]));

    // The result starts with a recognisable pattern.
    DataChannel result(Size(W, H), c.resultType);
    std::vector<std::uint16_t> before(std::size_t(W * H));
    // The 8-bit pattern stays below 251, so it survives the narrowing to bytes below. Every pixel
    // that the driver must leave alone is later compared with this pattern.
    for (int i = 0; i < W * H; ++i)
        before[std::size_t(i)] = std::uint16_t(c.resultType == -1 ? (i * 7) % 251 : (i * 7919) % 65521);
    if (c.resultType == -1) {
        std::vector<std::uint8_t> b8(before.begin(), before.end());
        writeAll(result, b8);
    } else {
        writeAll(result, before);
    }
    if (c.inPlace) {
        // Input 1 is the result itself (8-bit): its flat copy is the starting pattern.
        ASSERT_EQ(c.resultType, -1);
        // The driver will overwrite this input while it runs, so the oracle must work from the
        // values the channel had before the call.
        flat[0].assign(before.begin(), before.end());
    }

    RecordingOp op(n, c.resultType);
    op.force = c.force;
    DataProcessingResult res;
    res.channel = &result;
    res.region = regionOf(c.region);
    res.fillOutside = c.fillOutside;
    res.fillValue = c.fillValue;
    std::vector<DataProcessingArgument> args(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) {
        // Taking addresses into `inputs` is sound here because the vector no longer grows. In the
        // in-place case inputs[0] is built but not used.
        args[std::size_t(k)].channel = (c.inPlace && k == 0) ? &result : &inputs[std::size_t(k)];
        args[std::size_t(k)].offset = c.offsets[std::size_t(k)];
    }
    runDriver(op, res, args);

    // Oracle: inside the region and the channel, computed where every input covers the pixel,
    // the fill where one does not (when asked for and some pixel is computable at all).
    std::vector<Size> sizes = c.inputSizes;
    // The in-place input has the size of the result channel, whatever size the case lists.
    if (c.inPlace)
        sizes[0] = Size(W, H);
    // The part of the channel that all inputs cover. In "two_inputs" the inputs span {10, 20, 200,
    // 160} and {64, -128, 264, 272} in result coordinates, which leaves {64, 20, 200, 150}.
    Rect clip{0, 0, W, H};
    for (int k = 0; k < n; ++k) {
        const Point o = c.offsets[std::size_t(k)];
        clip = clip & Rect{o.x, o.y, o.x + sizes[std::size_t(k)].width, o.y + sizes[std::size_t(k)].height};
    }
    const Rect box = res.region.BoundsBox() & clip;
    // The fill depends on this. In "region_outside_every_input" the input covers {150, 0, 190, 40}
    // and the region is {0, 60, 100, 120}, so nothing can be computed and the result must stay as
    // it was, although a fill is asked for.
    bool anyComputed = false;
    for (const Rect& q : res.region)
        anyComputed = anyComputed || !(q & box).isEmpty();

    // Starting from the old contents means that pixels outside the region, and uncovered pixels
    // when no fill is asked for, are expected unchanged.
    std::vector<std::uint16_t> expected = before;
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            bool inRegion = false;
            for (const Rect& q : res.region)
                inRegion = inRegion || q.contains(x, y);
            if (!inRegion)
                continue;
            const std::size_t i = std::size_t(y * W + x);
            // `box` comes from the bounding box of the region, so it can also hold pixels between
            // the region's rectangles. Those have already been passed over by the check above.
            if (box.contains(x, y)) {
                std::uint8_t v[5];
                for (int k = 0; k < n; ++k) {
                    const Point o = c.offsets[std::size_t(k)];
                    const int w = sizes[std::size_t(k)].width;
                    // Moves the result position back into the input's own coordinates. With offset
                    // (10, 20), result pixel (12, 25) reads input pixel (2, 5). The test against
                    // `box` keeps this index in range.
                    v[k] = flat[std::size_t(k)][std::size_t((y - o.y) * w + (x - o.x))];
                }
                const std::uint8_t m = mixOf(v, n);
                expected[i] = c.resultType == -1 ? m : std::uint16_t(m * 257);
            } else if (c.fillOutside && anyComputed) {
                expected[i] = c.resultType == -1 ? c.fillValue : std::uint16_t(c.fillValue * 257);
            }
        }
    }

    std::vector<std::uint16_t> got;
    if (c.resultType == -1) {
        const std::vector<std::uint8_t> g = readAll<std::uint8_t>(result);
        got.assign(g.begin(), g.end());
    } else {
        got = readAll<std::uint16_t>(result);
    }
    // Only the first five wrong pixels are printed, so a broken run doesn't flood the log with up
    // to 30000 lines. The total is still reported at the end.
    int wrong = 0;
    for (int i = 0; i < W * H; ++i) {
        if (got[std::size_t(i)] != expected[std::size_t(i)]) {
            if (wrong < 5)
                ADD_FAILURE() << "pixel (" << i % W << ", " << i / W << "): got " << got[std::size_t(i)]
                              << ", expected " << expected[std::size_t(i)];
            ++wrong;
        }
    }
    EXPECT_EQ(wrong, 0);
}

// The same case must give the same pixels with 1 and with 16 threads. The guard lives for one pass
// of the loop, and the trace names the thread count in a failure.
TEST_P(DriverOracle, matches_flat_array_computation_on_one_and_many_threads)
{
    for (int threads : {1, 16}) {
        SCOPED_TRACE(threads);
        Tavno::Tasks::ScopedThreadCount guard(threads);
        expectOracle(GetParam());
    }
}

// The size of the result channel, for inputs that cover it fully at offset (0, 0).
const Size kSame(200, 150);

// Offsets that are multiples of 64, such as (64, -128), keep input tiles in line with result
// tiles, while others, such as (10, 20), make one result tile draw on several input tiles. In
// "clipping_removes_leading_rectangles" the first two rectangles lie fully outside the channel, so
// only the third gives work: its rows 10 to 19 are filled and the rows from 20 on are computed.
INSTANTIATE_TEST_SUITE_P(
    Drivers, DriverOracle,
    ::testing::Values(
        OracleCase{"one_input_origin", {{0, 0}}, {kSame}, {{0, 0, 200, 150}}, false, 0, -1, false, false},
        OracleCase{"one_input_far_offset_region_outside", {{64, -128}}, {{300, 400}}, {{-20, -30, 250, 170}}, true,
                   9, -1, false, false},
        OracleCase{"one_input_unaligned_fill_16bit", {{10, 20}}, {{150, 100}}, {{-5, 0, 210, 160}}, true, 200, -2,
                   false, false},
        OracleCase{"one_input_unaligned_forced_hint", {{10, 20}}, {{150, 100}}, {{3, 7, 190, 140}}, false, 0, -1,
                   true, false},
        OracleCase{"two_inputs", {{10, 20}, {64, -128}}, {{190, 140}, {200, 400}}, {{0, 0, 200, 150}}, true, 255,
                   -2, false, false},
        OracleCase{"three_inputs_staggered", {{10, 5}, {20, 15}, {30, 25}}, {kSame, kSame, kSame},
                   {{0, 0, 200, 150}}, true, 1, -1, false, false},
        OracleCase{"four_inputs", {{0, 0}, {10, 20}, {64, -128}, {-5, 7}}, {kSame, {180, 130}, {250, 300}, kSame},
                   {{0, 0, 130, 150}, {130, 40, 200, 90}}, false, 0, -1, false, false},
        OracleCase{"five_inputs", {{1, 2}, {-64, 0}, {33, 33}, {0, 0}, {70, -3}},
                   {kSame, {300, 150}, kSame, kSame, kSame}, {{0, 0, 200, 150}}, true, 77, -2, false, false},
        OracleCase{"clipping_removes_leading_rectangles", {{10, 20}}, {kSame},
                   {{-100, 0, -10, 50}, {0, -60, 40, -5}, {20, 10, 120, 90}}, true, 3, -1, false, false},
        OracleCase{"region_outside_every_input", {{150, 0}}, {{40, 40}}, {{0, 60, 100, 120}}, true, 50, -1, false,
                   false},
        OracleCase{"in_place_with_offset_input", {{0, 0}, {10, 0}}, {kSame, kSame}, {{0, 0, 200, 150}}, false, 0,
                   -1, false, true}),
    [](const ::testing::TestParamInfo<OracleCase>& info) { return std::string(info.param.name); });

// ---- piece shapes -------------------------------------------------------------------------

std::vector<std::pair<int, int>> sizesOf(const RecordingOp& op)
{
    std::vector<std::pair<int, int>> s;
    for (const Size& z : op.sizes)
        s.emplace_back(z.width, z.height);
    return s;
}

// The input's tile borders fall at x = 10 + 64 = 74 and y = 20 + 64 = 84, inside result tile {64,
// 64, 128, 128}. That gives widths 10 and 54 and heights 20 and 44, with x moving fastest. As only
// one tile is involved, no thread count has to be set.
TEST(DriverPieces, unaligned_input_cuts_a_tile_into_four_pieces_in_row_order)
{
    std::vector<std::uint8_t> f;
    DataChannel in = patchyChannel<std::uint8_t>(300, 300, -1, 1, f);
    DataChannel out(Size(300, 300), -1);
    RecordingOp op(1);
    // Forcing the hint and answering 0 makes every piece reach Do at its full size. With the
    // default answer, a uniform piece would be recorded as 1 x 1.
    op.force = true;
    op.answer = 0;
    DataProcessingResult res;
    res.channel = &out;
    res.region = Rect{64, 64, 128, 128};
    DataProcessing(op, res, DataProcessingArgument{&in, {10, 20}});
    const std::vector<std::pair<int, int>> want{{10, 20}, {54, 20}, {10, 44}, {54, 44}};
    EXPECT_EQ(sizesOf(op), want);
}

TEST(DriverPieces, three_staggered_inputs_give_sixteen_pieces)
{
    std::vector<std::uint8_t> f;
    DataChannel in = patchyChannel<std::uint8_t>(300, 300, -1, 2, f);
    DataChannel out(Size(300, 300), -1);
    RecordingOp op(3);
    op.force = true;
    op.answer = 0;
    DataProcessingResult res;
    res.channel = &out;
    res.region = Rect{64, 64, 128, 128};
    DataProcessing(op, res, DataProcessingArgument{&in, {10, 5}}, DataProcessingArgument{&in, {20, 15}},
                   DataProcessingArgument{&in, {30, 25}});
    // Boundaries at result x = 74, 84, 94 and y = 69, 79, 89.
    std::vector<std::pair<int, int>> want;
    // Three borders on each axis give 4 x 4 pieces. The heights 5, 10, 10 and 39 and the widths
    // 10, 10, 10 and 34 each add up to 64.
    for (int h : {5, 10, 10, 39})
        for (int w : {10, 10, 10, 34})
            want.emplace_back(w, h);
    EXPECT_EQ(sizesOf(op), want);
}

TEST(DriverPieces, aligned_inputs_give_one_piece_per_tile_and_full_rows_come_as_one_run)
{
    // The order of the pieces of several tiles is the order of one thread.
    Tavno::Tasks::ScopedThreadCount one(1);
    std::vector<std::uint8_t> f;
    DataChannel in = patchyChannel<std::uint8_t>(400, 400, -1, 3, f);
    DataChannel out(Size(300, 300), -1);
    struct Case {
        Rect region;
        std::vector<std::pair<int, int>> sizes;
    };
    // A piece as wide as the tile has no gap between its rows, so it comes as a single run: 64 *
    // 64 = 4096 or 64 * 10 = 640 pixels. At width 63 the rows are apart and the piece keeps its
    // shape. The last region crosses x = 64 and so gives one piece in each of two tiles. The
    // second input's offset is a multiple of 64 and adds no cuts.
    const Case cases[] = {
        {{0, 0, 64, 64}, {{4096, 1}}},
        {{64, 0, 128, 10}, {{640, 1}}},
        {{64, 0, 127, 10}, {{63, 10}}},
        {{60, 0, 70, 64}, {{4, 64}, {6, 64}}},
    };
    for (const Case& c : cases) {
        RecordingOp op(2);
        op.force = true;
        op.answer = 0;
        DataProcessingResult res;
        res.channel = &out;
        res.region = c.region;
        DataProcessing(op, res, DataProcessingArgument{&in, {0, 0}}, DataProcessingArgument{&in, {-64, -128}});
        EXPECT_EQ(sizesOf(op), c.sizes) << c.region;
    }
}

// ---- hints --------------------------------------------------------------------------------

struct HintFixture : ::testing::Test {
    // A 128 x 128 channel: tile 0 uniform 5, tiles 1 to 3 varying.
    DataChannel makeInput(int type = -1)
    {
        DataChannel c(Size(128, 128), type);
        std::vector<std::uint8_t> v(128 * 128);
        for (int i = 0; i < 128 * 128; ++i)
            v[std::size_t(i)] = std::uint8_t((i * 31 + 7) % 256);
        // Tile 0 gets the value 5 in the flat array as well, so the array agrees with the fill
        // done at the end.
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                v[std::size_t(y * 128 + x)] = 5;
        if (type == -1) {
            writeAll(c, v);
        } else {
            std::vector<std::uint16_t> w(v.begin(), v.end());
            writeAll(c, w);
        }
        const std::uint8_t five8 = 5;
        const std::uint16_t five16 = 5;
        // Filling the whole tile is what makes it count as uniform, and it comes after the pixel
        // writes so that they can't undo it. The cast gives both branches of the conditional one
        // pointer type, and the value has to be in the channel's own type.
        c.fillRect(Rect{0, 0, 64, 64}, type == -1 ? static_cast<const void*>(&five8) : &five16);
        return c;
    }
};

// The result starts at 77 so that an untouched piece can be told from one written with 0. Without
// the forced hint the three varying tiles go straight to Do, so the answer -2 affects tile 0 only.
TEST_F(HintFixture, skip_answer_leaves_the_piece_untouched)
{
    DataChannel in = makeInput();
    DataChannel out(Size(128, 128), -1);
    const std::uint8_t seventySeven = 77;
    out.fillRect(out.rect(), &seventySeven);
    RecordingOp op(1);
    op.answer = -2;
    DataProcessingResult res;
    res.channel = &out;
    res.region = out.rect();
    DataProcessing(op, res, DataProcessingArgument{&in, {0, 0}});
    const std::vector<std::uint8_t> got = readAll<std::uint8_t>(out);
    const std::vector<std::uint8_t> flatIn = readAll<std::uint8_t>(in);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            const std::uint8_t v = flatIn[std::size_t(y * 128 + x)];
            const std::uint8_t want = (x < 64 && y < 64) ? 77 : mixOf(&v, 1);
            ASSERT_EQ(got[std::size_t(y * 128 + x)], want) << x << "," << y;
        }
    EXPECT_EQ(op.hintUniform.size(), 1u); // only the uniform tile asks
}

// The default answer for a uniform input is -1, so Do runs on one pixel and gives 5 + 13 = 18 for
// the whole tile.
TEST_F(HintFixture, uniform_answer_on_a_full_tile_makes_it_the_shared_uniform_tile)
{
    DataChannel in = makeInput();
    DataChannel out(Size(128, 128), -1);
    RecordingOp op(1);
    DataProcessingResult res;
    res.channel = &out;
    res.region = Rect{0, 0, 64, 64};
    DataProcessing(op, res, DataProcessingArgument{&in, {0, 0}});
    const std::uint8_t five = 5;
    const std::uint8_t want = mixOf(&five, 1);
    ASSERT_EQ(op.sizes.size(), 1u);
    EXPECT_EQ(op.sizes[0], Size(1, 1));
    EXPECT_TRUE(out.isTileMonotone(0));
    std::uint8_t v = 0;
    out.getTileMonotoneValue(0, &v);
    EXPECT_EQ(v, want);
    // A second channel filled with the same value must point at the very same tile memory, which
    // shows that the result tile is shared and not just full of equal pixels.
    DataChannel other(Size(64, 64), -1);
    other.fillRect(other.rect(), &want);
    EXPECT_EQ(out.pointer_by_number(0), other.pointer_by_number(0));
}

TEST_F(HintFixture, uniform_answer_on_a_partial_piece_fills_only_the_piece)
{
    DataChannel in = makeInput();
    DataChannel out(Size(128, 128), -1);
    RecordingOp op(1);
    DataProcessingResult res;
    res.channel = &out;
    // 20 x 5 pixels inside the uniform tile. The single computed value, 18, must fill just these,
    // and the rest of the tile must keep the 0 of a new channel.
    res.region = Rect{10, 20, 30, 25};
    DataProcessing(op, res, DataProcessingArgument{&in, {0, 0}});
    const std::uint8_t five = 5;
    const std::uint8_t want = mixOf(&five, 1);
    const std::vector<std::uint8_t> got = readAll<std::uint8_t>(out);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            ASSERT_EQ(got[std::size_t(y * 128 + x)], res.region.BoundsBox().contains(x, y) ? want : 0)
                << x << "," << y;
}

TEST_F(HintFixture, copy_answer_shares_a_full_tile_of_the_same_type)
{
    DataChannel in = makeInput();
    DataChannel out(Size(128, 128), -1);
    RecordingOp op(1);
    // The hint must be forced, because tiles 1 to 3 vary and the driver wouldn't ask about them
    // otherwise.
    op.force = true;
    op.answer = 1;
    DataProcessingResult res;
    res.channel = &out;
    res.region = out.rect();
    DataProcessing(op, res, DataProcessingArgument{&in, {0, 0}});
    EXPECT_TRUE(op.sizes.empty());
    // Equal pointers show that the tiles were shared and no pixels were copied. This needs equal
    // types, lined-up tiles and pieces that fill their tile.
    for (int t = 0; t < 4; ++t)
        EXPECT_EQ(out.pointer_by_number(t), in.pointer_by_number(t)) << t;
    EXPECT_EQ(readAll<std::uint8_t>(out), readAll<std::uint8_t>(in));
}

TEST_F(HintFixture, copy_answer_converts_another_type_and_fills_from_a_uniform_input)
{
    DataChannel in = makeInput(-1);
    DataChannel out(Size(128, 128), -2);
    RecordingOp op(1, -2);
    op.force = true;
    op.answer = 1;
    DataProcessingResult res;
    res.channel = &out;
    res.region = out.rect();
    DataProcessing(op, res, DataProcessingArgument{&in, {0, 0}});
    const std::vector<std::uint8_t> src = readAll<std::uint8_t>(in);
    const std::vector<std::uint16_t> got = readAll<std::uint16_t>(out);
    // A copy from 8 to 16 bits scales by 257, so 5 becomes 1285. Tile 0 must stay uniform after
    // the conversion, while tile 1 must have memory of its own, since the types differ.
    for (std::size_t i = 0; i < src.size(); ++i)
        ASSERT_EQ(got[i], src[i] * 257) << i;
    EXPECT_TRUE(out.isTileMonotone(0));
    EXPECT_NE(out.pointer_by_number(1), in.pointer_by_number(1));
}

TEST_F(HintFixture, copy_answer_on_partial_pieces_copies_only_the_pieces)
{
    DataChannel in = makeInput();
    DataChannel out(Size(128, 128), -1);
    RecordingOp op(1);
    op.force = true;
    op.answer = 1;
    DataProcessingResult res;
    res.channel = &out;
    res.region = Rect{0, 0, 128, 128};
    // Input at (10, 20): every result tile is cut into pieces, none of them full.
    DataProcessing(op, res, DataProcessingArgument{&in, {10, 20}});
    const std::vector<std::uint8_t> src = readAll<std::uint8_t>(in);
    const std::vector<std::uint8_t> got = readAll<std::uint8_t>(out);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            // Result pixel (10, 20) takes input pixel (0, 0), and (127, 127) takes (117, 107).
            // Left of x = 10 and above y = 20 there is no input, and without a fill the result
            // stays 0.
            const std::uint8_t want = (x >= 10 && y >= 20) ? src[std::size_t((y - 20) * 128 + (x - 10))] : 0;
            ASSERT_EQ(got[std::size_t(y * 128 + x)], want) << x << "," << y;
        }
}

// Input and result are the same tiles here, so the copy must neither alter pixels nor make the
// uniform tile lose that state.
TEST_F(HintFixture, in_place_copy_of_the_result_itself_changes_nothing)
{
    DataChannel out = makeInput();
    const std::vector<std::uint8_t> before = readAll<std::uint8_t>(out);
    RecordingOp op(1);
    op.force = true;
    op.answer = 1;
    DataProcessingResult res;
    res.channel = &out;
    res.region = out.rect();
    DataProcessing(op, res, DataProcessingArgument{&out, {0, 0}});
    EXPECT_EQ(readAll<std::uint8_t>(out), before);
    EXPECT_TRUE(out.isTileMonotone(0));
}

TEST_F(HintFixture, reused_tile_of_the_result_channel_counts_as_not_uniform)
{
    DataChannel out = makeInput();
    DataChannel other = makeInput();
    RecordingOp op(2);
    op.force = true;
    op.answer = 0;
    DataProcessingResult res;
    res.channel = &out;
    res.region = Rect{10, 0, 64, 64};
    // Input 2 at (-20, 0) cuts result tile 0 at x = 44; input 1 (the result) is opened
    // by the first and reused by the second.
    DataProcessing(op, res, DataProcessingArgument{&out, {0, 0}}, DataProcessingArgument{&other, {-20, 0}});
    // The pieces are x = 10 to 43 and x = 44 to 63. On the first, the result's tile 0 is still
    // uniform; by the second it has been opened for writing, so its old uniform value can no
    // longer be offered.
    ASSERT_EQ(op.hintUniform.size(), 2u);
    EXPECT_TRUE(op.hintUniform[0][0]);
    EXPECT_FALSE(op.hintUniform[1][0]);
}

// ---- progress and cancellation -------------------------------------------------------------

// An operation with a float result whose Do writes 0.25 everywhere.
class QuarterOp : public BaseDataProcessing {
public:
    // The type codes are -3 for the float result and -1 for the single 8-bit input. The hints are
    // left as the base class has them.
    int ArgumentType(int i) const override { return i == 0 ? -3 : i == 1 ? -1 : 0; }
    void Do(void* dst, const void*, const Size& s, int) const override
    {
        for (int y = 0; y < s.height; ++y)
            for (int x = 0; x < s.width; ++x)
                static_cast<float*>(dst)[y * 64 + x] = 0.25f;
    }
};

TEST(DriverFill, fill_value_is_converted_to_a_float_result)
{
    DataChannel in(Size(40, 30), -1);
    DataChannel out(Size(100, 80), -3);
    QuarterOp op;
    DataProcessingResult res;
    res.channel = &out;
    res.region = Rect{0, 0, 60, 50};
    res.fillOutside = true;
    res.fillValue = 255;
    DataProcessing(op, res, DataProcessingArgument{&in, {10, 5}});
    const std::vector<float> got = readAll<float>(out);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 100; ++x) {
            // Three zones: 0.25 where the input covers the region, 1.0 in the rest of the region
            // because fill value 255 maps to 1.0, and 0 outside it. These values are exact in a
            // float, so they can be compared for equality.
            const float want = Rect{10, 5, 50, 35}.contains(x, y) ? 0.25f : res.region.BoundsBox().contains(x, y) ? 1.0f : 0.0f;
            ASSERT_EQ(got[std::size_t(y * 100 + x)], want) << x << "," << y;
        }
}

TEST(DriverProgress, counts_one_step_per_tile_visit_even_when_rectangles_share_a_tile)
{
    DataChannel in(Size(256, 256), -1);
    DataChannel out(Size(256, 256), -1);
    RecordingOp op(1);
    BaseProgressData progress;
    DataProcessingResult res;
    res.channel = &out;
    // The first rectangle touches tile columns 0 and 1 in row 0, and the second touches rows 0 and
    // 1 in column 0. The top left tile is visited for both and counts twice.
    res.region = regionOf({{0, 0, 100, 10}, {0, 10, 30, 100}});
    // (2 x 1) + (1 x 2) tile visits.
    DataProcessing(op, res, DataProcessingArgument{&in, {0, 0}}, &progress);
    EXPECT_EQ(progress.estimate(), 4);
    EXPECT_EQ(progress.step(), 4);
}

TEST(DriverProgress, cancel_before_the_call_does_nothing)
{
    DataChannel in(Size(128, 128), -1);
    DataChannel out(Size(128, 128), -1);
    RecordingOp op(1);
    BaseProgressData progress;
    // A marker value: if it is still there after the call, the driver saw the cancel before it set
    // its own estimate.
    progress.setEstimate(99);
    progress.cancel();
    DataProcessingResult res;
    res.channel = &out;
    res.region = out.rect();
    DataProcessing(op, res, DataProcessingArgument{&in, {0, 0}}, &progress);
    EXPECT_EQ(progress.estimate(), 99);
    EXPECT_TRUE(op.hintUniform.empty());
    EXPECT_TRUE(op.sizes.empty());
    EXPECT_EQ(readAll<std::uint8_t>(out), std::vector<std::uint8_t>(128 * 128, 0));
}

TEST(DriverProgress, cancel_during_the_walk_stops_after_the_tile_without_outside_fill)
{
    // Exactly which tiles are done is the sequential walk's; many threads: driver_parallel_test.
    Tavno::Tasks::ScopedThreadCount one(1);
    std::vector<std::uint8_t> f;
    DataChannel in = patchyChannel<std::uint8_t>(192, 128, -1, 9, f);
    DataChannel out(Size(256, 128), -1);
    RecordingOp op(1);
    CancelAtStep progress(3);
    DataProcessingResult res;
    res.channel = &out;
    res.region = out.rect(); // the input covers only x < 192: the rest would be filled
    res.fillOutside = true;
    res.fillValue = 200;
    DataProcessing(op, res, DataProcessingArgument{&in, {0, 0}}, &progress);
    // Six and not eight, because only the tiles the input covers are counted (192 / 64 = 3 by 128
    // / 64 = 2), not the two that would just be filled. The step is counted after a tile's work,
    // so the third tile is complete when the cancel takes effect.
    EXPECT_EQ(progress.estimate(), 6);
    EXPECT_EQ(progress.step(), 3);
    const std::vector<std::uint8_t> got = readAll<std::uint8_t>(out);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 256; ++x) {
            const bool done = y < 64 && x < 192; // tiles 0, 1, 2 of the first row
            // Past x = 192 the input has no pixels, so 0 stands in to keep the index in range;
            // `done` is false there and the value goes unused.
            const std::uint8_t v = x < 192 ? f[std::size_t(y * 192 + x)] : 0;
            ASSERT_EQ(got[std::size_t(y * 256 + x)], done ? mixOf(&v, 1) : 0) << x << "," << y;
        }
}

TEST(DriverProgress, empty_region_sets_no_estimate)
{
    DataChannel in(Size(64, 64), -1);
    DataChannel out(Size(64, 64), -1);
    RecordingOp op(1);
    BaseProgressData progress;
    progress.setEstimate(7);
    DataProcessingResult res;
    res.channel = &out;
    // The region is left empty, so the estimate of 7 set above must survive the call.
    DataProcessing(op, res, DataProcessingArgument{&in, {0, 0}}, &progress);
    EXPECT_EQ(progress.estimate(), 7);
}

// ---- broken contracts ---------------------------------------------------------------------

TEST(DriverDeathTest, result_type_differing_from_the_operation_is_fatal)
{
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    DataChannel in(Size(64, 64), -1);
    DataChannel out(Size(64, 64), -2);
    RecordingOp op(1, -1);
    DataProcessingResult res;
    res.channel = &out;
    res.region = out.rect();
    // Argument 0 in the message is the result. The pattern is a regular expression, so the
    // brackets are escaped to match as plain characters.
    EXPECT_DEATH(DataProcessing(op, res, DataProcessingArgument{&in, {0, 0}}),
                 "Different type of argument0 \\( DataChannel: -2, Function: -1 \\)");
}

TEST(DriverDeathTest, input_type_differing_from_the_operation_is_fatal)
{
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    DataChannel in(Size(64, 64), -1);
    DataChannel in3(Size(64, 64), -3);
    DataChannel out(Size(64, 64), -1);
    RecordingOp op(2, -1);
    DataProcessingResult res;
    res.channel = &out;
    res.region = out.rect();
    // The result and the first input have the right type, so the check has to get as far as
    // argument 2 to fail.
    EXPECT_DEATH(DataProcessing(op, res, DataProcessingArgument{&in, {0, 0}}, DataProcessingArgument{&in3, {0, 0}}),
                 "Different type of argument2 \\( DataChannel: -3, Function: -1 \\)");
}

TEST(DriverContracts, inputs_are_not_checked_when_the_region_is_empty)
{
    DataChannel in3(Size(64, 64), -3);
    DataChannel out(Size(64, 64), -1);
    RecordingOp op(1, -1);
    DataProcessingResult res;
    res.channel = &out;
    // The float input doesn't match the operation's 8-bit one, which would be fatal with a
    // non-empty region. With an empty one the call must return before inputs are checked, without
    // running Do.
    DataProcessing(op, res, DataProcessingArgument{&in3, {0, 0}});
    EXPECT_TRUE(op.sizes.empty());
}

} // namespace
