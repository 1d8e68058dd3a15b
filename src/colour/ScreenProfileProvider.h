#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

namespace Tavno::DataStorage {

// Where the display profile comes from: a file path, or the profile's bytes, or neither.
struct sScreenProfileSource {
    QString path;
    QByteArray data;
};

// The one platform operation behind the screen profile. Asked only when the screen profile
// is (re)registered; never polled.
class cScreenProfileProvider {
public:
    virtual ~cScreenProfileProvider() = default;
    virtual sScreenProfileSource Locate() const = 0;
};

// The provider of this platform: the path stored under kSettingsKey in the settings store
// when it is set, else on X11 the bytes of the root window's _ICC_PROFILE property of the
// default screen, else nothing (the caller falls back to sRGB).
class cSystemScreenProfileProvider : public cScreenProfileProvider {
public:
    static const char kSettingsKey[];

    // settingsFile empty: the user's store (organisation "TAVNO", application "Mattecore");
    // otherwise that INI file.
    explicit cSystemScreenProfileProvider(QString settingsFile = QString());
    sScreenProfileSource Locate() const override;

    // The _ICC_PROFILE bytes of the default X11 screen; empty without a display, without the
    // property, or when it is not a list of bytes or larger than 64 MiB.
    static QByteArray ReadX11Profile();

private:
    QString m_SettingsFile;
};

// Installs the provider that RegisterScreensProfile asks (null: the system provider again)
// and returns the one it replaces. Takes the colour-management lock.
std::unique_ptr<cScreenProfileProvider> SetScreenProfileProvider(std::unique_ptr<cScreenProfileProvider> provider);

// The current provider's answer, under the colour-management lock.
sScreenProfileSource LocateScreenProfile();

} // namespace Tavno::DataStorage
