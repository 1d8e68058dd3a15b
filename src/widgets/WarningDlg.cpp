/*
 * Shows a modal message box and returns the button clicked. MsgBox and MsgBoxAsk pick one of two
 * shared button sets, and run creates the dialog, fills it, waits in exec and deletes it. A click
 * ends exec through clickedButton.
 */
#include "widgets/WarningDlg.h"

#include "ui_WarningDlg.h"

#include <QAbstractButton>
#include <QPointer>

#include <algorithm>

WarningDlg::Buttons WarningDlg::buttonSet1 = QDialogButtonBox::Yes | QDialogButtonBox::No;
WarningDlg::Buttons WarningDlg::buttonSet2 = QDialogButtonBox::Yes | QDialogButtonBox::No | QDialogButtonBox::Cancel;

WarningDlg::WarningDlg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint),
      ui(new Ui_WarningDlgClass)
{
    ui->setupUi(this);
    ui->buttonBox->setContentsMargins(6, 0, 6, 0);
    connect(ui->buttonBox, &QDialogButtonBox::clicked, this, &WarningDlg::clickedButton);
    adjustSize();
    const QSize hint = sizeHint();
    // At least 300 wide: a hint of 220 becomes 300, one of 340 stays.
    resize(std::max(hint.width(), 300), hint.height());
}

WarningDlg::~WarningDlg() { delete ui; }

void WarningDlg::setMessage(const QString& text) { ui->msgLabel->setText(text); }

// done ends the modal loop with the button's enum value as its result.
void WarningDlg::clickedButton(QAbstractButton* button) { done(ui->buttonBox->standardButton(button)); }

void WarningDlg::setButtons(int which, Buttons buttons)
{
    if (which == 1)
        buttonSet1 = buttons;
    else if (which == 2)
        buttonSet2 = buttons;
}

// Every value except 2 answers with the first set.
WarningDlg::Buttons WarningDlg::buttons(int which) { return which == 2 ? buttonSet2 : buttonSet1; }

int WarningDlg::run(QWidget* parent, const QString& message, const QString& title, Buttons buttons)
{
    // On the heap: a parent destroyed during the modal loop takes the dialog with it.
    QPointer<WarningDlg> dialog = new WarningDlg(parent);
    dialog->ui->buttonBox->setStandardButtons(buttons);
    dialog->ui->buttonBox->setCenterButtons(true);
    dialog->setWindowTitle(title);
    dialog->setMessage(message);
    const int result = dialog->exec();
    // The QPointer is null if the dialog was destroyed during exec; touching or deleting it then
    // would be an error.
    if (!dialog)
        return 0;
    delete dialog.data();
    return result;
}

int WarningDlg::MsgBox(QWidget* parent, const QString& message, const QString& title)
{
    return run(parent, message, title, buttonSet1);
}

int WarningDlg::MsgBoxAsk(QWidget* parent, const QString& message, const QString& title)
{
    return run(parent, message, title, buttonSet2);
}
