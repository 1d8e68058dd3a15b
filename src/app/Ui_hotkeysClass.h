#pragma once

// The fixed widget tree of the hot-key editor: five collapsible boxes in a scroll area, a hint
// strip and the OK / Cancel / Default row. The dialog fills the boxes with its tables.

class QDialog;
class QFrame;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class QSpacerItem;
class QVBoxLayout;
class QWidget;

namespace Tavno::GUI {
class RollupBox;
}

class Ui_hotkeysClass {
public:
    QVBoxLayout* verticalLayout_2 = nullptr;
    QVBoxLayout* verticalLayout = nullptr;
    QScrollArea* scrollArea = nullptr;
    QWidget* scrollAreaWidgetContents = nullptr;
    QVBoxLayout* verticalLayout_4 = nullptr;
    Tavno::GUI::RollupBox* boxCommonTopPanel = nullptr;
    QFrame* line_5 = nullptr;
    Tavno::GUI::RollupBox* boxCommonOther = nullptr;
    QFrame* line_4 = nullptr;
    Tavno::GUI::RollupBox* boxAutoMode = nullptr;
    QFrame* line_3 = nullptr;
    Tavno::GUI::RollupBox* boxManualMode = nullptr;
    QFrame* line_2 = nullptr;
    Tavno::GUI::RollupBox* boxCommonToolPanel = nullptr;
    QFrame* line = nullptr;
    QSpacerItem* verticalSpacer = nullptr;
    QFrame* frameHints = nullptr;
    QLabel* labelHints = nullptr;
    QHBoxLayout* hboxLayout = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;
    QSpacerItem* spacerItem = nullptr;
    QPushButton* btnReset = nullptr;

    void setupUi(QDialog* dialog);
    void retranslateUi(QDialog* dialog);
};

namespace Ui {
class hotkeysClass : public Ui_hotkeysClass {};
} // namespace Ui
