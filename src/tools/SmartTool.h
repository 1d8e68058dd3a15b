#pragma once

// The quick-selection brush (tool id 5). It edits the document's current selection, not the
// strokes or the mask. Tolerance 0: a plain round brush that sets (Subtract: clears) the
// selection under the pen. Tolerance above 0: every pixel under the pen is marked in the flood
// map and each one whose colour is close to the colour at the pen's newest position starts a
// colour flood in the 8-bit Lab copy (cByColorPotting on the seed wave); at each Apply small
// unreached holes of the map are closed and the map, softened by a 3 x 3 mean, is merged into
// the working copy of the selection. Modes: Replace (a new selection; a committed Replace
// stroke switches the tool to Add), Add, Subtract. One stroke is one undoable step.
//
// Threads: as every thread tool, the job thread draws (penCircle, penStroke, Apply) and the GUI
// thread copies the changes into the document inside its blocking reports; the working
// channels are touched by one side at a time. The mode of a stroke travels in each record's
// toolId (DoFillJobData), never read from `mode` by the drawing; the tolerance is read live.

#include "core/datachannel/DataChannel.h"
#include "core/geometry/Point.h"
#include "core/geometry/Region.h"
#include "core/pixel/PixelPlane.h"
#include "tools/ThreadTool.h"

#include <atomic>

class QMenu;
class QToolButton;
class QWidget;

namespace Tavno {

class DataUtils;

class SmartTool : public ThreadTool {
    Q_OBJECT

public:
    enum eToolMode { Replace = 0, Add = 1, Subtract = 2 };
    Q_ENUM(eToolMode)

    explicit SmartTool(QObject* parent);
    SmartTool(bool useSlaveViewport, QObject* parent);
    ~SmartTool() override;

    void setDataProv(DataUtils* prov) { dataProv = prov; }

    int Lambda() const { return lambda.load(); }
    eToolMode Mode() const { return mode; }

    void getToolParameters(ToolParameters& params) const override;
    void setToolParameters(const ToolParameters& params) override;
    QWidget* MakePropertyUI() const override;
    QWidget* MakeContextUI() const override;
    void OnDisconnectImageWindow() override;

    void DrawOne(const NodeInfo& node) override;
    void DrawPair(const NodeInfo& from, const NodeInfo& to) override;
    // Closes small holes of the flood map and merges it into the working selection.
    void Apply(int recMode) override;

    // Job thread (or any one thread owning the working channels). A segment from `from` to
    // `to` (the newest pen position) and the first dab of a stroke, radius r; the changed area,
    // widened to whole tiles and clipped to the image, goes to the dirty region.
    void penStroke(int recMode, const Detail::PointT<float>& from, const Detail::PointT<float>& to, float radius);
    void penCircle(int recMode, const Detail::PointT<float>& centre, float radius);
    // Fills the flood map's areas of fewer than 400 pixels that differ from value with value;
    // the filled areas' bounds widen `changed`.
    bool DeleteSmallHoles(Detail::RectT<int>& changed, int value);

    // The working data, for the reports and for painting outside a stroke (tests, benchmarks).
    DataStorage::DataChannel& SelectionWork() { return selectionWork; }
    DataStorage::DataChannel& FloodMap() { return floodMap; }
    DataStorage::PixelPlane& LabPlane() { return labPlane; }
    Detail::tRegion<int>& DirtyRegion() { return dirtyRegion; }
    const Detail::tRegion<int>& StrokeRegion() const { return strokeRegion; }
    const Detail::PointT<int>& SelectionOffset() const { return selectionOffset; }

    QToolButton* ContextModeButton(eToolMode m) const { return ctxModeButtons[m]; }
    QToolButton* PropertyModeButton(eToolMode m) const { return propModeButtons[m]; }
    TavnoParam* ContextToleranceParam() const { return ctxTolerance; }
    TavnoParam* PropertyToleranceParam() const { return propTolerance; }
    QToolButton* ContextCommandButton() const { return ctxCommand; }
    QToolButton* PropertyCommandButton() const { return propCommand; }
    QMenu* CommandMenu() const { return commandMenu; }

public slots:
    void setLambda(int x);
    void setMode(eToolMode mode);

protected slots:
    void SignalFromWorkThread(int tag, const void* userData) override;
    void AcceptContextUI(bool ok) override;
    void Retranslate() override;
    void setDefaults() override;
    virtual void modeChanged();

protected:
    void DoFillJobData(const void* data) override;

private:
    template <typename Shape>
    void drawShape(int recMode, const Detail::RectT<int>& box, const Shape& shape, const Detail::PointT<float>& ref);
    template <typename Shape>
    void plainBrush(int recMode, const Detail::RectT<int>& box, const Shape& shape, Detail::RectT<int>& changed);
    template <typename Shape>
    void floodStroke(int t, const Detail::RectT<int>& box, const Shape& shape, const Detail::PointT<float>& ref,
                     Detail::RectT<int>& changed);
    void addChanged(const Detail::RectT<int>& changed);
    void buildPanelRow(QWidget* panel, QToolButton** modes, QToolButton*& command, TavnoParam*& tolerance,
                       int leftMargin) const;

    std::atomic<int> lambda{25};
    eToolMode mode = Replace;
    mutable TavnoParam* ctxTolerance = nullptr;
    mutable TavnoParam* propTolerance = nullptr;
    mutable QToolButton* ctxModeButtons[3] = {nullptr, nullptr, nullptr};
    mutable QToolButton* propModeButtons[3] = {nullptr, nullptr, nullptr};
    mutable QToolButton* ctxCommand = nullptr;
    mutable QToolButton* propCommand = nullptr;
    mutable QMenu* commandMenu = nullptr;
    mutable int savedLambda = 25;
    mutable eToolMode savedMode = Replace;
    DataUtils* dataProv = nullptr;
    Detail::tRegion<int> dirtyRegion;
    Detail::tRegion<int> strokeRegion;
    Detail::PointT<int> selectionOffset{0, 0};
    unsigned selectionId = 0;
    DataStorage::DataChannel selectionWork;
    DataStorage::DataChannel floodMap;
    DataStorage::PixelPlane labPlane;
};

} // namespace Tavno
