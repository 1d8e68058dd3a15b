/*
 * Shows a PNG options record and keeps it in step with the controls. Setup fills the boxes from
 * the record; setChecked emits no clicked signal, so this does not run the click slots. A change
 * of alpha also calls UpdateColorType, because PNG's colour type says whether alpha is stored.
 */
#include "formats/ui/SaveOptionsPNG.h"

#include "formats/png/FileSaveOptionsPNG.h"
#include "formats/ui/PanelSupport.h"

#include "ui_SaveOptionsPNG.h"

#include <algorithm>

namespace Tavno::Document::FileFormat {

SaveOptionsPNG::SaveOptionsPNG(FileSaveOptionsPNG* options)
    : QWidget(nullptr), options_(options), ui_(new Ui_SaveOptionsPNGClass)
{
    ui_->setupUi(this);
    options_->OptionsToLostFeatures();
    SetupFeatureBox(ui_->chAlpha, *options_, eCapAlpha, eLostAlpha);
    SetupFeatureBox(ui_->chProfile, *options_, eCapProfile, eLostProfile);
    // Unlike the check boxes, a spin box also reports a change made by setValue, so the slot below
    // may write the clamped value back during setup.
    ui_->spinBoxCompr->setValue(int(options_->compression));
    ui_->chInterlaced->setChecked(options_->interlaced);
    ui_->chResolution->setChecked(options_->resolution);
    const int depth = options_->bitDepth;
    // Types 4 and 6 are grey and RGB with alpha. Type 4 at depth 16 gives "Gray 16 (Alpha)", type
    // 3 at depth 4 gives "Palette 4". An unknown type leaves the form's own text.
    switch (options_->colorType) {
    case 0:
    case 4:
        ui_->lbColorSpace->setText(ColorSpaceLabel(Tavno::DataStorage::CS_Gray, depth, options_->colorType == 4));
        break;
    case 2:
    case 6:
        ui_->lbColorSpace->setText(ColorSpaceLabel(Tavno::DataStorage::CS_RGB, depth, options_->colorType == 6));
        break;
    case 3:
        ui_->lbColorSpace->setText(PaletteLabel(depth));
        break;
    default:
        break;
    }
}

SaveOptionsPNG::~SaveOptionsPNG()
{
    delete ui_;
}

void SaveOptionsPNG::on_chAlpha_clicked(bool used)
{
    options_->SetUsedAlpha(used);
    MarkFeatureLost(ui_->chAlpha, *options_, eLostAlpha, used);
    // The label keeps what the constructor wrote.
    options_->UpdateColorType();
    emit Attention(int(options_->lostFeatures));
}

void SaveOptionsPNG::on_chProfile_clicked(bool used)
{
    options_->SetUsedProfile(used);
    MarkFeatureLost(ui_->chProfile, *options_, eLostProfile, used);
    emit Attention(int(options_->lostFeatures));
}

void SaveOptionsPNG::on_chInterlaced_clicked(bool used)
{
    options_->interlaced = used;
}

void SaveOptionsPNG::on_chResolution_clicked(bool used)
{
    options_->resolution = used;
}

void SaveOptionsPNG::on_spinBoxCompr_valueChanged(int value)
{
    options_->compression = unsigned(std::clamp(value, 0, 9));
}

} // namespace Tavno::Document::FileFormat
