// A panel of everyday controls under the built-in looks, as a user sees it: sizes from the skin,
// the look's window colour, and a picture kept in the build folder for a person to look at.
#include "StyleTestSupport.h"
#include "WaitFor.h"
#include "app/style/SkinValues.h"
#include "app/style/StyleManager.h"
#include "app/style/TavnoStyle.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QDockWidget>
#include <QFormLayout>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QToolBox>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

using namespace Tavno::Style;

// Shows real widgets under one application-wide look at a time and compares the result with the
// skin images: heights and margins in the first suite, single pixels of grabbed pictures in the
// second. Each test applies a style by name, builds its widgets, shows them and waits for the
// window to be exposed before it measures. Expected heights come from the image resources through
// skin(), so they change along with the images. Both tests apply TavnoStyle again at their end,
// because the style is shared by the whole process.
QSize skin(const char* name) { return QImage(QStringLiteral(":/style/") + QLatin1String(name)).size(); }

// One look of the first suite. The style name also ends the test's name, so it must be unique in
// the list and, as GoogleTest demands, made of letters, digits and underscores.
struct Look {
    const char* style;
    QColor window;
};

class StyleGallery : public ::testing::TestWithParam<Look> {};

TEST_P(StyleGallery, controls_take_their_sizes_from_the_skin_on_the_looks_window_colour)
{
    StyleTest::application();
    StyleManager::applyStyle(StyleManager::createStyle(QLatin1String(GetParam().style)));
    QWidget panel;
    auto* form = new QFormLayout(&panel);
    auto* push = new QPushButton(QStringLiteral("Apply"));
    auto* spin = new QSpinBox;
    auto* combo = new QComboBox;
    combo->addItems({QStringLiteral("One"), QStringLiteral("Two")});
    auto* slider = new QSlider(Qt::Horizontal);
    auto* progress = new QProgressBar;
    progress->setValue(60);
    auto* bar = new QToolBar;
    bar->setProperty("tavnoShape", QStringLiteral("TopBar"));
    bar->addAction(QStringLiteral("Tool"));
    form->addRow(QStringLiteral("Push"), push);
    form->addRow(QStringLiteral("Spin"), spin);
    form->addRow(QStringLiteral("Combo"), combo);
    form->addRow(QStringLiteral("Slider"), slider);
    form->addRow(QStringLiteral("Progress"), progress);
    form->addRow(QStringLiteral("Check"), new QCheckBox(QStringLiteral("check me")));
    form->addRow(QStringLiteral("Scroll"), new QScrollBar(Qt::Horizontal));
    form->addRow(QStringLiteral("Top bar"), bar);
    form->addRow(QStringLiteral("Line"), new QLineEdit(QStringLiteral("text")));
    panel.resize(360, 360);
    panel.show();
    // Layout runs when the panel is shown. Before that the children still have Qt's default
    // geometry, and the heights below would say nothing about the skin.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel, TestSupport::kWaitMs));

    EXPECT_EQ(push->height(), skin("skin/palette-button-tint.png").height());
    EXPECT_EQ(spin->height(), skin("skin/palette-input-htint.png").height());
    EXPECT_EQ(combo->height(), skin("skin/palette-dropbox-htint.png").height());
    EXPECT_EQ(slider->height(), skin("skin/palette-slider-button.png").height());
    EXPECT_EQ(bar->height(), skin("skin/buttonbar-plate-htint.png").height());
    // No margins are set on the form, so Qt asks the style for them. The left one is five pixels
    // less than the image's height: an image 16 high would give 11.
    EXPECT_EQ(form->contentsMargins().left(), skin("skin/statusbar-resizeico.png").height() - 5);

    const QImage picture = panel.grab().toImage();
    // The macro must expand to a plain string literal, since the compiler joins it to the file
    // name. No check depends on the saved file; the pixel below is read from the picture in
    // memory.
    picture.save(QStringLiteral(MATTECORE_STYLE_PICTURES "/style_gallery_%1.png").arg(QLatin1String(GetParam().style)));
    // The bottom-right corner is bare window.
    EXPECT_EQ(picture.pixelColor(picture.width() - 2, picture.height() - 2), GetParam().window);
    StyleManager::applyStyle(StyleManager::createStyle(QStringLiteral("TavnoStyle")));
}

// The lambda names each test after its style, so a failure shows the look and not an index. The
// colours are exact: a change to a look's window colour must be made here too.
INSTANTIATE_TEST_SUITE_P(Looks, StyleGallery,
                         ::testing::Values(Look{"TavnoStyle", QColor(224, 224, 224)}, Look{"DarkStyle", QColor(54, 58, 64)}),
                         [](const ::testing::TestParamInfo<Look>& info) { return std::string(info.param.style); });

} // namespace

