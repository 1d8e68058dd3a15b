/*
 * Tests DocumentData, the state that ties together a layer tree, selections, thumbnails and
 * metadata. state() and nested() build small trees whose ids the tests then look up, and most
 * expectations are about what happens for an id that is absent or is 0. Sharing is the other
 * theme: copies of a state point at the same layers and the same metadata tree, and a write
 * through one copy must first replace the shared parts so that the other keeps its values. To get
 * two states that can diverge, a test copies the pointer and then calls ExclusiveData before it
 * writes.
 */
#include "MessageCapture.h"
#include "TestHelpers.h"
#include "document/DocumentData.h"
#include "document/FindParentVisitor.h"
#include "document/MetaData.h"
#include "document/RasterLayer.h"
#include "document/Selection.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Tavno::Document;
using namespace TestHelpers;
using Tavno::Detail::PointT;

namespace {

// A state whose root holds the given layers, top first.
shared_ptr<DocumentData> state(std::initializer_list<shared_ptr<Layer>> layers)
{
    shared_ptr<DocumentData> d(new DocumentData);
    // The list is walked backwards because an insertion above with sibling id 0 goes on top; the
    // layer listed first is therefore added last and ends topmost.
    for (auto it = std::rbegin(layers); it != std::rend(layers); ++it)
        d->rwRootGroup()->AddChild(*it, 0, IM_Above);
    return d;
}

shared_ptr<Selection> selection(unsigned id)
{
    shared_ptr<Selection> s(new Selection);
    s->SetId(id);
    return s;
}

// Root: [1, 3: [4, 5: [6]], 2]
shared_ptr<DocumentData> nested()
{
    // Ids 1 to 6 are all taken, so the next layer gets 7. Layer 6 sits two groups deep, which lets
    // the tests tell a direct parent from a more distant ancestor.
    return state({raster(1), group(3, {raster(4), group(5, {raster(6)})}), raster(2)});
}

} // namespace

TEST(DocumentData, a_fresh_state)
{
    DocumentData d;
    EXPECT_TRUE(d.GetChannelSet() == DS::ChannelSet(4, DS::Red, DS::Green, DS::Blue, DS::Alpha));
    EXPECT_EQ(d.GetChannelType(), DS::CT_UInt8);
    EXPECT_EQ(d.GetSize(), SizeT<int>(0, 0));
    EXPECT_TRUE(d.GetProfile().isNull());
    EXPECT_TRUE(d.GetMetaData().isNull());
    ASSERT_TRUE(d.GetRootGroup());
    // The root carries id 0, the value that also stands for no active selection. Looking up layer
    // 0 gives null rather than the root.
    EXPECT_EQ(d.GetRootGroup()->Id(), 0u);
    EXPECT_TRUE(d.GetRootGroup()->Children().empty());
    EXPECT_TRUE(d.GetSelections().empty());
    EXPECT_EQ(d.GetActiveSelectionId(), 0u);
    EXPECT_TRUE(d.GetActiveLayers() == ActiveLayers());
}

