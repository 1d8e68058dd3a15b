/*
 * Checks the cLUT colour table: which evaluator its stages select, how curves, matrices, Lab flags
 * and a grid change 16-bit values, and how grids are sampled, patched, copied and run in reverse.
 * Helpers build identity grids and gamma curves, and Eval runs one forward evaluation through
 * padded 16-channel buffers, while SmoothSample serves several tests as their sampling callback.
 * Expected values come from closed formulas, from another route through the same class, such as
 * ordered against concurrent sampling, or from a LittleCMS pipeline fed with the same tables.
 */
#include "colour/ColourValues.h"
#include "colour/LUT.h"
#include "core/tasks/TaskScheduler.h"

#include "TestSupport.h"

#include <lcms2.h>

#include <cmath>
#include <memory>

using namespace Tavno::CMM;
using ColourTest::MessageLog;
using ColourTest::Random;

namespace {

// A grid whose nodes hold their own input values: interpolation gives the input back.
cLUT IdentityGrid(int inputs)
{
    // Two points per axis leave just the corners of the cube, so the node count is 2 to the power
    // of inputs.
    cLUT lut(2, inputs, inputs, false);
    std::vector<std::uint16_t>& g = lut.MutableGrid();
    const int nodes = 1 << inputs;
    // The first input is the top bit of the node number and the last input the lowest, because the
    // last input varies fastest in the grid. With three inputs, node 4 is binary 100 and stores
    // 65535, 0, 0.
    for (int node = 0; node < nodes; ++node)
        for (int o = 0; o < inputs; ++o)
            g[std::size_t(node * inputs + o)] = ((node >> (inputs - 1 - o)) & 1) ? 65535 : 0;
    return lut;
}

std::vector<std::uint16_t> Eval(const cLUT& lut, std::vector<std::uint16_t> in)
{
    // The vector is taken by value so that it can be padded here; callers pass just the channels
    // they care about and the rest read as zero.
    in.resize(16, 0);
    // The filler makes a channel the evaluator leaves unwritten show up as 0xABCD instead of
    // passing for a real zero.
    std::vector<std::uint16_t> out(16, 0xABCD);
    lut.Eval(in.data(), out.data());
    out.resize(std::size_t(lut.OutputChannels()));
    return out;
}

cGammaTable Gamma(float g, int n)
{
    cGammaTable t;
    t.Build(unsigned(n), 1, &g);
    return t;
}

// A smooth colour-like function sampled into a grid.
int SmoothSample(const std::uint16_t* in, std::uint16_t* out, void*)
{
    // The weights keep the results inside 16 bits without clamping: those of the first and third
    // output add up to 1, and the second stays between about 0.33 and 0.8.
    const double x = in[0] / 65535.0, y = in[1] / 65535.0, z = in[2] / 65535.0;
    out[0] = std::uint16_t(std::lround(65535.0 * (0.6 * x + 0.3 * y * y + 0.1 * z)));
    out[1] = std::uint16_t(std::lround(65535.0 * (0.5 + 0.4 * std::sin(2.0 * x - y) * 0.5 + 0.1 * z * z)));
    out[2] = std::uint16_t(std::lround(65535.0 * (0.2 * x + 0.2 * y + 0.6 * std::sqrt(z))));
    // A nonzero result tells the sampler to go on; zero would end the sampling at this node.
    return 1;
}

} // namespace

TEST(LUT, default_and_constructed_validity)
{
    const cLUT empty;
    EXPECT_FALSE(empty.IsValid());
    EXPECT_EQ(empty.TagType(), icSigLut16Type);
    EXPECT_EQ(empty.Precision(), 2u);
    // 17 points on three axes with four outputs make 4913 nodes and 19652 values.
    const cLUT grid(17, 3, 4, false);
    EXPECT_TRUE(grid.IsValid());
    EXPECT_EQ(grid.Grid().size(), std::size_t(17 * 17 * 17 * 4));
    EXPECT_EQ(grid.Flags(), LUTFlags(eLUT_CLUT));
    // Zero points mean no grid. Such a table is still valid, with no stage set, unlike the
    // default-constructed one.
    const cLUT noGrid(0, 3, 3, false);
    EXPECT_TRUE(noGrid.IsValid());
    EXPECT_EQ(noGrid.Flags(), LUTFlags());
    EXPECT_TRUE(noGrid.Grid().empty());
}

