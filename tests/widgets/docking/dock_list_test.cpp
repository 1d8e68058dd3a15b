// The process-wide dock list: which dock a drag lands on (nesting, list order, activation, the
// dragged dock itself, areas and kinds), the shown zone's life, and the overlay's painting.
#include "DockingTestSupport.h"

#include "app/style/Skin.h"
#include "widgets/docking/Overlay.h"

#include <QImage>
#include <QStyleFactory>

#include <cstdlib>

namespace {

using namespace DockingTest;

// A dock that offers its whole rectangle (the base zone) and counts what is dropped on it.
class ProbeDock : public GUI::BaseDock {
public:
    // The base constructor already puts the dock into the process-wide list, before m_Type is set,
    // so a probe counts as listed as soon as it exists, shown or not.
    explicit ProbeDock(QWidget* parent = nullptr, GUI::fDockType type = GUI::PanelGroupDockType)
        : GUI::BaseDock(parent), m_Type(type)
    {
    }
    GUI::fDockType GetDockType() const override { return m_Type; }
    // Only records the call: the source is neither reparented nor deleted, so a test that drops a
    // floating dock here still owns it. The options are kept so that the zone's rectangle can be
    // read after the zone has been cleared.
    void addItem(QObject* source, GUI::PDockOptions zone) override
    {
        ++drops;
        lastSource = source;
        lastZone = zone;
    }
    int drops = 0;
    QObject* lastSource = nullptr;
    GUI::PDockOptions lastZone;

private:
    GUI::fDockType m_Type;
};

class DockListTest : public DockingTestBase {
protected:
    // One static list serves the whole process, so docks still alive from an earlier step of a
    // test compete for the same cursor position. Tests scope or reset their docks for this reason.
    GUI::DockList& list() { return GUI::BaseDock::sDockList; }

