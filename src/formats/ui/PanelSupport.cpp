/*
 * Turns an options record into the look of a panel and writes clicks back to its lost-feature
 * flags. SetupFeatureBox serves while a panel is built and only reads the record; MarkFeatureLost
 * serves after a click and changes both box and record.
 */
#include "formats/ui/PanelSupport.h"

#include "formats/FileFormatError.h"
#include "formats/FileSaveOptionsBase.h"

#include <QAbstractButton>
#include <QIcon>

namespace Tavno::Document::FileFormat {

QIcon WarningIcon()
{
    // A path Qt cannot resolve gives an icon that draws nothing, not an error.
    return QIcon(QStringLiteral(":/png/Warning.png"));
}

void SetupFeatureBox(QAbstractButton* box, const FileSaveOptionsBase& record, eBaseCaps feature, eLostFeatures lost)
{
    const bool has = bool(record.docFeatures & feature);
    box->setEnabled(has);
    box->setChecked(has && (record.usedOptions & feature));
    // The mark is only added here, so the box is expected to arrive without one.
    if (record.lostFeatures & lost)
        box->setIcon(WarningIcon());
}

void MarkFeatureLost(QAbstractButton* box, FileSaveOptionsBase& record, eLostFeatures lost, bool used)
{
    if (!used) {
        record.lostFeatures |= lost;
        box->setIcon(WarningIcon());
    } else {
        record.lostFeatures &= ~LostFeaturesFlags(lost);
        box->setIcon(QIcon());
    }
}

QString ColorSpaceLabel(Tavno::DataStorage::ColorSpace space, int bits, bool alpha)
{
    using namespace Tavno::DataStorage;
    // Whole texts: a language places the depth and the transparency where it wants them.
    QString text;
    // A space without its own case is labelled RGB. CS_Gray with 16 bits and alpha gives "Gray 16
    // (Alpha)" before translation.
    switch (space) {
    case CS_Gray:
        text = alpha ? FormatText("Gray %1 (Alpha)") : FormatText("Gray %1");
        break;
    case CS_CMYK:
        text = alpha ? FormatText("CMYK %1 (Alpha)") : FormatText("CMYK %1");
        break;
    case CS_Lab:
        text = alpha ? FormatText("CIE Lab %1 (Alpha)") : FormatText("CIE Lab %1");
        break;
    default:
        text = alpha ? FormatText("RGB %1 (Alpha)") : FormatText("RGB %1");
        break;
    }
    return text.arg(bits);
}

QString PaletteLabel(int bits)
{
    return FormatText("Palette %1").arg(bits);
}

} // namespace Tavno::Document::FileFormat
