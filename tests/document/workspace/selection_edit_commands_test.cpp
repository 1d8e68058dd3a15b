/*
 * Covers the commands that edit or use a selection: reselecting, deleting, duplicating, clearing
 * through it, and combining it with a layer's alpha or mask. Most tests open a document with
 * ramp-valued selections, run one command, and compare sampled points with a value worked out in
 * floating point. Layers and selections have offsets of their own, so the checks go through
 * document coordinates. MergeIntoSelection is also tested directly on bare rasters, because its
 * formulas are the core of the combining modes.
 */
#include "workspace_support.h"

#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelPlane.h"
#include "document/commands/SelectionCommands.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

using namespace WSTest;
using namespace Tavno::Document;

namespace {

using ValueFn = std::function<std::uint8_t(int, int)>;

Selection::ChannelPtr rasterOf(SizeT<int> size, const ValueFn& value)
{
    Selection::ChannelPtr raster(new DS::DataChannel(size, DS::CT_UInt8));
    std::vector<std::uint8_t> buffer(std::size_t(size.width) * size.height);
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x)
            buffer[std::size_t(y) * size.width + x] = value(x, y);
    // The rows are packed without padding, so the row step equals the width.
    DS::setData(*raster, raster->rect(), buffer.data(), unsigned(size.width));
    return raster;
}

shared_ptr<Selection> selectionOf(unsigned id, SizeT<int> size, PointT<int> offset, const ValueFn& value)
{
    shared_ptr<Selection> s(new Selection);
    s->SetId(id);
    s->SetName(QStringLiteral("Selection %1").arg(id));
    s->SetRaster(rasterOf(size, value));
    // The raster may be smaller than the document; the offset says where its element (0, 0) lies
    // there.
    s->SetOffset(offset);
    return s;
}

// The active selection's value at a document point; 0 outside its raster.
int selectedAt(const WorkSpace& ws, int x, int y)
{
    const shared_ptr<Selection>& s = ws.GetDocument()->GetSelection(ws.ActiveSelection(), false);
    // -1 lies outside the element range 0 to 255, so a missing selection or raster cannot pass for
    // an unselected point.
    if (!s || !s->Raster())
        return -1;
    // From document to raster coordinates: with an offset of (15, 26), document point (44, 45)
    // reads raster element (29, 19).
    const int rx = x - s->Offset().x;
    const int ry = y - s->Offset().y;
    if (!s->Raster()->rect().contains(rx, ry))
        return 0;
    return valueOf(*s->Raster(), rx, ry);
}

std::uint8_t ramp(int x, int y)
{
    // The slopes in x and y differ, so a mix-up of the axes or a shift by one changes the value.
    // (29, 19) gives 145 + 57 = 202.
    return std::uint8_t((x * 5 + y * 3) % 256);
}

// A raster layer of the document size whose alpha is 255 inside opaque and 0 elsewhere.
shared_ptr<RasterLayer> layerOpaqueIn(unsigned id, RectT<int> opaque, PointT<int> offset = {0, 0})
{
    // The opaque rectangle is in plane coordinates and moves along with the offset.
    shared_ptr<RasterLayer> layer = rasterLayer(id, solidPlane(kSize, opaque, {50, 60, 70, 255}), LayerCombiner::Normal,
                                                1.0f, offset);
    layer->SetName(QStringLiteral("Layer %1").arg(id));
    return layer;
}

Doc docWith(std::initializer_list<shared_ptr<Layer>> layers, std::initializer_list<shared_ptr<Selection>> selections,
            unsigned activeSelection, unsigned activeLayer)
{
    Doc d = documentOf(layers);
    for (shared_ptr<Selection> s : selections)
        d->AddSelection(s, 0, IM_Above);
    d->SetActiveSelection(activeSelection);
    // Set separately from the active selection, as the clear commands work on the active layer.
    d->rwActiveLayers().SetSingleActiveLayer(activeLayer);
    return d;
}

