/*
 * Checks the effect classes as objects holding parameters, without drawing anything: their kind
 * numbers and names, the menu built from them, copying, equality, rescaling and the dirty area
 * they report. The loops over kinds take their objects from allKinds, whose order is the kind
 * number. The dirty-area tests send one Alpha rectangle through EvalLayerDirty, usually by way of
 * dirtFor, and compare the resulting regions pixel for pixel. The menu tests call ensureApp before
 * they make a QMenu, because a widget needs a QApplication.
 */
#include "core/channels/ChannelSet.h"
#include "core/pyramid/ChannelsDirty.h"
#include "document/LayerCombiner.h"
#include "document/LayerEffect.h"
#include "document/effects/BaseEmboss.h"
#include "document/effects/ColorOverlay.h"
#include "document/effects/ColorStroke.h"
#include "document/effects/DropShadow.h"
#include "document/effects/InnerGlow.h"
#include "document/effects/InnerShadow.h"
#include "document/effects/OuterGlow.h"
#include "document/effects/ProjectedShadow.h"
#include "document/effects/Satin.h"

#include <QAction>
#include <QApplication>
#include <QMenu>

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <vector>

using namespace Tavno::Document;
namespace DS = Tavno::DataStorage;
using Rect = Tavno::Detail::RectT<int>;
using Region = Tavno::Detail::tRegion<int>;

namespace {

// The application is made on the first call and not deleted, so it outlives the menus of later
// tests. Further calls find it through instance() and do nothing.
void ensureApp()
{
    // QApplication keeps references to argc and argv for its whole life, so these have to be
    // static; locals would dangle once this function returns.
    static int argc = 1;
    static char name[] = "effect_model_test";
    static char* argv[] = {name, nullptr};
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        new QApplication(argc, argv);
}

// The position in the vector is the kind number, which the table test relies on when it pairs
// kinds[i] with rows[i]. Index 8 is Bevel, for example, so a new kind has to go in at its own
// number.
std::vector<std::unique_ptr<LayerEffect>> allKinds()
{
    std::vector<std::unique_ptr<LayerEffect>> v;
    v.emplace_back(new Emboss);
    v.emplace_back(new ColorOverlay);
    v.emplace_back(new DropShadow);
    v.emplace_back(new InnerShadow);
    v.emplace_back(new Satin);
    v.emplace_back(new OuterGlow);
    v.emplace_back(new InnerGlow);
    v.emplace_back(new ColorStroke);
    v.emplace_back(new Bevel);
    v.emplace_back(new Scarf);
    v.emplace_back(new PerspectiveShadow);
    return v;
}

// Exactly the rectangle's pixels, checked both ways.
::testing::AssertionResult sameArea(const Region& r, const Rect& expected)
{
    // The two differences ask opposite questions: pixels of r outside the rectangle, then pixels
    // of the rectangle outside r. Comparing pixels lets a region made of several touching pieces
    // still count as equal to one rectangle.
    const bool extra = !(r ^ expected).isEmpty();
    const bool missing = !(Region(expected) ^ r).isEmpty();
    if (!extra && !missing)
        return ::testing::AssertionSuccess();
    // The message shows just the enclosing box, so a region with a hole can fail while its printed
    // box equals the expected one.
    const Rect b = r.BoundsBox();
    return ::testing::AssertionFailure() << "region box (" << b.left << ", " << b.top << ", " << b.right << ", "
                                         << b.bottom << ") expected (" << expected.left << ", " << expected.top
                                         << ", " << expected.right << ", " << expected.bottom << ")";
}

DS::ChannelSet rgba()
{
    return DS::ChannelSet::standardChannels(DS::CS_RGB, true);
}

// The area an effect adds for a change of one rectangle of the Alpha channel inside bounds.
DS::ChannelsDirty dirtFor(const LayerEffect& e, const Rect& change, const Rect& bounds)
{
    // The same object is input and output: the change goes in under Alpha and the effect's area is
    // added to it. A result read for Alpha therefore starts from the change itself.
    DS::ChannelsDirty d;
    d.Include(DS::Alpha, change);
    e.EvalLayerDirty(bounds, rgba(), d);
    return d;
}

// Wide enough that growth is not clipped: the largest one tested with it, 300, takes kChange to
// -200 on the left and 420 at the bottom. Tests about clipping use their own smaller bounds.
const Rect kBounds(-1000, -1000, 1000, 1000);
const Rect kChange(100, 100, 110, 120);

} // namespace