namespace {

// Every kind of widget the program shows, in one main window, under the built-in looks and a
// folder theme: real widgets painted by the style as a user sees them, kept as pictures.
struct Window {
    // Held by value, so destroying the struct destroys the window and, through Qt's parent links,
    // the widgets inside it. The pointers below are borrowed and must not be deleted or used after
    // that.
    QMainWindow main;
    QProgressBar* half = nullptr;
    QMdiSubWindow* subWindow = nullptr;
    QMenu* menu = nullptr;
};

// Fills an empty Window: menus, tool bar, dock, then a splitter with a grid of controls beside an
// MDI area. Widgets made without a parent get one when they are added to a layout or container, so
// nothing here is deleted by hand.
void buildWindow(Window& w)
{
    QMainWindow& main = w.main;
    QMenu* file = main.menuBar()->addMenu(QStringLiteral("&File"));
    main.menuBar()->addMenu(QStringLiteral("&Run"));
    // The text after the tab is drawn in the menu's shortcut column and binds no key. This entry
    // must stay first, as the test moves the pointer onto actions().first().
    file->addAction(QStringLiteral("Open...\tCtrl+O"));
    QAction* checked = file->addAction(QStringLiteral("Show strokes"));
    checked->setCheckable(true);
    checked->setChecked(true);
    file->addSection(QStringLiteral("Recent"));
    file->addMenu(QStringLiteral("Recent files"))->addAction(QStringLiteral("photo.jpg"));
    file->addSeparator();
    // Must stay the last entry: the test reads the unselected menu background beside it through
    // actions().last().
    file->addAction(QStringLiteral("Quit"))->setEnabled(false);
    w.menu = file;

    auto* tools = main.addToolBar(QStringLiteral("Tools"));
    tools->setProperty("tavnoShape", QStringLiteral("ToolBar"));
    tools->setMovable(true);
    QAction* brush = tools->addAction(QStringLiteral("Brush"));
    brush->setCheckable(true);
    brush->setChecked(true);
    tools->addAction(QStringLiteral("Erase"));
    tools->addSeparator();
    auto* menuButton = new QToolButton;
    menuButton->setText(QStringLiteral("Mode"));
    menuButton->setPopupMode(QToolButton::MenuButtonPopup);
    menuButton->setMenu(new QMenu(menuButton));
    tools->addWidget(menuButton);

    auto* dock = new QDockWidget(QStringLiteral("Refine edge parameters"), &main);
    auto* dockBody = new QWidget;
    auto* dockLayout = new QVBoxLayout(dockBody);
    auto* tree = new QTreeWidget;
    tree->setHeaderLabels({QStringLiteral("Layer"), QStringLiteral("Mode")});
    auto* root = new QTreeWidgetItem(tree, {QStringLiteral("Foreground"), QStringLiteral("Normal")});
    new QTreeWidgetItem(root, {QStringLiteral("Mask"), QString()});
    new QTreeWidgetItem(tree, {QStringLiteral("Background"), QStringLiteral("Normal")});
    // expandAll() acts on the items already present, so it follows their insertion; otherwise the
    // Mask child would stay folded away.
    tree->expandAll();
    dockLayout->addWidget(tree);
    auto* toolBox = new QToolBox;
    toolBox->addItem(new QLabel(QStringLiteral("Feather")), QStringLiteral("Edge"));
    toolBox->addItem(new QLabel(QStringLiteral("Threshold")), QStringLiteral("Key"));
    dockLayout->addWidget(toolBox);
    dock->setWidget(dockBody);
    main.addDockWidget(Qt::RightDockWidgetArea, dock);

    auto* central = new QSplitter;
    auto* left = new QWidget;
    auto* grid = new QGridLayout(left);
    // The next free grid row. The last item placed in a row passes row++, so its neighbour must be
    // added before it: push and pair both go to row 0, and toolType then lands in row 1.
    int row = 0;
    auto* push = new QPushButton(QStringLiteral("Process"));
    auto* pairLeft = new QPushButton(QStringLiteral("Keep"));
    pairLeft->setProperty("tavnoShape", QStringLiteral("PushLeft"));
    auto* pairRight = new QPushButton(QStringLiteral("Drop"));
    pairRight->setProperty("tavnoShape", QStringLiteral("PushRight"));
    auto* pair = new QHBoxLayout;
    pair->setSpacing(0);
    pair->addWidget(pairLeft);
    pair->addWidget(pairRight);
    grid->addWidget(push, row, 0);
    grid->addLayout(pair, row++, 1);
    auto* toolType = new QToolButton;
    toolType->setText(QStringLiteral("T"));
    toolType->setProperty("tavnoShape", QStringLiteral("ToolType"));
    toolType->setCheckable(true);
    toolType->setChecked(true);
    auto* textOnly = new QToolButton;
    textOnly->setText(QStringLiteral("Text tool"));
    textOnly->setProperty("tavnoShape", QStringLiteral("None"));
    textOnly->setToolButtonStyle(Qt::ToolButtonTextOnly);
    grid->addWidget(toolType, row, 0);
    grid->addWidget(textOnly, row++, 1);
    grid->addWidget(new QLineEdit(QStringLiteral("cut-out.png")), row, 0);
    auto* spin = new QSpinBox;
    // The range comes before the value: a spin box starts with a maximum of 99 and would clamp
    // 100. At its maximum the box also has no step up left.
    spin->setRange(0, 100);
    spin->setValue(100);
    grid->addWidget(spin, row++, 1);
    auto* combo = new QComboBox;
    combo->addItems({QStringLiteral("Normal"), QStringLiteral("Multiply")});
    auto* editable = new QComboBox;
    editable->setEditable(true);
    editable->addItem(QStringLiteral("Custom"));
    grid->addWidget(combo, row, 0);
    grid->addWidget(editable, row++, 1);
    auto* check = new QCheckBox(QStringLiteral("Smooth"));
    check->setChecked(true);
    auto* partial = new QCheckBox(QStringLiteral("Partly"));
    partial->setTristate(true);
    partial->setCheckState(Qt::PartiallyChecked);
    grid->addWidget(check, row, 0);
    grid->addWidget(partial, row++, 1);
    auto* radio = new QRadioButton(QStringLiteral("Keep"));
    radio->setChecked(true);
    grid->addWidget(radio, row, 0);
    grid->addWidget(new QRadioButton(QStringLiteral("Drop")), row++, 1);
    auto* ticks = new QSlider(Qt::Horizontal);
    ticks->setRange(0, 100);
    ticks->setValue(40);
    // With a range of 0 to 100 this gives eleven ticks, at 0, 10 and so on to 100.
    ticks->setTickInterval(10);
    ticks->setTickPosition(QSlider::TicksAbove);
    grid->addWidget(ticks, row++, 0, 1, 2);
    w.half = new QProgressBar;
    w.half->setValue(50);
    auto* busy = new QProgressBar;
    busy->setRange(0, 0);
    grid->addWidget(w.half, row, 0);
    grid->addWidget(busy, row++, 1);
    for (const char* shape : {"", "ScrollMidi", "ScrollMini"}) {
        auto* bar = new QScrollBar(Qt::Horizontal);
        bar->setProperty("tavnoShape", QLatin1String(shape));
        bar->setRange(0, 100);
        bar->setValue(30);
        grid->addWidget(bar, row++, 0, 1, 2);
    }
    auto* triangular = new QTabWidget;
    triangular->tabBar()->setShape(QTabBar::TriangularNorth);
    for (const char* title : {"Strokes", "Refine", "Key"})
        triangular->addTab(new QLabel(QLatin1String(title)), QLatin1String(title));
    triangular->setCurrentIndex(1);
    auto* rounded = new QTabWidget;
    for (const char* title : {"Layers", "History"})
        rounded->addTab(new QLabel(QLatin1String(title)), QLatin1String(title));
    grid->addWidget(triangular, row, 0);
    grid->addWidget(rounded, row++, 1);
    central->addWidget(left);

    auto* area = new QMdiArea;
    w.subWindow = area->addSubWindow(new QLabel(QStringLiteral("photo.jpg")));
    w.subWindow->setWindowTitle(QStringLiteral("photo.jpg"));
    w.subWindow->resize(220, 140);
    central->addWidget(area);
    main.setCentralWidget(central);
    main.statusBar()->showMessage(QStringLiteral("Ready"));
    main.resize(1000, 640);
}

struct GalleryLook {
    const char* name;
    const char* style; // a built-in style, or empty for the folder theme
};

class Gallery : public ::testing::TestWithParam<GalleryLook> {};

// Checks four places after the look is applied: the progress bar, the sub-window's title bar, and
// a plain and a hovered entry of the open menu. Skin images are fetched from the applied style, so
// the same code serves built-in looks and the folder theme.
TEST_P(Gallery, every_kind_of_widget_is_painted_from_the_looks_skin)
{
    // Declared before the window and so destroyed after it: it outlives the widgets painted from
    // the theme it is given.
    StyleTest::ResourceFolder resources;
    QString styleName = QLatin1String(GetParam().style);
    if (styleName.isEmpty()) {
        // A theme folder with the built-in skin images and a palette of its own.
        TavnoStyle registering;
        QMap<QString, QByteArray> files;
        QDirIterator it(QStringLiteral(":/style/skin"), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile image(it.next());
            image.open(QIODevice::ReadOnly);
            // fileName() is the full resource path. Dropping the 8 characters of ":/style/" leaves
            // the path inside the theme: ":/style/skin/a.png" becomes "skin/a.png".
            files.insert(image.fileName().mid(int(qstrlen(":/style/"))), image.readAll());
        }
        files.insert(QStringLiteral("Standard.palette"),
                     StyleTest::paletteDocument({StyleTest::standardElement(QStringLiteral("Window"), 196, 212, 228),
                                                 StyleTest::standardElement(QStringLiteral("Button"), 210, 222, 236),
                                                 StyleTest::standardElement(QStringLiteral("Highlight"), 40, 110, 170)}));
        styleName = QStringLiteral("Ocean");
        resources.addFolderTheme(styleName, files);
    }
    StyleManager::applyStyle(StyleManager::createStyle(styleName));
    auto* style = qobject_cast<TavnoStyle*>(QApplication::style());
    ASSERT_NE(style, nullptr);

    Window w;
    buildWindow(w);
    w.main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.main, TestSupport::kWaitMs));
    // Focus makes this the active sub-window, which the title bar check needs; pending events are
    // handled before the picture is taken.
    w.subWindow->setFocus();
    QApplication::processEvents();
    const QImage picture = w.main.grab().toImage();
    picture.save(QStringLiteral(MATTECORE_STYLE_PICTURES "/style_gallery_all_%1.png").arg(QLatin1String(GetParam().name)));

    // The half-full bar shows the skin's bar image from just after its left end.
    QPixmap barImage;
    ASSERT_TRUE(style->getPixmap("skin/palette-progressbar-bar.png", barImage));
    const QImage bar = w.half->grab().toImage();
    const int y0 = (bar.height() - skinProgressHeight) / 2;
    const int x0 = 2 + skinProgressLeftWidth;
    EXPECT_EQ(bar.pixelColor(x0 + 1, y0 + 10).rgb(), barImage.toImage().pixelColor(0, 10).rgb());
    // The length a full bar could cover: the width less two pixels at each side and both end
    // pieces. At 50 percent half of it is filled, so with 100 pixels the next check looks at x0 +
    // 52, two past the end of the fill.
    const int avail = bar.width() - 4 - skinProgressLeftWidth - skinProgressRightWidth;
    EXPECT_NE(bar.pixelColor(x0 + avail / 2 + 2, y0 + 10).rgb(), barImage.toImage().pixelColor(0, 10).rgb());

    // The active sub-window's title bar is the blue plate.
    const QImage sub = w.subWindow->grab().toImage();
    const QColor plate = sub.pixelColor(sub.width() / 4, 3);
    EXPECT_GT(plate.blue(), plate.red() + 20) << plate.name().toStdString();

    // The menu, open: its entries lie on the lightened window colour.
    w.menu->popup(w.main.mapToGlobal(QPoint(10, 30)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.menu, TestSupport::kWaitMs));
    const QRect open = w.menu->actionGeometry(w.menu->actions().first());
    QTest::mouseMove(w.menu, open.center());
    ASSERT_TRUE(TestSupport::waitForQueued());
    // The second move goes one pixel aside, because a repeat of the same point would be no change
    // of position for the menu to react to.
    QTest::mouseMove(w.menu, open.center() + QPoint(1, 0));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return w.menu->activeAction() == w.menu->actions().first(); }));
    ASSERT_TRUE(TestSupport::waitForQueued());
    const QImage menu = w.menu->grab().toImage();
    menu.save(QStringLiteral(MATTECORE_STYLE_PICTURES "/style_gallery_menu_%1.png").arg(QLatin1String(GetParam().name)));
    const QRect quit = w.menu->actionGeometry(w.menu->actions().last());
    // lighter(103) raises the brightness by 3 percent, so a window grey of 224 gives about 231.
    EXPECT_EQ(menu.pixelColor(quit.right() - 3, quit.center().y()).rgb(),
              w.menu->palette().color(QPalette::Window).lighter(103).rgb());
    // The entry under the pointer lies on the skin's selection image.
    QPixmap selection;
    ASSERT_TRUE(style->getPixmap("skin/tools-htint-checked.png", selection));
    // The sample is three pixels inside the entry's right edge at half height, and is matched with
    // the left column of the image at its own half height.
    EXPECT_EQ(menu.pixelColor(open.right() - 3, open.center().y()).rgb(),
              selection.toImage().pixelColor(0, selection.height() / 2).rgb());
    w.menu->close();
    StyleManager::applyStyle(StyleManager::createStyle(QStringLiteral("TavnoStyle")));
}

INSTANTIATE_TEST_SUITE_P(Looks, Gallery,
                         ::testing::Values(GalleryLook{"TavnoStyle", "TavnoStyle"}, GalleryLook{"DarkStyle", "DarkStyle"},
                                           GalleryLook{"FolderTheme", ""}),
                         [](const ::testing::TestParamInfo<GalleryLook>& info) { return std::string(info.param.name); });

} // namespace
