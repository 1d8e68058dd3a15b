/*
 * Tests the commands that select all, invert, deselect and lock, along with ApplySelection, which
 * cuts a pixel plane to a selection. The command tests open a document with prepared selections,
 * run a command, and check history, active selection and raster values, in places with undo and
 * redo. An active selection id of 0 means that none is active. The ApplySelection tests need no
 * workspace and work on a plane directly.
 */
#include "workspace_support.h"

#include "core/pixel/PixelPlane.h"
#include "document/commands/SelectionCommands.h"
#include "document/history/HistoryText.h"

#include <gtest/gtest.h>

using namespace WSTest;
using namespace Tavno::Document;

namespace {

shared_ptr<Selection> withRaster(unsigned id, const char* name, const std::function<std::uint8_t(int, int)>& value,
                                 bool locked = false)
{
    shared_ptr<Selection> s(new Selection);
    s->SetId(id);
    s->SetName(name);
    Selection::ChannelPtr raster(new DS::DataChannel(kSize, DS::CT_UInt8));
    // Widened before the multiplication, so the product is computed as size_t and not as int.
    std::vector<std::uint8_t> buffer(std::size_t(kSize.width) * kSize.height);
    for (int y = 0; y < kSize.height; ++y)
        for (int x = 0; x < kSize.width; ++x)
            buffer[std::size_t(y) * kSize.width + x] = value(x, y);
    // The buffer is packed row by row, so the row step is the width: element (5, 9) sits at 9 *
    // 128 + 5 = 1157.
    DS::setData(*raster, raster->rect(), buffer.data(), unsigned(kSize.width));
    s->SetRaster(raster);
    s->SetLocked(locked);
    return s;
}

std::uint8_t ramp(int x, int y)
{
    // Wraps at 256 and differs between neighbours, so a shifted or swapped read shows up. (5, 9)
    // gives 35 + 27 = 62, and (100, 77) gives 931 - 768 = 163.
    return std::uint8_t((x * 7 + y * 3) % 256);
}

Doc docWith(std::initializer_list<shared_ptr<Selection>> selections, unsigned active)
{
    Doc d = documentOf({solid(1, "Layer 1", {10, 20, 30, 255})});
    for (shared_ptr<Selection> s : selections)
        d->AddSelection(s, 0, IM_Above);
    // Comes after the selections are added, so that the id refers to one the document already
    // holds.
    d->SetActiveSelection(active);
    return d;
}

std::size_t steps(const WorkSpace& ws)
{
    // Counts the "Open" entry too, so 1 means that a command added nothing.
    return historyTexts(ws).size();
}

TEST(SelectionCommands, select_all_makes_one_step_with_a_new_full_selection_that_undo_and_redo_follow)
{
    JobsTest::application();
    WorkSpace ws;
    open(ws, docWith({}, 0));
    UserCommands::SelectAll(&ws);
    EXPECT_EQ(historyTexts(ws), (std::vector<std::string>{"Open", "Select All"}));
    // Taken from the workspace because the command picks the id. It must not be 0, which would
    // mean no active selection.
    const unsigned id = ws.ActiveSelection();
    ASSERT_NE(id, 0u);
    const shared_ptr<Selection> selection = ws.GetDocument()->GetSelection(id, false);
    ASSERT_TRUE(selection);
    EXPECT_EQ(selection->Name(), "Selection 1");
    EXPECT_EQ(selection->OpacityBounds().translated(selection->Offset()), kWhole);
    // Two opposite corners and a point inside; (127, 95) is the last element of a 128 x 96 raster.
    for (PointT<int> p : {PointT<int>{0, 0}, PointT<int>{64, 40}, PointT<int>{127, 95}})
        EXPECT_EQ(selectionValue(*selection, p.x, p.y), 255);

    ws.Undo();
    EXPECT_EQ(ws.ActiveSelection(), 0u);
    // Undo removes the new selection altogether, not just its active state.
    EXPECT_TRUE(ws.GetDocument()->GetSelections().empty());
    ws.Redo();
    EXPECT_EQ(ws.ActiveSelection(), id);
    // Redo has to bring back the very same object; this pointer comparison would fail for a
    // selection built anew.
    EXPECT_EQ(ws.GetDocument()->GetSelection(id, false).get(), selection.get());
}

TEST(SelectionCommands, select_inverse_inverts_every_element_of_the_active_selection)
{
    JobsTest::application();
    WorkSpace ws;
    open(ws, docWith({withRaster(1, "Ramp", ramp)}, 1));
    // Attached after opening, so only the changes from the command are recorded.
    Recorder rec(ws);
    UserCommands::SelectInverse(&ws);
    EXPECT_EQ(historyTexts(ws), (std::vector<std::string>{"Open", "Inverse select"}));
    const Selection& s = *ws.GetDocument()->GetSelection(1, false);
    // For (5, 9) the ramp value 62 has to become 193.
    for (PointT<int> p : {PointT<int>{0, 0}, PointT<int>{5, 9}, PointT<int>{100, 77}, PointT<int>{127, 95}})
        EXPECT_EQ(selectionValue(s, p.x, p.y), 255 - ramp(p.x, p.y)) << p.x << "," << p.y;
    // One command, one notification. The next check masks out other bits, so it requires the
    // content bits without forbidding further ones.
    ASSERT_EQ(rec.changes.size(), 1u);
    EXPECT_EQ(rec.changes[0] & unsigned(wscSelectionContent), unsigned(wscSelectionContent));
}

TEST(SelectionCommands, commands_with_nothing_to_do_leave_no_step)
{
    JobsTest::application();
    struct Case {
        const char* what;
        std::vector<shared_ptr<Selection>> selections;
        unsigned active;
        // A plain function pointer is enough, as the lambdas in the table capture nothing.
        void (*command)(WorkSpace&);
    };
    const Case cases[] = {
        {"inverse of a locked selection", {withRaster(1, "Locked", ramp, true)}, 1,
         [](WorkSpace& ws) { UserCommands::SelectInverse(&ws); }},
        {"inverse without an active selection", {withRaster(1, "A", ramp)}, 0,
         [](WorkSpace& ws) { UserCommands::SelectInverse(&ws); }},
        {"deselect without an active selection", {withRaster(1, "A", ramp)}, 0,
         [](WorkSpace& ws) { UserCommands::Deselect(&ws); }},
        {"lock to the value it has", {withRaster(1, "Locked", ramp, true)}, 1,
         [](WorkSpace& ws) { UserCommands::SetSelectionLocked(&ws, 1, true); }},
        {"lock a missing selection", {withRaster(1, "A", ramp)}, 1,
         [](WorkSpace& ws) { UserCommands::SetSelectionLocked(&ws, 9, true); }},
    };
    for (const Case& c : cases) {
        Doc d = documentOf({solid(1, "Layer 1", {10, 20, 30, 255})});
        for (shared_ptr<Selection> s : c.selections)
            d->AddSelection(s, 0, IM_Above);
        d->SetActiveSelection(c.active);
        WorkSpace ws;
        open(ws, d);
        const Doc before = ws.GetDocument();
        c.command(ws);
        EXPECT_EQ(steps(ws), 1u) << c.what;
        // The document handle has to be unchanged too: a silent edit without a history entry would
        // pass the step count but fail here.
        EXPECT_EQ(ws.GetDocument(), before) << c.what;
    }
}

TEST(SelectionCommands, deselect_clears_the_active_selection_as_one_step)
{
    JobsTest::application();
    WorkSpace ws;
    open(ws, docWith({withRaster(1, "A", ramp)}, 1));
    UserCommands::Deselect(&ws);
    EXPECT_EQ(historyTexts(ws), (std::vector<std::string>{"Open", "Deselect"}));
    EXPECT_EQ(ws.ActiveSelection(), 0u);
    // Deselecting remembers the id that was active; the selection itself stays in the document.
    EXPECT_EQ(ws.PreviousSelection(), 1u);
    ws.Undo();
    EXPECT_EQ(ws.ActiveSelection(), 1u);
    ws.Redo();
    EXPECT_EQ(ws.ActiveSelection(), 0u);
}

bool lockedIn(const WorkSpace& ws, unsigned id)
{
    return ws.GetDocument()->GetSelection(id, false)->IsLocked();
}

TEST(SelectionCommands, locking_adds_a_step_and_unlocking_then_flips_the_history_instead)
{
    JobsTest::application();
    WorkSpace ws;
    open(ws, docWith({}, 0));
    UserCommands::SelectAll(&ws);
    const unsigned id = ws.ActiveSelection();
    UserCommands::SetSelectionLocked(&ws, id, true);
    // Open, Select All and the lock make three.
    ASSERT_EQ(historyTexts(ws).size(), 3u);
    // The stored text carries a tag in front of the readable part, so it goes through Display
    // before the comparison.
    EXPECT_EQ(HistoryText::Display(QString::fromStdString(historyTexts(ws).back())), "Lock Selection");
    EXPECT_TRUE(lockedIn(ws, id));

    UserCommands::SetSelectionLocked(&ws, id, false);
    // Unlocking takes the lock step away instead of adding one, so the history is back to two
    // entries. Code that counts steps cannot assume that a command makes the list longer.
    EXPECT_EQ(historyTexts(ws), (std::vector<std::string>{"Open", "Select All"}));
    EXPECT_FALSE(lockedIn(ws, id));

    UserCommands::SetSelectionLocked(&ws, id, true);
    // Locking again adds the step anew, so the pair can be repeated without the history growing.
    EXPECT_EQ(historyTexts(ws).size(), 3u);
    EXPECT_TRUE(lockedIn(ws, id));
}

TEST(SelectionCommands, the_lock_tag_names_the_selection_in_hexadecimal)
{
    JobsTest::application();
    WorkSpace ws;
    // 26 is 1a in hexadecimal, so the expected tag cannot be mistaken for the decimal id.
    open(ws, docWith({withRaster(26, "A", ramp)}, 26));
    UserCommands::SetSelectionLocked(&ws, 26, true);
    const std::string text = historyTexts(ws).back();
    // The flag chooses the part: false returns the tag, true the readable text.
    EXPECT_EQ(UndoRedo::DataHolder::ParseInfoText(QString::fromStdString(text), false), "1aSelectionLock");
    EXPECT_EQ(UndoRedo::DataHolder::ParseInfoText(QString::fromStdString(text), true), "Lock Selection");
}

// ---- cutting a plane to a selection -----------------------------------------------------------

DS::PixelPlane rgbPlane(int w, int h, std::uint8_t red)
{
    DS::PixelPlane p(DS::ChannelSet::standardChannels(DS::CS_RGB, false), DS::CT_UInt8, SizeT<int>(w, h));
    // Only red is filled, and red is the only colour the tests read back.
    p.channelReadWrite(DS::Red)->fillRect(p.rect(), &red);
    return p;
}

TEST(ApplySelection, a_plane_without_alpha_takes_the_placed_selection_as_alpha)
{
    JobsTest::application();
    DS::PixelPlane plane = rgbPlane(128, 96, 200);
    // Selected with 180 over 50 x 40 elements. The offset set next moves that area to (10,
    // 20)-(60, 60) in the document.
    shared_ptr<Selection> selection = withRaster(1, "S", [](int x, int y) { return std::uint8_t(x < 50 && y < 40 ? 180 : 0); });
    selection->SetOffset({10, 20});
    ApplySelection(plane, selection);
    // Cut to the selected area in document coordinates.
    EXPECT_EQ(plane.size(), (SizeT<int>{50, 40}));
    ASSERT_TRUE(plane.hasChannel(DS::Alpha));
    EXPECT_EQ(valueOf(*plane.channelReadOnly(DS::Alpha), 0, 0), 180);
    // The last element of the cut plane, which was (59, 59) before the cut. Both corners reading
    // 180 shows that plane and alpha were cut to the same area.
    EXPECT_EQ(valueOf(*plane.channelReadOnly(DS::Alpha), 49, 39), 180);
    // The colour keeps its 200; the selection goes into alpha and is not multiplied into the
    // colour.
    EXPECT_EQ(valueOf(*plane.channelReadOnly(DS::Red), 49, 39), 200);
}

TEST(ApplySelection, an_existing_alpha_is_multiplied_by_the_selection)
{
    JobsTest::application();
    DS::PixelPlane plane(DS::ChannelSet::standardChannels(DS::CS_RGB, true), DS::CT_UInt8, SizeT<int>(128, 96));
    const std::uint8_t alpha = 200;
    plane.channelReadWrite(DS::Alpha)->fillRect(plane.rect(), &alpha);
    // The same value everywhere, so there is nothing to cut away and the plane keeps its size.
    shared_ptr<Selection> selection = withRaster(1, "S", [](int, int) { return std::uint8_t(100); });
    ApplySelection(plane, selection);
    EXPECT_EQ(plane.size(), kSize);
    // 200 x 100 / 255, rounded.
    EXPECT_EQ(valueOf(*plane.channelReadOnly(DS::Alpha), 64, 48), (200 * 100 + 127) / 255);
}

TEST(ApplySelection, an_empty_selection_leaves_the_plane_alone)
{
    JobsTest::application();
    DS::PixelPlane plane = rgbPlane(16, 16, 9);
    // A raster of zeros and a null pointer are treated alike. Neither may cut the plane down to
    // nothing or give it an alpha channel.
    ApplySelection(plane, withRaster(1, "S", [](int, int) { return std::uint8_t(0); }));
    ApplySelection(plane, shared_ptr<Selection>());
    EXPECT_EQ(plane.size(), (SizeT<int>{16, 16}));
    EXPECT_FALSE(plane.hasChannel(DS::Alpha));
}

} // namespace
