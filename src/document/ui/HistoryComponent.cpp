/*
 * Runs the undo history panel: it shows one work space's undo states as a tree, with a thumbnail
 * and a text block about the document, and turns clicks into history operations on that work
 * space. ConnectToWS attaches the panel, and from then on the work space's signals drive what is
 * shown; the click handlers change the history and leave the display to those signals. Tree items
 * lead to UndoState objects through Item2State, so the items have to go before the states do. The
 * tree is kept while the panel is visible: hiding clears it and showing rebuilds it. The active
 * group, with id 0 for the root, decides which buttons apply.
 */
#include "document/ui/HistoryComponent.h"

#include "app/base/ShellServices.h"
#include "app/style/SkinHelpers.h"
#include "app/style/StyleIconEngine.h"
#include "colour/ManagerCMM_Profile.h"
#include "colour/Profile.h"
#include "core/qimage/QImageBridge.h"
#include "document/MetaDataSection.h"
#include "document/commands/ConstructThumbnail.h"
#include "document/commands/FitDocumentSizeToThumbnailSize.h"
#include "document/history/HistoryText.h"
#include "document/history/UndoRedo.h"
#include "document/ui/HistoryDelegate.h"
#include "document/workspace/WorkSpace.h"

#include "ui_HistoryComponent.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDateTime>
#include <QLocale>
#include <QMenu>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace Tavno::GUI {

using Tavno::Document::HistoryText;
using Tavno::Document::UndoRedo;
using Tavno::Document::WorkSpace;

// The order matters here: setupUi creates the widgets used below, the actions must exist before
// RetranslateActions names them, and Rebuild comes last to put the buttons into their state for an
// unconnected panel.
HistoryComponent::HistoryComponent(QWidget* parent) : QWidget(parent), m_Ui(new Ui_HistoryComponent)
{
    // The generated setupUi also connects slots by object name, which is how the
    // on_<widget>_<signal> methods below get their calls. Renaming a widget in the form or one of
    // those methods breaks the link without a compile error.
    m_Ui->setupUi(this);
    for (QToolButton* button : {m_Ui->bnFlipState, m_Ui->bnNewDocument, m_Ui->bnCreateSnapshot, m_Ui->bnEndGroup,
                                m_Ui->bnDelete, m_Ui->bnCollapse})
        Tavno::Style::setTavnoShape(button, "None");
    Tavno::Style::setTavnoIcon(m_Ui->bnNewDocument, "components/newdoc");
    Tavno::Style::setTavnoIcon(m_Ui->bnCreateSnapshot, "components/checkpoint");
    Tavno::Style::setTavnoIcon(m_Ui->bnEndGroup, "components/undo_group_up");
    Tavno::Style::setTavnoIcon(m_Ui->bnDelete, "components/delete");
    Tavno::Style::setTavnoIcon(m_Ui->bnCollapse, "components/undo_collapse");
    Tavno::Style::setComponentPalette(m_Ui->treeHistory);
    Tavno::Style::setTavnoShape(m_Ui->treeHistory->verticalScrollBar(), "ScrollMini");
    Tavno::Style::setTavnoShape(m_Ui->treeHistory->horizontalScrollBar(), "ScrollMini");

    m_UndoIcon = Tavno::Style::iconByPrefix(QStringLiteral("components/undo"));
    m_RedoIcon = Tavno::Style::iconByPrefix(QStringLiteral("components/redo"));
    m_Ui->bnFlipState->setIcon(m_UndoIcon);

    // The shell may be absent; the panel then works but does not follow language or style changes.
    if (Tavno::ShellServices* shell = Tavno::ShellServices::instance()) {
        connect(shell, &Tavno::ShellServices::languageChanged, this, &HistoryComponent::Retranslate);
        connect(shell, &Tavno::ShellServices::styleChanged, this, &HistoryComponent::ChangeStyle);
    }

    // The fixed size also sets maximumWidth to 64, which MakeThumbnail reads as the side of the
    // thumbnail.
    m_Ui->imgThumbnail->setFixedSize(64, 64);
    m_Ui->lInfo->setFrameShape(QFrame::NoFrame);
    m_Ui->lInfo->setWordWrap(true);

    m_Delegate = new HistoryDelegate(this);
    m_Ui->treeHistory->setColumnCount(1);
    m_Ui->treeHistory->setItemDelegate(m_Delegate);
    connect(m_Delegate, &HistoryDelegate::EndEditor, this, &HistoryComponent::OnEndEditor);
    // The tree emits customContextMenuRequested under this policy alone; with another one the menu
    // handler below would not be called.
    m_Ui->treeHistory->setContextMenuPolicy(Qt::CustomContextMenu);

    // The actions belong to the panel and not to a menu, so they outlive each temporary menu they
    // are shown in.
    m_ActNewDocument = new QAction(this);
    m_ActSnapshot = new QAction(this);
    m_ActDelete = new QAction(this);
    m_ActCollapse = new QAction(this);
    connect(m_ActNewDocument, &QAction::triggered, this, &HistoryComponent::on_bnNewDocument_clicked);
    connect(m_ActSnapshot, &QAction::triggered, this, &HistoryComponent::on_bnCreateSnapshot_clicked);
    connect(m_ActDelete, &QAction::triggered, this, &HistoryComponent::on_bnDelete_clicked);
    connect(m_ActCollapse, &QAction::triggered, this, &HistoryComponent::on_bnCollapse_clicked);
    RetranslateActions();
    Rebuild();
}

