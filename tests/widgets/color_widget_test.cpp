// The colour swatch: selection and dialog by click mode through the replaceable hook, drops
// of the program's colour values only, emptying that keeps the value, and its painting.
#include "Watchdog.h"
#include "WidgetsTestSupport.h"
#include "app/base/DragAndDropColorExchange.h"
#include "colour/ManagerCMM_Profile.h"
#include "widgets/ColorDelegate.h"
#include "widgets/ColorWidget.h"

#include <QContextMenuEvent>
#include <QListWidget>
#include <QMimeData>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using namespace WidgetsTest;
using Tavno::DataStorage::ColorExchange;
using Tavno::GUI::ColorWidget;

// The dialog hook of the tests: counts its calls and answers what the test says.
struct Hook {
    // The state is static because ColorWidget takes a plain function, which has no object to keep
    // it in. SetUp resets calls and answer, but title keeps its last text from one test to the
    // next.
    static int calls;
    static QString title;
    static ColorExchange answer;
    // The starting colour and the parent are ignored. Returning a fully transparent colour plays
    // the part of cancel.
    static ColorExchange call(const ColorExchange&, QWidget*, const QString& t)
    {
        ++calls;
        title = t;
        return answer;
    }
};
int Hook::calls = 0;
QString Hook::title;
// Constructed during static initialisation, before an application exists.
ColorExchange Hook::answer;

class ColorWidgetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        application();
        // The hook is a static of ColorWidget, shared by all its instances, so the previous one is
        // kept here and put back in TearDown. Otherwise later tests would go on calling this fake
        // dialog.
        saved = ColorWidget::myColorDialogFunc;
        ColorWidget::myColorDialogFunc = &Hook::call;
        Hook::calls = 0;
        // Cancel is the default answer, so a test that wants a colour chosen has to say so.
        Hook::answer = ColorExchange(QColor(0, 0, 0, 0));
        widget.resize(30, 20);
    }
    void TearDown() override { ColorWidget::myColorDialogFunc = saved; }

    // What the colour layer shows for a value on this widget's screen.
    QColor screenColour(const ColorExchange& value)
    {
        return value.GetQColor(Tavno::DataStorage::ManagerCMM_Profile()->Get(&widget));
    }

    ColorWidget::ColorDialogFunc saved = nullptr;
    // The members are built before SetUp runs, so the application() call there would come too late
    // for the widget below.
    WithApplication app;
    ColorWidget widget;
};

TEST_F(ColorWidgetTest, new_widget_is_empty_with_its_stated_settings)
{
    EXPECT_TRUE(widget.isEmpty());
    EXPECT_TRUE(widget.emptyAllowed);
    // Mode 1 selects on a press and opens the dialog on a double click. Mode 0 opens the dialog
    // after a single click and does not select on the press, as the next two tests show.
    EXPECT_EQ(widget.clickMode, 1);
    EXPECT_EQ(widget.id, 0);
    ColorWidget::sBorderDef border;
    widget.getStyleOption(border);
    EXPECT_EQ(border.color, QColor(131, 130, 129, 255));
    EXPECT_EQ(border.width, 1);
    EXPECT_EQ(border.radius, 0);
    EXPECT_FALSE(border.bevel);
    EXPECT_TRUE(border.innerLine);
    EXPECT_TRUE(widget.acceptDrops());
    EXPECT_TRUE(widget.hasMouseTracking());
}