    // A top-level probe at a place of the screen, shown.
    std::unique_ptr<ProbeDock> probe(QRect at, GUI::fDockType type = GUI::PanelGroupDockType)
    {
        // Without a parent the probe is a window of its own, so its rectangle is in screen
        // coordinates, the same ones the cursor positions use.
        auto d = std::make_unique<ProbeDock>(nullptr, type);
        d->setGeometry(at);
        showWindow(d.get());
        return d;
    }
    // Asks the list directly, with no drag running. Null means that no dock qualifies; a null
    // `dragged` excludes no dock from the search.
    GUI::BaseDock* target(QPoint cursor, GUI::fDockType type = GUI::PanelGroupDockType,
                          GUI::fDockArea areas = GUI::AllDockAreas, const GUI::FloatingDock* dragged = nullptr)
    {
        return list().findDockPanel(cursor, dragged, type, areas).dock();
    }
};

TEST_F(DockListTest, of_two_nested_docks_the_outer_one_is_chosen_in_either_list_order)
{
    // Inside both docks: the outer one covers 100 to 399 on each axis, and the inner one, at 50,50
    // within it, covers 150 to 349 on the screen.
    const QPoint cursor(250, 250);
    {
        // Leaving this block destroys the outer dock and its child with it, so the second block
        // starts without them.
        auto outer = probe(QRect(100, 100, 300, 300));
        auto* inner = new ProbeDock(outer.get());
        inner->setGeometry(50, 50, 200, 200);
        inner->show();
        ASSERT_LT(list().docks().indexOf(outer.get()), list().docks().indexOf(inner));
        EXPECT_EQ(target(cursor), outer.get()) << "outer listed first";
    }
    {
        // Built first and without a parent so that it enters the list ahead of the outer dock;
        // reparenting it afterwards must not change its place. A child given to a parent that is
        // already visible stays hidden until show().
        auto* inner = new ProbeDock(nullptr);
        auto outer = probe(QRect(100, 100, 300, 300));
        inner->setParent(outer.get());
        inner->setGeometry(50, 50, 200, 200);
        inner->show();
        settle();
        ASSERT_GT(list().docks().indexOf(outer.get()), list().docks().indexOf(inner));
        EXPECT_EQ(target(cursor), outer.get()) << "outer listed last";
    }
}

TEST_F(DockListTest, of_unrelated_docks_the_later_wins_until_the_earlier_window_is_activated)
{
    auto first = probe(QRect(100, 100, 300, 300));
    auto second = probe(QRect(200, 200, 300, 300));
    const QPoint cursor(250, 250);
    EXPECT_EQ(target(cursor), second.get());

    // Sent by hand, so the result doesn't depend on the window manager granting activation. The
    // same event object serves the main window below.
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(first.get(), &activate);
    EXPECT_EQ(list().docks().last(), first.get()) << "an activated window's docks go last";
    EXPECT_EQ(target(cursor), first.get());

    // A main window keeps its place when activated.
    auto w = window(QSize(400, 300), QPoint(600, 100), false);
    const int place = list().docks().indexOf(w.get());
    QApplication::sendEvent(w.get(), &activate);
    EXPECT_EQ(list().docks().indexOf(w.get()), place);
}

TEST_F(DockListTest, areas_and_kinds_decide_who_is_asked)
{
    auto left = probe(QRect(100, 100, 300, 300), GUI::PanelGroupDockType);
    left->setAlloweedArea(GUI::LeftDockArea);
    const QPoint cursor(250, 250);
    struct Case {
        GUI::fDockType type;
        GUI::fDockArea areas;
        bool target;
    };
    const Case cases[] = {
        {GUI::PanelGroupDockType, GUI::LeftDockArea, true},
        {GUI::PanelGroupDockType, GUI::AllDockAreas, true},
        {GUI::PanelGroupDockType, GUI::RightDockArea, false}, // no side in common
        {GUI::ToolPaletteDockType, GUI::LeftDockArea, false}, // no kind in common
        {GUI::fDockType(GUI::PanelDockType | GUI::PanelGroupDockType), GUI::LeftDockArea, true},
    };
    // A row that expects no target passes with null as well as with some other dock, since only
    // equality with `left` is compared. The printed type and areas identify the failing row.
    for (const Case& c : cases)
        EXPECT_EQ(target(cursor, c.type, c.areas) == left.get(), c.target) << int(c.type) << " " << int(c.areas);
    EXPECT_EQ(target(QPoint(50, 50)), nullptr) << "outside every dock";
}

TEST_F(DockListTest, the_dragged_dock_and_the_docks_inside_it_are_never_targets)
{
    auto* floating = new GUI::FloatingDock;
    GUI::DockPanel* p = panel(floating, "inside", QStringLiteral("Inside"));
    floating->addWidget(p->Group());
    floating->setGeometry(300, 300, 240, 200);
    ASSERT_TRUE(showWindow(floating));
    const QPoint cursor = p->Group()->mapToGlobal(QPoint(20, 40));
    // With every kind used here allowed, and all areas too, a null result can only come from the
    // exclusion of the dragged dock, not from a mismatch of kind or side.
    const GUI::fDockType all = GUI::fDockType(GUI::PanelDockType | GUI::PanelGroupDockType | GUI::ToolPaletteDockType);
    EXPECT_EQ(target(cursor, all, GUI::AllDockAreas, floating), nullptr);
    // Another drag over the same place finds the group.
    EXPECT_EQ(target(cursor, GUI::PanelDockType, GUI::AllDockAreas, nullptr), p->Group());
    delete floating;
}

TEST_F(DockListTest, a_destroyed_target_is_forgotten_and_the_release_takes_nothing)
{
    auto dock = probe(QRect(100, 100, 300, 300));
    auto other = probe(QRect(100, 100, 300, 300));
    other->setAlloweedArea(GUI::RightDockArea); // never a target for this drag
    auto* floating = new GUI::FloatingDock;
    floating->addWidget(panel(floating, "dragged", QStringLiteral("Dragged"))->Group());
    floating->setGeometry(500, 500, 200, 150);
    showWindow(floating);

    // Emitting the signal stands in for the mouse move of a drag. `other` has the same rectangle
    // and is later in the list, so it would win by order if its area didn't rule it out.
    emit floating->showDockZone(QPoint(250, 250), GUI::PanelGroupDockType, GUI::LeftDockArea);
    ASSERT_EQ(list().active().dock(), dock.get());
    EXPECT_TRUE(dock->overlay()->isVisible()) << "the zone is shown";
    dock.reset();
    EXPECT_FALSE(list().active().isSet());
    // The release uses the remembered target and does not search again: `other` still lies under
    // the position, yet gets no drop.
    emit floating->takeMe();
    EXPECT_EQ(other->drops, 0);
    EXPECT_FALSE(list().active().isSet());

    // With a live target the release hands the floating dock over, and the zone goes.
    auto third = probe(QRect(100, 100, 300, 300));
    emit floating->showDockZone(QPoint(250, 250), GUI::PanelGroupDockType, GUI::LeftDockArea);
    ASSERT_EQ(list().active().dock(), third.get());
    emit floating->takeMe();
    EXPECT_EQ(third->drops, 1);
    EXPECT_EQ(third->lastSource, floating);
    // The zone is in the dock's own coordinates, so it starts at 0,0 and not at the dock's place
    // on the screen.
    EXPECT_EQ(third->lastZone->rect, third->rect());
    EXPECT_FALSE(third->overlay()->isVisible());
    EXPECT_FALSE(list().active().isSet());
    delete floating;
}

TEST_F(DockListTest, the_list_counts_a_dock_added_twice_until_both_entries_go)
{
    ProbeDock d;
    ASSERT_TRUE(list().findDock(&d));
    // The constructor made the first entry, so the entries go 1, 2, 1, 0 through these calls, and
    // moveUp() then brings back one.
    list().addDock(&d);
    list().removeDock(&d);
    EXPECT_TRUE(list().findDock(&d));
    list().removeDock(&d);
    EXPECT_FALSE(list().findDock(&d));
    list().moveUp(&d); // a dock not in the list is appended
    EXPECT_EQ(list().docks().last(), &d);
}

TEST_F(DockListTest, side_options_are_shared_by_their_copies)
{
    // The maximum comes before the minimum in the constructor. The values are stored as given,
    // even with a minimum above the maximum.
    const GUI::DockSideData data(10, 20, true);
    EXPECT_EQ(data.maximum, 10);
    EXPECT_EQ(data.minimum, 20);
    GUI::DockSideOptions a(1, 2, false);
    GUI::DockSideOptions b = a;
    // Writing through the copy does not detach it: the maximum of `a` goes from 1 to 300 as well.
    b.setMaximum(300);
    b.setSBAllwaysVisible(true);
    EXPECT_EQ(a.maximum(), 300);
    EXPECT_TRUE(a.SBAllwaysVisible());
    GUI::DockSideOptions fresh;
    EXPECT_EQ(fresh.maximum(), 0);
    EXPECT_EQ(fresh.minimum(), 0);
    EXPECT_FALSE(fresh.SBAllwaysVisible());
}

// Colours equal within one step per channel (the picture keeps colours premultiplied).
bool near(QColor a, QColor b)
{
    // Premultiplying rounds: green 160 at alpha 100 is stored as about 63 and reads back as about
    // 161. Alpha itself is not scaled, so it must match exactly.
    return std::abs(a.red() - b.red()) <= 1 && std::abs(a.green() - b.green()) <= 1 &&
           std::abs(a.blue() - b.blue()) <= 1 && a.alpha() == b.alpha();
}

// The overlay painted into a transparent picture.
QImage paintOverlay(GUI::Overlay& overlay)
{
    QImage image(overlay.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // Leaving out DrawWindowBackground keeps the widget's background off the picture, so a pixel
    // the overlay doesn't paint stays at alpha 0.
    overlay.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

TEST_F(DockListTest, the_overlay_fills_its_zone_and_outlines_it_just_inside)
{
    namespace Skin = Tavno::Style::Skin;
    // `program` tells which style is active: with the program's style the expected colours come
    // from the skin, with any other they are the fixed blue ones.
    auto check = [](bool program) {
        QWidget host;
        host.resize(200, 200);
        GUI::Overlay overlay(&host);
        overlay.setGeometry(0, 0, 40, 30);
        EXPECT_EQ(paintOverlay(overlay).pixelColor(10, 10).alpha(), 0) << "a null rectangle paints nothing";
        overlay.setRectangle(QRect(0, 0, 40, 30));
        const QImage image = paintOverlay(overlay);
        const QColor fill = program ? Skin::getColor(Skin::OverlayTransparent, QColor(0, 160, 255, 100))
                                    : QColor(0, 160, 255, 100);
        const QColor edge = program ? Skin::getColor(Skin::OverlayEdge, QColor(0, 160, 255, 255)) : QColor(0, 160, 255, 255);
        EXPECT_TRUE(near(image.pixelColor(20, 15), fill)) << program;
        // Two pixels wide: on the left and top edges, one pixel in from the right and bottom ones.
        for (QPoint p : {QPoint(0, 15), QPoint(1, 15), QPoint(20, 0), QPoint(20, 1), QPoint(37, 15), QPoint(38, 15),
                         QPoint(20, 27), QPoint(20, 28)})
            EXPECT_TRUE(near(image.pixelColor(p), edge)) << program << " " << p.x() << "," << p.y();
        // The overlay spans x 0 to 39 and y 0 to 29. Pixels 2 and 36 are the first ones inside the
        // outline; column 39 and row 29 lie outside it and still show the fill.
        for (QPoint p : {QPoint(2, 15), QPoint(20, 2), QPoint(36, 15), QPoint(39, 15), QPoint(20, 26), QPoint(20, 29)})
            EXPECT_TRUE(near(image.pixelColor(p), fill)) << program << " " << p.x() << "," << p.y();
    };
    // Must run before the style is replaced, as it relies on the one the fixture installed. The
    // application takes ownership of the Fusion style.
    check(true);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    check(false);
}

TEST_F(DockListTest, an_invalid_zone_moves_the_overlay_without_showing_it)
{
    auto dock = probe(QRect(100, 100, 300, 300));
    // Built from two corners with the right one left of the left one: the width is 40 - 50 + 1 =
    // -9, which makes the rectangle invalid although its height is 11.
    QRect invalid(QPoint(50, 50), QPoint(40, 60));
    dock->updateRect(invalid);
    EXPECT_EQ(dock->overlay()->pos(), QPoint(50, 50));
    EXPECT_FALSE(dock->overlay()->isVisible());
    QRect zone(10, 10, 60, 40);
    dock->updateRect(zone);
    EXPECT_TRUE(dock->overlay()->isVisible());
    // The zone's position goes into the overlay's geometry, and its rectangle is relative to the
    // overlay itself, so 10,10 becomes 0,0 while the size stays 60 by 40.
    EXPECT_EQ(dock->overlay()->rectangle(), QRect(0, 0, 60, 40));
    dock->clearRect();
    EXPECT_FALSE(dock->overlay()->isVisible());
    EXPECT_TRUE(dock->overlay()->geometry().isNull());
}

} // namespace
