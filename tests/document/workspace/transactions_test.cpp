/*
 * Exercises the transaction rules of WorkSpace: what Commit and Rollback do to the current
 * document, the history, the compositor and the recorded signals. Document states are compared by
 * pointer. A write replaces the current state, so an equal pointer means that nothing was written,
 * and a pointer taken earlier still shows the untouched state. Fixture supplies an opened document
 * of two layers and an emptied recorder. The last test makes its writes without a transaction and
 * expects the process to end.
 */
#include "workspace_support.h"

#include "../MessageCapture.h"

#include "document/MetaDataSection.h"
#include "document/scenegraph/SceneGraph.h"

#include <QMetaType>

#include <gtest/gtest.h>

#include <string>

using namespace WSTest;
using namespace Tavno::Document;

namespace {

// The complete change value of a commit that wrote nothing. Commits with writes add further bits,
// so their tests mask the value before comparing.
constexpr unsigned kHistoryAndEmit = wscHistory | wscEmit;

// The recorder is built from ws and so is declared after it. It is already listening when the
// constructor opens the document, which is why it is cleared at the end. Layer 2 lies above layer
// 1.
struct Fixture {
    Fixture()
    {
        JobsTest::application();
        doc = documentOf({solid(2, "Top", {255, 0, 0, 255}), solid(1, "Bottom", {0, 0, 255, 255})});
        open(ws, doc);
        rec.clear();
    }
    WorkSpace ws;
    Recorder rec{ws};
    Doc doc;
};

// Any write that replaces the state pointer.
void touch(WorkSpace& ws, unsigned layerId)
{
    // Asking for the plane in write mode is enough to replace the state; no pixel has to change. A
    // failure here returns from this helper only, and the calling test goes on.
    ASSERT_NE(ws.rwRasterLayerPlane(layerId, 1), nullptr);
}

TEST(WorkSpaceTransactions, committing_without_a_write_adds_no_step_yet_announces_the_history)
{
    Fixture f;
    const Doc before = f.ws.GetDocument();
    f.ws.BeginTransaction("Edit", QString(), bmEdit);
    f.ws.Commit();
    EXPECT_EQ(f.ws.GetDocument(), before);
    EXPECT_EQ(historyTexts(f.ws), std::vector<std::string>{"Open"});
    ASSERT_EQ(f.rec.changes.size(), 1u);
    // An exact comparison: the document bit must be absent, since the state did not change.
    EXPECT_EQ(f.rec.changes[0], kHistoryAndEmit);
    EXPECT_EQ(f.rec.changes[0] & wscAspects, 0u);
    EXPECT_FALSE(f.ws.IsChangedStatus());
}

TEST(WorkSpaceTransactions, a_refused_metadata_path_leaves_the_document_and_adds_no_step)
{
    Fixture f;
    const Doc before = f.ws.GetDocument();
    std::string path;
    // Builds a path of 3000 levels and 12,000 characters, which both calls below must refuse.
    for (int i = 0; i < 3000; ++i)
        path += "/TMP";
    // Has to exist before the two metadata calls, because it collects their critical messages: one
    // from each, two in all.
    MessageCapture log;
    f.ws.BeginTransaction("Read metadata", QString(), bmEdit);
    EXPECT_TRUE(f.ws.MetaData_rwGetSection(path.c_str()).isNull());
    EXPECT_FALSE(f.ws.MetaData_DeleteSection(path.c_str()));
    f.ws.Commit();
    EXPECT_EQ(log.critical().size(), 2);
    EXPECT_EQ(f.ws.GetDocument(), before);
    EXPECT_EQ(historyTexts(f.ws), std::vector<std::string>{"Open"});
    EXPECT_FALSE(f.ws.IsChangedStatus());
}

TEST(WorkSpaceTransactions, committing_a_write_adds_one_step_and_marks_the_work_changed)
{
    Fixture f;
    const Doc before = f.ws.GetDocument();
    f.ws.BeginTransaction("Paint", QString(), bmEdit);
    touch(f.ws, 1);
    f.ws.Commit();
    EXPECT_NE(f.ws.GetDocument(), before);
    EXPECT_EQ(historyTexts(f.ws), (std::vector<std::string>{"Open", "Paint"}));
    // The history holds the very state the work space shows, not an equal copy.
    EXPECT_EQ(f.ws.History().ActualDocument(), f.ws.GetDocument());
    ASSERT_EQ(f.rec.changes.size(), 1u);
    EXPECT_EQ(f.rec.changes[0] & (kHistoryAndEmit | wscDocument), kHistoryAndEmit | wscDocument);
    EXPECT_TRUE(f.ws.IsChangedStatus());
}

TEST(WorkSpaceTransactions, rolling_back_a_write_returns_the_earlier_state_as_a_whole_document)
{
    Fixture f;
    const Doc before = f.ws.GetDocument();
    f.ws.BeginTransaction("Paint", QString(), bmEdit);
    touch(f.ws, 2);
    ASSERT_NE(f.ws.GetDocument(), before);
    f.ws.Rollback();
    EXPECT_EQ(f.ws.GetDocument(), before);
    EXPECT_FALSE(f.ws.InTransaction());
    ASSERT_EQ(f.rec.changes.size(), 1u);
    // Compared exactly. A rollback swaps the whole state back, so it announces the whole document,
    // the layer tree and all aspects, not just the plane that was touched.
    EXPECT_EQ(f.rec.changes[0], wscHistory | wscWholeDocument | wscLayerTree | wscAspects | wscEmit);
    EXPECT_EQ(historyTexts(f.ws), std::vector<std::string>{"Open"});
}

TEST(WorkSpaceTransactions, rolling_back_without_a_write_announces_nothing)
{
    Fixture f;
    f.ws.BeginTransaction("Nothing", QString(), bmEdit);
    f.ws.Rollback();
    EXPECT_TRUE(f.rec.changes.empty());
    // The busy mode is still raised and dropped, although no change is announced.
    EXPECT_EQ(f.rec.busy, (std::vector<unsigned>{bmEdit, bmNone}));
}

TEST(WorkSpaceTransactions, a_second_begin_moves_the_point_a_rollback_returns_to)
{
    Fixture f;
    f.ws.BeginTransaction("A", QString(), bmEdit);
    touch(f.ws, 1);
    const Doc afterA = f.ws.GetDocument();
    // Takes a new rollback point while A is still open. The rollback below therefore undoes only
    // the write to layer 2 and keeps A's write to layer 1 in the current document.
    f.ws.BeginTransaction("B", QString(), bmEdit);
    touch(f.ws, 2);
    ASSERT_NE(f.ws.GetDocument(), afterA);
    f.ws.Rollback();
    EXPECT_EQ(f.ws.GetDocument(), afterA);
    // The one rollback closed the transaction for both starts.
    EXPECT_FALSE(f.ws.InTransaction());
}

TEST(WorkSpaceTransactions, gathered_tree_changes_rebuild_the_compositor_once_at_the_commit)
{
    Fixture f;
    ASSERT_EQ(f.ws.SceneGraph().Nodes().size(), 2u);
    f.ws.BeginTransaction("Add two", QString(), bmEdit);
    // A layer with id 0 is given a new one when it is added: 1 and 2 are taken, so A becomes 3 and
    // B becomes 4. Each goes on top, which gives the order 4, 3, 2, 1 from the top down.
    shared_ptr<Layer> a = solid(0, "A", {0, 255, 0, 255});
    shared_ptr<Layer> b = solid(0, "B", {0, 255, 0, 255});
    EXPECT_EQ(f.ws.internalAddLayer(a, false, 0, 0, IM_Above), 3u);
    EXPECT_EQ(f.ws.internalAddLayer(b, false, 0, 0, IM_Above), 4u);
    // Gathered: nothing emitted, the compositor still shows the old tree.
    EXPECT_TRUE(f.rec.changes.empty());
    EXPECT_EQ(f.ws.SceneGraph().Nodes().size(), 2u);
    f.ws.Commit();
    ASSERT_EQ(f.rec.changes.size(), 1u);
    const unsigned expected = wscLayerTree | wscLayerProperties | kHistoryAndEmit | wscDocument;
    EXPECT_EQ(f.rec.changes[0] & expected, expected);
    // Leaves just the aspect bits other than layer properties, and none of them may be set.
    EXPECT_EQ(f.rec.changes[0] & wscAspects & ~unsigned(wscLayerProperties), 0u);
    EXPECT_EQ(f.ws.SceneGraph().Nodes().size(), 4u);
    EXPECT_EQ(rootIds(f.ws), (std::vector<unsigned>{4, 3, 2, 1}));
}

TEST(WorkSpaceTransactions, a_rebuild_now_builds_the_tree_at_once_and_keeps_gathering_the_rest)
{
    Fixture f;
    f.ws.BeginTransaction("Add", QString(), bmEdit);
    shared_ptr<Layer> a = solid(0, "A", {0, 255, 0, 255});
    f.ws.internalAddLayer(a, false, 0, 0, IM_Above);
    // Acted on at once, even inside the transaction: the compositor goes from 2 nodes to 3 before
    // anything is emitted. The tree bit is then used up, while the layer properties stay gathered
    // for the commit.
    f.ws.SendWorkSpaceChanges(wscRebuildNow);
    EXPECT_TRUE(f.rec.changes.empty());
    EXPECT_EQ(f.ws.SceneGraph().Nodes().size(), 3u);
    f.ws.Commit();
    ASSERT_EQ(f.rec.changes.size(), 1u);
    // The tree was built already: the commit asks for no second build.
    EXPECT_EQ(f.rec.changes[0] & unsigned(wscLayerTree | wscRebuildNow), 0u);
    EXPECT_EQ(f.rec.changes[0] & unsigned(wscLayerProperties), unsigned(wscLayerProperties));
}

TEST(WorkSpaceTransactions, the_busy_signal_follows_the_top_of_the_stack)
{
    Fixture f;
    // Entries are recorded only when the mode in force changes. B brings bmToolEdit, its commit
    // brings bmEdit back, and C adds none because bmEdit is already in force.
    f.ws.BeginTransaction("A", QString(), bmEdit);
    f.ws.BeginTransaction("B", QString(), bmToolEdit);
    EXPECT_EQ(f.ws.BusyMode(), bmToolEdit);
    f.ws.Commit();
    EXPECT_EQ(f.ws.BusyMode(), bmEdit);
    // The same mode on top of itself changes nothing.
    f.ws.BeginTransaction("C", QString(), bmEdit);
    EXPECT_EQ(f.rec.busy, (std::vector<unsigned>{bmEdit, bmToolEdit, bmEdit}));
    f.ws.Commit();
    // From C's commit to D's commit the recorder gains one entry, bmNone; D's own bmNone adds no
    // second one.
    f.ws.BeginTransaction("D", QString(), bmNone);
    f.ws.Commit();
    EXPECT_EQ(f.rec.busy, (std::vector<unsigned>{bmEdit, bmToolEdit, bmEdit, bmNone}));
    EXPECT_EQ(f.ws.BusyMode(), bmNone);
}

TEST(WorkSpaceTransactions, commit_records_the_working_active_layers_in_the_history_entry)
{
    Fixture f;
    f.ws.BeginTransaction("Paint", QString(), bmEdit);
    touch(f.ws, 1);
    // Sets the working choice of active layers, which the commit then stores with the new step.
    f.ws.SetSingleActiveLayer(1);
    f.ws.Commit();
    // Written into the state the history holds, not into a copy of it.
    EXPECT_EQ(f.ws.History().ActualDocument(), f.ws.GetDocument());
    EXPECT_EQ(f.ws.GetDocument()->GetActiveLayers().layers, std::vector<unsigned>{1});
    // The state the step started from keeps what it had.
    const UndoRedo* root = f.ws.History().ActiveGroup(f.ws.History().CurrentState());
    EXPECT_TRUE(root->Entries().front().document->GetActiveLayers().layers.empty());
}

TEST(WorkSpaceTransactions, a_write_copies_the_path_to_the_layer_and_leaves_the_history_states_alone)
{
    Fixture f;
    // Layer 3 is written. Its group 5 lies on the path from the root and must be replaced with it,
    // while the sibling 4 and the outside layer 1 stay shared by both states.
    auto group = groupOf(5, "G", {solid(3, "Inner", {1, 2, 3, 255}), solid(4, "Sibling", {4, 5, 6, 255})});
    Doc nested = documentOf({group, solid(1, "Bottom", {0, 0, 255, 255})});
    open(f.ws, nested);
    const Doc before = f.ws.GetDocument();
    // Plain pointers are enough because before keeps these layers alive. That also makes comparing
    // addresses meaningful, since a freed address could be used again for a new layer.
    const Layer* innerBefore = before->GetLayer(3).get();
    const Layer* siblingBefore = before->GetLayer(4).get();
    const Layer* bottomBefore = before->GetLayer(1).get();
    f.ws.BeginTransaction("Paint", QString(), bmEdit);
    shared_ptr<Layer>& inner = f.ws.rwGetLayer(f.ws.rwDocument(), 3, 1);
    ASSERT_TRUE(inner);
    f.ws.Commit();
    const Doc after = f.ws.GetDocument();
    EXPECT_NE(after, before);
    EXPECT_NE(after->GetLayer(3).get(), innerBefore);
    EXPECT_NE(after->GetLayer(5).get(), before->GetLayer(5).get());
    EXPECT_EQ(after->GetLayer(4).get(), siblingBefore);
    EXPECT_EQ(after->GetLayer(1).get(), bottomBefore);
    EXPECT_EQ(before->GetLayer(3).get(), innerBefore);
}

TEST(WorkSpaceTransactions, typed_write_lookup_of_another_kind_changes_nothing)
{
    Fixture f;
    auto g = groupOf(5, "G", {solid(3, "Inner", {1, 2, 3, 255})});
    open(f.ws, documentOf({g}));
    const Doc before = f.ws.GetDocument();
    f.ws.BeginTransaction("Nothing", QString(), bmEdit);
    // Layer 5 is a group and 3 is not, so both lookups come back empty. Each also calls
    // rwDocument(), so the equal pointer afterwards shows that this call alone does not replace
    // the state.
    EXPECT_FALSE(f.ws.rwGet<RasterLayer>(f.ws.rwDocument(), 5, 1));
    EXPECT_FALSE(f.ws.rwGet<LayerGroup>(f.ws.rwDocument(), 3, 1));
    EXPECT_EQ(f.ws.GetDocument(), before);
    // With the matching kind the lookup succeeds, and this is what replaces the state.
    EXPECT_TRUE(f.ws.rwGet<LayerGroup>(f.ws.rwDocument(), 5, 1));
    EXPECT_NE(f.ws.GetDocument(), before);
    f.ws.Rollback();
}

TEST(WorkSpaceTransactions, a_parent_group_lookup_finds_the_direct_parent_or_the_root)
{
    Fixture f;
    auto inner = groupOf(6, "Inner", {solid(3, "Deep", {1, 2, 3, 255})});
    open(f.ws, documentOf({groupOf(5, "Outer", {inner}), solid(1, "Bottom", {0, 0, 255, 255})}));
    f.ws.BeginTransaction("Look", QString(), bmEdit);
    struct Case {
        unsigned id;
        // The root group has id 0, so 0 is a valid parent and "none" needs a value of its own.
        unsigned parent; // ~0u: none
    };
    // The nesting is 3 in 6, 6 in 5, and 5 and 1 in the root. For 3 the answer is 6, the direct
    // parent, and not the outer 5. Id 9 does not exist and 0 is the root itself, so neither has a
    // parent.
    const Case cases[] = {{3, 6}, {6, 5}, {5, 0}, {1, 0}, {9, ~0u}, {0, ~0u}};
    for (const Case& c : cases) {
        const shared_ptr<LayerGroup>& parent = f.ws.rwGetParentGroup(f.ws.rwDocument(), c.id, 1);
        if (c.parent == ~0u) {
            EXPECT_FALSE(parent) << c.id;
        } else {
            ASSERT_TRUE(parent) << c.id;
            EXPECT_EQ(parent->Id(), c.parent) << c.id;
        }
    }
    f.ws.Rollback();
}

TEST(WorkSpaceTransactions, the_queued_signal_types_are_registered)
{
    JobsTest::application();
    WorkSpace ws;
    // Qt can queue a signal to another thread only if its argument types are registered. The
    // lookup goes by the exact spelling of the name and gives UnknownType for one it does not
    // know.
    for (const char* name : {"Tavno::IPoint", "Tavno::DataStorage::ChannelSet", "Tavno::Document::DocumentData::ptr_t",
                             "Tavno::Document::LayerCombiner", "Tavno::Document::MetaData"})
        EXPECT_NE(QMetaType::type(name), int(QMetaType::UnknownType)) << name;
}

// ---- writes outside a transaction end the program --------------------------------------------

using WorkSpaceTransactionsDeathTest = ::testing::Test;

// The threadsafe style starts the test program anew for each expected death. The application, the
// work space and the document are therefore created inside the EXPECT_DEATH statement, in the
// process that is to end.
TEST(WorkSpaceTransactionsDeathTest, writing_outside_a_transaction_is_fatal)
{
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    struct Case {
        const char* what;
        void (*write)(WorkSpace&);
    };
    // Each entry makes one write call with no BeginTransaction before it. The raster, text and
    // artistic calls all name the same layer 1, so the transaction check has to come before any
    // question of the layer's kind.
    const Case cases[] = {
        {"mask", [](WorkSpace& ws) { ws.rwLayerMask(1); }},
        {"plane", [](WorkSpace& ws) { ws.rwRasterLayerPlane(1, -1); }},
        {"text", [](WorkSpace& ws) { ws.rwTextLayerDataHolder(1, -1); }},
        {"artistic", [](WorkSpace& ws) { ws.rwArtisticLayerDataHolder(1, -1); }},
        {"adjustment", [](WorkSpace& ws) { ws.rwLayerAdjustment(1, -1); }},
        {"combiner", [](WorkSpace& ws) { ws.rwLayerCombiner(1); }},
        {"blend if", [](WorkSpace& ws) { ws.rwLayerCombinerFilter(1); }},
        {"document", [](WorkSpace& ws) { ws.rwDocument(); }},
        {"metadata", [](WorkSpace& ws) { ws.MetaData_rwGetSection("/Mattecore"); }},
        {"add layer",
         [](WorkSpace& ws) {
             // A named variable, because internalAddLayer is given the pointer as an lvalue in
             // these tests and not as a temporary.
             shared_ptr<Layer> l = solid(0, "New", {1, 1, 1, 255});
             ws.internalAddLayer(l, true, 0, 0, IM_Above);
         }},
    };
    // Dying is not enough: the child's error output must also contain the expected message, so a
    // crash for another reason fails the case.
    for (const Case& c : cases) {
        EXPECT_DEATH(
            {
                JobsTest::application();
                WorkSpace ws;
                open(ws, documentOf({solid(1, "Only", {1, 2, 3, 255})}));
                c.write(ws);
            },
            "Attempt change document outside transaction")
            << c.what;
    }
}

} // namespace
