#pragma once

// The publishing services as far as the main window drives them: the menu of services on the
// share button and the per-service dialog. Until the publishing area exists these are
// stand-ins: the dialog keeps what it is handed and uploads nothing. GUI thread only.

#include "document/ScriptablePtr.h"

#include <QDialog>
#include <QObject>
#include <QString>
#include <QStringList>

class QMenu;
class QToolButton;

namespace Tavno {
namespace DataStorage {
class DataPyramid;
}
namespace Document {
class MetaData;
}

namespace GUI {

class PublishMenu : public QObject {
    Q_OBJECT

public:
    explicit PublishMenu(QObject* parent);

    // The six service names in menu order.
    static QStringList services();
    // Gives the button a menu with one entry per service ("Facebook" and "Tumblr" hidden) and
    // returns it; the button owns the menu.
    QMenu* MakeMenu(QToolButton* button);

signals:
    void ServiceClicked(const QString& service);
};

} // namespace GUI

namespace Publish {

class PublishDialog : public QDialog {
    Q_OBJECT

public:
    PublishDialog(const QString& service, QWidget* parent);

    // Keeps the metadata and the address of the image (the caller keeps it alive while the
    // dialog runs).
    void SetDataSource(Document::shared_ptr<Document::MetaData> metaData, const DataStorage::DataPyramid& image);

    const QString& service() const { return service_; }
    const Document::shared_ptr<Document::MetaData>& metaData() const { return metaData_; }
    const DataStorage::DataPyramid* image() const { return image_; }

private:
    QString service_;
    Document::shared_ptr<Document::MetaData> metaData_;
    const DataStorage::DataPyramid* image_ = nullptr;
};

// A new dialog for one of the six services (exact names), with the parent; null for any other
// name. The caller runs and deletes it.
PublishDialog* MakePublishDialog(const QString& service, QWidget* parent);

} // namespace Publish
} // namespace Tavno
