/*
 * Builds the print panel's widget tree in code and puts the texts on it. setupUi goes from the top
 * of the panel down: it creates a widget, names it, adds it to a layout and keeps the pointer in a
 * member. It then calls retranslateUi, which writes through those pointers, so the texts can be
 * set only once the tree stands. Connecting slots by name comes last, because that step looks at
 * the children and object names present at that moment. The helper functions give separator lines,
 * spacers and position buttons a common look.
 */
#include "print/Ui_PrintFilterCore.h"

#include "widgets/colorButton.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QFont>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QPushButton>
#include <QRadioButton>
#include <QSpacerItem>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// The parent owns the line. Callers pass the name of the member that receives the pointer, so the
// object name and the member stay the same word.
QFrame* horizontalLine(QWidget* parent, const char* name)
{
    auto* line = new QFrame(parent);
    line->setObjectName(QString::fromLatin1(name));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

// Starts from the application's default font and sets the weight alone. Qt records which
// attributes were set, so a widget given this font still takes family and size from its parent.
QFont boldFont()
{
    QFont font;
    font.setBold(true);
    font.setWeight(75);
    return font;
}

// A QSpacerItem has no parent; it belongs to the layout it is added to, so each result must go
// into exactly one layout. Width 0 with an Expanding policy lets the gap vanish in a narrow panel
// and take up spare width in a wide one.
QSpacerItem* horizontalGap() { return new QSpacerItem(0, 10, QSizePolicy::Expanding, QSizePolicy::Minimum); }
// The counterpart for height: it grows downwards, and `width` is the least width it asks for.
QSpacerItem* verticalGap(int width = 0) { return new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Expanding); }

// Auto-exclusive applies only among siblings that are in no button group. setupUi puts these
// buttons into positionRadioGroup, and from then on the group sees to it that checking one
// unchecks the others.
QToolButton* moveButton(QWidget* parent, const char* name)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setMinimumSize(QSize(24, 24));
    button->setCheckable(true);
    button->setAutoExclusive(true);
    button->setAutoRaise(true);
    return button;
}

} // namespace

