#include "app/presets/XPresetWriter.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QPointF>

namespace {

// Six significant digits with a decimal point whatever the user's locale: the files are shared.
QString numberText(double value)
{
    return QString::number(value, 'g', 6);
}

QByteArray pngBytes(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

bool XPresetWriter::writeFile(QIODevice* device, const QStringList& groups, const QList<QStringList>& names,
                              const QList<QList<QVariant>>& values)
{
    setDevice(device);
    writeStartDocument();
    writeStartElement(QStringLiteral("Mattecore_Preset"));
    writeAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
    for (int i = 0; i < groups.size(); ++i) {
        writeStartElement(QStringLiteral("group_def"));
        writeAttribute(QStringLiteral("name"), groups.at(i));
        const QStringList groupNames = names.value(i);
        const QList<QVariant> groupValues = values.value(i);
        for (int j = 0; j < groupNames.size(); ++j)
            writeParameter(groupNames.at(j), groupValues.value(j));
        writeEndElement();
    }
    writeEndElement();
    writeEndDocument();
    return !hasError();
}

void XPresetWriter::writeParameter(const QString& name, const QVariant& value)
{
    writeEmptyElement(QStringLiteral("param_def"));
    const char* typeName = value.typeName();
    writeAttribute(QStringLiteral("typeName"), QString::fromLatin1(typeName ? typeName : ""));
    writeAttribute(QStringLiteral("type"), QString::number(value.isValid() ? value.userType() : 0));
    writeAttribute(QStringLiteral("name"), name);
    if (!value.isValid())
        return;
    const QString valueKey = QStringLiteral("value");
    switch (value.userType()) {
    case QMetaType::Bool:
        writeAttribute(valueKey, value.toBool() ? QStringLiteral("true") : QStringLiteral("false"));
        break;
    case QMetaType::Int:
        writeAttribute(valueKey, QString::number(value.toInt()));
        break;
    case QMetaType::Double:
        writeAttribute(valueKey, numberText(value.toDouble()));
        break;
    case QMetaType::QString:
        writeAttribute(valueKey, value.toString());
        break;
    case QMetaType::QByteArray:
        writeAttribute(QStringLiteral("base64"), QString::fromLatin1(value.toByteArray().toBase64()));
        break;
    case QMetaType::QPointF: {
        const QPointF point = value.toPointF();
        writeAttribute(valueKey, QStringLiteral("%1;%2").arg(numberText(point.x()), numberText(point.y())));
        break;
    }
    case QMetaType::QColor: {
        const QColor colour = value.value<QColor>();
        writeAttribute(valueKey, QStringLiteral("%1/%2/%3/%4")
                                     .arg(colour.red())
                                     .arg(colour.green())
                                     .arg(colour.blue())
                                     .arg(colour.alpha()));
        break;
    }
    case QMetaType::QPixmap:
    case QMetaType::QImage: {
        const QImage image = value.userType() == QMetaType::QImage ? value.value<QImage>()
                                                                    : value.value<QPixmap>().toImage();
        writeAttribute(QStringLiteral("format"), QStringLiteral("PNG"));
        writeAttribute(QStringLiteral("base64"), QString::fromLatin1(pngBytes(image).toBase64()));
        break;
    }
    default:
        break; // other types keep their name and type only
    }
}
