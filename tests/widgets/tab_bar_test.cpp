// The tab bar: triangular shapes, per-tab close buttons that follow their tabs, shared movies
// connected once, and the tab widths with a bold current tab and an overlaid right button.
#include "EventWaits.h"
#include "WidgetsTestSupport.h"
#include "widgets/Movie.h"
#include "widgets/TabBar.h"

#include <QBuffer>
#include <QSignalSpy>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using namespace WidgetsTest;
using Tavno::GUI::TabBar;

// Exposes the tab size hint.
class ProbeBar : public TabBar {
public:
    using TabBar::TabBar;
    using TabBar::tabSizeHint;
};

// Counts the connections made to and removed from its frame signal.
class CountingMovie : public Tavno::GUI::Movie {
public:
    int connected = 0;
    int disconnected = 0;

protected:
    // QObject calls this for a connection to any of its signals, so the frame signal is picked out
    // by comparison.
    void connectNotify(const QMetaMethod& signal) override
    {
        if (signal == QMetaMethod::fromSignal(&QMovie::updated))
            ++connected;
    }
    void disconnectNotify(const QMetaMethod& signal) override
    {
        // An invalid signal means that all signals were disconnected at once, which includes the
        // frame signal. One release can therefore count more than once.
        if (!signal.isValid() || signal == QMetaMethod::fromSignal(&QMovie::updated))
            ++disconnected;
    }
};

// Two 1 x 1 frames of 100 ms, looping.
QByteArray twoFrameGif()
{
    const unsigned char bytes[] = {
        'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 255, 255, 255, 0, 0, 0,
        0x21, 0xFF, 11, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 3, 1, 0, 0, 0,
        0x21, 0xF9, 4, 0, 10, 0, 0, 0, 0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 0x01, 0,
        0x21, 0xF9, 4, 0, 10, 0, 0, 0, 0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x4C, 0x01, 0, 0x3B};
    // The constructor copies the bytes, so the local array may go. The length is given because the
    // data contains zeros, at which a plain C string would end.
    return QByteArray(reinterpret_cast<const char*>(bytes), sizeof(bytes));
}

TEST(TabBar, rounded_shapes_become_triangular_and_qt_closable_tabs_stay_off)
{
    WithApplication app;
    TabBar bar;
    EXPECT_EQ(bar.shape(), QTabBar::TriangularNorth);
    EXPECT_TRUE(bar.isMovable());
    EXPECT_TRUE(bar.dragableTabs());
    bar.setTabsClosable(true);
    EXPECT_FALSE(bar.tabsClosable());
    // The qualified call asks the Qt base class directly, so the flag is shown to be off there
    // too, not just in what TabBar reports.
    EXPECT_FALSE(bar.QTabBar::tabsClosable());
}

TEST(TabBar, two_tabs_share_one_movie_connection)
{
    WithApplication app;
    TabBar bar;
    bar.addTab(QStringLiteral("One"));
    bar.addTab(QStringLiteral("Two"));
    ASSERT_TRUE(showAndWait(&bar));
    // Declared before the movie, which reads its frames from this buffer and so must be destroyed
    // first.
    QBuffer data;
    data.setData(twoFrameGif());
    CountingMovie movie;
    movie.setDevice(&data);
    ASSERT_TRUE(movie.isValid());

    bar.setTabAnimation(0, &movie);
    bar.setTabAnimation(1, &movie);
    // The second tab adds to the share count but not to the connections: two shares, one
    // connection. A second connection would handle each frame twice.
    EXPECT_EQ(movie.connected, 1);
    EXPECT_EQ(movie.shareCount(), 2);
    EXPECT_EQ(bar.tabAnimation(1), &movie);
    EXPECT_EQ(movie.scaledSize(), bar.MaxAnimationSize());

    bar.setTabAnimation(0, nullptr);
    // The share count drops from 2 to 1, and the connection may only go when it reaches 0.
    EXPECT_EQ(movie.disconnected, 0) << "the other tab still plays it";
    EXPECT_EQ(movie.shareCount(), 1);
    EXPECT_TRUE(bar.tabIcon(0).isNull());
    // An icon can appear here only if frames still arrive, which proves that the connection
    // survived. Tab 0 is checked again afterwards, as the same frames must not give it an icon.
    EXPECT_TRUE(waitUntil([&] { return !bar.tabIcon(1).isNull(); })) << "the remaining tab is animated";
    EXPECT_TRUE(bar.tabIcon(0).isNull());

    bar.setTabAnimation(1, nullptr);
    // At least one, since clearing the connection may be notified both for the single signal and
    // for all signals together.
    EXPECT_GE(movie.disconnected, 1);
    EXPECT_EQ(movie.shareCount(), 0);
}

