// Normal compositing: the per-pixel arithmetic of every loop, the opacity, the hints and a
// composition of channels through the four-input driver.
#include "processing/DataProcessing.h"
#include "processing/NormalBlend.h"

#include "ChannelFixtures.h"
#include "OpHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Tavno::DataStorage;
using namespace ProcessingTest;

namespace {

template <int R, int Cb, int Cs, int As>
DataProcessing_blend<R, Cb, Cb, Cs, As>* asBlend(const Tavno::SmartPtr<BaseDataProcessing>& p)
{
    return static_cast<DataProcessing_blend<R, Cb, Cb, Cs, As>*>(p.get());
}

// One pixel through a given loop.
template <int R, int Cb, int Cs, int As, typename... In>
auto inMode(int mode, float coeff, In... v)
{
    auto p = GetDataProcessing_blend(R, Cb, Cb, Cs, As);
    p->SetMasterCoeff(coeff);
    asBlend<R, Cb, Cs, As>(p)->fastMode = mode;
    using out_t = Tavno::DataStorage::Elements::elem_t<R>;
    return applyDo<out_t>(*p, v...);
}

using u8 = std::uint8_t;
using u16 = std::uint16_t;

TEST(NormalBlend, eight_bit_worked_pixels)
{
    // k 255: a = 16448, U = 41088, V = 35967.
    EXPECT_EQ((inMode<-1, -1, -1, -1>(0, 1.0f, u8(200), u8(128), u8(50), u8(64))), 140);
    EXPECT_EQ((inMode<-1, -1, -1, -1>(2, 1.0f, u8(200), u8(128), u8(50), u8(64))), 140);
    EXPECT_EQ((inMode<-2, -1, -1, -1>(0, 1.0f, u8(200), u8(128), u8(50), u8(64))), 35967);
    EXPECT_EQ((inMode<-3, -1, -1, -1>(0, 1.0f, u8(200), u8(128), u8(50), u8(64))), 35967.0f * (1.0f / 65535.0f));
    // k 128: a is 8256 in loop 0, 32 x 257 in loop 1; both give 167.
    EXPECT_EQ((inMode<-1, -1, -1, -1>(0, 128 / 255.0f, u8(200), u8(128), u8(50), u8(64))), 167);
    EXPECT_EQ((inMode<-1, -1, -1, -1>(1, 128 / 255.0f, u8(200), u8(128), u8(50), u8(64))), 167);
    // k 5: loop 0 keeps a = 126 and gives 199; loop 1 rounds a to 0 and keeps the base.
    EXPECT_EQ((inMode<-1, -1, -1, -1>(0, 5 / 255.0f, u8(200), u8(128), u8(50), u8(25))), 199);
    EXPECT_EQ((inMode<-1, -1, -1, -1>(1, 5 / 255.0f, u8(200), u8(128), u8(50), u8(25))), 200);
    // Both alphas 0: the base colour.
    EXPECT_EQ((inMode<-1, -1, -1, -1>(0, 1.0f, u8(77), u8(0), u8(50), u8(0))), 77);
    // Loop 3: a plain interpolation by the top alpha.
    EXPECT_EQ((inMode<-1, -1, -1, -1>(3, 1.0f, u8(0), u8(255), u8(255), u8(128))), 128);
}

TEST(NormalBlend, transparent_base_shows_the_top_colour_exactly)
{
    for (int cs = 0; cs <= 255; ++cs)
        ASSERT_EQ((inMode<-1, -1, -1, -1>(0, 1.0f, u8(200), u8(0), u8(cs), u8(100))), cs) << cs;
}

TEST(NormalBlend, eight_bit_colours_under_a_sixteen_bit_alpha)
{
    const float k = 16396.0f / 65535.0f;
    auto p = GetDataProcessing_blend(-1, -1, -1, -1, -2);
    p->SetMasterCoeff(k);
    ASSERT_EQ((asBlend<-1, -1, -1, -2>(p)->typedCoeff), 16396);
    // prod16(40990, 16396) = 10255: loop 4 narrows it to 40 (176), loop 5 mixes in 16 bits (177).
    EXPECT_EQ((inMode<-1, -1, -1, -2>(4, k, u8(200), u8(255), u8(50), u16(40990))), 176);
    EXPECT_EQ((inMode<-1, -1, -1, -2>(5, k, u8(200), u8(255), u8(50), u16(40990))), 177);
}

TEST(NormalBlend, sixteen_bit_and_float_worked_pixels)
{
    EXPECT_EQ((inMode<-2, -2, -2, -2>(0, 1.0f, u16(1000), u16(30000), u16(60000), u16(20000))), 29889);
    const float f = inMode<-3, -3, -3, -3>(0, 1.0f, 0.8f, 0.5f, 0.2f, 0.25f);
    EXPECT_TRUE(sameBits(f, 0.56000006f)) << f;
}

TEST(NormalBlend, float_values_outside_the_range_clamp_in_integer_results)
{
    // These would wrap to 127 and 205.
    EXPECT_EQ((inMode<-1, -3, -3, -3>(3, 1.0f, 1.5f, 1.0f, 1.5f, 0.5f)), 255);
    EXPECT_EQ((inMode<-1, -3, -3, -3>(3, 1.0f, -0.2f, 1.0f, -0.2f, 0.5f)), 0);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ((inMode<-1, -3, -3, -3>(3, 1.0f, nan, 1.0f, 0.3f, 0.0f)), 0);
}

TEST(NormalBlend, a_float_colour_under_an_alpha_of_zero_is_not_seen_even_when_not_finite)
{
    // In every loop a colour of weight 0 (a base alpha of 0, a top alpha or opacity of 0) takes
    // no part: NaN or an infinity kept there never reaches the result through that 0.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Row {
        int mode;
        float k, cb, ab, cs, as, want;
    };
    const Row rows[] = {
        {0, 1.0f, nan, 0.0f, 0.5f, 1.0f, 0.5f},   {0, 1.0f, -inf, 0.0f, 0.5f, 1.0f, 0.5f},
        {0, 1.0f, 0.25f, 1.0f, nan, 0.0f, 0.25f}, {0, 0.0f, 0.25f, 1.0f, inf, 1.0f, 0.25f},
        {1, 1.0f, inf, 0.0f, 0.5f, 1.0f, 0.5f},   {2, 1.0f, nan, 0.0f, 0.5f, 0.5f, 0.5f},
        {2, 1.0f, 0.25f, 0.5f, -inf, 0.0f, 0.25f}, {3, 1.0f, 0.25f, 1.0f, nan, 0.0f, 0.25f},
        {4, 0.0f, 0.25f, 1.0f, inf, 1.0f, 0.25f}, {5, 0.5f, 0.25f, 1.0f, nan, 0.0f, 0.25f},
    };
    for (const Row& r : rows) {
        const float f = inMode<-3, -3, -3, -3>(r.mode, r.k, r.cb, r.ab, r.cs, r.as);
        EXPECT_TRUE(sameBits(f, r.want)) << "loop " << r.mode << " cb " << r.cb << " cs " << r.cs << ": " << f;
        EXPECT_EQ((inMode<-1, -3, -3, -3>(r.mode, r.k, r.cb, r.ab, r.cs, r.as)), u8(r.want * 255.0f + 0.5f))
            << "loop " << r.mode << " cb " << r.cb << " cs " << r.cs;
    }
}

