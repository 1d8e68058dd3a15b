// Step 2's options with their settings key, the process-wide values derived from them, the
// progress entry points, and the alpha clamp.
#include "Step2TestSupport.h"

#include "engine/step2/ClampAlphaValue.h"

#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Step2Test;

namespace {

// The tests write to MattecoreStep2::Options, which is process-wide, so defaultValues runs both
// before and after each one. A test then neither depends on what ran earlier nor leaves its own
// edits to tests outside this fixture. The clamp tests further down work on channels of their own
// and use plain TEST.
class Step2Options : public ::testing::Test {
protected:
    void SetUp() override { defaultValues(); }
    void TearDown() override { defaultValues(); }
};

TEST_F(Step2Options, defaults_are_the_documented_ones)
{
    MattecoreStep2::sOptions o;
    // Each field is first moved off its default, so a field that SetDefaults forgot to write would
    // show.
    o.epsilonExponent = 3;
    o.windowSize = 9;
    o.gamma = 7.0f;
    o.resultBlur = -1;
    o.resultContrast = 50;
    o.SetDefaults();
    EXPECT_EQ(o.epsilonExponent, -7);
    EXPECT_EQ(o.windowSize, 3);
    EXPECT_EQ(o.gamma, 1.0f);
    EXPECT_EQ(o.resultBlur, 2);
    EXPECT_EQ(o.resultContrast, 0);
}

// The cases pin three relations: an even window size goes up to the next odd one, the new window
// is twice that less one, and the weights are the new window's square without its centre. Size 4
// gives 5, then 2 * 5 - 1 = 9, then 81 - 1 = 80. Size 1 leaves no neighbours and so 0 weights.
TEST_F(Step2Options, working_values_follow_the_window_size_and_exponent)
{
    struct Case {
        int windowSize;
        int exponent;
        int windowOdd, newWindow, weights;
        double epsilon;
    } const cases[] = {
        {3, -7, 3, 5, 24, 1e-7},
        {4, -7, 5, 9, 80, 1e-7},
        {2, -5, 3, 5, 24, 1e-5},
        {5, 0, 5, 9, 80, 1.0},
        {1, -3, 1, 1, 0, 1e-3},
    };
    for (const Case& c : cases) {
        MattecoreStep2::Options.windowSize = c.windowSize;
        MattecoreStep2::Options.epsilonExponent = c.exponent;
        MattecoreStep2::Options.gamma = 0.75f;
        // The options must be set before this call, since the values checked below are derived
        // from them here.
        MattecoreStep2::SetWorkingValues();
        EXPECT_EQ(MattecoreStep2::window_size, c.windowOdd) << c.windowSize;
        EXPECT_EQ(MattecoreStep2::new_window_size, c.newWindow) << c.windowSize;
        EXPECT_EQ(MattecoreStep2::kol_weights, c.weights) << c.windowSize;
        // A single-precision power; libm may differ in the last place.
        EXPECT_NEAR(MattecoreStep2::epsilon2, c.epsilon, c.epsilon * 1e-6) << c.exponent;
        EXPECT_EQ(MattecoreStep2::gamma, 0.75f);
    }
}

TEST_F(Step2Options, preprocess_resets_the_options_on_every_call)
{
    MattecoreStep2::Options.gamma = 1.4f;
    MattecoreStep2::Options.resultBlur = 0;
    EXPECT_TRUE(MattecoreStep2::Preprocess(nullptr));
    EXPECT_EQ(MattecoreStep2::Options.gamma, 1.0f);
    EXPECT_EQ(MattecoreStep2::Options.resultBlur, 2);
    // A second round of edits shows that the reset is not limited to the first call.
    MattecoreStep2::Options.gamma = 0.6f;
    MattecoreStep2::Options.windowSize = 7;
    EXPECT_TRUE(MattecoreStep2::Preprocess(nullptr));
    EXPECT_EQ(MattecoreStep2::Options.gamma, 1.0f);
    EXPECT_EQ(MattecoreStep2::Options.windowSize, 3);
}

TEST_F(Step2Options, name_value_lists_carry_gamma_only)
{
    MattecoreStep2::sOptions o;
    o.gamma = 0.625f;
    // Both lists start with an entry, so getValues has to replace their contents and not append.
    QStringList names{QStringLiteral("stale")};
    QVariantList values{QVariant(3)};
    o.getValues(names, values);
    ASSERT_EQ(names, QStringList{QStringLiteral("gamma")});
    ASSERT_EQ(values.size(), 1);
    EXPECT_EQ(values[0].type(), QVariant::Double);
    // 0.625 is exact in binary, so widening the float to double allows an exact comparison.
    EXPECT_EQ(values[0].toDouble(), 0.625);

    MattecoreStep2::sOptions p;
    p.setValues({QStringLiteral("resultBlur"), QStringLiteral("gamma"), QStringLiteral("windowSize")},
                {QVariant(9), QVariant(1.25), QVariant(11)});
    EXPECT_EQ(p.gamma, 1.25f);
    // The 9 and 11 passed for these names are ignored.
    EXPECT_EQ(p.resultBlur, 2);
    EXPECT_EQ(p.windowSize, 3);
    // A damaged list with fewer values than names sets what it has.
    p.setValues({QStringLiteral("gamma"), QStringLiteral("gamma")}, {QVariant(0.5)});
    // The second name has no value, so reading has to stop at the shorter list.
    EXPECT_EQ(p.gamma, 0.5f);
}

TEST_F(Step2Options, settings_group_holds_gamma_and_nothing_else)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QSettings store(dir.filePath(QStringLiteral("store.ini")), QSettings::IniFormat);
    // A leftover key inside the group must go when saving, while the key of another group must
    // survive.
    store.setValue(QStringLiteral("Step2/old"), 5);
    store.setValue(QStringLiteral("Step1/alphaBlur"), 4);

