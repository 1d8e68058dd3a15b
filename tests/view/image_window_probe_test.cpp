// The image window as a user sees it: which image each viewport shows in every split mode, read
// back from the screen and from the viewports' frames, and a photograph looked at in one view
// and in a divided view, zoomed and panned by the wheel, the space bar and the mouse, with
// grabs of the window kept in the build folder.
#include "WindowTestSupport.h"

#include "core/pixel/PixelPlane.h"
#include "core/qimage/QImageBridge.h"
#include "view/window/ImageWindowLayout.h"

#include <QFrame>
#include <QPushButton>
#include <QScreen>

#include <xcb/xcb.h>

#include <cstdlib>

using namespace WindowTest;
using Tavno::DataStorage::DataPyramid;
using Tavno::DataStorage::PixelPlane;
using Tavno::GPU::FastViewport;
using ViewportTest::Rgba;

namespace {

using Triple = std::array<int, 3>;

// Whether another window of the display lies over the window: screen grabs read whatever lies
// on top, and the tests of a parallel run share the display. The root's children come bottom to
// top (no window manager reparents them).
bool Covered(const QWidget& w)
{
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    bool covered = false;
    if (!xcb_connection_has_error(c)) {
        const xcb_window_t self = xcb_window_t(w.winId());
        const QRect mine = w.frameGeometry();
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        if (xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr)) {
            const xcb_window_t* kids = xcb_query_tree_children(tree);
            bool above = false;
            for (int k = 0; k < xcb_query_tree_children_length(tree) && !covered; ++k) {
                if (kids[k] == self) {
                    above = true;
                    continue;
                }
                if (!above)
                    continue;
                xcb_get_window_attributes_reply_t* a =
                    xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, kids[k]), nullptr);
                xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, kids[k]), nullptr);
                if (a && g && a->map_state == XCB_MAP_STATE_VIEWABLE)
                    covered = QRect(g->x, g->y, g->width + 2 * g->border_width, g->height + 2 * g->border_width)
                                  .intersects(mine);
                std::free(a);
                std::free(g);
            }
            std::free(tree);
        }
    }
    xcb_disconnect(c);
    return covered;
}

// The other window tests show theirs at one spot; these stand apart, each at its own corner.
std::unique_ptr<DV::ImageWindow> ShowAtCorner(int width, int height, Qt::Corner corner)
{
    auto w = ShowWindow(width, height);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const int x = corner == Qt::TopRightCorner ? screen.right() - 40 - width : 20;
    const int y = corner == Qt::BottomLeftCorner ? screen.bottom() - 40 - height : 20;
    w->move(x, y);
    EXPECT_TRUE(TestSupport::waitUntil([&] { return w->pos() == QPoint(x, y); }));
    TestSupport::drainPostedEvents();
    return w;
}

// The window as the display shows it: raised until no other program's window lies over it,
// drawn afresh (a window that lay over it leaves its pixels until then), and still uncovered
// after the grab.
QImage Grab(DV::ImageWindow& w)
{
    QImage image;
    for (int attempt = 0; attempt < 20; ++attempt) {
        // The raise reaches the display with the event loop's next flush.
        const bool uncovered = TestSupport::waitUntil([&] {
            if (!Covered(w))
                return true;
            w.raise();
            return false;
        });
        if (!uncovered)
            break;
        for (FastViewport* v : {w.MasterViewport(), w.SlaveViewport()})
            if (v && v->isVisible()) {
                v->Repaint();
                ViewportTest::Settle(*v);
            }
        // Painted and put on the display at once, before the grab that goes the same way.
        w.repaint();
        TestSupport::drainPostedEvents();
        if (Covered(w))
            continue;
        image = QGuiApplication::primaryScreen()->grabWindow(w.winId()).toImage().convertToFormat(QImage::Format_RGB32);
        if (!Covered(w))
            return image;
    }
    ADD_FAILURE() << "other windows stayed over the window";
    return image;
}

