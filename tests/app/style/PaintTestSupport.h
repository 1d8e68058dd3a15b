#pragma once

// Painting tests: a folder theme whose every skin image is coded so that one pixel tells which
// image, and which pixel of it, was painted there; canvases and pixel helpers.

#include "StyleTestSupport.h"
#include "app/style/StyleManager.h"
#include "app/style/TavnoStyle.h"

#include <QBuffer>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPixmapCache>

#include <memory>
#include <ostream>

namespace StyleTest {

// An ARGB32 canvas filled with `fill` (transparent by default, which no coded image matches).
inline QImage canvas(int width, int height, const QColor& fill = Qt::transparent)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(fill);
    return image;
}

// A pixel compared with colours by its 8-bit ARGB value (colours made lighter or darker carry
// more precision than a pixel can hold).
struct Rgba {
    QRgb value;
    int red() const { return qRed(value); }
    int green() const { return qGreen(value); }
    int blue() const { return qBlue(value); }
    int alpha() const { return qAlpha(value); }
    operator QColor() const { return QColor::fromRgba(value); }
    bool operator==(const QColor& c) const { return value == c.rgba(); }
    bool operator!=(const QColor& c) const { return value != c.rgba(); }
    bool operator==(const Rgba& other) const { return value == other.value; }
    bool operator!=(const Rgba& other) const { return value != other.value; }
    friend void PrintTo(const Rgba& p, std::ostream* os)
    {
        *os << QColor::fromRgba(p.value).name(QColor::HexArgb).toStdString();
    }
};

inline Rgba at(const QImage& image, int x, int y)
{
    return Rgba{image.pixelColor(x, y).rgba()};
}

// A theme in a temporary resource folder holding every image of the built-in skin under its
// name and size, pixel (x, y) of image number n being (n & 255, (n >> 8) << 6 | x, y), opaque.
// The indexed grip and help images, which the style recolours, are copied unchanged.
class ProbeTheme {
public:
    struct Hit {
        QString name; // empty when the pixel is no pixel of any coded image
        int x = -1;
        int y = -1;
        bool is(const QString& image) const { return name == image; }
    };

    explicit ProbeTheme(const QString& themeName = QStringLiteral("Probe"))
    {
        application();
        {
            Tavno::Style::TavnoStyle builtIn;
        } // registers the built-in bundle
        QMap<QString, QByteArray> files;
        QDirIterator it(QStringLiteral(":/style/skin"), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString name = path.mid(int(qstrlen(":/style/")));
            const QImage builtInImage(path);
            if (builtInImage.format() == QImage::Format_Indexed8 || builtInImage.format() == QImage::Format_Mono) {
                QFile file(path);
                file.open(QIODevice::ReadOnly);
                files.insert(name, file.readAll());
                continue;
            }
            m_Names.append(name);
            const int id = m_Names.size();
            QImage coded(builtInImage.size(), QImage::Format_ARGB32);
            for (int y = 0; y < coded.height(); ++y)
                for (int x = 0; x < coded.width(); ++x)
                    coded.setPixel(x, y, qRgb(id & 255, ((id >> 8) << 6) | x, y));
            QBuffer buffer;
            buffer.open(QIODevice::WriteOnly);
            coded.save(&buffer, "PNG");
            files.insert(name, buffer.data());
        }
        m_Folder.addFolderTheme(themeName, files);
        m_Style.reset(static_cast<Tavno::Style::TavnoStyle*>(Tavno::Style::StyleManager::createStyle(themeName)));
        // Images cached under the same bare names by earlier styles would hide the theme's.
        QPixmapCache::clear();
    }
    ~ProbeTheme() { QPixmapCache::clear(); }

    Tavno::Style::TavnoStyle& style() { return *m_Style; }

    Hit hit(const QImage& image, int x, int y) const
    {
        const QColor c = image.pixelColor(x, y);
        Hit h;
        if (c.alpha() != 255)
            return h;
        const int id = c.red() | ((c.green() >> 6) << 8);
        if (id < 1 || id > m_Names.size())
            return h;
        h.name = m_Names.at(id - 1);
        h.x = c.green() & 63;
        h.y = c.blue();
        return h;
    }
    QString nameAt(const QImage& image, int x, int y) const { return hit(image, x, y).name; }
    // The size of an image of the theme (the built-in size).
    QSize size(const QString& name) const { return QImage(QStringLiteral(":/style/") + name).size(); }

private:
    ResourceFolder m_Folder;
    QStringList m_Names;
    std::unique_ptr<Tavno::Style::TavnoStyle> m_Style;
};

} // namespace StyleTest
