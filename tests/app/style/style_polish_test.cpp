// What the skinned style does to widgets and palettes, and the timer of busy progress bars.
#include "StyleTestSupport.h"
#include "WaitFor.h"
#include "app/style/SkinValues.h"
#include "app/style/StyleManager.h"
#include "app/style/TavnoStyle.h"

#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace Tavno::Style;

// A resource that cannot be loaded gives a null image of height 0. The comparisons with this
// height would then say little, which is why the test using it first asserts that it is greater
// than 0.
int plateHeight() { return QImage(QStringLiteral(":/style/skin/buttonbar-plate-htint.png")).height(); }

class StylePolish : public ::testing::Test {
protected:
    void SetUp() override
    {
        StyleTest::application();
        StyleManager::applyStyle(StyleManager::createStyle(QStringLiteral("TavnoStyle")));
        // The cast is unchecked, so the application style has to be the TavnoStyle object itself
        // and not a style wrapped around it. The fixture does not own the pointer and fetches it
        // again for each test.
        m_Style = static_cast<TavnoStyle*>(QApplication::style());
    }
    TavnoStyle* m_Style = nullptr;
};

class PaintCounter : public QProgressBar {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        ++paints;
        QProgressBar::paintEvent(event);
    }
};

TEST_F(StylePolish, top_bars_take_the_plate_image_as_background)
{
    ASSERT_GT(plateHeight(), 0);
    QToolBar vertical;
    vertical.setOrientation(Qt::Vertical);
    // The shape is set before polish is called, because polish chooses the treatment of the bar
    // from this property.
    vertical.setProperty(tavnoShapeProperty, QLatin1String(tavnoShapeTopBar));
    m_Style->polish(&vertical);
    EXPECT_EQ(vertical.minimumWidth(), plateHeight());
    EXPECT_EQ(vertical.maximumWidth(), plateHeight());
    EXPECT_EQ(vertical.palette().color(QPalette::Active, QPalette::WindowText), QColor(Qt::white));
    // On a vertical bar the plate is turned on its side: the height of the image becomes the fixed
    // width of the bar, and therefore also the width of the background texture.
    EXPECT_EQ(vertical.palette().brush(QPalette::Window).texture().width(), plateHeight());
    EXPECT_TRUE(vertical.autoFillBackground());

    QFrame frame;
    // The frame gets a border and margins of 4 beforehand so that the checks below can tell a
    // reset by polish from values that were zero to begin with.
    frame.setFrameStyle(QFrame::Box | QFrame::Raised);
    frame.setContentsMargins(4, 4, 4, 4);
    frame.setProperty(tavnoShapeProperty, QLatin1String(tavnoShapeTopBar));
    m_Style->polish(&frame);
    EXPECT_EQ(frame.minimumHeight(), plateHeight());
    EXPECT_EQ(frame.maximumHeight(), plateHeight());
    EXPECT_EQ(frame.frameStyle(), QFrame::NoFrame | QFrame::Plain);
    EXPECT_EQ(frame.contentsMargins(), QMargins());
    EXPECT_EQ(frame.palette().color(QPalette::Disabled, QPalette::WindowText), QColor(Qt::white));
}

TEST_F(StylePolish, unpolish_takes_hover_from_push_buttons_but_not_from_tool_buttons)
{
    QPushButton push;
    QToolButton tool;
    m_Style->polish(&push);
    m_Style->polish(&tool);
    EXPECT_TRUE(push.testAttribute(Qt::WA_Hover));
    EXPECT_TRUE(tool.testAttribute(Qt::WA_Hover));
    m_Style->unpolish(&push);
    m_Style->unpolish(&tool);
    EXPECT_FALSE(push.testAttribute(Qt::WA_Hover));
    EXPECT_TRUE(tool.testAttribute(Qt::WA_Hover));
}

