/*
 * Shows the native format's options record and lets the user drop the profile or the EXIF data.
 * The record is borrowed: the slots write into it while the panel lives, and the destructor leaves
 * it alone.
 */
#include "formats/ui/SaveOptionsTavno.h"

#include "formats/native/FileSaveOptionsTavno.h"
#include "formats/ui/PanelSupport.h"

#include "ui_SaveOptionsTavno.h"

namespace Tavno::Document::FileFormat {

SaveOptionsTavno::SaveOptionsTavno(FileSaveOptionsTavno* options)
    : QWidget(nullptr), options_(options), ui_(new Ui_SaveOptionsTavnoClass)
{
    ui_->setupUi(this);
    options_->OptionsToLostFeatures();
    SetupFeatureBox(ui_->chProfile, *options_, eCapProfile, eLostProfile);
    SetupFeatureBox(ui_->chExif, *options_, eCapExif, eLostExif);
    // There is no alpha box here, so transparency is only named in the label, when the document
    // has it.
    ui_->lbColorSpace->setText(
        ColorSpaceLabel(options_->colorSpace, options_->bitsPerSample, bool(options_->docFeatures & eCapAlpha)));
}

SaveOptionsTavno::~SaveOptionsTavno()
{
    delete ui_;
}

void SaveOptionsTavno::on_chProfile_clicked(bool used)
{
    options_->SetUsedProfile(used);
    MarkFeatureLost(ui_->chProfile, *options_, eLostProfile, used);
    emit Attention(int(options_->lostFeatures));
}

void SaveOptionsTavno::on_chExif_clicked(bool used)
{
    options_->SetUsedExif(used);
    MarkFeatureLost(ui_->chExif, *options_, eLostExif, used);
    emit Attention(int(options_->lostFeatures));
}

} // namespace Tavno::Document::FileFormat
