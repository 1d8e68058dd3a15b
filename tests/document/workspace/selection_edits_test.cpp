/*
 * Checks how edits to a document's selections choose their target, which selection ends up active
 * and which change bits are announced. The tests open a small document in a WorkSpace, edit it and
 * read the result back from the work space's current document. Edits run mostly inside an Edit
 * scope that commits as it closes, so stored values and recorded changes are checked after the
 * closing brace. Where a Recorder is used, it is created after the document is opened, so that
 * only the edit is counted.
 */
#include "workspace_support.h"

#include "document/scenegraph/SceneGraph.h"

#include <gtest/gtest.h>

using namespace WSTest;
using namespace Tavno::Document;

namespace {

// Makes a scope one transaction: begun by the constructor and committed by the destructor, which
// also runs when a failing ASSERT_ macro returns from the test early. It keeps only a reference,
// so the work space must outlive it.
struct Edit {
    explicit Edit(WorkSpace& ws) : ws(ws) { ws.BeginTransaction("Edit", QString(), bmEdit); }
    ~Edit() { ws.Commit(); }
    WorkSpace& ws;
};

// A selection of the document's size filled with value, optionally locked.
shared_ptr<Selection> filled(unsigned id, const char* name, std::uint8_t value, bool locked = false)
{
    shared_ptr<Selection> s(new Selection);
    s->SetId(id);
    s->SetName(name);
    Selection::ChannelPtr raster(new DS::DataChannel(kSize, DS::CT_UInt8));
    raster->fillRect(raster->rect(), &value);
    s->SetRaster(raster);
    s->SetLocked(locked);
    return s;
}

// A document with the selections (in list order), the given one active.
Doc withSelections(std::initializer_list<shared_ptr<Selection>> selections, unsigned active)
{
    Doc d = documentOf({solid(1, "Layer 1", {10, 20, 30, 255})});
    // Each selection is placed below the one added before it, which keeps the list order: ids {1,
    // 2} give the calls (1, after 0) and (2, after 1). The 0 stands for no predecessor.
    unsigned previous = 0;
    for (const shared_ptr<Selection>& s : selections) {
        // Elements of an initializer list are const, so a separate non-const pointer is passed. It
        // shares the Selection with s and does not copy it.
        shared_ptr<Selection> slot = s;
        d->AddSelection(slot, previous, IM_Below);
        previous = s->Id();
    }
    // Set after the loop, so that the id names a selection the document already holds; 0 leaves
    // none active.
    d->SetActiveSelection(active);
    return d;
}

// The lookup is dereferenced unchecked, so the id must exist in the current document. The
// reference owns nothing and lasts only as long as the document state that holds the selection.
const Selection& selectionOf(const WorkSpace& ws, unsigned id)
{
    return *ws.GetDocument()->GetSelection(id, false);
}

TEST(WorkSpaceSelectionEdits, a_raster_for_a_document_without_selections_makes_a_new_active_selection)
{
    JobsTest::application();
    WorkSpace ws;
    open(ws, withSelections({}, 0));
    Recorder rec(ws);
    shared_ptr<Selection> out;
    {
        Edit e(ws);
        DS::DataChannel* raster = ws.CreateSelectionRaster(out, true, false);
        ASSERT_NE(raster, nullptr);
        EXPECT_EQ(raster->size(), kSize);
        EXPECT_EQ(raster->type(), int(DS::CT_UInt8));
        EXPECT_EQ(valueOf(*raster, 5, 5), 0);
    }
    ASSERT_TRUE(out);
    EXPECT_EQ(out->Name(), "Selection 1");
    EXPECT_EQ(ws.ActiveSelection(), out->Id());
    EXPECT_EQ(ws.GetDocument()->GetActiveSelectionId(), out->Id());
    EXPECT_EQ(ws.GetDocument()->GetSelections().size(), 1u);
    ASSERT_EQ(rec.changes.size(), 1u);
    // 0x700 is 0x100, 0x200 and 0x400 together, and all three must be set. Masking leaves out the
    // other bits that the commit adds.
    EXPECT_EQ(rec.changes[0] & 0x700u, 0x700u);
}

// The last argument asks for the existing content to be kept. The lock forbids drawing into
// selection 1 itself, so its content is carried into a new selection that becomes active.
TEST(WorkSpaceSelectionEdits, drawing_over_a_locked_active_selection_goes_to_an_unlocked_copy)
{
    JobsTest::application();
    WorkSpace ws;
    open(ws, withSelections({filled(1, "Selection 1", 200, true)}, 1));
    shared_ptr<Selection> out;
    {
        Edit e(ws);
        DS::DataChannel* raster = ws.CreateSelectionRaster(out, true, true);
        ASSERT_NE(raster, nullptr);
        // The copy starts from the locked selection's content.
        EXPECT_EQ(valueOf(*raster, 3, 3), 200);
        const std::uint8_t zero = 0;
        // The cleared square contains (3, 3). Reading that point later gives 0 in the copy and 200
        // in the locked selection, which shows that the two do not share a raster.
        raster->fillRect(RectT<int>(0, 0, 10, 10), &zero);
    }
    ASSERT_TRUE(out);
    EXPECT_NE(out->Id(), 1u);
    EXPECT_FALSE(out->IsLocked());
    EXPECT_EQ(out->Name(), "Selection 2");
    EXPECT_EQ(ws.ActiveSelection(), out->Id());
    const Selection& locked = selectionOf(ws, 1);
    EXPECT_TRUE(locked.IsLocked());
    EXPECT_EQ(selectionValue(locked, 3, 3), 200);
    EXPECT_EQ(selectionValue(selectionOf(ws, out->Id()), 3, 3), 0);
}

// With no content to keep, no copy is made: the lock on 1 diverts the drawing to 2, which becomes
// active. Its old value 90 is cleared to 0, and the count stays at two.
TEST(WorkSpaceSelectionEdits, a_locked_active_selection_without_keeping_content_reuses_the_first_unlocked_one)
{
    JobsTest::application();
    WorkSpace ws;
    open(ws, withSelections({filled(1, "Locked", 200, true), filled(2, "Free", 90)}, 1));
    shared_ptr<Selection> out;
    {
        Edit e(ws);
        ASSERT_NE(ws.CreateSelectionRaster(out, true, false), nullptr);
    }
    ASSERT_TRUE(out);
    EXPECT_EQ(out->Id(), 2u);
    EXPECT_EQ(ws.ActiveSelection(), 2u);
    EXPECT_EQ(selectionValue(selectionOf(ws, 2), 3, 3), 0);
    EXPECT_EQ(selectionValue(selectionOf(ws, 1), 3, 3), 200);
    EXPECT_EQ(ws.GetDocument()->GetSelections().size(), 2u);
}

TEST(WorkSpaceSelectionEdits, keeping_content_of_an_unlocked_active_selection_draws_over_it)
{
    JobsTest::application();
    WorkSpace ws;
    open(ws, withSelections({filled(1, "Mine", 90)}, 1));
    // A plain pointer without ownership. It can still be read after the commit because the opening
    // state, held by the history, owns this selection and the drawing went to another object.
    const Selection* before = ws.GetDocument()->GetSelection(1, false).get();
    shared_ptr<Selection> out;
    {
        Edit e(ws);
        DS::DataChannel* raster = ws.CreateSelectionRaster(out, true, true);
        ASSERT_NE(raster, nullptr);
        EXPECT_EQ(valueOf(*raster, 3, 3), 90);
        const std::uint8_t full = 255;
        // The square covers (3, 3) but not (30, 30), so the checks below see one drawn point at
        // 255 and one kept point at 90.
        raster->fillRect(RectT<int>(0, 0, 4, 4), &full);
    }
    EXPECT_EQ(out->Id(), 1u);
    EXPECT_EQ(selectionValue(selectionOf(ws, 1), 3, 3), 255);
    EXPECT_EQ(selectionValue(selectionOf(ws, 1), 30, 30), 90);
    // The history's state keeps its own selection.
    EXPECT_EQ(selectionValue(*before, 3, 3), 90);
}

TEST(WorkSpaceSelectionEdits, deselecting_remembers_the_selection_unless_it_is_removed)
{
    JobsTest::application();
    WorkSpace ws;
    open(ws, withSelections({filled(1, "A", 255), filled(2, "B", 255)}, 1));
    {
        Edit e(ws);
        // Choosing 0 deselects and moves the active id 1 into PreviousSelection(). Choosing that
        // id again makes it active and resets the remembered one to 0.
        ws.SetActiveSelection(0);
    }
    EXPECT_EQ(ws.ActiveSelection(), 0u);
    EXPECT_EQ(ws.PreviousSelection(), 1u);
    EXPECT_EQ(ws.GetDocument()->GetActiveSelectionId(), 0u);
    {
        Edit e(ws);
        ws.SetActiveSelection(ws.PreviousSelection());
    }
    EXPECT_EQ(ws.ActiveSelection(), 1u);
    EXPECT_EQ(ws.PreviousSelection(), 0u);
    {
        Edit e(ws);
        // Deselecting first makes 1 the remembered selection, so the removal has to forget it as
        // well. Otherwise PreviousSelection() would name a selection that is no longer in the
        // document.
        ws.SetActiveSelection(0);
        ws.RemoveSelection(1);
    }
    EXPECT_EQ(ws.PreviousSelection(), 0u);
    EXPECT_FALSE(ws.GetDocument()->GetSelection(1, false));
}

TEST(WorkSpaceSelectionEdits, choosing_the_active_selection_outside_a_transaction_marks_the_work_changed)
{
    JobsTest::application();
    WorkSpace ws;
    open(ws, withSelections({filled(1, "A", 255), filled(2, "B", 255)}, 1));
    Recorder rec(ws);
    const Doc before = ws.GetDocument();
    ws.SetActiveSelection(2);
    // The same document pointer: the choice alone makes no new state, although the work now counts
    // as changed.
    EXPECT_EQ(ws.GetDocument(), before);
    EXPECT_TRUE(ws.IsChangedStatus());
    ASSERT_EQ(rec.changes.size(), 1u);
    // Outside a transaction nothing is gathered, so the change arrives without a commit. 0x90600
    // combines 0x80000, 0x10000, 0x400 and 0x200, and all four must be set.
    EXPECT_EQ(rec.changes[0] & 0x90600u, 0x90600u);
    // Choosing the selection that is already active announces nothing, so the count stays at one.
    ws.SetActiveSelection(2);
    EXPECT_EQ(rec.changes.size(), 1u);
}

TEST(WorkSpaceSelectionEdits, selection_edits_announce_the_active_one_apart_from_the_others)
{
    JobsTest::application();
    struct Case {
        const char* what;
        unsigned id;
        // A plain function pointer, which works because the lambdas in the table capture nothing;
        // the id is passed in instead.
        void (*edit)(WorkSpace&, unsigned);
        unsigned expected; // 0: nothing is announced
    };
    // Selection 1 is active, 2 is not, and 9 does not exist. Edits of the active one give 0x400,
    // with 0x200 added when its content moves or is replaced. Lock and raster edits of the other
    // give 0x100, while moving it expects none of these bits.
    const Case cases[] = {
        {"lock active", 1, [](WorkSpace& ws, unsigned id) { ws.SetSelectionLocked(id, true); }, 0x400},
        {"lock other", 2, [](WorkSpace& ws, unsigned id) { ws.SetSelectionLocked(id, true); }, 0x100},
        {"rename active", 1, [](WorkSpace& ws, unsigned id) { ws.SetSelectionName(id, "New"); }, 0x400},
        {"move active", 1, [](WorkSpace& ws, unsigned id) { ws.TranslateSelection(id, {3, 4}); }, 0x600},
        {"move other", 2, [](WorkSpace& ws, unsigned id) { ws.TranslateSelection(id, {3, 4}); }, 0},
        {"move missing", 9, [](WorkSpace& ws, unsigned id) { ws.TranslateSelection(id, {3, 4}); }, 0},
        {"raster active", 1,
         [](WorkSpace& ws, unsigned id) {
             ws.SetSelectionRaster(id, Selection::ChannelPtr(new DS::DataChannel(kSize, DS::CT_UInt8)));
         },
         0x600},
        {"raster other", 2,
         [](WorkSpace& ws, unsigned id) {
             ws.SetSelectionRaster(id, Selection::ChannelPtr(new DS::DataChannel(kSize, DS::CT_UInt8)));
         },
         0x100},
    };
    for (const Case& c : cases) {
        // A new work space for each case, so that no lock, name or history step carries over to
        // the next.
        WorkSpace ws;
        open(ws, withSelections({filled(1, "A", 255), filled(2, "B", 255)}, 1));
        Recorder rec(ws);
        ws.BeginTransaction("Edit", QString(), bmEdit);
        c.edit(ws, c.id);
        // Gathered until the commit; the commit alone announces the history.
        EXPECT_TRUE(rec.changes.empty()) << c.what;
        ws.Commit();
        // One change is recorded even where the expected selection bits are 0, because the commit
        // still announces the history.
        ASSERT_EQ(rec.changes.size(), 1u) << c.what;
        EXPECT_EQ(rec.changes[0] & 0x700u, c.expected) << c.what;
    }
}

// A moved selection is re-placed on the document grid: its raster grows to hold the document
// and the moved content, anchored at (0, 0).
TEST(WorkSpaceSelectionEdits, a_moved_selection_is_re_placed_with_its_content_shifted)
{
    JobsTest::application();
    WorkSpace ws;
    open(ws, withSelections({filled(1, "A", 255)}, 1));
    {
        Edit e(ws);
        ws.TranslateSelection(1, {10, 20});
    }
    const Selection& moved = selectionOf(ws, 1);
    EXPECT_EQ(moved.Offset(), (PointT<int>{0, 0}));
    EXPECT_EQ(moved.Raster()->size(), (SizeT<int>(kSize.width + 10, kSize.height + 20)));
    // The content keeps its size: it starts at the offset (10, 20) and reaches the far edges of
    // the grown raster.
    EXPECT_EQ(moved.OpacityBounds(), (RectT<int>(10, 20, kSize.width + 10, kSize.height + 20)));
    EXPECT_EQ(selectionValue(moved, 10, 20), 255);
    // Right and bottom edges are exclusive, so with a width of kSize.width + 10 the last filled
    // column is kSize.width + 9. The two checks after this one step just left of and just above
    // the content.
    EXPECT_EQ(selectionValue(moved, kSize.width + 9, kSize.height + 19), 255);
    EXPECT_EQ(selectionValue(moved, 9, 20), 0);
    EXPECT_EQ(selectionValue(moved, 10, 19), 0);
}

// The source belongs to no opened document. The mask goes to the active selection, else to the
// first unlocked one, else to a new one, and the receiver must be active afterwards.
TEST(WorkSpaceSelectionEdits, a_duplicated_mask_goes_to_the_target_selection_or_a_new_one)
{
    JobsTest::application();
    const shared_ptr<Selection> source = filled(7, "Source", 120);
    struct Case {
        const char* what;
        std::vector<shared_ptr<Selection>> present;
        unsigned active;
        unsigned expectedTarget; // 0: a new selection
    };
    const Case cases[] = {
        {"active", {filled(1, "A", 1), filled(2, "B", 2)}, 2, 2},
        {"first unlocked", {filled(1, "A", 1, true), filled(2, "B", 2)}, 0, 2},
        {"none unlocked", {filled(1, "A", 1, true)}, 0, 0},
    };
    for (const Case& c : cases) {
        // Built by hand because withSelections() takes an initializer list, while the cases keep
        // their selections in vectors.
        Doc d = documentOf({solid(1, "Layer 1", {10, 20, 30, 255})});
        unsigned previous = 0;
        for (shared_ptr<Selection> s : c.present) {
            d->AddSelection(s, previous, IM_Below);
            previous = s->Id();
        }
        d->SetActiveSelection(c.active);
        WorkSpace ws;
        open(ws, d);
        {
            Edit e(ws);
            ws.Duplicate(source, {4, 0}, true);
        }
        const unsigned target = ws.ActiveSelection();
        if (c.expectedTarget)
            EXPECT_EQ(target, c.expectedTarget) << c.what;
        else
            EXPECT_EQ(ws.GetDocument()->GetSelections().size(), c.present.size() + 1) << c.what;
        // The source's mask, moved by the offset, wherever validation put the raster.
        const Selection& s = selectionOf(ws, target);
        // With an offset of 4, column 2 lies left of the moved mask and column 4 is its first.
        // Where B is the target it held 2 before, so reading 0 shows that its old content was
        // replaced and not merged.
        EXPECT_EQ(selectionValue(s, 2, 5), 0) << c.what;
        EXPECT_EQ(selectionValue(s, 4, 5), 120) << c.what;
        EXPECT_EQ(selectionValue(s, 127, 95), 120) << c.what;
    }
}

} // namespace