TEST(LUT, evaluator_follows_the_stages)
{
    using E = cLUT::Evaluator;
    // The pairs 3 to 3, 3 to 4 and 4 to 3 expect templates made for their channel counts, while 2
    // to 5, 5 to 3 and 1 to 3 fall back to the general routine. A grid alone expects the general
    // EvalLUT_CLUT even for 3 to 3.
    const struct {
        int in, out;
        std::uint32_t flags;
        E expected;
    } cases[] = {
        {3, 3, 0, &cLUT::EvalLUT_Empty_XX<Channels2Type<3, 3>>},
        {3, 3, 0xC000, &cLUT::EvalLUT_Empty_XX<Channels2Type<3, 3>>},
        {2, 5, 0, &cLUT::EvalLUT_Empty},
        {3, 3, eLUT_CLUT, &cLUT::EvalLUT_CLUT},
        {3, 4, eLUT_TL1 | eLUT_CLUT, &cLUT::EvalLUT_TL1_CLUT_XX<Channels2Type<3, 4>>},
        {5, 3, eLUT_TL1 | eLUT_CLUT, &cLUT::EvalLUT_TL1_CLUT},
        {3, 3, 0x4004, &cLUT::EvalLUT_Full_XX<Channels2Type<3, 3>>},
        {4, 3, eLUT_TL2 | eLUT_CLUT, &cLUT::EvalLUT_Full_XX<Channels2Type<4, 3>>},
        {1, 3, eLUT_TL2 | eLUT_CLUT, &cLUT::EvalLUT_Full},
    };
    for (const auto& c : cases) {
        cLUT lut((c.flags & eLUT_CLUT) ? 2 : 0, c.in, c.out, false);
        // The flags are set without supplying curves or matrices, so these tables serve to test
        // the choice of evaluator and are not evaluated.
        lut.SetFlags(LUTFlags(c.flags));
        EXPECT_TRUE(lut.GetEvaluator() == c.expected) << c.in << "->" << c.out << " flags " << std::hex << c.flags;
    }
}

TEST(LUT, lab_bits_alone_copy_and_with_a_grid_re_encode)
{
    cLUT copy(0, 3, 3, false);
    copy.SetFlags(LUTFlags(eLUT_LabInV4) | eLUT_LabOutV2);
    EXPECT_EQ(Eval(copy, {0xFF00, 0x1234, 0xFFFF}), (std::vector<std::uint16_t>{0xFF00, 0x1234, 0xFFFF}));

    // With identity grids, whatever differs between input and output comes from the Lab
    // re-encoding alone.
    cLUT in = IdentityGrid(3);
    in.SetFlags(in.Flags() | eLUT_LabInV4);
    cLUT out = IdentityGrid(3);
    out.SetFlags(out.Flags() | eLUT_LabOutV2);
    // Going in, values are scaled by 257/256: 0xFF00 becomes 0xFFFF and 0x8000 becomes 0x8080.
    // 0xFFFF would pass the 16-bit range and is held at 0xFFFF.
    EXPECT_EQ(Eval(in, {0xFF00, 0x8000, 0xFFFF}), (std::vector<std::uint16_t>{0xFFFF, 0x8080, 0xFFFF}));
    EXPECT_EQ(Eval(out, {0xFFFF, 0x8080, 0}), (std::vector<std::uint16_t>{0xFF00, 0x8000, 0}));
    Random rnd(30);
    for (int i = 0; i < 2000; ++i) {
        // The remainder keeps v at 0xFF00 or below, the largest value whose scaled result still
        // fits 16 bits, since the formula below has no clamp.
        const std::uint16_t v = std::uint16_t(rnd.Word() % 0xFF01);
        EXPECT_EQ(Eval(in, {v, v, v})[0], std::uint16_t(std::floor(v * 257.0 / 256.0 + 0.5)));
        const std::uint16_t w = rnd.Word();
        // Adding 128 before dividing by 257 rounds to the nearest value. For w = 65535 this gives
        // 65280.5 less a trifle, so the floor is 65280, or 0xFF00.
        EXPECT_EQ(Eval(out, {w, w, w})[0], std::uint16_t(std::floor((256.0 * w + 128.0) / 257.0)));
    }
}