Triple At(const QImage& image, const QWidget* widget, const QWidget* window, QPoint p)
{
    const QPoint q = widget->mapTo(window, p);
    return ViewportTest::RGB(image, q.x(), q.y());
}

// A pyramid of a photograph, or of its grey version.
std::unique_ptr<DataPyramid> PhotoPyramid(const QImage& photo)
{
    PixelPlane plane;
    EXPECT_TRUE(Tavno::DataStorage::QImage2DataStorage(plane, photo.convertToFormat(QImage::Format_ARGB32), false, true));
    return std::unique_ptr<DataPyramid>(new DataPyramid(plane));
}

QImage Grey(const QImage& photo)
{
    QImage g = photo.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < g.height(); ++y)
        for (int x = 0; x < g.width(); ++x) {
            const int v = qGray(g.pixel(x, y));
            g.setPixel(x, y, qRgb(v, v, v));
        }
    return g;
}

// Pixels of a viewport's frame that match no photograph pixel around the image point that the
// viewport maps them to (nearest sampling may take either neighbour at a fraction). The view's
// title is left out.
int Mismatches(const QImage& frame, const FastViewport& v, const QImage& photo, int step)
{
    const RectT<double> title =
        v.TitleDecoration().IsVisible() ? v.TitleDecoration().ScreenBounds() : RectT<double>();
    int wrong = 0;
    for (int y = 2; y < v.height() - 2; y += step)
        for (int x = 2; x < v.width() - 2; x += step) {
            if (title.contains(double(x), double(y)))
                continue;
            const PointT<double> p = v.Viewport2Image(PointT<double>(x + 0.5, y + 0.5));
            if (p.x < 1 || p.y < 1 || p.x >= photo.width() - 1 || p.y >= photo.height() - 1)
                continue;
            const QRgb got = frame.pixel(x, y) & 0xFFFFFFu;
            bool found = false;
            for (int dy = -1; dy <= 1 && !found; ++dy)
                for (int dx = -1; dx <= 1 && !found; ++dx)
                    found = (photo.pixel(int(p.x) + dx, int(p.y) + dy) & 0xFFFFFFu) == got;
            wrong += !found;
        }
    return wrong;
}

} // namespace

using ImageWindowProbe = WindowFixture;

TEST_F(ImageWindowProbe, each_view_shows_its_own_image_in_tabs_divided_and_side_by_side)
{
    auto red = Solid(1200, 900, {220, 20, 20, 255});
    auto blue = Solid(1200, 900, {20, 20, 220, 255});
    auto w = ShowAtCorner(520, 360, Qt::TopRightCorner);
    w->MasterViewport()->Connect(red.get(), PointT<double>(0, 0), Tavno::DataView::deMainPlane, 1.0f);
    w->SetSplitMode(DV::SplitTabbed, DV::SplitHorizontal);
    FastViewport* slave = w->SlaveViewport();
    slave->Connect(blue.get(), PointT<double>(0, 0), Tavno::DataView::deMainPlane, 1.0f);
    QCoreApplication::processEvents();

    // Tabs: the shown tab's colour, over the whole view.
    QImage g = Grab(*w);
    ViewportTest::Save(g, "window_tab_master.png");
    EXPECT_EQ(At(g, w->MasterViewport(), w.get(), QPoint(100, 100)), (Triple{220, 20, 20}));
    w->WindowLayout()->TabButton(1)->click();
    g = Grab(*w);
    ViewportTest::Save(g, "window_tab_slave.png");
    EXPECT_EQ(At(g, slave, w.get(), QPoint(100, 100)), (Triple{20, 20, 220}));
    EXPECT_EQ(ViewportTest::RGB(ViewportTest::SettledFrame(*slave), 50, 50), (Triple{20, 20, 220}));

    // Divided: blue left and red right of the three-pixel divider.
    w->SetSplitMode(DV::SplitDivided, DV::SplitHorizontal);
    g = Grab(*w);
    ViewportTest::Save(g, "window_divided.png");
    const QFrame* line = w->WindowLayout()->SplitterLine();
    const int y = line->y() + line->height() / 2;
    EXPECT_EQ(line->width(), 3);
    EXPECT_EQ(ViewportTest::RGB(g, line->x() - 1, y), (Triple{20, 20, 220}));
    EXPECT_EQ(ViewportTest::RGB(g, line->x() + 3, y), (Triple{220, 20, 20}));
    EXPECT_EQ(ViewportTest::RGB(g, line->x() - 120, y), (Triple{20, 20, 220}));
    EXPECT_EQ(ViewportTest::RGB(g, line->x() + 120, y), (Triple{220, 20, 20}));

    // Side by side: the master first is red on the left once swapped.
    w->SetSplitMode(DV::SplitSideBySide, DV::SplitHorizontal);
    w->SetSplitSwapped(true);
    g = Grab(*w);
    ViewportTest::Save(g, "window_side_by_side.png");
    EXPECT_EQ(At(g, w->MasterViewport(), w.get(), QPoint(20, 20)), (Triple{220, 20, 20}));
    EXPECT_EQ(At(g, slave, w.get(), QPoint(20, 20)), (Triple{20, 20, 220}));
    slave->Disconnect(blue.get());
    w->MasterViewport()->Disconnect(red.get());
}

