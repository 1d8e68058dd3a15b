// The platform's side of colour management: the program's screen profile provider (the settings
// key, the X11 root window's profile, a widget's screen) and the colour drag between widgets.
#include "app/base/DragAndDropColorExchange.h"
#include "app/base/SystemScreenProfileProvider.h"
#include "colour/ManagerCMM_Profile.h"
#include "colour/Profile.h"
#include "core/pixel/PixelFormat.h"

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QSettings>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

using namespace Tavno::DataStorage;

namespace {

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QApplication& application()
{
    static int argc = 1;
    static char name[] = "app_base_tests";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance())
        new QApplication(argc, argv);
    return *static_cast<QApplication*>(QApplication::instance());
}

} // namespace

TEST(SystemScreenProfileProvider, the_settings_key_names_the_file_first)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("store.ini"));
    {
        QSettings store(ini, QSettings::IniFormat);
        store.setValue(QLatin1String(cSystemScreenProfileProvider::kSettingsKey), QStringLiteral("/some/screen.icc"));
    }
    EXPECT_EQ(QString::fromLatin1(cSystemScreenProfileProvider::kSettingsKey), QStringLiteral("ColorManagement/ScreenProfile"));
    const sScreenProfileSource s = cSystemScreenProfileProvider(ini).Locate();
    EXPECT_EQ(s.path, QStringLiteral("/some/screen.icc"));
    EXPECT_TRUE(s.data.isEmpty());
}

// Needs the X display the test command gives every test; without one it fails.
TEST(SystemScreenProfileProvider, the_x11_root_window_property_gives_the_bytes)
{
    int screen = 0;
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "no X11 display";
    xcb_connection_t* c = xcb_connect(nullptr, &screen);
    ASSERT_TRUE(c);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        FAIL() << "no X11 display";
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screen; ++i)
        xcb_screen_next(&it);
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, 12, "_ICC_PROFILE"), nullptr);
    ASSERT_TRUE(atom);
    const QByteArray bytes = readFile(QStringLiteral("/usr/share/color/icc/sRGB.icc"));
    ASSERT_FALSE(bytes.isEmpty()) << "missing fixture (run scripts/setup.sh)";
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, it.data->root, atom->atom, XCB_ATOM_CARDINAL, 8,
                        std::uint32_t(bytes.size()), bytes.constData());
    xcb_flush(c);
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)); // the server has it

    QTemporaryDir dir;
    const sScreenProfileSource s = cSystemScreenProfileProvider(dir.filePath(QStringLiteral("empty.ini"))).Locate();
    xcb_delete_property(c, it.data->root, atom->atom);
    xcb_flush(c);
    std::free(atom);
    xcb_disconnect(c);
    EXPECT_TRUE(s.path.isEmpty());
    EXPECT_EQ(s.data, bytes);
}

TEST(SystemScreenProfileProvider, a_shown_widget_is_on_a_listed_screen_and_the_manager_names_it)
{
    application();
    QWidget widget;
    widget.resize(40, 30);
    widget.show();
    const cSystemScreenProfileProvider provider;
    EXPECT_EQ(provider.ScreenOf(nullptr), nullptr);
    const int number = QGuiApplication::screens().indexOf(provider.ScreenOf(&widget));
    ASSERT_GE(number, 0);

    // Registered, the provider answers the profile manager's question for the widget.
    std::unique_ptr<cScreenProfileProvider> previous =
        SetScreenProfileProvider(std::make_unique<cSystemScreenProfileProvider>());
    EXPECT_EQ(ManagerCMM_Profile()->ProfileName(&widget), QStringLiteral("*SCREEN%1").arg(number));
    EXPECT_EQ(LocateWidgetScreen(&widget), widget.screen());
    SetScreenProfileProvider(std::move(previous));
}

TEST(DragAndDropColorExchange, the_carrier_answers_its_type_and_carries_the_value_itself)
{
    const Tavno::CMM::cProfile::ptr_t srgb = ManagerCMM_Profile()->Get(QStringLiteral("*sRGB"));
    ASSERT_TRUE(srgb);
    const Channel ids[] = {Red, Green, Blue, Alpha, ChannelListEnd};
    const float v[4] = {0.1f, 0.2f, 0.3f, 0.4f};
    const ColorExchange c(PixelFormat(ids, CT_Float), srgb, v);
    DragAndDropColorExchange carrier(c);
    carrier.setText(QStringLiteral("also text"));
    EXPECT_TRUE(carrier.hasFormat(QStringLiteral("application/tavno-color-drag&drop")));
    EXPECT_TRUE(carrier.hasFormat(QStringLiteral("text/plain")));
    EXPECT_FALSE(carrier.hasFormat(QStringLiteral("image/png")));
    ASSERT_FALSE(carrier.formats().isEmpty());
    EXPECT_EQ(carrier.formats().last(), QStringLiteral("application/tavno-color-drag&drop"));
    EXPECT_TRUE(carrier.data(QStringLiteral("application/tavno-color-drag&drop")).isEmpty());
    const ColorExchange* dropped = cast_to_ColorExchange(&carrier);
    ASSERT_TRUE(dropped);
    EXPECT_TRUE(dropped->IsEqual(c, false));
    EXPECT_EQ(dropped->profile(), srgb);
    EXPECT_EQ(static_cast<ColorExchange*>(carrier.qt_metacast("ColorExchange")), static_cast<ColorExchange*>(&carrier));
    QMimeData text;
    text.setText(QStringLiteral("plain"));
    EXPECT_EQ(cast_to_ColorExchange(&text), nullptr);
    EXPECT_EQ(cast_to_ColorExchange(nullptr), nullptr);
}