TEST(NormalBlend, do_writes_exactly_its_piece_and_resets_the_mode)
{
    auto p = GetDataProcessing_blend(-1, -1, -1, -1, -1);
    u8 buf[200];
    const u8 in[200] = {};
    for (const Size s : {Size(0, 3), Size(3, 0), Size(3, -1)}) {
        std::fill(std::begin(buf), std::end(buf), u8(9));
        asBlend<-1, -1, -1, -1>(p)->fastMode = 4;
        p->Do(buf, in, in, in, in, s, 0);
        EXPECT_EQ((asBlend<-1, -1, -1, -1>(p)->fastMode), 0);
        for (u8 b : buf)
            ASSERT_EQ(b, 9);
    }
    std::fill(std::begin(buf), std::end(buf), u8(9));
    u8 ab[200];
    std::fill(std::begin(ab), std::end(ab), u8(255));
    p->Do(buf, in, ab, in, in, Size(2, 2), 0);
    for (int i = 0; i < 200; ++i)
        ASSERT_EQ(buf[i], (i == 0 || i == 1 || i == 64 || i == 65) ? 0 : 9) << i;
}

// ---- opacity and hints ---------------------------------------------------------------------

TEST(NormalBlend, opacity_in_each_working_type)
{
    struct Case {
        float k;
        int k8;
        int k16;
        float kf;
    };
    const Case cases[] = {{0.5f, 128, 32768, 0.5f},   {0.001f, 0, 66, 0.001f},   {0.999f, 255, 65469, 0.999f},
                          {1.7f, 255, 65535, 1.0f}, {-0.2f, 0, 0, 0.0f}};
    for (const Case& c : cases) {
        auto a = GetDataProcessing_blend(-1, -1, -1, -1, -1);
        auto b = GetDataProcessing_blend(-1, -2, -2, -1, -1);
        auto f = GetDataProcessing_blend(-3, -2, -2, -1, -3);
        a->SetMasterCoeff(c.k);
        b->SetMasterCoeff(c.k);
        f->SetMasterCoeff(c.k);
        EXPECT_EQ((asBlend<-1, -1, -1, -1>(a)->typedCoeff), c.k8) << c.k;
        EXPECT_EQ((static_cast<DataProcessing_blend<-1, -2, -2, -1, -1>*>(b.get())->typedCoeff), c.k16) << c.k;
        EXPECT_EQ((static_cast<DataProcessing_blend<-3, -2, -2, -1, -3>*>(f.get())->typedCoeff), c.kf) << c.k;
        EXPECT_EQ(a->masterCoeff, c.k);
    }
    auto a = GetDataProcessing_blend(-1, -1, -1, -1, -1);
    a->SetMasterCoeff(0.001f);
    EXPECT_TRUE(a->ForceMonotoneHint());
    const u8 x = 10;
    EXPECT_EQ(a->MonotoneHint(&x, &x, &x, &x), 1);
    a->SetMasterCoeff(0.5f);
    EXPECT_FALSE(a->ForceMonotoneHint());
}

