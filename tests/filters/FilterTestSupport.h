#pragma once

// Shared by the matte-filter tests: the application with colour management, a settings store
// in a temporary INI file behind the shell's seam, and masking documents made from a PNG file.

#include "RunTestSupport.h"

#include "app/base/ShellServices.h"
#include "widgets/ParamDbl.h"
#include "widgets/TavnoParam.h"
#include "widgets/TavnoParamDouble.h"
#include "core/datachannel/DataChannel.h"
#include "core/pixel/DataExchange.h"

#include <QImage>
#include <QSettings>
#include <QTemporaryDir>

#include <cmath>
#include <memory>

namespace FilterTest {

namespace DS = Tavno::DataStorage;
namespace Doc = Tavno::Document;
using Tavno::Detail::PointT;
using Tavno::Detail::RectT;
using Tavno::Detail::SizeT;

inline QApplication& application()
{
    return RunTest::application();
}

// The application's settings store in a fresh INI file, registered with the shell's seam.
struct TempSettings {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("settings.ini"));
    std::unique_ptr<QSettings> store{new QSettings(path, QSettings::IniFormat)};
    std::unique_ptr<Tavno::ShellServices> shell{new Tavno::ShellServices(store.get())};

    TempSettings() { Tavno::ShellServices::setInstance(shell.get()); }
    ~TempSettings()
    {
        shell.reset();
        store.reset();
    }
    // What a fresh reader of the file sees.
    QVariant stored(const QString& key) const
    {
        store->sync();
        QSettings reader(path, QSettings::IniFormat);
        return reader.value(key);
    }
};

// A green screen with a red disc whose edge is a soft ramp, and a partly transparent corner
// when withAlpha is set.
inline QImage sceneImage(int w, int h, bool withAlpha)
{
    QImage image(w, h, QImage::Format_ARGB32);
    const double cx = w * 0.5, cy = h * 0.5, r = std::min(w, h) * 0.3;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double d = std::hypot(x - cx, y - cy);
            const double t = std::min(std::max((r - d) / 6.0 + 0.5, 0.0), 1.0); // disc coverage
            const int red = int(std::lround(200 * t + 20 * (1 - t)));
            const int green = int(std::lround(40 * t + 190 * (1 - t)));
            const int blue = int(std::lround(50 * t + 30 * (1 - t)));
            const int alpha = withAlpha && x < w / 4 && y < h / 4 ? 128 : 255;
            image.setPixel(x, y, qRgba(red, green, blue, alpha));
        }
    return image;
}

// The pixels of a PNG file as a plane of the element type.
inline DS::PixelPlane planeFromPng(const QString& path, DS::ChannelType type)
{
    const QImage image = QImage(path).convertToFormat(QImage::Format_ARGB32);
    RunTest::Image pixels(image.width(), image.height());
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            pixels.at(x, y) = image.pixel(x, y);
    return RunTest::planeOf(pixels, type);
}

// A masking session over the scene saved to and read from a PNG file.
struct PngSession {
    QTemporaryDir dir;
    std::unique_ptr<TestSupport::Session> session;

    PngSession(int w, int h, DS::ChannelType type, bool withAlpha = false)
    {
        const QString path = dir.filePath(QStringLiteral("scene.png"));
        sceneImage(w, h, withAlpha).save(path);
        session.reset(new TestSupport::Session(planeFromPng(path, type)));
    }
    TestSupport::Session& operator*() { return *session; }
    TestSupport::Session* operator->() { return session.get(); }
};

// Writes a soft-edged square into the Foreground's mask as one history step.
inline void paintSoftMask(TestSupport::Session& s)
{
    const SizeT<int> size = s.ws.GetDocument()->GetSize();
    std::vector<std::uint8_t> v(std::size_t(size.width) * size.height);
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x) {
            const int d = std::min(std::min(x, size.width - 1 - x), std::min(y, size.height - 1 - y));
            v[std::size_t(y) * size.width + x] = std::uint8_t(std::min(255, std::max(0, (d - 20) * 16)));
        }
    s.ws.BeginTransaction(QStringLiteral("Paint"), QString(), Doc::bmEdit);
    DS::DataChannel* mask = s.ws.rwLayerMask(s.du.idForeground);
    DS::setData(*mask, RectT<int>(0, 0, size.width, size.height), v.data(), unsigned(size.width));
    s.ws.InvalidateLayer(s.du.idForeground, DS::ChannelSet(1, DS::Mask), true);
    s.ws.Commit();
}

// A control set as the user sets it: the value, then the report its repeat timer (or its
// deferred timer) would make.
inline void userSets(TavnoParam* control, int value)
{
    control->setIntValue(value);
    QMetaObject::invokeMethod(control, "calculateNowSignal");
}
inline void userSets(TavnoParamDouble* control, int steps)
{
    control->setIntValue(steps);
    QMetaObject::invokeMethod(control, "calculateNowSignal");
}
inline void userSets(Tavno::GUI::ParamDbl* control, double value)
{
    control->setValue(value);
    QMetaObject::invokeMethod(control, "defferedValueChanged", Q_ARG(double, control->value()));
}

template <typename T>
std::vector<T> valuesOf(const DS::DataChannel& c)
{
    std::vector<T> v(std::size_t(c.width()) * c.height());
    DS::getData(c, c.rect(), v.data(), unsigned(c.width()) * unsigned(sizeof(T)));
    return v;
}

} // namespace FilterTest
