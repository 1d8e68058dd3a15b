/*
 * Checks how a WorkSpace takes over documents: naming of unnamed states, change announcements, the
 * clean or changed status, a fresh history on replacement, and the swapping of two work spaces.
 * The small builders at the top make one-layer documents and lists of named snapshots, and
 * snapshotNames reads the names back through GetSnapshots. Most tests compare documents by
 * pointer, so they tell the very same state from an equal copy.
 */
#include "workspace_support.h"

#include "document/scenegraph/SceneGraph.h"

#include <gtest/gtest.h>

#include <cstdint>

using namespace WSTest;
using namespace Tavno::Document;

namespace {

Doc simpleDoc()
{
    return documentOf({solid(1, "Only", {10, 20, 30, 255})});
}

snapshots_t namedList(const std::vector<QString>& names)
{
    snapshots_t list;
    for (const QString& name : names)
        list.snapshots.emplace_back(simpleDoc(), name);
    return list;
}

std::vector<std::string> snapshotNames(const WorkSpace& ws)
{
    snapshots_t out;
    ws.GetSnapshots(out, false);
    std::vector<std::string> names;
    for (const auto& s : out.snapshots)
        names.push_back(s.name.toStdString());
    return names;
}

TEST(WorkSpaceDocuments, unnamed_states_after_a_numbered_name_continue_its_numbers_but_the_last)
{
    JobsTest::application();
    // given[i] is the name handed in and named[i] the name read back, so both lists of a case have
    // the same length. The last state keeps its empty name even when earlier ones are numbered.
    struct Case {
        std::vector<QString> given;
        std::vector<std::string> named;
    };
    const Case cases[] = {
        {{"Before 7", "", "", ""}, {"Before 7", "Checkpoint 8", "Checkpoint 9", ""}},
        // A name whose last word is no number raises nothing.
        {{"Final cut", "", ""}, {"Final cut", "Checkpoint 1", ""}},
        // A later number counts for the earlier unnamed states too.
        {{"", "Take 3", ""}, {"Checkpoint 4", "Take 3", ""}},
        // A negative number never lowers the numbering below 1.
        {{"Take -2", "", ""}, {"Take -2", "Checkpoint 1", ""}},
    };
    for (const Case& c : cases) {
        WorkSpace ws;
        ws.SetDocuments(namedList(c.given), "file", true);
        // The first given name labels a failure, so a case needs at least one name.
        EXPECT_EQ(snapshotNames(ws), c.named) << c.given.front().toStdString();
    }
}

TEST(WorkSpaceDocuments, setting_documents_announces_a_whole_new_document_and_clean_work)
{
    JobsTest::application();
    WorkSpace ws;
    // Attached before the documents are set, so that their announcement is the one recorded.
    Recorder rec(ws);
    const Doc d = simpleDoc();
    ws.SetDocuments(listOf(d), "picture.png", true);
    EXPECT_EQ(ws.GetDocument(), d);
    EXPECT_EQ(ws.DocumentName(), "picture.png");
    EXPECT_FALSE(ws.IsChangedStatus());
    ASSERT_EQ(rec.changes.size(), 1u);
    const unsigned expected = wscHistory | wscWholeDocument | wscWorkingChannels | wscLayerTree | wscAspects | wscEmit;
    // Only the expected bits are required; further bits in the same announcement are allowed.
    EXPECT_EQ(rec.changes[0] & expected, expected);
    EXPECT_EQ(ws.SceneGraph().Nodes().size(), 1u);
}

TEST(WorkSpaceDocuments, documents_set_as_not_clean_count_as_changed_at_once)
{
    JobsTest::application();
    WorkSpace ws;
    ws.SetDocuments(listOf(simpleDoc()), "x", false);
    EXPECT_TRUE(ws.IsChangedStatus());
}

TEST(WorkSpaceDocuments, replacing_documents_starts_a_new_history_with_the_old_size_limit)
{
    JobsTest::application();
    WorkSpace ws;
    open(ws, simpleDoc());
    // Set on the first history, so that finding 5 after the second open shows the limit was
    // carried over.
    ws.SetUndoMaxSize(5);
    ws.BeginTransaction("Edit", QString(), bmEdit);
    ws.rwRasterLayerPlane(1, 1);
    ws.Commit();
    // Gives the old document an active layer, so that the empty list after replacement means
    // something.
    ws.SetSingleActiveLayer(1);
    const Doc next = simpleDoc();
    open(ws, next);
    EXPECT_EQ(ws.GetDocument(), next);
    EXPECT_EQ(historyTexts(ws), std::vector<std::string>{"Open"});
    EXPECT_EQ(ws.History().MaxSize(), 5);
    EXPECT_TRUE(ws.GetActiveLayers().layers.empty());
    EXPECT_FALSE(ws.CanUndo());
}

TEST(WorkSpaceDocuments, a_state_without_profile_or_metadata_gets_them_on_a_copy)
{
    JobsTest::application();
    WorkSpace ws;
    const Doc bare = document(kSize, {solid(1, "Only", {1, 2, 3, 255})});
    ws.SetDocuments(listOf(bare), "x", true);
    // A reference to the pointer the work space holds; bare still points to the document that was
    // handed in, which must stay without a profile.
    const Doc& taken = ws.GetDocument();
    EXPECT_NE(taken, bare);
    EXPECT_FALSE(bare->GetProfile());
    // The same shared profile object is expected, not an equal one. The next check rules out that
    // both pointers are null.
    EXPECT_EQ(taken->GetProfile().get(), DefaultDocumentProfile(DS::CS_RGB).get());
    EXPECT_TRUE(taken->GetProfile());
    EXPECT_TRUE(taken->GetMetaData());
}

TEST(WorkSpaceDocuments, snapshots_hand_back_the_working_active_layers_in_the_current_state)
{
    JobsTest::application();
    WorkSpace ws;
    open(ws, documentOf({solid(2, "Top", {1, 2, 3, 255}), solid(1, "Bottom", {4, 5, 6, 255})}));
    // The choice is made on the work space after opening, so it has to reach the document by the
    // time GetSnapshots returns.
    ws.SetSingleActiveLayer(2);
    snapshots_t out;
    ws.GetSnapshots(out, false);
    ASSERT_EQ(out.snapshots.size(), 1u);
    // The state itself, written in place: what is saved is what the history holds.
    EXPECT_EQ(out.snapshots[0].document, ws.GetDocument());
    EXPECT_EQ(out.snapshots[0].document->GetActiveLayers().layers, std::vector<unsigned>{2});
}

TEST(WorkSpaceDocuments, clearing_the_changed_status_twice_with_one_name_announces_once)
{
    JobsTest::application();
    WorkSpace ws;
    open(ws, simpleDoc());
    ws.BeginTransaction("Edit", QString(), bmEdit);
    ws.rwRasterLayerPlane(1, 1);
    ws.Commit();
    // Created after the commit, so the edit's own announcements are not counted.
    Recorder rec(ws);
    ws.ClearChangedStatus("saved.tavno");
    EXPECT_FALSE(ws.IsChangedStatus());
    EXPECT_EQ(ws.DocumentName(), "saved.tavno");
    ASSERT_EQ(rec.changes.size(), 1u);
    EXPECT_EQ(rec.changes[0], unsigned(wscDocument | wscEmit));
    // Already unchanged and already so named: nothing to announce. The later call differs only in
    // the name, and that alone is enough.
    ws.ClearChangedStatus("saved.tavno");
    EXPECT_EQ(rec.changes.size(), 1u);
    ws.ClearChangedStatus("renamed.tavno");
    EXPECT_EQ(rec.changes.size(), 2u);
}

// Addresses only: the work spaces are gone when they are compared.
std::vector<std::uintptr_t>& released()
{
    // The hook's lambda captures nothing and reaches the list through this function. The list
    // lives as long as the program, so a test has to clear it first.
    static std::vector<std::uintptr_t> list;
    return list;
}

TEST(WorkSpaceDocuments, the_source_hook_hears_of_replaced_documents_and_of_the_end)
{
    JobsTest::application();
    released().clear();
    WorkSpace::SetSourceReleaseHook([](const WorkSpace* ws) { released().push_back(std::uintptr_t(ws)); });
    std::uintptr_t address = 0;
    {
        // The inner block ends the work space while the hook is still set; otherwise the second
        // entry would be missing.
        WorkSpace ws;
        address = std::uintptr_t(&ws);
        open(ws, simpleDoc());
        EXPECT_TRUE(released().empty());
        open(ws, simpleDoc());
        EXPECT_EQ(released().size(), 1u);
    }
    // The hook belongs to the class, not to one work space, so it is taken off before other tests
    // destroy theirs.
    WorkSpace::SetSourceReleaseHook(nullptr);
    EXPECT_EQ(released(), (std::vector<std::uintptr_t>{address, address}));
}

} // namespace

