/*
 * Lays out, paints and selects the thumbnails on a grid worked out from row numbers.
 * updateGeometries turns the row count and the cell size into the contents size, whose width gives
 * columns() the cells to a line. rectForIndex leads from a row to its cell and intersectingSet
 * from an area back to rows; painting, hit tests and selection rest on this pair. Both work in
 * contents coordinates, and offset(), taken from the scroll bar, converts from and to the
 * viewport's. A new cell size therefore needs a run of updateGeometries before the columns are
 * right.
 */
#include "filedialog/FileDialogThumbView.h"

#include "filedialog/HeaderWidget.h"
#include "filedialog/TavnoFileDialog.h"
#include "filedialog/TavnoFileSystemModel.h"

#include <QDir>
#include <QDrag>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QPaintEvent>
#include <QScrollBar>

#include <algorithm>

namespace Tavno::Document::FileFormat {

FileDialogThumbView::FileDialogThumbView(QWidget* parent) : QAbstractItemView(parent)
{
    // A line takes as many cells as fit the width, so the view scrolls only vertically and
    // horizontalOffset is fixed at 0.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

FileDialogThumbView::~FileDialogThumbView() = default;

void FileDialogThumbView::init(TavnoFileDialog* dialog)
{
    dialog_ = dialog;
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::EditKeyPressed);
    setContextMenuPolicy(Qt::CustomContextMenu);
    setDragDropMode(QAbstractItemView::DragOnly);
    setIconSize(QSize(96, 96));
    gridSize_ = QSize(116, 116);
    // The dialog's header must exist before init: without it nothing is connected here.
    if (dialog_ && dialog_->header())
        connect(dialog_->header(), &HeaderWidget::valueChanged, this, &FileDialogThumbView::SetThumbnailSize);
    verticalScrollBar()->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
}

void FileDialogThumbView::SetThumbnailSize(int ts)
{
    // A cell is 20 pixels larger than the icon each way, as in init (96 and 116). A changed icon
    // size makes Qt schedule a layout, in which updateGeometries counts the lines with the new
    // cell.
    gridSize_ = QSize(ts + 20, ts + 20);
    setIconSize(QSize(ts, ts));
}

int FileDialogThumbView::horizontalOffset() const
{
    return 0;
}

int FileDialogThumbView::verticalOffset() const
{
    return verticalScrollBar()->value();
}

QPoint FileDialogThumbView::offset() const
{
    return QPoint(horizontalOffset(), verticalOffset());
}

QRect FileDialogThumbView::mapToViewport(const QRect& rect) const
{
    if (!rect.isValid())
        return rect;
    return rect.translated(-offset());
}

int FileDialogThumbView::columns() const
{
    // At least 1, since rectForIndex and moveCursor divide by it. A contents width of 500 with
    // cells of 116 gives 4.
    return std::max(1, gridSize_.width() > 0 ? contentsSize_.width() / gridSize_.width() : 1);
}

QRect FileDialogThumbView::rectForIndex(const QModelIndex& index) const
{
    // Only children of the root index have a cell; the null rectangle for others is what scrollTo
    // tests for.
    if (!index.isValid() || index.model() != model() || index.parent() != rootIndex())
        return QRect();
    const int cols = columns();
    const int r = index.row();
    return QRect((r % cols) * gridSize_.width(), (r / cols) * gridSize_.height(), gridSize_.width(),
                 gridSize_.height());
}

QRect FileDialogThumbView::visualRect(const QModelIndex& index) const
{
    return mapToViewport(rectForIndex(index));
}

QVector<QModelIndex> FileDialogThumbView::intersectingSet(const QRect& area) const
{
    QVector<QModelIndex> found;
    if (!model())
        return found;
    const auto* fsModel = qobject_cast<const TavnoFileSystemModel*>(model());
    // This root has to be the view's rootIndex() as well: rectForIndex gives no rectangle to
    // children of another parent, so none of them would be found.
    const QModelIndex root = fsModel ? fsModel->index(fsModel->rootPath()) : rootIndex();
    const int n = model()->rowCount(root);
    if (n == 0 || gridSize_.width() <= 0 || gridSize_.height() <= 0)
        return found;
    // Only the rows whose cells can meet the area.
    const int cols = columns();
    const int firstLine = std::max(0, area.top() / gridSize_.height());
    const int lastLine = std::max(0, area.bottom() / gridSize_.height());
    const int first = std::min(n, firstLine * cols);
    const int last = std::min(n - 1, (lastLine + 1) * cols - 1);
    for (int r = first; r <= last; ++r) {
        const QModelIndex child = model()->index(r, 0, root);
        if (rectForIndex(child).intersects(area))
            found.append(child);
    }
    return found;
}

QModelIndex FileDialogThumbView::indexAt(const QPoint& point) const
{
    // The viewport point becomes a one-pixel area of the contents. Beside or below the cells the
    // set is empty and the result invalid.
    const QVector<QModelIndex> set = intersectingSet(QRect(point + offset(), QSize(1, 1)));
    const QModelIndex index = set.isEmpty() ? QModelIndex() : set.last();
    if (index.isValid() && visualRect(index).contains(point))
        return index;
    return QModelIndex();
}

void FileDialogThumbView::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    const QRect cell = rectForIndex(index);
    if (cell.isNull())
        return;
    QScrollBar* bar = verticalScrollBar();
    const int height = viewport()->height();
    int value = bar->value();
    switch (hint) {
    case PositionAtTop:
        value = cell.top();
        break;
    case PositionAtBottom:
        // bottom() is the last pixel inside the cell, hence the + 1: a cell from 232 to 347 in a
        // viewport 300 high gives 48.
        value = cell.bottom() + 1 - height;
        break;
    case PositionAtCenter:
        value = cell.center().y() - height / 2;
        break;
    default:
        // Only as far as it takes to show the whole cell.
        if (cell.top() < value)
            value = cell.top();
        else if (cell.bottom() + 1 > value + height)
            value = cell.bottom() + 1 - height;
        break;
    }
    // The bar limits the value to the range set by updateGeometries, so a target before the start
    // or past the end needs no check here.
    bar->setValue(value);
}

