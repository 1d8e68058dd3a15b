#pragma once

// The preview JPEG of the hand-built RAF files, made with cjpeg and exiftool.

#include "../JpegTestSupport.h"
#include "RafFixtures.h"

#include <QTemporaryDir>

#include <map>

namespace RafTest {

// The preview: a cjpeg photograph with exiftool's Make, Model, Orientation and (when thumb is
// set) a thumbnail of that size in IFD1. Cached: the tools are slow.
inline QByteArray previewJpeg(const QByteArray& model, int orientation = 1, int w = 96, int h = 64, int thumbW = 0,
                              int thumbH = 0)
{
    static std::map<QString, QByteArray> cache;
    const QString key = QStringLiteral("%1|%2|%3|%4|%5|%6")
                            .arg(QString::fromLatin1(model))
                            .arg(orientation)
                            .arg(w)
                            .arg(h)
                            .arg(thumbW)
                            .arg(thumbH);
    auto it = cache.find(key);
    if (it != cache.end())
        return it->second;
    QTemporaryDir dir;
    const QByteArray plain = JpegTest::cjpeg(JpegTest::photo(w, h, 3, unsigned(w + h)));
    QStringList args = {QStringLiteral("-Make=FUJIFILM"), QStringLiteral("-Orientation#=%1").arg(orientation)};
    if (!model.isNull())
        args << QStringLiteral("-Model=") + QString::fromLatin1(model);
    if (thumbW > 0) {
        const QString thumb = dir.filePath(QStringLiteral("thumb.jpg"));
        JpegTest::writeFile(thumb, JpegTest::cjpeg(JpegTest::photo(thumbW, thumbH, 3, 7)));
        args << QStringLiteral("-ThumbnailImage<=") + thumb;
    }
    const QByteArray edited = JpegTest::exiftoolEdit(dir, plain, args);
    cache[key] = edited;
    return edited;
}

} // namespace RafTest