namespace {

TEST(WorkSpaceDocuments, swapping_exchanges_documents_histories_and_compositors)
{
    JobsTest::application();
    WorkSpace one;
    WorkSpace two;
    const Doc first = documentOf({solid(1, "Only", {1, 2, 3, 255})});
    const Doc second = documentOf({solid(2, "Top", {1, 2, 3, 255}), solid(1, "Bottom", {4, 5, 6, 255})});
    open(one, first);
    open(two, second);
    one.BeginTransaction("Edit", QString(), bmEdit);
    one.rwRasterLayerPlane(1, 1);
    one.Commit();
    one.swap(two);
    EXPECT_EQ(one.GetDocument(), second);
    EXPECT_EQ(historyTexts(one), std::vector<std::string>{"Open"});
    EXPECT_EQ(one.SceneGraph().Nodes().size(), 2u);
    EXPECT_EQ(historyTexts(two), (std::vector<std::string>{"Open", "Edit"}));
    EXPECT_TRUE(two.IsChangedStatus());
    EXPECT_FALSE(one.IsChangedStatus());
    // The undo must lead to the first document with its single node, which shows that the steps
    // moved along with the document and the scene graph followed.
    two.Undo();
    EXPECT_EQ(two.GetDocument(), first);
    EXPECT_EQ(two.SceneGraph().Nodes().size(), 1u);
}

} // namespace