TEST(DocumentData, layer_ids_take_the_smallest_free_one)
{
    struct Case {
        const char* what;
        shared_ptr<DocumentData> d;
        unsigned want;
    };
    // The search covers the whole tree, groups included, and does not depend on order: with 7, 2,
    // 1 and 3 in use the answer is 4, not 8.
    const Case cases[] = {
        {"1, 2, 4", state({raster(1), raster(2), raster(4)}), 3},
        {"2, 3", state({raster(3), raster(2)}), 1},
        {"none", state({}), 1},
        {"groups count too", state({group(1, {raster(2), group(3, {})}), raster(5)}), 4},
        {"unordered, deep", state({group(7, {group(2, {raster(1)})}), raster(3)}), 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.d->MakeLayerId(), c.want) << c.what;
}

TEST(DocumentData, selection_ids)
{
    struct Case {
        std::vector<unsigned> ids;
        unsigned want;
    };
    // Unlike layer ids, the result need not be the smallest free number: a lone 7 gives 6, while
    // {1, 2} gives 3 and {3, 1} fills the gap with 2.
    const Case cases[] = {{{}, 1}, {{0}, 1}, {{1}, 2}, {{7}, 6}, {{1, 2}, 3}, {{2, 3}, 1}, {{3, 1}, 2}};
    for (const Case& c : cases) {
        DocumentData d;
        for (unsigned id : c.ids) {
            shared_ptr<Selection> s = selection(id);
            d.AddSelection(s, 0, IM_Above);
            // The list holds the same object as s, so this write changes the id that
            // MakeSelectionId will see, replacing the one AddSelection gave it.
            s->SetId(id); // a listed selection may still carry id 0 (a reader's half-built state)
        }
        EXPECT_EQ(d.MakeSelectionId(), c.want) << c.ids.size();
    }
}

TEST(DocumentData, adding_the_first_layer_makes_it_active)
{
    shared_ptr<DocumentData> d(new DocumentData);
    shared_ptr<Layer> l(new RasterLayer);
    // Parent 0 means the root. The return value is the new id, which is also written into the
    // layer.
    EXPECT_EQ(d->internalAddLayer(l, 0, 0, IM_Above), 1u);
    EXPECT_EQ(l->Id(), 1u);
    EXPECT_EQ(d->GetActiveLayers().layers, std::vector<unsigned>{1});
    EXPECT_EQ(d->GetLayer(1).get(), l.get());

    shared_ptr<Layer> second(new RasterLayer);
    EXPECT_EQ(d->internalAddLayer(second, 0, 1, IM_Below), 2u);
    EXPECT_EQ(d->GetActiveLayers().layers, std::vector<unsigned>{1});
    // Children are listed top first, so a layer placed below layer 1 has index 1.
    EXPECT_EQ(d->GetRootGroup()->Children()[1].get(), second.get());
}

TEST(DocumentData, adding_under_a_group_copies_the_path_and_refuses_other_parents)
{
    shared_ptr<DocumentData> a = nested();
    // The raw pointer stays meaningful because a goes on holding the old group 5, so its address
    // cannot be reused for the copy that b receives.
    const Layer* old5 = a->GetLayer(5).get();
    shared_ptr<DocumentData> b = a;
    // From here b has its own DocumentData but still shares the layers with a; adding under group
    // 5 has to replace that group in b alone.
    b.ExclusiveData();
    shared_ptr<Layer> l(new RasterLayer);
    EXPECT_EQ(b->internalAddLayer(l, 5, 6, IM_Below), 7u);
    ASSERT_TRUE(b->Get<LayerGroup>(5));
    EXPECT_NE(b->GetLayer(5).get(), old5);
    EXPECT_EQ(b->Get<LayerGroup>(5)->Children().size(), 2u);
    EXPECT_EQ(b->Get<LayerGroup>(5)->Children()[1].get(), l.get());
    EXPECT_EQ(a->Get<LayerGroup>(5)->Children().size(), 1u);

    MessageCapture log;
    shared_ptr<Layer> refused(new RasterLayer);
    const ActiveLayers before = b->GetActiveLayers();
    // Layer 6 exists but is a raster layer, and 99 does not exist at all. Both are refused in the
    // same way, with id 0 and one critical message each.
    EXPECT_EQ(b->internalAddLayer(refused, 6, 0, IM_Above), 0u);
    EXPECT_EQ(log.critical(), QStringList{QStringLiteral("ParentId(6) isn't LayerGroup\n")});
    EXPECT_EQ(b->internalAddLayer(refused, 99, 0, IM_Above), 0u);
    EXPECT_EQ(log.critical().size(), 2);
    EXPECT_EQ(log.critical()[1], QStringLiteral("ParentId(99) isn't LayerGroup\n"));
    // Nothing changed for a refused layer.
    EXPECT_EQ(refused->Id(), 0u);
    EXPECT_TRUE(b->GetActiveLayers() == before);
}

TEST(DocumentData, typed_lookup_checks_the_kind)
{
    shared_ptr<DocumentData> d = nested();
    EXPECT_TRUE(d->Get<RasterLayer>(3).isNull());
    ASSERT_TRUE(d->Get<LayerGroup>(3));
    // The addresses of the pointers are compared, not just the objects: the typed lookup must hand
    // out the pointer stored in the tree, not a temporary copy of it.
    EXPECT_EQ(&d->Get<LayerGroup>(3), static_cast<const BaseScriptablePtr*>(&d->GetLayer(3)));
    EXPECT_EQ(d->Get<RasterLayer>(6).get(), d->GetLayer(6).get());
    EXPECT_TRUE(d->Get<LayerGroup>(6).isNull());
    EXPECT_TRUE(d->Get<Layer>(0).isNull());
    EXPECT_TRUE(d->GetLayer(0).isNull());
}

TEST(DocumentData, parents_and_paths)
{
    shared_ptr<DocumentData> d = nested();
    const LayerGroup* root = d->GetRootGroup().get();
    const LayerGroup* g3 = d->Get<LayerGroup>(3).get();
    const LayerGroup* g5 = d->Get<LayerGroup>(5).get();

    // The leftover 42 shows that the call clears the vector before filling it.
    std::vector<unsigned> path{42};
    d->GetPathToLayer(6, path, false);
    // The path leaves out both the root and the layer itself, so a top-level layer has an empty
    // path, just like an unknown id.
    EXPECT_EQ(path, (std::vector<unsigned>{3, 5}));
    d->GetPathToLayer(6, path, true);
    EXPECT_EQ(path, (std::vector<unsigned>{5, 3}));
    d->GetPathToLayer(1, path, true);
    EXPECT_TRUE(path.empty());
    d->GetPathToLayer(5, path, false);
    EXPECT_EQ(path, std::vector<unsigned>{3});
    path = {42};
    d->GetPathToLayer(77, path, false);
    EXPECT_TRUE(path.empty());

    std::vector<const LayerGroup*> parents;
    d->GetParentsToLayer(6, parents, false);
    // Unlike the id path, the list of groups does include the root. An empty list therefore means
    // that the layer was not found.
    EXPECT_EQ(parents, (std::vector<const LayerGroup*>{root, g3, g5}));
    d->GetParentsToLayer(6, parents, true);
    EXPECT_EQ(parents, (std::vector<const LayerGroup*>{g5, g3, root}));
    d->GetParentsToLayer(0, parents, true);
    EXPECT_TRUE(parents.empty());

    EXPECT_EQ(d->GetParentGroup(6).get(), g5);
    EXPECT_EQ(d->GetParentGroup(5).get(), g3);
    EXPECT_EQ(d->GetParentGroup(2).get(), root);
    EXPECT_TRUE(d->GetParentGroup(0).isNull());
    EXPECT_TRUE(d->GetParentGroup(77).isNull());
}

TEST(DocumentData, find_parent_visitor)
{
    shared_ptr<DocumentData> d = nested();
    // parentId is 0 both for a child of the root and for a missing target, so only found()
    // separates layer 1 from layer 77.
    const struct {
        unsigned target;
        bool found;
        unsigned parent;
    } cases[] = {{1, true, 0}, {3, true, 0}, {4, true, 3}, {6, true, 5}, {5, true, 3}, {77, false, 0}};
    for (const auto& c : cases) {
        Helpers::FindParentVisitor v(c.target);
        d->GetRootGroup()->Accept(&v);
        EXPECT_EQ(v.found(), c.found) << c.target;
        EXPECT_EQ(v.parentId, c.parent) << c.target;
    }
}

TEST(DocumentData, lock_totals)
{
    shared_ptr<DocumentData> d = nested();
    d->rwRootGroup()->SetLayerLocks(LL_Color); // the root's locks never count
    d->GetRootGroup()->rwGetChild(3)->SetLayerLocks(LL_Alpha);
    // Groups 5 and 6 are reached straight from the root, so the child lookup goes below the first
    // level.
    d->GetRootGroup()->rwGetChild(5)->SetLayerLocks(LL_Bit1);
    d->GetRootGroup()->rwGetChild(6)->SetLayerLocks(LL_Mask);

    LayerLocks inherited, own;
    // The result is the direct parent. The inherited locks gather those of groups 3 and 5, while
    // the Mask lock set on layer 6 itself is reported apart.
    EXPECT_EQ(d->DetailLayerLocks(6, inherited, own), d->Get<LayerGroup>(5).get());
    EXPECT_EQ(unsigned(inherited), unsigned(LL_Alpha | LL_Bit1));
    EXPECT_EQ(unsigned(own), unsigned(LL_Mask));
    EXPECT_EQ(unsigned(d->TotalLayerLocks(6)), unsigned(LL_Alpha | LL_Bit1 | LL_Mask));
    EXPECT_EQ(d->DetailLayerLocks(1, inherited, own), d->GetRootGroup().get());
    EXPECT_EQ(unsigned(inherited), 0u);
    EXPECT_EQ(unsigned(d->TotalLayerLocks(3)), unsigned(LL_Alpha));

    // For an unknown id the parent is null, and both outputs as well as the total read 16 instead
    // of the 0 that an unlocked layer such as 1 inherits.
    EXPECT_EQ(d->DetailLayerLocks(77, inherited, own), nullptr);
    EXPECT_EQ(unsigned(inherited), 16u);
    EXPECT_EQ(unsigned(own), 16u);
    EXPECT_EQ(unsigned(d->TotalLayerLocks(77)), 16u);
}

TEST(DocumentData, visibility_needs_every_enclosing_group_visible)
{
    shared_ptr<DocumentData> d = nested();
    EXPECT_TRUE(d->IsLayerVisible(6));
    d->GetRootGroup()->rwGetChild(3)->SetCommonVisible(false);
    // Layer 6 keeps its own flag set; it is hidden because group 3, two levels up, is.
    EXPECT_FALSE(d->IsLayerVisible(6));
    EXPECT_FALSE(d->IsLayerVisible(3));
    EXPECT_TRUE(d->IsLayerVisible(1));
    d->rwRootGroup()->SetCommonVisible(false); // the root does not hide anything
    EXPECT_TRUE(d->IsLayerVisible(2));
    d->GetRootGroup()->rwGetChild(2)->SetCommonVisible(false);
    EXPECT_FALSE(d->IsLayerVisible(2));
    EXPECT_FALSE(d->IsLayerVisible(77));
}

TEST(DocumentData, normalize_active_layers)
{
    shared_ptr<DocumentData> d = nested();
    struct Case {
        const char* what;
        std::vector<unsigned> layers;
        unsigned keep;
        bool effects;
        std::vector<unsigned> want;
        bool wantEffects;
    };
    // With keep at 0 a layer goes only when its direct parent is listed too: {5, 6} becomes {5},
    // but {3, 6} stays. A kept layer turns this round and removes all its own ancestors, so {3, 5,
    // 6, 1} with 6 kept becomes {6, 1}.
    const Case cases[] = {
        {"group and its layer, keep none", {5, 6}, 0, false, {5}, false},
        {"group and its layer, keep the layer", {5, 6}, 6, false, {6}, false},
        {"two layers clear the effects", {1, 2}, 0, true, {1, 2}, false},
        {"one layer keeps the effects", {1}, 0, true, {1}, true},
        {"grandchild with its grandparent stays", {3, 6}, 0, false, {3, 6}, false},
        {"keeping a layer drops all its ancestors", {3, 5, 6, 1}, 6, true, {6, 1}, false},
        {"child of a listed group goes", {4, 3, 2}, 0, false, {3, 2}, false},
        {"unknown ids stay", {88, 1}, 0, false, {88, 1}, false},
        {"empty", {}, 6, true, {}, true},
    };
    for (const Case& c : cases) {
        ActiveLayers a;
        a.layers = c.layers;
        a.effectsActive = c.effects;
        if (c.effects)
            a.effects = {0};
        // The effects survive only while at most one layer remains. The flag and the list of
        // effects have to be cleared together.
        d->NormalizeActiveLayers(a, c.keep);
        EXPECT_EQ(a.layers, c.want) << c.what;
        EXPECT_EQ(a.effectsActive, c.wantEffects) << c.what;
        EXPECT_EQ(a.effects.empty(), !c.wantEffects) << c.what;
    }
}

TEST(DocumentData, selections_in_the_list)
{
    DocumentData d;
    shared_ptr<Selection> a = selection(0), b = selection(0), c = selection(0), e = selection(0);
    EXPECT_EQ(d.AddSelection(a, 0, IM_Above), 1u);
    EXPECT_EQ(d.AddSelection(b, 1, IM_Below), 2u);
    EXPECT_EQ(d.AddSelection(c, 2, IM_Above), 3u);
    // The neighbour 42 does not exist, and the new selection then goes to the front even though
    // IM_Below was asked for. The order grows as 1; 1, 2; 1, 3, 2; 4, 1, 3, 2.
    EXPECT_EQ(d.AddSelection(e, 42, IM_Below), 4u);
    std::vector<unsigned> order;
    for (const auto& s : d.GetSelections())
        order.push_back(s->Id());
    EXPECT_EQ(order, (std::vector<unsigned>{4, 1, 3, 2}));
    // Adding a selection does not activate it, in contrast to the first layer of a state.
    EXPECT_EQ(d.GetActiveSelectionId(), 0u);

    d.SetActiveSelection(3);
    EXPECT_EQ(d.GetActiveSelectionId(), 3u);
    // An unknown id is ignored and the previous choice stays.
    d.SetActiveSelection(9);
    EXPECT_EQ(d.GetActiveSelectionId(), 3u);

    shared_ptr<Selection> taken = d.UnlinkSelection(3);
    EXPECT_EQ(taken.get(), c.get());
    // Unlinking leaves the active id alone, so it can name a selection that is no longer listed.
    // Code that reads it must be ready for a null lookup.
    EXPECT_EQ(d.GetActiveSelectionId(), 3u);
    EXPECT_TRUE(d.GetSelection(3, false).isNull());
    EXPECT_TRUE(d.UnlinkSelection(3).isNull());
    EXPECT_TRUE(d.GetSelection(0, false).isNull());
}

TEST(DocumentData, non_empty_selection_lookup)
{
    DocumentData d;
    shared_ptr<Selection> s = selection(0);
    d.AddSelection(s, 0, IM_Above);
    EXPECT_EQ(d.GetSelection(1, false).get(), s.get());
    EXPECT_TRUE(d.GetSelection(1, true).isNull());
    auto raster = channel8(20, 20);
    s->SetRaster(raster);
    EXPECT_TRUE(d.GetSelection(1, true).isNull());
    // One pixel of value 1 is enough to make the selection count as non-empty.
    fill8(*raster, {3, 3, 4, 4}, 1);
    // The pixel was written straight into the plane, past the selection, so the bounds must be
    // marked dirty before the next lookup asks for them.
    s->SetDirtyOpacityBounds();
    EXPECT_EQ(d.GetSelection(1, true).get(), s.get());
    s->SetRaster(channel8(0, 20));
    EXPECT_TRUE(d.GetSelection(1, true).isNull());
}

TEST(DocumentData, thumbnail_tags_name_state_object_and_id)
{
    shared_ptr<DocumentData> d = state({raster(26)});
    const Layer* layer = d->GetLayer(26).get();
    const QString tag = genThumbnailTag(d.get(), layer);
    const QStringList parts = tag.split(QLatin1Char(':'));
    ASSERT_EQ(parts.size(), 3);
    bool ok = false;
    // The tag is three parts joined by colons, all hexadecimal: the address of the state, the
    // address of the object, and the id, where 26 becomes 1a.
    EXPECT_EQ(parts[0].toULongLong(&ok, 16), quintptr(d.get()));
    EXPECT_TRUE(ok);
    EXPECT_EQ(parts[1].toULongLong(&ok, 16), quintptr(layer));
    EXPECT_EQ(parts[2], QStringLiteral("1a"));
}

TEST(DocumentData, thumbnails_by_type_and_id)
{
    shared_ptr<DocumentData> d = state({raster(2)});
    shared_ptr<Selection> s = selection(0);
    d->AddSelection(s, 0, IM_Above);

    // Layer id 0 addresses the root group here, although GetLayer(0) is null. The 300 pixel image
    // comes back at 256, and the missing tag is replaced by a generated one.
    d->UpdateThumbnail(TT_Layer, 0, image(300, 300), QString());
    QImage out;
    ASSERT_TRUE(d->GetThumbnail(TT_Layer, 0, out, -1));
    EXPECT_EQ(out.size(), QSize(256, 256));
    EXPECT_EQ(d->GetThumbnailTag(TT_Layer, 0), genThumbnailTag(d.get(), d->GetRootGroup().get()));

    d->UpdateThumbnail(TT_Layer, 2, image(40, 20), QStringLiteral("given"));
    EXPECT_EQ(d->GetThumbnailTag(TT_Layer, 2), QStringLiteral("given"));
    d->UpdateThumbnail(TT_Mask, 2, image(40, 20), QString());
    // The tag is recorded for the mask even though the layer has none and no mask thumbnail can be
    // read back.
    EXPECT_EQ(d->GetLayer(2)->GetThumbnailTag(true), genThumbnailTag(d.get(), d->GetLayer(2).get()));
    EXPECT_FALSE(d->GetThumbnail(TT_Mask, 2, out, -1)); // the layer has no mask

    d->UpdateThumbnail(TT_Selection, 1, image(10, 10), QString());
    EXPECT_EQ(d->GetThumbnailTag(TT_Selection, 1), genThumbnailTag(d.get(), s.get()));
    // The last argument asks for a size: 5 turns the 10 x 10 image into 5 x 5, while -1 elsewhere
    // returns it as stored.
    ASSERT_TRUE(d->GetThumbnail(TT_Selection, 1, out, 5));
    EXPECT_EQ(out.size(), QSize(5, 5));

    EXPECT_FALSE(d->GetThumbnail(eThumbnailType(7), 2, out, -1));
    EXPECT_TRUE(d->GetThumbnailTag(eThumbnailType(7), 2).isEmpty());
    EXPECT_FALSE(d->GetThumbnail(TT_Layer, 99, out, -1));
    d->UpdateThumbnail(TT_Selection, 5, image(10, 10), QString()); // no such selection: nothing
}

TEST(DocumentData, resolution_from_the_standard_section)
{
    struct Case {
        const char* what;
        QVariant x, y, unit;
        double wantX, wantY;
    };
    // Unit 3 is multiplied by 2.54, so 28.35 becomes 72.009 and the text "200" becomes 508; units
    // 1 and 2 pass unchanged. One value of zero or less discards both axes and gives 72 by 72.
    const Case cases[] = {
        {"centimetres", 28.35, 28.35, 3, 72.009, 72.009},
        {"inches", 300, 300, 2, 300, 300},
        {"other unit", 150.0, 75.0, 1, 150, 75},
        {"zero", 0.0, 300, 2, 72, 72},
        {"negative", 300, -1, 3, 72, 72},
        {"text", QStringLiteral("200"), QStringLiteral("100"), QStringLiteral("3"), 508, 254},
    };
    for (const Case& c : cases) {
        DocumentData d;
        d.SetMetaData(shared_ptr<MetaData>(new MetaData));
        shared_ptr<MetaDataSection>& s = d.MetaData_rwGetSection("/STD");
        s->SetValue("XResolution", c.x);
        s->SetValue("YResolution", c.y);
        s->SetValue("ResolutionUnit", c.unit);
        const PointT<double> dpi = d.MetaData_GetDPI();
        EXPECT_NEAR(dpi.x, c.wantX, 5e-4) << c.what;
        EXPECT_NEAR(dpi.y, c.wantY, 5e-4) << c.what;
    }
    DocumentData none;
    EXPECT_EQ(none.MetaData_GetDPI(), PointT<double>(72, 72));
    none.SetMetaData(shared_ptr<MetaData>(new MetaData));
    EXPECT_EQ(none.MetaData_GetDPI(), PointT<double>(72, 72));
    none.MetaData_rwGetSection("STD")->SetValue("XResolution", 300);
    none.MetaData_rwGetSection("STD")->SetValue("YResolution", 300);
    EXPECT_EQ(none.MetaData_GetDPI(), PointT<double>(72, 72)); // no unit
}

TEST(DocumentData, metadata_needs_a_tree_to_write)
{
    DocumentData d;
    EXPECT_TRUE(d.MetaData_IsEmpty());
    // Write access does not create the tree: without one it returns null and the state stays as it
    // was.
    EXPECT_TRUE(d.MetaData_rwGetSection("/Mattecore").isNull());
    EXPECT_TRUE(d.GetMetaData().isNull());
    EXPECT_FALSE(d.MetaData_DeleteSection("/Mattecore"));
    EXPECT_FALSE(d.MetaData_IsExistSection(""));
    EXPECT_EQ(d.MetaData_Sections(), 0);
    EXPECT_TRUE(d.MetaData_Section(0).isNull());
    QStringList list{QStringLiteral("kept")};
    d.MetaData_FindBySection("x", list, true);
    // With no tree to search, the caller's list is left as it was rather than emptied.
    EXPECT_EQ(list, QStringList{QStringLiteral("kept")});

    d.SetMetaData(shared_ptr<MetaData>(new MetaData));
    EXPECT_TRUE(d.MetaData_IsEmpty());
    d.MetaData_rwGetSection("/STD");
    // Asking for a nested section creates its parent too, which is why /TMP counts as one of the
    // three top-level sections and has index 1.
    d.MetaData_rwGetSection("/TMP/FileHints")->SetValue("FileFormat", QStringLiteral("TIFF"));
    d.MetaData_rwGetSection("/Mattecore");
    EXPECT_FALSE(d.MetaData_IsEmpty());
    EXPECT_EQ(d.MetaData_Sections(), 3);
    EXPECT_EQ(d.MetaData_Section(1)->Path(), QByteArray("/TMP"));
    EXPECT_TRUE(d.MetaData_Section(3).isNull());
    // Paths match without regard to case, and the leading slash may be left out.
    EXPECT_TRUE(d.MetaData_IsExistSection("tmp/filehints"));
    d.MetaData_FindByValueName("fileformat", list, false);
    // The entry "kept" is gone: called with false, the search replaces what the list held.
    EXPECT_EQ(list, QStringList{QStringLiteral("/TMP/FileHints")});
    EXPECT_TRUE(d.MetaData_DeleteSection("/TMP"));
    EXPECT_EQ(d.MetaData_Sections(), 2);
}

TEST(DocumentData, metadata_writes_copy_the_shared_tree)
{
    shared_ptr<DocumentData> a(new DocumentData);
    a->SetMetaData(shared_ptr<MetaData>(new MetaData));
    a->MetaData_rwGetSection("/Mattecore")->SetValue("Strokes", 1);
    shared_ptr<DocumentData> b = a;
    b.ExclusiveData();
    // ExclusiveData separates the states but not their metadata, so the first write access through
    // b has to copy the tree before the value changes.
    ASSERT_EQ(b->GetMetaData().get(), a->GetMetaData().get());
    b->MetaData_rwGetSection("/Mattecore")->SetValue("Strokes", 2);
    EXPECT_NE(b->GetMetaData().get(), a->GetMetaData().get());
    EXPECT_EQ(a->MetaData_GetSection("/Mattecore")->GetValue("Strokes").toInt(), 1);
    EXPECT_EQ(b->MetaData_GetSection("/Mattecore")->GetValue("Strokes").toInt(), 2);
}

TEST(DocumentData, channel_sets_keep_colour_and_alpha_group_channels_only)
{
    DocumentData d;
    d.SetChannelSet(DS::ChannelSet(5, DS::Gray, DS::Alpha, DS::Mask, DS::Extra, DS::UserType3));
    // The user channel is dropped and the other four keep their order.
    EXPECT_TRUE(d.GetChannelSet() == DS::ChannelSet(4, DS::Gray, DS::Alpha, DS::Mask, DS::Extra));
}

TEST(DocumentData, copies_are_shallow_and_swap_exchanges_the_contents)
{
    shared_ptr<DocumentData> a = nested();
    a->SetSize(SizeT<int>(10, 20));
    a->SetMetaData(shared_ptr<MetaData>(new MetaData));
    shared_ptr<Selection> s = selection(0);
    a->AddSelection(s, 0, IM_Above);
    a->SetActiveSelection(1);
    // Clone returns a new object under its base type; the shared pointer takes ownership of it.
    shared_ptr<DocumentData> b(static_cast<DocumentData*>(a->Clone()));
    EXPECT_EQ(b->GetRootGroup().get(), a->GetRootGroup().get());
    EXPECT_EQ(b->GetMetaData().get(), a->GetMetaData().get());
    EXPECT_EQ(b->GetSelections()[0].get(), s.get());
    EXPECT_EQ(b->GetActiveSelectionId(), 1u);
    EXPECT_EQ(b->GetSize(), SizeT<int>(10, 20));

    DocumentData empty;
    const LayerGroup* root = a->GetRootGroup().get();
    empty.swap(*a);
    // The same root object must move over, not a copy of it, and a is left with the fresh contents
    // that empty had.
    EXPECT_EQ(empty.GetRootGroup().get(), root);
    EXPECT_EQ(empty.GetSize(), SizeT<int>(10, 20));
    EXPECT_EQ(empty.GetActiveSelectionId(), 1u);
    EXPECT_TRUE(a->GetRootGroup()->Children().empty());
    EXPECT_TRUE(a->GetSelections().empty());
}
