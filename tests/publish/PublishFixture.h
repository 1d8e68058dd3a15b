#pragma once

// The publishing tests' ground: one application for the process with a temporary home (its
// settings stores, cache and the owner-only secrets file land there), umask 022, no session bus
// (protected values on the file path) unless a keyring test asks for it, colour management on,
// and helpers for the service settings and small pictures.

#include "FakeHttpsServer.h"
#include "WaitFor.h"
#include "app/base/AppVars.h"
#include "colour/ProcessingCMM.h"
#include "core/pixel/PixelPlane.h"
#include "core/pyramid/DataPyramid.h"
#include "core/qimage/QImageBridge.h"
#include "publish/PermaNetworkCookieJar.h"
#include "publish/ProtectedValues.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <memory>

namespace PublishTest {

inline QTemporaryDir& home()
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/mattecore-publish-XXXXXX"));
    return dir;
}

// The application stays until the process ends: WebKit's and the X platform's globals must
// not be torn down by static destruction.
inline QApplication& app()
{
    static QApplication* application = [] {
        ::umask(022);
        const QByteArray h = QFile::encodeName(home().path());
        ::setenv("HOME", h.constData(), 1);
        ::setenv("XDG_CONFIG_HOME", (h + "/config").constData(), 1);
        ::setenv("XDG_CACHE_HOME", (h + "/cache").constData(), 1);
        ::setenv("XDG_DATA_HOME", (h + "/data").constData(), 1);
        // On a display the dialogs are real windows (their pictures are kept); else offscreen.
        if (std::getenv("DISPLAY") && *std::getenv("DISPLAY"))
            ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        if (!std::getenv("MATTECORE_TEST_KEYRING"))
            ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
        static int argc = 1;
        static char name[] = "publish_tests";
        static char* argv[] = {name, nullptr};
        auto* a = new QApplication(argc, argv);
        QCoreApplication::setOrganizationName(Tavno::AppVars::companyName());
        QCoreApplication::setApplicationName(Tavno::AppVars::applicationName());
        Tavno::CMM::initPixelColourManagement();
        return a;
    }();
    return *application;
}

// The store "Publish" as the dialogs open it.
inline std::unique_ptr<QSettings> publishStore()
{
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, Tavno::AppVars::companyName(),
                                       QStringLiteral("Publish"));
}

inline QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Forgets every stored setting, secret and cookie of earlier tests.
inline void clearStores()
{
    app();
    {
        auto store = publishStore();
        store->clear();
        store->sync();
        QFile::remove(Tavno::Publish::ProtectedValues::FilePath(*store));
    }
    QSettings main;
    main.clear();
    main.sync();
    QFile::remove(Tavno::Publish::cookieFilePath());
}

inline void setServiceSettings(const QString& service, const QVariantMap& values)
{
    auto store = publishStore();
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        store->setValue(QStringLiteral("Services/") + service + QLatin1Char('/') + it.key(), it.value());
    store->sync();
}

// A small RGBA picture: a colour ramp, opaque, or with one transparent pixel.
inline std::unique_ptr<Tavno::DataStorage::DataPyramid> makePicture(int width, int height, bool transparentPixel)
{
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgba((x * 7) & 255, (y * 5) & 255, 120, 255));
    if (transparentPixel)
        image.setPixel(width / 2, height / 2, qRgba(0, 0, 0, 0));
    Tavno::DataStorage::PixelPlane plane;
    Tavno::DataStorage::QImage2DataStorage(plane, image, false, false);
    return std::make_unique<Tavno::DataStorage::DataPyramid>(plane);
}

// The test CA, trusted alone, and a server with its certificate.
struct Https {
    TestSupport::TestCertificates certificates;
    std::unique_ptr<TestSupport::FakeHttpsServer> server;
    Https()
    {
        app();
        if (!certificates.ok())
            return;
        TestSupport::FakeHttpsServer::trustOnly(certificates.ca());
        server = std::make_unique<TestSupport::FakeHttpsServer>(certificates.certificate("server"),
                                                                certificates.key("server"));
    }
};

} // namespace PublishTest