TEST(SelectionEditCommands, deselect_then_reselect_brings_the_same_selection_back)
{
    JobsTest::application();
    WorkSpace ws;
    // Two selections are present, so Reselect has to remember which one was active and cannot just
    // take the sole one.
    open(ws, docWith({solid(1, "Layer 1", {1, 2, 3, 255})},
                     {selectionOf(1, kSize, {0, 0}, ramp), selectionOf(2, kSize, {0, 0}, ramp)}, 1, 1));
    UserCommands::Deselect(&ws);
    EXPECT_EQ(ws.ActiveSelection(), 0u);
    UserCommands::Reselect(&ws);
    EXPECT_EQ(ws.ActiveSelection(), 1u);
    EXPECT_EQ(historyTexts(ws), (std::vector<std::string>{"Open", "Deselect", "Reselect"}));

    // Another selection made active: nothing is remembered, so Reselect clears.
    ws.SetActiveSelection(2);
    UserCommands::Reselect(&ws);
    EXPECT_EQ(ws.ActiveSelection(), 0u);
}

TEST(SelectionEditCommands, delete_selection_removes_it_and_forgets_it_as_active)
{
    JobsTest::application();
    WorkSpace ws;
    open(ws, docWith({solid(1, "Layer 1", {1, 2, 3, 255})}, {selectionOf(1, kSize, {0, 0}, ramp)}, 1, 1));
    // An id that does not exist must be ignored without an entry in the history.
    UserCommands::DeleteSelection(&ws, 7);
    EXPECT_EQ(historyTexts(ws).size(), 1u) << "a missing selection is left alone";
    UserCommands::DeleteSelection(&ws, 1);
    EXPECT_EQ(historyTexts(ws).back(), "Delete Selection");
    EXPECT_FALSE(ws.GetDocument()->GetSelection(1, false));
    // The deleted selection was the active one. The active id has to fall back to 0, or it would
    // name a selection that is gone.
    EXPECT_EQ(ws.ActiveSelection(), 0u);
}

TEST(SelectionEditCommands, duplicate_moves_the_copy_by_the_offset_and_makes_it_active)
{
    JobsTest::application();
    const shared_ptr<Selection> source = selectionOf(1, SizeT<int>(30, 20), {5, 6}, ramp);
    // The lock makes the target matter: the copy has to land in another selection, which then
    // becomes the active one.
    source->SetLocked(true);
    WorkSpace ws;
    open(ws, docWith({solid(1, "Layer 1", {1, 2, 3, 255})}, {source}, 0, 1));
    UserCommands::Duplicate(&ws, source, PointT<int>(10, 20), QString());
    EXPECT_EQ(historyTexts(ws).back(), "Copy Selection");
    const unsigned target = ws.ActiveSelection();
    ASSERT_NE(target, 0u);
    EXPECT_NE(target, 1u) << "the locked source is not overwritten";
    // The source sits at (5, 6) and is moved by (10, 20), so its element (0, 0) ends up at (15,
    // 26). The last element, (29, 19), is read at (44, 45) and has to be 202.
    for (PointT<int> p : {PointT<int>{0, 0}, PointT<int>{29, 19}, PointT<int>{12, 7}})
        EXPECT_EQ(selectedAt(ws, p.x + 15, p.y + 26), ramp(p.x, p.y));
}

