#pragma once

// The abstract base of an interactive free transform of document contents. Bound to an image
// window's master viewport it shows the contents' outline with eight handles and the pivot,
// decides from the pointer what a drag does (move, rotate, scale, skew, move the pivot: the mode
// word) and shows the matching cursor, turns drags (snapped to the window's guides) and commands
// into changes of its state, previews the state through ApplyTransform(false) every 150 ms,
// scrolls the view while a drag leans on its edge and hands finished undo records to the
// concrete transform. The concrete transform receives the viewport's events (eventFilter),
// starts and ends drags and applies states to the document. GUI thread only.

#include "core/geometry/Point.h"
#include "core/geometry/Rect.h"
#include "document/ScriptablePtr.h"
#include "view/gpu/Decoration.h"
#include "view/window/WindowTypes.h"
#include "view/window/XFormRecords.h"
#include "view/window/XFormUndoItem.h"

#include <QBasicTimer>
#include <QCursor>
#include <QObject>
#include <QPixmap>
#include <QString>

#include <functional>
#include <vector>

namespace Tavno::DataView {
class ImageWindow;
}

namespace Tavno::GPU {
class FastViewport;
}

namespace Tavno::Document {

class DocumentData;
class WorkSpace;

namespace XFormUtils {

class Transform : public QObject {
    Q_OBJECT

public:
    // The parameters' mode becomes the restrict mode: 0, or the only operation the handles offer.
    Transform(WorkSpace* workSpace, shared_ptr<DocumentData>& document, const sXFromLParam& parameters,
              bool cutMarks);
    // A blank transform: nothing of the argument is read.
    Transform(const Transform& other);
    Transform& operator=(const Transform&) = delete;
    // Does not unbind: a concrete transform calls InitContentViewport(nullptr) first.
    ~Transform() override;

    // The viewport's events, while bound.
    bool eventFilter(QObject* watched, QEvent* event) override = 0;

    // Whether there are contents to transform.
    virtual bool HasContents() const = 0;
    // Binds to the window's master viewport (decorations, cursor, event filter, keys kept from
    // the window); null unbinds.
    virtual void InitContentViewport(DataView::ImageWindow* window);
    virtual void Cleanup(bool keep);
    // Ends the free transform: its state applied to the document for good, or the document as
    // it was before.
    virtual void Finish(bool apply) = 0;
    virtual void ChangeRestrictMode(eXFormMode mode);
    // The mode word and the cursor for a pointer at the viewport position.
    virtual void UpdateTransformModeByMouse(const Tavno::Detail::PointT<int>& pos);
    virtual void UpdateDecorations();
    virtual void UpdatePivotDecorations();
    // Whether a drag from the viewport position would cut the contents out.
    virtual bool CanCutMode(const Tavno::Detail::PointT<int>& pos) const;
    // Switches the concrete transform's cut mode.
    virtual void SetCutMode(bool on) = 0;
    // The current state to the document: a preview, or the final state of a command.
    virtual void ApplyTransform(bool final) = 0;
    // Called by the record's undo and redo.
    virtual void ApplyUndoItem(XFormUndoItem* item, bool undo) = 0;
    // A finished record; the receiver owns it.
    virtual void TakeUndoItem(XFormUndoItem* item) = 0;
    // The concrete transform's own history of the records it took.
    virtual bool CanUndo() const = 0;
    virtual bool CanRedo() const = 0;
    virtual void Undo() = 0;
    virtual void Redo() = 0;
    // Called with false as a command starts.
    virtual void PrepareCommand(bool flag) = 0;
    // The history text of the step the free transform makes when it finishes.
    virtual QString UndoText() const = 0;
    // False unbound; else whether the window's assistant offers a target of GetSnapMode.
    virtual bool CanSnap() const;
    // 43: image edges, grid, guides and layer rectangles.
    virtual DataView::SnapModeFlags GetSnapMode() const;

    // ---- handles and mode ----
    // At the window's current pointer.
    void UpdateTransformModeByMouse();
    // The untransformed contents (contents coordinates): handles, pivot and frame follow.
    void UpdateContentRect(const Tavno::Detail::RectT<double>& rect);
    // Keeps the press on the same contents point when the view moved under a drag.
    void ForceRefreshPressPos();
    // The handles (image coordinates) become the assistant's snap points.
    void HandlesToSnapPoints();

    // ---- editing ----
    // One drag step at the viewport position (the window's current pointer without one).
    void UpdateShapeByMouse(const Tavno::Detail::PointT<int>& pos);
    void UpdateShapeByMouse();
    // One programmatic change by the operation of the mode word.
    void UpdateShape(const Tavno::Detail::PointT<double>& amount);
    void RunCommand(const sXFromLParam& parameters, bool flag);
    // Hands a copy of the pending record to TakeUndoItem when it changed anything.
    void LocalCommit();
    void ResetPivot();

    // ---- snapping, on the transform's own shift ----
    void ResetSnapShift();
    void BeginSnapping();
    void CreateSnapShift(int delta, bool shift);
    Tavno::Detail::PointT<double> SnapToGuides(const Tavno::Detail::PointT<double>& point);
    Tavno::Detail::PointT<double> SnapToGuides(const Tavno::Detail::RectT<double>& rect);
    Tavno::Detail::PointT<double> SnapToGuides(const std::vector<Tavno::Detail::PointT<double>>& points);
    void EndSnapping();
    void SetSnapPoints(const std::vector<Tavno::Detail::PointT<double>>& points);