TEST(LayerEffectKinds, types_priorities_and_names_follow_the_table_of_kinds)
{
    struct Row {
        int type;
        LayerEffect::ePriority priority;
        const char* name;
    };
    const Row rows[] = {
        {0, LayerEffect::PR_Over, "Emboss"},          {1, LayerEffect::PR_OnLayer, "Color Overlay"},
        {2, LayerEffect::PR_Under, "Drop Shadow"},    {3, LayerEffect::PR_OnLayer, "Inner Shadow"},
        {4, LayerEffect::PR_OnLayer, "Satin"},        {5, LayerEffect::PR_Under, "Outer Glow"},
        {6, LayerEffect::PR_OnLayer, "Inner Glow"},   {7, LayerEffect::PR_OnLayer, "Color Stroke"},
        {8, LayerEffect::PR_Over, "Bevel"},           {9, LayerEffect::PR_Over, "Scarf"},
        {10, LayerEffect::PR_Under, "Perspective Shadow"},
    };
    auto kinds = allKinds();
    // The bound is the length of both rows and allKinds. A new kind needs an entry in each and a
    // larger number here, or the loop passes it by.
    for (int i = 0; i < 11; ++i) {
        SCOPED_TRACE(rows[i].name);
        EXPECT_EQ(kinds[i]->GetLayerEffectType(), rows[i].type);
        EXPECT_EQ(kinds[i]->Priority(), rows[i].priority);
        EXPECT_EQ(kinds[i]->Name(), QString::fromLatin1(rows[i].name));
        EXPECT_EQ(LayerEffect::EffectTypeName(rows[i].type), QString::fromLatin1(rows[i].name));
        EXPECT_TRUE(kinds[i]->IconName().isNull());
        EXPECT_FALSE(kinds[i]->IsDisabled());
        // An ASSERT, because the next two lines dereference the combiner and a null one would
        // crash the run instead of failing the test.
        ASSERT_TRUE(kinds[i]->ResultCombiner());
        EXPECT_EQ(kinds[i]->ResultCombiner()->Mode(), LayerCombiner::Normal);
        EXPECT_EQ(kinds[i]->ResultCombiner()->OpacityCoeff(), 1.0f);
    }
    // The numbers just past each end of the table, 0 to 10, must give a null string and not merely
    // an empty one.
    EXPECT_TRUE(LayerEffect::EffectTypeName(11).isNull());
    EXPECT_TRUE(LayerEffect::EffectTypeName(-1).isNull());
}

TEST(LayerEffectMenu, fill_makes_five_groups_with_the_kind_numbers_as_data)
{
    ensureApp();
    QMenu menu;
    // Fill has to clear what the menu held before. If this action stayed, its missing data would
    // read as 0 and put an extra entry at the front of the list compared below.
    menu.addAction(QStringLiteral("left over"));
    LayerEffect::Fill(&menu);
    const QList<QAction*> actions = menu.actions();
    std::vector<int> data;
    int separators = 0;
    for (QAction* a : actions) {
        if (a->isSeparator()) {
            ++separators;
            // Separators are recorded as -1, which no kind number uses, so one vector comparison
            // covers both the grouping and the order inside the groups.
            data.push_back(-1);
            continue;
        }
        data.push_back(a->data().toInt());
        EXPECT_EQ(a->text(), LayerEffect::EffectTypeName(a->data().toInt()));
    }
    EXPECT_EQ(separators, 4);
    // The groups hold 3, 2, 1, 3 and 2 kinds, which is all 11, and the four separators make 15
    // entries.
    EXPECT_EQ(data, (std::vector<int>{0, 8, 9, -1, 6, 5, -1, 1, -1, 2, 3, 10, -1, 4, 7}));
}