TEST(SelectionEditCommands, clear_at_selection_multiplies_alpha_by_the_inverse_selection)
{
    JobsTest::application();
    WorkSpace ws;
    // The layer sits at (8, 4); the selection raster at (3, 2).
    open(ws, docWith({layerOpaqueIn(1, kWhole, {8, 4})}, {selectionOf(1, SizeT<int>(60, 50), {3, 2}, ramp)}, 1, 1));
    UserCommands::ClearAtSelection(&ws, QString());
    EXPECT_EQ(historyTexts(ws).back(), "Clear");
    const DS::PixelPlane& plane = ws.GetDocument()->GetLayer(1)->RasterPlane();
    for (PointT<int> p : {PointT<int>{0, 0}, PointT<int>{20, 30}, PointT<int>{50, 40}, PointT<int>{80, 80}}) {
        // Document point of plane point p, then the selection there.
        const int dx = p.x + 8, dy = p.y + 4;
        const bool inside = dx >= 3 && dx < 63 && dy >= 2 && dy < 52;
        // Outside the raster nothing is selected, so alpha stays 255. This is the case for plane
        // point (80, 80), which is (88, 84) in the document.
        const double s = inside ? ramp(dx - 3, dy - 2) : 0;
        const double expected = 255.0 * (1.0 - s / 255.0);
        // One level of tolerance allows for rounding in the 8-bit result.
        EXPECT_NEAR(pixelOf(plane, p.x, p.y).a, expected, 1.0) << p.x << "," << p.y;
    }
}

TEST(SelectionEditCommands, clear_channels_fills_the_selection_and_the_mask)
{
    JobsTest::application();
    struct ClearCase {
        bool fill;
        int value;
    };
    for (const ClearCase c : {ClearCase{true, 255}, ClearCase{false, 0}}) {
        shared_ptr<RasterLayer> layer = solid(1, "Layer 1", {10, 20, 30, 255});
        // 77 is neither 0 nor 255, so both runs have to change the mask.
        giveMask(*layer, kSize, 77);
        WorkSpace ws;
        open(ws, docWith({layer}, {selectionOf(1, kSize, {0, 0}, ramp)}, 1, 1));
        DS::ChannelSet set;
        // The selection is itself one of the channels to clear. It and the mask take the same
        // value at all sampled points, although the ramp selects them to different degrees.
        set.add(DS::Selection);
        set.add(DS::Mask);
        UserCommands::ClearChannels(&ws, set, c.fill, QString());
        EXPECT_EQ(historyTexts(ws).back(), "Clear Channels");
        const Layer& after = *ws.GetDocument()->GetLayer(1);
        for (PointT<int> p : {PointT<int>{0, 0}, PointT<int>{64, 40}, PointT<int>{127, 95}}) {
            EXPECT_EQ(selectedAt(ws, p.x, p.y), c.value);
            EXPECT_EQ(valueOf(*after.Mask(), p.x, p.y), c.value);
        }
        EXPECT_EQ(pixelOf(after.RasterPlane(), 5, 5), (Rgba{10, 20, 30, 255})) << "the colour stays";
    }
}

TEST(SelectionEditCommands, clear_channels_uses_the_full_value_of_each_element_type)
{
    JobsTest::application();
    struct TypeCase {
        int type;
        double full;
    };
    // The integer types are full at their largest value, the floating ones at 1.0.
    for (const TypeCase c : {TypeCase{DS::CT_UInt8, 255}, TypeCase{DS::CT_UInt16, 65535}, TypeCase{DS::CT_Float, 1.0},
                             TypeCase{DS::CT_Double, 1.0}}) {
        DS::PixelPlane::ptr_t plane(new DS::PixelPlane(rgba(), c.type, kSize));
        shared_ptr<RasterLayer> layer = rasterLayer(1, plane);
        WorkSpace ws;
        // No selection is active, so nothing limits the fill.
        open(ws, docWith({layer}, {}, 0, 1));
        UserCommands::ClearChannels(&ws, DS::ChannelSet(1, DS::Green), true, QString());
        const DS::DataChannel* green = ws.GetDocument()->GetLayer(1)->RasterPlane().channelReadOnly(DS::Green);
        ASSERT_TRUE(green);
        double got = 0;
        // Eight bytes hold one element of the widest type, the double.
        unsigned char raw[8] = {};
        // The rectangle ends before (4, 4), so exactly one element is read.
        DS::getData(*green, RectT<int>(3, 3, 4, 4), raw, 1);
        switch (c.type) {
        case DS::CT_UInt8: got = raw[0]; break;
        // memcpy turns the bytes into the value without reading the byte buffer through a pointer
        // of another type.
        case DS::CT_UInt16: { std::uint16_t v; std::memcpy(&v, raw, 2); got = v; break; }
        case DS::CT_Float: { float v; std::memcpy(&v, raw, 4); got = v; break; }
        default: { double v; std::memcpy(&v, raw, 8); got = v; break; }
        }
        EXPECT_EQ(got, c.full) << "type " << c.type;
    }
}

