#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

class QScreen;
class QWidget;

namespace Tavno::DataStorage {

// Where the display profile comes from: a file path, or the profile's bytes, or neither.
struct sScreenProfileSource {
    QString path;
    QByteArray data;
};

// The seam to the platform behind the screen profiles, which the colour library cannot reach
// itself: the shell registers its provider once at start-up (app/base's
// cSystemScreenProfileProvider), tests install their own. Asked only when the screen profile
// is (re)registered or a widget's profile name is wanted; never polled.
class cScreenProfileProvider {
public:
    virtual ~cScreenProfileProvider() = default;
    virtual sScreenProfileSource Locate() const = 0;
    // The screen that shows the widget; null when unknown (the primary screen is taken).
    virtual QScreen* ScreenOf(const QWidget* widget) const;
};

// Installs the provider that RegisterScreensProfile asks (null: none, the display profile is
// sRGB and every widget is on the primary screen) and returns the one it replaces. Takes the
// colour-management lock.
std::unique_ptr<cScreenProfileProvider> SetScreenProfileProvider(std::unique_ptr<cScreenProfileProvider> provider);

// The current provider's answer (nothing without one), under the colour-management lock.
sScreenProfileSource LocateScreenProfile();

// The current provider's screen of the widget (null without one), under the colour-management
// lock.
QScreen* LocateWidgetScreen(const QWidget* widget);

} // namespace Tavno::DataStorage