TEST(LUT, grid_free_evaluation_copies_and_zero_fills)
{
    const cGammaTable ramp[3] = {Gamma(1.0f, 2), Gamma(1.0f, 2), Gamma(1.0f, 2)};
    cLUT lut(0, 3, 4, false);
    lut.SetLinearTable(1, ramp);
    EXPECT_TRUE(lut.Flags().testFlag(eLUT_TL1));
    // The fourth output has no input to copy from and must be written as 0; left alone it would
    // come back as 0xABCD.
    EXPECT_EQ(Eval(lut, {100, 200, 300}), (std::vector<std::uint16_t>{100, 200, 300, 0}));
}

TEST(LUT, output_matrix_applies_its_offset_and_unit_removes_the_stage)
{
    cLUT lut(0, 3, 3, false);
    // The offset is a fraction of full scale, so 0.25 adds about 16384 to the first channel.
    lut.SetMatrix(eLUT_Matrix3, mat33real_t::Diagonal(0.5f, 0.25f, 1.0f), vec3real_t{{0.25f, 0.0f, -0.5f}});
    EXPECT_TRUE(lut.Flags().testFlag(eLUT_Matrix3));
    Random rnd(31);
    for (int i = 0; i < 1000; ++i) {
        const std::uint16_t a = rnd.Word(), b = rnd.Word(), c = rnd.Word();
        const std::vector<std::uint16_t> r = Eval(lut, {a, b, c});
        EXPECT_NEAR(r[0], (a / 65535.0 * 0.5 + 0.25) * 65535.0, 1.0);
        EXPECT_NEAR(r[1], b / 65535.0 * 0.25 * 65535.0, 1.0);
        // The third channel goes negative for inputs in the lower half and must stop at 0 instead
        // of wrapping round to a large 16-bit number.
        EXPECT_NEAR(r[2], std::max(0.0, (c / 65535.0 - 0.5) * 65535.0), 1.0);
    }
    // Setting a unit matrix with no offset must clear the flag and also reset the stored matrix
    // and offset, so that no old numbers linger behind a cleared flag.
    lut.SetMatrix(eLUT_Matrix3, mat33real_t::Identity(), vec3real_t{{0, 0, 0}});
    EXPECT_FALSE(lut.Flags().testFlag(eLUT_Matrix3));
    EXPECT_TRUE(lut.Matrix(eLUT_Matrix3).IsEqual(mat33fixed_t::Identity(), 0.0f));
    EXPECT_EQ(lut.Offset(eLUT_Matrix3)[0].v, 0);
    // Near the unit matrix within 0.0001 counts as the unit matrix.
    mat33real_t near = mat33real_t::Identity();
    near[0][1] = 0.00005f;
    lut.SetMatrix(near);
    EXPECT_FALSE(lut.Flags().testFlag(eLUT_Matrix1));
}