    // ---- timers ----
    void SetUpdateXFormTimer(bool on);
    void RestartUpdateXFormTimer();
    void SetAutoScrollTimer(bool on);

    // ---- reading ----
    int ModeWord() const { return modeWord; }
    int CursorKey() const { return cursorKey; }
    int RotateSector() const { return rotateSector; }
    const sXFromState& State() const { return state; }
    const QCursor& CursorRotate() const { return cursorRotate; }
    const QCursor& CursorSize(int i) const { return cursorSize[i & 3]; }
    const QCursor& CursorSkew(int i) const { return cursorSkew[i & 3]; }
    const QCursor& CursorMove() const { return cursorMove; }
    const QCursor& CursorMoveCut() const { return cursorMoveCut; }
    const QCursor& CursorMovePivot() const { return cursorMovePivot; }
    const QPixmap& RotatePixmap() const { return rotatePixmap; }
    const GPU::Decoration& Frame() const { return frame; }
    const GPU::Decoration& Handle(int k) const { return handles[k & 7]; }
    const GPU::Decoration& PivotMark() const { return pivotMark; }
    bool UpdateTimerActive() const { return updateTimer.isActive(); }
    bool AutoScrollTimerActive() const { return autoScrollTimer.isActive(); }

signals:
    // 1 after every local commit: the menu's undo and redo states may have changed.
    void MenuActionStateChanged(int what);

protected:
    void timerEvent(QTimerEvent* event) override;

    // The frame's transform: contents to viewport pixels.
    Tavno::tAffineTransform<double> FrameTransform() const;
    // A handle point (0 … 7, 8 the pivot) through the frame's transform.
    Tavno::Detail::PointT<double> HandleOnScreen(int handle) const;
    // Chooses and puts the cursor of the mode word for the position.
    void TransformModeCursor(const Tavno::Detail::PointT<int>& pos);

    WorkSpace* workSpace;
    shared_ptr<DocumentData>& document;
    eXFormMode restrictMode;
    Tavno::Detail::PointT<double> launchValue;
    bool launchFlag1;
    int launchNumber;
    bool launchFlag2;
    DataView::ImageWindow* imageWindow = nullptr;
    GPU::FastViewport* viewport = nullptr;
    bool commandRunning = false;
    bool pivotEnabled = true;
    bool rotateBySteps = false;
    bool keepProportions = false;
    int modeWord = 0;
    bool cutMarks;
    bool showHandles = true;
    Tavno::Detail::RectT<double> contentRect{0.0, 0.0, 0.0, 0.0};
    Tavno::Detail::PointT<double> pivotOffset{0.0, 0.0};
    sXFromState state;
    int updateInterval = 0;
    QBasicTimer updateTimer;
    QBasicTimer autoScrollTimer;
    Tavno::Detail::PointT<double> autoScrollStep{0.0, 0.0};
    Tavno::Detail::PointT<int> autoScrollPos{0, 0};
    Tavno::Detail::PointT<int> autoScrollGrip{0, 0};
    GPU::Decoration frame;
    GPU::Decoration handles[kHandleCount];
    GPU::Decoration pivotMark;
    sXFromState appliedState;
    sXFromState startState;
    Tavno::Detail::PointT<int> pressPos{0, 0};
    Tavno::Detail::PointT<int> originPos{0, 0};
    XFormUndoItem pendingUndo;
    Tavno::Detail::PointT<double> handlePos[kHandleCount];
    Tavno::Detail::PointT<double> pivotPos{0.0, 0.0};
    int cursorKey = -1;
    int rotateSector = -1;
    QCursor cursorDefault;
    QCursor cursorMove;
    QCursor cursorMoveCut;
    QCursor cursorMovePivot;
    QPixmap rotatePixmap;
    QCursor cursorRotate;
    QCursor cursorSize[4];
    QCursor cursorSkew[4];
    Tavno::Detail::PointT<double> snapShift{0.0, 0.0};
    Tavno::Detail::PointT<int> snapAxes{0, 0};

private:
    void BuildDecorations();
    void LoadCursors();
    // A drag step's snapping: the offset for the points in image coordinates, (0, 0) without
    // snapping or beyond nothing.
    Tavno::Detail::PointT<double> SnapOffset(const std::vector<Tavno::Detail::PointT<double>>& points);
    // The handles of a trial state in image coordinates.
    std::vector<Tavno::Detail::PointT<double>> TrialHandles(const sXFromState& trial, const std::vector<int>& which) const;
    // A viewport position as a scale or skew drag measures it: through startState into contents,
    // relative to the state's pivot.
    Tavno::Detail::PointT<double> DragContents(const Tavno::Detail::PointT<int>& p) const;
    // The value (scale or shear) of a scale or skew drag at contents point b: valueFor gives it or
    // refuses; with snapping, the handle's points on a trial state correct b once. True when the
    // state's field changed.
    using DragValue = std::function<bool(const Tavno::Detail::PointT<double>& b, Tavno::Detail::PointT<double>& out)>;
    bool EdgeDrag(int handle, Tavno::Detail::PointT<double> b, const DragValue& valueFor,
                  Tavno::Detail::PointT<double> sDocXForm::*field);
    bool DragMove(const Tavno::Detail::PointT<int>& p);
    bool DragRotate(const Tavno::Detail::PointT<int>& p);
    bool DragScale(const Tavno::Detail::PointT<int>& p);
    bool DragSkew(const Tavno::Detail::PointT<int>& p);
    void DragPivot(const Tavno::Detail::PointT<int>& p);
};

} // namespace XFormUtils

} // namespace Tavno::Document
