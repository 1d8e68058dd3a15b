#pragma once

// The "Options" dialog: interface language and theme, initial scale, hint place, length of the
// recent-files lists, the platform's file dialog and the top-panel lock, and the way to the
// hot-key editor. Built from the stored values each time; OK stores every preference (and
// switches language and theme at once), Cancel stores nothing. GUI thread only.

#include "ui_OptionsUI.h"

#include <QDialog>
#include <QString>

class OptionsUI : public QDialog, public Ui::OptionsUIClass {
    Q_OBJECT

public:
    explicit OptionsUI(QWidget* parent);
    ~OptionsUI() override;

private slots:
    void on_btnOk_clicked();
    void on_btnCancel_clicked();
    void on_btnReset_clicked();
    void on_btnHotkey_clicked();

private:
    // The style in force when the dialog was built: OK makes a new style only for another name.
    QString m_InitialStyle;
};
