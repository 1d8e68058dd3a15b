#pragma once

#include "colour/ScreenProfileProvider.h"

#include <QByteArray>
#include <QString>

namespace Tavno::DataStorage {

// The screen profile provider of this platform, which the program registers at start-up: the
// path stored under kSettingsKey in the settings store when it is set, else on X11 the bytes of
// the root window's _ICC_PROFILE property of the default screen, else nothing (the caller falls
// back to sRGB). A widget's screen is the one Qt places it on. Asked under the colour-management
// lock, on the GUI thread when a widget is given.
class cSystemScreenProfileProvider : public cScreenProfileProvider {
public:
    static const char kSettingsKey[];

    // settingsFile empty: the user's store (organisation "TAVNO", application "Mattecore");
    // otherwise that INI file.
    explicit cSystemScreenProfileProvider(QString settingsFile = QString());
    sScreenProfileSource Locate() const override;
    QScreen* ScreenOf(const QWidget* widget) const override;

    // The _ICC_PROFILE bytes of the default X11 screen; empty without a display, without the
    // property, or when it is not a list of bytes or larger than 64 MiB.
    static QByteArray ReadX11Profile();

private:
    QString m_SettingsFile;
};

} // namespace Tavno::DataStorage
