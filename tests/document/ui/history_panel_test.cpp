#include "../workspace/workspace_support.h"

#include "app/base/ShellServices.h"
#include "colour/Profile.h"
#include "document/MetaDataSection.h"
#include "document/history/UndoRedo.h"
#include "document/ui/HistoryComponent.h"
#include "document/ui/HistoryDelegate.h"

#include "ui_HistoryComponent.h"

#include <QDateTime>
#include <QDir>
#include <QSettings>
#include <QLineEdit>
#include <QLocale>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace WSTest;
using namespace Tavno::Document;
using Tavno::GUI::HistoryComponent;
using Tavno::GUI::HistoryDelegate;

namespace {

using State = HistoryComponent::UndoState;

// A work space with one document and a shown panel connected to it.
struct PanelFixture {
    PanelFixture()
    {
        doc = documentOf({solid(1, "Back", {20, 40, 60, 255})});
        open(ws, doc);
        panel.ConnectToWS(&ws);
        panel.show();
    }
    // One committed step that replaces the state.
    Doc edit(const char* text)
    {
        ws.BeginTransaction(QString::fromUtf8(text), QString(), bmEdit);
        EXPECT_NE(ws.rwRasterLayerPlane(1, 1), nullptr);
        ws.Commit();
        return ws.GetDocument();
    }
    QTreeWidget* tree() const { return panel.form()->treeHistory; }
    QToolButton* button(HistoryComponent::eUiButton b) const { return panel.GetUiButton(b); }
    const UndoRedo& active() const { return *ws.History().ActiveGroup(ws.History().CurrentState()); }
    std::vector<std::string> topTexts() const
    {
        std::vector<std::string> out;
        for (int i = 0; i < tree()->topLevelItemCount(); ++i)
            out.push_back(tree()->topLevelItem(i)->text(0).toStdString());
        return out;
    }
    // The item whose text matches, depth first.
    QTreeWidgetItem* find(const char* text) const
    {
        QList<QTreeWidgetItem*> found =
            tree()->findItems(QString::fromUtf8(text), Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.front();
    }
    // What a user's click on the item does.
    void click(QTreeWidgetItem* item)
    {
        tree()->scrollToItem(item);
        const QRect r = tree()->visualItemRect(item);
        QTest::mouseClick(tree()->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
        // And the turn of the event loop that follows it.
        QCoreApplication::processEvents();
    }
    std::set<QTreeWidgetItem*> allItems() const
    {
        std::set<QTreeWidgetItem*> out;
        for (QTreeWidgetItemIterator it(tree()); *it; ++it)
            out.insert(*it);
        return out;
    }

    // The application comes before every widget.
    struct App {
        App() { JobsTest::application(); }
    } app;
    WorkSpace ws;
    HistoryComponent panel;
    Doc doc;
};

} // namespace

// Runs of equal steps in the root fold from three on; the run item carries the count and
// the members as children, in history order.
TEST(HistoryTree, equal_steps_in_the_root_fold_into_a_run_from_three_on)
{
    for (int n : {2, 3, 5}) {
        SCOPED_TRACE(n);
        PanelFixture f;
        std::vector<Doc> steps;
        for (int i = 0; i < n; ++i)
            steps.push_back(f.edit("Brush"));
        if (n < 3) {
            ASSERT_EQ(f.tree()->topLevelItemCount(), 1 + n);
            for (int i = 1; i <= n; ++i) {
                EXPECT_EQ(f.tree()->topLevelItem(i)->childCount(), 0);
                EXPECT_FALSE(f.tree()->topLevelItem(i)->data(0, 35).isValid());
            }
            continue;
        }
        ASSERT_EQ(f.tree()->topLevelItemCount(), 2);
        QTreeWidgetItem* run = f.tree()->topLevelItem(1);
        EXPECT_EQ(run->text(0), QStringLiteral("Brush"));
        EXPECT_EQ(run->data(0, 35).toInt(), n);
        ASSERT_EQ(run->childCount(), n);
        const State* runState = HistoryComponent::Item2State(run, 0);
        ASSERT_TRUE(runState);
        EXPECT_EQ(runState->index, -3);
        EXPECT_EQ(runState->document, nullptr);
        for (int i = 0; i < n; ++i) {
            const State* member = HistoryComponent::Item2State(run->child(i), 0);
            ASSERT_TRUE(member);
            EXPECT_EQ(member->document, steps[std::size_t(i)].get());
            EXPECT_EQ(member->index, i + 1);
        }
        // The current state is the last step, inside the run.
        EXPECT_EQ(f.tree()->currentItem(), run->child(n - 1));
    }
}

// A different text ends a run, and a step whose text differs is never part of one.
TEST(HistoryTree, a_run_ends_at_the_first_different_text)
{
    PanelFixture f;
    for (const char* t : {"Fill", "Brush", "Brush", "Brush", "Erase", "Brush", "Brush"})
        f.edit(t);
    EXPECT_EQ(f.topTexts(), (std::vector<std::string>{"Open", "Fill", "Brush", "Erase", "Brush", "Brush"}));
    EXPECT_EQ(f.tree()->topLevelItem(2)->childCount(), 3);
    EXPECT_EQ(f.tree()->topLevelItem(4)->childCount(), 0);
}

TEST(HistoryTree, equal_steps_inside_a_nested_group_are_never_folded)
{
    PanelFixture f;
    f.ws.CreateIsolationGroup(QStringLiteral("Group"), QString(), "t", UndoRedo::ismKeepStep);
    for (int i = 0; i < 5; ++i)
        f.edit("Brush");
    ASSERT_NE(f.active().Id(), 0u);
    EXPECT_EQ(f.topTexts(), std::vector<std::string>(5, "Brush"));
    EXPECT_EQ(f.tree()->currentItem(), f.tree()->topLevelItem(4));
}

// Selecting the run moves the history to its last step; the collapse button comes on.
TEST(HistoryTree, selecting_a_run_moves_to_its_last_step)
{
    PanelFixture f;
    const Doc opened = f.ws.GetDocument();
    Doc last;
    for (int i = 0; i < 5; ++i)
        last = f.edit("Brush");
    f.click(f.tree()->topLevelItem(0));
    EXPECT_EQ(f.ws.GetDocument(), opened);
    EXPECT_FALSE(f.button(HistoryComponent::bnCollapse)->isEnabled());
    f.tree()->collapseAll();
    f.click(f.tree()->topLevelItem(1));
    EXPECT_EQ(f.ws.GetDocument(), last);
    EXPECT_EQ(f.active().Position(), 5);
    EXPECT_TRUE(f.button(HistoryComponent::bnCollapse)->isEnabled());
}

// Clicking items is undo and redo: each click brings the work space to that entry's state and
// the history keeps every entry.
TEST(HistoryTree, clicking_an_item_moves_the_history_to_its_state)
{
    PanelFixture f;
    const Doc opened = f.ws.GetDocument();
    const Doc a = f.edit("A");
    const Doc b = f.edit("B");
    const Doc c = f.edit("C");
    struct Step {
        const char* item;
        Doc want;
        int position;
    };
    for (const Step& s : {Step{"A", a, 1}, Step{"Open", opened, 0}, Step{"C", c, 3}, Step{"B", b, 2}}) {
        SCOPED_TRACE(s.item);
        QTreeWidgetItem* item = f.find(s.item);
        ASSERT_TRUE(item);
        f.click(item);
        EXPECT_EQ(f.ws.GetDocument(), s.want);
        EXPECT_EQ(f.active().Position(), s.position);
        EXPECT_EQ(f.tree()->currentItem(), item);
        EXPECT_EQ(f.topTexts(), (std::vector<std::string>{"Open", "A", "B", "C"}));
        // Pre-order numbers start at 1: the item's number is its position + 1.
        EXPECT_EQ(f.panel.delegate()->ActiveFlatIndex(), std::uint32_t(s.position + 1));
    }
}

// An undo from outside moves the current item one up; the items stay the same objects and
// the later ones become the redo part.
TEST(HistoryTree, undo_moves_the_current_item_up_and_keeps_every_item)
{
    PanelFixture f;
    f.edit("A");
    f.edit("B");
    f.edit("C");
    const std::set<QTreeWidgetItem*> before = f.allItems();
    EXPECT_EQ(f.tree()->currentItem(), f.find("C"));
    f.ws.Undo();
    EXPECT_EQ(f.allItems(), before);
    EXPECT_EQ(f.tree()->currentItem(), f.find("B"));
    EXPECT_EQ(f.panel.delegate()->ActiveFlatIndex(), 3u);
    EXPECT_EQ(f.find("C")->data(0, 33).toInt(), 4);
    f.ws.Redo();
    EXPECT_EQ(f.allItems(), before);
    EXPECT_EQ(f.tree()->currentItem(), f.find("C"));
}

// A new step after an undo replaces the redo part: the earlier items stay, the dropped ones
// go, the new one is appended after them.
TEST(HistoryTree, a_new_step_after_an_undo_keeps_the_earlier_items)
{
    PanelFixture f;
    f.edit("A");
    f.edit("B");
    QTreeWidgetItem* openItem = f.find("Open");
    QTreeWidgetItem* aItem = f.find("A");
    f.ws.Undo();
    f.edit("D");
    EXPECT_EQ(f.topTexts(), (std::vector<std::string>{"Open", "A", "D"}));
    EXPECT_EQ(f.tree()->topLevelItem(0), openItem);
    EXPECT_EQ(f.tree()->topLevelItem(1), aItem);
    EXPECT_EQ(f.tree()->currentItem(), f.find("D"));
}

// A kept group is an entry with children; selecting a state inside it enters the group and
// the tree is built anew from the group's entries.
TEST(HistoryTree, selecting_a_state_of_a_nested_group_enters_it_and_rebuilds_the_tree)
{
    PanelFixture f;
    f.edit("A");
    const unsigned id = f.ws.CreateIsolationGroup(QStringLiteral("Group"), QString(), "t", UndoRedo::ismKeepStep);
    const Doc in1 = f.edit("In1");
    f.edit("In2");
    f.ws.EndIsolationGroup(id, true);
    ASSERT_EQ(f.active().Id(), 0u);
    QTreeWidgetItem* groupItem = f.find("Group");
    ASSERT_TRUE(groupItem);
    EXPECT_EQ(groupItem->data(0, 35).toInt(), 2);
    ASSERT_EQ(groupItem->childCount(), 2);
    f.click(f.tree()->topLevelItem(0));
    f.tree()->expandItem(groupItem);
    f.click(groupItem->child(0));
    EXPECT_EQ(f.active().Id(), id);
    EXPECT_EQ(f.ws.GetDocument(), in1);
    EXPECT_EQ(f.topTexts(), (std::vector<std::string>{"In1", "In2"}));
    EXPECT_EQ(f.active().Position(), 0);
    EXPECT_EQ(f.tree()->currentItem(), f.tree()->topLevelItem(0));
}

// A fresh nested group has no entries: no item, no current item; its end button names it.
TEST(HistoryTree, an_empty_active_group_leaves_the_tree_empty)
{
    PanelFixture f;
    f.edit("A");
    EXPECT_FALSE(f.button(HistoryComponent::bnEndGroup)->isEnabled());
    f.ws.CreateIsolationGroup(QStringLiteral("Crop"), QString(), "t", UndoRedo::ismKeepStep);
    EXPECT_EQ(f.tree()->topLevelItemCount(), 0);
    EXPECT_EQ(f.tree()->currentItem(), nullptr);
    EXPECT_TRUE(f.button(HistoryComponent::bnEndGroup)->isEnabled());
    EXPECT_EQ(f.button(HistoryComponent::bnEndGroup)->toolTip(), QStringLiteral("End Crop"));
    f.button(HistoryComponent::bnEndGroup)->click();
    EXPECT_EQ(f.active().Id(), 0u);
    EXPECT_FALSE(f.button(HistoryComponent::bnEndGroup)->isEnabled());
}

// Checkpoints are renamed in place and keep the name as typed; nothing else is editable.
TEST(HistoryTree, renaming_a_checkpoint_in_place_stores_the_name)
{
    PanelFixture f;
    f.edit("A");
    f.button(HistoryComponent::bnCreateSnapshot)->click();
    QTreeWidgetItem* snap = f.find("Checkpoint 1");
    ASSERT_TRUE(snap);
    EXPECT_TRUE(snap->flags() & Qt::ItemIsEditable);
    EXPECT_FALSE(f.find("A")->flags() & Qt::ItemIsEditable);
    EXPECT_FALSE(f.find("Open")->flags() & Qt::ItemIsEditable);

    f.click(snap);
    std::vector<QTreeWidgetItem*> ended;
    // Recorded with the stored text, to see that the text came first.
    std::vector<QString> textAtEnd;
    QObject::connect(f.panel.delegate(), &HistoryDelegate::EndEditor, [&](QTreeWidgetItem* item) {
        ended.push_back(item);
        textAtEnd.push_back(item ? item->text(0) : QString());
    });
    f.tree()->editItem(snap, 0);
    auto* editor = f.tree()->viewport()->findChild<QLineEdit*>();
    ASSERT_TRUE(editor);
    editor->setText(QStringLiteral("Before the sky"));
    QTest::keyClick(editor, Qt::Key_Return);
    // The delegate commits from the event loop, after the editor saw the key.
    QCoreApplication::processEvents();
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0], snap);
    EXPECT_EQ(textAtEnd[0], QStringLiteral("Before the sky"));
    bool found = false;
    for (const UndoRedo::DataHolder& e : f.active().Entries())
        if (e.type == UndoRedo::htSnapshot)
            found = e.undoText == QStringLiteral("Before the sky");
    EXPECT_TRUE(found);
}