HistoryComponent::~HistoryComponent()
{
    // The tree's items point into the states: they go first.
    m_Ui->treeHistory->clear();
    // The form object just holds pointers. The widgets are children of the panel and are deleted
    // later by the QWidget destructor.
    delete m_Ui;
}

// Lets the owner of the panel reach single buttons, for instance to hide one. The buttons stay
// owned by the panel, and a value outside the enumeration gives null.
QToolButton* HistoryComponent::GetUiButton(eUiButton button) const
{
    switch (button) {
    case bnFlipState:
        return m_Ui->bnFlipState;
    case bnNewDocument:
        return m_Ui->bnNewDocument;
    case bnCreateSnapshot:
        return m_Ui->bnCreateSnapshot;
    case bnEndGroup:
        return m_Ui->bnEndGroup;
    case bnDelete:
        return m_Ui->bnDelete;
    case bnCollapse:
        return m_Ui->bnCollapse;
    }
    return nullptr;
}

bool HistoryComponent::eventFilter(QObject*, QEvent*)
{
    // False lets the event go on to its receiver.
    return false;
}

void HistoryComponent::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
}

void HistoryComponent::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Catches up with whatever happened while the panel was hidden, since OnWorkSpaceChanges
    // ignores notifications during that time.
    if (m_WS)
        Rebuild();
}

void HistoryComponent::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (m_WS)
        clearTree();
}

// --- connection -----------------------------------------------------------------------------

void HistoryComponent::ConnectToWS(WorkSpace* pWS)
{
    // Connecting the same work space again must stop here, or each signal would be connected twice
    // and handled twice.
    if (pWS == m_WS.data())
        return;
    if (m_WS) {
        m_Ui->lInfo->clear();
        m_Ui->imgThumbnail->clear();
        // The "-" marks the label as empty, so that the next MakeThumbnail sees a different tag
        // and sets a picture again.
        m_LastThumbnailTag = QStringLiteral("-");
        clearTree();
        // Removes every connection from the old work space to this panel, the lambda on destroyed
        // included, because that one has the panel as its context object. The later end of the old
        // space then cannot reset a panel that shows another one.
        disconnect(m_WS.data(), nullptr, this, nullptr);
        if (!pWS)
            setEnabled(false);
    }
    m_WS = pWS;
    if (!pWS)
        return;
    connect(pWS, &WorkSpace::WorkSpaceBusyChanged, this, &HistoryComponent::OnWorkSpaceBusyChanged);
    connect(pWS, &WorkSpace::WorkSpaceChanges, this, &HistoryComponent::OnWorkSpaceChanges);
    connect(pWS, &WorkSpace::ThumbnailReady, this, &HistoryComponent::OnThumbnailReady);
    // A work space that goes first leaves the panel as if disconnected, not showing states
    // whose documents went with it.
    connect(pWS, &QObject::destroyed, this, [this] {
        // Cleared first, so that Rebuild below and the methods it calls take their branch for no
        // work space instead of asking a dying object.
        m_WS = nullptr;
        m_Ui->lInfo->clear();
        m_Ui->imgThumbnail->clear();
        m_LastThumbnailTag = QStringLiteral("-");
        clearTree();
        // The states go after the tree, as the items refer to them.
        m_Root.children.clear();
        Rebuild();
        setEnabled(false);
    });
    // A hidden panel waits for showEvent to fill itself.
    if (isVisible())
        Rebuild();
}

