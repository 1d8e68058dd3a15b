#include "app/presets/XPresetReader.h"

#include "app/presets/LzwPacking.h"

#include "core/files/XmlDocumentText.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QPoint>
#include <QPointF>
#include <QRegularExpression>
#include <QSize>
#include <QSizeF>

#include <limits>

namespace {

// Embedded images are decoded only up to this size (a preset holds small swatches at most).
constexpr qint64 kMaxImageSide = 16384;
constexpr qint64 kMaxImagePixels = qint64(1) << 26;
// The packed arrays of one document unpack to no more than this together, as much as the
// largest preset file read: a megabyte of packed bytes announced a gigabyte that was made, and
// a document may hold many.
constexpr quint64 kMaxUnpacked = quint64(64) << 20;

// A preset nests parameters in groups in the root; other elements a little deeper at most.
constexpr int kMaxDepth = 64;
// Pairs of attributes of one element the XML reader may compare, over all elements: a
// parameter has a few attributes, and a million in one took hours.
constexpr qint64 kMaxAttributePairs = qint64(1) << 24;

QStringList splitParts(const QString& text)
{
    static const QRegularExpression separators(QStringLiteral("[;/]"));
    return text.split(separators, Qt::SkipEmptyParts);
}

// The most bytes a stream of `packed` bytes can unpack to: each 9-bit code at most 4096 bytes.
quint64 mostUnpacked(quint64 packed)
{
    return packed * 8 / 9 * 4096;
}

QByteArray byteArrayValue(const QXmlStreamAttributes& attributes, quint64& unpackedLeft)
{
    const QByteArray decoded = QByteArray::fromBase64(attributes.value(QLatin1String("base64")).toLatin1());
    if (attributes.value(QLatin1String("packed")) != QLatin1String("LZW") || !attributes.hasAttribute(QLatin1String("size")))
        return decoded;
    bool ok = false;
    const quint64 size = attributes.value(QLatin1String("size")).toULongLong(&ok);
    if (!ok || size <= quint64(decoded.size()))
        return decoded;
    // The announced size sets the allocation: one the data cannot reach is taken as a failed
    // unpack, without allocating it.
    if (size > mostUnpacked(quint64(decoded.size())) || size > unpackedLeft)
        return decoded;
    QByteArray unpacked(int(size), '\0');
    xf_cFile file(decoded);
    const unsigned long produced =
        xf_UnpackLZW(file, reinterpret_cast<unsigned char*>(unpacked.data()), static_cast<unsigned long>(size));
    file.device()->close();
    if (produced != size)
        return decoded;
    unpackedLeft -= size;
    return unpacked;
}

QImage imageValue(const QXmlStreamAttributes& attributes)
{
    const QByteArray format = attributes.value(QLatin1String("format")).toLatin1();
    QByteArray data = QByteArray::fromBase64(attributes.value(QLatin1String("base64")).toLatin1());
    if (data.isEmpty())
        return QImage();
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > kMaxImageSide || size.height() > kMaxImageSide ||
        qint64(size.width()) * size.height() > kMaxImagePixels)
        return QImage();
    return reader.read();
}

} // namespace

QVariant XPresetReader::decodeValue(const QXmlStreamAttributes& attributes)
{
    quint64 unpackedLeft = kMaxUnpacked;
    return decodeValue(attributes, unpackedLeft);
}

