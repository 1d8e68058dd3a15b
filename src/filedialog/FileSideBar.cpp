/*
 * Lists the places of a FileUrlModel and turns every change of the current item into goToUrl.
 * init() creates that model and has to run before setUrls, addUrls or selectUrl, which use it
 * unchecked. After each click selectUrl leaves the place selected but not current, so that the
 * next click counts as a change again. The menu and the Delete key both end in removeEntry.
 */
#include "filedialog/FileSideBar.h"

#include "filedialog/FileUrlModel.h"
#include "filedialog/TavnoFileSystemModel.h"

#include <QAction>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPersistentModelIndex>

#include <algorithm>

namespace Tavno::Document::FileFormat {

FileSideBar::FileSideBar(QWidget* parent) : QListView(parent)
{ }

FileSideBar::~FileSideBar() = default;

void FileSideBar::init(TavnoFileSystemModel* model, const QList<QUrl>& urls)
{
    setIconSize(QSize(24, 24));
    setUniformItemSizes(true);
    urlModel_ = new FileUrlModel(this);
    urlModel_->setFileSystemModel(model);
    setModel(urlModel_);
    // Has to follow setModel, which gives the view a new selection model.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, &FileSideBar::clicked);
    setDragDropMode(QAbstractItemView::DragDrop);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, &FileSideBar::showContextMenu);
    urlModel_->setUrls(urls);
    // The connection already stands, so making the first place current also emits goToUrl for it.
    setCurrentIndex(model ? urlModel_->index(0, 0) : QModelIndex());
}

void FileSideBar::setUrls(const QList<QUrl>& list)
{
    urlModel_->setUrls(list);
}

void FileSideBar::addUrls(const QList<QUrl>& list, int row)
{
    urlModel_->addUrls(list, row);
}

QList<QUrl> FileSideBar::urls() const
{
    return urlModel_ ? urlModel_->urls() : QList<QUrl>();
}

void FileSideBar::selectUrl(const QUrl& url)
{
    // clear() drops the current item and signals that; still connected, clicked would send the
    // window to an empty URL.
    disconnect(selectionModel(), &QItemSelectionModel::currentChanged, this, &FileSideBar::clicked);
    selectionModel()->clear();
    for (int i = 0; i < model()->rowCount(); ++i) {
        if (model()->index(i, 0).data(FileUrlModel::UrlRole).toUrl() == url) {
            // select() marks the row without making it current. If no row has the URL, nothing
            // stays selected.
            selectionModel()->select(model()->index(i, 0), QItemSelectionModel::Select);
            break;
        }
    }
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, &FileSideBar::clicked);
}

QSize FileSideBar::sizeHint() const
{
    if (model()) {
        // As wide as the widest place: the first row alone ("/" on Linux) elides the others.
        QSize hint = QListView::sizeHintForIndex(model()->index(0, 0));
        // Rows 40 and 120 wide in a frame of 1 give 122.
        hint.setWidth(std::max(hint.width(), sizeHintForColumn(0)) + 2 * frameWidth());
        return hint;
    }
    return QAbstractScrollArea::sizeHint();
}

// Runs on currentChanged, so moving with the arrow keys goes to a place just as the mouse does.
void FileSideBar::clicked(const QModelIndex& index)
{
    const QUrl url = model()->index(index.row(), 0).data(FileUrlModel::UrlRole).toUrl();
    emit goToUrl(url);
    selectUrl(url);
}

void FileSideBar::showContextMenu(const QPoint& position)
{
    if (!indexAt(position).isValid())
        return;
    QList<QAction*> actions;
    auto* remove = new QAction(QCoreApplication::translate("FileFormat", "Remove"), this);
    // A place without a path can't be removed; removeEntry applies the same test, since the Delete
    // key doesn't pass through here.
    if (indexAt(position).data(FileUrlModel::UrlRole).toUrl().path().isEmpty())
        remove->setEnabled(false);
    connect(remove, &QAction::triggered, this, &FileSideBar::removeEntry);
    actions.append(remove);
    QMenu::exec(actions, mapToGlobal(position), nullptr, this);
    // exec returns once the menu has closed, after any removal has run, so the action is no longer
    // needed.
    delete remove;
}

void FileSideBar::removeEntry()
{
    // Persistent indexes follow their rows: with rows 1 and 3 selected, removing 1 turns the other
    // into 2. Plain indexes would then point at the wrong place.
    QList<QPersistentModelIndex> persistent;
    for (const QModelIndex& idx : selectionModel()->selectedIndexes())
        persistent.append(idx);
    for (const QPersistentModelIndex& idx : qAsConst(persistent)) {
        if (!idx.isValid() || idx.data(FileUrlModel::UrlRole).toUrl().path().isEmpty())
            continue;
        model()->removeRows(idx.row(), 1);
    }
}

bool FileSideBar::event(QEvent* e)
{
    if (e->type() == QEvent::KeyRelease && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Delete) {
        removeEntry();
        return true;
    }
    return QListView::event(e);
}

void FileSideBar::focusInEvent(QFocusEvent* event)
{
    // The plain widget handling: the item view's would make a current item (and so a click).
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
}

void FileSideBar::dragEnterEvent(QDragEnterEvent* event)
{
    // Refusing at entry shows the user at once that the drop won't be taken; dropMimeData tests
    // again.
    if (urlModel_ && urlModel_->canDrop(event))
        QListView::dragEnterEvent(event);
    else
        event->ignore();
}

} // namespace Tavno::Document::FileFormat
