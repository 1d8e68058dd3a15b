/*
 * Runs Adjustment_Invert over small planes and compares channel values before and after, then
 * checks the adjustment menu and the adjustment layer. Apply changes the plane in place and is
 * limited to the channels and rectangle recorded in the dirty set, so a pixel test marks the dirt,
 * applies, and then reads back. The menu test needs an application object first, which app()
 * supplies.
 */
#include "TestHelpers.h"
#include "document/AdjustLayer.h"
#include "document/Adjustment.h"
#include "document/BufferMgr.h"

#include "core/progress/ProgressData.h"
#include "core/pyramid/ChannelsDirty.h"

#include <QApplication>
#include <QMenu>

#include <gtest/gtest.h>

#include <vector>

using namespace Tavno::Document;
using namespace TestHelpers;

namespace {

// Reuses a running QApplication, since Qt allows one at a time, or creates one that is never
// deleted. The arguments are static because QApplication keeps referring to argc and argv for as
// long as it lives.
QApplication& app()
{
    static int argc = 1;
    static char name[] = "adjustment_test";
    static char* argv[] = {name, nullptr};
    static QApplication* a = qobject_cast<QApplication*>(QCoreApplication::instance())
                                 ? qobject_cast<QApplication*>(QCoreApplication::instance())
                                 : new QApplication(argc, argv);
    return *a;
}

// Copies a whole 8-bit channel without row padding: the stride equals the width, so pixel (x, y)
// is at y * width + x.
std::vector<std::uint8_t> row8(const DS::PixelPlane& p, int id)
{
    std::vector<std::uint8_t> out(size_t(p.width() * p.height()));
    DS::getData(*p.channelReadOnly(id), p.rect(), out.data(), unsigned(p.width()));
    return out;
}

} // namespace

// Inside the dirty rectangle colours become 255 - v, Alpha stays; outside nothing changes.
TEST(AdjustmentInvert, inverts_eight_bit_colours_inside_the_dirty_region_only)
{
    auto plane = planeRGBA(130, 70);
    for (int id : {DS::Red, DS::Green, DS::Blue, DS::Alpha})
        for (int x = 0; x < 130; x += 10)
            fillPlane8(*plane, id, {x, 0, x + 10, 70}, std::uint8_t(x + id * 3));
    // Taken before Apply as the reference, so writes to the plane must not show through in this
    // copy.
    const DS::PixelPlane before(*plane);
    DS::ChannelsDirty dirty;
    const RectT<int> area(5, 3, 100, 66);
    dirty.Include(DS::ChannelSet::standardChannels(DS::CS_RGB, true), area);
    Scriptable::tBufferMgr<DS::PixelPlane> buffers;
    Adjustment_Invert().Apply(dirty, *plane, buffers, nullptr);
    for (int id : {DS::Red, DS::Green, DS::Blue, DS::Alpha}) {
        const auto was = row8(before, id), now = row8(*plane, id);
        for (int y = 0; y < 70; ++y)
            for (int x = 0; x < 130; ++x) {
                const size_t i = size_t(y * 130 + x);
                // Right and bottom are exclusive: columns 5 to 99 and rows 3 to 65 are inverted. A
                // colour value of 40 there becomes 215.
                const bool inside = x >= area.left && x < area.right && y >= area.top && y < area.bottom;
                const int want = inside && id != DS::Alpha ? 255 - was[i] : was[i];
                ASSERT_EQ(now[i], want) << "channel " << id << " at " << x << ", " << y;
            }
    }
}

TEST(AdjustmentInvert, float_values_map_to_one_minus_the_value_and_alpha_only_dirt_does_nothing)
{
    DS::PixelPlane plane(DS::ChannelSet::standardChannels(DS::CS_Gray, true), DS::CT_Float, SizeT<int>(2, 1));
    // Both values and their inversions, 0.75 and 1, are exact in binary floating point, which is
    // why the checks can compare for equality.
    const float values[2] = {0.25f, 0.0f};
    DS::setData(*plane.channelReadWrite(DS::Gray), plane.rect(), values, sizeof(values));
    DS::setData(*plane.channelReadWrite(DS::Alpha), plane.rect(), values, sizeof(values));
    Scriptable::tBufferMgr<DS::PixelPlane> buffers;

    DS::ChannelsDirty alphaOnly;
    alphaOnly.Include(DS::Alpha, plane.rect());
    Adjustment_Invert().Apply(alphaOnly, plane, buffers, nullptr);
    float got[2] = {};
    DS::getData(*plane.channelReadOnly(DS::Gray), plane.rect(), got, sizeof(got));
    EXPECT_EQ(got[0], 0.25f);

    DS::ChannelsDirty all;
    all.Include(plane.channelSet(DS::CF_Color | DS::CF_AlphaMask), plane.rect());
    Tavno::DataStorage::ProgressData progress;
    Adjustment_Invert().Apply(all, plane, buffers, &progress);
    DS::getData(*plane.channelReadOnly(DS::Gray), plane.rect(), got, sizeof(got));
    EXPECT_EQ(got[0], 0.75f);
    EXPECT_EQ(got[1], 1.0f);
    // Alpha was part of the dirt this time and still has to keep its value.
    DS::getData(*plane.channelReadOnly(DS::Alpha), plane.rect(), got, sizeof(got));
    EXPECT_EQ(got[0], 0.25f);
}