TEST(LayerEffectMenu, retranslate_renames_kind_actions_and_leaves_others_alone)
{
    ensureApp();
    QMenu menu;
    LayerEffect::Fill(&menu);
    // Wiping the texts first means that a right name afterwards can come only from Retranslate and
    // not from Fill.
    for (QAction* a : menu.actions())
        a->setText(QStringLiteral("stale"));
    // Three actions that must keep their text. This one carries no data, which toInt() turns into
    // 0, so code that looked at the number alone would rename it to Emboss. The other two hold
    // numbers just above and below the range of kinds.
    QAction* foreign = menu.addAction(QStringLiteral("Settings…"));
    QAction* outOfRange = menu.addAction(QStringLiteral("Eleven"));
    outOfRange->setData(11);
    QAction* negative = menu.addAction(QStringLiteral("Minus"));
    negative->setData(-2);
    LayerEffect::Retranslate(&menu);
    for (QAction* a : menu.actions()) {
        if (a->isSeparator() || a == foreign || a == outOfRange || a == negative)
            continue;
        EXPECT_EQ(a->text(), LayerEffect::EffectTypeName(a->data().toInt()));
    }
    EXPECT_EQ(foreign->text(), QStringLiteral("Settings…"));
    EXPECT_EQ(outOfRange->text(), QStringLiteral("Eleven"));
    EXPECT_EQ(negative->text(), QStringLiteral("Minus"));
}

TEST(LayerEffectCopies, disabled_flag_survives_copy_and_clone_and_is_exchanged_by_swap)
{
    for (auto& e : allKinds()) {
        SCOPED_TRACE(e->Name().toStdString());
        e->SetDisabled(true);
        // Clone hands over a new object that the caller owns, hence the unique_ptr.
        std::unique_ptr<LayerEffect> c(static_cast<LayerEffect*>(e->Clone()));
        EXPECT_TRUE(c->IsDisabled());
        // The class is checked apart from the parameters, because Emboss, Bevel and Scarf can
        // compare as equal while being different classes.
        EXPECT_EQ(c->metaObject(), e->metaObject());
        EXPECT_TRUE(c->IsEqualParameters(e.get()));
        EXPECT_TRUE(e->IsEqualParameters(c.get()));
        // The clone owns its own combiner.
        EXPECT_NE(c->ResultCombiner().get(), e->ResultCombiner().get());
        // Changing the clone's opacity must leave the source at 1.0. It also shows that the
        // combiner takes part in equality, since the two effects differ from here on.
        c->rwResultCombiner()->SetOpacityCoeff(0.25f);
        EXPECT_EQ(e->ResultCombiner()->OpacityCoeff(), 1.0f);
        EXPECT_FALSE(c->IsEqualParameters(e.get()));
    }
    DropShadow a, b;
    a.SetDisabled(true);
    a.rwParams().Distance = 33;
    a.swap(b);
    EXPECT_FALSE(a.IsDisabled());
    EXPECT_TRUE(b.IsDisabled());
    // b was untouched, so a now holds the default Distance of 10, while 33 and the disabled flag
    // have moved to b together.
    EXPECT_EQ(a.Params().Distance, 10);
    EXPECT_EQ(b.Params().Distance, 33);
}

TEST(LayerEffectCopies, stroke_copies_keep_the_stroke_combiner_class)
{
    ColorStroke s;
    // A clone that rebuilt its combiner as the plain base class would lose the derived type. The
    // DropShadow below is the counter-check that this cast can fail.
    ASSERT_NE(dynamic_cast<ColorStroke::StrokeCombiner*>(s.ResultCombiner().get()), nullptr);
    std::unique_ptr<LayerEffect> c(static_cast<LayerEffect*>(s.Clone()));
    EXPECT_NE(dynamic_cast<ColorStroke::StrokeCombiner*>(c->ResultCombiner().get()), nullptr);
    DropShadow d;
    EXPECT_EQ(dynamic_cast<ColorStroke::StrokeCombiner*>(d.ResultCombiner().get()), nullptr);
}

TEST(LayerEffectEquality, relief_kinds_compare_by_record_and_shadow_kinds_by_class)
{
    Emboss emboss;
    Bevel bevel;
    Scarf scarf;
    EXPECT_EQ(emboss.Params().Position, 1);
    EXPECT_EQ(bevel.Params().Position, 0);
    EXPECT_EQ(scarf.Params().Position, 2);
    // The default Position is what sets the three reliefs apart. Once all hold 1 they compare as
    // equal across classes, so equality here does not mean the same kind.
    EXPECT_FALSE(emboss.IsEqualParameters(&bevel));
    bevel.rwParams().Position = 1;
    scarf.rwParams().Position = 1;
    EXPECT_TRUE(emboss.IsEqualParameters(&bevel));
    EXPECT_TRUE(bevel.IsEqualParameters(&scarf));
    EXPECT_TRUE(scarf.IsEqualParameters(&emboss));

    DropShadow drop;
    InnerShadow inner;
    EXPECT_FALSE(drop.IsEqualParameters(&inner));
    EXPECT_FALSE(inner.IsEqualParameters(&drop));
    OuterGlow outer;
    InnerGlow innerGlow;
    EXPECT_FALSE(outer.IsEqualParameters(&innerGlow));

    Emboss other;
    // The disabled flag stays out of the comparison, although copies carry it. Code that looks for
    // changes with IsEqualParameters has to compare the flag separately. Spare, by contrast, does
    // count.
    other.SetDisabled(true);
    EXPECT_TRUE(emboss.IsEqualParameters(&other));
    other.rwParams().Spare = 16;
    EXPECT_FALSE(emboss.IsEqualParameters(&other));
    ColorStroke s1, s2;
    s2.rwParams().Spare = 99;
    EXPECT_FALSE(s1.IsEqualParameters(&s2));
}

