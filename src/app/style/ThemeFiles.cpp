#include "app/style/ThemeFiles.h"

#include "core/files/OpenFileToRead.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QMutex>
#include <QMutexLocker>
#include <QPixmap>
#include <QSet>
#include <QSize>
#include <QString>

namespace Tavno {
namespace Style {

namespace {

// Whether this refusal (a name and its reason) is yet to be said: the style asks for its
// pictures at every paint, and a refused one is asked for again each time.
bool firstRefusal(const QString& refusal)
{
    static QMutex lock;
    static QSet<QString> said;
    QMutexLocker locker(&lock);
    if (said.contains(refusal))
        return false;
    said.insert(refusal);
    return true;
}

// A skin's pictures are icons, frames and strips; twice a 4K screen is more than any needs.
// A larger one was decoded whole at every paint, too large for the pixmap cache: 16 KB of
// 20,000 x 20,000 pixels took 1.6 GB and four seconds each time.
constexpr int kLargestSide = 8192;
constexpr qint64 kMostPixels = qint64(1) << 24;

// Whether the picture's size, read from its header, is one a theme may have; a picture whose
// format gives no size is not read either.
bool acceptableSize(QImageReader& reader, const QString& path)
{
    const QSize size = reader.size();
    if (!size.isValid())
        return false;
    if (size.width() <= kLargestSide && size.height() <= kLargestSide &&
        qint64(size.width()) * size.height() <= kMostPixels)
        return true;
    const QString refusal = QStringLiteral("Theme file %1 not read: its %2 x %3 pixels are more than a theme's picture has\n")
                                .arg(path, QString::number(size.width()), QString::number(size.height()));
    if (firstRefusal(refusal))
        qCritical("%s", qPrintable(refusal));
    return false;
}

} // namespace

bool openThemeFile(QFile& file)
{
    QString reason;
    if (Files::OpenFileToRead(file, &reason))
        return true;
    // On disk, there, but no file to read (a pipe, a folder, a device, one without read
    // permission). A damaged zip theme's entry falls back to the built-in skin silently.
    const QFileInfo info(file.fileName());
    const QString refusal = QStringLiteral("Theme file %1 not read: %2\n").arg(file.fileName(), reason);
    if (info.isNativePath() && (info.exists() || info.isSymLink()) && firstRefusal(refusal))
        qCritical("%s", qPrintable(refusal));
    return false;
}

QImage readThemeImage(const QString& path)
{
    QFile file(path);
    if (path.isEmpty() || !openThemeFile(file))
        return QImage();
    // The reader takes the format from the file's contents, its name's ending as a hint.
    QImageReader reader(&file);
    return acceptableSize(reader, path) ? reader.read() : QImage();
}

QPixmap readThemePixmap(const QString& path)
{
    const QImage image = readThemeImage(path);
    return image.isNull() ? QPixmap() : QPixmap::fromImage(image);
}

QSize themeImageSize(const QString& path)
{
    QFile file(path);
    if (path.isEmpty() || !openThemeFile(file))
        return QSize();
    QImageReader reader(&file);
    return acceptableSize(reader, path) ? reader.size() : QSize();
}

} // namespace Style
} // namespace Tavno