QModelIndex FileDialogThumbView::moveCursor(CursorAction action, Qt::KeyboardModifiers)
{
    // The keys move through the grid as it is laid out: by cells, lines and pages.
    if (!model())
        return QModelIndex();
    const QModelIndex root = rootIndex();
    const int n = model()->rowCount(root);
    if (n == 0)
        return QModelIndex();
    const QModelIndex current = currentIndex();
    const bool here = current.isValid() && current.parent() == root;
    const int row = here ? current.row() : 0;
    // With no current item in this folder, every action but MoveEnd starts at the first cell.
    if (!here && action != MoveEnd)
        return model()->index(0, 0, root);
    const int cols = columns();
    // Whole lines on screen, but at least 1, so that the page keys still move when the viewport is
    // lower than a cell.
    const int lines = gridSize_.height() > 0 ? std::max(1, viewport()->height() / gridSize_.height()) : 1;
    int next = row;
    switch (action) {
    case MoveHome:
        next = 0;
        break;
    case MoveEnd:
        next = n - 1;
        break;
    case MoveLeft:
    case MovePrevious:
        next = row - 1;
        break;
    case MoveRight:
    case MoveNext:
        next = row + 1;
        break;
    case MoveUp:
        next = row - cols;
        break;
    // With 10 rows in 4 columns, down from row 7 leads to row 9, as row 11 doesn't exist; from row
    // 8, already on the last line, it stays.
    case MoveDown:
        // From the line above a shorter last line, to its last cell.
        next = row + cols < n ? row + cols : (row / cols < (n - 1) / cols ? n - 1 : row);
        break;
    case MovePageUp:
        // Past the top, the column is kept: from row 9 in 4 columns it ends on row 1.
        next = row - lines * cols;
        if (next < 0)
            next = row % cols;
        break;
    case MovePageDown:
        next = std::min(n - 1, row + lines * cols);
        break;
    }
    // Holds left at the first row and right at the last; up from the first line ends on row 0.
    next = std::clamp(next, 0, n - 1);
    return model()->index(next, 0, root);
}

bool FileDialogThumbView::isIndexHidden(const QModelIndex&) const
{
    return false;
}

bool FileDialogThumbView::isIndexValid(const QModelIndex& index) const
{
    return index.row() >= 0 && index.column() >= 0 && index.model() == model();
}

bool FileDialogThumbView::isIndexEnabled(const QModelIndex& index) const
{
    return model()->flags(index) & Qt::ItemIsEnabled;
}

bool FileDialogThumbView::isIndexDragEnabled(const QModelIndex& index) const
{
    return model()->flags(index) & Qt::ItemIsDragEnabled;
}