TEST(AdjustmentInvert, a_cancelled_progress_stops_after_the_first_channel)
{
    auto plane = planeRGBA(8, 8);
    DS::ChannelsDirty dirty;
    dirty.Include(DS::ChannelSet::standardChannels(DS::CS_RGB, false), plane->rect());
    Tavno::DataStorage::ProgressData progress;
    // Cancelled before Apply starts, yet Red still goes from 0 to 255: a channel that has been
    // started is finished, and the cancellation takes effect before the next one.
    progress.cancel();
    Scriptable::tBufferMgr<DS::PixelPlane> buffers;
    Adjustment_Invert().Apply(dirty, *plane, buffers, &progress);
    EXPECT_EQ(row8(*plane, DS::Red)[0], 255);
    EXPECT_EQ(row8(*plane, DS::Green)[0], 0);
    EXPECT_EQ(row8(*plane, DS::Blue)[0], 0);
}

TEST(Adjustment, fill_leaves_ten_entries_with_only_invert_enabled)
{
    app();
    QMenu menu;
    // Fill has to remove this entry; otherwise the menu would hold eleven.
    menu.addAction(QStringLiteral("stale"));
    Adjustment::Fill(&menu);
    const QList<QAction*> actions = menu.actions();
    ASSERT_EQ(actions.size(), 10);
    // Adjustment types in menu order, with -1 for a separator. The names are indexed by type, not
    // by position: entry 2 has type 3 and so reads names[3].
    const int order[] = {0, 1, 3, -1, 4, 2, -1, 5, 6, 7};
    const char* names[] = {"Levels", "Curves", "Color Balance", "Brigtness/Contrast", "Hue/Saturation",
                           "Invert", "Threshold", "Posterize"};
    for (int k = 0; k < 10; ++k) {
        QAction* a = actions[k];
        if (order[k] < 0) {
            EXPECT_TRUE(a->isSeparator()) << k;
            continue;
        }
        EXPECT_EQ(a->data().toInt(), order[k]);
        const QString name = QString::fromLatin1(names[order[k]]);
        EXPECT_EQ(a->text(), order[k] == 5 ? name : name + QStringLiteral("..."));
        EXPECT_EQ(a->isEnabled(), order[k] == 5);
    }

    // Retranslate passes over actions whose data is no type.
    QAction* foreign = menu.addAction(QStringLiteral("mine"));
    // 42 lies outside the types 0 to 7. The next action has no data at all, which toInt() would
    // turn into 0, the type of Levels, so its unchanged text shows that the two cases are told
    // apart.
    foreign->setData(42);
    QAction* noData = menu.addAction(QStringLiteral("plain"));
    // Position 7 holds type 5, Invert; its text is spoiled to show that Retranslate restores it.
    actions[7]->setText(QStringLiteral("x"));
    Adjustment::Retranslate(&menu);
    EXPECT_EQ(actions[7]->text(), QStringLiteral("Invert"));
    EXPECT_EQ(foreign->text(), QStringLiteral("mine"));
    EXPECT_EQ(noData->text(), QStringLiteral("plain"));
}

TEST(Adjustment, invert_names_itself_and_adjust_layers_have_no_bounds_or_pixels_to_move)
{
    Adjustment_Invert invert;
    EXPECT_EQ(invert.Name(), QStringLiteral("Invert"));
    EXPECT_EQ(invert.IconName(), QStringLiteral("adjustment/Invert"));
    EXPECT_EQ(invert.Type(), 5);

    AdjustLayer layer;
    layer.SetOffset({3, 4});
    layer.Translate({10, 10}, SizeT<int>(100, 100), XS_None);
    EXPECT_EQ(layer.Offset(), Tavno::Detail::PointT<int>(3, 4));
    EXPECT_TRUE(layer.OpacityBounds().isEmpty());
    EXPECT_EQ(layer.MakePropertyUI(nullptr), nullptr);
    layer.SetAdjustment(shared_ptr<Adjustment>(new Adjustment_Invert));
    EXPECT_EQ(layer.MakePropertyUI(nullptr), nullptr);
    // Copying a layer shares the adjustment object instead of cloning it.
    AdjustLayer copy(layer);
    EXPECT_EQ(copy.GetAdjustment().get(), layer.GetAdjustment().get());
}