TEST(LUT, full_pipeline_agrees_with_littlecms)
{
    // Matrix, input curves, tetrahedral grid, output curves: the layout of an "mft2" tag.
    cLUT lut(17, 3, 3, true);
    lut.Sample3DGrid(&SmoothSample, nullptr, SamplerFlags());
    const cGammaTable tl1[3] = {Gamma(1.8f, 256), Gamma(0.7f, 256), Gamma(1.2f, 256)};
    const cGammaTable tl2[3] = {Gamma(0.45f, 1024), Gamma(1.0f / 1.8f, 1024), Gamma(2.0f, 1024)};
    lut.SetLinearTable(1, tl1);
    lut.SetLinearTable(2, tl2);
    // Each row adds up to 1, so the matrix alone does not push a channel out of range and clamping
    // plays no part in the comparison.
    const mat33real_t m{{{0.6f, 0.3f, 0.1f}, {0.2f, 0.7f, 0.1f}, {0.05f, 0.15f, 0.8f}}};
    lut.SetMatrix(m);

    cmsPipeline* ref = cmsPipelineAlloc(nullptr, 3, 3);
    // LittleCMS gets the matrix as cLUT holds it, already rounded to 16 fractional bits. Passing
    // the original floats would count that rounding as a difference between the two engines.
    mat33fixed_t fixedM;
    fixedM = m;
    double md[9];
    // The nine numbers go row by row: i = 5 reads row 1, column 2.
    for (int i = 0; i < 9; ++i)
        md[i] = fixedM[i / 3][i % 3].v / 65536.0;
    cmsPipelineInsertStage(ref, cmsAT_END, cmsStageAllocMatrix(nullptr, 3, 3, md, nullptr));
    cmsToneCurve* c1[3];
    cmsToneCurve* c2[3];
    for (int k = 0; k < 3; ++k) {
        // The entry count passed here must match the length given to Gamma above, because
        // LittleCMS reads that many values from the bare pointer.
        c1[k] = cmsBuildTabulatedToneCurve16(nullptr, 256, tl1[k].Table().data());
        c2[k] = cmsBuildTabulatedToneCurve16(nullptr, 1024, tl2[k].Table().data());
    }
    // The stage keeps its own duplicates of the curves, so c1 and c2 remain the test's to free;
    // the stages themselves go with the pipeline.
    cmsPipelineInsertStage(ref, cmsAT_END, cmsStageAllocToneCurves(nullptr, 3, c1));
    cmsPipelineInsertStage(ref, cmsAT_END, cmsStageAllocCLut16bit(nullptr, 17, 3, 3, lut.Grid().data()));
    cmsPipelineInsertStage(ref, cmsAT_END, cmsStageAllocToneCurves(nullptr, 3, c2));

    Random rnd(32);
    for (int i = 0; i < 20000; ++i) {
        const std::uint16_t in[3] = {rnd.Word(), rnd.Word(), rnd.Word()};
        std::uint16_t expected[3];
        cmsPipelineEval16(in, expected, ref);
        const std::vector<std::uint16_t> r = Eval(lut, {in[0], in[1], in[2]});
        for (int k = 0; k < 3; ++k)
            ASSERT_NEAR(r[k], expected[k], 3.0) << i << " " << k;
    }
    cmsPipelineFree(ref);
    for (int k = 0; k < 3; ++k) {
        cmsFreeToneCurve(c1[k]);
        cmsFreeToneCurve(c2[k]);
    }
}

