#include "formats/ui/PanelSupport.h"

#include "formats/FileSaveOptionsBase.h"

#include <QAbstractButton>
#include <QIcon>

namespace Tavno::Document::FileFormat {

QIcon WarningIcon()
{
    return QIcon(QStringLiteral(":/png/Warning.png"));
}

void SetupFeatureBox(QAbstractButton* box, const FileSaveOptionsBase& record, eBaseCaps feature, eLostFeatures lost)
{
    const bool has = bool(record.docFeatures & feature);
    box->setEnabled(has);
    box->setChecked(has && (record.usedOptions & feature));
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
    QString name;
    switch (space) {
    case CS_Gray:
        name = QStringLiteral("Gray ");
        break;
    case CS_CMYK:
        name = QStringLiteral("CMYK ");
        break;
    case CS_Lab:
        name = QStringLiteral("CIE Lab ");
        break;
    default:
        name = QStringLiteral("RGB ");
        break;
    }
    name += QString::number(bits);
    if (alpha)
        name += QStringLiteral(" (Alpha)");
    return name;
}

} // namespace Tavno::Document::FileFormat
