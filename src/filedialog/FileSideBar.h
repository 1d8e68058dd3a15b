#pragma once

#include <QListView>
#include <QUrl>

namespace Tavno::Document::FileFormat {

class FileUrlModel;
class TavnoFileSystemModel;

// The file dialog's list of places. A click tells the window where to go (goToUrl); places are
// removed by the context menu or the Delete key, and folders dropped on it become places.
class FileSideBar : public QListView {
    Q_OBJECT

public:
    explicit FileSideBar(QWidget* parent = nullptr);
    ~FileSideBar() override;

    void init(TavnoFileSystemModel* model, const QList<QUrl>& urls);
    void setUrls(const QList<QUrl>& list);
    void addUrls(const QList<QUrl>& list, int row);
    QList<QUrl> urls() const;
    // Selects the place of `url` without emitting goToUrl.
    void selectUrl(const QUrl& url);
    FileUrlModel* urlModel() const { return urlModel_; }

    QSize sizeHint() const override;

signals:
    void goToUrl(const QUrl& url);

protected:
    bool event(QEvent* e) override;
    void focusInEvent(QFocusEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;

private slots:
    void clicked(const QModelIndex& index);
    void showContextMenu(const QPoint& position);
    void removeEntry();

private:
    FileUrlModel* urlModel_ = nullptr;
};

} // namespace Tavno::Document::FileFormat
