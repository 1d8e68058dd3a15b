/*
 * Checks the curve and grid interpolators against LittleCMS or against plain double arithmetic.
 * The helpers draw tables, grids and inputs from a generator whose fixed seed stands in each test.
 * Curve tests hand the table to cLinearIpol1D on each call; the random grid tests ask cIpol3D once
 * for a member function pointer and then call it on the same object, with the samples passed
 * alongside. Assertions in the random loops stream the sizes and the input or case number, which
 * is what is needed to find a failing case again.
 */
#include "colour/Ipol3D.h"
#include "colour/LinearIpol1D.h"

#include "TestSupport.h"

#include <lcms2.h>

#include <cmath>
#include <memory>

using namespace Tavno::CMM;
using ColourTest::MessageLog;
using ColourTest::Random;

namespace {

// steps[0] stays 0, so the first sample is 0; the second pass adds the same steps in the same
// order as sum did, so the last is 65535. n must be at least 2, since sum is the divisor. Long
// tables can hold equal neighbours after rounding: with 40000 entries sum is near 22000, so a step
// of 0.1 is worth about 0.3 of a code.
std::vector<std::uint16_t> IncreasingTable(Random& rnd, int n)
{
    std::vector<double> steps(n);
    double sum = 0;
    for (int i = 1; i < n; ++i)
        sum += steps[i] = rnd.Uniform(0.1, 1.0);
    std::vector<std::uint16_t> t(n);
    double acc = 0;
    for (int i = 0; i < n; ++i) {
        acc += steps[i];
        t[i] = std::uint16_t(std::lround(acc / sum * 65535.0));
    }
    return t;
}

// A curve like a real tone curve: a power law whose local slope varies by up to 10 %.
std::vector<std::uint16_t> ToneCurveTable(Random& rnd, int n, double gamma)
{
    std::vector<double> acc(n, 0.0);
    for (int i = 1; i < n; ++i) {
        const double x0 = double(i - 1) / (n - 1), x1 = double(i) / (n - 1);
        // The factor is drawn per segment and stays positive, so the curve still rises. Dividing
        // by the last value below brings the end back to 65535 whatever the factors added up to.
        acc[i] = acc[i - 1] + (std::pow(x1, gamma) - std::pow(x0, gamma)) * rnd.Uniform(0.9, 1.1);
    }
    std::vector<std::uint16_t> t(n);
    for (int i = 0; i < n; ++i)
        t[i] = std::uint16_t(std::lround(acc[i] / acc[n - 1] * 65535.0));
    return t;
}

// Exact linear interpolation of a table at v, in double.
double Lerp1D(const std::vector<std::uint16_t>& t, std::uint16_t v)
{
    const double x = v / 65535.0 * (t.size() - 1);
    // The clamp keeps t[i + 1] inside the table: with three entries, v = 65535 gives x = 2, i = 1
    // and f = 1, hence t[2]. The table needs two entries, because size() - 2 is unsigned.
    const std::size_t i = std::min(t.size() - 2, std::size_t(x));
    const double f = x - i;
    return t[i] + f * (double(t[i + 1]) - t[i]);
}

// Evaluates one LittleCMS 16-bit CLUT stage made of the same samples.
class LcmsGrid {
public:
    LcmsGrid(int g, int in, int out, const std::vector<std::uint16_t>& samples)
    {
        // Each axis gets the same number of points, and in may not exceed cmsMAXCHANNELS, the
        // length of this array.
        std::uint32_t points[cmsMAXCHANNELS];
        for (int i = 0; i < in; ++i)
            points[i] = std::uint32_t(g);
        cmsStage* stage = cmsStageAllocCLut16bitGranular(nullptr, points, std::uint32_t(in), std::uint32_t(out), samples.data());
        m_pipe = cmsPipelineAlloc(nullptr, std::uint32_t(in), std::uint32_t(out));
        // The pipeline owns the stage from here on, so the destructor frees both by freeing the
        // pipeline.
        cmsPipelineInsertStage(m_pipe, cmsAT_END, stage);
    }
    ~LcmsGrid() { cmsPipelineFree(m_pipe); }
    void Eval(const std::uint16_t* in, std::uint16_t* out) const { cmsPipelineEval16(in, out, m_pipe); }

private:
    cmsPipeline* m_pipe = nullptr;
};

// Returns out * g^in samples, for example 17 * 17 * 17 * 3 = 14739.
std::vector<std::uint16_t> RandomGrid(Random& rnd, int g, int in, int out)
{
    std::size_t n = std::size_t(out);
    for (int i = 0; i < in; ++i)
        n *= std::size_t(g);
    std::vector<std::uint16_t> s(n);
    for (auto& v : s)
        v = rnd.Word();
    return s;
}

// Each end gets one draw in eight. Evenly spread words would hit a given end about once in 65536
// draws, so a loop of 20000 could miss it.
std::uint16_t RandomInput(Random& rnd)
{
    // Ends and node positions matter as much as the interior.
    switch (rnd.Next() % 8) {
    case 0:
        return 0;
    case 1:
        return 65535;
    default:
        return rnd.Word();
    }
}

} // namespace

