#pragma once

// The rectangle, ellipse, lasso and polygonal-lasso selection tools: one class parameterised by
// the shape kind, with a thin subclass per kind for its meta-object (name, icon, description).
// A finished shape is handed to the tool's job thread, which rasterises it (optionally
// antialiased and feathered) into an 8-bit working mask between two blocking reports: -1 opens
// the history step named by the class information "ToolName", -2 merges the mask into the
// selection by the create mode and commits, -3 rolls back. The feather, antialias and create
// mode travel with the hand-over, so panel changes during a job do not reach it.
//
// Threads: the job data is written under the job mutex (DoFillJobData) and read by the job;
// the mask is written by the job and read by the GUI only inside the -2 report.

#include "core/datachannel/DataChannel.h"
#include "tools/AbstractSelectionTool.h"
#include "view/gpu/Decoration.h"


#include <atomic>
#include <functional>
#include <vector>

class QCheckBox;
namespace Tavno::Document {
class EvalProgressBar;
}
class QComboBox;
class QLabel;
class TavnoParam;

namespace Tavno {

class ISettings;

class ShapeSelectionTool : public AbstractSelectionTool {
    Q_OBJECT

public:
    enum eShapeType : std::int32_t { Rectangle = 0, Ellipse = 1, Freelines = 2, Polylines = 3 };

    ShapeSelectionTool(eShapeType type, QObject* parent);
    ~ShapeSelectionTool() override;

    void getToolParameters(ToolParameters& params) const override;
    void setToolParameters(const ToolParameters& params) override;
    QWidget* MakePropertyUI() const override;
    void OnKeyPress(unsigned int key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool& handled,
                    unsigned long timeMs) override;
    void OnKeyRelease(unsigned int key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool& handled,
                      unsigned long timeMs) override;
    void OnConnectImageWindow(DataView::ImageWindow* window) override;
    void OnDisconnectImageWindow() override;
    void OnMousePress(const Detail::PointT<int>& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                      Qt::MouseButton button, bool& handled, unsigned long timeMs,
                      const TabletInfo* tablet) override;
    void OnMouseRelease(const Detail::PointT<int>& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                        Qt::MouseButton button, bool& handled, unsigned long timeMs,
                        const TabletInfo* tablet) override;
    void OnMouseDblClick(const Detail::PointT<int>& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                         Qt::MouseButton button, bool& handled, unsigned long timeMs,
                         const TabletInfo* tablet) override;
    void OnMouseMove(const Detail::PointT<int>& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                     bool& handled, unsigned long timeMs, const TabletInfo* tablet) override;
    void OnImageZoom(double zoom) override;
    void OnViewportMove(const Detail::PointT<double>& imagePivot) override;
    void OnViewportSize(const Detail::SizeT<int>& viewportSize) override;
    // Redraws the shape in progress for the pointer at pos (viewport pixels).
    void UpdateShape(const Detail::PointT<int>& pos);
    // A press at pos would drag the selection: new mode, over a selected value of 128 or more.
    virtual void CheckDragSelection(const Detail::PointT<int>& pos);
    bool OverSelection() const { return overSelection; }
    // The shape in progress in viewport pixels (rectangle and ellipse), shown or not.
    const Detail::RectT<double>& ShapeRect() const { return shapeRect; }
    bool ShapeShown() const { return shapeShown; }
    // The selection's pixels following the pointer while they are dragged.
    const GPU::Decoration& DragImage() const { return dragImage; }
    void UpdateCursor(DataView::eCursorUpdateMode mode) override;
    void OnEnterEvent(const Detail::PointT<int>& pos) override;
    void OnLeaveEvent(const Detail::PointT<int>& pos) override;
    void OnMouseWheel(const Detail::PointT<int>& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                      int delta, Qt::Orientation orientation, bool& handled, unsigned long timeMs) override;
    // Moves the tool's own cursor to pos; with checkDrag the move cursor replaces it over a
    // selection that a press would drag.
    virtual void SetCursorPos(const Detail::PointT<int>& pos, bool checkDrag);
    // The cursor drawn at the pointer: the shape's symbol, a cross and the create-mode marker.
    const GPU::Decoration& CursorOverlay() const { return cursorOverlay; }
    int CursorMarker() const { return cursorMarker; }
    bool MoveCursorShown() const { return moveCursorShown; }
    bool CanInternalToolInDragging() const override { return true; }
    void CheckEnabled() override;
    void SetCreateMode(eCreateMode mode, bool temporary) override;
    bool TransactionBegin() override;
    void TransactionCommit() override;
    void TransactionRollback() override;