TEST_F(ImageWindowProbe, a_photograph_zoomed_by_the_wheel_and_panned_by_the_space_bar_shows_its_own_pixels)
{
    QImage photo(QStringLiteral("/usr/lib/python3/dist-packages/skimage/data/coffee.png"));
    ASSERT_FALSE(photo.isNull()) << "python3-skimage's sample photographs are missing";
    photo = photo.convertToFormat(QImage::Format_RGB32);
    auto pyramid = PhotoPyramid(photo);
    auto w = ShowAtCorner(520, 400, Qt::BottomLeftCorner);
    FastViewport* master = w->MasterViewport();
    master->Connect(pyramid.get(), PointT<double>(0, 0), Tavno::DataView::deMainPlane, 1.0f);
    QCoreApplication::processEvents();
    w->Reset();
    ViewportTest::Save(Grab(*w), "user_photo_single.png");
    EXPECT_EQ(Mismatches(ViewportTest::SettledFrame(*master), *master, photo, 7), 0);

    // Alt and the wheel zoom in twice around a point of the cup.
    const QPoint cup(260, 170);
    Enter(master, cup);
    Wheel(master, cup, QPoint(0, 120), Qt::AltModifier);
    Wheel(master, cup, QPoint(0, 120), Qt::AltModifier);
    EXPECT_EQ(w->ImageZoom(), 1.5);
    ViewportTest::Save(Grab(*w), "user_photo_zoomed.png");
    EXPECT_EQ(Mismatches(ViewportTest::SettledFrame(*master), *master, photo, 7), 0);

    // The space bar holds the hand: a drag of (-60, -40) pixels moves the view by 40 and 26.7.
    const PointT<double> before = w->ImagePivot();
    PointerAt(master, QPoint(300, 200));
    Key(master, QEvent::KeyPress, Qt::Key_Space);
    Press(master, QPoint(300, 200));
    Mouse(master, QEvent::MouseMove, QPoint(270, 180), Qt::NoButton, Qt::LeftButton);
    Mouse(master, QEvent::MouseMove, QPoint(240, 160), Qt::NoButton, Qt::LeftButton);
    Release(master, QPoint(240, 160));
    Key(master, QEvent::KeyRelease, Qt::Key_Space);
    const PointT<double> after = w->ImagePivot();
    EXPECT_NEAR(after.x - before.x, 40.0, 1.0);
    EXPECT_NEAR(after.y - before.y, 40.0 / 1.5, 1.0);
    // And the wheel scrolls down by 20 pixels.
    Wheel(master, cup, QPoint(0, -120));
    EXPECT_NEAR(w->ImagePivot().y - after.y, 20.0 / 1.5, 1e-9);
    ViewportTest::Save(Grab(*w), "user_photo_panned.png");
    EXPECT_EQ(Mismatches(ViewportTest::SettledFrame(*master), *master, photo, 7), 0);
    master->Disconnect(pyramid.get());
}

