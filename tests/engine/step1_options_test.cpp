// Step 1's options and working state: defaults, the name/value lists, the settings group,
// Preprocess and Cleanup, and the progress and error hooks inside and outside a run.
#include "Step1TestSupport.h"

#include "engine/step1/Step1Options.h"
#include "engine/step1/Step1State.h"

#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Step1Test;
using Options = MattecoreStep1::sOptions;

namespace {

// Exact float comparison works here because both sides come from the same float literals, with no
// arithmetic in between. It covers all six fields, including subclasses and minVariance, which are
// not among the four named options.
void expectDefaults(const Options& o)
{
    EXPECT_EQ(o.subclasses, 5);
    EXPECT_EQ(o.minVariance, 0.1f);
    EXPECT_EQ(o.energyLambda, 0.5f);
    EXPECT_TRUE(o.eliminateHoles);
    EXPECT_EQ(o.alphaBlur, 2);
    EXPECT_EQ(o.alphaContrast, 0);
}

// Member order matters: the initializer of settings asks dir for its path, so dir must be built
// first. Destruction runs in reverse, so settings writes out its pending changes while the
// directory still exists.
struct IniStore {
    QTemporaryDir dir;
    QSettings settings{dir.filePath(QStringLiteral("step1.ini")), QSettings::IniFormat};
};

} // namespace

TEST(Step1Options, defaults)
{
    expectDefaults(Options());
}

TEST(Step1Options, get_values_lists_the_four_named_options_in_order_with_their_types)
{
    Options o;
    o.energyLambda = 0.25f;
    o.eliminateHoles = false;
    o.alphaBlur = 7;
    o.alphaContrast = 12;
    // Both lists start with a leftover entry, so the checks below fail if getValues appends
    // instead of replacing.
    QStringList names{QStringLiteral("stale")};
    QVariantList values{QVariant(1)};
    o.getValues(names, values);
    EXPECT_EQ(names, (QStringList{"energyLambda", "eliminateHoles", "alphaBlur", "alphaContrast"}));
    ASSERT_EQ(values.size(), 4);
    EXPECT_EQ(values[0].userType(), QMetaType::Double);
    // 0.25 is exact in both float and double, so widening the field does not disturb the equality.
    // A value such as 0.1f would not compare equal to 0.1 here.
    EXPECT_EQ(values[0].toDouble(), 0.25);
    EXPECT_EQ(values[1].userType(), QMetaType::Bool);
    EXPECT_FALSE(values[1].toBool());
    EXPECT_EQ(values[2].userType(), QMetaType::Int);
    EXPECT_EQ(values[2].toInt(), 7);
    EXPECT_EQ(values[3].toInt(), 12);
}

TEST(Step1Options, set_values_sets_named_fields_and_ignores_others)
{
    Options o;
    // "gamma" matches no field, while "subclasses" is a real field outside the named four. Its
    // value 2 must be dropped too, leaving the default 5.
    o.setValues({"alphaBlur", "gamma", "subclasses"}, {QVariant(9), QVariant(3.0), QVariant(2)});
    EXPECT_EQ(o.alphaBlur, 9);
    EXPECT_EQ(o.subclasses, 5);
    // A round trip through the lists, and a value list shorter than the names.
    Options a;
    a.energyLambda = 0.75f;
    a.eliminateHoles = false;
    a.alphaContrast = -4;
    QStringList names;
    QVariantList values;
    a.getValues(names, values);
    Options b;
    b.setValues(names, values);
    EXPECT_EQ(b.energyLambda, 0.75f);
    EXPECT_FALSE(b.eliminateHoles);
    EXPECT_EQ(b.alphaContrast, -4);
    Options c;
    // Two names with one value: alphaBlur takes the 4, and alphaContrast, having no partner, keeps
    // its default 0.
    c.setValues({"alphaBlur", "alphaContrast"}, {QVariant(4)});
    EXPECT_EQ(c.alphaBlur, 4);
    EXPECT_EQ(c.alphaContrast, 0);
}

TEST(Step1Options, restore_from_an_empty_group_gives_exactly_the_defaults)
{
    IniStore store;
    Options o;
    // The fields are moved off their defaults first, so the test passes only if Restore writes
    // them even when the store holds no keys.
    o.energyLambda = 0.9f;
    o.subclasses = 3;
    o.alphaBlur = 11;
    o.Restore(store.settings);
    expectDefaults(o);
}