QVariant XPresetReader::decodeValue(const QXmlStreamAttributes& attributes, quint64& unpackedLeft)
{
    int type = 0;
    if (attributes.hasAttribute(QLatin1String("type")))
        type = attributes.value(QLatin1String("type")).toInt();
    else
        type = QMetaType::type(attributes.value(QLatin1String("typeName")).toLatin1().constData());
    const QString text = attributes.value(QLatin1String("value")).toString();
    switch (type) {
    case QMetaType::Bool:
        return QVariant(text == QLatin1String("true"));
    case QMetaType::Int:
        return QVariant(text.toInt());
    case QMetaType::Double:
        return QVariant(text.toDouble());
    case QMetaType::QString:
        return QVariant(text);
    case QMetaType::QByteArray:
        return QVariant(byteArrayValue(attributes, unpackedLeft));
    case QMetaType::QSize: {
        const QStringList parts = splitParts(text);
        return parts.size() == 2 ? QVariant(QSize(parts.at(0).toInt(), parts.at(1).toInt())) : QVariant();
    }
    case QMetaType::QSizeF: {
        const QStringList parts = splitParts(text);
        return parts.size() == 2 ? QVariant(QSizeF(parts.at(0).toDouble(), parts.at(1).toDouble())) : QVariant();
    }
    case QMetaType::QPoint: {
        const QStringList parts = splitParts(text);
        return parts.size() == 2 ? QVariant(QPoint(parts.at(0).toInt(), parts.at(1).toInt())) : QVariant();
    }
    case QMetaType::QPointF: {
        const QStringList parts = splitParts(text);
        return parts.size() == 2 ? QVariant(QPointF(parts.at(0).toDouble(), parts.at(1).toDouble())) : QVariant();
    }
    case QMetaType::QColor: {
        const QStringList parts = splitParts(text);
        if (parts.size() != 3 && parts.size() != 4)
            return QVariant(QColor(Qt::transparent));
        // Components beyond 0..255 are held to it: QColor makes an invalid colour of them.
        const auto component = [&](int k) { return qBound(0, parts.at(k).toInt(), 255); };
        return QVariant(QColor(component(0), component(1), component(2), parts.size() == 4 ? component(3) : 255));
    }
    case QMetaType::QImage:
    case QMetaType::QPixmap: {
        const QImage image = imageValue(attributes);
        if (image.isNull())
            return QVariant();
        return type == QMetaType::QImage ? QVariant(image) : QVariant(QPixmap::fromImage(image));
    }
    default:
        return QVariant();
    }
}

bool XPresetReader::readFile(QIODevice* device, QStringList& groups, QList<QStringList>& names,
                             QList<QList<QVariant>>& values)
{
    {
        // The reader is given the decoded text so that it reads what was measured.
        QString document;
        const bool decoded = device && Tavno::Files::DecodeXmlDocument(device->readAll(), document);
        clear();
        if (!decoded) {
            raiseError(QStringLiteral("The preset's encoding is not known."));
            return false;
        }
        if (Tavno::Files::CrowdedXmlTag(document, kMaxAttributePairs) >= 0) {
            raiseError(QStringLiteral("The preset's elements have too many attributes."));
            return false;
        }
        addData(document);
    }
    while (!atEnd() && !isStartElement()) {
        readNext();
        // An internal subset's entities and attribute defaults are expanded at every use: a
        // few kilobytes of them made gigabytes of text. No preset declares one.
        if (isDTD() && text().contains(QLatin1Char('['))) {
            raiseError(QStringLiteral("The preset declares a document type of its own."));
            return false;
        }
    }
    if (!isStartElement() || name() != QLatin1String("Mattecore_Preset") ||
        attributes().value(QLatin1String("version")) != QLatin1String("1.0")) {
        raiseError(QStringLiteral("The file is not an 'Mattecore preset' file."));
        return false;
    }
    groups.clear();
    names.clear();
    values.clear();
    quint64 unpackedLeft = kMaxUnpacked;
    int depth = 0;
    while (!atEnd()) {
        readNext();
        if (isEndElement() && name() == QLatin1String("Mattecore_Preset"))
            break;
        if (isEndElement())
            --depth;
        if (!isStartElement())
            continue;
        // The XML reader keeps every open element: 64 MB of "<x>" held 2.6 GB.
        if (++depth > kMaxDepth) {
            raiseError(QStringLiteral("The preset's elements are nested too deep."));
            return false;
        }
        if (name() == QLatin1String("group_def")) {
            groups.append(attributes().value(QLatin1String("name")).toString());
            names.append(QStringList());
            values.append(QList<QVariant>());
        } else if (name() == QLatin1String("param_def")) {
            // A parameter before any group has no group to join: it is skipped.
            if (groups.isEmpty())
                continue;
            const QXmlStreamAttributes found = attributes();
            names.last().append(found.value(QLatin1String("name")).toString());
            values.last().append(decodeValue(found, unpackedLeft));
        }
        // Elements of other names are passed over token by token: groups and parameters inside
        // them are still read.
    }
    return !hasError();
}

void XPresetReader::readUnknownElement()
{
    // Counted, not recursive: nesting depth in a file costs no stack.
    qint64 depth = 1;
    while (depth > 0 && !atEnd()) {
        readNext();
        if (isStartElement())
            ++depth;
        else if (isEndElement())
            --depth;
    }
}
