/*
 * Checks that the active-layer state keeps its parts in step: selecting a layer drops the mask
 * target and the effects, and id 0 means no selection. The snapshot tests then swap two lists and
 * read and write that state through a snapshot, which passes it on to the document it holds.
 */
#include "document/ActiveLayers.h"
#include "document/DocumentData.h"
#include "document/MetaData.h"
#include "document/Snapshots.h"

#include <gtest/gtest.h>

using namespace Tavno::Document;

TEST(ActiveLayers, single_layer_and_effects)
{
    ActiveLayers a;
    a.maskTarget = 1;
    a.effectsActive = true;
    a.effects = {4};
    a.layers = {1, 2};
    a.SetSingleActiveLayer(7);
    EXPECT_EQ(a.layers, std::vector<unsigned>{7});
    EXPECT_EQ(a.maskTarget, 0);
    EXPECT_FALSE(a.effectsActive);
    EXPECT_TRUE(a.effects.empty());
    EXPECT_EQ(a.SingleLayer(), 7u);

    // Id 0 empties the list instead of being stored, and SingleLayer answers 0 for an empty list.
    a.SetSingleActiveLayer(0);
    EXPECT_TRUE(a.layers.empty());
    EXPECT_EQ(a.SingleLayer(), 0u);

    a.SetActiveEffect(3, 2);
    EXPECT_TRUE(a.ExistEffect(3, 2));
    EXPECT_FALSE(a.ExistEffect(3, 1));
    EXPECT_FALSE(a.ExistEffect(4, 2));
    // A negative index turns the effects on without picking one, so the flag cannot be inferred
    // from the list.
    a.SetActiveEffect(3, -1);
    EXPECT_TRUE(a.effectsActive);
    EXPECT_TRUE(a.effects.empty());
    // Layer 0 wins over the effect index 5: nothing is selected and the flag drops.
    a.SetActiveEffect(0, 5);
    EXPECT_FALSE(a.effectsActive);
    EXPECT_TRUE(a.layers.empty());

    a.SetActiveEffects(9, {0, 2});
    EXPECT_TRUE(a.ExistEffect(9, 0));
    EXPECT_TRUE(a.ExistEffect(9, 2));
    a.Clear();
    EXPECT_TRUE(a == ActiveLayers());
}

TEST(ActiveLayers, equality_compares_every_member_in_order)
{
    ActiveLayers a;
    a.layers = {1, 2};
    ActiveLayers b = a;
    EXPECT_TRUE(a == b);
    b.layers = {2, 1};
    EXPECT_FALSE(a == b);
    // Starting again from a copy leaves just one member different in each case.
    b = a;
    b.maskTarget = 1;
    EXPECT_FALSE(a == b);
    b = a;
    b.effectsActive = true;
    EXPECT_FALSE(a == b);
    b = a;
    b.effects = {0};
    EXPECT_FALSE(a == b);
}

TEST(Snapshots, swap_exchanges_lists_and_indices_but_not_file_metadata)
{
    snapshots_t a, b;
    shared_ptr<DocumentData> d1(new DocumentData), d2(new DocumentData);
    a.snapshots.push_back(SnapshotInfo(d1, QStringLiteral("one")));
    a.current = 0;
    a.fileMetaData = new MetaData;
    b.snapshots.push_back(SnapshotInfo(d2, QStringLiteral("two")));
    b.snapshots.push_back(SnapshotInfo(d1, QStringLiteral("three")));
    b.current = -1;
    const MetaData* ma = a.fileMetaData.get();

    a.swap(b);
    ASSERT_EQ(a.snapshots.size(), 2u);
    EXPECT_EQ(a.snapshots[0].name, QStringLiteral("two"));
    EXPECT_EQ(a.current, -1);
    EXPECT_EQ(b.current, 0);
    EXPECT_EQ(b.snapshots[0].document.get(), d1.get());
    EXPECT_EQ(a.fileMetaData.get(), ma);
    EXPECT_TRUE(b.fileMetaData.isNull());
}

TEST(Snapshots, snapshot_active_layers_read_and_write_the_state)
{
    // Without a document the snapshot must answer with the default state.
    SnapshotInfo none;
    EXPECT_TRUE(none.ActiveLayers() == ActiveLayers());

    shared_ptr<DocumentData> doc(new DocumentData);
    SnapshotInfo s(doc, QStringLiteral("s"));
    ActiveLayers a;
    a.SetActiveEffects(5, {1});
    a.maskTarget = 1;
    s.SetActiveLayers(a);
    EXPECT_TRUE(doc->GetActiveLayers() == a);
    EXPECT_TRUE(s.ActiveLayers() == a);
}