TEST(Step1Options, save_then_restore_gives_back_the_named_fields_and_default_others)
{
    IniStore store;
    store.settings.setValue(QStringLiteral("Step1/obsolete"), 1);
    Options saved;
    saved.energyLambda = 0.37f;
    saved.eliminateHoles = false;
    saved.alphaBlur = 13;
    saved.alphaContrast = 25;
    saved.subclasses = 8;
    saved.minVariance = 2.0f;
    saved.Save(store.settings);
    // Writes the pending changes to the ini file before a second QSettings opens it by path below.
    store.settings.sync();
    // Saving empties the group first.
    store.settings.beginGroup(QStringLiteral("Step1"));
    // If Save kept the old contents, the obsolete key would make this 5.
    EXPECT_EQ(store.settings.childKeys().size(), 4);
    store.settings.endGroup();

    QSettings reread(store.dir.filePath(QStringLiteral("step1.ini")), QSettings::IniFormat);
    Options restored;
    restored.Restore(reread);
    EXPECT_EQ(restored.energyLambda, 0.37f);
    EXPECT_FALSE(restored.eliminateHoles);
    EXPECT_EQ(restored.alphaBlur, 13);
    EXPECT_EQ(restored.alphaContrast, 25);
    // The 8 and 2.0f set before saving are not stored, so these two come back as defaults.
    EXPECT_EQ(restored.subclasses, 5);
    EXPECT_EQ(restored.minVariance, 0.1f);
}

TEST(Step1Options, the_application_store_is_used_without_an_explicit_one)
{
    QTemporaryDir dir;
    // Format and path are process-wide and apply to QSettings objects created afterwards, so they
    // must be set before Save and Restore open their own store. The file then lies at
    // organization/application.ini under dir, which is where direct looks.
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
    QCoreApplication::setOrganizationName(QStringLiteral("TAVNO"));
    QCoreApplication::setApplicationName(QStringLiteral("Mattecore"));
    Options o;
    o.alphaContrast = 17;
    o.Save();
    QSettings direct(dir.filePath(QStringLiteral("TAVNO/Mattecore.ini")), QSettings::IniFormat);
    EXPECT_EQ(direct.value(QStringLiteral("Step1/alphaContrast")).toInt(), 17);
    Options back;
    back.Restore();
    EXPECT_EQ(back.alphaContrast, 17);
}

TEST(Step1State, preprocess_twice_keeps_the_state_and_the_options)
{
    // The 9 must be lost when the state is created. This relies on no working state existing on
    // entry, since a second Preprocess keeps the options, as the later lines check.
    MattecoreStep1::Options.alphaBlur = 9;
    ASSERT_TRUE(MattecoreStep1::Preprocess(nullptr));
    MattecoreStep1::cImplSolveStep1* state = MattecoreStep1::WorkingState();
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->flags, 0u);
    EXPECT_TRUE(state->regions.empty());
    EXPECT_EQ(MattecoreStep1::Options.alphaBlur, 2); // a new state resets the options
    MattecoreStep1::Options.alphaBlur = 6;
    MattecoreStep1::Options.eliminateHoles = false;
    ASSERT_TRUE(MattecoreStep1::Preprocess(nullptr));
    EXPECT_EQ(MattecoreStep1::WorkingState(), state);
    EXPECT_EQ(MattecoreStep1::Options.alphaBlur, 6);
    EXPECT_FALSE(MattecoreStep1::Options.eliminateHoles);
    MattecoreStep1::Cleanup();
    EXPECT_EQ(MattecoreStep1::WorkingState(), nullptr);
}

TEST(Step1State, cleanup_returns_the_region_and_edge_blocks_and_only_them)
{
    ASSERT_TRUE(MattecoreStep1::Preprocess(nullptr));
    MattecoreStep1::cImplSolveStep1* state = MattecoreStep1::WorkingState();
    Rgb img(100, 100);
    // Neighbouring pixels get very different values, for example 0 at (0,0), 37 at (1,0) and 101
    // at (0,1), so the picture is far from flat.
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            img.set(x, y, std::uint32_t((x * 37 + y * 101) % 256) << 8);
    ASSERT_TRUE(MattecoreStep1::Segmentation(state->regions, state->regionMap, makePlane(img), nullptr));
    // Needs the region map that Segmentation has just filled.
    ASSERT_TRUE(MattecoreStep1::GatherSegmentEdges(state->edges, state->regionMap, nullptr));
    EXPECT_GT(MattecoreStep1::RegionList::allocator().blockCount(), 0u);
    EXPECT_GT(MattecoreStep1::EdgeList::allocator().blockCount(), 0u);
    // A list of another element type, still alive across Cleanup. Its block and its contents must
    // both survive.
    Tavno::fast_alloc::list<Tavno::Detail::PointT<int>> points;
    points.push_back({1, 2});
    MattecoreStep1::Cleanup();
    EXPECT_EQ(MattecoreStep1::RegionList::allocator().blockCount(), 0u);
    EXPECT_EQ(MattecoreStep1::EdgeList::allocator().blockCount(), 0u);
    EXPECT_EQ(points.front().y, 2);
    EXPECT_EQ(Tavno::fast_alloc::list<Tavno::Detail::PointT<int>>::allocator().blockCount(), 1u);
    // Without a working state Cleanup leaves the pools alone.
    MattecoreStep1::RegionList keep;
    // The state went with the first Cleanup and the pool was at 0 blocks, so this element accounts
    // for the single block expected after the second call.
    keep.emplace_back();
    MattecoreStep1::Cleanup();
    EXPECT_EQ(MattecoreStep1::RegionList::allocator().blockCount(), 1u);
}

