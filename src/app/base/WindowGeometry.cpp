#include "app/base/WindowGeometry.h"

#include "app/base/SavedState.h"
#include "core/base/ISettings.h"

#include <QByteArray>
#include <QDataStream>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QSettings>
#include <QSize>
#include <QWidget>

#include <algorithm>

namespace Tavno {

namespace {

// The title bar's height QWidget::restoreGeometry keeps below the screen's top.
constexpr int kQtTitleBar = 20;

// QWidget::saveGeometry's data, field by field.
struct StoredGeometry {
    quint32 magic = 0;
    quint16 major = 0;
    quint16 minor = 0;
    QRect frame;
    QRect normal;
    qint32 screen = 0;
    quint8 maximized = 0;
    quint8 fullScreen = 0;
    qint32 screenWidth = 0; // version 2 and later
    QRect geometry;         // version 3 and later

    bool read(const QByteArray& stored)
    {
        if (!SavedState::isWidgetGeometry(stored))
            return false;
        QDataStream in(stored);
        in.setVersion(QDataStream::Qt_4_0);
        in >> magic >> major >> minor >> frame >> normal >> screen >> maximized >> fullScreen;
        if (major >= 2)
            in >> screenWidth;
        if (major >= 3)
            in >> geometry;
        return in.status() == QDataStream::Ok;
    }
    QByteArray write() const
    {
        QByteArray out;
        QDataStream stream(&out, QIODevice::WriteOnly);
        stream.setVersion(QDataStream::Qt_4_0);
        stream << magic << major << minor << frame << normal << screen << maximized << fullScreen;
        if (major >= 2)
            stream << screenWidth;
        if (major >= 3)
            stream << geometry;
        return out;
    }
};

// What a frame adds around the window it holds.
struct FrameMargins {
    int left = 0, top = 0, right = 0, bottom = 0;

    static FrameMargins between(const QRect& frame, const QRect& window)
    {
        if (!frame.isValid() || !window.isValid() || !frame.contains(window))
            return {};
        return {window.left() - frame.left(), window.top() - frame.top(), frame.right() - window.right(),
                frame.bottom() - window.bottom()};
    }
    QRect grown(const QRect& window) const { return window.adjusted(-left, -top, right, bottom); }
    // The window inside a frame; the frame itself where the margins leave no room.
    QRect inside(const QRect& frame) const
    {
        const QRect window = frame.adjusted(left, top, -right, -bottom);
        return window.isValid() ? window : frame;
    }
};

QString qualified(const QString& group, const QString& key)
{
    return group.isEmpty() ? key : group + QLatin1Char('/') + key;
}

} // namespace

QRect fitFrame(const QRect& frame, const QRect& available)
{
    if (!frame.isValid() || available.isEmpty())
        return QRect();
    // In 64 bits: a frame read from a file may span the whole range of an int.
    const qint64 width = std::min<qint64>(qint64(frame.right()) - frame.left() + 1, available.width());
    const qint64 height = std::min<qint64>(qint64(frame.bottom()) - frame.top() + 1, available.height());
    const qint64 left =
        std::clamp<qint64>(frame.left(), available.left(), qint64(available.right()) - width + 1);
    const qint64 top = std::clamp<qint64>(frame.top(), available.top(), qint64(available.bottom()) - height + 1);
    return QRect(int(left), int(top), int(width), int(height));
}

QScreen* screenForFrame(const QRect& frame, int storedScreen)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.isEmpty())
        return nullptr;
    QScreen* best = nullptr;
    qint64 bestArea = 0;
    if (frame.isValid())
        for (QScreen* screen : screens) {
            const QRect shown = screen->availableGeometry().intersected(frame);
            const qint64 area = shown.isEmpty() ? 0 : qint64(shown.width()) * shown.height();
            if (area > bestArea) {
                best = screen;
                bestArea = area;
            }
        }
    if (best)
        return best;
    if (storedScreen >= 0 && storedScreen < screens.size())
        return screens.at(storedScreen);
    QScreen* primary = QGuiApplication::primaryScreen();
    return primary ? primary : screens.front();
}