// Needs a panel that has no layout yet, as Qt does not install a second one on the same widget.
// Run it once per form object: another run would overwrite the member pointers. What it builds
// ends up below the panel in the object tree, so deleting the panel deletes it all and leaves
// these pointers dangling.
void Ui_PrintFilterCore::setupUi(QWidget* PrintFilterCore)
{
    // A name the caller has already given the panel is kept, so a style sheet or lookup that
    // relies on it goes on working.
    if (PrintFilterCore->objectName().isEmpty())
        PrintFilterCore->setObjectName(QString::fromUtf8("PrintFilterCore"));
    // Only a starting size, which a surrounding layout may change; the minimum set next is the
    // limit such a layout respects.
    PrintFilterCore->resize(270, 461);
    PrintFilterCore->setMinimumSize(QSize(200, 400));
    PrintFilterCore->setWindowTitle(QString::fromUtf8("Form"));

    // Printer, resolution and copies.
    verticalLayout_2 = new QVBoxLayout(PrintFilterCore);
    verticalLayout_2->setSpacing(0);
    verticalLayout_2->setObjectName(QString::fromUtf8("verticalLayout_2"));
    verticalLayout_2->setContentsMargins(0, 0, 0, 0);
    // The settings sit in this inner widget, while Print and Cancel are children of the panel
    // itself. Disabling or hiding paramsWidget therefore covers all the settings and leaves the
    // two buttons usable.
    paramsWidget = new QWidget(PrintFilterCore);
    paramsWidget->setObjectName(QString::fromUtf8("paramsWidget"));
    verticalLayout = new QVBoxLayout(paramsWidget);
    verticalLayout->setSpacing(0);
    verticalLayout->setObjectName(QString::fromUtf8("verticalLayout"));
    verticalLayout->setContentsMargins(1, 0, 2, 0);
    // Built without a parent, so nothing owns it until addLayout hands it to verticalLayout at the
    // end of this block. The other inner layouts work the same way; a new one that is never added
    // would leak and leave its widgets unplaced.
    printLayout = new QVBoxLayout();
    printLayout->setSpacing(2);
    printLayout->setObjectName(QString::fromUtf8("printLayout"));
    printLayout->setContentsMargins(6, 4, 6, 2);
    cbPrinters = new QComboBox(paramsWidget);
    cbPrinters->setObjectName(QString::fromUtf8("cbPrinters"));
    cbPrinters->setIconSize(QSize(0, 0));
    printLayout->addWidget(cbPrinters);
    horizontalLayout_8 = new QHBoxLayout();
    horizontalLayout_8->setSpacing(2);
    horizontalLayout_8->setObjectName(QString::fromUtf8("horizontalLayout_8"));
    // -1 means "not set" for that side. The style's margin is used only for a layout installed
    // directly on a widget, so in a nested row like this one the unset sides come out as 0.
    horizontalLayout_8->setContentsMargins(-1, 0, -1, -1);
    lbResolution = new QLabel(paramsWidget);
    lbResolution->setObjectName(QString::fromUtf8("lbResolution"));
    horizontalLayout_8->addWidget(lbResolution);
    horizontalSpacer_8 = horizontalGap();
    horizontalLayout_8->addItem(horizontalSpacer_8);
    cbResolutions = new QComboBox(paramsWidget);
    cbResolutions->setObjectName(QString::fromUtf8("cbResolutions"));
    cbResolutions->setMinimumSize(QSize(100, 0));
    cbResolutions->setIconSize(QSize(0, 0));
    horizontalLayout_8->addWidget(cbResolutions);
    printLayout->addLayout(horizontalLayout_8);
    // No spacing is set on this row, so it inherits that of the layout it is added to: 2, from
    // printLayout.
    horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName(QString::fromUtf8("horizontalLayout"));
    horizontalLayout->setContentsMargins(-1, 0, -1, -1);
    lbPageCopies = new QLabel(paramsWidget);
    lbPageCopies->setObjectName(QString::fromUtf8("lbPageCopies"));
    horizontalLayout->addWidget(lbPageCopies);
    horizontalSpacer = horizontalGap();
    horizontalLayout->addItem(horizontalSpacer);
    // The range stays at QSpinBox's default, 0 to 99; code that needs another one sets it after
    // setupUi.
    spinPageCopies = new QSpinBox(paramsWidget);
    spinPageCopies->setObjectName(QString::fromUtf8("spinPageCopies"));
    spinPageCopies->setMinimumSize(QSize(50, 0));
    horizontalLayout->addWidget(spinPageCopies);
    printLayout->addLayout(horizontalLayout);
    verticalLayout->addLayout(printLayout);
    line = horizontalLine(paramsWidget, "line");
    verticalLayout->addWidget(line);

    // Orientation and page setup.
    gridLayout = new QGridLayout();
    gridLayout->setSpacing(2);
    gridLayout->setObjectName(QString::fromUtf8("gridLayout"));
    gridLayout->setContentsMargins(6, 2, 6, 2);
    radioAlbum = new QRadioButton(paramsWidget);
    // The radio buttons and the position buttons are all auto-exclusive children of paramsWidget.
    // With neither this group nor positionRadioGroup they would form one exclusive set, and
    // choosing a position would uncheck the orientation.
    orientationGroup = new QButtonGroup(PrintFilterCore);
    orientationGroup->setObjectName(QString::fromUtf8("orientationGroup"));
    // Added without an id, so Qt numbers the buttons from -2 downwards: radioAlbum gets -2 and
    // radioPortrait, added later, -3. Comparing checkedButton() with the member pointers does not
    // depend on that order.
    orientationGroup->addButton(radioAlbum);
    radioAlbum->setObjectName(QString::fromUtf8("radioAlbum"));
    radioAlbum->setSizePolicy(QSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed));
    gridLayout->addWidget(radioAlbum, 2, 1, 1, 1);
    labelOrient = new QLabel(paramsWidget);
    labelOrient->setObjectName(QString::fromUtf8("labelOrient"));
    labelOrient->setSizePolicy(QSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed));
    // The label gets no content in setupUi or retranslateUi. The minimum keeps its place at 28 by
    // 28 even while it is blank, so a picture up to that size can be set without shifting the
    // radio buttons.
    labelOrient->setMinimumSize(QSize(28, 28));
    // Spans rows 1 and 2, beside both radio buttons: portrait is in row 1 and album in row 2,
    // although album is created first. The heading takes row 0, and the two push buttons share
    // column 2 across all three rows.
    gridLayout->addWidget(labelOrient, 1, 0, 2, 1, Qt::AlignVCenter);
    radioPortrait = new QRadioButton(paramsWidget);
    orientationGroup->addButton(radioPortrait);
    radioPortrait->setObjectName(QString::fromUtf8("radioPortrait"));
    radioPortrait->setSizePolicy(QSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed));
    gridLayout->addWidget(radioPortrait, 1, 1, 1, 1);
    orientLabel = new QLabel(paramsWidget);
    orientLabel->setObjectName(QString::fromUtf8("orientLabel"));
    orientLabel->setFont(boldFont());
    gridLayout->addWidget(orientLabel, 0, 0, 1, 2);
    verticalLayout_9 = new QVBoxLayout();
    verticalLayout_9->setSpacing(2);
    verticalLayout_9->setObjectName(QString::fromUtf8("verticalLayout_9"));
    verticalLayout_9->setContentsMargins(0, 0, 0, 0);
    btnSetup = new QPushButton(paramsWidget);
    btnSetup->setObjectName(QString::fromUtf8("btnSetup"));
    verticalLayout_9->addWidget(btnSetup);
    btnMargins = new QPushButton(paramsWidget);
    btnMargins->setObjectName(QString::fromUtf8("btnMargins"));
    verticalLayout_9->addWidget(btnMargins);
    gridLayout->addLayout(verticalLayout_9, 0, 2, 3, 1);
    verticalLayout->addLayout(gridLayout);
    line_2 = horizontalLine(paramsWidget, "line_2");
    verticalLayout->addWidget(line_2);

    // Scale, size, units and position.
    horizontalLayout_2 = new QHBoxLayout();
    horizontalLayout_2->setSpacing(2);
    horizontalLayout_2->setObjectName(QString::fromUtf8("horizontalLayout_2"));
    horizontalLayout_2->setContentsMargins(6, 2, 6, 2);
    _3 = new QGridLayout();
    _3->setObjectName(QString::fromUtf8("_3"));
    _3->setHorizontalSpacing(4);
    _3->setVerticalSpacing(2);
    spinBoxScale = new QDoubleSpinBox(paramsWidget);
    spinBoxScale->setObjectName(QString::fromUtf8("spinBoxScale"));
    // QDoubleSpinBox stops at 99.99 by default, so without this a scale of 100 % would be cut to
    // 99.99. Width and height are raised to the same limit; the lower end stays 0.
    spinBoxScale->setMaximum(999.99);
    _3->addWidget(spinBoxScale, 0, 1, 1, 1);
    lbScale = new QLabel(paramsWidget);
    lbScale->setObjectName(QString::fromUtf8("lbScale"));
    lbScale->setAlignment(Qt::AlignLeading | Qt::AlignLeft | Qt::AlignVCenter);
    _3->addWidget(lbScale, 0, 0, 1, 1);
    lbWidth = new QLabel(paramsWidget);
    lbWidth->setObjectName(QString::fromUtf8("lbWidth"));
    lbWidth->setAlignment(Qt::AlignLeading | Qt::AlignLeft | Qt::AlignVCenter);
    _3->addWidget(lbWidth, 1, 0, 1, 1);
    spinBoxWidth = new QDoubleSpinBox(paramsWidget);
    spinBoxWidth->setObjectName(QString::fromUtf8("spinBoxWidth"));
    spinBoxWidth->setSizePolicy(QSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed));
    spinBoxWidth->setMaximum(999.99);
    _3->addWidget(spinBoxWidth, 1, 1, 1, 1);
    spinBoxHeight = new QDoubleSpinBox(paramsWidget);
    spinBoxHeight->setObjectName(QString::fromUtf8("spinBoxHeight"));
    spinBoxHeight->setMaximum(999.99);
    _3->addWidget(spinBoxHeight, 2, 1, 1, 1);
    lbHeight = new QLabel(paramsWidget);
    lbHeight->setObjectName(QString::fromUtf8("lbHeight"));
    lbHeight->setAlignment(Qt::AlignLeading | Qt::AlignLeft | Qt::AlignVCenter);
    _3->addWidget(lbHeight, 2, 0, 1, 1);
    checkFit = new QCheckBox(paramsWidget);
    checkFit->setObjectName(QString::fromUtf8("checkFit"));
    _3->addWidget(checkFit, 3, 0, 1, 3);
    comboSizeUnits = new QComboBox(paramsWidget);
    // Three empty placeholders; retranslateUi clears them and inserts the unit names.
    comboSizeUnits->addItem(QString());
    comboSizeUnits->addItem(QString());
    comboSizeUnits->addItem(QString());
    comboSizeUnits->setObjectName(QString::fromUtf8("comboSizeUnits"));
    comboSizeUnits->setSizePolicy(QSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed));
    comboSizeUnits->setIconSize(QSize(0, 0));
    // Spans the width and height rows, since one unit serves both. The scale in row 0 is a
    // percentage and has none.
    _3->addWidget(comboSizeUnits, 1, 2, 2, 1);
    horizontalLayout_2->addLayout(_3);
    horizontalSpacer_2 = horizontalGap();
    horizontalLayout_2->addItem(horizontalSpacer_2);
    gridLayout_3 = new QGridLayout();
    gridLayout_3->setSpacing(0);
    gridLayout_3->setObjectName(QString::fromUtf8("gridLayout_3"));
    gridLayout_3->setContentsMargins(0, 0, 0, 0);
    // Exclusive by default, but nothing is checked in setupUi, so checkedButton() is null until
    // other code or the user picks a position.
    positionRadioGroup = new QButtonGroup(PrintFilterCore);
    positionRadioGroup->setObjectName(QString::fromUtf8("positionRadioGroup"));
    // Created in the order 1, 2, 3, 4, 7, 8, 9, 5, 6; placed by number, row by row.
    struct Cell {
        // The address of the member pointer, not of a button: the loop stores the new button
        // through it, so the members are filled from the same table that places them.
        QToolButton** button;
        const char* name;
        int row, column;
    };
    // Button n sits in row 1 + (n - 1) / 3, column (n - 1) % 3: 8 goes to row 3, column 1. The
    // order of the entries matters too, because the group numbers its buttons as they are added:
    // btnMove_1 gets id -2, btnMove_4 -5, btnMove_7 -6 and btnMove_5 -9. Reordering the table
    // changes those ids without moving anything on screen.
    const Cell cells[] = {{&btnMove_1, "btnMove_1", 1, 0}, {&btnMove_2, "btnMove_2", 1, 1},
                          {&btnMove_3, "btnMove_3", 1, 2}, {&btnMove_4, "btnMove_4", 2, 0},
                          {&btnMove_7, "btnMove_7", 3, 0}, {&btnMove_8, "btnMove_8", 3, 1},
                          {&btnMove_9, "btnMove_9", 3, 2}, {&btnMove_5, "btnMove_5", 2, 1},
                          {&btnMove_6, "btnMove_6", 2, 2}};
    for (const Cell& cell : cells) {
        *cell.button = moveButton(paramsWidget, cell.name);
        positionRadioGroup->addButton(*cell.button);
        gridLayout_3->addWidget(*cell.button, cell.row, cell.column, 1, 1);
    }
    // This spacer in row 4 and the next one in row 0 stretch equally above and below the buttons,
    // which keeps the block of nine together and vertically centred beside the size fields.
    verticalSpacer_2 = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding);
    gridLayout_3->addItem(verticalSpacer_2, 4, 1, 1, 1);
    verticalSpacer_3 = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding);
    gridLayout_3->addItem(verticalSpacer_3, 0, 1, 1, 1);
    horizontalLayout_2->addLayout(gridLayout_3);
    verticalLayout->addLayout(horizontalLayout_2);
    line_3 = horizontalLine(paramsWidget, "line_3");
    verticalLayout->addWidget(line_3);

    // Frame and background.
    verticalLayout_3 = new QVBoxLayout();
    verticalLayout_3->setSpacing(0);
    verticalLayout_3->setObjectName(QString::fromUtf8("verticalLayout_3"));
    verticalLayout_3->setContentsMargins(6, 2, 6, 0);
    checkFrame = new QCheckBox(paramsWidget);
    checkFrame->setObjectName(QString::fromUtf8("checkFrame"));
    checkFrame->setFont(boldFont());
    verticalLayout_3->addWidget(checkFrame);
    // The frame's width and colour controls are children of this borderless container, so showing,
    // hiding or enabling it acts on the whole row at once. checkFrame stays outside and remains
    // usable when the row is disabled.
    printFrameParams = new QFrame(paramsWidget);
    printFrameParams->setObjectName(QString::fromUtf8("printFrameParams"));
    printFrameParams->setMinimumSize(QSize(0, 20));
    printFrameParams->setFrameShape(QFrame::NoFrame);
    printFrameParams->setFrameShadow(QFrame::Plain);
    horizontalLayout_10 = new QHBoxLayout(printFrameParams);
    horizontalLayout_10->setSpacing(2);
    horizontalLayout_10->setObjectName(QString::fromUtf8("horizontalLayout_10"));
    horizontalLayout_10->setContentsMargins(0, 0, 0, 5);
    lbFrameWidth = new QLabel(printFrameParams);
    lbFrameWidth->setObjectName(QString::fromUtf8("lbFrameWidth"));
    horizontalLayout_10->addWidget(lbFrameWidth);
    spinFrame = new QDoubleSpinBox(printFrameParams);
    spinFrame->setObjectName(QString::fromUtf8("spinFrame"));
    spinFrame->setDecimals(2);
    // setValue rounds to the decimals set above and clamps to the range, here the default 0 to
    // 99.99, so the box starts at 0.50.
    spinFrame->setValue(0.5);
    horizontalLayout_10->addWidget(spinFrame);
    horizontalSpacer_10 = horizontalGap();
    horizontalLayout_10->addItem(horizontalSpacer_10);
    colFrame = new colorButton(printFrameParams);
    colFrame->setObjectName(QString::fromUtf8("colFrame"));
    colFrame->setMinimumSize(QSize(40, 24));
    horizontalLayout_10->addWidget(colFrame);
    verticalLayout_3->addWidget(printFrameParams);
    verticalLayout->addLayout(verticalLayout_3);
    line_7 = horizontalLine(paramsWidget, "line_7");
    verticalLayout->addWidget(line_7);
    horizontalLayout_6 = new QHBoxLayout();
    horizontalLayout_6->setSpacing(6);
    horizontalLayout_6->setObjectName(QString::fromUtf8("horizontalLayout_6"));
    horizontalLayout_6->setContentsMargins(6, 2, 6, 2);
    lbBgColor = new QLabel(paramsWidget);
    lbBgColor->setObjectName(QString::fromUtf8("lbBgColor"));
    horizontalLayout_6->addWidget(lbBgColor);
    horizontalSpacer_6 = horizontalGap();
    horizontalLayout_6->addItem(horizontalSpacer_6);
    colBg = new colorButton(paramsWidget);
    colBg->setObjectName(QString::fromUtf8("colBg"));
    colBg->setMinimumSize(QSize(40, 24));
    horizontalLayout_6->addWidget(colBg);
    verticalLayout->addLayout(horizontalLayout_6);
    line_6 = horizontalLine(paramsWidget, "line_6");
    verticalLayout->addWidget(line_6);

    // The two print modes.
    verticalLayout_7 = new QVBoxLayout();
    verticalLayout_7->setSpacing(2);
    verticalLayout_7->setObjectName(QString::fromUtf8("verticalLayout_7"));
    verticalLayout_7->setContentsMargins(0, 2, 0, 2);
    tabPrintMode = new QTabWidget(paramsWidget);
    tabPrintMode->setObjectName(QString::fromUtf8("tabPrintMode"));
    tabPrintMode->setTabShape(QTabWidget::Triangular);
    // Created without a parent: addTab below takes the page over and makes it a child of the tab
    // widget. The same goes for tab_2.
    tab = new QWidget();
    tab->setObjectName(QString::fromUtf8("tab"));
    verticalLayout_6 = new QVBoxLayout(tab);
    verticalLayout_6->setSpacing(2);
    verticalLayout_6->setObjectName(QString::fromUtf8("verticalLayout_6"));
    verticalLayout_6->setContentsMargins(0, 0, 0, 0);
    arrangeLayout = new QVBoxLayout();
    arrangeLayout->setSpacing(2);
    arrangeLayout->setObjectName(QString::fromUtf8("arrangeLayout"));
    arrangeLayout->setContentsMargins(6, 2, 6, 2);
    gridLayout_2 = new QGridLayout();
    gridLayout_2->setSpacing(2);
    gridLayout_2->setObjectName(QString::fromUtf8("gridLayout_2"));
    // Makes the number boxes of the first page. It uses the member `tab` as parent, so it may be
    // called only after that page exists. Raising the minimum to 1 also lifts the initial value
    // from 0 to 1; the upper end stays at Qt's default of 99.
    auto countBox = [this](const char* name) {
        auto* box = new QSpinBox(tab);
        box->setObjectName(QString::fromLatin1(name));
        box->setSizePolicy(QSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed));
        box->setMinimumSize(QSize(50, 0));
        box->setMinimum(1);
        return box;
    };
    spinVert = countBox("spinVert");
    gridLayout_2->addWidget(spinVert, 2, 1, 1, 1);
    spinCopies = countBox("spinCopies");
    spinCopies->setPrefix(QString());
    gridLayout_2->addWidget(spinCopies, 0, 1, 1, 1);
    label_7 = new QLabel(tab);
    label_7->setObjectName(QString::fromUtf8("label_7"));
    gridLayout_2->addWidget(label_7, 1, 0, 1, 1);
    label_6 = new QLabel(tab);
    label_6->setObjectName(QString::fromUtf8("label_6"));
    gridLayout_2->addWidget(label_6, 0, 0, 1, 1);
    label_8 = new QLabel(tab);
    label_8->setObjectName(QString::fromUtf8("label_8"));
    gridLayout_2->addWidget(label_8, 2, 0, 1, 1);
    spinHor = countBox("spinHor");
    gridLayout_2->addWidget(spinHor, 1, 1, 1, 1);
    arrangeLayout->addLayout(gridLayout_2);
    horizontalLayout_7 = new QHBoxLayout();
    horizontalLayout_7->setSpacing(2);
    horizontalLayout_7->setObjectName(QString::fromUtf8("horizontalLayout_7"));
    horizontalLayout_7->setContentsMargins(-1, 0, -1, -1);
    label = new QLabel(tab);
    label->setObjectName(QString::fromUtf8("label"));
    horizontalLayout_7->addWidget(label);
    spinSpace = new QDoubleSpinBox(tab);
    spinSpace->setObjectName(QString::fromUtf8("spinSpace"));
    spinSpace->setSizePolicy(QSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed));
    spinSpace->setDecimals(2);
    horizontalLayout_7->addWidget(spinSpace);
    arrangeLayout->addLayout(horizontalLayout_7);
    // Takes the spare height of the page, so the rows above stay together at the top.
    // verticalSpacer_4 does this for the second page.
    verticalSpacer = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding);
    arrangeLayout->addItem(verticalSpacer);
    verticalLayout_6->addLayout(arrangeLayout);
    // The title is left empty here and set in retranslateUi, which finds the page by its pointer.
    tabPrintMode->addTab(tab, QString());
    tab_2 = new QWidget();
    tab_2->setObjectName(QString::fromUtf8("tab_2"));
    verticalLayout_8 = new QVBoxLayout(tab_2);
    verticalLayout_8->setSpacing(2);
    verticalLayout_8->setObjectName(QString::fromUtf8("verticalLayout_8"));
    verticalLayout_8->setContentsMargins(6, 2, 6, 2);
    horizontalLayout_11 = new QHBoxLayout();
    horizontalLayout_11->setSpacing(2);
    horizontalLayout_11->setObjectName(QString::fromUtf8("horizontalLayout_11"));
    horizontalLayout_11->setContentsMargins(-1, 0, -1, -1);
    // Check boxes and the number boxes beside them are independent in this form: unchecking one
    // does not disable the number until other code connects the two.
    checkAllocate = new QCheckBox(tab_2);
    checkAllocate->setObjectName(QString::fromUtf8("checkAllocate"));
    checkAllocate->setSizePolicy(QSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred));
    horizontalLayout_11->addWidget(checkAllocate);
    spinBoxPosterPages = new QSpinBox(tab_2);
    spinBoxPosterPages->setObjectName(QString::fromUtf8("spinBoxPosterPages"));
    spinBoxPosterPages->setSizePolicy(QSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed));
    spinBoxPosterPages->setMinimumSize(QSize(70, 0));
    spinBoxPosterPages->setSuffix(QString());
    horizontalLayout_11->addWidget(spinBoxPosterPages);
    verticalLayout_8->addLayout(horizontalLayout_11);
    horizontalLayout_12 = new QHBoxLayout();
    horizontalLayout_12->setSpacing(2);
    horizontalLayout_12->setObjectName(QString::fromUtf8("horizontalLayout_12"));
    horizontalLayout_12->setContentsMargins(-1, 0, -1, -1);
    checkGlue = new QCheckBox(tab_2);
    checkGlue->setObjectName(QString::fromUtf8("checkGlue"));
    horizontalLayout_12->addWidget(checkGlue);
    spinBoxGlue = new QDoubleSpinBox(tab_2);
    spinBoxGlue->setObjectName(QString::fromUtf8("spinBoxGlue"));
    spinBoxGlue->setSizePolicy(QSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed));
    spinBoxGlue->setMinimumSize(QSize(70, 0));
    spinBoxGlue->setDecimals(2);
    horizontalLayout_12->addWidget(spinBoxGlue);
    verticalLayout_8->addLayout(horizontalLayout_12);
    checkPageNumbers = new QCheckBox(tab_2);
    checkPageNumbers->setObjectName(QString::fromUtf8("checkPageNumbers"));
    verticalLayout_8->addWidget(checkPageNumbers);
    checkCutLines = new QCheckBox(tab_2);
    checkCutLines->setObjectName(QString::fromUtf8("checkCutLines"));
    verticalLayout_8->addWidget(checkCutLines);
    verticalSpacer_4 = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding);
    verticalLayout_8->addItem(verticalSpacer_4);
    // The order of the addTab calls fixes the page indexes: `tab` is 0 and `tab_2` is 1. Code that
    // tells the print modes apart by index depends on it.
    tabPrintMode->addTab(tab_2, QString());
    verticalLayout_7->addWidget(tabPrintMode);
    verticalLayout->addLayout(verticalLayout_7);
    verticalLayout_2->addWidget(paramsWidget);

    // The buttons at the bottom.
    verticalSpacer_5 = verticalGap(20);
    // Stretchable space between the settings and the button row, so that extra panel height does
    // not have to go into the controls.
    verticalLayout_2->addItem(verticalSpacer_5);
    horizontalLayout_4 = new QHBoxLayout();
    horizontalLayout_4->setSpacing(0);
    horizontalLayout_4->setObjectName(QString::fromUtf8("horizontalLayout_4"));
    horizontalLayout_4->setContentsMargins(6, 2, 6, 4);
    // This gap and horizontalSpacer_4 on the other side share the spare width equally and so
    // centre the two buttons.
    horizontalSpacer_3 = horizontalGap();
    horizontalLayout_4->addItem(horizontalSpacer_3);
    horizontalLayout_3 = new QHBoxLayout();
    // Inherits its spacing as well, here 0 from horizontalLayout_4, so the two buttons get no
    // extra gap from the layout.
    horizontalLayout_3->setObjectName(QString::fromUtf8("horizontalLayout_3"));
    btnPrint = new QPushButton(PrintFilterCore);
    btnPrint->setObjectName(QString::fromUtf8("btnPrint"));
    horizontalLayout_3->addWidget(btnPrint);
    btnCancel = new QPushButton(PrintFilterCore);
    btnCancel->setObjectName(QString::fromUtf8("btnCancel"));
    horizontalLayout_3->addWidget(btnCancel);
    horizontalLayout_4->addLayout(horizontalLayout_3);
    horizontalSpacer_4 = horizontalGap();
    horizontalLayout_4->addItem(horizontalSpacer_4);
    verticalLayout_2->addLayout(horizontalLayout_4);

    // Must follow the last widget and both addTab calls: it writes to members from all the
    // sections above and looks the tab pages up by index.
    retranslateUi(PrintFilterCore);
    // Starts on the "Page" tab, whichever page was current while the form was being built.
    tabPrintMode->setCurrentIndex(0);
    // Connects slots of the panel object called on_<object name>_<signal>, such as
    // on_btnPrint_clicked(), to the children named above. The match is by string at run time, so
    // renaming an object breaks such a connection without a compile error.
    QMetaObject::connectSlotsByName(PrintFilterCore);
}

