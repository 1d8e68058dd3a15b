/*
 * Declares the form as a class of plain widget pointers that setupUi fills and retranslateUi
 * captions. A publisher's dialog passes itself to setupUi first and reaches its controls through
 * the members afterwards.
 */
#pragma once

// The form of the publishing dialog, in the shape of the user-interface compiler's output: one
// layout that every publisher shares and shows, hides or replaces per state.

class QCheckBox;
// Forward declarations are enough because the class holds pointers only; code that calls into a
// widget includes that widget's header itself.
class QDialog;
class QFrame;
class QHBoxLayout;
class QLabel;
class QProgressBar;
class QPushButton;
class QSpacerItem;
class QTextEdit;
class QVBoxLayout;
class QWidget;
class TavnoComboBox;

class Ui_publishui {
public:
    // The members follow the order of creation in setupUi. None is owned here: they dangle once
    // the dialog is destroyed.
    QVBoxLayout* verticalLayout_2 = nullptr;
    QWidget* webkitWidget = nullptr;
    QHBoxLayout* usernameLayout = nullptr;
    QLabel* usernameLabel = nullptr;
    QSpacerItem* horizontalSpacer_3 = nullptr;
    QPushButton* btnSignOut = nullptr;
    QVBoxLayout* verticalLayout = nullptr;
    QHBoxLayout* horizontalLayout_2 = nullptr;
    QVBoxLayout* contentLayout = nullptr;
    QHBoxLayout* horizontalLayout_3 = nullptr;
    QLabel* comboLabel = nullptr;
    QCheckBox* albumCheckBox = nullptr;
    TavnoComboBox* comboBox = nullptr;
    QLabel* textLabel = nullptr;
    QTextEdit* textEdit = nullptr;
    QProgressBar* progressBar = nullptr;
    QLabel* pixmapLabel = nullptr;
    QFrame* line = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QSpacerItem* horizontalSpacer = nullptr;
    QPushButton* btnLogin = nullptr;
    QPushButton* btnUpload = nullptr;
    QPushButton* btnEdit = nullptr;
    QPushButton* btnBack = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnFinish = nullptr;
    QSpacerItem* horizontalSpacer_2 = nullptr;
    QHBoxLayout* copyrightLayout = nullptr;
    QLabel* logoLabel = nullptr;
    QLabel* copyrightLabel = nullptr;

    void setupUi(QDialog* publishui);
    void retranslateUi(QDialog* publishui);
};

namespace Ui {
// Adds nothing; it lets dialogs name the form Ui::publishui, the usual Qt spelling.
class publishui : public Ui_publishui {};
} // namespace Ui