    virtual void SaveParameters(ISettings& settings) const;
    virtual void RestoreParameters(ISettings& settings);
    // Work-space change flags from the main window.
    virtual void OnWorkSpaceChanges(int flags);

    // Starts the job thread (the view's connection does it; tests and headless callers too).
    void StartJobThread();
    // Hands a finished shape to the job: a rectangle or ellipse in image space, or an outline
    // of image points (closed here when open). Lassos of 3 points or fewer and polygons of
    // fewer than 3 vertices are dropped.
    void HandOverRect(const Detail::RectT<double>& imageRect);
    bool HandOverOutline(const std::vector<Detail::PointT<double>>& points);
    // Polygon closing: a press within 500 ms of the last close starts nothing.
    bool WithinCloseGuard() const;
    void MarkOutlineClosed();
    // The monotonic clock of the close guard, in milliseconds; a test gives its own.
    using Clock = std::function<qint64()>;
    void SetClock(Clock clock);

    eShapeType ShapeType() const { return shapeType; }
    int Feather() const { return feather; }
    bool Antialias() const { return antialias; }
    bool FromCenter() const { return fromCenter; }
    int BoundsStyle() const { return boundsStyle; }
    Detail::SizeT<int> FixedRatio() const { return {fixedRatioX, fixedRatioY}; }
    Detail::SizeT<int> FixedSize() const { return {fixedSizeX, fixedSizeY}; }
    TavnoParam* FeatherControl() const { return featherControl; }
    QCheckBox* AntialiasBox() const { return antialiasBox; }
    QCheckBox* FromCenterBox() const { return fromCenterBox; }
    QComboBox* BoundsStyleBox() const { return boundsStyleBox; }
    TavnoParam* WidthControl() const { return widthControl; }
    TavnoParam* HeightControl() const { return heightControl; }
    bool Pressed() const { return pressed; }
    // The job's progress strip, made while the tool is bound to an image window; its cancel
    // resets the tool. The tool does not hand it to the window.
    Document::EvalProgressBar* ProgressBar() const;
    const DataStorage::ProgressData& JobProgress() const { return progress; }
    bool VerticesPending() const { return !points.empty(); }
    // GUI thread: a finished shape that the job thread has not opened its step for yet (handed
    // over, or taken and not yet reported). Once the step is open the work space shows it.
    bool ShapeUnderWay();

protected slots:
    void Retranslate() override;
    void PropertyUpdated() override;
    void SetDefaults() override;
    virtual void SignalFromWorkThread(int tag, const void* usedData);
    virtual void ResetTool();

protected:
    void DoFillJobData(const void* data) override;
    bool PrepareJobData() override;
    void EvalJob() override;
    void JobRanOutOfMemory() override;

    void applyStyleToControls(int style);
    void buildOverlays();
    // Shows the marker of mode m (5: the pointer would close the outline); without a selection
    // the add, subtract and intersect marks are not shown.
    void refreshMarker(int m);
    void showShape(bool on);
    Detail::PointT<double> imagePoint(const Detail::PointT<int>& pos) const;
    Detail::PointT<double> toView(const Detail::PointT<double>& p) const;
    void updateOutlineOverlay(int id);
    // Job thread: a blocking report whose hand-overs the thread sanitizer is told about.
    void report(int tag);
    // The drag point in viewport pixels: the selection's box snapped to the guides (moved by
    // the drag so far), then a whole image pixel when zoomed in.
    Detail::PointT<double> snapDrag(const Detail::PointT<int>& pos, bool moved) const;
    void startDrag(const Detail::PointT<int>& pos);
    void DragSelection(const Detail::PointT<int>& pos);
    void endDrag(const Detail::PointT<int>& pos);
    void placeDragImage(const Detail::PointT<double>& at);
    int clampMode(const QVariant& v) const;

