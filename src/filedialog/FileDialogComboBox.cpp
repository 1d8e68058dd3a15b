/*
 * Shows the current folder in a combo box and rebuilds the list whenever the popup opens.
 * setHistory stores the recent paths and reduces the list to the shown folder; showPopup then adds
 * the parent folders, the computer and the history. Both read the root from the dialog's file
 * system model, and init must run before either, since it creates the URL model they fill.
 */
#include "filedialog/FileDialogComboBox.h"

#include "filedialog/FileUrlModel.h"
#include "filedialog/TavnoFileDialog.h"
#include "filedialog/TavnoFileSystemModel.h"

#include <QCoreApplication>
#include <QStandardItem>
#include <QStyleOptionComboBox>
#include <QStylePainter>

namespace Tavno::Document::FileFormat {

FileDialogComboBox::FileDialogComboBox(QWidget* parent) : QComboBox(parent)
{ }

FileDialogComboBox::~FileDialogComboBox() = default;

void FileDialogComboBox::init(TavnoFileDialog* dialog)
{
    dialog_ = dialog;
    urlModel_ = new FileUrlModel(this);
    urlModel_->setShowFullPath(true);
    urlModel_->setFileSystemModel(dialog_ ? dialog_->model() : nullptr);
    setModel(urlModel_);
}

void FileDialogComboBox::setHistory(const QStringList& paths)
{
    history_ = paths;
    QList<QUrl> list;
    // Without a dialog or its model the list becomes empty. The history itself appears only when
    // the popup is opened.
    if (TavnoFileSystemModel* model = dialog_ ? dialog_->model() : nullptr) {
        const QModelIndex root = model->index(model->rootPath());
        const QUrl url = QUrl::fromLocalFile(root.data(TavnoFileSystemModel::FilePathRole).toString());
        if (url.isValid())
            list.append(url);
    }
    urlModel_->setUrls(list);
}

void FileDialogComboBox::showPopup()
{
    if (model()->rowCount() > 1)
        QComboBox::showPopup();
    // Emptied first, so that entries from an earlier opening do not pile up.
    urlModel_->setUrls(QList<QUrl>());
    QList<QUrl> list;
    if (TavnoFileSystemModel* model = dialog_ ? dialog_->model() : nullptr) {
        // Climbs from the shown folder to its topmost indexed ancestor, so the list runs from the
        // deepest folder upwards.
        for (QModelIndex idx = model->index(model->rootPath()); idx.isValid(); idx = idx.parent()) {
            const QUrl url = QUrl::fromLocalFile(idx.data(TavnoFileSystemModel::FilePathRole).toString());
            if (url.isValid())
                list.append(url);
        }
    }
    // The top of the tree is the model's invisible root, which no index reaches.
    if (!list.isEmpty() && list.last().toLocalFile() != QLatin1String("/"))
        list.append(QUrl::fromLocalFile(QStringLiteral("/")));
    // The computer.
    list.append(QUrl(QStringLiteral("file:")));
    urlModel_->addUrls(list, 0);

    QList<QUrl> recent;
    for (const QString& path : qAsConst(history_)) {
        const QUrl url = QUrl::fromLocalFile(path);
        // Prepending reverses the history and a repeated path keeps its first position: a, b, c, b
        // becomes c, b, a.
        if (!recent.contains(url))
            recent.prepend(url);
    }
    if (!recent.isEmpty()) {
        auto* heading = new QStandardItem(QCoreApplication::translate("FileFormat", "Recent Places"));
        heading->setEnabled(false);
        // The heading is only a label, so it must not be selectable as a folder.
        heading->setFlags(heading->flags() & ~(Qt::ItemIsEnabled | Qt::ItemIsSelectable));
        urlModel_->appendRow(heading);
        urlModel_->addUrls(recent, -1, false);
    }
    setCurrentIndex(0);
    QComboBox::showPopup();
}

void FileDialogComboBox::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    const QRect editRect = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    // Leaves room for the icon and 4 more pixels.
    const int width = editRect.width() - option.iconSize.width() - 4;
    // Elided in the middle, so both the start of a path and its last folder stay readable. This
    // must precede drawing the label, which takes its text from the option.
    option.currentText = painter.fontMetrics().elidedText(option.currentText, Qt::ElideMiddle, width);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

} // namespace Tavno::Document::FileFormat