// Gives the group that holds the current state, or null without a work space. Callers rely on
// this: a non-null group also proves that m_WS is set.
const UndoRedo* HistoryComponent::activeGroup() const
{
    if (!m_WS)
        return nullptr;
    const Tavno::Document::UndoRedoTree& history = m_WS->History();
    return history.ActiveGroup(history.CurrentState());
}

// Guards the operations that change the history: they need a work space, and none may start while
// a transaction is open.
bool HistoryComponent::canAct() const
{
    return m_WS && !m_WS->InTransaction();
}

void HistoryComponent::resetPending()
{
    // The pair names a state whose change the panel already shows. The group becomes 4294967295
    // and the index -4, values meant to match no real group and position, so that the next history
    // notification refills the tree.
    m_PendingGroup = std::uint32_t(-1);
    m_PendingIndex = -4;
}

void HistoryComponent::clearTree()
{
    m_KeepExpanded = nullptr;
    // Clearing the tree can emit selection signals; the counter is above zero while they arrive.
    // It is counted and not set, so nested updates keep their own raise.
    ++m_Updating;
    m_Ui->treeHistory->clear();
    --m_Updating;
}

void HistoryComponent::busy(const std::function<void()>& operation)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Gives pending repaints a chance before the blocking call, while clicks and keys wait. Other
    // queued events do run here and may refill the tree, so callers copy indexes and ids out of an
    // UndoState beforehand and do not capture the pointer.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    operation();
    QApplication::restoreOverrideCursor();
}

// Brings the whole panel in line with the work space, from nothing. Without a document it empties
// the information and disables the buttons; bnEndGroup is not in that list because
// IsolationGroupChanged handles it at the top.
void HistoryComponent::Rebuild()
{
    IsolationGroupChanged();
    clearTree();
    resetPending();
    m_Updating = 0;
    if (m_WS && m_WS->GetDocument()) {
        FillTree();
        FillInfo();
        // Bit 2 of the busy mode blocks the panel, other bits do not: mode 1 leaves it enabled,
        // modes 2 and 3 disable it.
        setEnabled(!(m_WS->BusyMode() & 2u));
        return;
    }
    m_Ui->lInfo->clear();
    m_Ui->imgThumbnail->clear();
    m_LastThumbnailTag = QStringLiteral("-");
    if (m_Ui->bnFlipState->isEnabled())
        m_Ui->bnFlipState->setEnabled(false);
    m_Ui->bnFlipState->setIcon(m_UndoIcon);
    m_Ui->bnFlipState->setToolTip(QString());
    m_Ui->bnNewDocument->setEnabled(false);
    m_Ui->bnCreateSnapshot->setEnabled(false);
    m_Ui->bnDelete->setEnabled(false);
    m_Ui->bnCollapse->setEnabled(false);
}

// --- notifications --------------------------------------------------------------------------