TEST(SelectionEditCommands, include_alpha_past_the_raster_grows_it_and_keeps_the_old_pixels_in_place)
{
    JobsTest::application();
    // The opaque corner (0, 0)-(20, 20) and the old raster (10, 10)-(50, 40) overlap only in part,
    // so the sampled points cover alpha alone, old selection alone, both, and neither.
    const RectT<int> opaque(0, 0, 20, 20);
    const PointT<int> selOffset(10, 10);
    const SizeT<int> selSize(40, 30);
    // The selection as it was before the command, by document point. Old values must stay at their
    // document position even though the raster's origin moves.
    auto oldAt = [&](int x, int y) -> int {
        const int rx = x - selOffset.x, ry = y - selOffset.y;
        return rx >= 0 && ry >= 0 && rx < selSize.width && ry < selSize.height ? ramp(rx, ry) : 0;
    };
    WorkSpace ws;
    open(ws, docWith({layerOpaqueIn(1, opaque)}, {selectionOf(1, selSize, selOffset, ramp)}, 1, 1));
    UserCommands::ApplyAlphaToSelection(&ws, activeOf({1}), UserCommands::smInclude);
    EXPECT_EQ(historyTexts(ws).back(), "Include Alpha to Selection");
    const shared_ptr<Selection>& s = ws.GetDocument()->GetSelection(ws.ActiveSelection(), false);
    ASSERT_TRUE(s);
    // The layer's opaque corner lies left of and above the old raster: it is selected now.
    EXPECT_LE(s->Offset().x, 0);
    EXPECT_LE(s->Offset().y, 0);
    for (int y = 0; y < 45; y += 3)
        for (int x = 0; x < 55; x += 4) {
            const double a = opaque.contains(x, y) ? 1.0 : 0.0;
            const double o = oldAt(x, y) / 255.0;
            // A union of two coverages: where alpha is 1 the result is 255, and where it is 0 the
            // old value stays. It cannot exceed 255.
            const double expected = 255.0 * (o + a - o * a);
            EXPECT_NEAR(selectedAt(ws, x, y), expected, 1.0) << x << "," << y;
        }
}

TEST(SelectionEditCommands, merge_modes_match_the_flat_formulas)
{
    JobsTest::application();
    const SizeT<int> size(70, 50);
    auto src = [](int x, int y) { return std::uint8_t((x * 11 + y * 7) % 256); };
    // The source placed at (6, 3) spans (6, 3)-(66, 48) and holds this whole area, so here it is
    // the area that limits the merge.
    const RectT<int> area(10, 5, 50, 40);
    const PointT<int> at(6, 3);
    for (int mode : {0, 1, 2}) {
        // Built anew for each mode, because the merge writes into it.
        Selection::ChannelPtr raster = rasterOf(size, ramp);
        Selection::ChannelPtr source = rasterOf(SizeT<int>(60, 45), src);
        UserCommands::MergeIntoSelection(*raster, *source, area, at, UserCommands::eSelectionMerge(mode));
        for (int y = 0; y < size.height; y += 2)
            for (int x = 0; x < size.width; x += 3) {
                const double r = ramp(x, y) / 255.0;
                const bool inArea = area.contains(x, y);
                const int sx = x - at.x, sy = y - at.y;
                const bool inSource = sx >= 0 && sy >= 0 && sx < 60 && sy < 45;
                const double s = inSource ? src(sx, sy) / 255.0 : 0.0;
                // At (12, 10) the raster holds 90 and the source, read at (6, 7), holds 115. Mode
                // 0 gives 90 + 115 - 40.6 = 164.4, mode 1 gives 90 * 140 / 255 = 49.4, and mode 2
                // the smaller value, 90.
                double expected = r;
                if (mode == 0 && inArea && inSource)
                    expected = r + s - r * s;
                else if (mode == 1 && inArea && inSource)
                    expected = r * (1.0 - s);
                else if (mode == 2)
                    expected = !inArea ? 0.0 : inSource ? std::min(r, s) : r;
                EXPECT_NEAR(valueOf(*raster, x, y), expected * 255.0, 1.0) << "mode " << mode << " " << x << "," << y;
            }
    }
}