TEST(LinearIpol1D, forward_interpolation_matches_littlecms_exactly)
{
    Random rnd(12);
    // At 32769 entries the product 65535 * 32768 = 2147450880 still just fits a signed 32-bit
    // integer; the next test goes beyond that.
    for (int n : {2, 3, 17, 256, 4096, 32769}) {
        const std::vector<std::uint16_t> t = IncreasingTable(rnd, n);
        cmsToneCurve* ref = cmsBuildTabulatedToneCurve16(nullptr, std::uint32_t(n), t.data());
        const cLinearIpol1D ipol(n);
        for (int i = 0; i < 20000; ++i) {
            const std::uint16_t v = RandomInput(rnd);
            ASSERT_EQ(ipol.Eval016(v, t.data()), cmsEvalToneCurve16(ref, v)) << n << " " << v;
        }
        cmsFreeToneCurve(ref);
    }
}

TEST(LinearIpol1D, long_tables_interpolate_without_overflow)
{
    Random rnd(13);
    // 65535 * 39999 = 2621374465 no longer fits a signed 32-bit integer, and 65535 * 65534 =
    // 4294770690 is just below 2^32. The reference is Lerp1D here, so one code of rounding is
    // allowed.
    for (int n : {40000, 65535}) {
        const std::vector<std::uint16_t> t = IncreasingTable(rnd, n);
        const cLinearIpol1D ipol(n);
        for (int i = 0; i < 20000; ++i) {
            const std::uint16_t v = RandomInput(rnd);
            ASSERT_NEAR(ipol.Eval016(v, t.data()), Lerp1D(t, v), 1.0) << n << " " << v;
        }
        EXPECT_EQ(ipol.Eval016(65535, t.data()), t.back());
    }
}

TEST(LinearIpol1D, ends_and_short_tables)
{
    const std::uint16_t ramp[2] = {0, 65535};
    const cLinearIpol1D two(2);
    for (std::uint16_t v : {0, 1, 1000, 32767, 32768, 65534, 65535})
        EXPECT_EQ(two.Eval016(v, ramp), v);
    const std::uint16_t one[1] = {1234};
    EXPECT_EQ(cLinearIpol1D(1).Eval016(999, one), 1234);
    // With no entries the result is 0 and the table is not read, so a null pointer will do.
    EXPECT_EQ(cLinearIpol1D(0).Eval016(999, nullptr), 0);
    // The 15.16 form is the same sample, not rescaled.
    const std::uint16_t full[2] = {0, 65535};
    EXPECT_EQ(two.Eval016To1516(65535, full).v, 65535);
}

TEST(LinearIpol1D, reverse_interpolation_inverts_increasing_tables)
{
    Random rnd(14);
    for (int n : {2, 16, 256, 1024, 4096}) {
        const std::vector<std::uint16_t> t = ToneCurveTable(rnd, n, n % 3 ? 2.2 : 0.8);
        const cLinearIpol1D ipol(n);
        for (int i = 0; i < 3000; ++i) {
            const std::uint16_t v = rnd.Word();
            const std::uint16_t r = ipol.EvalReverse016(v, t.data());
            // The true inverse of the piecewise-linear table, in double.
            std::size_t k = 0;
            // Stops at the first segment whose upper node reaches v. The bound on k + 2 leaves k
            // on the last segment at the latest, so t[k + 1] exists.
            while (k + 2 < t.size() && t[k + 1] < v)
                ++k;
            const double x = (k + (double(v) - t[k]) / (double(t[k + 1]) - t[k])) * 65535.0 / (n - 1);
            // Where the table rises slower than its input, several inputs give v; near a
            // node the crossing may be taken on the neighbouring segment's line.
            if (t[k + 1] == t[k])
                continue;
            // Output codes per input code. One code of rounding in the table's values moves the
            // inverse by 1 / slope inputs, so a dark segment with slope 0.05 is allowed 3 + 20 =
            // 23 codes.
            const double slope = (double(t[k + 1]) - t[k]) * (n - 1) / 65535.0;
            ASSERT_NEAR(r, std::clamp(x, 0.0, 65535.0), 3.0 + 1.0 / slope) << n << " " << v;
        }
    }
}