    eShapeType shapeType;
    int feather = 0;
    bool antialias = false;
    bool fromCenter = false;
    int boundsStyle = 0;
    int fixedRatioX = 1, fixedRatioY = 1;
    int fixedSizeX = 64, fixedSizeY = 64;
    mutable TavnoParam* featherControl = nullptr;
    mutable QCheckBox* antialiasBox = nullptr;
    mutable QCheckBox* fromCenterBox = nullptr;
    mutable QLabel* boundsStyleLabel = nullptr;
    mutable QComboBox* boundsStyleBox = nullptr;
    mutable TavnoParam* widthControl = nullptr;
    mutable TavnoParam* heightControl = nullptr;
    bool pressed = false;
    bool constrain = false;
    Clock clock;
    // The clock's time of the last polygon close; negative before the first.
    qint64 lastCloseMs = -1;
    std::vector<Detail::PointT<double>> points;
    Detail::PointT<double> anchor{0.0, 0.0};
    Detail::PointT<double> lastPoint{0.0, 0.0};
    bool closeRequested = false;
    bool overSelection = false;
    bool dragging = false;
    Detail::PointT<double> dragStart{0.0, 0.0};
    Detail::RectT<double> shapeRect;
    bool shapeShown = false;
    bool cursorInView = false;
    bool moveCursorShown = false;
    int cursorMarker = 0;
    GPU::Decoration cursorOverlay;
    GPU::Decoration shapeOverlay;
    GPU::Decoration rubberOverlay;
    GPU::Decoration dragImage;
    QPointer<GPU::FastViewport> overlayViewport;
    // Guarded: the window that parents it may go first.
    QPointer<QWidget> progressBar;

    // Job data, written under the job mutex by the hand-over.
    Detail::RectT<double> jobRect;
    std::vector<Detail::PointT<double>> jobPoints;
    int jobCreateMode = 0;
    int jobFeather = 0;
    bool jobAntialias = false;
    // The job being evaluated: taken from the job data under the job mutex, so a hand-over
    // during a job waits for the next one. The GUI reads evalCreateMode inside the reports.
    Detail::RectT<double> evalRect;
    std::vector<Detail::PointT<double>> evalPoints;
    int evalCreateMode = 0;
    int evalFeather = 0;
    bool evalAntialias = false;
    // A taken job whose step the GUI may not have opened yet: set as the job data is taken
    // (under the job mutex), cleared before the job's last report.
    std::atomic<bool> evaluating{false};
    // The address the reports hand over.
    char reportToken = 0;
    // The job's working mask and what it wrote.
    DataStorage::DataChannel workChannel;
    Detail::RectT<int> filledRect;
};

class RectangleSelectionTool : public ShapeSelectionTool {
    Q_OBJECT
    Q_CLASSINFO("ToolIcon", "tools/rectangle_selection")
    Q_CLASSINFO("ToolName", "Rectangle Selection")
    Q_CLASSINFO("ToolDescription", "HINT_RectangleSelectionTool")
public:
    explicit RectangleSelectionTool(QObject* parent = nullptr) : ShapeSelectionTool(Rectangle, parent) {}
    // The job thread calls into the tool: it stops before any part of the object goes.
    ~RectangleSelectionTool() override { StopJobContext(); }
};

class EllipseSelectionTool : public ShapeSelectionTool {
    Q_OBJECT
    Q_CLASSINFO("ToolIcon", "tools/ellipse_selection")
    Q_CLASSINFO("ToolName", "Ellipse Selection")
    Q_CLASSINFO("ToolDescription", "HINT_EllipseSelectionTool")
public:
    explicit EllipseSelectionTool(QObject* parent = nullptr) : ShapeSelectionTool(Ellipse, parent) {}
    // The job thread calls into the tool: it stops before any part of the object goes.
    ~EllipseSelectionTool() override { StopJobContext(); }
};

class FreelinesSelectionTool : public ShapeSelectionTool {
    Q_OBJECT
    Q_CLASSINFO("ToolIcon", "tools/freelines_selection")
    Q_CLASSINFO("ToolName", "Freelines Selection")
    Q_CLASSINFO("ToolDescription", "HINT_FreelinesSelectionTool")
public:
    explicit FreelinesSelectionTool(QObject* parent = nullptr) : ShapeSelectionTool(Freelines, parent) {}
    // The job thread calls into the tool: it stops before any part of the object goes.
    ~FreelinesSelectionTool() override { StopJobContext(); }
};

class PolylinesSelectionTool : public ShapeSelectionTool {
    Q_OBJECT
    Q_CLASSINFO("ToolIcon", "tools/polylines_selection")
    Q_CLASSINFO("ToolName", "Polylines Selection")
    Q_CLASSINFO("ToolDescription", "HINT_PolylinesSelectionTool")
public:
    explicit PolylinesSelectionTool(QObject* parent = nullptr) : ShapeSelectionTool(Polylines, parent) {}
    // The job thread calls into the tool: it stops before any part of the object goes.
    ~PolylinesSelectionTool() override { StopJobContext(); }
};

} // namespace Tavno
