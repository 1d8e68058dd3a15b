#pragma once

#include "core/datachannel/DataChannel.h"
#include "core/geometry/Point.h"
#include "filters/RefineEdgeThread.h"
#include "filters/WorkerHandOver.h"

#include <QWidget>

class Ui_RefineEdgeUIClass;

namespace Tavno {
class DataUtils;
namespace DataView {
class ImageWindow;
class Navigator;
} // namespace DataView
namespace Document {
class EvalProgressBar;
}
} // namespace Tavno

// The refine-edge panel. While connected it is one workspace edit "Refine" on the active
// selection (when one exists) or the Foreground's mask and colours: every change restarts the
// worker, each finished pass is written at once on the GUI thread, OK commits and Cancel rolls
// back (through Dlg_closed and the host's OnDisconnect). GUI thread only.
class RefineEdgeUI : public QWidget {
    Q_OBJECT

public:
    explicit RefineEdgeUI(QWidget* parent = nullptr);
    ~RefineEdgeUI() override;

    void OnConnect(Tavno::DataUtils* data, Tavno::DataView::ImageWindow* window, Tavno::DataView::Navigator* navigator);
    void OnDisconnect(bool accept);

    void toScreenFrom(const ns_RefineEdge::sParams& p);
    void fromScreenTo(ns_RefineEdge::sParams& p) const;

    bool isConnected() const { return dataUtils != nullptr; }
    Ui_RefineEdgeUIClass* form() const { return ui; }
    ns_RefineEdge::calcThread* worker() const { return thread; }
    int currentViewMode() const { return viewMode; }
    // No pass runs, none is queued and the last end has been handled.
    bool idle() const;

signals:
    void Dlg_closed(bool accepted);

private slots:
    void Retranslate();
    void OnViewModeChanged(int mode);
    void channelChanged();
    void paramChanged();
    void runFinished();
    void on_btnDefault_clicked();
    void on_btnBox_accepted();
    void on_btnBox_rejected();
    void restartPending();

private:
    bool hasDocument() const;
    void startWorker();
    // The requested parameters differ from the last result's and from those the last pass
    // took: a pass that ended without a result (element types it cannot compute) is not
    // started again for the same request.
    bool resultBehind() const;

    Ui_RefineEdgeUIClass* ui;
    Tavno::DataUtils* dataUtils = nullptr;
    Tavno::DataView::ImageWindow* imageWindow = nullptr;
    Tavno::DataView::Navigator* navigator = nullptr;
    Tavno::Document::EvalProgressBar* progressBar = nullptr;
    ns_RefineEdge::calcThread* thread;
    Tavno::Detail::PointT<int> layerOffset;
    Tavno::Detail::PointT<int> maskOffset;
    Tavno::Detail::PointT<int> selectionOffset;
    Tavno::DataStorage::DataChannel maskCopy;
    Tavno::DataStorage::DataChannel selectionCopy;
    bool hasSelection = false;
    int viewMode = 0;
    ns_RefineEdge::sParams writtenParams;
    bool editOpen = false;
    Tavno::Filters::WorkerHandOver handOver;
};
