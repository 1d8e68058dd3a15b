#pragma once

#include <QAbstractItemView>
#include <QVector>

namespace Tavno::Document::FileFormat {

class TavnoFileDialog;

// The file dialog's grid of thumbnails: equal cells, left to right and top to bottom, each with
// the entry's icon above its name; the cell follows the thumbnail-size header. Every paint
// reports the painted files to the icon provider (SendFileList), which loads them first.
// Geometry is computed from the row number: nothing is stored per item.
class FileDialogThumbView : public QAbstractItemView {
    Q_OBJECT

public:
    explicit FileDialogThumbView(QWidget* parent = nullptr);
    ~FileDialogThumbView() override;

    void init(TavnoFileDialog* dialog);
    void setGridSize(const QSize& size) { gridSize_ = size; }
    QSize gridSize() const { return gridSize_; }
    QSize contentsSize() const { return contentsSize_; }
    void setContentsSize(int width, int height) { contentsSize_ = QSize(width, height); }

    QRect visualRect(const QModelIndex& index) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint& point) const override;
    // Contents coordinates.
    QRect rectForIndex(const QModelIndex& index) const;
    QVector<QModelIndex> intersectingSet(const QRect& area) const;

signals:
    void SendFileList(const QStringList& paths);

public slots:
    void SetThumbnailSize(int ts);
    void updateGeometries() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex& index) const override;
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection& selection) const override;
    void startDrag(Qt::DropActions supportedActions) override;
    QStyleOptionViewItem viewOptions() const override;

private:
    QRect mapToViewport(const QRect& rect) const;
    QPoint offset() const;
    QItemSelection selection(const QRect& rect) const;
    QPixmap renderToPixmap(const QModelIndexList& indexes) const;
    bool isIndexValid(const QModelIndex& index) const;
    bool isIndexEnabled(const QModelIndex& index) const;
    bool isIndexDragEnabled(const QModelIndex& index) const;
    int columns() const;

    QSize gridSize_{-1, -1};
    QSize contentsSize_{-1, -1};
    TavnoFileDialog* dialog_ = nullptr;
};

} // namespace Tavno::Document::FileFormat