TEST(TabBar, a_moved_tab_keeps_its_close_button_and_animation)
{
    WithApplication app;
    TabBar bar;
    for (const char* t : {"A", "B", "C"})
        bar.addTab(QString::fromLatin1(t));
    // The movie has no data: only the pointer's way with the tab matters here.
    Tavno::GUI::Movie movie;
    bar.setTabUsesCloseButton(0, true);
    bar.setTabAnimation(0, &movie);
    QWidget* button = bar.tabButton(0, QTabBar::RightSide);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(showAndWait(&bar));
    // Drag the first tab by its label past the last one.
    const QPoint from = bar.tabRect(0).center() - QPoint(bar.tabRect(0).width() / 4, 0);
    const QPoint to(bar.tabRect(2).right() + 5, from.y());
    QSignalSpy moved(&bar, &QTabBar::tabMoved);
    sendMouse(&bar, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    // Small steps of 4 pixels let the drag start and then pass the neighbouring tabs one after the
    // other, as a real pointer would.
    for (int x = from.x() + 4; x <= to.x(); x += 4)
        dragTo(&bar, QPoint(x, from.y()));
    sendMouse(&bar, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    // The drop animation ends with the tab and its button in their new place.
    EXPECT_TRUE(TestSupport::waitUntil([&] {
        // Text and button are both awaited, since the button reaches its final place only with the
        // end of the animation. The move count is a lower bound because a drag across two
        // neighbours can report more than one move.
        return moved.count() >= 1 && bar.tabText(2) == QStringLiteral("A") &&
               bar.tabButton(2, QTabBar::RightSide) == button;
    }));
    ASSERT_GE(moved.count(), 1) << "the tab was dragged";
    EXPECT_EQ(bar.tabText(2), QStringLiteral("A"));
    EXPECT_TRUE(bar.tabUsesCloseButton(2));
    EXPECT_FALSE(bar.tabUsesCloseButton(0));
    EXPECT_EQ(bar.tabAnimation(2), &movie);
    EXPECT_EQ(bar.tabButton(2, QTabBar::RightSide), button);

    // The close button asks to close its own tab.
    QSignalSpy close(&bar, &QTabBar::tabCloseRequested);
    static_cast<QToolButton*>(button)->click();
    ASSERT_EQ(close.count(), 1);
    // The index is that of the tab's present place: the button was made for tab 0 and now reports
    // 2.
    EXPECT_EQ(close.at(0).at(0).toInt(), 2);

    // Removing a tab removes its entry.
    bar.removeTab(0);
    // With the first tab gone, the dragged tab slides from index 2 to 1 and takes its data along,
    // while index 2 no longer exists and gives null.
    EXPECT_TRUE(bar.tabUsesCloseButton(1));
    EXPECT_EQ(bar.ExtTabData(2), nullptr);
}

TEST(TabBar, switching_the_close_button_off_and_on_makes_a_new_one)
{
    WithApplication app;
    TabBar bar;
    bar.addTab(QStringLiteral("A"));
    bar.setTabUsesCloseButton(0, true);
    // Watches the first button without owning it, so that its destruction can be seen below.
    QPointer<QWidget> first = bar.tabButton(0, QTabBar::RightSide);
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(first->property("tavnoIcon").toString(), QStringLiteral("Docking/close"));
    bar.setTabUsesCloseButton(0, false);
    EXPECT_EQ(bar.tabButton(0, QTabBar::RightSide), nullptr);
    bar.setTabUsesCloseButton(0, true);
    QWidget* second = bar.tabButton(0, QTabBar::RightSide);
    EXPECT_NE(second, nullptr);
    // Deferred deletions wait for an event loop, and none runs in this test, so they are delivered
    // by hand before the old button is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    EXPECT_NE(second, first.data());
}

TEST(TabBar, the_current_tab_is_measured_bold_and_an_overlaid_right_button_adds_nothing)
{
    WithApplication app;
    ProbeBar bar;
    bar.addTab(QStringLiteral("Layers and masks"));
    // Both tabs carry the same text, so any difference in width comes from the current tab's bold
    // type.
    bar.addTab(QStringLiteral("Layers and masks"));
    bar.setCurrentIndex(0);
    EXPECT_GT(bar.tabSizeHint(0).width(), bar.tabSizeHint(1).width()) << "bold type is wider";
    // An index without a tab gives the invalid size instead of a measurement.
    EXPECT_EQ(bar.tabSizeHint(5), QSize(-1, -1));

    // Put on the tab that is not current, so the bold type plays no part in the difference
    // measured.
    bar.setTabUsesCloseButton(1, true);
    const int withButton = bar.tabSizeHint(1).width();
    const int buttonWidth = bar.tabButton(1, QTabBar::RightSide)->sizeHint().width();
    bar.setProperty("styleOverlayTabButtonRight", true);
    const int overlaid = bar.tabSizeHint(1).width();
    // With a button 16 pixels wide, for instance, the overlaid tab must be 20 narrower.
    EXPECT_EQ(withButton - overlaid, buttonWidth + 4) << "the button and its padding";
}

} // namespace
