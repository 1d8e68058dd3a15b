#pragma once

// The print page controller as far as the main window drives it. Until the printing area
// exists this is a stand-in: it takes the image, the image window and the navigator, and it
// offers the parameter panel with its Cancel button; it lays out and prints nothing.
// GUI thread only.

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace Tavno {
namespace DataStorage {
class DataPyramid;
}
namespace DataView {
class ImageWindow;
class Navigator;
} // namespace DataView

class PrintFilterCore : public QObject {
    Q_OBJECT

public:
    explicit PrintFilterCore(QObject* parent);
    ~PrintFilterCore() override;

    // The parameter panel, made on the first call (later calls return the same widget). With
    // true its Cancel button ("btnCancel") emits CloseClicked(), with false it is hidden.
    QWidget* MakePropertyUI(bool withCancel) const;
    // Brings the panel's controls up to date with the current print parameters.
    void ParamsToUI() const;
    // How often the panel's controls were refreshed (fills and ParamsToUI calls).
    int paramsShown() const { return paramsShown_; }

signals:
    void CloseClicked();

private:
    mutable QPointer<QWidget> panel_;
    mutable int paramsShown_ = 0;
};

class PrintFilterCommon : public PrintFilterCore {
    Q_OBJECT

public:
    using PrintFilterCore::PrintFilterCore;

    // The image to print (it must outlive the connection) and the views of the page.
    void OnConnect(const DataStorage::DataPyramid& image, DataView::ImageWindow* window,
                   DataView::Navigator* navigator);
    void OnDisconnect();

    bool isConnected() const { return image_ != nullptr; }
    const DataStorage::DataPyramid* image() const { return image_; }
    DataView::ImageWindow* imageWindow() const { return window_; }
    DataView::Navigator* navigator() const { return navigator_; }

private:
    const DataStorage::DataPyramid* image_ = nullptr;
    DataView::ImageWindow* window_ = nullptr;
    DataView::Navigator* navigator_ = nullptr;
};

} // namespace Tavno
