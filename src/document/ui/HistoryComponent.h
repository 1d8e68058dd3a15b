#pragma once

#include "document/DocumentData.h"

#include <QIcon>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <vector>

class QAction;
class QToolButton;
class QTreeWidgetItem;
class Ui_HistoryComponent;

namespace Tavno::Document {
class UndoRedo;
class WorkSpace;
} // namespace Tavno::Document

namespace Tavno::GUI {

class HistoryDelegate;

// The history panel: a thumbnail of the current document, an information label, the tree
// of the states of the work space's active history group and the buttons for flipping,
// ending a group, a new document, a checkpoint, deletion and collapsing. It keeps no history
// of its own: it reads the work space's undo/redo tree, changes it only through the work
// space, and redraws when the work space announces a change. GUI thread only.
class HistoryComponent : public QWidget {
    Q_OBJECT

public:
    enum eUiButton {
        bnFlipState = 0,
        bnNewDocument = 1,
        bnCreateSnapshot = 2,
        bnEndGroup = 3,
        bnDelete = 4,
        bnCollapse = 5,
    };

    // One shown entry. Items point at these (role 32), so a state's children are never
    // changed while items show them.
    struct UndoState {
        std::int32_t kind = 0; // 0 step, 1 opening entry, 2 snapshot, 3 auto-save snapshot
        std::uint32_t groupId = 0;
        std::uint32_t nestedGroupId = 0;
        std::int32_t index = -2; // -3 a run of equal steps, -2 the root
        const Tavno::Document::DocumentData* document = nullptr;
        QString iconName;
        QString text;
        bool hasItem = true;
        std::vector<UndoState> children;
    };

    explicit HistoryComponent(QWidget* parent = nullptr);
    ~HistoryComponent() override;

    QToolButton* GetUiButton(eUiButton button) const;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Inspection.
    Ui_HistoryComponent* form() const { return m_Ui; }
    HistoryDelegate* delegate() const { return m_Delegate; }
    const UndoState& rootState() const { return m_Root; }
    static UndoState* Item2State(const QTreeWidgetItem* item, int column);
    // The model of a group: one state per entry, nested groups inside, runs of three or more
    // equal plain steps in the root folded into one run state.
    static void UndoRedo2State(const Tavno::Document::UndoRedo& group, UndoState& state);

signals:
    void CreateNewDocument(Tavno::Document::DocumentData::ptr_t rSource);

public slots:
    void ConnectToWS(Tavno::Document::WorkSpace* pWS);
    void ActionUndo();
    void ActionRedo();
    void ActionFlipState();

private slots:
    void Retranslate();
    void ChangeStyle();
    void OnWorkSpaceBusyChanged();
    void OnThumbnailReady(int type, int id);
    void OnWorkSpaceChanges(int changes);
    void OnEndEditor(QTreeWidgetItem* item);
    void on_bnFlipState_clicked();
    void on_bnEndGroup_clicked();
    void on_bnNewDocument_clicked();
    void on_bnCreateSnapshot_clicked();
    void on_bnDelete_clicked();
    void on_bnCollapse_clicked();
    void on_treeHistory_currentItemChanged(QTreeWidgetItem* item, QTreeWidgetItem* previous);
    void on_treeHistory_customContextMenuRequested(const QPoint& pos);
    void CollapseOthers();
    // Makes the item of the history's position current again when the click that moved into
    // another group lost it with the rebuilt items.
    void SyncCurrentItem();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    struct ActionStates {
        bool newDocument = false;
        bool snapshot = false;
        bool remove = false;
        bool collapse = false;
    };

    void Rebuild();
    void FillInfo();
    // The document's name, model, size, profile and date under the thumbnail.
    void UpdateInfoText();
    static void GetMoreTextInfo(QString& text, const Tavno::Document::DocumentData& document);
    void MakeThumbnail();
    void IsolationGroupChanged();
    void RetranslateActions();
    void ChangeStyleTree(QTreeWidgetItem* item);
    void RetranslateTree(QTreeWidgetItem* item);

    void FillTree();
    void ConstructTree(UndoState& state, QTreeWidgetItem* parent);
    void UpdateTree(UndoState& state, QTreeWidgetItem* parent);
    QTreeWidgetItem* CreateTreeItem(UndoState& state, QTreeWidgetItem* parent, int index);
    static void FillFlatIndex(QTreeWidgetItem* item, int& counter);
    static QTreeWidgetItem* FindActiveTreeItem(const Tavno::Document::UndoRedo& group, QTreeWidgetItem* item);
    void UpdateActiveFlatIndex(QTreeWidgetItem* item);

    // The active group of the history's current view; null without a work space.
    const Tavno::Document::UndoRedo* activeGroup() const;
    ActionStates actionStates(const UndoState* state) const;
    bool canAct() const;
    void resetPending();
    void clearTree();
    // Forgets the item to keep expanded when it goes with `going`.
    void forgetItem(QTreeWidgetItem* going);
    // The busy cursor around a long history operation, after letting pending non-input
    // events (repaints) run.
    void busy(const std::function<void()>& operation);

    Ui_HistoryComponent* m_Ui = nullptr;
    // Not owned; cleared by Qt when the work space goes.
    QPointer<Tavno::Document::WorkSpace> m_WS;
    QString m_LastThumbnailTag = QStringLiteral("-");
    UndoState m_Root;
    std::uint32_t m_PendingGroup = std::uint32_t(-1);
    std::int32_t m_PendingIndex = -4;
    QIcon m_UndoIcon;
    QIcon m_RedoIcon;
    HistoryDelegate* m_Delegate = nullptr;
    std::int32_t m_Updating = 0;
    QAction* m_ActNewDocument = nullptr;
    QAction* m_ActSnapshot = nullptr;
    QAction* m_ActDelete = nullptr;
    QAction* m_ActCollapse = nullptr;
    QTreeWidgetItem* m_KeepExpanded = nullptr;
};

} // namespace Tavno::GUI