void HistoryComponent::OnWorkSpaceChanges(int changes)
{
    if (!isVisible() || !m_WS)
        return;
    if (!m_WS->GetDocument()) {
        Rebuild();
        return;
    }
    const unsigned flags = unsigned(changes);
    if (flags & (Tavno::Document::wscHistory | Tavno::Document::wscIsolationGroup)) {
        const UndoRedo* group = activeGroup();
        // The panel's own move is already shown.
        if (!(group && group->Id() == m_PendingGroup && group->Position() == m_PendingIndex))
            FillTree();
        // Comes after FillTree, because FillInfo derives the button states from the tree's current
        // item.
        FillInfo();
        if (flags & Tavno::Document::wscIsolationGroup)
            IsolationGroupChanged();
    } else if (flags & Tavno::Document::wscDocument) {
        FillInfo();
    }
}

void HistoryComponent::OnThumbnailReady(int type, int id)
{
    // Type 0 with id 0 is the same pair MakeThumbnail asks for. The sender is compared as well, so
    // a signal from a space other than the current one is dropped.
    if (isVisible() && m_WS && sender() == m_WS.data() && type == 0 && id == 0)
        MakeThumbnail();
}

void HistoryComponent::OnWorkSpaceBusyChanged()
{
    if (!m_WS)
        return;
    const bool enable = !(m_WS->BusyMode() & 2u);
    // Equal means a mismatch, as one side says disabled and the other enabled: disabled and should
    // be enabled, or the reverse. In the other cases setEnabled is not called.
    if (testAttribute(Qt::WA_Disabled) == enable)
        setEnabled(enable);
}

// --- information ----------------------------------------------------------------------------

void HistoryComponent::FillInfo()
{
    if (!m_WS || !m_WS->GetDocument())
        return;
    MakeThumbnail();
    UpdateInfoText();

    const Tavno::Document::UndoRedoTree& history = m_WS->History();
    if (history.CanFlipState()) {
        m_Ui->bnFlipState->setEnabled(true);
        m_Ui->bnFlipState->setIcon(history.FlipUndoes() ? m_UndoIcon : m_RedoIcon);
        m_Ui->bnFlipState->setToolTip(history.ToFlipTextInfo());
    } else {
        m_Ui->bnFlipState->setEnabled(false);
        m_Ui->bnFlipState->setIcon(m_UndoIcon);
        m_Ui->bnFlipState->setToolTip(QString());
    }

    const ActionStates states = actionStates(Item2State(m_Ui->treeHistory->currentItem(), 0));
    m_Ui->bnNewDocument->setEnabled(states.newDocument);
    m_Ui->bnCreateSnapshot->setEnabled(states.snapshot);
    m_Ui->bnDelete->setEnabled(states.remove);
    m_Ui->bnCollapse->setEnabled(states.collapse);
}

void HistoryComponent::UpdateInfoText()
{
    if (!m_WS || !m_WS->GetDocument())
        return;
    QString text = m_WS->DocumentName();
    GetMoreTextInfo(text, *m_WS->GetDocument());
    m_Ui->lInfo->setText(text);
}

// Appends up to three lines to text. With "A" in text, colour space 2, channel type -2 and a size
// of 800 by 600, the first step gives "A", a line break and "800x600, RGB/16". An unlisted colour
// space or channel type leaves its part blank.
void HistoryComponent::GetMoreTextInfo(QString& text, const Tavno::Document::DocumentData& document)
{
    auto lineBreak = [&text] { return text.isEmpty() ? QString() : QStringLiteral("\n"); };
    static const char* const kModels[] = {"", "Gray", "RGB", "CMYK", "Lab"};
    const int space = int(document.GetChannelSet().colorSpace());
    const QString model = QString::fromLatin1(space >= 1 && space <= 4 ? kModels[space] : "");
    QString depth;
    switch (document.GetChannelType()) {
    case -1:
        depth = QStringLiteral("8");
        break;
    case -2:
        depth = QStringLiteral("16");
        break;
    case -3:
        depth = QStringLiteral("32");
        break;
    default:
        break;
    }
    text += QStringLiteral("%1%4x%5, %2/%3")
                .arg(lineBreak(), model, depth, QString::number(document.GetSize().width),
                     QString::number(document.GetSize().height));

    // The cast gives null both for a missing profile and for one of another class; the profile
    // line is then left out.
    if (const auto* profile = dynamic_cast<const Tavno::CMM::cProfile*>(document.GetProfile().get())) {
        const QString name = profile->TakeProductName();
        if (!name.isEmpty())
            text += lineBreak() + name;
    }
    if (const auto& section = document.MetaData_GetSection("/STD")) {
        const QDateTime created = section->GetValue("CreationDate").toDateTime();
        if (created.isValid())
            text += lineBreak() + QLocale().toString(created, QLocale::ShortFormat);
    }
}

