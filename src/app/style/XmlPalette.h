#pragma once

#include "app/style/ExtendedPalette.h"

#include <QPalette>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

class QIODevice;

namespace Tavno {
namespace Style {

// Reads palette files: an XML document of type "palette" with one empty element "color" per
// role, read on top of a starting palette so that a file names only the roles it changes.
// A document of another type throws std::runtime_error("Type of document is not a palette");
// malformed or cut-off XML, a document type with declarations of its own, elements nested
// more than 64 deep, attributes whose comparison passes Files::CrowdedXmlTag's 2^24 pairs and
// a file over 16 MB give the starting palette back unchanged; unusable elements are skipped
// one by one.
class XmlPaletteReader : public QXmlStreamReader {
public:
    explicit XmlPaletteReader(QIODevice* device);

    QPalette readStdPalette(const QPalette& start);
    ExtendedPalette readExtPalette(ExtendedPalette start);

    // Read the current "color" element into the palette.
    void readColor(QPalette& palette);
    void readColor(ExtendedPalette& palette);

private:
    template <typename Palette>
    Palette readDocument(const Palette& start);
};

// Writes palette files in their canonical form (XML declaration, "<!DOCTYPE palette>", root
// "palette" of version "1.0", indented by four spaces).
class XmlPaletteWriter : public QXmlStreamWriter {
public:
    explicit XmlPaletteWriter(QIODevice* device);

    void writeStdPalette(const QPalette& palette);
    void writeExtPalette(const ExtendedPalette& palette);
    void writeColor(QPalette::ColorRole role, const QColor& active, const QColor& inactive, const QColor& disabled);
    void writeColor(Skin::ColorId id, const QColor& color);

private:
    void startPalette();
};

} // namespace Style
} // namespace Tavno
