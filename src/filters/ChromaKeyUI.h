#pragma once

#include "core/geometry/Point.h"
#include "filters/ChromaKeyThread.h"
#include "filters/WorkerHandOver.h"

#include <QWidget>

class Ui_ChromaKeyUIClass;
class colorButton;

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

// The chroma-key panel. While connected it is one workspace edit "ChromaKey": every control
// change restarts the worker, each finished result is written into the Foreground's mask (and
// colours) on the GUI thread, OK commits and Cancel rolls back (through Dlg_closed and the
// host's OnDisconnect). GUI thread only.
class ChromaKeyUI : public QWidget {
    Q_OBJECT

public:
    explicit ChromaKeyUI(QWidget* parent = nullptr);
    ~ChromaKeyUI() override;

    void OnConnect(Tavno::DataUtils* data, Tavno::DataView::ImageWindow* window, Tavno::DataView::Navigator* navigator);
    void OnDisconnect(bool ok);

    void toScreenFrom(const ns_ChromaKey::sParams& p);
    void fromScreenTo(ns_ChromaKey::sParams& p) const;

    bool isConnected() const { return dataUtils != nullptr; }
    Ui_ChromaKeyUIClass* form() const { return ui; }
    ns_ChromaKey::calcThread* worker() const { return thread; }
    int currentViewMode() const { return viewMode; }
    // No pass runs, none is queued and the last end has been handled.
    bool idle() const;

    colorButton* keyButtons[3];

signals:
    void Dlg_closed(bool ok);

public slots:
    void Retranslate();
    void OnViewModeChanged(int mode);
    void paramChanged();
    void runFinished();
    void on_btnDefault_clicked();
    void on_btnBox_accepted();
    void on_btnBox_rejected();

private slots:
    void restartPending();

private:
    bool hasDocument() const;
    void startWorker();
    // The requested parameters differ from the last result's and from those the last pass
    // took: a pass that ended without a result (element types it cannot compute) is not
    // started again for the same request.
    bool resultBehind() const;

    Ui_ChromaKeyUIClass* ui;
    Tavno::DataUtils* dataUtils = nullptr;
    Tavno::DataView::ImageWindow* imageWindow = nullptr;
    Tavno::DataView::Navigator* navigator = nullptr;
    Tavno::Document::EvalProgressBar* progressBar = nullptr;
    ns_ChromaKey::calcThread* thread;
    Tavno::Detail::PointT<int> layerOffset;
    Tavno::Detail::PointT<int> maskOffset;
    int viewMode = 0;
    ns_ChromaKey::sParams writtenParams;
    // This connection opened the workspace edit.
    bool editOpen = false;
    Tavno::Filters::WorkerHandOver handOver;
};