TEST(HistoryPanel, without_a_document_every_button_is_off_and_the_info_empty)
{
    JobsTest::application();
    WorkSpace ws;
    HistoryComponent panel;
    panel.ConnectToWS(&ws);
    panel.show();
    for (auto b : {HistoryComponent::bnFlipState, HistoryComponent::bnNewDocument, HistoryComponent::bnCreateSnapshot,
                   HistoryComponent::bnEndGroup, HistoryComponent::bnDelete, HistoryComponent::bnCollapse}) {
        ASSERT_TRUE(panel.GetUiButton(b));
        EXPECT_FALSE(panel.GetUiButton(b)->isEnabled()) << b;
    }
    EXPECT_EQ(panel.GetUiButton(HistoryComponent::eUiButton(6)), nullptr);
    EXPECT_TRUE(panel.form()->lInfo->text().isEmpty());
    EXPECT_TRUE(panel.form()->imgThumbnail->pixmap(Qt::ReturnByValue).isNull());
    EXPECT_TRUE(panel.GetUiButton(HistoryComponent::bnFlipState)->toolTip().isEmpty());
    EXPECT_EQ(panel.form()->treeHistory->topLevelItemCount(), 0);
}

// The flip button follows the history's two views: off after opening, then it undoes the
// last change, and after the flip it redoes it.
TEST(HistoryPanel, the_flip_button_follows_the_two_views)
{
    PanelFixture f;
    QToolButton* flip = f.button(HistoryComponent::bnFlipState);
    EXPECT_FALSE(flip->isEnabled());
    const Doc opened = f.ws.GetDocument();
    const Doc first = f.edit("First");
    EXPECT_TRUE(flip->isEnabled());
    EXPECT_EQ(flip->toolTip(), QStringLiteral("Undo - First"));
    flip->click();
    EXPECT_EQ(f.ws.GetDocument(), opened);
    EXPECT_TRUE(flip->isEnabled());
    EXPECT_EQ(flip->toolTip(), QStringLiteral("Redo - First"));
    flip->click();
    EXPECT_EQ(f.ws.GetDocument(), first);
}

