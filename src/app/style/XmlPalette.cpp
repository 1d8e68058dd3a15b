#include "app/style/XmlPalette.h"

#include "core/files/XmlDocumentText.h"

#include <QIODevice>
#include <QRegularExpression>
#include <QStringList>

#include <stdexcept>

namespace Tavno {
namespace Style {

namespace {

struct RoleName {
    const char* name;
    QPalette::ColorRole role;
};

// In the order the writer writes them; NoRole has no name.
const RoleName kStandardRoles[] = {
    {"WindowText", QPalette::WindowText},
    {"Button", QPalette::Button},
    {"Light", QPalette::Light},
    {"Midlight", QPalette::Midlight},
    {"Dark", QPalette::Dark},
    {"Mid", QPalette::Mid},
    {"Text", QPalette::Text},
    {"BrightText", QPalette::BrightText},
    {"ButtonText", QPalette::ButtonText},
    {"Base", QPalette::Base},
    {"Window", QPalette::Window},
    {"Shadow", QPalette::Shadow},
    {"Highlight", QPalette::Highlight},
    {"HighlightedText", QPalette::HighlightedText},
    {"Link", QPalette::Link},
    {"LinkVisited", QPalette::LinkVisited},
    {"AlternateBase", QPalette::AlternateBase},
    {"ToolTipBase", QPalette::ToolTipBase},
    {"ToolTipText", QPalette::ToolTipText},
};

const char* nameOfRole(QPalette::ColorRole role)
{
    for (const RoleName& entry : kStandardRoles)
        if (entry.role == role)
            return entry.name;
    return nullptr;
}

// A palette's colours lie one element below its root; other elements a little deeper at most.
constexpr int kMaxDepth = 64;
// A palette file is a few kilobytes, its elements of four attributes: the XML reader compares
// each attribute of an element with all before it, and a million in one took hours.
constexpr qint64 kMaxFile = qint64(16) << 20;
constexpr qint64 kMaxAttributePairs = qint64(1) << 24;

// The colour components of an attribute: parts between semicolons, empty parts dropped.
QStringList componentParts(const QXmlStreamAttributes& attributes, const char* name)
{
    return attributes.value(QLatin1String(name)).toString().split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

// One component 0..255. Text that is no number counts as 0; a number outside 0..255 (an
// overflowing one too) makes the element unusable, so that it never leaves an invalid colour
// in a palette.
bool component(const QString& part, int& value)
{
    bool ok = false;
    const int number = part.toInt(&ok);
    if (ok) {
        value = number;
        return number >= 0 && number <= 255;
    }
    static const QRegularExpression digits(QStringLiteral("^\\s*[+-]?\\d+\\s*$"));
    value = 0;
    return !digits.match(part).hasMatch();
}

// Red, green, blue and, with four parts, alpha; false when a component is out of range.
bool colorFromParts(const QStringList& parts, int count, QColor& color)
{
    int values[4] = {0, 0, 0, 255};
    for (int i = 0; i < count; ++i)
        if (!component(parts.at(i), values[i]))
            return false;
    color = QColor(values[0], values[1], values[2], values[3]);
    return true;
}

QString rgbText(const QColor& color)
{
    return QStringLiteral("%1;%2;%3").arg(color.red()).arg(color.green()).arg(color.blue());
}

} // namespace

XmlPaletteReader::XmlPaletteReader(QIODevice* device) : QXmlStreamReader(device) {}

template <typename Palette>
Palette XmlPaletteReader::readDocument(const Palette& start)
{
    {
        // The reader is given the decoded text so that it reads what was measured.
        QIODevice* source = device();
        const QByteArray bytes = source ? source->read(kMaxFile + 1) : QByteArray();
        QString document;
        clear();
        if (bytes.size() > kMaxFile || !Files::DecodeXmlDocument(bytes, document) ||
            Files::CrowdedXmlTag(document, kMaxAttributePairs) >= 0)
            return start;
        addData(document);
    }
    Palette work = start;
    int depth = 0;
    while (!atEnd()) {
        const TokenType token = readNext();
        if (token == Invalid)
            return start;
        if (token == DTD) {
            if (dtdName() != QLatin1String("palette"))
                throw std::runtime_error("Type of document is not a palette");
            // Declared entities and attribute defaults are expanded at every use: a few
            // kilobytes of them make gigabytes of text. No palette file declares any.
            if (text().contains(QLatin1Char('[')))
                return start;
        } else if (token == StartElement) {
            // The XML reader keeps every open element, some hundred bytes each.
            if (++depth > kMaxDepth)
                return start;
            if (name() == QLatin1String("color"))
                readColor(work);
        } else if (token == EndElement) {
            --depth;
        }
    }
    return work;
}

QPalette XmlPaletteReader::readStdPalette(const QPalette& start) { return readDocument(start); }

ExtendedPalette XmlPaletteReader::readExtPalette(ExtendedPalette start) { return readDocument(start); }

void XmlPaletteReader::readColor(QPalette& palette)
{
    const QXmlStreamAttributes attrs = attributes();
    const QString name = attrs.value(QLatin1String("name")).toString().trimmed();
    const RoleName* found = nullptr;
    for (const RoleName& entry : kStandardRoles)
        if (name == QLatin1String(entry.name))
            found = &entry;
    if (!found)
        return;
    const QStringList active = componentParts(attrs, "active");
    const QStringList inactive = componentParts(attrs, "inactive");
    const QStringList disabled = componentParts(attrs, "disabled");
    if (active.size() < 3 || inactive.size() < 3 || disabled.size() < 3)
        return;
    QColor colors[3];
    if (!colorFromParts(active, 3, colors[0]) || !colorFromParts(inactive, 3, colors[1]) ||
        !colorFromParts(disabled, 3, colors[2]))
        return;
    palette.setBrush(QPalette::Active, found->role, QBrush(colors[0]));
    palette.setBrush(QPalette::Inactive, found->role, QBrush(colors[1]));
    palette.setBrush(QPalette::Disabled, found->role, QBrush(colors[2]));
}

void XmlPaletteReader::readColor(ExtendedPalette& palette)
{
    const QXmlStreamAttributes attrs = attributes();
    const Skin::ColorId id = ExtendedPalette::ColorIdByName(attrs.value(QLatin1String("name")).toString().trimmed());
    if (id == Skin::None)
        return;
    const QStringList parts = componentParts(attrs, "active");
    if (parts.size() != 3 && parts.size() != 4)
        return;
    QColor color;
    if (!colorFromParts(parts, parts.size(), color))
        return;
    palette.setColor(id, color);
}

XmlPaletteWriter::XmlPaletteWriter(QIODevice* device) : QXmlStreamWriter(device)
{
    setAutoFormatting(true);
    setAutoFormattingIndent(4);
}

void XmlPaletteWriter::startPalette()
{
    writeStartDocument();
    writeDTD(QStringLiteral("<!DOCTYPE palette>"));
    writeStartElement(QStringLiteral("palette"));
    writeAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
}

void XmlPaletteWriter::writeStdPalette(const QPalette& palette)
{
    startPalette();
    for (const RoleName& entry : kStandardRoles)
        writeColor(entry.role, palette.color(QPalette::Active, entry.role), palette.color(QPalette::Inactive, entry.role),
                   palette.color(QPalette::Disabled, entry.role));
    writeEndDocument();
}

void XmlPaletteWriter::writeExtPalette(const ExtendedPalette& palette)
{
    startPalette();
    for (quint32 id = 1; id <= Skin::LastColorId; ++id) {
        const Skin::ColorId role = Skin::ColorId(id);
        if (palette.contains(role))
            writeColor(role, palette.getColor(role, QColor()));
    }
    writeEndDocument();
}

void XmlPaletteWriter::writeColor(QPalette::ColorRole role, const QColor& active, const QColor& inactive,
                                  const QColor& disabled)
{
    const char* name = nameOfRole(role);
    if (!name)
        return;
    writeEmptyElement(QStringLiteral("color"));
    writeAttribute(QStringLiteral("name"), QLatin1String(name));
    writeAttribute(QStringLiteral("active"), rgbText(active));
    writeAttribute(QStringLiteral("inactive"), rgbText(inactive));
    writeAttribute(QStringLiteral("disabled"), rgbText(disabled));
}

void XmlPaletteWriter::writeColor(Skin::ColorId id, const QColor& color)
{
    const QString name = ExtendedPalette::NameByColorId(id);
    if (name.isNull() || id == Skin::None)
        return;
    writeEmptyElement(QStringLiteral("color"));
    writeAttribute(QStringLiteral("name"), name);
    writeAttribute(QStringLiteral("active"), QStringLiteral("%1;%2;%3;%4")
                                                 .arg(color.red())
                                                 .arg(color.green())
                                                 .arg(color.blue())
                                                 .arg(color.alpha()));
}

} // namespace Style
} // namespace Tavno