    MattecoreStep2::sOptions o;
    o.gamma = 1.375f;
    o.resultBlur = 9;
    o.Save(store);
    store.beginGroup(QStringLiteral("Step2"));
    EXPECT_EQ(store.childKeys(), QStringList{QStringLiteral("gamma")});
    EXPECT_EQ(store.value(QStringLiteral("gamma")).toDouble(), 1.375);
    // The group has to be closed first, or the full path below would be looked up inside Step2.
    store.endGroup();
    EXPECT_EQ(store.value(QStringLiteral("Step1/alphaBlur")).toInt(), 4);

    MattecoreStep2::sOptions r;
    // Restore has to overwrite these edits with the defaults, although the store holds no keys for
    // them.
    r.resultBlur = 0;
    r.windowSize = 8;
    r.Restore(store);
    EXPECT_EQ(r.gamma, 1.375f);
    EXPECT_EQ(r.resultBlur, 2);
    EXPECT_EQ(r.windowSize, 3);

    // Without the key the default comes back.
    store.remove(QStringLiteral("Step2"));
    // A value other than the default shows that the 1.0 comes from Restore.
    r.gamma = 0.25f;
    r.Restore(store);
    EXPECT_EQ(r.gamma, 1.0f);
}

TEST_F(Step2Options, progress_entry_points_outside_a_run_count_nothing)
{
    EXPECT_EQ(MattecoreStep2::ProgressBarData(), nullptr);
    EXPECT_FALSE(MattecoreStep2::PassesDone(5));
}