namespace {

struct DeleteCase {
    const char* select;
    std::vector<std::string> after;
};

class HistoryDelete : public ::testing::TestWithParam<DeleteCase> {};

} // namespace

// "Delete states" removes the selected state and every later one; the opening entry stays
// and a checkpoint goes alone.
TEST_P(HistoryDelete, removes_what_the_selected_state_stands_for)
{
    const DeleteCase c = GetParam();
    PanelFixture f;
    f.edit("A");
    f.button(HistoryComponent::bnCreateSnapshot)->click();
    f.edit("B");
    f.edit("C");
    ASSERT_EQ(f.topTexts(), (std::vector<std::string>{"Open", "A", "Checkpoint 1", "B", "C"}));
    QTreeWidgetItem* item = f.find(c.select);
    ASSERT_TRUE(item);
    f.click(item);
    f.button(HistoryComponent::bnDelete)->click();
    EXPECT_EQ(historyTexts(f.ws), c.after);
    EXPECT_EQ(f.topTexts(), c.after);
}

INSTANTIATE_TEST_SUITE_P(
    States, HistoryDelete,
    ::testing::Values(DeleteCase{"Open", {"Open", "A", "Checkpoint 1", "B", "C"}},
                      DeleteCase{"Checkpoint 1", {"Open", "A", "B", "C"}},
                      DeleteCase{"B", {"Open", "A", "Checkpoint 1"}},
                      DeleteCase{"C", {"Open", "A", "Checkpoint 1", "B"}}));