void FileDialogThumbView::updateGeometries()
{
    if (!model())
        return;
    const int vw = viewport()->width();
    const int vh = viewport()->height();
    const int sb = verticalScrollBar()->sizeHint().width();
    const int n = model()->rowCount(rootIndex());
    // A visible bar has already narrowed the viewport. Adding its width back starts the
    // calculation from the same width whether the bar shows now or not.
    int w = verticalScrollBar()->isVisible() ? vw + sb : vw;
    int h = 0;
    if (n >= 1 && gridSize_.width() > 0) {
        auto heightFor = [&](int width) {
            const int cols = std::max(1, width / gridSize_.width());
            // Rounds up to full lines: 10 rows in 4 columns make 3 lines, 348 high with cells of
            // 116.
            return (n + cols - 1) / cols * gridSize_.height();
        };
        h = heightFor(w);
        // The bar is needed and takes its width, which can cost a column and add lines: 470 wide
        // holds 4 cells of 116, but less a bar of 15 only 3, so 10 rows then need 4 lines.
        if (h > vh) {
            w -= sb;
            h = heightFor(w);
        }
    }
    contentsSize_ = QSize(w, h);
    if (!rect().isEmpty() && n >= 1) {
        verticalScrollBar()->setSingleStep(20);
        verticalScrollBar()->setPageStep(vh);
        verticalScrollBar()->setRange(0, std::max(0, h - vh));
    } else {
        verticalScrollBar()->setRange(0, 0);
    }
    // Comes last because the base class places open editors by visualRect, which needs the new
    // contents size and scroll range.
    QAbstractItemView::updateGeometries();
}

void FileDialogThumbView::keyPressEvent(QKeyEvent* event)
{
    if (!dialog_ || !dialog_->itemViewKeyboardEvent(event))
        QAbstractItemView::keyPressEvent(event);
    event->accept();
}

QStyleOptionViewItem FileDialogThumbView::viewOptions() const
{
    QStyleOptionViewItem option = QAbstractItemView::viewOptions();
    option.showDecorationSelected = false;
    option.decorationPosition = QStyleOptionViewItem::Top;
    option.displayAlignment = Qt::AlignCenter;
    return option;
}

void FileDialogThumbView::paintEvent(QPaintEvent* event)
{
    const QRect area = event->rect().translated(offset());
    const QVector<QModelIndex> items = intersectingSet(area);
    QStringList paths;
    // Runs backwards, so the receiver gets the lowest painted row first.
    for (int i = items.size() - 1; i >= 0; --i)
        paths.append(QDir::fromNativeSeparators(items[i].data(TavnoFileSystemModel::FilePathRole).toString()));
    emit SendFileList(paths);

    QStyleOptionViewItem option = viewOptions();
    // A scroll area's paint events are for its viewport, so the painter has to be opened on that
    // and not on the view.
    QPainter painter(viewport());
    const QModelIndex current = currentIndex();
    const bool focus = (hasFocus() || viewport()->hasFocus()) && current.isValid();
    const QStyle::State state = option.state;
    for (const QModelIndex& item : items) {
        option.rect = visualRect(item);
        // Starts again from the plain state; otherwise one selected cell would mark those painted
        // after it.
        option.state = state;
        if (selectionModel() && selectionModel()->isSelected(item))
            option.state |= QStyle::State_Selected;
        if (focus && current == item)
            option.state |= QStyle::State_HasFocus;
        itemDelegate()->paint(&painter, option, item);
    }
}

QItemSelection FileDialogThumbView::selection(const QRect& rect) const
{
    QItemSelection result;
    const QVector<QModelIndex> set = intersectingSet(rect);
    if (set.isEmpty())
        return result;
    QModelIndex first = set.first();
    QModelIndex previous = first;
    for (int i = 1; i < set.size(); ++i) {
        const QModelIndex idx = set[i];
        // A gap in the rows closes a range: rows 4, 5, 6 and 9 become 4 to 6 and 9. The last range
        // is closed after the loop.
        if (idx.row() != previous.row() + 1) {
            result.select(first, previous);
            first = idx;
        }
        previous = idx;
    }
    result.select(first, previous);
    return result;
}