TEST(LinearIpol1D, reverse_interpolation_edge_cases)
{
    const std::uint16_t zeros[6] = {0, 0, 0, 20000, 40000, 65535};
    const cLinearIpol1D six(6);
    // Inputs 0 to 26214 all map to 0 in this table; the lowest of them is expected.
    EXPECT_EQ(six.EvalReverse016(0, zeros), 0);
    // A target no sample reaches: the crossing of its segment, rounded.
    const std::uint16_t line[3] = {0, 10000, 65535};
    const cLinearIpol1D three(3);
    const std::uint16_t r = three.EvalReverse016(5001, line);
    // Nodes lie 32767.5 apart, so the crossing is near 16387.
    EXPECT_NEAR(r, 5001.0 * 32767.5 / 10000.0, 1.0);
    // A flat stretch returns the search point, whose forward value is the target.
    const std::uint16_t flat[5] = {0, 30000, 30000, 30000, 65535};
    const cLinearIpol1D five(5);
    // Inputs from about 16384 to 49151 all give 30000, so the check goes back through Eval016 and
    // does not fix one input.
    EXPECT_EQ(five.Eval016(five.EvalReverse016(30000, flat), flat), 30000);
}

TEST(Ipol3D, trilinear_matches_a_double_reference)
{
    Random rnd(15);
    for (int g : {2, 5, 17, 33}) {
        const std::vector<std::uint16_t> grid = RandomGrid(rnd, g, 3, 3);
        const cIpol3D ipol(g, 3, 3, false);
        const cIpol3D::Kernel k = ipol.CalcEvaluator();
        for (int i = 0; i < 5000; ++i) {
            const std::uint16_t in[3] = {RandomInput(rnd), RandomInput(rnd), RandomInput(rnd)};
            std::uint16_t out[3];
            (ipol.*k)(in, out, grid.data());
            double p[3];
            int c[3];
            for (int a = 0; a < 3; ++a) {
                const double x = in[a] / 65535.0 * (g - 1);
                // The top input belongs to the last cell: for g = 5, 65535 gives x = 4, c = 3 and
                // p = 1, and the upper corner is still a valid node.
                c[a] = std::min(g - 2, int(x));
                p[a] = x - c[a];
            }
            for (int o = 0; o < 3; ++o) {
                double sum = 0;
                // Bit a of corner picks the upper node on axis a. The first input has the widest
                // stride: for g = 5 the strides are 75, 15 and 3 samples.
                for (int corner = 0; corner < 8; ++corner) {
                    double w = 1;
                    std::size_t idx = std::size_t(o);
                    for (int a = 0; a < 3; ++a) {
                        const int bit = (corner >> a) & 1;
                        w *= bit ? p[a] : 1 - p[a];
                        idx += std::size_t(c[a] + bit) * std::size_t(std::pow(g, 2 - a)) * 3;
                    }
                    sum += w * grid[idx];
                }
                // Seven linear steps, each rounded to a whole code, and a 16.16 position:
                // the result stays within 1.75 codes of the exact interpolation.
                ASSERT_NEAR(out[o], sum, 1.75) << g << " " << in[0] << " " << in[1] << " " << in[2];
            }
        }
    }
}

TEST(Ipol3D, tetrahedral_and_higher_dimensions_match_littlecms_within_one_code)
{
    Random rnd(16);
    // The rows use one input and three to eight. Two inputs cannot appear, because CalcEvaluator
    // ends the process for them. A row with more than eight inputs would overrun in[8] below.
    const struct {
        int g, in, out;
    } cases[] = {{17, 3, 3}, {33, 3, 4}, {2, 3, 1}, {9, 4, 3}, {17, 4, 4}, {7, 5, 3}, {5, 6, 4}, {4, 7, 2}, {3, 8, 3}, {9, 1, 5}};
    for (const auto& c : cases) {
        const std::vector<std::uint16_t> grid = RandomGrid(rnd, c.g, c.in, c.out);
        const cIpol3D ipol(c.g, c.in, c.out, true);
        const cIpol3D::Kernel k = ipol.CalcEvaluator();
        const LcmsGrid ref(c.g, c.in, c.out, grid);
        for (int i = 0; i < 4000; ++i) {
            std::uint16_t in[8];
            for (int a = 0; a < c.in; ++a)
                in[a] = RandomInput(rnd);
            std::uint16_t out[16], expected[16];
            (ipol.*k)(in, out, grid.data());
            ref.Eval(in, expected);
            for (int o = 0; o < c.out; ++o)
                ASSERT_NEAR(out[o], expected[o], 1.0) << c.g << "^" << c.in << " case " << i << " output " << o;
        }
    }
}