void HistoryComponent::MakeThumbnail()
{
    if (!m_WS || !m_WS->GetDocument())
        return;
    const int side = m_Ui->imgThumbnail->maximumWidth();
    // At the screen's own pixels: on a scaled screen a thumbnail of the label's size is enlarged.
    const qreal ratio = std::max(qreal(1), m_Ui->imgThumbnail->devicePixelRatioF());
    // For a side of 64 and a ratio of 1.5 this asks for 96 pixels; setDevicePixelRatio below makes
    // them cover 64 again.
    const int pixels = int(std::lround(side * ratio));
    QImage image;
    QString tag;
    if (m_WS->GetThumbnail(0, 0, image, pixels) && !image.isNull()) {
        tag = image.text(QStringLiteral("Thumbnail"));
        // The tag identifies the picture already shown. The colour conversion is skipped when it
        // is unchanged, since the method then returns without using the image.
        if (tag != m_LastThumbnailTag)
            Tavno::DataStorage::ConvertQImage_sRGBtoProfile(image, Tavno::DataStorage::ManagerCMM_Profile()->Get(this));
    } else {
        const auto fitted =
            Tavno::Document::UserCommands::FitDocumentSizeToThumbnailSize(m_WS->GetDocument()->GetSize(), pixels);
        // Stands in while no thumbnail is available: a white sheet in the document's proportions.
        // Each side is at least 1, because a QImage with a zero side is null and a very narrow
        // document could round down to that.
        image = QImage(qMax(fitted.width, 1), qMax(fitted.height, 1), QImage::Format_RGB32);
        image.fill(Qt::white);
    }
    if (tag == m_LastThumbnailTag)
        return;
    m_LastThumbnailTag = tag;
    image.setDevicePixelRatio(ratio);
    m_Ui->imgThumbnail->setPixmap(Tavno::Document::UserCommands::ConstructThumbnail(image, side));
}

// Decides which operations apply to a state. The state must lie in the active group, and that
// group must have a current position; otherwise the defaults are returned.
HistoryComponent::ActionStates HistoryComponent::actionStates(const UndoState* state) const
{
    ActionStates out;
    const UndoRedo* group = activeGroup();
    if (!state || !group || state->groupId != group->Id() || group->Position() == -1)
        return out;
    out.collapse = state->nestedGroupId != 0 || !state->children.empty();
    // Inside an isolation group only deletion and collapsing are decided; new documents and
    // snapshots belong to the root group.
    if (group->Id() != 0) {
        out.remove = true;
        return out;
    }
    out.newDocument = true;
    out.remove = state->kind != UndoRedo::htOpen;
    const int position = group->Position();
    const int last = int(group->Entries().size()) - 1;
    if (state->kind == UndoRedo::htSnapshot || state->kind == UndoRedo::htAutoSave)
        out.snapshot = false;
    else if (position < last)
        out.snapshot = group->Entries()[std::size_t(position) + 1].type == UndoRedo::htStep;
    else
        out.snapshot = state->kind == UndoRedo::htStep || (state->kind == UndoRedo::htOpen && position == 0);
    return out;
}

