/*
 * Shows a JPEG options record and writes edits back as they happen. A click on a feature box
 * updates the used option, then the lost flag and warning mark, and last emits Attention, so
 * listeners get the flags after the change.
 */
#include "formats/ui/SaveOptionsJpeg.h"

#include "formats/jpeg/FileSaveOptionsJpeg.h"
#include "formats/ui/PanelSupport.h"

#include "ui_SaveOptionsJpeg.h"

#include <algorithm>

namespace Tavno::Document::FileFormat {

SaveOptionsJpeg::SaveOptionsJpeg(FileSaveOptionsJpeg* options)
    : QWidget(nullptr), options_(options), ui_(new Ui_SaveOptionsJpegClass)
{
    ui_->setupUi(this);
    // Must precede the box setup, which reads lostFeatures for the warning marks.
    options_->OptionsToLostFeatures();
    SetupFeatureBox(ui_->chProfile, *options_, eCapProfile, eLostProfile);
    SetupFeatureBox(ui_->chExif, *options_, eCapExif, eLostExif);
    ui_->spinBoxQ->setValue(int(options_->quality));
    // What the file will hold: a JPEG keeps no transparency (the lost-data line says that a
    // document's is lost), so none is named.
    const Tavno::DataStorage::ColorSpace space = options_->jpegColorSpace == 1 ? Tavno::DataStorage::CS_Gray
        : options_->jpegColorSpace == 4                                       ? Tavno::DataStorage::CS_CMYK
                                                                              : Tavno::DataStorage::CS_RGB;
    // Only 1 and 4 are told apart above; other values, 3 included, are shown as RGB. The depth is
    // a fixed 8 bits per sample.
    ui_->lbColorSpace->setText(ColorSpaceLabel(space, 8, false));
}

SaveOptionsJpeg::~SaveOptionsJpeg()
{
    delete ui_;
}

void SaveOptionsJpeg::on_chProfile_clicked(bool used)
{
    options_->SetUsedProfile(used);
    MarkFeatureLost(ui_->chProfile, *options_, eLostProfile, used);
    emit Attention(int(options_->lostFeatures));
}

void SaveOptionsJpeg::on_chExif_clicked(bool used)
{
    options_->SetUsedExif(used);
    MarkFeatureLost(ui_->chExif, *options_, eLostExif, used);
    emit Attention(int(options_->lostFeatures));
}

void SaveOptionsJpeg::on_spinBoxQ_valueChanged(int value)
{
    // Clamped while still signed: -1 cast to unsigned would become a huge quality.
    options_->quality = unsigned(std::clamp(value, 0, 100));
}

} // namespace Tavno::Document::FileFormat
