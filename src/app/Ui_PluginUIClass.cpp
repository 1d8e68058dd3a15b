/*
 * Builds the fixed widget tree of the main window: top bar, tool column, image view with its icon
 * strip, and a right-hand stack with the settings and the learning page. Small local helpers make
 * the repeated kinds of button, line and list, and setupUi nests their results so that the window
 * ends up owning the tree. Order matters there: shared icons and fonts must exist before they are
 * reused, and stack pages get their index from the order they are added. setupUi then calls
 * retranslateUi, which reads the members just set, and connects slots by object name at the end.
 */
#include "app/Ui_PluginUIClass.h"
#include "document/ui/HistoryComponent.h"

#include "view/window/ImageWindow.h"
#include "view/window/Navigator.h"
#include "widgets/RollupBar.h"
#include "widgets/RollupBox.h"
#include "widgets/TavnoParam.h"
#include "widgets/colorButton.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QListView>
#include <QMainWindow>
#include <QScrollArea>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QTextBrowser>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr int kUnlimited = 16777215;

// Returns the pointer with its own type, so creation, naming and assignment fit in one expression.
// The names are more than labels: connectSlotsByName and the style sheet of learningTitle look
// objects up by them.
template <typename T>
T* named(T* object, const char* name)
{
    object->setObjectName(QString::fromLatin1(name));
    return object;
}

// The order is left, top, right, bottom, as in Qt: 0, 0, 10, 0 leaves ten pixels at the right
// only.
void setMargins(QLayout* layout, int l, int t, int r, int b) { layout->setContentsMargins(l, t, r, b); }

// A layout's margins where -1 keeps the style's default for that side.
void setPartialMargins(QLayout* layout, QWidget* owner, int l, int t, int r, int b)
{
    QStyle* style = owner ? owner->style() : nullptr;
    // One metric, the left margin of the style, stands in for whichever sides are negative; 9 is
    // used when there is no owner to ask. With a metric of 11, the call with 4, -1, 8, -1 gives 4,
    // 11, 8, 11.
    const int def = style ? style->pixelMetric(QStyle::PM_LayoutLeftMargin) : 9;
    layout->setContentsMargins(l < 0 ? def : l, t < 0 ? def : t, r < 0 ? def : r, b < 0 ? def : b);
}

// Replaces the whole size policy, so stretch factors set on the widget before this call go back to
// 0. The height-for-width flag is the one thing carried over, because a fresh QSizePolicy has it
// off and a widget that relies on it would get the wrong height.
void setPolicy(QWidget* widget, QSizePolicy::Policy h, QSizePolicy::Policy v)
{
    QSizePolicy policy(h, v);
    policy.setHeightForWidth(widget->sizePolicy().hasHeightForWidth());
    widget->setSizePolicy(policy);
}

// A thin line is pinned to one pixel across its direction by equal minimum and maximum; otherwise
// the frame's own size hint decides. Shapes other than HLine are treated as vertical, so pass only
// HLine or VLine when thin is set.
QFrame* makeLine(QWidget* parent, const char* name, QFrame::Shape shape, QFrame::Shadow shadow, bool thin)
{
    auto* line = named(new QFrame(parent), name);
    line->setFrameShape(shape);
    line->setFrameShadow(shadow);
    if (thin) {
        if (shape == QFrame::HLine) {
            line->setMinimumHeight(1);
            line->setMaximumHeight(1);
        } else {
            line->setMinimumWidth(1);
            line->setMaximumWidth(1);
        }
    }
    return line;
}

// A button of the top bar: auto-raise, no focus.
QToolButton* topButton(QWidget* parent, const char* name)
{
    auto* button = named(new QToolButton(parent), name);
    // Without focus, a click on the button leaves the keyboard with the widget that had it, such
    // as the image view.
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoRaise(true);
    return button;
}

// Makes a checkable button for the tool column. A null iconFile leaves it without an icon, for the
// caller to supply one. The buttons are not made exclusive here, so checking one does not uncheck
// another by itself.
QToolButton* toolButton(QWidget* parent, const char* name, const char* iconFile)
{
    auto* button = named(new QToolButton(parent), name);
    button->setMinimumSize(29, 29);
    button->setFocusPolicy(Qt::NoFocus);
    if (iconFile) {
        QIcon icon;
        // Only the normal, unchecked picture is given; QIcon falls back to it for the checked
        // state and derives the disabled look from it.
        icon.addFile(QString::fromLatin1(iconFile), QSize(), QIcon::Normal, QIcon::Off);
        button->setIcon(icon);
    }
    button->setIconSize(QSize(24, 24));
    button->setCheckable(true);
    button->setAutoRaise(true);
    return button;
}

// Makes one of the two small colour lists. Equal minimum and maximum heights keep it at 80 pixels
// however many entries it holds, and the rest is reached by scrolling vertically.
QTreeWidget* colourTree(QWidget* parent, const char* name)
{
    auto* tree = named(new QTreeWidget(parent), name);
    tree->setMinimumHeight(80);
    tree->setMaximumHeight(80);
    tree->setFrameShape(QFrame::NoFrame);
    tree->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Sets the Qt property by its name, which reaches setDropIndicatorShown; a misspelt name would
    // compile and merely add an unused dynamic property.
    tree->setProperty("showDropIndicator", false);
    tree->setIndentation(12);
    tree->header()->setVisible(false);
    return tree;
}

} // namespace