void HistoryComponent::IsolationGroupChanged()
{
    // Keeps bnEndGroup in step with the active group. The root group, no group, or a group without
    // an entry in the history all end in the disabled state at the bottom.
    const UndoRedo* group = activeGroup();
    if (group && group->Id() != 0) {
        if (const UndoRedo::DataHolder* entry = m_WS->History().GroupAsEntry(group)) {
            const QString text = HistoryText::Display(entry->undoText);
            m_Ui->bnEndGroup->setEnabled(group->SyncMode() != UndoRedo::ismSavedResult);
            m_Ui->bnEndGroup->setToolTip(QCoreApplication::translate("UndoRedo", "End %1").arg(text));
            return;
        }
    }
    m_Ui->bnEndGroup->setEnabled(false);
    m_Ui->bnEndGroup->setToolTip(QString());
}

// --- buttons and actions --------------------------------------------------------------------

void HistoryComponent::ActionFlipState()
{
    if (!canAct() || !m_WS->GetDocument())
        return;
    busy([this] { m_WS->FlipUndoRedoState(); });
}

void HistoryComponent::ActionUndo()
{
    if (!canAct() || !m_WS->GetDocument())
        return;
    busy([this] { m_WS->Undo(); });
}

void HistoryComponent::ActionRedo()
{
    if (!canAct() || !m_WS->GetDocument())
        return;
    busy([this] { m_WS->Redo(); });
}

void HistoryComponent::on_bnFlipState_clicked()
{
    ActionFlipState();
}

void HistoryComponent::on_bnEndGroup_clicked()
{
    const UndoRedo* group = activeGroup();
    // The group check covers a null m_WS too, and id 0 is excluded because the root group is not
    // an isolation group to be ended.
    if (group && group->Id() != 0)
        m_WS->EndIsolationGroup(group->Id(), false);
}

void HistoryComponent::on_bnNewDocument_clicked()
{
    const UndoRedo* group = activeGroup();
    if (canAct() && group && group->Id() == 0)
        emit CreateNewDocument(m_WS->GetDocument());
}

void HistoryComponent::on_bnCreateSnapshot_clicked()
{
    const UndoRedo* group = activeGroup();
    if (canAct() && group && group->Id() == 0)
        m_WS->CreateSnapshot(m_WS->NextSnapshotName(), false);
}

void HistoryComponent::on_bnDelete_clicked()
{
    if (!canAct())
        return;
    const UndoState* state = Item2State(m_Ui->treeHistory->currentItem(), 0);
    const UndoRedo* group = activeGroup();
    if (!state || !group)
        return;
    // The selected state is the current one: it goes with everything after it.
    const int from = (state->index == -3 && !state->children.empty()) ? state->children.front().index
                                                                       : group->Position();
    busy([this, from] { m_WS->UndoDelete(from, -1); });
}

void HistoryComponent::on_bnCollapse_clicked()
{
    if (!canAct())
        return;
    const UndoState* state = Item2State(m_Ui->treeHistory->currentItem(), 0);
    if (!state)
        return;
    // A state with index -3 acts through its children. Those with indexes 4, 5, 6 and 7 lead to
    // UndoDelete(4, 6), which spares the last one. The test for two children also keeps size() - 2
    // from wrapping below zero.
    if (state->index == -3 && state->children.size() >= 2) {
        const int first = state->children.front().index;
        const int beforeLast = state->children[state->children.size() - 2].index;
        busy([this, first, beforeLast] { m_WS->UndoDelete(first, beforeLast); });
    } else if (state->nestedGroupId != 0) {
        const unsigned id = state->nestedGroupId;
        busy([this, id] { m_WS->CollapseIsolationGroup(id); });
    }
}