TEST(NormalBlend, hints_and_modes)
{
    const u8 zero = 0, full = 255, half = 128, c = 40;
    struct Case {
        float k;
        const u8 *cb, *ab, *cs, *as;
        int hint;
        int mode; // -1: unchanged (starts at 9)
    };
    const Case cases[] = {
        {0.0f, &c, &c, &c, &c, 1, -1},
        {1.0f, nullptr, &full, nullptr, nullptr, 0, 3},
        {0.5f, nullptr, &full, nullptr, nullptr, 0, 5},
        {0.5f, nullptr, &full, nullptr, &zero, 1, -1},
        {1.0f, nullptr, &full, nullptr, &full, 3, -1},
        {0.5f, nullptr, &full, nullptr, &full, 0, 4},
        {0.5f, &c, &full, &c, &half, -1, 4},
        {0.5f, nullptr, &full, nullptr, &half, 0, 4},
        {1.0f, nullptr, &zero, nullptr, &zero, 3, -1},
        {0.5f, nullptr, &zero, nullptr, nullptr, 3, -1},
        {0.5f, nullptr, nullptr, nullptr, &zero, 1, -1},
        {1.0f, nullptr, &half, nullptr, &full, 3, -1},
        {0.5f, &c, &half, &c, &half, -1, 1},
        {0.3f, &c, &half, &c, &half, -1, 1},
        {0.5f, nullptr, nullptr, nullptr, &half, 0, 1},
        {0.5f, &c, nullptr, nullptr, nullptr, 0, 0},
        {1.0f, nullptr, nullptr, nullptr, nullptr, 0, 2},
        {1.0f, nullptr, &half, nullptr, nullptr, 0, 2},
    };
    for (const Case& k : cases) {
        auto p = GetDataProcessing_blend(-1, -1, -1, -1, -1);
        p->SetMasterCoeff(k.k);
        asBlend<-1, -1, -1, -1>(p)->fastMode = 9;
        EXPECT_EQ(p->MonotoneHint(k.cb, k.ab, k.cs, k.as), k.hint) << &k - cases;
        EXPECT_EQ((asBlend<-1, -1, -1, -1>(p)->fastMode), k.mode == -1 ? 9 : k.mode) << &k - cases;
    }
}

TEST(NormalBlend, float_alpha_outside_the_range_is_neither_zero_nor_full)
{
    auto p = GetDataProcessing_blend(-3, -3, -3, -3, -3);
    const float c = 0.4f, ab = 0.5f, full = 1.0f;
    for (float as : {1.5f, -0.5f}) {
        EXPECT_EQ(p->MonotoneHint(&c, &ab, &c, &as), -1);
        EXPECT_EQ((asBlend<-3, -3, -3, -3>(p)->fastMode), 1);
        EXPECT_EQ(p->MonotoneHint(nullptr, &full, nullptr, &as), 0);
        EXPECT_EQ((asBlend<-3, -3, -3, -3>(p)->fastMode), 4);
    }
    const float negZero = -0.0f;
    EXPECT_EQ(p->MonotoneHint(nullptr, &ab, nullptr, &negZero), 1);
}

