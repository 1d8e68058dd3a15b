/*
 * Checks the names a workspace proposes for new and duplicated layers, groups, selections and
 * snapshots. The pattern is to put items with chosen names into a document, open it, and compare
 * the proposed name. Two rules run through the cases: a new name continues the largest trailing
 * number found, and a duplicate continues the largest copy number of the same base name. Both
 * depend on translated words, which the last test swaps.
 */
#include "workspace_support.h"

#include "document/workspace/LayerNames.h"

#include <gtest/gtest.h>

using namespace WSTest;
using namespace Tavno::Document;

namespace {

shared_ptr<Layer> named(unsigned id, const char* name)
{
    // Names are all that counts here; the colour is arbitrary.
    return solid(id, name, {1, 2, 3, 255});
}

TEST(WorkSpaceNames, new_layer_and_group_names_continue_the_largest_number_of_their_kind)
{
    JobsTest::application();
    struct Case {
        std::vector<const char*> layers; // root children
        const char* groupName;           // a group holding one layer "Inner", or null
        const char* nextLayer;
        const char* nextGroup;
    };
    // The largest number decides, not the amount of names: 3 and 10 give 11. A name without a
    // usable trailing number adds nothing, so "Layer -4" and "Layer 2x" both leave the start at 1,
    // whereas a leading space does no harm.
    const Case cases[] = {
        {{"Background"}, nullptr, "Layer 1", "Group 1"},
        {{"Layer 3", "Layer 10"}, nullptr, "Layer 11", "Group 1"},
        // Groups and layers are numbered apart.
        {{"Layer 5"}, "Group 2", "Layer 6", "Group 3"},
        {{"Layer -4"}, nullptr, "Layer 1", "Group 1"},
        {{" Layer 4"}, nullptr, "Layer 5", "Group 1"},
        // The copy suffix is cut first; any words before the number count.
        {{"Layer 7 copy 2"}, nullptr, "Layer 8", "Group 1"},
        {{"Old scan 12"}, nullptr, "Layer 13", "Group 1"},
        {{"Layer 2x"}, nullptr, "Layer 1", "Group 1"},
    };
    for (const Case& c : cases) {
        Doc d = documentOf({});
        unsigned id = 1;
        for (const char* name : c.layers)
            d->rwRootGroup()->AddChild(named(id++, name), 0, IM_Above);
        // After the loop id is the next free one. It goes to "Inner" and the group takes id + 1:
        // with one layer of id 1, "Inner" gets 2 and the group 3.
        if (c.groupName)
            d->rwRootGroup()->AddChild(groupOf(id + 1, c.groupName, {named(id, "Inner")}), 0, IM_Above);
        WorkSpace ws;
        open(ws, d);
        EXPECT_EQ(ws.NextLayerName(LT_Raster), c.nextLayer) << c.layers.front();
        // Vector layers share their numbering with raster layers; only groups count apart.
        EXPECT_EQ(ws.NextLayerName(LT_Vector), c.nextLayer) << c.layers.front();
        EXPECT_EQ(ws.NextLayerName(LT_Group), c.nextGroup) << c.layers.front();
    }
}

TEST(WorkSpaceNames, counters_continue_from_the_document_and_advance)
{
    JobsTest::application();
    WorkSpace ws;
    open(ws, documentOf({named(2, "Layer 4"), groupOf(3, "Group 9", {named(1, "Layer 2")})}));
    // Filled with -1, so that a slot left unwritten would show against the zeros expected below.
    int counters[7] = {-1, -1, -1, -1, -1, -1, -1};
    ws.FillMaxLayerNameId(counters);
    // Slot 0 holds the largest group number, 9, and slot 1 the largest layer number, 4. The "Layer
    // 2" inside the group is smaller and changes nothing.
    EXPECT_EQ(std::vector<int>(counters, counters + 7), (std::vector<int>{9, 4, 0, 0, 0, 0, 0}));
    // Passing the counters advances them: no layer is added between the two calls, yet the second
    // yields 6. This allows several names to be drawn in a row. The group slot is not moved by the
    // layer calls.
    EXPECT_EQ(ws.NextLayerName(LT_Raster, counters), "Layer 5");
    EXPECT_EQ(ws.NextLayerName(LT_Raster, counters), "Layer 6");
    EXPECT_EQ(ws.NextLayerName(LT_Group, counters), "Group 10");
}

TEST(WorkSpaceNames, duplicates_are_numbered_copies_of_their_base_name)
{
    JobsTest::application();
    struct Case {
        std::vector<const char*> present;
        const char* source;
        const char* expected;
    };
    // The source's own copy suffix is cut before counting, so duplicating "Sky copy" yields
    // another copy of "Sky". A bare "copy" counts as 1: with "Sky copy" and "Sky copy 2" present,
    // the next is 3. The suffix must be a whole word, so "Sky copyist" is no copy.
    const Case cases[] = {
        {{"Sky"}, "Sky", "Sky copy"},
        {{"Sky", "Sky copy"}, "Sky", "Sky copy 2"},
        {{"Sky", "Sky copy", "Sky copy 2"}, "Sky copy", "Sky copy 3"},
        {{"Sky copy 3"}, "Sky copy 3", "Sky copy 4"},
        {{"Sky", "Sky copyist"}, "Sky", "Sky copy"},
        // A copy followed by anything but a number is copy 1.
        {{"Sky", "Sky copy x"}, "Sky", "Sky copy 2"},
        // Another base's copies do not count.
        {{"Sky", "Sea copy 5"}, "Sky", "Sky copy"},
        // A name is text, not a pattern: its "%" signs stay as they are.
        {{"Sale %2", "Sale %2 copy"}, "Sale %2", "Sale %2 copy 2"},
        {{"50%1 off", "50%1 off copy"}, "50%1 off", "50%1 off copy 2"},
    };
    for (const Case& c : cases) {
        Doc d = documentOf({});
        unsigned id = 1;
        for (const char* name : c.present)
            d->rwRootGroup()->AddChild(named(id++, name), 0, IM_Above);
        WorkSpace ws;
        open(ws, d);
        EXPECT_EQ(ws.LayerDuplicateName(c.source), c.expected) << c.source;
    }
}

TEST(WorkSpaceNames, selection_names_read_the_selections)
{
    JobsTest::application();
    Doc d = documentOf({named(1, "Layer 1")});
    // "Mask copy" is present without a plain "Mask", and "Selection 2 copy" carries both a number
    // and a suffix.
    for (const char* name : {"Selection 2", "Mask copy", "Selection 2 copy"}) {
        shared_ptr<Selection> s(new Selection);
        s->SetName(name);
        d->AddSelection(s, 0, IM_Above);
    }
    WorkSpace ws;
    open(ws, d);
    // "Selection 2 copy" counts as 2 once its suffix is cut, so the next is 3.
    EXPECT_EQ(ws.NextSelectionName(), "Selection 3");
    // The base name itself need not exist; "Mask copy" is copy 1, so 2 follows.
    EXPECT_EQ(ws.SelectionDuplicateName("Mask"), "Mask copy 2");
    EXPECT_EQ(ws.SelectionDuplicateName("Selection 2"), "Selection 2 copy 2");
}

TEST(WorkSpaceNames, snapshot_names_read_only_the_snapshots_of_the_active_group)
{
    JobsTest::application();
    // Only the first name ends in a number. "Morning 11x" and the unnamed snapshot must not count,
    // or the result would be 12 instead of 5.
    snapshots_t list;
    list.snapshots.emplace_back(documentOf({named(1, "A")}), "Checkpoint 4");
    list.snapshots.emplace_back(documentOf({named(1, "A")}), "Morning 11x");
    list.snapshots.emplace_back(documentOf({named(1, "A")}), QString());
    WorkSpace ws;
    ws.SetDocuments(list, "file", true);
    EXPECT_EQ(ws.NextSnapshotName(), "Checkpoint 5");
    // An isolation group has snapshots of its own.
    ws.CreateIsolationGroup("Group", QString(), "G", UndoRedo::ismKeepStep);
    EXPECT_EQ(ws.NextSnapshotName(), "Checkpoint 1");
}

TEST(WorkSpaceNames, translated_words_make_the_names_and_foreign_copies_are_not_recognised)
{
    JobsTest::DictionaryTranslator translator;
    // The numbering word and the copy word are both replaced, so the English names in the document
    // no longer fit either pattern.
    translator.add("Document", "copy", nullptr, "Kopie");
    translator.add("Document", "Layer %1", nullptr, "Ebene %1");
    // Declared after the translator, so it is destroyed first and does not outlive the object it
    // points to.
    JobsTest::ScopedTranslator scope(&translator);
    WorkSpace ws;
    open(ws, documentOf({named(2, "Sky copy"), named(1, "Sky")}));
    // "Sky copy" is not taken for a copy while the word is "Kopie"; otherwise the result would be
    // "Sky Kopie 2".
    EXPECT_EQ(ws.LayerDuplicateName("Sky"), "Sky Kopie");
    EXPECT_EQ(ws.NextLayerName(LT_Raster), "Ebene 1");
}

} // namespace