TEST_F(ImageWindowProbe, a_divided_view_of_a_photograph_and_its_grey_copy_is_one_continuous_picture_while_zoomed_and_panned)
{
    QImage photo(QStringLiteral("/usr/lib/python3/dist-packages/skimage/data/chelsea.png"));
    ASSERT_FALSE(photo.isNull()) << "python3-skimage's sample photographs are missing";
    photo = photo.convertToFormat(QImage::Format_RGB32);
    const QImage grey = Grey(photo);
    auto after = PhotoPyramid(photo);
    auto before = PhotoPyramid(grey);
    auto w = ShowAtCorner(560, 400, Qt::TopLeftCorner);
    FastViewport* master = w->MasterViewport();
    master->Connect(after.get(), PointT<double>(0, 0), Tavno::DataView::deMainPlane, 1.0f);
    w->SetSplitMode(DV::SplitDivided, DV::SplitHorizontal);
    FastViewport* slave = w->SlaveViewport();
    slave->Connect(before.get(), PointT<double>(0, 0), Tavno::DataView::deMainPlane, 1.0f);
    QCoreApplication::processEvents();
    w->Reset();
    Rest();

    auto check = [&](const char* name) {
        ViewportTest::Save(Grab(*w), name);
        // Each half shows its own image at the points the mapping gives ...
        EXPECT_EQ(Mismatches(ViewportTest::SettledFrame(*master), *master, photo, 9), 0) << name;
        EXPECT_EQ(Mismatches(ViewportTest::SettledFrame(*slave), *slave, grey, 9), 0) << name;
        // ... and the two meet as one picture: the slave's right edge continues in the master.
        const double seam = slave->Viewport2Image(PointT<double>(slave->width(), 0)).x;
        EXPECT_NEAR(seam, master->Viewport2Image(PointT<double>(0, 0)).x, 1.0 / master->ImageScale().x) << name;
        EXPECT_EQ(slave->ImageScale(), master->ImageScale()) << name;
        EXPECT_NEAR(slave->Viewport2Image(PointT<double>(0, 0)).y, master->Viewport2Image(PointT<double>(0, 0)).y,
                    1.0 / master->ImageScale().y)
            << name;
    };
    check("user_photo_divided.png");

    // Zoom by the wheel over the master, pan by the space bar over the slave.
    Enter(master, QPoint(60, 120));
    Wheel(master, QPoint(60, 120), QPoint(0, 120), Qt::AltModifier);
    Rest();
    EXPECT_EQ(w->ImageZoom(), 1.25);
    check("user_photo_divided_zoomed.png");
    Leave(master);
    Enter(slave, QPoint(100, 150));
    PointerAt(slave, QPoint(100, 150));
    const PointT<double> unit = w->ImagePivot();
    Key(slave, QEvent::KeyPress, Qt::Key_Space);
    Press(slave, QPoint(100, 150));
    Mouse(slave, QEvent::MouseMove, QPoint(140, 130), Qt::NoButton, Qt::LeftButton);
    Release(slave, QPoint(140, 130));
    Key(slave, QEvent::KeyRelease, Qt::Key_Space);
    Rest();
    EXPECT_NE(w->ImagePivot(), unit) << "the pan moved the divided view";
    check("user_photo_divided_panned.png");

    // The divider dragged to a third: still one picture.
    w->WindowLayout()->SetDivideFactor(0.66);
    Rest();
    check("user_photo_divided_third.png");
    slave->Disconnect(before.get());
    master->Disconnect(after.get());
}