// Collapsing a run of four equal steps keeps only its last step, with that step's state.
TEST(HistoryPanel, collapsing_a_run_keeps_its_last_step)
{
    PanelFixture f;
    f.edit("A");
    Doc last;
    for (int i = 0; i < 4; ++i)
        last = f.edit("Brush");
    f.tree()->collapseAll();
    f.click(f.find("Brush"));
    ASSERT_EQ(HistoryComponent::Item2State(f.tree()->currentItem(), 0)->index, -3);
    f.button(HistoryComponent::bnCollapse)->click();
    EXPECT_EQ(historyTexts(f.ws), (std::vector<std::string>{"Open", "A", "Brush"}));
    EXPECT_EQ(f.active().Entries().back().document, last);
    EXPECT_EQ(f.ws.GetDocument(), last);
    EXPECT_EQ(f.topTexts(), (std::vector<std::string>{"Open", "A", "Brush"}));
}

// Checkpoints take the work space's numbering; none is made while an edit is open or inside
// a nested group.
TEST(HistoryPanel, the_checkpoint_button_numbers_and_refuses_when_it_must)
{
    PanelFixture f;
    QToolButton* snap = f.button(HistoryComponent::bnCreateSnapshot);
    f.edit("A");
    EXPECT_TRUE(snap->isEnabled());
    snap->click();
    f.edit("B");
    snap->click();
    EXPECT_EQ(historyTexts(f.ws), (std::vector<std::string>{"Open", "A", "Checkpoint 1", "B", "Checkpoint 2"}));

    f.edit("C");
    f.ws.BeginTransaction(QStringLiteral("D"), QString(), bmEdit);
    snap->click();
    f.ws.Rollback();
    EXPECT_EQ(historyTexts(f.ws).size(), 6u);

    f.ws.CreateIsolationGroup(QStringLiteral("Group"), QString(), "t", UndoRedo::ismKeepStep);
    f.edit("In");
    EXPECT_FALSE(snap->isEnabled());
    snap->click();
    EXPECT_EQ(historyTexts(f.ws), (std::vector<std::string>{"In"}));
}

