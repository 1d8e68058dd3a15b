#pragma once

// Common base of the selection tools: the create mode that decides how a new shape combines
// with the selection (chosen with the panel's buttons, overridden while Shift or Alt is held),
// the panel with the mode buttons, the command menu and the defaults button, and moving the
// existing selection with the arrow keys as one history step. The three history operations of
// a shape's job are the subclasses'. GUI thread; the job thread belongs to the subclasses.

#include "core/geometry/Point.h"
#include "core/geometry/Rect.h"
#include "document/jobs/WorkJobContext.h"
#include "tools/MyAbstractTool.h"
#include "tools/TwinPropertyUI.h"

#include <QCursor>
#include <QPointer>
#include <QString>

#include <memory>
#include <vector>

class QButtonGroup;
class QMenu;
class QPushButton;
class QToolButton;

namespace Tavno {

class DataUtils;

namespace DataStorage {
class DataChannel;
class DataPyramid;
}

class AbstractSelectionTool : public MyAbstractTool, public Document::WorkJobContext {
    Q_OBJECT

public:
    enum eCreateMode : std::int32_t { CreateNew = 0, CreateInclude = 1, CreateExclude = 2, CreateIntersect = 3 };

    explicit AbstractSelectionTool(QObject* parent);
    ~AbstractSelectionTool() override;

    QWidget* MakePropertyUI() const override;
    // The popup repeating the panel over the image window; null without panel or window.
    virtual QWidget* MakeContextUI() const;
    TwinPropertyUI& Twin() const { return twin; }
    void OnKeyPress(unsigned int key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool& handled,
                    unsigned long timeMs) override;

    // Re-reads the image and the selection; nothing here.
    virtual void CheckEnabled();
    virtual void SetCreateMode(eCreateMode mode, bool temporary);
    virtual bool TransactionBegin() = 0;
    virtual void TransactionCommit() = 0;
    virtual void TransactionRollback() = 0;
    // Arrow keys move the selection: 1 pixel, 10 with Shift, divided by a zoom below 1.
    virtual void MoveWithKeys(unsigned int key, Qt::KeyboardModifiers modifiers);

    // Shift: add; Shift+Alt: intersect; Alt: subtract; otherwise the chosen mode.
    eCreateMode CreateModeForKeyMod(Qt::KeyboardModifiers modifiers) const;

    eCreateMode CreateMode() const { return createMode; }
    eCreateMode ChosenCreateMode() const { return chosenCreateMode; }
    bool Busy() const { return busy; }
    bool Enabled() const { return enabled; }
    const QString& DisabledMessage() const { return disabledMessage; }
    QToolButton* ModeButton(int mode) const { return modeButtons[mode]; }
    QPushButton* DefaultsButton() const { return defaultsButton; }
    QMenu* CommandMenu() const { return commandMenu; }
    const std::vector<QWidget*>& PropertyWidgets() const { return propertyWidgets; }
    // The pointer over a selection that a press would drag, and over an image the tool cannot
    // work on; loaded on first use (they need the application's display).
    const QCursor& MoveCursor() const;
    const QCursor& DisabledCursor() const;

    // Set by the main window after construction.
    DataUtils* dataProvider = nullptr;
    bool enabled = true;

protected slots:
    virtual void PropertyUpdated();
    virtual void SetDefaults();
    virtual void ExecContextUI();
    virtual void Retranslate();

protected:
    // The popup may open for the pointer at viewportPos: an enabled tool, an image of at least
    // one pixel, the pointer over it.
    bool CanOpenContextUI(const Detail::PointT<int>& viewportPos) const;
    // The global pointer in the tool's viewport.
    Detail::PointT<int> PointerPos() const;
    // The view's zoom, 1 without a viewport.
    virtual double ViewZoom() const;
    // In new mode the existing selection's display is switched off while a shape is drawn.
    virtual void HideExistSelection();
    virtual void ShowExistSelection();
    // One history step "Move Selection" translating the active selection; false when none.
    bool MoveSelection(const Detail::PointT<int>& offset);

    eCreateMode createMode = CreateNew;
    eCreateMode chosenCreateMode = CreateNew;
    mutable QPointer<QWidget> propertyUI;
    mutable std::vector<QWidget*> propertyWidgets;
    mutable QToolButton* modeButtons[4] = {nullptr, nullptr, nullptr, nullptr};
    mutable QButtonGroup* modeGroup = nullptr;
    mutable QPushButton* defaultsButton = nullptr;
    mutable QToolButton* commandButton = nullptr;
    mutable QMenu* commandMenu = nullptr;
    QString disabledMessage;
    const DataStorage::DataChannel* selectionRaster = nullptr;
    Detail::PointT<int> selectionOffset{0, 0};
    Detail::RectT<int> selectionBounds;
    bool busy = false;
    mutable TwinPropertyUI twin;
    DataStorage::DataPyramid* hiddenSelection = nullptr;

private:
    mutable std::unique_ptr<QCursor> moveCursor;
    mutable std::unique_ptr<QCursor> disabledCursor;
};

} // namespace Tavno