TEST_F(ColorWidgetTest, press_selects_double_click_opens_the_dialog_and_cancel_changes_nothing)
{
    // Needed for the selection below, since an empty widget reports none on a press.
    widget.setColor(ColorExchange(QColor(200, 40, 10)));
    QSignalSpy selected(&widget, &ColorWidget::colorSelected);
    QSignalSpy changed(&widget, &ColorWidget::colorChanged);
    sendMouse(&widget, QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton, Qt::LeftButton);
    sendMouse(&widget, QEvent::MouseButtonRelease, QPoint(5, 5), Qt::LeftButton, Qt::NoButton);
    // Lets anything queued by the click run, so that the zero dialog calls checked below also
    // cover a dialog merely postponed.
    QCoreApplication::processEvents();
    ASSERT_EQ(selected.count(), 1);
    EXPECT_TRUE(selected.at(0).at(0).value<ColorExchange>().IsEqual(ColorExchange(QColor(200, 40, 10)), false));
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(Hook::calls, 0) << "a press alone opens nothing in click mode 1";

    sendMouse(&widget, QEvent::MouseButtonDblClick, QPoint(5, 5), Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(Hook::calls, 0) << "the dialog waits for the mouse event to finish";
    // The double click only queues the dialog; this pass of the event loop is what calls the hook.
    QCoreApplication::processEvents();
    EXPECT_EQ(Hook::calls, 1);
    EXPECT_EQ(Hook::title, QStringLiteral("Select Color"));
    EXPECT_EQ(selected.count(), 1);
    EXPECT_EQ(changed.count(), 0) << "cancel (the transparent value) changes nothing";
}

TEST_F(ColorWidgetTest, chosen_colour_is_selected_and_changed_with_the_id)
{
    widget.id = 5;
    widget.clickMode = 0;
    Hook::answer = ColorExchange(QColor(1, 2, 250));
    QSignalSpy selected(&widget, &ColorWidget::colorSelected);
    QSignalSpy changed(&widget, &ColorWidget::colorChanged);
    QSignalSpy ids(&widget, &ColorWidget::changed);
    // The order here is press, release, event loop, dialog. The press reports no selection, and
    // the one colorSelected counted further down comes from the colour the hook returns.
    sendMouse(&widget, QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(selected.count(), 0) << "an empty widget selects nothing, and mode 0 never";
    sendMouse(&widget, QEvent::MouseButtonRelease, QPoint(5, 5), Qt::LeftButton, Qt::NoButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(Hook::calls, 1);
    EXPECT_EQ(selected.count(), 1);
    EXPECT_EQ(changed.count(), 1);
    ASSERT_EQ(ids.count(), 1);
    // The id given to the widget comes back as the argument of changed, so one receiver can tell
    // several widgets apart.
    EXPECT_EQ(ids.at(0).at(0).toInt(), 5);
    EXPECT_FALSE(widget.isEmpty());
    EXPECT_EQ(widget.shownColor(), screenColour(Hook::answer));
}

TEST_F(ColorWidgetTest, dropped_colour_of_another_colour_widget_changes_once)
{
    widget.id = 3;
    QSignalSpy changed(&widget, &ColorWidget::colorChanged);
    QSignalSpy ids(&widget, &ColorWidget::changed);
    const ColorExchange value(QColor(12, 200, 99));
    // Plays a drag by hand: enter, then drop, and returns whether each was accepted. The drop is
    // sent even when the enter was refused, so the two answers are independent. The events do not
    // take ownership of the data, so callers can pass objects from the stack.
    const auto drop = [&](QMimeData* data) {
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&widget, &enter);
        QDropEvent dropped(QPointF(5, 5), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&widget, &dropped);
        return std::make_pair(enter.isAccepted(), dropped.isAccepted());
    };
    Tavno::DataStorage::DragAndDropColorExchange carrier(value);
    // The widget starts empty, so this first drop fills it and reports once through each of the
    // two signals.
    EXPECT_EQ(drop(&carrier), std::make_pair(true, true));
    ASSERT_EQ(changed.count(), 1);
    EXPECT_TRUE(changed.at(0).at(0).value<ColorExchange>().IsEqual(value, false));
    ASSERT_EQ(ids.count(), 1);
    EXPECT_EQ(ids.at(0).at(0).toInt(), 3);

    drop(&carrier);
    EXPECT_EQ(changed.count(), 1) << "the same colour again on a non-empty widget";

    // The format's bytes from elsewhere carry no value.
    QMimeData forged;
    forged.setData(QLatin1String(Tavno::DataStorage::DragAndDropColorExchange::kMimeType), QByteArray(32, '\x7f'));
    // Acceptance has two stages. The enter is accepted for the format alone, and the drop is
    // refused because these bytes yield no colour; the widget keeps the value dropped before.
    const auto answer = drop(&forged);
    EXPECT_TRUE(answer.first) << "the format is offered";
    EXPECT_FALSE(answer.second) << "but nothing is taken";
    EXPECT_EQ(changed.count(), 1);

    QMimeData text;
    text.setText(QStringLiteral("red"));
    // Text in place of the program's own format is turned away on entering, even when it names a
    // colour.
    EXPECT_FALSE(drop(&text).first);
}

// Emptiness is kept apart from the stored value. After 90, 80, 70 is emptied, color() still
// returns it while isEmpty() is true, so setColor has to look at both before it may treat a colour
// as unchanged.
TEST_F(ColorWidgetTest, right_click_empties_but_keeps_the_value_so_setting_it_again_shows_it)
{
    widget.id = 2;
    const ColorExchange value(QColor(90, 80, 70));
    widget.setColor(value);
    QSignalSpy changed(&widget, &ColorWidget::colorChanged);
    QSignalSpy ids(&widget, &ColorWidget::changed);
    sendMouse(&widget, QEvent::MouseButtonPress, QPoint(5, 5), Qt::RightButton, Qt::RightButton);
    sendMouse(&widget, QEvent::MouseButtonRelease, QPoint(5, 5), Qt::RightButton, Qt::NoButton);
    EXPECT_TRUE(widget.isEmpty());
    EXPECT_TRUE(widget.color().IsEqual(value, false));
    // Emptying is announced through changed with the id, not through colorChanged, so a receiver
    // of colorChanged alone does not hear of it.
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(ids.count(), 1);
    widget.setColor(value);
    EXPECT_FALSE(widget.isEmpty());
    // The value equals the stored one, yet it is reported because the widget was empty. On a
    // filled widget the same call would count as no change, as the repeated drop in the test above
    // shows.
    EXPECT_EQ(changed.count(), 1);

    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(5, 5));
    EXPECT_TRUE(QApplication::sendEvent(&widget, &menu)) << "the context menu is swallowed";

    widget.emptyAllowed = false;
    sendMouse(&widget, QEvent::MouseButtonRelease, QPoint(5, 5), Qt::RightButton, Qt::NoButton);
    EXPECT_FALSE(widget.isEmpty());
}

TEST_F(ColorWidgetTest, default_colour_only_while_empty_and_without_reports)
{
    QSignalSpy changed(&widget, &ColorWidget::colorChanged);
    // On an empty widget the default is stored and color() returns 5, 6, 7, but the widget still
    // counts as empty.
    widget.setDefColor(ColorExchange(QColor(5, 6, 7)));
    EXPECT_TRUE(widget.color().IsEqual(ColorExchange(QColor(5, 6, 7)), false));
    EXPECT_TRUE(widget.isEmpty());
    widget.setColor(ColorExchange(QColor(9, 9, 9)));
    // The widget now holds 9, 9, 9, so this default is ignored.
    widget.setDefColor(ColorExchange(QColor(5, 6, 7)));
    EXPECT_TRUE(widget.color().IsEqual(ColorExchange(QColor(9, 9, 9)), false));
    // The one report belongs to setColor; neither call of setDefColor added to it.
    EXPECT_EQ(changed.count(), 1);
    widget.setEmptyColor();
    EXPECT_TRUE(widget.isEmpty());
}

TEST_F(ColorWidgetTest, hover_is_reported_on_enter_and_leave)
{
    // The widget is filled first, so the test covers hovering over a colour and says nothing of an
    // empty widget.
    widget.setColor(ColorExchange(QColor(1, 1, 1)));
    QSignalSpy enter(&widget, &ColorWidget::colorHoverEnter);
    QSignalSpy leave(&widget, &ColorWidget::colorHoverLeave);
    // Plain events that carry their type and no pointer position.
    QEvent in(QEvent::Enter), out(QEvent::Leave);
    QApplication::sendEvent(&widget, &in);
    QApplication::sendEvent(&widget, &out);
    EXPECT_EQ(enter.count(), 1);
    EXPECT_EQ(leave.count(), 1);
}

TEST_F(ColorWidgetTest, painting_shows_the_screen_colour_inside_the_border_and_grey_when_disabled)
{
    QWidget window;
    window.setAutoFillBackground(true);
    QPalette palette = window.palette();
    // Black differs from the border, the inner line and the swatch colour, so a spot left
    // unpainted cannot pass for any of them.
    palette.setColor(QPalette::Window, QColor(0, 0, 0));
    window.setPalette(palette);
    auto* swatch = new ColorWidget(&window);
    swatch->setGeometry(0, 0, 30, 20);
    const ColorExchange value(QColor(200, 100, 50));
    swatch->setColor(value);
    ASSERT_TRUE(showAndWait(&window));
    // The profile is looked up for this swatch in its own window; the fixture's screenColour would
    // ask for the fixture's widget instead.
    const QColor shown = value.GetQColor(Tavno::DataStorage::ManagerCMM_Profile()->Get(swatch));

    QImage image = swatch->grab().toImage();
    // The middle of the 30 by 20 swatch. From the corner inwards come the border at 0, 0 and the
    // inner line at 1, 1, as the default width of 1 implies.
    EXPECT_EQ(image.pixel(15, 10), shown.rgb());
    EXPECT_EQ(image.pixel(0, 0), qRgb(131, 130, 129)) << "the border";
    EXPECT_EQ(image.pixel(1, 1), qRgb(255, 255, 255)) << "the inner line";

    swatch->setEnabled(false);
    image = swatch->grab().toImage();
    // The integer weights of Qt's qGray, which add up to 32. They apply to the screen colour, not
    // to the stored value. If the profile leaves 200, 100, 50 as it is, the sum is 2200 + 1600 +
    // 250 = 4050, and 4050 / 32 gives 126.
    const int grey = (11 * shown.red() + 16 * shown.green() + 5 * shown.blue()) / 32;
    EXPECT_EQ(image.pixel(15, 10), qRgb(grey, grey, grey));
    image.save(picturePath(QStringLiteral("color_widget_disabled.png")));

    // Enabled again first, or the last check would meet the grey instead of the colour.
    swatch->setEnabled(true);
    ColorWidget::sBorderDef border;
    border.color = QColor(0, 0, 0, 0);
    border.width = 3;
    swatch->setStyleOption(border);
    // Read back into the same struct, overwriting the 3: a fully transparent border colour makes
    // the widget store a width of 0, so no room is kept for an invisible border.
    swatch->getStyleOption(border);
    EXPECT_EQ(border.width, 0);
    image = swatch->grab().toImage();
    EXPECT_EQ(image.pixel(0, 0), shown.rgb()) << "no border: the colour fills the widget";
}

TEST(ColorDelegate, colour_swatch_is_drawn_untinted_even_when_selected)
{
    application();
    QListWidget list;
    // A view does not take ownership of its delegate, so the list is made its parent in order to
    // delete it.
    list.setItemDelegate(new Tavno::GUI::ColorDelegate(&list));
    list.setIconSize(QSize(16, 16));
    auto* item = new QListWidgetItem(QStringLiteral("colour"));
    // A QColor as decoration has no picture behind it; it is drawn as a filled patch of the
    // decoration's size.
    item->setData(Qt::DecorationRole, QColor(0, 160, 90));
    list.addItem(item);
    list.resize(120, 60);
    ASSERT_TRUE(showAndWait(&list));
    // The item is made both current and selected, the state in which a style usually tints an
    // item's decoration with the highlight colour.
    list.setCurrentItem(item);
    item->setSelected(true);
    const QRect itemRect = list.visualItemRect(item);
    const QImage image = list.viewport()->grab().toImage();
    int swatchPixels = 0;
    // Searches the whole item instead of assuming where the patch lies. The comparison adds 1 for
    // a pixel of exactly this colour and 0 for a blend of it.
    for (int x = itemRect.left(); x <= itemRect.right(); ++x)
        for (int y = itemRect.top(); y <= itemRect.bottom(); ++y)
            swatchPixels += image.pixel(x, y) == qRgb(0, 160, 90);
    // The 16 by 16 icon size would give 256 pixels; asking for 196 leaves room for a frame one
    // pixel wide on each side.
    EXPECT_GE(swatchPixels, 14 * 14) << "the decoration keeps its exact colour";
}

} // namespace