// The label: the name, then size and colour model with depth, then the profile's product
// name, then the creation date in the locale's short form.
TEST(HistoryPanel, the_info_label_describes_the_document)
{
    JobsTest::application();
    WorkSpace ws;
    Doc d = documentOf({solid(1, "Back", {20, 40, 60, 255})});
    const QDateTime created(QDate(2026, 3, 14), QTime(15, 9));
    d->MetaData_rwGetSection("/STD")->SetValue("CreationDate", created);
    ws.SetDocuments(listOf(d), QStringLiteral("Portrait"), true);
    HistoryComponent panel;
    panel.ConnectToWS(&ws);
    panel.show();
    const auto* profile = dynamic_cast<const Tavno::CMM::cProfile*>(d->GetProfile().get());
    ASSERT_TRUE(profile);
    const QString product = profile->TakeProductName();
    ASSERT_FALSE(product.isEmpty());
    EXPECT_EQ(panel.form()->lInfo->text(), QStringLiteral("Portrait\n128x96, RGB/8\n") + product + QStringLiteral("\n") +
                                               QLocale().toString(created, QLocale::ShortFormat));
}

// Without a document thumbnail the panel shows a white image of the document's proportions
// (128 × 96 fitted into 64: 64 × 48), centred with its frame.
TEST(HistoryPanel, a_document_without_thumbnail_shows_a_white_image_of_its_proportions)
{
    PanelFixture f;
    QImage none;
    ASSERT_FALSE(f.ws.GetThumbnail(0, 0, none, 64) && !none.isNull());
    const QPixmap shown = f.panel.form()->imgThumbnail->pixmap(Qt::ReturnByValue);
    ASSERT_FALSE(shown.isNull());
    const QImage image = shown.toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(image.size(), QSize(64, 64));
    EXPECT_EQ(image.pixelColor(0, 7).alpha(), 0);
    EXPECT_EQ(image.pixelColor(0, 8), QColor(Qt::darkGray));
    EXPECT_EQ(image.pixelColor(63, 55), QColor(Qt::darkGray));
    EXPECT_EQ(image.pixelColor(63, 56).alpha(), 0);
    EXPECT_EQ(image.pixelColor(32, 32), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(1, 9), QColor(Qt::white));
}

