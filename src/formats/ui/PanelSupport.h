#pragma once

// What the save-option panels share: the warning mark on a feature box, the setup of the
// feature boxes from a record, and the colour-space label.

#include "core/channels/Channel.h"
#include "formats/FileFormatTypes.h"

#include <QString>

class QAbstractButton;
class QIcon;

namespace Tavno::Document::FileFormat {

class FileSaveOptionsBase;

// ":/png/Warning.png".
QIcon WarningIcon();

// Enabled, and checked as the used options say, when the document has the feature; else
// disabled and unchecked. The warning mark when the feature is lost.
void SetupFeatureBox(QAbstractButton* box, const FileSaveOptionsBase& record, eBaseCaps feature, eLostFeatures lost);

// After a click: the lost bit set (and the mark shown) when the box was unchecked, cleared
// (and the mark removed) when it was checked.
void MarkFeatureLost(QAbstractButton* box, FileSaveOptionsBase& record, eLostFeatures lost, bool used);

// What the file will hold, in the language in force: "Gray", "CMYK", "CIE Lab" or "RGB" with
// the bits per sample, and "(Alpha)" when the document has transparency.
QString ColorSpaceLabel(Tavno::DataStorage::ColorSpace space, int bits, bool alpha);
// The same for an image of palette entries of the given bits.
QString PaletteLabel(int bits);

} // namespace Tavno::Document::FileFormat
