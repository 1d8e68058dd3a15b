#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QPixmap>
#include <QString>
#include <QStringList>

namespace Tavno {
namespace IconView {

// The image files of one folder with a thumbnail each, for a list view in icon mode.
class cModel : public QAbstractListModel {
    Q_OBJECT

public:
    explicit cModel(QObject* parent = nullptr);
    ~cModel() override;

    // Loads the folder's TIFF, BMP, PNG and JPEG files (by name, ignoring case) with thumbnails
    // of at most 120 pixels; a file without one gets a null thumbnail. False, with the model
    // unchanged, when the folder is missing or holds no such file.
    bool openZip(const QString& folder);
    // Empties the model.
    void downZip();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    // The thumbnail (decoration role) and the file name (tooltip role) of a row.
    QVariant data(const QModelIndex& index, int role) const override;

    bool isOpened() const { return opened; }
    QString folder() const { return folderPath; }

private:
    bool opened = false;
    QString folderPath;
    QStringList names;
    QList<QPixmap> thumbnails;
};

} // namespace IconView
} // namespace Tavno
