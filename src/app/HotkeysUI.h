#pragma once

// The "Hot Keys" dialog: one collapsible box per hot-key group, one table row per command with
// four key cells. A key entered in a cell is taken from every cell it would collide with; OK
// applies the tables to the commands and their actions and stores them; Default puts the
// default keys back into the tables; Cancel discards. Also the store of the commands' keys
// (settings group "Hotkeys"). GUI thread only.

#include "ui_HotkeysUI.h"

#include <QDialog>
#include <QKeySequence>
#include <QPoint>
#include <QString>

#include <map>

class QTableWidget;
struct s_actionDef;

class HotkeysUI : public QDialog, public Ui::hotkeysClass {
    Q_OBJECT

public:
    explicit HotkeysUI(QWidget* parent);
    ~HotkeysUI() override;

    // Group number to group name, filled by the main window.
    static std::map<int, QString> groupNames_;

    // Every definition's keys from, and into, the application's store.
    static void loadHotkeys();
    static void saveHotkeys();

    // The table of a group, or null.
    QTableWidget* table(int group) const;
    // Appends the definition's row.
    void hotkeyToScreen(QTableWidget* table, const s_actionDef& definition);
    // Widens the dialog so that every name stands on one line.
    void fitNames();
    // True if a key cell other than `except` (x column, y row) holds the sequence.
    static bool findInTable(const QTableWidget* table, const QKeySequence& key, QPoint except);
    // Empties every key cell but `except` that holds the sequence.
    static void removeFromTable(QTableWidget* table, const QKeySequence& key, QPoint except);

public slots:
    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private slots:
    void my_expandClicked(bool expanded);
    void on_btnOk_clicked();
    void on_btnCancel_clicked();
    void on_btnReset_clicked();
    void keySequenceEntered(QWidget* editor);

private:
    // The records take the keys stored now (another running copy may have stored its own since
    // this one read them), dropped and put live as at the start.
    static void takeStoredHotkeys();
    // Shrinks and moves the dialog onto the available area of its screen.
    void keepOnScreen();

    std::map<int, QTableWidget*> tables_;
    bool firstShow_ = true;
};