QSize fitSize(const QSize& size, const QWidget* widget)
{
    QScreen* screen = widget ? widget->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QSize most = screen ? screen->availableGeometry().size() : QSize(16384, 16384);
    return QSize(std::clamp(size.width(), 0, std::max(0, most.width())),
                 std::clamp(size.height(), 0, std::max(0, most.height())));
}

QByteArray fittedGeometry(const QByteArray& stored, QRect* frameOut)
{
    StoredGeometry g;
    if (!g.read(stored))
        return QByteArray();
    // The rectangle Qt gives the window: its geometry (version 3) or its normal geometry.
    const QRect window = g.major >= 3 ? g.geometry : g.normal;
    const QRect frame = g.frame.isValid() ? g.frame : window;
    if (!frame.isValid())
        return QByteArray();
    QScreen* screen = screenForFrame(frame, g.screen);
    if (!screen)
        return QByteArray();
    const QRect available = screen->availableGeometry();
    const QRect fitted = fitFrame(frame, available);
    if (fitted.isNull())
        return QByteArray();
    const FrameMargins margins = FrameMargins::between(frame, window);
    const QRect fittedWindow = window.isValid() ? margins.inside(fitted) : window;
    // Another rectangle (the normal geometry of a maximised window) fitted with the same frame,
    // its frame to the screen and the window itself to `windowArea`.
    const auto fitOther = [&](const QRect& other, const QRect& windowArea) {
        if (other == window && windowArea == available)
            return fittedWindow;
        if (!other.isValid())
            return other;
        const QRect inFrame = margins.inside(fitFrame(margins.grown(other), available));
        return windowArea == available ? inFrame : fitFrame(inFrame, windowArea);
    };
    // Qt moves a normal geometry whose top lies less than a title bar's height below the
    // screen's top down by that much; a maximised window cannot be put back afterwards, so its
    // normal geometry is fitted below that line. The line is the window's, not its frame's: a
    // window manager's title bar already lies above it, and a frame kept below the line came
    // back a title bar lower on the first start after a maximised close.
    const bool spread = g.maximized != 0 || g.fullScreen != 0;
    const QRect normalArea = spread ? available.adjusted(0, std::min(kQtTitleBar, available.height() - 1), 0, 0)
                                    : available;
    g.frame = fitted;
    g.normal = fitOther(g.normal, normalArea);
    if (g.major >= 3)
        g.geometry = fitOther(g.geometry, available);
    // Qt checks the rectangles against the screen the data names: the one they were fitted to.
    g.screen = qint32(QGuiApplication::screens().indexOf(screen));
    if (frameOut)
        *frameOut = fitted;
    return g.write();
}

bool restoreWindowGeometry(QWidget* window, const QByteArray& stored)
{
    QRect frame;
    const QByteArray fitted = fittedGeometry(stored, &frame);
    if (fitted.isEmpty() || !window->restoreGeometry(fitted))
        return false;
    if (!window->isMaximized() && !window->isFullScreen())
        window->move(frame.topLeft());
    return true;
}

bool restoreStoredGeometry(QWidget* window, ISettings& store, const QString& key, const QString& what)
{
    if (!store.contains(key))
        return false;
    const QByteArray stored = store.value(key, QVariant()).toByteArray();
    if (!SavedState::isWidgetGeometry(stored)) {
        // Gone, so that the next start does not meet it again.
        store.remove(key);
        SavedState::reportDropped(what, qualified(store.group(), key));
        return false;
    }
    return restoreWindowGeometry(window, stored);
}

bool restoreStoredGeometry(QWidget* window, QSettings& store, const QString& key)
{
    Settings adapter(&store);
    return restoreStoredGeometry(window, adapter, key, QStringLiteral("window geometry"));
}

} // namespace Tavno
