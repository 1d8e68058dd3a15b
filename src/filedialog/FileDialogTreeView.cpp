/*
 * Details view set up as a flat, sortable table whose rows can be dragged out. Keys go to the
 * dialog before QTreeView, and each row is announced as it is drawn.
 */
#include "filedialog/FileDialogTreeView.h"

#include "filedialog/TavnoFileDialog.h"

#include <QHeaderView>
#include <QKeyEvent>

#include <algorithm>

namespace Tavno::Document::FileFormat {

FileDialogTreeView::FileDialogTreeView(QWidget* parent) : QTreeView(parent)
{ }

FileDialogTreeView::~FileDialogTreeView() = default;

void FileDialogTreeView::init(TavnoFileDialog* dialog)
{
    dialog_ = dialog;
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setSortingEnabled(true);
    // Sorting is already on, so this change of the indicator also sorts.
    header()->setSortIndicator(0, Qt::AscendingOrder);
    header()->setStretchLastSection(false);
    setTextElideMode(Qt::ElideMiddle);
    setEditTriggers(QAbstractItemView::EditKeyPressed);
    setContextMenuPolicy(Qt::CustomContextMenu);
    // Qt measures one row for all, so rows must not differ in height.
    setUniformRowHeights(true);
    setDragDropMode(QAbstractItemView::DragOnly);
}

QSize FileDialogTreeView::sizeHint() const
{
    // -1 without a first row, hence the lower limit.
    const int height = std::max(10, sizeHintForRow(0));
    return QSize(header()->sizeHint().width() * 4, height * 30);
}

void FileDialogTreeView::keyPressEvent(QKeyEvent* event)
{
    if (!dialog_ || !dialog_->itemViewKeyboardEvent(event))
        QTreeView::keyPressEvent(event);
    event->accept();
}

void FileDialogTreeView::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // Signals aren't const but drawRow is, hence the cast.
    emit const_cast<FileDialogTreeView*>(this)->SendIndex(index);
    QTreeView::drawRow(painter, option, index);
}

} // namespace Tavno::Document::FileFormat