TEST(LayerEffectEquality, every_field_takes_part)
{
    // One change per field, each of which must break equality.
    std::vector<std::function<void(Satin&)>> satinEdits = {
        [](Satin& s) { s.rwParams().Distance++; }, [](Satin& s) { s.rwParams().Angle++; },
        [](Satin& s) { s.rwParams().Size++; },     [](Satin& s) { s.rwParams().Invert = true; },
        [](Satin& s) { s.rwParams().Color = DS::ColorExchange(QColor(Qt::white)); },
        [](Satin& s) { s.rwParams().Combiner->SetMode(LayerCombiner::eMode(LayerCombiner::Normal + 1)); },
    };
    // Every edit gets a fresh pair, so a field the comparison ignored could not hide behind the
    // difference left by an earlier edit.
    for (auto& edit : satinEdits) {
        Satin a, b;
        edit(b);
        EXPECT_FALSE(a.IsEqualParameters(&b));
    }
    std::vector<std::function<void(BaseEmboss::EffectParams&)>> embossEdits = {
        [](auto& p) { p.HlOpacity++; }, [](auto& p) { p.ShOpacity++; }, [](auto& p) { p.Size++; },
        [](auto& p) { p.Smooth++; },    [](auto& p) { p.Angle++; },     [](auto& p) { p.Altitude++; },
        [](auto& p) { p.Depth++; },     [](auto& p) { p.Border++; },    [](auto& p) { p.Position++; },
        [](auto& p) { p.Spare++; },
        [](auto& p) { p.HlColor = DS::ColorExchange(QColor(Qt::black)); },
        [](auto& p) { p.ShColor = DS::ColorExchange(QColor(Qt::white)); },
    };
    // An edit proves something only if it moves the field off its default. The colour edits rely
    // on the default highlight not being black and the default shadow colour not being white.
    for (auto& edit : embossEdits) {
        Emboss a, b;
        edit(b.rwParams());
        EXPECT_FALSE(a.IsEqualParameters(&b));
    }
}

TEST(LayerEffectRescale, lengths_round_half_away_from_zero_and_clamp_per_kind)
{
    DropShadow d;
    // 5 * 0.5 is 2.5 and becomes 3, and 3 * 0.5 is 1.5 and becomes 2. The second round, 0.5 to 1,
    // rules out rounding halves to even, which would give 0.
    d.rwParams().Distance = 5;
    d.rwParams().Size = 3;
    d.RescaleParameters(0.5f);
    EXPECT_EQ(d.Params().Distance, 3);
    EXPECT_EQ(d.Params().Size, 2);
    d.rwParams().Distance = 1;
    d.rwParams().Size = 1;
    d.RescaleParameters(0.5f);
    EXPECT_EQ(d.Params().Distance, 1);
    EXPECT_EQ(d.Params().Size, 1);

    Emboss e;
    // Both lengths come to 0.25 and round to 0, but the lower limit is 1 for Size and 0 for
    // Smooth.
    e.rwParams().Size = 1;
    e.rwParams().Smooth = 1;
    e.RescaleParameters(0.25f);
    EXPECT_EQ(e.Params().Size, 1); // clamped up from 0
    EXPECT_EQ(e.Params().Smooth, 0);

    OuterGlow g;
    // 100 * 4 is 400, cut to the glow's upper limit of 300.
    g.rwParams().Size = 100;
    g.RescaleParameters(4.0f);
    EXPECT_EQ(g.Params().Size, 300);

    ColorStroke s;
    // 300 is cut to 200 and 80 to 50, so the upper limit belongs to the field and the kind: a
    // glow's Size may reach 300, a stroke's only 200.
    s.rwParams().Size = 150;
    s.rwParams().Smooth = 40;
    s.RescaleParameters(2.0f);
    EXPECT_EQ(s.Params().Size, 200);
    EXPECT_EQ(s.Params().Smooth, 50);

    PerspectiveShadow p;
    p.rwParams().Smooth = 3;
    // Damp is not a length, so scaling leaves it at 7 while Smooth goes from 3 to 2.
    p.rwParams().Damp = 7;
    p.RescaleParameters(0.5f);
    EXPECT_EQ(p.Params().Smooth, 2);
    EXPECT_EQ(p.Params().Damp, 7);

    // Negative stored values round away from zero before the clamp.
    Satin sat;
    // -3 * 0.5 is -1.5, which rounds to -2 and is then raised to the lower limit 0. The angle is
    // not scaled.
    sat.rwParams().Distance = -3;
    sat.rwParams().Angle = 77;
    sat.RescaleParameters(0.5f);
    EXPECT_EQ(sat.Params().Distance, 0);
    EXPECT_EQ(sat.Params().Angle, 77);

    ColorOverlay o, fresh;
    o.RescaleParameters(0.125f);
    EXPECT_TRUE(o.IsEqualParameters(&fresh));
}