TEST(LUT, sampling_visits_nodes_in_grid_order_with_rounded_inputs)
{
    struct Seen {
        std::vector<std::uint16_t> first;
        int calls = 0;
    } seen;
    cLUT lut(17, 3, 1, false);
    auto record = [](const std::uint16_t* in, std::uint16_t* out, void* ctx) {
        // Nodes with the second and third input at zero occur once for each step of the first, so
        // 17 of the 4913 calls are recorded.
        Seen& s = *static_cast<Seen*>(ctx);
        if (in[1] == 0 && in[2] == 0)
            s.first.push_back(in[0]);
        // Each node stores the number of its call, which turns the finished grid into a record of
        // the visiting order. The highest number, 4912, fits 16 bits.
        out[0] = std::uint16_t(s.calls++);
        return 1;
    };
    ASSERT_TRUE(lut.Sample3DGrid(record, &seen, SamplerFlags()));
    ASSERT_EQ(seen.first.size(), 17u);
    for (int i = 0; i < 17; ++i)
        EXPECT_EQ(seen.first[std::size_t(i)], std::uint16_t(std::floor(i * 65535.0 / 16.0 + 0.5)));
    // One step is 65535 / 16 = 4095.94, which rounds up to 4096, while fifteen steps are 61439.06
    // and round down.
    EXPECT_EQ(seen.first[1], 4096);
    EXPECT_EQ(seen.first[15], 61439);
    // The last input varies fastest: node i holds the value i.
    for (std::size_t i = 0; i < lut.Grid().size(); i += 97)
        EXPECT_EQ(lut.Grid()[i], std::uint16_t(i));

    const std::vector<std::uint16_t> before = lut.Grid();
    // In inspect mode the callback's output is thrown away, so the 7 must not reach the grid.
    auto scribble = [](const std::uint16_t*, std::uint16_t* out, void*) {
        out[0] = 7;
        return 1;
    };
    ASSERT_TRUE(lut.Sample3DGrid(scribble, nullptr, SamplerFlags(eSampler_Inspect)));
    EXPECT_EQ(lut.Grid(), before);

    // Ten calls are accepted, for nodes 0 to 9. The eleventh also writes 9 but returns 0, so its
    // output is dropped and node 10 keeps its earlier value.
    int budget = 10;
    auto stopper = [](const std::uint16_t*, std::uint16_t* out, void* ctx) {
        int& left = *static_cast<int*>(ctx);
        out[0] = 9;
        return left-- > 0 ? 1 : 0;
    };
    EXPECT_FALSE(lut.Sample3DGrid(stopper, &budget, SamplerFlags()));
    EXPECT_EQ(lut.Grid()[9], 9);
    EXPECT_EQ(lut.Grid()[10], before[10]);
}

TEST(LUT, concurrent_sampling_fills_the_grid_as_the_sequential_one_on_any_thread_count)
{
    // Grids of fewer, as many and more nodes than one block, with and without curves on either
    // side of the grid; each sampled once in order and then concurrently.
    struct Case {
        int points, inputs, outputs;
        SamplerFlags flags;
    };
    // The node counts are 8, 512, 4913, 35937 and 6561.
    const Case cases[] = {{2, 3, 3, SamplerFlags()},
                          {8, 3, 3, SamplerFlags()},
                          {17, 3, 3, SamplerFlags(eSampler_HasTL2)},
                          {33, 3, 3, SamplerFlags(eSampler_HasTL1 | eSampler_HasTL2)},
                          {9, 4, 3, SamplerFlags(eSampler_HasTL1)}};
    const cGammaTable in[4] = {Gamma(2.2f, 256), Gamma(1.8f, 256), Gamma(0.6f, 256), Gamma(1.2f, 256)};
    const cGammaTable out[3] = {Gamma(0.45f, 1024), Gamma(1.3f, 1024), Gamma(2.0f, 1024)};
    for (const Case& c : cases) {
        // Sampling changes the grid, so each run needs a new table built from the same curves and
        // the same start values.
        auto make = [&] {
            cLUT lut(c.points, c.inputs, c.outputs, false);
            if (c.flags & eSampler_HasTL1)
                lut.SetLinearTable(1, in);
            if (c.flags & eSampler_HasTL2)
                lut.SetLinearTable(2, out);
            std::vector<std::uint16_t>& g = lut.MutableGrid();
            // The product scatters the start values, 0 for i = 0 and 40503 for i = 1, so a node
            // that concurrent sampling skips would stand out from the ordered result.
            for (std::size_t i = 0; i < g.size(); ++i)
                g[i] = std::uint16_t(i * 2654435761u >> 16);
            return lut;
        };
        cLUT ordered = make();
        ASSERT_TRUE(ordered.Sample3DGrid(&SmoothSample, nullptr, c.flags));
        for (const int threads : {1, 3, 16}) {
            Tavno::Tasks::ScopedThreadCount count(threads);
            cLUT concurrent = make();
            // The callback may run on several threads at once; SmoothSample keeps no state and
            // ignores its context pointer.
            ASSERT_TRUE(concurrent.Sample3DGridConcurrently(&SmoothSample, nullptr, c.flags));
            EXPECT_EQ(concurrent.Grid(), ordered.Grid()) << c.points << "^" << c.inputs << " on " << threads;
            cLUT inspected = make();
            const std::vector<std::uint16_t> before = inspected.Grid();
            ASSERT_TRUE(inspected.Sample3DGridConcurrently(&SmoothSample, nullptr, SamplerFlags(eSampler_Inspect)));
            EXPECT_EQ(inspected.Grid(), before) << threads;
        }
    }

    // A callback that refuses a node stops the sampling, and the call says so.
    auto refuse = [](const std::uint16_t* in, std::uint16_t* out, void*) {
        // The refused node is white, the last one in grid order, so the failure has to be reported
        // even after the nodes before it have succeeded.
        out[0] = 1;
        return in[0] == 65535 && in[1] == 65535 && in[2] == 65535 ? 0 : 1;
    };
    for (const int threads : {1, 16}) {
        Tavno::Tasks::ScopedThreadCount count(threads);
        cLUT lut(33, 3, 1, false);
        EXPECT_FALSE(lut.Sample3DGridConcurrently(refuse, nullptr, SamplerFlags())) << threads;
        EXPECT_TRUE(cLUT().Sample3DGridConcurrently(refuse, nullptr, SamplerFlags())) << threads; // no grid
    }
}

