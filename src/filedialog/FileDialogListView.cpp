/*
 * List view set up for the file dialog: entries wrap into columns, can be dragged out but not
 * dropped on, and keys are offered to the dialog before QListView.
 */
#include "filedialog/FileDialogListView.h"

#include "filedialog/TavnoFileDialog.h"

#include <QKeyEvent>

#include <algorithm>

namespace Tavno::Document::FileFormat {

FileDialogListView::FileDialogListView(QWidget* parent) : QListView(parent)
{ }

FileDialogListView::~FileDialogListView() = default;

void FileDialogListView::init(TavnoFileDialog* dialog)
{
    dialog_ = dialog;
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setWrapping(true);
    setResizeMode(QListView::Adjust);
    setEditTriggers(QAbstractItemView::EditKeyPressed);
    setContextMenuPolicy(Qt::CustomContextMenu);
    setDragDropMode(QAbstractItemView::DragOnly);
}

QSize FileDialogListView::sizeHint() const
{
    // Without a first row the hint is -1; 10 then stands in, for a height of 300.
    const int height = std::max(10, sizeHintForRow(0));
    return QSize(QAbstractScrollArea::sizeHint().width() * 2, height * 30);
}

void FileDialogListView::keyPressEvent(QKeyEvent* event)
{
    if (!dialog_ || !dialog_->itemViewKeyboardEvent(event))
        QListView::keyPressEvent(event);
    // Accepted even if unused, so that the key doesn't go on to the parent.
    event->accept();
}

} // namespace Tavno::Document::FileFormat