TEST(LayerEffectDirt, relief_grows_by_size_smooth_and_twice_the_clamped_smooth)
{
    struct Row {
        int smooth;
        int extra;
    };
    // The rows fit Smooth, plus twice Smooth held to 2..15, plus 1. Smooth 0 gives 0 + 4 + 1 = 5,
    // 5 gives 5 + 10 + 1 = 16, and 20 gives 20 + 30 + 1 = 51.
    for (Row r : {Row{0, 5}, Row{5, 16}, Row{20, 51}}) {
        Emboss e;
        e.rwParams().Smooth = r.smooth;
        const int g = e.Params().Size + r.extra;
        DS::ChannelsDirty d = dirtFor(e, kChange, kBounds);
        EXPECT_TRUE(sameArea(d[DS::Red],
                             Rect(kChange.left - g, kChange.top - g, kChange.right + g, kChange.bottom + g)))
            << "smooth " << r.smooth;
        // Colour channels only: Alpha keeps just its own change.
        EXPECT_TRUE(sameArea(d[DS::Alpha], kChange));
    }
}

TEST(LayerEffectDirt, stroke_grows_every_channel_by_its_half_or_whole_width)
{
    struct Row {
        int size;
        int position;
        int grow;
    };
    // The rows fit twice the width plus 2, where the width is half of Size rounded up for Position
    // 1 and the whole Size otherwise. Size 10 gives 2 * 5 + 2 = 12 or 2 * 10 + 2 = 22, and Size 1
    // at Position 1 gives 2 * 1 + 2 = 4.
    for (Row r : {Row{10, 1, 12}, Row{10, 0, 22}, Row{10, 2, 22}, Row{1, 1, 4}}) {
        ColorStroke s;
        s.rwParams().Size = r.size;
        s.rwParams().Position = r.position;
        DS::ChannelsDirty d = dirtFor(s, kChange, kBounds);
        const Rect want(kChange.left - r.grow, kChange.top - r.grow, kChange.right + r.grow, kChange.bottom + r.grow);
        EXPECT_TRUE(sameArea(d[DS::Green], want)) << r.size << "/" << r.position;
        // Unlike a relief, a stroke grows Alpha as well as the colours.
        EXPECT_TRUE(sameArea(d[DS::Alpha], want)) << r.size << "/" << r.position;
    }
}

TEST(LayerEffectDirt, drop_shadow_adds_only_the_moved_change)
{
    struct Row {
        int angle;
        int dx;
        int dy;
    };
    // Distance stays at its default 10. At 45 degrees 10 * 0.707 gives 7, but 90 and 180 degrees
    // give 9 and not 10, so expected offsets have to follow the effect's own arithmetic rather
    // than exact trigonometry. Positive dy is down.
    for (Row r : {Row{45, 7, 7}, Row{180, -9, 0}, Row{90, 0, 9}}) {
        DropShadow s;
        s.rwParams().Angle = r.angle;
        DS::ChannelsDirty d;
        d.Include(DS::Alpha, kChange);
        s.EvalLayerDirty(kBounds, rgba(), d);
        EXPECT_TRUE(sameArea(d[DS::Blue], kChange.translated(r.dx, r.dy))) << "angle " << r.angle;
    }
}