TEST(SelectionEditCommands, intersect_mask_without_selection_leaves_an_all_zero_active_selection)
{
    JobsTest::application();
    shared_ptr<RasterLayer> layer = solid(1, "Layer 1", {1, 2, 3, 255});
    giveMask(*layer, kSize, 200);
    WorkSpace ws;
    open(ws, docWith({layer}, {}, 0, 1));
    // With no selection to start from, the intersection is empty. The command still makes a
    // selection, activates it and adds a step, so an active selection need not have anything
    // selected.
    UserCommands::ApplyMaskToSelection(&ws, activeOf({1}), UserCommands::smIntersect);
    EXPECT_EQ(historyTexts(ws).back(), "Intersect Mask with Selection");
    ASSERT_NE(ws.ActiveSelection(), 0u);
    for (PointT<int> p : {PointT<int>{0, 0}, PointT<int>{64, 40}, PointT<int>{127, 95}})
        EXPECT_EQ(selectedAt(ws, p.x, p.y), 0);
    // Without a mask nothing happens.
    const std::size_t steps = historyTexts(ws).size();
    // A second workspace whose layer has no mask. Include would select something if there were
    // one, so the single history entry shows that the command stopped early.
    WorkSpace plain;
    open(plain, docWith({solid(1, "Layer 1", {1, 2, 3, 255})}, {}, 0, 1));
    UserCommands::ApplyMaskToSelection(&plain, activeOf({1}), UserCommands::smInclude);
    EXPECT_EQ(historyTexts(plain).size(), 1u);
    EXPECT_EQ(historyTexts(ws).size(), steps);
}

TEST(SelectionEditCommands, paste_center_is_the_middle_of_the_selection_or_the_document)
{
    JobsTest::application();
    {
        Doc d = documentOf({solid(1, "Layer 1", {1, 2, 3, 255})});
        d->SetSize(SizeT<int>(5, 3));
        WorkSpace ws;
        open(ws, d);
        // Without a selection the centre is half the document size in whole numbers: 5 / 2 = 2 and
        // 3 / 2 = 1.
        EXPECT_EQ(UserCommands::PasteCenter(&ws, 0), PointT<int>(2, 1));
    }
    {
        // Opaque raster rectangle (4, 6)-(20, 16) at offset (10, 20): document (14, 26)-(30, 36).
        auto box = [](int x, int y) { return std::uint8_t(x >= 4 && x < 20 && y >= 6 && y < 16 ? 255 : 0); };
        // The selected box is off-centre in its raster, so taking the middle of the raster instead
        // would give (30, 35).
        WorkSpace ws;
        open(ws, docWith({solid(1, "Layer 1", {1, 2, 3, 255})}, {selectionOf(1, SizeT<int>(40, 30), {10, 20}, box)},
                         1, 1));
        // The bounds of the selected elements count, not the raster's size: the expected point is
        // (22, 31).
        EXPECT_EQ(UserCommands::PasteCenter(&ws, 0), PointT<int>((14 + 30) / 2, (26 + 36) / 2));
    }
}

} // namespace
