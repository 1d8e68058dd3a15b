#include "widgets/AskSaveChanges.h"
#include "widgets/BreakableText.h"

#include <QCoreApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace Tavno::GUI {

namespace {

// Texts of the context "QuitDialog", marked where they stand for the translation tools.
QString quitText(const char* text) { return QCoreApplication::translate("QuitDialog", text); }

// The three answers in one row; a click closes the dialog with its answer.
QHBoxLayout* answerRow(QDialog* dialog)
{
    auto* dontSave = new QPushButton(quitText(QT_TRANSLATE_NOOP("QuitDialog", "&Don't save")), dialog);
    auto* save = new QPushButton(quitText(QT_TRANSLATE_NOOP("QuitDialog", "&Save")), dialog);
    auto* cancel = new QPushButton(quitText(QT_TRANSLATE_NOOP("QuitDialog", "Cancel")), dialog);
    auto* row = new QHBoxLayout;
    row->addWidget(dontSave);
    row->addSpacing(20);
    row->addStretch();
    row->addWidget(cancel);
    row->addWidget(save);
    QObject::connect(dontSave, &QPushButton::clicked, dialog, [dialog] { dialog->done(QMessageBox::Discard); });
    QObject::connect(save, &QPushButton::clicked, dialog, [dialog] { dialog->done(QMessageBox::Save); });
    QObject::connect(cancel, &QPushButton::clicked, dialog, [dialog] { dialog->done(QMessageBox::Cancel); });
    save->setFocus(Qt::OtherFocusReason);
    save->setDefault(true);
    return row;
}

// Runs the dialog and destroys it; a dialog destroyed with its parent during the modal loop
// answers Cancel instead of being destroyed twice.
int runAndDelete(QDialog* dialog)
{
    QPointer<QDialog> guard(dialog);
    int result = dialog->exec();
    if (!guard)
        return QMessageBox::Cancel;
    delete dialog;
    return result == 0 ? int(QMessageBox::Cancel) : result;
}

} // namespace

int askSaveChanges(QWidget* parent, const QString& name)
{
    auto* dialog = new QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    dialog->setWindowTitle(quitText(QT_TRANSLATE_NOOP("QuitDialog", "Attention")));
    QHBoxLayout* row = answerRow(dialog);
    const QString question = quitText(QT_TRANSLATE_NOOP("QuitDialog", "Do you want to save the changes to %1?"));
    const QString text = name.isEmpty() ? quitText(QT_TRANSLATE_NOOP("QuitDialog", "Do you want to save the changes?"))
                                        : question.arg(name);
    auto* label = new QLabel(text, dialog);
    // A file name that looks like markup is shown as it is.
    label->setTextFormat(Qt::PlainText);
    // A name too long for one line goes on more lines rather than push the answers off the
    // screen; a name without blanks is given places to break.
    const QScreen* screen = dialog->screen();
    const int widest = screen ? screen->availableGeometry().width() * 2 / 3 : 600;
    if (label->sizeHint().width() > widest) {
        label->setText(question.arg(breakableText(name)));
        label->setWordWrap(true);
        label->setMinimumWidth(widest);
    }
    auto* layout = new QVBoxLayout(dialog);
    layout->setSpacing(9);
    layout->addWidget(label);
    layout->addLayout(row);
    return runAndDelete(dialog);
}

int askSaveChanges(QWidget* parent, std::vector<std::pair<QString, const void*>>& documents)
{
    if (documents.size() < 2)
        return askSaveChanges(parent, documents.empty() ? QString() : documents.front().first);

    auto* dialog = new QDialog(parent);
    dialog->setWindowTitle(quitText(QT_TRANSLATE_NOOP("QuitDialog", "Attention")));
    QHBoxLayout* row = answerRow(dialog);
    auto* label = new QLabel(quitText(QT_TRANSLATE_NOOP("QuitDialog", "Do you want to save the changes?")), dialog);
    auto* list = new QListWidget(dialog);
    list->setSortingEnabled(true);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    for (size_t k = 0; k < documents.size(); ++k) {
        auto* item = new QListWidgetItem(documents[k].first);
        item->setData(Qt::UserRole, int(k));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
        list->addItem(item);
    }
    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(5, 5, 5, 5);
    layout->setSpacing(5);
    layout->addWidget(label);
    layout->addWidget(list);
    layout->addLayout(row);

    // Sized for three to ten rows, then free to shrink back to three.
    const int rowHeight = list->sizeHintForRow(0);
    const int columnWidth = list->sizeHintForColumn(0);
    const int rows = std::clamp(int(documents.size()), 3, 10);
    const int height = rows * rowHeight + rowHeight / 2;
    const int width = columnWidth + 20;
    list->setMinimumSize(std::min(width, 600), height);
    list->setMaximumSize(width, height);
    dialog->adjustSize();
    list->setMinimumSize(0, 3 * rowHeight + rowHeight / 2);
    list->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    QPointer<QDialog> guard(dialog);
    int result = dialog->exec();
    if (!guard)
        return QMessageBox::Cancel;
    if (result == 0)
        result = QMessageBox::Cancel;
    if (result == QMessageBox::Save) {
        std::vector<std::pair<QString, const void*>> kept;
        for (int i = 0; i < list->count(); ++i) {
            const QListWidgetItem* item = list->item(i);
            const int k = item->data(Qt::UserRole).toInt();
            if (item->checkState() == Qt::Checked && k >= 0 && size_t(k) < documents.size())
                kept.push_back(documents[size_t(k)]);
        }
        documents.swap(kept);
    }
    delete dialog;
    return result;
}

} // namespace Tavno::GUI