// ---- through the driver ---------------------------------------------------------------------

// The per-pixel normal formula in double precision, as a reference for a float composition.
double normalReference(double cb, double ab, double cs, double as, double k)
{
    const double a = as * k;
    const double u = ab + a - ab * a;
    return u == 0.0 ? cb : ((1.0 - a) * ab * cb + a * cs) / u;
}

TEST(NormalBlend, in_place_composition_of_a_layer_at_an_offset)
{
    const int W = 190, H = 140;
    std::vector<float> fcb(std::size_t(W * H)), fab(std::size_t(W * H));
    std::vector<std::uint8_t> cs8, as8;
    DataChannel cs = patchyChannel<std::uint8_t>(150, 120, -1, 71, cs8);
    DataChannel as = patchyChannel<std::uint8_t>(150, 120, -1, 72, as8);
    const std::uint8_t zero = 0, full = 255;
    as.fillRect(Rect{0, 0, 64, 64}, &zero);
    as.fillRect(Rect{64, 0, 128, 64}, &full);
    as8 = readAll<std::uint8_t>(as);
    for (int i = 0; i < W * H; ++i) {
        fcb[std::size_t(i)] = float((i * 37) % 1000) / 1000.0f;
        fab[std::size_t(i)] = float((i * 11) % 997) / 996.0f;
    }
    DataChannel base(Size(W, H), -3), alpha(Size(W, H), -3);
    writeAll(base, fcb);
    writeAll(alpha, fab);
    const float one = 1.0f;
    alpha.fillRect(Rect{64, 64, 128, 128}, &one);
    fab = readAll<float>(alpha);

    auto p = GetDataProcessing_blend(-3, -3, -3, -1, -1);
    p->SetMasterCoeff(0.8f);
    const Tavno::Detail::PointT<int> off{30, 10};
    DataProcessingResult res;
    res.channel = &base;
    res.region = base.rect();
    DataProcessing(*p, res, DataProcessingArgument{&base, {0, 0}}, DataProcessingArgument{&alpha, {0, 0}},
                   DataProcessingArgument{&cs, off}, DataProcessingArgument{&as, off});
    const std::vector<float> got = readAll<float>(base);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const std::size_t i = std::size_t(y * W + x);
            const bool covered = x >= off.x && y >= off.y && x < off.x + 150 && y < off.y + 120;
            if (!covered) {
                ASSERT_EQ(got[i], fcb[i]) << x << "," << y;
                continue;
            }
            const std::size_t j = std::size_t((y - off.y) * 150 + (x - off.x));
            const double want = normalReference(fcb[i], fab[i], cs8[j] / 255.0, as8[j] / 255.0, 0.8);
            ASSERT_NEAR(got[i], want, 2e-6) << x << "," << y;
        }
}

TEST(NormalBlend, uniform_tiles_settle_pieces_without_pixel_work)
{
    // Base alpha 0 everywhere: every piece is a copy of the top colour.
    std::vector<std::uint8_t> fcs;
    DataChannel cs = patchyChannel<std::uint8_t>(128, 128, -1, 81, fcs);
    DataChannel cb(Size(128, 128), -1), ab(Size(128, 128), -1), as(Size(128, 128), -1);
    const std::uint8_t v = 90;
    cb.fillRect(cb.rect(), &v);
    as.fillRect(as.rect(), &v);
    auto p = GetDataProcessing_blend(-1, -1, -1, -1, -1);
    DataProcessingResult res;
    res.channel = &cb;
    res.region = cb.rect();
    DataProcessing(*p, res, DataProcessingArgument{&cb, {0, 0}}, DataProcessingArgument{&ab, {0, 0}},
                   DataProcessingArgument{&cs, {0, 0}}, DataProcessingArgument{&as, {0, 0}});
    EXPECT_EQ(readAll<std::uint8_t>(cb), fcs);
    for (int t = 0; t < 4; ++t)
        if (!cs.isTileMonotone(t)) {
            EXPECT_EQ(cb.pointer_by_number(t), cs.pointer_by_number(t)) << t;
        }
}

} // namespace
