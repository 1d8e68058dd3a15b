#include "app/base/SystemScreenProfileProvider.h"

#include "core/base/StoredSetting.h"

#include <QSettings>
#include <QWidget>
#include <QtGlobal>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <cstring>

namespace Tavno::DataStorage {

const char cSystemScreenProfileProvider::kSettingsKey[] = "ColorManagement/ScreenProfile";

namespace {

// 64 MiB in 32-bit units: more than any display profile, little enough to read at once.
constexpr std::uint32_t kMaxPropertyLongs = 16u * 1024u * 1024u;

// Frees an xcb reply.
struct FreeReply {
    void operator()(void* p) const { std::free(p); }
};

} // namespace

cSystemScreenProfileProvider::cSystemScreenProfileProvider(QString settingsFile)
    : m_SettingsFile(std::move(settingsFile))
{
}

sScreenProfileSource cSystemScreenProfileProvider::Locate() const
{
    sScreenProfileSource source;
    {
        std::unique_ptr<QSettings> store(m_SettingsFile.isEmpty()
                                             ? new QSettings(QStringLiteral("TAVNO"), QStringLiteral("Mattecore"))
                                             : new QSettings(m_SettingsFile, QSettings::IniFormat));
        source.path = Tavno::StoredSetting::text(*store, QLatin1String(kSettingsKey), QString());
    }
    if (source.path.isEmpty())
        source.data = ReadX11Profile();
    return source;
}

QScreen* cSystemScreenProfileProvider::ScreenOf(const QWidget* widget) const
{
    return widget ? widget->screen() : nullptr;
}

QByteArray cSystemScreenProfileProvider::ReadX11Profile()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return {};
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
    if (!c)
        return {};
    QByteArray bytes;
    if (!xcb_connection_has_error(c)) {
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
        for (int i = 0; i < screenNumber && it.rem; ++i)
            xcb_screen_next(&it);
        static const char kName[] = "_ICC_PROFILE";
        const xcb_intern_atom_cookie_t atomCookie = xcb_intern_atom(c, 1, std::uint16_t(std::strlen(kName)), kName);
        std::unique_ptr<xcb_intern_atom_reply_t, FreeReply> atom(xcb_intern_atom_reply(c, atomCookie, nullptr));
        if (it.rem && atom && atom->atom != XCB_ATOM_NONE) {
            const xcb_get_property_cookie_t cookie =
                xcb_get_property(c, 0, it.data->root, atom->atom, XCB_GET_PROPERTY_TYPE_ANY, 0, kMaxPropertyLongs);
            std::unique_ptr<xcb_get_property_reply_t, FreeReply> reply(xcb_get_property_reply(c, cookie, nullptr));
            // A profile is a list of bytes that fits the request whole.
            if (reply && reply->format == 8 && reply->bytes_after == 0) {
                const int length = xcb_get_property_value_length(reply.get());
                if (length > 0)
                    bytes = QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())), length);
            }
        }
    }
    xcb_disconnect(c);
    return bytes;
}

} // namespace Tavno::DataStorage