TEST(Ipol3D, node_inputs_land_on_nodes)
{
    Random rnd(18);
    const int g = 4;
    const std::vector<std::uint16_t> grid = RandomGrid(rnd, g, 3, 2);
    for (bool tetra : {false, true}) {
        const cIpol3D ipol(g, 3, 2, tetra);
        const cIpol3D::Kernel k = ipol.CalcEvaluator();
        // 21845 stands for node 1; 65535 for the last node; 0 for the first.
        const std::uint16_t in[3] = {21845, 65535, 0};
        std::uint16_t out[2];
        (ipol.*k)(in, out, grid.data());
        // Nodes are 65535 / 3 = 21845 apart and the strides are 16, 4 and 1, so the inputs select
        // node 28, whose two samples start at 56.
        const std::size_t node = (1 * 16 + 3 * 4 + 0) * 2;
        EXPECT_EQ(out[0], grid[node]);
        EXPECT_EQ(out[1], grid[node + 1]);
    }
}

TEST(Ipol3D, tetrahedral_rounding_truncates_toward_zero)
{
    // Two nodes per axis, one output: c000 = 100, c100 = 99; input x at fraction 1.0 - 1/65536
    // gives Rest = -65535 and so adds nothing.
    std::vector<std::uint16_t> grid(8, 100);
    grid[4] = 99; // x = 1, y = 0, z = 0
    const cIpol3D ipol(2, 3, 1, true);
    const std::uint16_t in[3] = {65534, 0, 0};
    std::uint16_t out[1];
    // The last division is -32768 / 65535, which C++ truncates to 0. Rounding down would give -1
    // and a result of 99.
    ipol.EvalTetrahedral16(in, out, grid.data());
    // p = 65534 + (65534 + 32767) / 65535 = 65535: Rest = -65535, (Rest + 32767) / 65535 = 0.
    EXPECT_EQ(out[0], 100);
}

TEST(Ipol3D, patch_index_finds_exact_nodes_only)
{
    const cIpol3D ipol(3, 3, 4, false);
    const std::uint16_t node[3] = {0, 65535, 0};
    // The index counts samples, not nodes: node 6 with four outputs starts at 24. White below
    // starts at 104, the last four of 108 samples.
    EXPECT_EQ(ipol.PatchLUTIndex(node, 3), (0 * 9 + 2 * 3 + 0) * 4);
    const std::uint16_t white[3] = {65535, 65535, 65535};
    EXPECT_EQ(ipol.PatchLUTIndex(white, 3), (2 * 9 + 2 * 3 + 2) * 4);
    const std::uint16_t off[3] = {1, 65535, 0};
    EXPECT_EQ(ipol.PatchLUTIndex(off, 3), -1);

    MessageLog log;
    // A wrong channel count returns the same -1 as an input that is no node; only the message
    // tells them apart.
    EXPECT_EQ(ipol.PatchLUTIndex(node, 2), -1);
    EXPECT_TRUE(log.Has(QStringLiteral("(internal) 2 Channels are not supported on PatchLUT\n")));
}

// Construction accepts these counts and CalcEvaluator is what ends the process. EXPECT_DEATH runs
// the call in a child process, so the remaining tests still run. The text is a regular expression,
// hence the escaped parentheses.
TEST(Ipol3DDeathTest, input_counts_without_a_kernel_are_fatal)
{
    const cIpol3D two(5, 2, 3, false);
    EXPECT_DEATH(two.CalcEvaluator(), "Unsupported restoration \\(2 channels\\)");
    const cIpol3D nine(2, 9, 3, false);
    EXPECT_DEATH(nine.CalcEvaluator(), "Unsupported restoration \\(9 channels\\)");
}
