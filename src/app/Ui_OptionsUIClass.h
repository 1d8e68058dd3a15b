#pragma once

// The fixed widget tree of the preferences dialog: language and theme lists, initial scale,
// hint place, length of the recent-files lists, file dialog and top-panel lock, the hot-key
// button and the OK / Cancel / Default row.

class QCheckBox;
class QComboBox;
class QDialog;
class QFrame;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpacerItem;
class QSpinBox;
class QVBoxLayout;
class QWidget;

class Ui_OptionsUIClass {
public:
    QVBoxLayout* verticalLayout = nullptr;
    QHBoxLayout* langLayout = nullptr;
    QLabel* langLabel = nullptr;
    QComboBox* langCombo = nullptr;
    QHBoxLayout* themeLayout = nullptr;
    QLabel* themeLabel = nullptr;
    QComboBox* themeCombo = nullptr;
    QWidget* widget_2 = nullptr;
    QHBoxLayout* zoomLayout = nullptr;
    QLabel* labelZoom = nullptr;
    QRadioButton* btnZoomFit = nullptr;
    QRadioButton* btnZoom100 = nullptr;
    QGroupBox* gbHints = nullptr;
    QVBoxLayout* hintsLayout = nullptr;
    QRadioButton* btnHintsOnLeft = nullptr;
    QRadioButton* btnHintsOnRight = nullptr;
    QRadioButton* btnHintsNone = nullptr;
    QWidget* widgetRecent = nullptr;
    QHBoxLayout* recentLayout = nullptr;
    QLabel* labelRecent = nullptr;
    QSpinBox* sboxRecent = nullptr;
    QCheckBox* chkSystemDlg = nullptr;
    QGridLayout* gridLayout = nullptr;
    QCheckBox* chkLockTopPanel = nullptr;
    QPushButton* btnHotkey = nullptr;
    QSpacerItem* verticalSpacer = nullptr;
    QFrame* line = nullptr;
    QHBoxLayout* buttonLayout = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnReset = nullptr;

    void setupUi(QDialog* dialog);
    void retranslateUi(QDialog* dialog);
};

namespace Ui {
class OptionsUIClass : public Ui_OptionsUIClass {};
} // namespace Ui
