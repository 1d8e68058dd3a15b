/*
 * Declares the form as a plain class of public pointers with two methods that work on them.
 * setupUi must come first, since it gives the pointers their values; retranslateUi then writes
 * through them and can be repeated when the language changes. The widgets belong to the panel they
 * are built on, not to the form object.
 */
#pragma once

// The print panel's form, in the shape of Qt's user-interface compiler output: setupUi
// builds the widgets on the panel widget, retranslateUi sets their texts (context
// "PrintFilterCore"). No logic: the print panel controller fills and wires it.

class QButtonGroup;
// Pointers need only the class names, so including this header does not pull in the widget
// headers; code that uses a member includes that class's header itself.
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFrame;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpacerItem;
class QSpinBox;
class QTabWidget;
class QToolButton;
class QVBoxLayout;
class QWidget;
class colorButton;

class Ui_PrintFilterCore {
public:
    // None of the pointers has an initialiser, so a null check cannot tell whether setupUi has
    // run.
    QVBoxLayout* verticalLayout_2;
    QWidget* paramsWidget;
    QVBoxLayout* verticalLayout;
    QVBoxLayout* printLayout;
    QComboBox* cbPrinters;
    QHBoxLayout* horizontalLayout_8;
    QLabel* lbResolution;
    QSpacerItem* horizontalSpacer_8;
    QComboBox* cbResolutions;
    QHBoxLayout* horizontalLayout;
    QLabel* lbPageCopies;
    QSpacerItem* horizontalSpacer;
    QSpinBox* spinPageCopies;
    QFrame* line;
    QGridLayout* gridLayout;
    QRadioButton* radioAlbum;
    QLabel* labelOrient;
    QRadioButton* radioPortrait;
    QLabel* orientLabel;
    QVBoxLayout* verticalLayout_9;
    QPushButton* btnSetup;
    QPushButton* btnMargins;
    QFrame* line_2;
    QHBoxLayout* horizontalLayout_2;
    // The grid holding scale, width, height, the unit box and checkFit.
    QGridLayout* _3;
    QDoubleSpinBox* spinBoxScale;
    QLabel* lbScale;
    QLabel* lbWidth;
    QDoubleSpinBox* spinBoxWidth;
    QDoubleSpinBox* spinBoxHeight;
    QLabel* lbHeight;
    QCheckBox* checkFit;
    QComboBox* comboSizeUnits;
    QSpacerItem* horizontalSpacer_2;
    QGridLayout* gridLayout_3;
    QToolButton* btnMove_1;
    QToolButton* btnMove_2;
    QToolButton* btnMove_3;
    QToolButton* btnMove_4;
    QToolButton* btnMove_7;
    QToolButton* btnMove_8;
    QToolButton* btnMove_9;
    QToolButton* btnMove_5;
    QToolButton* btnMove_6;
    QSpacerItem* verticalSpacer_2;
    QSpacerItem* verticalSpacer_3;
    QFrame* line_3;
    QVBoxLayout* verticalLayout_3;
    QCheckBox* checkFrame;
    QFrame* printFrameParams;
    QHBoxLayout* horizontalLayout_10;
    QLabel* lbFrameWidth;
    QDoubleSpinBox* spinFrame;
    QSpacerItem* horizontalSpacer_10;
    colorButton* colFrame;
    QFrame* line_7;
    QHBoxLayout* horizontalLayout_6;
    QLabel* lbBgColor;
    QSpacerItem* horizontalSpacer_6;
    colorButton* colBg;
    QFrame* line_6;
    QVBoxLayout* verticalLayout_7;
    QTabWidget* tabPrintMode;
    QWidget* tab;
    QVBoxLayout* verticalLayout_6;
    QVBoxLayout* arrangeLayout;
    QGridLayout* gridLayout_2;
    QSpinBox* spinVert;
    QSpinBox* spinCopies;
    QLabel* label_7;
    QLabel* label_6;
    QLabel* label_8;
    QSpinBox* spinHor;
    QHBoxLayout* horizontalLayout_7;
    QLabel* label;
    QDoubleSpinBox* spinSpace;
    QSpacerItem* verticalSpacer;
    QWidget* tab_2;
    QVBoxLayout* verticalLayout_8;
    QHBoxLayout* horizontalLayout_11;
    QCheckBox* checkAllocate;
    QSpinBox* spinBoxPosterPages;
    QHBoxLayout* horizontalLayout_12;
    QCheckBox* checkGlue;
    QDoubleSpinBox* spinBoxGlue;
    QCheckBox* checkPageNumbers;
    QCheckBox* checkCutLines;
    QSpacerItem* verticalSpacer_4;
    QSpacerItem* verticalSpacer_5;
    QHBoxLayout* horizontalLayout_4;
    QSpacerItem* horizontalSpacer_3;
    QHBoxLayout* horizontalLayout_3;
    QPushButton* btnPrint;
    QPushButton* btnCancel;
    QSpacerItem* horizontalSpacer_4;
    // The groups are not visible and sit in no layout; they are children of the panel and keep one
    // choice at a time among their buttons.
    QButtonGroup* orientationGroup;
    QButtonGroup* positionRadioGroup;

    void setupUi(QWidget* PrintFilterCore);
    // Sets comboSizeUnits back to its first entry, so a caller that repeats it has to restore the
    // chosen unit.
    void retranslateUi(QWidget* PrintFilterCore);
};

namespace Ui {
// Adds nothing to its base; the namespace leaves the plain name PrintFilterCore free for a panel
// class.
class PrintFilterCore : public Ui_PrintFilterCore {};
} // namespace Ui