TEST(LayerEffectDirt, satin_adds_the_change_and_both_moved_copies_grown_by_size)
{
    Satin s; // Distance 10, Angle 45, Size 10
    DS::ChannelsDirty d = dirtFor(s, kChange, kBounds);
    // Satin compares two copies moved in opposite directions, so both signs of the offset (7, 7)
    // count. The union is not a rectangle, which is why the check below takes the two differences
    // directly instead of calling sameArea.
    Region want = Region(kChange) | Region(kChange.translated(7, 7)) | Region(kChange.translated(-7, -7));
    want = want.adjusted(10, 10);
    EXPECT_TRUE((d[DS::Red] ^ want).isEmpty());
    EXPECT_TRUE((want ^ d[DS::Red]).isEmpty());
}

TEST(LayerEffectDirt, glows_grow_by_size_and_stop_at_the_bounds)
{
    OuterGlow o;
    InnerGlow i;
    const Rect bounds(0, 0, 105, 200);
    for (LayerEffect* e : {static_cast<LayerEffect*>(&o), static_cast<LayerEffect*>(&i)}) {
        DS::ChannelsDirty d = dirtFor(*e, kChange, bounds);
        // Growing kChange by 10 gives (90, 90, 120, 130), and the bounds then cut the right edge
        // to 105.
        EXPECT_TRUE(sameArea(d[DS::Red], Rect(90, 90, 105, 130)));
    }
    // A change that stays outside the bounds after growing adds nothing.
    DS::ChannelsDirty far = dirtFor(o, Rect(500, 500, 510, 510), bounds);
    EXPECT_TRUE(far[DS::Red].isEmpty());
    // The channel must not be listed at all, which is stricter than having an empty region.
    EXPECT_FALSE(far.contains(DS::Red));
}

TEST(LayerEffectDirt, perspective_shadow_takes_the_bounds_and_overlay_nothing)
{
    PerspectiveShadow p;
    const Rect bounds(0, 0, 300, 200);
    // One changed pixel dirties the whole bounds. The shadow hangs from the lowest opaque row, so
    // a single pixel can move that base and with it the entire shadow.
    DS::ChannelsDirty d = dirtFor(p, Rect(5, 5, 6, 6), bounds);
    EXPECT_TRUE(sameArea(d[DS::Red], bounds));
    ColorOverlay o;
    DS::ChannelsDirty d2 = dirtFor(o, bounds, bounds);
    EXPECT_FALSE(d2.contains(DS::Red));
    EXPECT_TRUE(sameArea(d2[DS::Alpha], bounds));
}

TEST(LayerEffectDirt, stored_lengths_beyond_the_kind_range_act_as_the_nearest_limit)
{
    struct Row {
        int stored;
        int acts;
    };
    // The limit has to be applied before any arithmetic on the length, as adding to INT_MAX or
    // negating INT_MIN would overflow an int. Distance 0 leaves growth by Size as the only effect.
    for (Row r : {Row{INT_MAX, 300}, Row{-5, 0}, Row{INT_MIN, 0}}) {
        DropShadow s;
        s.rwParams().Size = r.stored;
        s.rwParams().Distance = 0;
        DS::ChannelsDirty d = dirtFor(s, kChange, kBounds);
        const int g = r.acts;
        EXPECT_TRUE(sameArea(d[DS::Red],
                             Rect(kChange.left - g, kChange.top - g, kChange.right + g, kChange.bottom + g)))
            << r.stored;
        // The limit acts on use and does not alter the record, so equality still sees the stored
        // number.
        EXPECT_EQ(s.Params().Size, r.stored); // the record keeps its value
    }
    Emboss e;
    e.rwParams().Size = INT_MAX;
    e.rwParams().Smooth = INT_MAX;
    DS::ChannelsDirty d = dirtFor(e, kChange, kBounds);
    // Size held to 200, Smooth to 50, twice 15 for the second Smooth term, and 1: 281 in all.
    const int g = 200 + 50 + 30 + 1;
    EXPECT_TRUE(sameArea(d[DS::Red], Rect(kChange.left - g, kChange.top - g, kChange.right + g, kChange.bottom + g)));
}