// While hidden the panel holds no items; showing it builds them again.
TEST(HistoryPanel, hiding_drops_the_items_and_showing_rebuilds_them)
{
    PanelFixture f;
    f.edit("A");
    f.panel.hide();
    EXPECT_EQ(f.tree()->topLevelItemCount(), 0);
    f.edit("B");
    f.panel.show();
    EXPECT_EQ(f.topTexts(), (std::vector<std::string>{"Open", "A", "B"}));
    EXPECT_EQ(f.tree()->currentItem(), f.find("B"));
}

// A work space that goes leaves the panel unconnected rather than pointing at it.
TEST(HistoryPanel, a_work_space_that_goes_is_forgotten)
{
    JobsTest::application();
    HistoryComponent panel;
    panel.show();
    {
        WorkSpace ws;
        open(ws, documentOf({solid(1, "Back", {20, 40, 60, 255})}));
        panel.ConnectToWS(&ws);
        EXPECT_EQ(panel.form()->treeHistory->topLevelItemCount(), 1);
    }
    EXPECT_EQ(panel.form()->treeHistory->topLevelItemCount(), 0);
    EXPECT_TRUE(panel.form()->lInfo->text().isEmpty());
    EXPECT_FALSE(panel.isEnabled());
    // Nothing reaches the work space that went.
    panel.GetUiButton(HistoryComponent::bnDelete)->click();
    panel.GetUiButton(HistoryComponent::bnCreateSnapshot)->click();
    panel.ActionUndo();
    panel.hide();
    panel.show();
    EXPECT_EQ(panel.form()->treeHistory->topLevelItemCount(), 0);
}

// A notification of a new document alone refreshes the label, not the tree; a history
// notification fills the tree again.
TEST(HistoryPanel, a_document_notification_alone_leaves_the_tree)
{
    PanelFixture f;
    f.edit("A");
    f.edit("B");
    f.ws.ClearChangedStatus(QStringLiteral("Renamed"));
    // An item taken out by hand shows whether the tree was filled again.
    std::unique_ptr<QTreeWidgetItem> taken(f.tree()->takeTopLevelItem(2));
    emit f.ws.WorkSpaceChanges(int(wscDocument));
    EXPECT_TRUE(f.panel.form()->lInfo->text().startsWith(QStringLiteral("Renamed\n")));
    EXPECT_EQ(f.topTexts(), (std::vector<std::string>{"Open", "A"}));
    emit f.ws.WorkSpaceChanges(int(wscHistory));
    EXPECT_EQ(f.topTexts(), (std::vector<std::string>{"Open", "A", "B"}));
}