TEST_F(Step2Options, passes_done_adds_steps_and_reports_the_cancel_flag)
{
    FakeThread thread;
    // Declared after the thread, the binding is destroyed before it.
    RunningThread bind(&thread);
    EXPECT_EQ(MattecoreStep2::ProgressBarData(), &thread.progress);
    thread.progress.setEstimate(40);
    EXPECT_FALSE(MattecoreStep2::PassesDone(7));
    EXPECT_FALSE(MattecoreStep2::PassesDone(3));
    // 7 + 3 = 10 steps, which against the estimate of 40 gives the fraction 0.25 below.
    EXPECT_EQ(thread.progress.step(), 10);
    // The done fraction follows the steps at once.
    EXPECT_NEAR(thread.progress.done(), 0.25, 1e-12);
    thread.setCancel();
    EXPECT_TRUE(MattecoreStep2::PassesDone(1));
}

// ---- the alpha clamp ----

float clampOf(float v, float g)
{
    // A one-pixel channel is processed in place: the result is read back from the channel that
    // held the input.
    Grid<float> grid(1, 1, v);
    DataChannel c = makeChannel(grid);
    Tavno::DataStorage::ClampAlphaValue<float> p(&c, g);
    p.processRectImpl(c.rect(), nullptr);
    return readChannel<float>(c)(0, 0);
}

TEST(ClampAlphaValue, limits_to_the_unit_range_and_applies_the_exponent)
{
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float v, g, expected;
    } const cases[] = {
        {-0.5f, 1.0f, 0.0f}, {0.0f, 1.0f, 0.0f},   {-0.0f, 0.5f, 0.0f}, {1.0f, 0.5f, 1.0f},
        {3.0f, 1.0f, 1.0f},  {inf, 2.0f, 1.0f},    {-inf, 0.5f, 0.0f},  {0.3f, 1.0f, 0.3f},
        {0.999f, 1.0f, 0.999f},
    };
    // The comparison is exact because these results are the limits themselves or, with exponent 1,
    // the unchanged input. It does not tell -0 from 0, which compare equal.
    for (const Case& c : cases)
        EXPECT_EQ(clampOf(c.v, c.g), c.expected) << c.v << " ^ " << c.g;
    // Inside the range a sensitivity other than 1 is a power: the square root raises, 1.5
    // lowers (libm may differ in the last place).
    for (const float v : {0.04f, 0.25f, 0.5f, 0.81f}) {
        // For example, 0.25 becomes 0.5 with exponent 0.5 and 0.125 with exponent 1.5.
        const float up = clampOf(v, 0.5f);
        const float down = clampOf(v, 1.5f);
        EXPECT_NEAR(up, std::sqrt(double(v)), 1e-6) << v;
        EXPECT_GT(up, v);
        EXPECT_NEAR(down, std::pow(double(v), 1.5), 1e-6) << v;
        EXPECT_LT(down, v);
    }
}

TEST(ClampAlphaValue, treats_uniform_and_detailed_tiles_alike)
{
    // 130 x 70: six tiles, some uniform, some with detail, partial tiles at the edges.
    Grid<float> g(130, 70, 1.7f);
    // Columns 64 to 127 are the middle column of tiles, so its upper tile is uniform at a value
    // inside the range.
    for (int y = 0; y < 70; ++y)
        for (int x = 64; x < 128; ++x)
            g(x, y) = 0.25f;
    for (int x = 0; x < 130; ++x)
        g(x, 69) = -2.0f + 0.03f * float(x);
    // One differing pixel is enough to make the otherwise uniform first tile a detailed one.
    g(3, 3) = 0.5f;
    DataChannel c = makeChannel(g);
    Tavno::DataStorage::ClampAlphaValue<float> p(&c, 0.5f);
    p.processRectImpl(c.rect(), nullptr);
    const Grid<float> out = readChannel<float>(c);
    for (int y = 0; y < 70; ++y)
        for (int x = 0; x < 130; ++x) {
            const float v = g(x, y);
            // The limits come before the root: a negative value would give NaN, and 1.7 would give
            // about 1.3 instead of 1.
            const double expected = v <= 0.0f ? 0.0 : v >= 1.0f ? 1.0 : std::sqrt(double(v));
            ASSERT_NEAR(out(x, y), expected, 1e-6) << x << "," << y;
        }
}

} // namespace
