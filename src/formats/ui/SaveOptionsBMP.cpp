/*
 * Shows a BMP options record and writes clicks straight back to it, with no separate apply step.
 * Setup reads the record once; from then on the click slots change it. Run-length compression and
 * flipped row order exclude each other: turning one on turns the other off.
 */
#include "formats/ui/SaveOptionsBMP.h"

#include "formats/bmp/FileSaveOptionsBMP.h"
#include "formats/ui/PanelSupport.h"

#include "ui_SaveOptionsBMP.h"

namespace Tavno::Document::FileFormat {

SaveOptionsBMP::SaveOptionsBMP(FileSaveOptionsBMP* options)
    : QWidget(nullptr), options_(options), ui_(new Ui_SaveOptionsBMPClass)
{
    ui_->setupUi(this);
    options_->OptionsToLostFeatures();
    SetupFeatureBox(ui_->chAlpha, *options_, eCapAlpha, eLostAlpha);
    // Grey rows have no alpha to keep it in.
    if (options_->grayOnly)
        ui_->chAlpha->setEnabled(false);
    ui_->chCompress->setEnabled(options_->grayOnly);
    ui_->chCompress->setChecked(options_->grayOnly && options_->compress);
    ui_->chFlip->setEnabled(true);
    ui_->chFlip->setChecked(options_->flipped);
    ui_->chProfile->setEnabled(false);
    ui_->chProfile->setChecked(false);
    ui_->lbColorSpace->setText(ColorSpaceLabel(Tavno::DataStorage::CS_RGB, 8, bool(options_->docFeatures & eCapAlpha)));
}

SaveOptionsBMP::~SaveOptionsBMP()
{
    delete ui_;
}

void SaveOptionsBMP::on_chAlpha_clicked(bool used)
{
    options_->SetUsedAlpha(used);
    MarkFeatureLost(ui_->chAlpha, *options_, eLostAlpha, used);
    // Alpha takes a fourth byte per pixel: 4 x 8 = 32 bits with it, 3 x 8 = 24 without.
    options_->bitDepth = used ? 32 : 24;
    emit Attention(int(options_->lostFeatures));
}

void SaveOptionsBMP::on_chProfile_clicked(bool used)
{
    // BMP keeps no profile: the box is never enabled.
    options_->SetUsedProfile(used);
}

// Through the panel a run-length compressed BMP is never stored top-down.
void SaveOptionsBMP::on_chCompress_clicked(bool used)
{
    options_->compress = used;
    if (used && ui_->chFlip->isChecked()) {
        // setChecked does not emit clicked, so on_chFlip_clicked will not run and the record has
        // to be changed here as well.
        options_->flipped = false;
        ui_->chFlip->setChecked(false);
    }
}

void SaveOptionsBMP::on_chFlip_clicked(bool used)
{
    options_->flipped = used;
    if (used && ui_->chCompress->isChecked()) {
        options_->compress = false;
        ui_->chCompress->setChecked(false);
    }
}

} // namespace Tavno::Document::FileFormat