TEST_F(StylePolish, small_controls_get_the_mini_size_and_an_eleven_pixel_font)
{
    QLabel label(QStringLiteral("text"));
    QTabWidget tabs;
    QFrame frame;
    // ensurePolished sends the polish event, through which the widget calls its style, so this
    // goes through the application style installed by the fixture. QLabel derives from QFrame; the
    // plain frame shows that the small font is not given to frames in general.
    for (QWidget* widget : {static_cast<QWidget*>(&label), static_cast<QWidget*>(&tabs), static_cast<QWidget*>(&frame)})
        widget->ensurePolished();
    EXPECT_EQ(label.font().pixelSize(), 11);
    EXPECT_TRUE(label.testAttribute(Qt::WA_MacMiniSize));
    EXPECT_EQ(tabs.font().pixelSize(), 11);
    EXPECT_FALSE(tabs.testAttribute(Qt::WA_MacMiniSize));
    EXPECT_NE(frame.font().pixelSize(), 11);
}

TEST_F(StylePolish, bars_and_their_children_take_the_window_background_until_unpolished)
{
    QToolBar bar;
    auto* child = new QLabel(&bar);
    QMenuBar menu;
    m_Style->polish(&bar);
    m_Style->polish(child);
    m_Style->polish(&menu);
    EXPECT_EQ(bar.backgroundRole(), QPalette::Window);
    EXPECT_EQ(child->backgroundRole(), QPalette::Window);
    EXPECT_EQ(menu.backgroundRole(), QPalette::Window);
    m_Style->unpolish(&menu);
    // The bar itself stays polished and keeps the Window role. A child without a role of its own
    // would inherit that one, so the Button role found below must have been set on the label
    // directly.
    m_Style->unpolish(child);
    EXPECT_EQ(menu.backgroundRole(), QPalette::Button);
    EXPECT_EQ(child->backgroundRole(), QPalette::Button);
}

TEST_F(StylePolish, button_icons_come_from_the_skin_and_a_missing_one_keeps_the_old)
{
    QPushButton missing;
    // QIcon copies share their cache key, so an equal key after polish shows that the very same
    // icon is still in place. The pixels do not matter and are left unset.
    const QIcon before(QPixmap::fromImage(QImage(7, 7, QImage::Format_ARGB32)));
    missing.setIcon(before);
    missing.setProperty(tavnoIconProperty, QStringLiteral("std/no_such_icon"));
    m_Style->polish(&missing);
    EXPECT_EQ(missing.icon().cacheKey(), before.cacheKey());

    QToolButton skinned;
    skinned.setProperty(tavnoIconProperty, QStringLiteral("texttab/italic"));
    skinned.setProperty(tavnoShapeProperty, QLatin1String(tavnoShapeNone));
    skinned.setMinimumSize(90, 90);
    m_Style->polish(&skinned);
    const QSize own = QImage(QStringLiteral(":/style/texttab/italic-normal.png")).size();
    EXPECT_EQ(skinned.iconSize(), own);
    // Shape "None": exactly the icon's size, even below an earlier minimum.
    EXPECT_EQ(skinned.minimumSize(), own);

    QToolButton tool;
    tool.setIcon(QIcon(QPixmap::fromImage(QImage(30, 12, QImage::Format_ARGB32))));
    tool.setProperty(tavnoShapeProperty, QLatin1String(tavnoShapeTool));
    tool.setMinimumSize(20, 20);
    m_Style->polish(&tool);
    // The larger value wins in each direction: the icon's width of 30 over 20, and the earlier
    // minimum height of 20 over the icon's 12.
    EXPECT_EQ(tool.minimumSize(), QSize(30, 20));
}