// An interactive edit (busy bit 2) disables the panel until it ends; ordinary edits do not.
TEST(HistoryPanel, the_panel_is_disabled_while_an_interactive_edit_is_open)
{
    PanelFixture f;
    struct Case {
        unsigned mode;
        bool enabledDuring;
    };
    for (const Case& c : {Case{bmEdit, true}, Case{bmToolEdit, false}, Case{18u, false}, Case{bmLongOperation, true}}) {
        SCOPED_TRACE(c.mode);
        f.ws.BeginTransaction(QStringLiteral("Edit"), QString(), c.mode);
        EXPECT_EQ(f.panel.isEnabled(), c.enabledDuring);
        f.ws.Rollback();
        EXPECT_TRUE(f.panel.isEnabled());
    }
}

// A change of language retranslates every item but checkpoints, whose names are the user's,
// and the texts of the form.
TEST(HistoryPanel, a_change_of_language_retranslates_all_but_checkpoints)
{
    JobsTest::application();
    QSettings store(QDir::temp().filePath(QStringLiteral("history_panel_test.ini")), QSettings::IniFormat);
    Tavno::ShellServices shell(&store);
    Tavno::ShellServices::setInstance(&shell);
    {
        PanelFixture f;
        f.edit("Brush");
        f.ws.CreateSnapshot(QStringLiteral("Brush"), false);
        JobsTest::DictionaryTranslator dictionary;
        dictionary.add("UndoRedo", "Brush", "", QStringLiteral("Pinsel"));
        dictionary.add("UndoRedo", "Open", "", QStringLiteral("Offen"));
        dictionary.add("HistoryComponent", "Delete states", "", QStringLiteral("Zustände löschen"));
        JobsTest::ScopedTranslator installed(&dictionary);
        shell.announceLanguage(QStringLiteral("de"));
        EXPECT_EQ(f.topTexts(), (std::vector<std::string>{"Offen", "Pinsel", "Brush"}));
        EXPECT_EQ(f.button(HistoryComponent::bnDelete)->toolTip(), QStringLiteral("Zustände löschen"));
    }
    Tavno::ShellServices::setInstance(nullptr);
}

// The document thumbnail is shown through the centred checker; a thumbnail whose tag did not
// change is not drawn again, a new tag is.
TEST(HistoryPanel, the_thumbnail_is_redrawn_only_for_a_new_tag)
{
    PanelFixture f;
    auto shownPixel = [&f](int x, int y) {
        return f.panel.form()->imgThumbnail->pixmap(Qt::ReturnByValue).toImage().pixelColor(x, y);
    };
    QImage red(64, 48, QImage::Format_ARGB32);
    red.fill(QColor(200, 0, 0));
    f.ws.UpdateThumbnail(0, 0, red, QStringLiteral("one"));
    emit f.ws.ThumbnailReady(0, 0);
    // 64 × 48 at (0, 8): frame on the border, the image inside (sRGB passes through unchanged
    // on a display without a profile).
    EXPECT_EQ(shownPixel(0, 8), QColor(Qt::darkGray));
    EXPECT_EQ(shownPixel(32, 30), QColor(200, 0, 0));
    const qint64 key = f.panel.form()->imgThumbnail->pixmap(Qt::ReturnByValue).cacheKey();

    QImage blue = red;
    blue.fill(QColor(0, 0, 200));
    f.ws.UpdateThumbnail(0, 0, blue, QStringLiteral("one"));
    emit f.ws.ThumbnailReady(0, 0);
    EXPECT_EQ(f.panel.form()->imgThumbnail->pixmap(Qt::ReturnByValue).cacheKey(), key);
    EXPECT_EQ(shownPixel(32, 30), QColor(200, 0, 0));

    f.ws.UpdateThumbnail(0, 0, blue, QStringLiteral("two"));
    emit f.ws.ThumbnailReady(0, 0);
    EXPECT_EQ(shownPixel(32, 30), QColor(0, 0, 200));
    // Other thumbnails (a layer's) are not the panel's business.
    f.ws.UpdateThumbnail(0, 0, red, QStringLiteral("three"));
    emit f.ws.ThumbnailReady(0, 1);
    EXPECT_EQ(shownPixel(32, 30), QColor(0, 0, 200));
}
