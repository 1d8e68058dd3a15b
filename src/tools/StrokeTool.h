#pragma once

// The keep, drop and transition pencils and the stroke eraser: one object serves all four
// (tool ids 3, 1, 2, 4) and paints the 8-bit stroke channel with the values 2, 1, 3 and 0.
// Discs and segments are drawn on the job thread into a working copy of the channel, tile by
// tile; the GUI thread copies what was drawn into the stroke pyramid and records each stroke
// as one history step that stores the strokes in the document's metadata.

#include "core/datachannel/DataChannel.h"
#include "core/geometry/Region.h"
#include "tools/ThreadTool.h"

namespace Tavno {

class DataUtils;

class StrokeTool : public ThreadTool {
    Q_OBJECT

public:
    explicit StrokeTool(QObject* parent);
    StrokeTool(bool useSlaveViewport, QObject* parent);
    ~StrokeTool() override;

    void setDataProv(DataUtils* prov) { dataProv = prov; }

    // The value a tool id paints, or -1 for ids that paint nothing.
    static int StrokeValue(int toolId);

    // Job thread (or any single thread owning workStrokes): a disc and a round-capped segment.
    void penCircle(int toolId, const Detail::PointT<float>& centre, float radius);
    void penStroke(int toolId, const Detail::PointT<float>& from, const Detail::PointT<float>& to, float radius,
                   bool snapped);

    void DrawOne(const NodeInfo& node) override;
    void DrawPair(const NodeInfo& from, const NodeInfo& to) override;
    QWidget* MakeContextUI() const override;
    QWidget* MakePropertyUI() const override;
    void OnDisconnectImageWindow() override;

    // For painting outside a stroke (tests, benchmarks): the working channel and its changes.
    DataStorage::DataChannel& WorkStrokes() { return workStrokes; }
    Detail::tRegion<int>& DirtyRegion() { return dirtyRegion; }
    const Detail::tRegion<int>& StrokeRegion() const { return strokeRegion; }

protected slots:
    void SignalFromWorkThread(int tag, const void* userData) override;

private:
    template <typename Shape>
    void paintTiles(int value, const Detail::RectT<int>& box, const Shape& shape);

    DataUtils* dataProv = nullptr;
    Detail::tRegion<int> dirtyRegion;
    Detail::tRegion<int> strokeRegion;
    DataStorage::DataChannel workStrokes;
};

} // namespace Tavno