TEST(LUT, sampling_through_output_curves_keeps_the_grid)
{
    cLUT lut(9, 3, 3, false);
    lut.Sample3DGrid(&SmoothSample, nullptr, SamplerFlags());
    const cGammaTable tl2[3] = {Gamma(0.8f, 4096), Gamma(1.0f, 4096), Gamma(1.25f, 4096)};
    lut.SetLinearTable(2, tl2);
    const std::vector<std::uint16_t> before = lut.Grid();
    auto keep = [](const std::uint16_t*, std::uint16_t*, void*) { return 1; };
    // The callback leaves the output as it receives it, so stored values pass through the output
    // curves and back. The tolerance of 24 in 65535 allows for the table lookups on the way.
    ASSERT_TRUE(lut.Sample3DGrid(keep, nullptr, SamplerFlags(eSampler_HasTL2)));
    for (std::size_t i = 0; i < before.size(); ++i)
        ASSERT_NEAR(lut.Grid()[i], before[i], 24.0) << i;
}

TEST(LUT, reverse_evaluation_finds_device_values_of_a_lab_table)
{
    // Device values to Lab through a smooth, invertible model.
    auto model = [](const std::uint16_t* in, std::uint16_t* out, void*) {
        const double r = in[0] / 65535.0, g = in[1] / 65535.0, b = in[2] / 65535.0;
        const sCIELab lab{float(20 + 75 * (0.3 * r + 0.6 * g + 0.1 * b)), float(60 * (r - g)), float(50 * (g - b) * (1 - 0.3 * r))};
        lab.ToFixed(out);
        return 1;
    };
    cLUT lut(33, 3, 3, true);
    lut.Sample3DGrid(model, nullptr, SamplerFlags());
    Random rnd(33);
    for (int i = 0; i < 200; ++i) {
        // Device values from 16384 to 49151 stay in the middle half of the range, away from the
        // edges of the cube.
        const std::uint16_t device[3] = {std::uint16_t(rnd.Word() / 2 + 16384), std::uint16_t(rnd.Word() / 2 + 16384),
                                         std::uint16_t(rnd.Word() / 2 + 16384)};
        std::uint16_t target[16] = {};
        model(device, target, nullptr);
        // This slot carries the fixed fourth channel. With three inputs it has to be ignored, and
        // result[3] must come back as 0, not 555.
        target[3] = 555;
        // The hint is black, outside the range of the device values, so the search has to cover
        // the distance itself.
        const std::uint16_t hint[4] = {0, 0, 0, 0};
        std::uint16_t result[4];
        const float error = lut.EvalReverse(target, result, hint);
        EXPECT_LT(error, 0.5f);
        EXPECT_EQ(result[3], 0); // three inputs: no fixed fourth channel
        const std::vector<std::uint16_t> back = Eval(lut, {result[0], result[1], result[2]});
        sCIELab want, got;
        want.SetFromFixed(target);
        got.SetFromFixed(back.data());
        // The returned error must be the true colour difference: evaluating the result forwards
        // and comparing it with the target gives the same number.
        EXPECT_NEAR(got.DeltaE(want), error, 1e-3);
    }

    MessageLog log;
    const cLUT invalid;
    std::uint16_t t[4] = {0, 0, 0, 0}, r[4] = {1, 2, 3, 4};
    // An invalid table returns 0 and leaves the result buffer as it was, so an error of 0 alone
    // does not prove that a match was found.
    EXPECT_EQ(invalid.EvalReverse(t, r, t), 0.0f);
    EXPECT_TRUE(log.Has(QStringLiteral("cLUT::EvalReverse, LUT is not valid\n")));
    EXPECT_EQ(r[0], 1);
}

