// View modes, sorting and thumbnail size of the file dialog: three stacked views over one
// model, the sort menu in step with the details header, the thumbnail-size header.

#include "filedialog/TavnoFileDialog.h"

#include "filedialog/FileDialogListView.h"
#include "filedialog/FileDialogThumbView.h"
#include "filedialog/FileDialogTreeView.h"
#include "filedialog/HeaderWidget.h"

#include "ui_TavnoFileDialog.h"

#include <QAction>
#include <QActionGroup>
#include <QHeaderView>
#include <QStackedWidget>
#include <QToolButton>

namespace Tavno::Document::FileFormat {

namespace {

// Pages of the stacked widget.
constexpr int kListPage = 0;
// These numbers are used both as page indexes of the stacked widget and as positions in showView's
// array of views, so all three orders must change together.
constexpr int kDetailPage = 1;
constexpr int kThumbPage = 2;

} // namespace

// The single place where the mode changes: buttons, views, thumbnail header and page are set
// together from one page number, which must be 0 to 2 because it indexes the array unchecked.
void TavnoFileDialog::showView(int page)
{
    ui_->listModeButton->setDown(page == kListPage);
    ui_->detailModeButton->setDown(page == kDetailPage);
    ui_->thumbModeButton->setDown(page == kThumbPage);
    QAbstractItemView* const views[] = {ui_->listView, ui_->treeView, ui_->thumbView};
    for (int i = 0; i < 3; ++i)
        views[i]->setVisible(i == page);
    ui_->m_Header->setVisible(page == kThumbPage);
    ui_->stackedWidget->setCurrentIndex(page);
    // Lays the items out at once, after the page switch, rather than leaving it to a later delayed
    // layout.
    views[page]->doItemsLayout();
}

void TavnoFileDialog::_q_showListView()
{
    showView(kListPage);
}

void TavnoFileDialog::_q_showDetailsView()
{
    showView(kDetailPage);
}

void TavnoFileDialog::_q_showThumbView()
{
    showView(kThumbPage);
}

void TavnoFileDialog::setViewMode(ViewMode mode)
{
    showView(mode == List ? kListPage : mode == Detail ? kDetailPage : kThumbPage);
}

// The stacked widget's page is the only record of the mode. saveState() writes the returned value
// as a number, so renumbering the enum would change what stored states mean.
TavnoFileDialog::ViewMode TavnoFileDialog::viewMode() const
{
    switch (ui_->stackedWidget->currentIndex()) {
    case kListPage:
        return List;
    case kDetailPage:
        return Detail;
    default:
        return Thumbnail;
    }
}

QAbstractItemView* TavnoFileDialog::currentView() const
{
    switch (ui_->stackedWidget->currentIndex()) {
    case kListPage:
        return ui_->listView;
    case kDetailPage:
        return ui_->treeView;
    default:
        return ui_->thumbView;
    }
}

void TavnoFileDialog::_q_showHeader(QAction* action)
{
    auto* group = qobject_cast<QActionGroup*>(sender());
    if (!group)
        return;
    // Column 0 has no action here, hence the shift by one: the group's first action, at index 0,
    // shows or hides column 1.
    const int column = group->actions().indexOf(action) + 1;
    ui_->treeView->header()->setSectionHidden(column, !action->isChecked());
}

void TavnoFileDialog::_q_sort(QAction* action)
{
    // Choosing a column starts it ascending, whatever the order was before.
    ui_->treeView->header()->setSortIndicator(action->data().toInt(), Qt::AscendingOrder);
}

void TavnoFileDialog::_q_sortOrder(QAction* action)
{
    QHeaderView* header = ui_->treeView->header();
    header->setSortIndicator(header->sortIndicatorSection(),
                             action->data().toInt() == 0 ? Qt::AscendingOrder : Qt::DescendingOrder);
}

// Relies on the menu's layout: column actions come first, in section order, and the last two are
// ascending, then descending. With 8 actions, section 2 descending checks actions 2 and 7.
void TavnoFileDialog::_q_OnSortIndicatorChanged(int section, Qt::SortOrder order)
{
    const QList<QAction*> actions = sortMenu_.actions();
    if (section >= 0 && section < actions.size() && !actions.at(section)->isChecked())
        actions.at(section)->setChecked(true);
    if (actions.size() >= 2) {
        QAction* orderAction = actions.at(order == Qt::AscendingOrder ? actions.size() - 2 : actions.size() - 1);
        if (!orderAction->isChecked())
            orderAction->setChecked(true);
    }
}

// The header widget holds the size itself; restoreState() sets its range before its value.
int TavnoFileDialog::ThumbnailSize() const
{
    return ui_->m_Header->GetValue();
}

int TavnoFileDialog::MinThumbnailSize() const
{
    return ui_->m_Header->GetMinimum();
}

int TavnoFileDialog::MaxThumbnailSize() const
{
    return ui_->m_Header->GetMaximum();
}

} // namespace Tavno::Document::FileFormat