void HistoryComponent::on_treeHistory_customContextMenuRequested(const QPoint&)
{
    if (!canAct())
        return;
    // The menu serves the current item, like the buttons, and not the position passed in.
    const UndoState* state = Item2State(m_Ui->treeHistory->currentItem(), 0);
    if (!state)
        return;
    const ActionStates states = actionStates(state);
    QMenu menu(this);
    // isVisibleTo tells whether the button was hidden within the panel, whatever the visibility of
    // the panel itself. A hidden button thus takes its menu entry with it.
    if (m_Ui->bnNewDocument->isVisibleTo(this)) {
        m_ActNewDocument->setEnabled(states.newDocument);
        menu.addAction(m_ActNewDocument);
    }
    m_ActSnapshot->setEnabled(states.snapshot);
    m_ActDelete->setEnabled(states.remove);
    m_ActCollapse->setEnabled(states.collapse);
    menu.addAction(m_ActSnapshot);
    menu.addAction(m_ActDelete);
    menu.addAction(m_ActCollapse);
    menu.exec(QCursor::pos());
}

void HistoryComponent::OnEndEditor(QTreeWidgetItem* item)
{
    const UndoState* state = Item2State(item, 0);
    if (!state || !canAct())
        return;
    // Announces the renamed state before the call. For index 5 in group 0, a notification sent
    // during RenameSnapshot with the position at 5 matches the pair and skips FillTree, so the
    // item just edited is not destroyed under the editor. The mark must be taken back right after,
    // or later changes to that state would go unseen.
    m_PendingGroup = state->groupId;
    m_PendingIndex = state->index;
    m_WS->RenameSnapshot(item->text(0));
    resetPending();
}

// --- style and language ---------------------------------------------------------------------

void HistoryComponent::ChangeStyle()
{
    Tavno::Style::setComponentPalette(m_Ui->treeHistory);
    m_UndoIcon = Tavno::Style::iconByPrefix(QStringLiteral("components/undo"));
    m_RedoIcon = Tavno::Style::iconByPrefix(QStringLiteral("components/redo"));
    m_Ui->bnFlipState->setIcon(m_UndoIcon);
    ChangeStyleTree(m_Ui->treeHistory->invisibleRootItem());
}

void HistoryComponent::ChangeStyleTree(QTreeWidgetItem* item)
{
    for (int i = 0; i < item->childCount(); ++i) {
        QTreeWidgetItem* child = item->child(i);
        const UndoState* state = Item2State(child, 0);
        // A snapshot keeps its own picture, and the walk does not go below it.
        if (!state || state->kind == UndoRedo::htSnapshot)
            continue;
        child->setData(0, Qt::DecorationRole, Tavno::Style::iconByPrefix(state->iconName));
        ChangeStyleTree(child);
    }
}

void HistoryComponent::Retranslate()
{
    // Has to run first: it puts back the texts of the form, and the calls after it set those that
    // depend on the current state.
    m_Ui->retranslateUi(this);
    RetranslateTree(m_Ui->treeHistory->invisibleRootItem());
    RetranslateActions();
    IsolationGroupChanged();
    // The document's line carries a date in the language's form.
    UpdateInfoText();
    if (m_WS)
        m_Ui->bnFlipState->setToolTip(m_WS->History().ToFlipTextInfo());
}

void HistoryComponent::RetranslateTree(QTreeWidgetItem* item)
{
    for (int i = 0; i < item->childCount(); ++i) {
        QTreeWidgetItem* child = item->child(i);
        const UndoState* state = Item2State(child, 0);
        // Snapshot names come from the user through the editor and are not translated.
        if (!state || state->kind == UndoRedo::htSnapshot)
            continue;
        // Translates again from the stored state text, not from what the item shows, so repeated
        // language changes do not build on one another.
        child->setData(0, Qt::DisplayRole, HistoryText::Display(state->text));
        RetranslateTree(child);
    }
}

void HistoryComponent::RetranslateActions()
{
    m_ActNewDocument->setText(QCoreApplication::translate("HistoryComponent", "New Document"));
    m_ActSnapshot->setText(QCoreApplication::translate("HistoryComponent", "Create Snapshot"));
    m_ActDelete->setText(QCoreApplication::translate("HistoryComponent", "Delete"));
    m_ActCollapse->setText(QCoreApplication::translate("HistoryComponent", "Collapse"));
}

} // namespace Tavno::GUI