// Needs the pointers set by setupUi. It may be called again after a new translator is installed;
// texts and suffixes are simply replaced, but the unit box is refilled and loses its selection.
void Ui_PrintFilterCore::retranslateUi(QWidget* PrintFilterCore)
{
    (void)PrintFilterCore;
    // translate returns the source text when no translation is found, so the panel shows English
    // by default. The context and the source text together form the lookup key; changing either
    // one detaches existing translations.
    lbResolution->setText(QCoreApplication::translate("PrintFilterCore", "Resolution", nullptr));
    lbPageCopies->setText(QCoreApplication::translate("PrintFilterCore", "Print copies", nullptr));
    radioAlbum->setText(QCoreApplication::translate("PrintFilterCore", "Album", nullptr));
    radioPortrait->setText(QCoreApplication::translate("PrintFilterCore", "Portrait", nullptr));
    orientLabel->setText(QCoreApplication::translate("PrintFilterCore", "Orientation", nullptr));
    btnSetup->setText(QCoreApplication::translate("PrintFilterCore", "Page Setup", nullptr));
    btnMargins->setText(QCoreApplication::translate("PrintFilterCore", "Reset margins", nullptr));
    spinBoxScale->setSuffix(QCoreApplication::translate("PrintFilterCore", "%", nullptr));
    lbScale->setText(QCoreApplication::translate("PrintFilterCore", "Scale", nullptr));
    lbWidth->setText(QCoreApplication::translate("PrintFilterCore", "Width", nullptr));
    lbHeight->setText(QCoreApplication::translate("PrintFilterCore", "Height", nullptr));
    checkFit->setText(QCoreApplication::translate("PrintFilterCore", "Fit to Page", nullptr));
    // clear() drops the selection along with the items, and filling an empty combo box selects
    // index 0, so after every call the unit is cm. To keep inches (index 2) across a language
    // change, the caller must save the index and set it again. The order cm, mm, inches gives the
    // indexes 0, 1 and 2.
    comboSizeUnits->clear();
    comboSizeUnits->insertItems(0, QStringList() << QCoreApplication::translate("PrintFilterCore", "cm", nullptr) << QCoreApplication::translate("PrintFilterCore", "mm", nullptr) << QCoreApplication::translate("PrintFilterCore", "inches", nullptr));
    checkFrame->setText(QCoreApplication::translate("PrintFilterCore", "Print Frame", nullptr));
    // The same context and source text as lbWidth, so both labels share a single translation.
    lbFrameWidth->setText(QCoreApplication::translate("PrintFilterCore", "Width", nullptr));
    // This suffix, like those of spinSpace and spinBoxGlue, reads cm whatever unit comboSizeUnits
    // shows. The leading blank is part of the lookup key, which makes it a different entry from
    // the "cm" in the unit list.
    spinFrame->setSuffix(QCoreApplication::translate("PrintFilterCore", " cm", nullptr));
    lbBgColor->setText(QCoreApplication::translate("PrintFilterCore", "Background Color", nullptr));
    spinCopies->setPrefix(QString());
    label_7->setText(QCoreApplication::translate("PrintFilterCore", "Horizontally", nullptr));
    label_6->setText(QCoreApplication::translate("PrintFilterCore", "Copies per Page", nullptr));
    label_8->setText(QCoreApplication::translate("PrintFilterCore", "Vertically", nullptr));
    label->setText(QCoreApplication::translate("PrintFilterCore", "Spacing", nullptr));
    spinSpace->setSuffix(QCoreApplication::translate("PrintFilterCore", " cm", nullptr));
    // Looking the index up by page pointer keeps the title on the right tab even if the pages are
    // reordered. For a page not in the tab widget indexOf gives -1, and no title is set.
    tabPrintMode->setTabText(tabPrintMode->indexOf(tab), QCoreApplication::translate("PrintFilterCore", "Page", nullptr));
    checkAllocate->setText(QCoreApplication::translate("PrintFilterCore", "Pages", nullptr));
    spinBoxPosterPages->setSuffix(QString());
    checkGlue->setText(QCoreApplication::translate("PrintFilterCore", "Glue Margins", nullptr));
    spinBoxGlue->setSuffix(QCoreApplication::translate("PrintFilterCore", " cm", nullptr));
    checkPageNumbers->setText(QCoreApplication::translate("PrintFilterCore", "Page Numbers", nullptr));
    checkCutLines->setText(QCoreApplication::translate("PrintFilterCore", "Lines of the cut", nullptr));
    tabPrintMode->setTabText(tabPrintMode->indexOf(tab_2), QCoreApplication::translate("PrintFilterCore", "Poster", nullptr));
    btnPrint->setText(QCoreApplication::translate("PrintFilterCore", "Print", nullptr));
    btnCancel->setText(QCoreApplication::translate("PrintFilterCore", "Cancel", nullptr));
}
