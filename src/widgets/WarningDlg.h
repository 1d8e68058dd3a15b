#pragma once

#include <QDialog>
#include <QDialogButtonBox>

class QAbstractButton;
class Ui_WarningDlgClass;

// The program's frameless message and question box with a centred row of standard buttons.
// Its result is the QDialogButtonBox::StandardButton clicked, 0 when closed another way.
// GUI thread only.
class WarningDlg : public QDialog {
    Q_OBJECT

public:
    using Buttons = QFlags<QDialogButtonBox::StandardButton>;

    explicit WarningDlg(QWidget* parent = nullptr);
    ~WarningDlg() override;

    // A message with the message buttons (Yes and No until changed).
    static int MsgBox(QWidget* parent, const QString& message, const QString& title);
    // A question with the question buttons (Yes, No and Cancel until changed).
    static int MsgBoxAsk(QWidget* parent, const QString& message, const QString& title);
    // which 1 replaces the message buttons, 2 the question buttons, for every dialog opened
    // afterwards; other values change nothing.
    static void setButtons(int which, Buttons buttons);
    static Buttons buttons(int which);

    void setMessage(const QString& text);

    static Buttons buttonSet1;
    static Buttons buttonSet2;

private slots:
    void clickedButton(QAbstractButton* button);

private:
    static int run(QWidget* parent, const QString& message, const QString& title, Buttons buttons);

    Ui_WarningDlgClass* ui;
};