void FileDialogThumbView::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command)
{
    if (!selectionModel())
        return;
    const QRect bounds(0, 0, std::max(viewport()->width(), contentsRect().width()),
                       std::max(viewport()->height(), contentsRect().height()));
    if (!rect.intersects(bounds))
        return;
    QItemSelection chosen;
    // A single point, as from a click, takes the one enabled cell under it.
    if (rect.width() == 1 && rect.height() == 1) {
        const QVector<QModelIndex> set = intersectingSet(rect.translated(offset()));
        const QModelIndex hit = set.isEmpty() ? QModelIndex() : set.last();
        if (hit.isValid() && isIndexEnabled(hit))
            chosen.select(hit, hit);
    } else if (state() == DragSelectingState) {
        // A rubber band takes just the cells it touches, unlike the branch below, which takes all
        // between two ends in reading order.
        chosen = selection(rect.translated(offset()));
    } else {
        auto lastAt = [&](const QPoint& p) {
            const QVector<QModelIndex> set = intersectingSet(QRect(p + offset(), QSize(1, 1)));
            return set.isEmpty() ? QModelIndex() : set.last();
        };
        const QModelIndex tl = lastAt(rect.topLeft());
        const QModelIndex br = lastAt(rect.bottomRight());
        if (tl.isValid() && br.isValid() && isIndexEnabled(tl) && isIndexEnabled(br)) {
            QRect first = rectForIndex(tl);
            QRect last = rectForIndex(br);
            const bool rtl = isRightToLeft();
            // A selection made upwards has its ends the other way round; the steps below need the
            // upper line in first.
            if (first.center().y() > last.center().y())
                std::swap(first, last);
            QRect middle;
            // Left to right with 4 columns, rows 1 to 10 split into 1 to 3 (first, stretched to
            // the line's end), 4 to 7 (middle) and 8 to 10 (last, stretched to its start).
            if (first.top() != last.top()) {
                if (rtl)
                    first.setLeft(0);
                else
                    first.setRight(contentsSize_.width());
                if (rtl)
                    last.setRight(contentsSize_.width());
                else
                    last.setLeft(0);
            } else if (first.left() > last.right()) {
                // Both ends are on one line here. Left to right, the left one's rectangle is
                // stretched to reach the other, which takes in the cells between.
                if (rtl)
                    first.setLeft(last.right());
                else
                    last.setRight(first.left());
            } else {
                if (rtl)
                    last.setLeft(first.right());
                else
                    first.setRight(last.left());
            }
            // For neighbouring lines the middle gets, say, top 116 and bottom 115; that isn't
            // valid, and it is left out below.
            if (first.bottom() < last.top()) {
                const bool grid = gridSize_.isValid() && !gridSize_.isNull();
                middle.setTop(grid ? first.top() + gridSize_.height() : first.bottom() + 1);
                middle.setBottom(last.top() - 1);
                middle.setLeft(std::min(first.left(), last.left()));
                middle.setRight(std::max(first.right(), last.right()));
            }
            chosen.merge(selection(first), QItemSelectionModel::Select);
            if (middle.isValid())
                chosen.merge(selection(middle), QItemSelectionModel::Select);
            chosen.merge(selection(last), QItemSelectionModel::Select);
        }
    }
    // An empty choice is passed on too: with a command that clears, a click beside the cells
    // deselects everything.
    selectionModel()->select(chosen, command);
}

QRegion FileDialogThumbView::visualRegionForSelection(const QItemSelection& selection) const
{
    QRegion region;
    const QRect viewportRect = viewport()->rect();
    for (const QItemSelectionRange& range : selection) {
        // Ranges under another parent have no cells in this grid.
        if (!range.isValid() || range.parent() != rootIndex())
            continue;
        for (int r = range.top(); r <= range.bottom(); ++r) {
            const QRect rect = visualRect(model()->index(r, 0, rootIndex()));
            if (viewportRect.intersects(rect))
                region += rect;
        }
    }
    return region;
}

QPixmap FileDialogThumbView::renderToPixmap(const QModelIndexList& indexes) const
{
    if (indexes.isEmpty())
        return QPixmap();
    // The last dragged entry's icon stands for the whole drag.
    const QIcon icon = qvariant_cast<QIcon>(indexes.last().data(Qt::DecorationRole));
    return icon.pixmap(gridSize_, QIcon::Normal, QIcon::Off);
}

void FileDialogThumbView::startDrag(Qt::DropActions supportedActions)
{
    QModelIndexList indexes;
    for (const QModelIndex& idx : selectedIndexes())
        if (isIndexDragEnabled(idx))
            indexes.append(idx);
    if (indexes.isEmpty())
        return;
    // The caller owns the new data; setMimeData below hands it to the drag.
    QMimeData* data = model()->mimeData(indexes);
    if (!data)
        return;
    const QPixmap pixmap = renderToPixmap(indexes);
    auto* drag = new QDrag(this);
    drag->setPixmap(pixmap);
    drag->setMimeData(data);
    drag->setHotSpot(QPoint(pixmap.width() / 2, pixmap.height() / 2));
    // Proposes copying where it is supported; with IgnoreAction QDrag picks its default from the
    // supported actions.
    const Qt::DropAction defaultAction = (supportedActions & Qt::CopyAction) && dragDropMode() != InternalMove
                                             ? Qt::CopyAction
                                             : Qt::IgnoreAction;
    drag->exec(supportedActions, defaultAction);
}

} // namespace Tavno::Document::FileFormat
