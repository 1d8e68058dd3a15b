/*
 * Shows a PSD options record with its droppable features and writes clicks back to it. The slots
 * share one order: set the used option, update the lost flag and the mark, then emit Attention
 * with the new flags. Emitting earlier would announce the state before the click.
 */
#include "formats/ui/SaveOptionsPSD.h"

#include "formats/psd/FileSaveOptionsPSD.h"
#include "formats/ui/PanelSupport.h"

#include "ui_SaveOptionsPSD.h"

namespace Tavno::Document::FileFormat {

SaveOptionsPSD::SaveOptionsPSD(FileSaveOptionsPSD* options)
    : QWidget(nullptr), options_(options), ui_(new Ui_SaveOptionsPSDClass)
{
    ui_->setupUi(this);
    options_->OptionsToLostFeatures();
    SetupFeatureBox(ui_->chAlpha, *options_, eCapAlpha, eLostAlpha);
    SetupFeatureBox(ui_->chProfile, *options_, eCapProfile, eLostProfile);
    SetupFeatureBox(ui_->chExif, *options_, eCapExif, eLostExif);
    SetupFeatureBox(ui_->chLayers, *options_, eCapLayers, eLostLayers);
    // docFeatures, not usedOptions, decides on "(Alpha)": the label describes the document, and
    // unchecking the alpha box does not change it.
    ui_->lbColorSpace->setText(
        ColorSpaceLabel(options_->colorSpace, options_->bitsPerSample, bool(options_->docFeatures & eCapAlpha)));
}

SaveOptionsPSD::~SaveOptionsPSD()
{
    // Frees only the struct of pointers; the widgets are children of the panel and go with it. The
    // record is not deleted here.
    delete ui_;
}

void SaveOptionsPSD::on_chAlpha_clicked(bool used)
{
    options_->SetUsedAlpha(used);
    MarkFeatureLost(ui_->chAlpha, *options_, eLostAlpha, used);
    emit Attention(int(options_->lostFeatures));
}

void SaveOptionsPSD::on_chProfile_clicked(bool used)
{
    options_->SetUsedProfile(used);
    MarkFeatureLost(ui_->chProfile, *options_, eLostProfile, used);
    emit Attention(int(options_->lostFeatures));
}

void SaveOptionsPSD::on_chExif_clicked(bool used)
{
    options_->SetUsedExif(used);
    MarkFeatureLost(ui_->chExif, *options_, eLostExif, used);
    emit Attention(int(options_->lostFeatures));
}

void SaveOptionsPSD::on_chLayers_clicked(bool used)
{
    options_->SetUsedLayers(used);
    MarkFeatureLost(ui_->chLayers, *options_, eLostLayers, used);
    emit Attention(int(options_->lostFeatures));
}

} // namespace Tavno::Document::FileFormat