// Call it once per window and before any member is read. The members are plain pointers that own
// nothing: the widgets belong to their Qt parents, the spacers to their layouts, and all become
// invalid when the window is destroyed. A second call would build a second tree and overwrite the
// pointers to the first.
void Ui_PluginUIClass::setupUi(QMainWindow* window)
{
    // A name set by the caller beforehand is kept.
    if (window->objectName().isEmpty())
        window->setObjectName(QStringLiteral("PluginUIClass"));
    window->resize(850, 500);
    // The minimum equals the starting size, so the user can enlarge the window but not shrink it
    // below 850 by 500.
    window->setMinimumSize(850, 500);
    window->setAnimated(false);
    // This call replaces the whole set of dock options rather than adding to it: docks may be
    // tabbed, while nesting and animation stay off.
    window->setDockOptions(QMainWindow::AllowTabbedDocks);

    // One font for the four text buttons of the top bar: btnRefine, btnChroma, btnAuto and
    // btnManual. setFont copies it, so the local object may go out of scope.
    QFont filterFont;
    filterFont.setFamily(QStringLiteral("Verdana"));
    filterFont.setPointSize(11);
    filterFont.setStyleStrategy(QFont::PreferAntialias);

    // Region 1.
    centralWidget = named(new QWidget(window), "centralWidget");
    // The outer column of the window. It takes topRollup and serviceTopPanel here, and the work
    // row with everything below them only near the end of the method.
    vboxLayout = named(new QVBoxLayout(centralWidget), "vboxLayout");
    vboxLayout->setSpacing(0);
    setMargins(vboxLayout, 0, 0, 0, 0);
    topRollup = named(new Tavno::GUI::RollupBar(centralWidget, Qt::NoToolBarArea, nullptr), "topRollup");
    // The fixed vertical policy keeps the bar at the height it asks for, so spare height goes to
    // the work row; 16 is the least it gets.
    setPolicy(topRollup, QSizePolicy::Preferred, QSizePolicy::Fixed);
    topRollup->setMinimumHeight(16);
    vboxLayout->addWidget(topRollup);

    // Region 2.
    serviceTopPanel = named(new QFrame(centralWidget), "serviceTopPanel");
    setPolicy(serviceTopPanel, QSizePolicy::Preferred, QSizePolicy::Fixed);
    serviceTopPanel->setMinimumHeight(50);
    // Items go in from left to right in the order of the addWidget and addLayout calls below, so
    // moving a block moves its buttons on screen.
    hboxLayout = named(new QHBoxLayout(serviceTopPanel), "hboxLayout");
    hboxLayout->setSpacing(0);
    setMargins(hboxLayout, 0, 0, 10, 0);
    btnLink = topButton(serviceTopPanel, "btnLink");
    {
        QIcon icon;
        icon.addFile(QStringLiteral(":/png/Resources/click_me-normal.png"), QSize(), QIcon::Normal, QIcon::Off);
        btnLink->setIcon(icon);
        btnLink->setIconSize(QSize(44, 44));
    }
    hboxLayout->addWidget(btnLink);
    // Nested layouts like this one are created without a parent and get one when added to
    // hboxLayout. Their buttons are parented to serviceTopPanel directly, the widget those layouts
    // end up managing.
    horizontalLayout_3 = named(new QHBoxLayout(), "horizontalLayout_3");
    horizontalLayout_3->setSpacing(8);
    setPartialMargins(horizontalLayout_3, serviceTopPanel, 4, -1, 8, -1);
    // Each pair holds the address of a member and its object name, so the loop can assign the
    // member itself through the pointer. The first pair spells out its type because the compiler
    // deduces the list's type from it. The order of the pairs is the order on screen.
    for (auto [member, name] : {std::pair<QToolButton**, const char*>{&btnFileLoad, "btnFileLoad"},
                                {&btnFileSave, "btnFileSave"},
                                {&btnPrint, "btnPrint"},
                                {&btnShare, "btnShare"},
                                {&btnTavnoLoad, "btnTavnoLoad"},
                                {&btnTavnoSave, "btnTavnoSave"}}) {
        *member = topButton(serviceTopPanel, name);
        horizontalLayout_3->addWidget(*member);
    }
    hboxLayout->addLayout(horizontalLayout_3);
    horizontalLayout_2 = named(new QHBoxLayout(), "horizontalLayout_2");
    horizontalLayout_2->setSpacing(0);
    btnShowStroke = topButton(serviceTopPanel, "btnShowStroke");
    // A toggle, unlike the file buttons before it: topButton leaves a button uncheckable, so the
    // state is switched on here.
    btnShowStroke->setCheckable(true);
    horizontalLayout_2->addWidget(btnShowStroke);
    hboxLayout->addLayout(horizontalLayout_2);
    horizontalLayout_4 = named(new QHBoxLayout(), "horizontalLayout_4");
    horizontalLayout_4->setSpacing(0);
    btnUndo = topButton(serviceTopPanel, "btnUndo");
    horizontalLayout_4->addWidget(btnUndo);
    btnRedo = topButton(serviceTopPanel, "btnRedo");
    horizontalLayout_4->addWidget(btnRedo);
    hboxLayout->addLayout(horizontalLayout_4);
    // Stacks btnRefine over btnChroma in one column of the top bar.
    rrLayout = named(new QVBoxLayout(), "rrLayout");
    rrLayout->setSpacing(0);
    setMargins(rrLayout, 0, 0, 0, 0);
    btnRefine = topButton(serviceTopPanel, "btnRefine");
    // Shows the caption alone. The text arrives with retranslateUi, so the button is blank until
    // that has run.
    btnRefine->setToolButtonStyle(Qt::ToolButtonTextOnly);
    btnRefine->setFont(filterFont);
    rrLayout->addWidget(btnRefine);
    btnChroma = topButton(serviceTopPanel, "btnChroma");
    btnChroma->setToolButtonStyle(Qt::ToolButtonTextOnly);
    btnChroma->setFont(filterFont);
    rrLayout->addWidget(btnChroma);
    hboxLayout->addLayout(rrLayout);
    // This column is the flexible part of the bar. Its widgets expand sideways and so take the
    // spare width, which pushes the buttons of eeLayout to the right edge.
    verticalLayout_10 = named(new QVBoxLayout(), "verticalLayout_10");
    verticalLayout_10->setSpacing(0);
    btnTopbarMaxi = named(new QToolButton(serviceTopPanel), "btnTopbarMaxi");
    btnTopbarMaxi->setAutoRaise(true);
    setPolicy(btnTopbarMaxi, QSizePolicy::Expanding, QSizePolicy::Fixed);
    verticalLayout_10->addWidget(btnTopbarMaxi);
    // Fills the height between the two buttons, holding btnTopbarMaxi at the top and btnTopbarMini
    // at the bottom.
    spacerWidget = named(new QWidget(serviceTopPanel), "spacerWidget");
    setPolicy(spacerWidget, QSizePolicy::Expanding, QSizePolicy::Expanding);
    verticalLayout_10->addWidget(spacerWidget);
    btnTopbarMini = named(new QToolButton(serviceTopPanel), "btnTopbarMini");
    btnTopbarMini->setAutoRaise(true);
    setPolicy(btnTopbarMini, QSizePolicy::Expanding, QSizePolicy::Fixed);
    verticalLayout_10->addWidget(btnTopbarMini);
    hboxLayout->addLayout(verticalLayout_10);
    eeLayout = named(new QHBoxLayout(), "eeLayout");
    eeLayout->setSpacing(0);
    setMargins(eeLayout, 0, 0, 0, 0);
    btnAuto = topButton(serviceTopPanel, "btnAuto");
    btnAuto->setToolButtonStyle(Qt::ToolButtonTextOnly);
    btnAuto->setFont(filterFont);
    btnAuto->setCheckable(true);
    // Auto is the starting mode. The pair has no button group and no auto-exclusive flag here, so
    // code that checks one has to uncheck the other.
    btnAuto->setChecked(true);
    eeLayout->addWidget(btnAuto);
    btnManual = topButton(serviceTopPanel, "btnManual");
    btnManual->setToolButtonStyle(Qt::ToolButtonTextOnly);
    btnManual->setFont(filterFont);
    btnManual->setCheckable(true);
    eeLayout->addWidget(btnManual);
    // btnRun sits in a frame of its own of at least 40 by 40 pixels. Its parent is frame_4, not
    // serviceTopPanel, so hiding or disabling the frame acts on the button too.
    frame_4 = named(new QFrame(serviceTopPanel), "frame_4");
    frame_4->setMinimumSize(40, 40);
    verticalLayout_12 = named(new QVBoxLayout(frame_4), "verticalLayout_12");
    verticalLayout_12->setSpacing(0);
    setMargins(verticalLayout_12, 0, 0, 0, 0);
    btnRun = topButton(frame_4, "btnRun");
    btnRun->setCheckable(true);
    verticalLayout_12->addWidget(btnRun);
    eeLayout->addWidget(frame_4);
    // Same scheme as for the file buttons; these follow btnRun from left to right.
    for (auto [member, name] : {std::pair<QToolButton**, const char*>{&btnOK, "btnOK"},
                                {&btnInfo, "btnInfo"},
                                {&btnHelp, "btnHelp"},
                                {&btnOption, "btnOption"},
                                {&btnLearning, "btnLearning"}}) {
        *member = topButton(serviceTopPanel, name);
        eeLayout->addWidget(*member);
    }
    // Has to wait until after the loop, which is where btnLearning gets its value.
    btnLearning->setCheckable(true);
    hboxLayout->addLayout(eeLayout);
    vboxLayout->addWidget(serviceTopPanel);

    // The work row: tool column, image column and right-hand stack, with thin vertical lines
    // between them. It has no parent yet, which is fine because its direct widgets are created as
    // children of centralWidget.
    hboxLayout1 = named(new QHBoxLayout(), "hboxLayout1");
    hboxLayout1->setSpacing(0);
    setMargins(hboxLayout1, 0, 0, 0, 0);

    // Region 3.
    toolsPanel = named(new QFrame(centralWidget), "toolsPanel");
    // Fixed in width, so widening the window gives the column nothing and its width follows from
    // its buttons.
    setPolicy(toolsPanel, QSizePolicy::Fixed, QSizePolicy::Preferred);
    vboxLayout1 = named(new QVBoxLayout(toolsPanel), "vboxLayout1");
    vboxLayout1->setSpacing(2);
    setMargins(vboxLayout1, 0, 0, 0, 2);
    btnBluePen = toolButton(toolsPanel, "btnBluePen", ":/png/Resources/blue_pen-normal.png");
    vboxLayout1->addWidget(btnBluePen);
    btnRedPen = toolButton(toolsPanel, "btnRedPen", ":/png/Resources/red_pen-normal.png");
    vboxLayout1->addWidget(btnRedPen);
    btnGreenPen = toolButton(toolsPanel, "btnGreenPen", ":/png/Resources/pencil_green-normal.png");
    vboxLayout1->addWidget(btnGreenPen);
    btnErasePen = toolButton(toolsPanel, "btnErasePen", ":/style/tools/erase-normal.png");
    vboxLayout1->addWidget(btnErasePen);
    // Separates the pencils from the brushes. As it is not thin, the sunken frame keeps the
    // thickness the style gives it.
    line_16 = makeLine(toolsPanel, "line_16", QFrame::HLine, QFrame::Sunken, false);
    vboxLayout1->addWidget(line_16);
    btnQuickBrush = toolButton(toolsPanel, "btnQuickBrush", ":/style/tools/smart_brush-normal.png");
    vboxLayout1->addWidget(btnQuickBrush);
    // Created without a picture. With the custom policy set below, a right click emits
    // customContextMenuRequested instead of opening a menu by itself, so a connected slot has to
    // show one.
    btnSelectMenu = toolButton(toolsPanel, "btnSelectMenu", nullptr);
    btnSelectMenu->setContextMenuPolicy(Qt::CustomContextMenu);
    vboxLayout1->addWidget(btnSelectMenu);
    btnMagicBrush = toolButton(toolsPanel, "btnMagicBrush", ":/style/tools/magic_brush-normal.png");
    vboxLayout1->addWidget(btnMagicBrush);
    line = makeLine(toolsPanel, "line", QFrame::HLine, QFrame::Sunken, false);
    vboxLayout1->addWidget(line);
    btnBlurBrush = toolButton(toolsPanel, "btnBlurBrush", ":/style/tools/blur-normal.png");
    vboxLayout1->addWidget(btnBlurBrush);
    btnEraseBrush = toolButton(toolsPanel, "btnEraseBrush", nullptr);
    // Shares the picture of the stroke eraser, so btnErasePen must already exist; moving this
    // block above it would read a null member.
    btnEraseBrush->setIcon(btnErasePen->icon());
    vboxLayout1->addWidget(btnEraseBrush);
    btnRestoreBrush = toolButton(toolsPanel, "btnRestoreBrush", ":/style/tools/history_brush-normal.png");
    vboxLayout1->addWidget(btnRestoreBrush);
    // Sets the hand and zoom tools apart from the brushes that change the picture.
    line_14 = makeLine(toolsPanel, "line_14", QFrame::HLine, QFrame::Sunken, false);
    vboxLayout1->addWidget(line_14);
    btnHandTool = toolButton(toolsPanel, "btnHandTool", ":/style/tools/hand-normal.png");
    vboxLayout1->addWidget(btnHandTool);
    btnZoomTool = toolButton(toolsPanel, "btnZoomTool", ":/style/tools/zoom-normal.png");
    vboxLayout1->addWidget(btnZoomTool);
    // Soaks up the spare height so that the buttons stay packed at the top. A spacer is no
    // QObject, so it takes no object name.
    toolsSpacer = new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding);
    vboxLayout1->addItem(toolsSpacer);
    hboxLayout1->addWidget(toolsPanel);

    // Region 4.
    line_6 = makeLine(centralWidget, "line_6", QFrame::VLine, QFrame::Plain, true);
    hboxLayout1->addWidget(line_6);
    // The image column, from top to bottom: the view, the icon strip, a thin line and the text
    // field below it.
    mainViewLayout = named(new QVBoxLayout(), "mainViewLayout");
    mainViewLayout->setSpacing(0);
    mainView = named(new Tavno::DataView::ImageWindow(centralWidget), "mainView");
    // Expanding both ways makes the view the main taker of the space a larger window brings.
    setPolicy(mainView, QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The view takes the keyboard by Tab, click or wheel, while the buttons around it refuse it.
    mainView->setFocusPolicy(Qt::WheelFocus);
    // A child of the view that is put in no layout, so it lies on top of the image and keeps
    // whatever position it is given. Its text is fixed and not translated; only the tool tip is.
    btnPopupColor = named(new colorButton(mainView), "btnPopupColor");
    btnPopupColor->setMinimumHeight(24);
    btnPopupColor->setText(QStringLiteral("ColorBt"));
    btnPopupColor->setIconSize(QSize(0, 0));
    mainViewLayout->addWidget(mainView);
    bottomIconList = named(new QFrame(centralWidget), "bottomIconList");
    // Caps the strip, so the view and not the strip gains when the window grows taller.
    bottomIconList->setMaximumHeight(120);
    verticalLayout_11 = named(new QVBoxLayout(bottomIconList), "verticalLayout_11");
    verticalLayout_11->setSpacing(0);
    setMargins(verticalLayout_11, 0, 0, 0, 0);
    line_3 = makeLine(bottomIconList, "line_3", QFrame::HLine, QFrame::Plain, true);
    verticalLayout_11->addWidget(line_3);
    horizontalLayout_5 = named(new QHBoxLayout(), "horizontalLayout_5");
    horizontalLayout_5->setSpacing(0);
    setMargins(horizontalLayout_5, 0, 0, 0, 0);
    // Both scroll buttons come from here, so they stay alike. It reads bottomIconList through this
    // when called, so the frame must exist first. Auto-repeat makes a held button fire again and
    // again, which lets one press scroll on.
    auto scrollButton = [this](const char* name) {
        auto* button = named(new QToolButton(bottomIconList), name);
        setPolicy(button, QSizePolicy::Fixed, QSizePolicy::Preferred);
        button->setMaximumWidth(15);
        button->setAutoRepeat(true);
        button->setAutoRaise(true);
        return button;
    };
    btnScrollLeft = scrollButton("btnScrollLeft");
    horizontalLayout_5->addWidget(btnScrollLeft);
    // Thin lines on both sides of the list divide it from the scroll buttons; line_4 is the other
    // one.
    line_7 = makeLine(bottomIconList, "line_7", QFrame::VLine, QFrame::Plain, true);
    horizontalLayout_5->addWidget(line_7);
    // Set up as a single horizontal row: items flow from left to right and never wrap, and the
    // user can neither edit nor drag them.
    iconList = named(new QListView(bottomIconList), "iconList");
    iconList->setAttribute(Qt::WA_MouseTracking);
    iconList->setFrameShape(QFrame::NoFrame);
    iconList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The horizontal bar is always present, so the height left for the icons does not jump when
    // the row starts to overflow.
    iconList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    iconList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    iconList->setMovement(QListView::Static);
    iconList->setFlow(QListView::LeftToRight);
    // The property is really called isWrapping; setting it by name calls setWrapping(false).
    iconList->setProperty("isWrapping", false);
    iconList->setResizeMode(QListView::Adjust);
    // Icon mode changes only those list properties that were not set explicitly. Its defaults are
    // wrapping on and free movement, so the explicit settings above are what keep this a fixed
    // single row.
    iconList->setViewMode(QListView::IconMode);
    // Lets the view measure one item and use that size for the others, so items of differing size
    // would be laid out wrongly.
    iconList->setUniformItemSizes(true);
    iconList->setSelectionRectVisible(false);
    horizontalLayout_5->addWidget(iconList);
    line_4 = makeLine(bottomIconList, "line_4", QFrame::VLine, QFrame::Plain, true);
    horizontalLayout_5->addWidget(line_4);
    btnScrollRight = scrollButton("btnScrollRight");
    horizontalLayout_5->addWidget(btnScrollRight);
    verticalLayout_11->addLayout(horizontalLayout_5);
    mainViewLayout->addWidget(bottomIconList);
    line_12 = makeLine(centralWidget, "line_12", QFrame::HLine, QFrame::Plain, true);
    mainViewLayout->addWidget(line_12);
    PLtextInfo2 = named(new QTextEdit(centralWidget), "PLtextInfo2");
    setPolicy(PLtextInfo2, QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Equal limits hold this field at 75 pixels. It is the text place under the image, while
    // PLtextInfo is the one under the settings; both are created, and which one shows is not
    // decided here.
    PLtextInfo2->setMinimumHeight(75);
    PLtextInfo2->setMaximumHeight(75);
    PLtextInfo2->setFrameShape(QFrame::NoFrame);
    PLtextInfo2->setReadOnly(true);
    mainViewLayout->addWidget(PLtextInfo2);
    hboxLayout1->addLayout(mainViewLayout);

    // Region 5.
    line_5 = makeLine(centralWidget, "line_5", QFrame::VLine, QFrame::Plain, true);
    hboxLayout1->addWidget(line_5);
    // Holds pageOption at index 0 and pageLearning at index 1, by the order of the addWidget calls
    // further down. Equal limits keep it at 280 pixels, so switching pages or resizing the window
    // never changes its width.
    stackedRight = named(new QStackedWidget(centralWidget), "stackedRight");
    stackedRight->setMinimumWidth(280);
    stackedRight->setMaximumWidth(280);
    // Pages are created without a parent; the stack becomes the parent when the page is added.
    pageOption = named(new QWidget(), "pageOption");
    verticalLayout_2 = named(new QVBoxLayout(pageOption), "verticalLayout_2");
    verticalLayout_2->setSpacing(0);
    setMargins(verticalLayout_2, 0, 0, 0, 0);
    boxNavigator = named(new Tavno::GUI::RollupBox(pageOption), "boxNavigator");
    setPolicy(boxNavigator, QSizePolicy::Preferred, QSizePolicy::Fixed);
    boxNavigator->setMinimumHeight(18);
    // The navigator is made a child of the box but is added to no layout here. The same holds for
    // OptionsStep1 in boxRunOptions and historyAndLabel in boxHistory.
    mainNavigator = named(new Tavno::DataView::Navigator(boxNavigator), "mainNavigator");
    setPolicy(mainNavigator, QSizePolicy::Preferred, QSizePolicy::Fixed);
    mainNavigator->setMinimumSize(200, 180);
    verticalLayout_2->addWidget(boxNavigator);
    line_13 = makeLine(pageOption, "line_13", QFrame::HLine, QFrame::Sunken, false);
    verticalLayout_2->addWidget(line_13);
    filterTitle = named(new QLabel(pageOption), "filterTitle");
    setPolicy(filterTitle, QSizePolicy::Preferred, QSizePolicy::Fixed);
    filterTitle->setMinimumHeight(18);
    // Used again for learningLabel on the other page, so keep it alive until that label has been
    // built.
    QFont boldFont;
    boldFont.setBold(true);
    boldFont.setWeight(75);
    filterTitle->setFont(boldFont);
    // A starting text that is not translated. retranslateUi leaves filterTitle alone, so a title
    // set later survives a language change.
    filterTitle->setText(QStringLiteral("Filter Title"));
    filterTitle->setIndent(10);
    verticalLayout_2->addWidget(filterTitle);
    scrollArea = named(new QScrollArea(pageOption), "scrollArea");
    scrollArea->setFrameShape(QFrame::NoFrame);
    // The area stretches its contents to the visible size, so the settings fill the page and
    // scrolling starts only when their minimum size no longer fits.
    scrollArea->setWidgetResizable(true);
    scrollAreaWidgetContents = named(new QWidget(), "scrollAreaWidgetContents");
    verticalLayout_9 = named(new QVBoxLayout(scrollAreaWidgetContents), "verticalLayout_9");
    verticalLayout_9->setSpacing(0);
    setMargins(verticalLayout_9, 0, 0, 0, 0);
    // The contents widget takes its minimum and maximum size from this layout, so the scroll range
    // follows when the parts inside grow or shrink.
    verticalLayout_9->setSizeConstraint(QLayout::SetMinAndMaxSize);
    // Holds pageParams at index 0 and pageCrop at index 1. The first page added to a stack becomes
    // current, so pageParams shows without a further call.
    stackedParams = named(new QStackedWidget(scrollAreaWidgetContents), "stackedParams");
    setPolicy(stackedParams, QSizePolicy::Preferred, QSizePolicy::Fixed);
    pageParams = named(new QWidget(), "pageParams");

    // Region 6 (the contents of pageParams come right after it).
    verticalLayout_7 = named(new QVBoxLayout(pageParams), "verticalLayout_7");
    // The order of the additions below is the order on the page: run options, a line, the colour
    // lists, tool parameters, another line and the history.
    verticalLayout_7->setSpacing(0);
    setMargins(verticalLayout_7, 0, 0, 0, 0);
    boxRunOptions = named(new Tavno::GUI::RollupBox(pageParams), "boxRunOptions");
    setPolicy(boxRunOptions, QSizePolicy::Preferred, QSizePolicy::Fixed);
    boxRunOptions->setMinimumHeight(18);
    OptionsStep1 = named(new QFrame(boxRunOptions), "OptionsStep1");
    setPolicy(OptionsStep1, QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The frame gets its layout at once, so the parameter rows added below are stacked in the
    // order they are written.
    vboxLayout2 = named(new QVBoxLayout(OptionsStep1), "vboxLayout2");
    vboxLayout2->setSpacing(2);
    setMargins(vboxLayout2, 0, 0, 0, 0);
    ap_EnergyLambda = named(new TavnoParam(OptionsStep1), "ap_EnergyLambda");
    vboxLayout2->addWidget(ap_EnergyLambda);
    v_EliminateHoles = named(new QCheckBox(OptionsStep1), "v_EliminateHoles");
    vboxLayout2->addWidget(v_EliminateHoles);
    ap_AlphaBlur = named(new TavnoParam(OptionsStep1), "ap_AlphaBlur");
    vboxLayout2->addWidget(ap_AlphaBlur);
    ap_AlphaContrast = named(new TavnoParam(OptionsStep1), "ap_AlphaContrast");
    vboxLayout2->addWidget(ap_AlphaContrast);
    apGamma = named(new TavnoParam(OptionsStep1), "apGamma");
    apGamma->setEnabled(true);
    vboxLayout2->addWidget(apGamma);
    verticalLayout_7->addWidget(boxRunOptions);
    line_18 = makeLine(pageParams, "line_18", QFrame::HLine, QFrame::Sunken, false);
    verticalLayout_7->addWidget(line_18);
    OptionsStep3 = named(new QFrame(pageParams), "OptionsStep3");
    setPolicy(OptionsStep3, QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Row 0 holds the headings and row 1 the panels. Column 0 is the keep list, 1 a narrow gap, 2
    // the drop list and 3 the load and save buttons.
    gridLayout = named(new QGridLayout(OptionsStep3), "gridLayout");
    gridLayout->setHorizontalSpacing(0);
    gridLayout->setVerticalSpacing(2);
    setMargins(gridLayout, 5, 3, 0, 3);
    // Builds one colour panel: a tree, a line and a row with an eye dropper and a delete button.
    // The members come in as references to pointers, so the lambda fills them for either list. The
    // holder layout has no parent when it returns, and the caller must add it to the grid to have
    // it laid out.
    auto listPanel = [this](QVBoxLayout*& holder, const char* holderName, QFrame*& frame, const char* frameName,
                            QVBoxLayout*& frameLayout, const char* frameLayoutName, QTreeWidget*& tree,
                            const char* treeName, QFrame*& sep, const char* sepName, QFrame*& buttons,
                            const char* buttonsName, QHBoxLayout*& row, const char* rowName, QToolButton*& eye,
                            const char* eyeName, QSpacerItem*& spacer, QToolButton*& del, const char* delName) {
        holder = named(new QVBoxLayout(), holderName);
        holder->setSpacing(2);
        frame = named(new QFrame(OptionsStep3), frameName);
        frame->setFrameShape(QFrame::StyledPanel);
        frameLayout = named(new QVBoxLayout(frame), frameLayoutName);
        frameLayout->setSpacing(0);
        // One pixel at the bottom keeps the button row off the border of the frame.
        setMargins(frameLayout, 0, 0, 0, 1);
        tree = colourTree(frame, treeName);
        frameLayout->addWidget(tree);
        sep = makeLine(frame, sepName, QFrame::HLine, QFrame::Sunken, false);
        frameLayout->addWidget(sep);
        buttons = named(new QFrame(frame), buttonsName);
        row = named(new QHBoxLayout(buttons), rowName);
        row->setSpacing(2);
        setMargins(row, 0, 0, 0, 0);
        eye = named(new QToolButton(buttons), eyeName);
        eye->setMinimumSize(24, 24);
        // The eye dropper stays down after a click, so its checked state can stand for picking
        // being on; the delete button below is a plain push.
        eye->setCheckable(true);
        eye->setAutoRaise(true);
        row->addWidget(eye);
        // Takes the free width of the row, leaving the eye dropper at the left and the delete
        // button at the right.
        spacer = new QSpacerItem(0, 10, QSizePolicy::Expanding, QSizePolicy::Minimum);
        row->addItem(spacer);
        del = named(new QToolButton(buttons), delName);
        del->setMinimumSize(24, 24);
        del->setAutoRaise(true);
        row->addWidget(del);
        frameLayout->addWidget(buttons);
        holder->addWidget(frame);
    };
    // Arguments come in pairs of member and object name, apart from the spacer, which has no name.
    // Several neighbours share a type, so swapping two of them would compile and leave members
    // pointing at the wrong widgets.
    listPanel(vboxLayout3, "vboxLayout3", frameKeep, "frameKeep", vboxLayout4, "vboxLayout4", treeKeep, "treeKeep",
              line_8, "line_8", frameKeepBtns, "frameKeepBtns", hboxLayout2, "hboxLayout2", btnEyeKeep, "btnEyeKeep",
              keepSpacer, btnKeepDel, "btnKeepDel");
    gridLayout->addLayout(vboxLayout3, 1, 0, 1, 1);
    // The same panel for the colours to drop, built from its own set of members.
    listPanel(vboxLayout5, "vboxLayout5", frameDrop, "frameDrop", vboxLayout6, "vboxLayout6", treeDrop, "treeDrop",
              line_9, "line_9", frameDropBtns, "frameDropBtns", hboxLayout3, "hboxLayout3", btnEyeDrop, "btnEyeDrop",
              dropSpacer, btnDropDel, "btnDropDel");
    gridLayout->addLayout(vboxLayout5, 1, 2, 1, 1);
    verticalLayout_5 = named(new QVBoxLayout(), "verticalLayout_5");
    verticalLayout_5->setSpacing(4);
    // The bottom margin is zero and the other three come from the style. With a metric of 9 the
    // result is 9, 9, 9, 0.
    setPartialMargins(verticalLayout_5, OptionsStep3, -1, -1, -1, 0);
    btnLoadColors = named(new QToolButton(OptionsStep3), "btnLoadColors");
    verticalLayout_5->addWidget(btnLoadColors);
    btnSaveColors = named(new QToolButton(OptionsStep3), "btnSaveColors");
    verticalLayout_5->addWidget(btnSaveColors);
    // An empty frame below the two buttons. It can stretch where they keep their height, so they
    // stay together at the top of the column.
    frame_3 = named(new QFrame(OptionsStep3), "frame_3");
    verticalLayout_5->addWidget(frame_3);
    gridLayout->addLayout(verticalLayout_5, 1, 3, 1, 1);
    // The headings are added after the panels yet appear above them, since the grid places items
    // by row and column, not by order.
    labelKeep = named(new QLabel(OptionsStep3), "labelKeep");
    gridLayout->addWidget(labelKeep, 0, 0, 1, 1);
    labelDrop = named(new QLabel(OptionsStep3), "labelDrop");
    gridLayout->addWidget(labelDrop, 0, 2, 1, 1);
    // The horizontal spacing of the grid is 0, so this four-pixel item in column 1 is what
    // separates the two lists.
    listsSpacer = new QSpacerItem(4, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    gridLayout->addItem(listsSpacer, 1, 1, 1, 1);
    verticalLayout_7->addWidget(OptionsStep3);
    // Gets no contents in this method; only the box and its place between the colour lists and the
    // history are set.
    boxToolParams = named(new Tavno::GUI::RollupBox(pageParams), "boxToolParams");
    setPolicy(boxToolParams, QSizePolicy::Preferred, QSizePolicy::Fixed);
    boxToolParams->setMinimumHeight(18);
    verticalLayout_7->addWidget(boxToolParams);
    line_15 = makeLine(pageParams, "line_15", QFrame::HLine, QFrame::Sunken, false);
    verticalLayout_7->addWidget(line_15);
    boxHistory = named(new Tavno::GUI::RollupBox(pageParams), "boxHistory");
    setPolicy(boxHistory, QSizePolicy::Preferred, QSizePolicy::Fixed);
    boxHistory->setMinimumHeight(18);
    // Wraps the history list in a frame with its own layout, so the box receives a single child.
    historyAndLabel = named(new QFrame(boxHistory), "historyAndLabel");
    verticalLayout_3 = named(new QVBoxLayout(historyAndLabel), "verticalLayout_3");
    verticalLayout_3->setSpacing(2);
    setMargins(verticalLayout_3, 0, 0, 0, 0);
    historyComponent = named(new Tavno::GUI::HistoryComponent(historyAndLabel), "historyComponent");
    verticalLayout_3->addWidget(historyComponent);
    verticalLayout_7->addWidget(boxHistory);
    stackedParams->addWidget(pageParams);
    // An empty page here. It must be added after pageParams to keep index 1.
    pageCrop = named(new QWidget(), "pageCrop");
    stackedParams->addWidget(pageCrop);
    verticalLayout_9->addWidget(stackedParams);

    frameHints = named(new QFrame(scrollAreaWidgetContents), "frameHints");
    // Expands downwards, while stackedParams above it is fixed in height, so the hint field takes
    // the rest of the page; 40 pixels is the least it keeps.
    setPolicy(frameHints, QSizePolicy::Expanding, QSizePolicy::Expanding);
    frameHints->setMinimumHeight(40);
    verticalLayout = named(new QVBoxLayout(frameHints), "verticalLayout");
    verticalLayout->setSpacing(0);
    setMargins(verticalLayout, 0, 0, 0, 0);
    line_17 = makeLine(frameHints, "line_17", QFrame::HLine, QFrame::Plain, true);
    verticalLayout->addWidget(line_17);
    // Read-only, so the user can select and copy the text but not change it.
    PLtextInfo = named(new QTextEdit(frameHints), "PLtextInfo");
    PLtextInfo->setFrameShape(QFrame::NoFrame);
    PLtextInfo->setReadOnly(true);
    verticalLayout->addWidget(PLtextInfo);
    verticalLayout_9->addWidget(frameHints);
    // Called only now that the contents widget has its layout: QScrollArea asks for the layout to
    // be in place before setWidget, or the contents may not become visible. The area takes
    // ownership of the widget.
    scrollArea->setWidget(scrollAreaWidgetContents);
    verticalLayout_2->addWidget(scrollArea);
    // Added first, which gives the settings page index 0.
    stackedRight->addWidget(pageOption);

    // Region 7.
    pageLearning = named(new QWidget(), "pageLearning");
    verticalLayout_4 = named(new QVBoxLayout(pageLearning), "verticalLayout_4");
    verticalLayout_4->setSpacing(0);
    setMargins(verticalLayout_4, 0, 0, 0, 0);
    learningTitle = named(new QFrame(pageLearning), "learningTitle");
    setPolicy(learningTitle, QSizePolicy::Preferred, QSizePolicy::Fixed);
    learningTitle->setMinimumHeight(19);
    // The selector names the object, so the gradient stays on this bar. A plain QFrame selector
    // would also hit learningLabel, because QLabel derives from QFrame. Renaming the object
    // without changing the string would lose the background.
    learningTitle->setStyleSheet(QStringLiteral("QFrame#learningTitle { background: qlineargradient(x1: 0, y1: 0, "
                                                "x2: 0, y2: 1, stop: 0 #eee, stop: 1 #bbb); }"));
    horizontalLayout_6 = named(new QHBoxLayout(learningTitle), "horizontalLayout_6");
    setMargins(horizontalLayout_6, 10, 0, 5, 0);
    learningLabel = named(new QLabel(learningTitle), "learningLabel");
    // Reuses the bold font made for filterTitle, so both headings look alike.
    learningLabel->setFont(boldFont);
    horizontalLayout_6->addWidget(learningLabel);
    btnLearnClose = named(new QToolButton(learningTitle), "btnLearnClose");
    {
        QIcon icon;
        icon.addFile(QStringLiteral(":/png/Resources/closew-normal.png"), QSize(), QIcon::Normal, QIcon::Off);
        btnLearnClose->setIcon(icon);
    }
    btnLearnClose->setAutoRaise(true);
    horizontalLayout_6->addWidget(btnLearnClose);
    verticalLayout_4->addWidget(learningTitle);
    // Leaves two pixels around the text, while the title bar above runs to the edges of the page.
    verticalLayout_6 = named(new QVBoxLayout(), "verticalLayout_6");
    setMargins(verticalLayout_6, 2, 2, 2, 2);
    learningText = named(new QTextBrowser(pageLearning), "learningText");
    learningText->setFrameShape(QFrame::Panel);
    learningText->setReadOnly(true);
    verticalLayout_6->addWidget(learningText);
    verticalLayout_4->addLayout(verticalLayout_6);
    // Added second, so the learning page has index 1.
    stackedRight->addWidget(pageLearning);
    hboxLayout1->addWidget(stackedRight);

    // The work row joins the outer column after the whole top bar.
    vboxLayout->addLayout(hboxLayout1);

    // Hands centralWidget and all that was built below it to the window, which deletes it.
    window->setCentralWidget(centralWidget);

    // Created without a parent; addToolBar below makes it a child of the window. Immovable, not
    // floatable and allowed at the top only, it cannot be dragged away by the user.
    topBar = named(new QToolBar(), "topBar");
    topBar->setMovable(false);
    topBar->setAllowedAreas(Qt::TopToolBarArea);
    topBar->setFloatable(false);
    window->addToolBar(Qt::TopToolBarArea, topBar);

    // Runs once everything exists, because it uses the members without checking them for null.
    retranslateUi(window);

    // Makes the settings page the one shown at the start, whatever is done to the stack above.
    stackedRight->setCurrentIndex(0);
    // Connects slots of the window with names such as on_btnUndo_clicked to the child of that
    // name. Children are searched by object name, so it must come after topBar and the pages have
    // joined the window.
    QMetaObject::connectSlotsByName(window);
}

// Sets texts and tips only, so it may be called again after a language change. The context
// PluginUIClass and the source string form the lookup key, so rewording a string here detaches it
// from its translation. The window itself is not touched, hence the unnamed parameter.
void Ui_PluginUIClass::retranslateUi(QMainWindow*)
{
    btnTavnoLoad->setToolTip(QCoreApplication::translate("PluginUIClass", "Load Project"));
    // Strings in capitals are keys rather than wording: translate returns the source string when
    // it finds no translation, so the key itself would then appear in the status bar.
    btnTavnoLoad->setStatusTip(QCoreApplication::translate("PluginUIClass", "BTN_LOADPROJECT_HINT"));
    btnTavnoSave->setToolTip(QCoreApplication::translate("PluginUIClass", "Save Project"));
    btnTavnoSave->setStatusTip(QCoreApplication::translate("PluginUIClass", "BTN_SAVEPROJECT_HINT"));
    btnShowStroke->setToolTip(QCoreApplication::translate("PluginUIClass", "Show Stroke"));
    btnShowStroke->setStatusTip(QCoreApplication::translate("PluginUIClass", "BTN_SHOWSTROKES_HINT"));
    // The third argument is a disambiguation and part of the lookup. It has to match the
    // translation entry, and it keeps a short word such as Auto apart from other uses in this
    // context.
    btnRefine->setText(QCoreApplication::translate("PluginUIClass", "Refine Edges", "Auto/Manual mode"));
    btnRefine->setStatusTip(QCoreApplication::translate("PluginUIClass", "HINT_btnRefine"));
    btnChroma->setText(QCoreApplication::translate("PluginUIClass", "Chroma Key", "Auto/Manual mode"));
    btnChroma->setStatusTip(QCoreApplication::translate("PluginUIClass", "HINT_btnChroma"));
    btnAuto->setText(QCoreApplication::translate("PluginUIClass", "Auto", "Auto/Manual mode"));
    btnAuto->setStatusTip(QCoreApplication::translate("PluginUIClass", "HINT_btnAuto"));
    btnManual->setText(QCoreApplication::translate("PluginUIClass", "Manual", "Auto/Manual mode"));
    btnManual->setStatusTip(QCoreApplication::translate("PluginUIClass", "HINT_btnManual"));
    btnLearning->setToolTip(QCoreApplication::translate("PluginUIClass", "Learning center"));
    btnLearning->setStatusTip(QCoreApplication::translate("PluginUIClass", "BTN_LEARNING_HINT"));
    btnBluePen->setToolTip(QCoreApplication::translate("PluginUIClass", "Keep Area Pencil"));
    btnBluePen->setStatusTip(QCoreApplication::translate("PluginUIClass", "BTN_HARD_BLUEPEN_HINT"));
    btnRedPen->setToolTip(QCoreApplication::translate("PluginUIClass", "Drop Area Pencil"));
    btnRedPen->setStatusTip(QCoreApplication::translate("PluginUIClass", "BTN_HARD_REDPEN_HINT"));
    btnGreenPen->setToolTip(QCoreApplication::translate("PluginUIClass", "Transition Area Pencil"));
    btnGreenPen->setStatusTip(QCoreApplication::translate("PluginUIClass", "BTN_SOFT_GREENPEN_HINT"));
    btnErasePen->setToolTip(QCoreApplication::translate("PluginUIClass", "Stroke Eraser"));
    btnErasePen->setStatusTip(QCoreApplication::translate("PluginUIClass", "BTN_HARD_ERASER_HINT"));
    btnQuickBrush->setToolTip(QCoreApplication::translate("PluginUIClass", "Quick Selection"));
    btnQuickBrush->setStatusTip(QCoreApplication::translate("PluginUIClass", "BTN_COMPLEX_QUICKBRUSH_HINT"));
    btnMagicBrush->setToolTip(QCoreApplication::translate("PluginUIClass", "Magic Brush"));
    btnMagicBrush->setStatusTip(QCoreApplication::translate("PluginUIClass", "BTN_COMPLEX_MAGICBRUSH_HINT"));
    btnBlurBrush->setToolTip(QCoreApplication::translate("PluginUIClass", "Blur Brush"));
    btnBlurBrush->setStatusTip(QCoreApplication::translate("PluginUIClass", "BTN_COMPLEX_BLURBRUSH_HINT"));
    btnEraseBrush->setToolTip(QCoreApplication::translate("PluginUIClass", "Erase opacity Brush"));
    btnEraseBrush->setStatusTip(QCoreApplication::translate("PluginUIClass", "BTN_COMPLEX_ERASERBRUSH_HINT"));
    btnRestoreBrush->setToolTip(QCoreApplication::translate("PluginUIClass", "Restore Brush"));
    btnRestoreBrush->setStatusTip(QCoreApplication::translate("PluginUIClass", "BTN_COMPLEX_RESTOREBRUSH_HINT"));
    mainView->setStatusTip(QCoreApplication::translate("PluginUIClass", "MAINVIEW_HINT"));
    btnPopupColor->setToolTip(QCoreApplication::translate("PluginUIClass", "Background color"));
    mainNavigator->setStatusTip(QCoreApplication::translate("PluginUIClass", "NAVIGATOR_HINT"));
    ap_EnergyLambda->setText(QCoreApplication::translate("PluginUIClass", "Edge Priority"));
    ap_EnergyLambda->setStatusTip(QCoreApplication::translate("PluginUIClass", "SHARP_EDGEPRIORITY_HINT"));
    v_EliminateHoles->setText(QCoreApplication::translate("PluginUIClass", "Find similar areas"));
    v_EliminateHoles->setStatusTip(QCoreApplication::translate("PluginUIClass", "SHARP_SIMILIARAREAS_HINT"));
    ap_AlphaBlur->setText(QCoreApplication::translate("PluginUIClass", "Mask Smoothing"));
    ap_AlphaBlur->setStatusTip(QCoreApplication::translate("PluginUIClass", "SHARP_MASKSMOOTHING_HINT"));
    ap_AlphaContrast->setText(QCoreApplication::translate("PluginUIClass", "Sharpen Edges"));
    ap_AlphaContrast->setStatusTip(QCoreApplication::translate("PluginUIClass", "SHARP_SHARPENEDGES_HINT"));
    // The same word under another disambiguation could be translated differently; this one is tied
    // to SOFT_PAGE.
    apGamma->setText(QCoreApplication::translate("PluginUIClass", "Sensitivity", "SOFT_PAGE"));
    apGamma->setStatusTip(QCoreApplication::translate("PluginUIClass", "SOFT_SENSITIVITY_HINT"));
    // The header row was hidden by colourTree, so this text stays out of sight unless the header
    // is shown.
    treeKeep->headerItem()->setText(0, QCoreApplication::translate("PluginUIClass", "1"));
    treeKeep->setStatusTip(QCoreApplication::translate("PluginUIClass", "COMPLEX_KEEPCOLORS_HINT"));
    btnEyeKeep->setToolTip(QCoreApplication::translate("PluginUIClass", "Keep Eye Dropper"));
    btnEyeKeep->setStatusTip(QCoreApplication::translate("PluginUIClass", "BTN_COMPLEX_BLUEEYEDROP_HINT"));
    // Both delete buttons share one tool tip and so one translation, but each has a status tip of
    // its own.
    btnKeepDel->setToolTip(QCoreApplication::translate("PluginUIClass", "Delete Color"));
    btnKeepDel->setStatusTip(QCoreApplication::translate("PluginUIClass", "COMPLEX_BTN_KEEPDELETE_HINT"));
    treeDrop->headerItem()->setText(0, QCoreApplication::translate("PluginUIClass", "1"));
    treeDrop->setStatusTip(QCoreApplication::translate("PluginUIClass", "COMPLEX_DROPCOLORS_HINT"));
    btnEyeDrop->setToolTip(QCoreApplication::translate("PluginUIClass", "Drop Eye Dropper"));
    btnEyeDrop->setStatusTip(QCoreApplication::translate("PluginUIClass", "BTN_COMPLEX_REDEYEDROP_HINT"));
    btnDropDel->setToolTip(QCoreApplication::translate("PluginUIClass", "Delete Color"));
    btnDropDel->setStatusTip(QCoreApplication::translate("PluginUIClass", "COMPLEX_BTN_DROPDELETE_HINT"));
    btnLoadColors->setToolTip(QCoreApplication::translate("PluginUIClass", "Load color list"));
    btnLoadColors->setStatusTip(QCoreApplication::translate("PluginUIClass", "COMPLEX_BTN_LOADCOLORS_HINT"));
    btnSaveColors->setToolTip(QCoreApplication::translate("PluginUIClass", "Save color list"));
    btnSaveColors->setStatusTip(QCoreApplication::translate("PluginUIClass", "COMPLEX_BTN_SAVECOLORS_HINT"));
    labelKeep->setText(QCoreApplication::translate("PluginUIClass", "Keep colors", "List header"));
    labelDrop->setText(QCoreApplication::translate("PluginUIClass", "Drop colors", "List header"));
    learningLabel->setText(QCoreApplication::translate("PluginUIClass", "How it to make?"));
    // Not drawn on the docked bar; Qt uses the title for the bar's entry in the window's toolbar
    // menu.
    topBar->setWindowTitle(QCoreApplication::translate("PluginUIClass", "topBar"));
}
