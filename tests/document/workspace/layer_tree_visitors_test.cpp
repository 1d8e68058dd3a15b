/*
 * Sends visitors through small layer trees with Accept on the root group and then checks the
 * results they gathered in their own members. Visitors accumulate while they walk, so a fresh one
 * is created for each walk. Nesting, hidden groups, masks and layer offsets are the cases that
 * shape the results.
 */
#include "workspace_support.h"

#include "document/workspace/LayerTreeVisitors.h"

#include <gtest/gtest.h>

using namespace WSTest;
using namespace Tavno::Document;

namespace {

const Rgba kRed{255, 0, 0, 255};

TEST(LayerTreeVisitors, the_largest_id_is_found_in_any_group)
{
    Doc empty = documentOf({});
    FnMaxLayerId none;
    empty->GetRootGroup()->Accept(&none);
    EXPECT_EQ(none.maxId, 0u);

    // The largest id sits two groups deep, so a walk that stopped at the root's children would
    // report 4 instead of 9.
    Doc d = documentOf({solid(3, "A", kRed), groupOf(4, "G", {groupOf(2, "H", {solid(9, "Deep", kRed)})}),
                        solid(1, "B", kRed)});
    FnMaxLayerId max;
    d->GetRootGroup()->Accept(&max);
    EXPECT_EQ(max.maxId, 9u);
}

TEST(LayerTreeVisitors, hidden_layers_are_collected_front_to_back_without_entering_hidden_groups)
{
    // Layer 1 is hidden; group 2 is shown, so it is entered and yields 4; group 5 is hidden and is
    // listed itself, but its hidden child 6 is not.
    Doc d = documentOf({solid(1, "Hidden", kRed, false), groupOf(2, "Shown", {solid(3, "In", kRed), solid(4, "Off", kRed, false)}),
                        groupOf(5, "Hidden group", {solid(6, "Inside", kRed, false)}, false), solid(7, "Shown", kRed)});
    Helpers::CollectHiddenLayers hidden;
    d->GetRootGroup()->Accept(&hidden);
    EXPECT_EQ(hidden.ids, (std::vector<unsigned>{1, 4, 5}));
}

TEST(LayerTreeVisitors, hidden_and_visible_items_are_told_apart_once_both_are_seen)
{
    struct Case {
        const char* what;
        Doc doc;
        bool both;
    };
    const Case cases[] = {
        {"all visible", documentOf({solid(1, "A", kRed), solid(2, "B", kRed)}), false},
        {"one hidden", documentOf({solid(1, "A", kRed), solid(2, "B", kRed, false)}), true},
        // A hidden group counts once; its contents are not looked at.
        {"hidden group", documentOf({groupOf(3, "G", {solid(1, "A", kRed)}, false), solid(2, "B", kRed)}), true},
        {"only a hidden group", documentOf({groupOf(3, "G", {solid(1, "A", kRed)}, false)}), false},
        {"hidden inside a visible group", documentOf({groupOf(3, "G", {solid(1, "A", kRed), solid(2, "B", kRed, false)})}),
         true},
    };
    for (const Case& c : cases) {
        Helpers::ExistHiddenAndVisible scan;
        c.doc->GetRootGroup()->Accept(&scan);
        EXPECT_EQ(scan.both(), c.both) << c.what;
    }
}

TEST(LayerTreeVisitors, layer_bounds_skip_hidden_groups_masked_out_layers_and_left_out_ones)
{
    // A mask filled with 0 hides the layer completely, so it adds no rectangle when masks are
    // considered.
    auto masked = rasterLayer(5, solidPlane(kSize, RectT<int>(10, 10, 30, 30), kRed));
    giveMask(*masked, kSize, 0);
    // The offset moves the pixels to (8, 4, 48, 44), while the mask stays at x 0 to 20. Their
    // overlap is the expected (8, 4, 20, 44).
    auto clipped = rasterLayer(6, solidPlane(kSize, RectT<int>(0, 0, 40, 40), kRed), LayerCombiner::Normal, 1.0f, {8, 4});
    Layer::ChannelPtr half(new DS::DataChannel(kSize, DS::CT_UInt8));
    const std::uint8_t on = 255;
    half->fillRect(RectT<int>(0, 0, 20, 96), &on);
    clipped->SetMask(half);
    Doc d = documentOf({masked, clipped, groupOf(3, "Hidden", {solid(1, "In", kRed)}, false),
                        rasterLayer(7, solidPlane(kSize, RectT<int>(50, 60, 70, 80), kRed)),
                        rasterLayer(8, solidPlane(kSize, RectT<int>(0, 0, 5, 5), kRed))});
    // Layer 8 is passed as the one to leave out, so its pixels do not show up in the result.
    LayersBounds bounds(false, true, activeOf({8}));
    d->GetRootGroup()->Accept(&bounds);
    using R = Tavno::Detail::RectT<double>;
    EXPECT_EQ(bounds.bounds, (std::vector<R>{R(8, 4, 20, 44), R(50, 60, 70, 80)}));

    // With these flags, masks and pixel content no longer matter: layers 5, 6, 7 and 8 each count,
    // and layer 6 reports its whole plane shifted by its offset. The hidden group still adds
    // nothing.
    LayersBounds raster(true, false, ActiveLayers());
    d->GetRootGroup()->Accept(&raster);
    EXPECT_EQ(raster.bounds.size(), 4u);
    EXPECT_EQ(raster.bounds[1], R(8, 4, 8 + kSize.width, 4 + kSize.height));
}

} // namespace