TEST(LUT, reverse_evaluation_keeps_the_fixed_fourth_channel)
{
    auto model = [](const std::uint16_t* in, std::uint16_t* out, void*) {
        const double k = in[3] / 65535.0;
        const sCIELab lab{float((90 - 50 * in[0] / 65535.0 - 20 * in[1] / 65535.0) * (1 - 0.6 * k)), float(40 * (in[1] - in[2]) / 65535.0), float(30 * (in[0] - in[2]) / 65535.0)};
        lab.ToFixed(out);
        return 1;
    };
    cLUT lut(9, 4, 3, false);
    lut.Sample3DGrid(model, nullptr, SamplerFlags());
    const std::uint16_t device[4] = {20000, 30000, 40000, 12345};
    std::uint16_t target[16] = {};
    model(device, target, nullptr);
    target[3] = 12345;
    // The hint's fourth value differs from the target's, so a result of 12345 can come from the
    // target alone.
    const std::uint16_t hint[4] = {20000, 30000, 40000, 1};
    std::uint16_t result[4];
    const float error = lut.EvalReverse(target, result, hint);
    EXPECT_EQ(result[3], 12345);
    EXPECT_LT(error, 0.5f);
}

TEST(LUT, patch_overwrites_exact_nodes_only)
{
    cLUT lut(3, 3, 3, false);
    const std::uint16_t white[3] = {65535, 65535, 65535};
    const std::uint16_t values[3] = {1, 2, 3};
    lut.PatchLUT(white, values, 3, 3);
    // White is the last node. The grid has 27 nodes of three values, so its outputs start at index
    // 78.
    const std::size_t last = lut.Grid().size() - 3;
    EXPECT_EQ(lut.Grid()[last], 1);
    EXPECT_EQ(lut.Grid()[last + 2], 3);

    const std::vector<std::uint16_t> before = lut.Grid();
    // The nodes of a three-point axis lie at 0, 32768 and 65535. 30000 matches none of them, and
    // the patch is dropped rather than moved to the nearest node.
    const std::uint16_t between[3] = {30000, 65535, 65535};
    lut.PatchLUT(between, values, 3, 3);
    EXPECT_EQ(lut.Grid(), before);

    const cGammaTable ramp[3] = {Gamma(1.0f, 16), Gamma(2.0f, 16), Gamma(1.0f, 16)};
    lut.SetLinearTable(1, ramp);
    const std::uint16_t other[3] = {9, 9, 9};
    lut.PatchLUT(white, other, 3, 3);
    EXPECT_EQ(lut.Grid()[last], 1); // input curves in front: nothing is patched
}