TEST_F(StylePolish, the_timer_repaints_busy_bars_only_while_one_is_shown)
{
    PaintCounter busy, counting;
    // Equal minimum and maximum of 0 put a QProgressBar into its busy state. The other bar has a
    // real range and serves as the control that must not be repainted by the timer.
    busy.setRange(0, 0);
    counting.setRange(0, 100);
    counting.setValue(40);
    busy.resize(120, 20);
    counting.resize(120, 20);
    EXPECT_FALSE(m_Style->busyTimerRunning());
    busy.show();
    counting.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&busy, TestSupport::kWaitMs));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&counting, TestSupport::kWaitMs));
    EXPECT_TRUE(m_Style->busyTimerRunning());
    // Both drawn for being shown, and what the showing queued done.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return busy.paints > 0 && counting.paints > 0; }));
    ASSERT_TRUE(TestSupport::waitForQueued());
    // The counts are taken after the queue has been drained, so a paint still pending from showing
    // the windows is not mistaken for one caused by the timer.
    const int busyBefore = busy.paints, countingBefore = counting.paints;
    const int stepBefore = m_Style->busyStep();
    // The timer fires on its own: its ticks step the animation and repaint the busy bar.
    EXPECT_TRUE(TestSupport::waitUntil(
        [&] { return busy.paints - busyBefore >= 4 && m_Style->busyStep() > stepBefore; }));
    EXPECT_EQ(counting.paints, countingBefore);

    busy.hide();
    // The ordinary bar is still on screen and is enough to keep the timer going. It stops once the
    // last shown progress bar is hidden, whether that bar is busy or not.
    EXPECT_TRUE(m_Style->busyTimerRunning());
    counting.hide();
    EXPECT_FALSE(m_Style->busyTimerRunning());
    const int hiddenPaints = busy.paints;
    ASSERT_TRUE(TestSupport::waitForQueued());
    EXPECT_EQ(busy.paints, hiddenPaints);
}

TEST_F(StylePolish, a_destroyed_bar_is_forgotten)
{
    // The bar lives on the heap so that the test can destroy it at a chosen moment while the style
    // and its timer live on.
    auto bar = std::make_unique<QProgressBar>();
    bar->setRange(0, 0);
    bar->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(bar.get(), TestSupport::kWaitMs));
    EXPECT_TRUE(m_Style->busyTimerRunning());
    // Taken off the style's watch while shown, then destroyed: the timer must not reach it;
    // its next tick drops the bar and stops.
    m_Style->unpolish(bar.get());
    bar.reset();
    EXPECT_TRUE(TestSupport::waitUntil([&] { return !m_Style->busyTimerRunning(); }));
}

TEST_F(StylePolish, standard_palette_and_palette_polish)
{
    const QPalette palette = m_Style->standardPalette();
    EXPECT_EQ(palette.color(QPalette::Disabled, QPalette::Text), QColor(199, 199, 199));
    EXPECT_EQ(palette.color(QPalette::Active, QPalette::Window), QColor(224, 224, 224));
    EXPECT_EQ(palette.color(QPalette::Inactive, QPalette::Highlight), QColor(103, 141, 178));
    EXPECT_EQ(palette.color(QPalette::Disabled, QPalette::Highlight), QColor(86, 117, 148));
    // The alternate base is Qt's darkening of the base by 110.
    EXPECT_EQ(palette.color(QPalette::Active, QPalette::AlternateBase), QColor(255, 255, 255).darker(110));
    // The alternate base is derived separately for each colour group: the disabled base is 239 and
    // not 255, so its darkened value differs from the active one.
    EXPECT_EQ(palette.color(QPalette::Disabled, QPalette::AlternateBase), QColor(239, 239, 239).darker(110));

    QPalette polished(QColor(10, 20, 30), QColor(40, 50, 60));
    polished.setColor(QPalette::Base, QColor(200, 100, 50));
    // Shadow starts as something other than black so that the change made by polish can be seen.
    // For the base set above, darkening by 110 divides by 1.1 and gives about (182, 91, 45).
    polished.setColor(QPalette::Shadow, QColor(1, 2, 3));
    m_Style->polish(polished);
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        EXPECT_EQ(polished.color(group, QPalette::AlternateBase), QColor(200, 100, 50).darker(110)) << group;
        EXPECT_EQ(polished.color(group, QPalette::Shadow), QColor(Qt::black)) << group;
    }
}

} // namespace