TEST(Step1State, hooks_do_nothing_outside_a_run)
{
    EXPECT_EQ(MattecoreStep1::ProgressBarData(), nullptr);
    EXPECT_FALSE(MattecoreStep1::PassesDone(5));
    MattecoreStep1::SetErrMessage(QStringLiteral("nobody listens"));
}

TEST(Step1State, inside_a_run_passes_count_on_the_thread_and_errors_cancel_it)
{
    FakeThread thread;
    // Declared after thread, so the binding ends before the object it points to is destroyed.
    RunningThread bound(&thread);
    EXPECT_EQ(MattecoreStep1::ProgressBarData(), &thread.progress);
    thread.progress.setEstimate(10);
    EXPECT_FALSE(MattecoreStep1::PassesDone(3));
    EXPECT_EQ(thread.progress.step(), 3);
    // 3 passes of an estimated 10 give 0.3.
    EXPECT_DOUBLE_EQ(thread.progress.done(), 0.3);
    MattecoreStep1::SetErrMessage(QStringLiteral("Something failed"));
    ASSERT_EQ(thread.messages.size(), 1u);
    EXPECT_EQ(thread.messages[0], QStringLiteral("Something failed"));
    EXPECT_TRUE(thread.titles[0].isEmpty());
    EXPECT_TRUE(thread.isCancel());
    // The same call returned false before the error, so its result reports the cancel state.
    EXPECT_TRUE(MattecoreStep1::PassesDone(1));
}

TEST(Step1State, estimate_of_passes)
{
    MattecoreStep1::RegionMap map(Tavno::Detail::SizeT<int>{100, 70}); // 2 x 2 tiles
    MattecoreStep1::RegionList regions;
    for (int i = 0; i < 10; ++i)
        regions.emplace_back();
    MattecoreStep1::EdgeList edges;
    // EstimatePasses reads the global options, so they are saved here and put back after the loop
    // for the other tests.
    MattecoreStep1::sOptions saved = MattecoreStep1::Options;
    MattecoreStep1::Options.SetDefaults();
    const unsigned T = 4, W = 100, H = 70, N = 10;
    struct Case {
        bool drawOnly;
        int blur;
        int contrast;
        bool holes;
        unsigned expected;
    };
    // Blur adds W + 2H and contrast adds H, so the first row is 4 + 70 + 100 + 70 = 244. A full
    // run without either costs 2T + 2H + 14N = 288, and removing holes adds 5 per region, giving
    // 338. In the draw-only rows the holes flag is on yet adds nothing. The edge list stays empty
    // throughout, so no row covers a cost per edge.
    const Case cases[] = {
        {true, 2, 0, true, T + H + W + H},
        {true, 0, 0, true, T},
        {true, 0, 5, true, T + H},
        {true, 3, 5, true, T + H + W + H + H},
        {false, 0, 0, false, T + 2 * H + T + 14 * N},
        {false, 0, 0, true, T + 2 * H + T + 19 * N},
        {false, 1, 1, true, T + 2 * H + T + 19 * N + H + W + H + H},
    };
    for (const Case& c : cases) {
        MattecoreStep1::Options.alphaBlur = c.blur;
        MattecoreStep1::Options.alphaContrast = c.contrast;
        MattecoreStep1::Options.eliminateHoles = c.holes;
        EXPECT_EQ(MattecoreStep1::EstimatePasses(map, regions, edges, c.drawOnly), c.expected)
            << c.drawOnly << " " << c.blur << " " << c.contrast << " " << c.holes;
    }
    MattecoreStep1::Options = saved;
}