TEST(LUT, construct_grid_replaces_everything)
{
    // The table first gets curves, a matrix and another tag type, so that each of them has
    // something to lose when the grid is constructed anew.
    cLUT lut(5, 3, 3, true);
    const cGammaTable ramp[3] = {Gamma(2.0f, 16), Gamma(2.0f, 16), Gamma(2.0f, 16)};
    lut.SetLinearTable(1, ramp);
    lut.SetMatrix(mat33real_t::Diagonal(2, 2, 2));
    lut.SetTagType(icSigLutAtoBType);
    lut.Construct3DGrid(9, 4, 3, false);
    EXPECT_EQ(lut.Flags(), LUTFlags(eLUT_CLUT));
    EXPECT_EQ(lut.InputChannels(), 4);
    EXPECT_EQ(lut.Grid().size(), std::size_t(9 * 9 * 9 * 9 * 3));
    EXPECT_EQ(lut.TagType(), icSigLut16Type);
    EXPECT_EQ(lut.CurveSamples(1), 0);
}

TEST(LUT, tetrahedral_switch_changes_the_grid_kernel_only)
{
    cLUT lut(3, 3, 1, false);
    std::vector<std::uint16_t>& g = lut.MutableGrid();
    // The squared index makes the grid uneven. On a grid that is linear in its inputs both
    // interpolations agree, and the switch would show no effect.
    for (std::size_t i = 0; i < g.size(); ++i)
        g[i] = std::uint16_t((i * i * 7919 + 17) % 65536);
    const cLUT::Evaluator e = lut.GetEvaluator();
    const std::vector<std::uint16_t> trilinear = Eval(lut, {10000, 40000, 20000});
    lut.SetTetrahedralCLUT(true);
    EXPECT_TRUE(lut.GetEvaluator() == e);
    EXPECT_NE(Eval(lut, {10000, 40000, 20000}), trilinear);
}

TEST(LUT, copies_evaluate_like_their_source)
{
    auto source = std::make_unique<cLUT>(17, 3, 3, true);
    source->Sample3DGrid(&SmoothSample, nullptr, SamplerFlags());
    const cGammaTable curves[3] = {Gamma(2.2f, 300), Gamma(1.0f, 300), Gamma(0.5f, 300)};
    source->SetLinearTable(1, curves);
    const std::vector<std::uint16_t> expected = Eval(*source, {1000, 30000, 60000});
    cLUT copy(*source);
    cLUT assigned;
    assigned = *source;
    // The source is destroyed before the copies are used, so a copy still pointing into its tables
    // would not go unnoticed.
    source.reset();
    EXPECT_EQ(Eval(copy, {1000, 30000, 60000}), expected);
    EXPECT_EQ(Eval(assigned, {1000, 30000, 60000}), expected);
}

TEST(LUT, curves_of_another_length_are_resampled_to_the_set)
{
    // A set's sample count is its first curve's; a longer second curve must not be read
    // past the end nor a shorter one beyond its samples.
    cLUT lut(0, 3, 3, false);
    const cGammaTable curves[3] = {Gamma(2.0f, 64), Gamma(2.0f, 4096), Gamma(2.0f, 8)};
    lut.SetLinearTable(1, curves);
    EXPECT_EQ(lut.CurveSamples(1), 64);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(lut.Curves(1)[k].Count(), 64);
    // 32768 is about half of full scale, and its square is a quarter, or 16384.
    const std::vector<std::uint16_t> r = Eval(lut, {32768, 32768, 32768});
    EXPECT_NEAR(r[0], 16384, 30);
    EXPECT_NEAR(r[1], 16384, 30);
    // With 8 samples the midpoint lies between 3/7 and 4/7. The straight line between their
    // squares gives 25/98, about 16718, which is 334 too high, hence the wider tolerance.
    EXPECT_NEAR(r[2], 16384, 700); // 8 samples only
}
