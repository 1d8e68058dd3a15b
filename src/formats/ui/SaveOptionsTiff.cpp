/*
 * Shows a TIFF options record and keeps controls and record consistent while the user edits. The
 * radio buttons drive the record through their toggled signals, so checking a button in code has
 * the same effect as a user's choice, and setup relies on this. JPEG compression is the special
 * case: it forces interleaved samples and a minimum strip height, and leaving it lifts both
 * limits. Keeping alpha can in turn push the choice from JPEG to Deflate.
 */
#include "formats/ui/SaveOptionsTiff.h"

#include "formats/tiff/FileSaveOptionsTiff.h"
#include "formats/ui/PanelSupport.h"

#include "ui_SaveOptionsTiff.h"

#include <QSignalBlocker>

#include <algorithm>

namespace Tavno::Document::FileFormat {

namespace {
// Bits of the allowed-compressions mask.
constexpr int kAllowNone = 1, kAllowLZW = 2, kAllowPackBits = 4, kAllowDeflate = 8, kAllowJpeg = 16;
} // namespace

SaveOptionsTiff::SaveOptionsTiff(FileSaveOptionsTiff* options)
    : QWidget(nullptr), options_(options), ui_(new Ui_SaveOptionsTiffClass)
{
    ui_->setupUi(this);
    ui_->groupDivision->hide();
    // Connected after setupUi, so the form's own defaults do not reach the record, but before the
    // buttons are set below, so the stored choices do run the handlers.
    connect(ui_->radioButtonNone, &QAbstractButton::toggled, this, &SaveOptionsTiff::OnCompression);
    connect(ui_->radioButtonLZW, &QAbstractButton::toggled, this, &SaveOptionsTiff::OnCompression);
    connect(ui_->radioButtonPB, &QAbstractButton::toggled, this, &SaveOptionsTiff::OnCompression);
    connect(ui_->radioButtonDeflate, &QAbstractButton::toggled, this, &SaveOptionsTiff::OnCompression);
    connect(ui_->radioButtonJPEG, &QAbstractButton::toggled, this, &SaveOptionsTiff::OnCompressionJpeg);
    connect(ui_->radioButtonII, &QAbstractButton::toggled, this, &SaveOptionsTiff::OnEndianChanged);
    connect(ui_->radioButtonMM, &QAbstractButton::toggled, this, &SaveOptionsTiff::OnEndianChanged);
    connect(ui_->radioButtonContig, &QAbstractButton::toggled, this, &SaveOptionsTiff::OnPlanarChanged);
    connect(ui_->radioButtonPlanar, &QAbstractButton::toggled, this, &SaveOptionsTiff::OnPlanarChanged);

    options_->OptionsToLostFeatures();
    SetupFeatureBox(ui_->chAlpha, *options_, eCapAlpha, eLostAlpha);
    SetupFeatureBox(ui_->chProfile, *options_, eCapProfile, eLostProfile);
    SetupFeatureBox(ui_->chExif, *options_, eCapExif, eLostExif);
    ui_->chLayers->hide();

    // 0x4D4D is "MM", big-endian; any other value is shown as "II", little-endian.
    if (options_->format == 0x4D4D)
        ui_->radioButtonMM->setChecked(true);
    else
        ui_->radioButtonII->setChecked(true);
    if (options_->planar == 1)
        ui_->radioButtonContig->setChecked(true);
    else
        ui_->radioButtonPlanar->setChecked(true);

    const int allowed = options_->allowedCompressions;
    ui_->radioButtonNone->setEnabled(allowed & kAllowNone);
    ui_->radioButtonLZW->setEnabled(allowed & kAllowLZW);
    ui_->radioButtonPB->setEnabled(allowed & kAllowPackBits);
    ui_->radioButtonDeflate->setEnabled(allowed & kAllowDeflate);
    ui_->radioButtonJPEG->setEnabled(allowed & kAllowJpeg);

    ui_->spinBoxQ->setValue(int(options_->quality));
    ui_->radioButtonW->setEnabled(options_->smallImage);
    ui_->radioButtonS->setEnabled(options_->stripsPossible);

    // A stored choice the document does not allow falls back to no compression. Checking a
    // button runs its handlers, JPEG's rules included.
    QAbstractButton* stored = nullptr;
    // Example: with allowed = 15 (1 + 2 + 4 + 8) a stored compression of 7 needs bit 16, and 15 &
    // 16 is 0, so the panel falls back to none.
    int storedBit = 0;
    switch (options_->compression) {
    case 5:
        stored = ui_->radioButtonLZW, storedBit = kAllowLZW;
        break;
    case 32773:
        stored = ui_->radioButtonPB, storedBit = kAllowPackBits;
        break;
    case 8:
        stored = ui_->radioButtonDeflate, storedBit = kAllowDeflate;
        break;
    case 7:
        stored = ui_->radioButtonJPEG, storedBit = kAllowJpeg;
        break;
    default:
        break;
    }
    if (stored && (allowed & storedBit)) {
        // With JPEG stored, this already changes the record: a planar value of 2 becomes 1 and the
        // strip height is adjusted.
        stored->setChecked(true);
    } else {
        ui_->radioButtonNone->setChecked(true);
        // Written directly because setChecked emits nothing when the form already has this button
        // checked.
        options_->compression = 1;
    }
    // OnCompressionJpeg fills the box only when the JPEG button toggles; for the other
    // compressions it is filled here.
    updateRowsBox();
    ui_->LabelCS->setText(
        ColorSpaceLabel(options_->colorSpace, options_->bitsPerSample, bool(options_->docFeatures & eCapAlpha)));
}

SaveOptionsTiff::~SaveOptionsTiff()
{
    delete ui_;
}

void SaveOptionsTiff::updateRowsBox()
{
    // Raising the minimum can move the box's value and emit valueChanged. With the box at 1, a new
    // minimum of 16 and 64 rows in the record, the slot would store 16 before the last line reads
    // the 64.
    const QSignalBlocker block(ui_->spinBoxRPS);
    const int minimum = int(options_->minRowsPerStrip);
    ui_->spinBoxRPS->setMinimum(minimum);
    // The step equals the minimum, so under JPEG the arrows go 16, 32, 48.
    ui_->spinBoxRPS->setSingleStep(minimum);
    ui_->spinBoxRPS->setValue(int(options_->rowsPerStrip));
}

void SaveOptionsTiff::on_chAlpha_clicked(bool used)
{
    options_->SetUsedAlpha(used);
    MarkFeatureLost(ui_->chAlpha, *options_, eLostAlpha, used);
    options_->allowedCompressions = options_->AllowedCompressions(used);
    ui_->radioButtonJPEG->setEnabled(options_->allowedCompressions & kAllowJpeg);
    // Disabling the JPEG button does not uncheck it, so the choice has to be moved. Checking
    // Deflate unchecks JPEG, which runs OnCompressionJpeg(false) to lift the strip and planar
    // limits, and OnCompression then stores 8.
    if (used && options_->compression == 7)
        ui_->radioButtonDeflate->setChecked(true);
    emit Attention(int(options_->lostFeatures));
}

void SaveOptionsTiff::on_chProfile_clicked(bool used)
{
    options_->SetUsedProfile(used);
    MarkFeatureLost(ui_->chProfile, *options_, eLostProfile, used);
    emit Attention(int(options_->lostFeatures));
}

void SaveOptionsTiff::on_chExif_clicked(bool used)
{
    options_->SetUsedExif(used);
    MarkFeatureLost(ui_->chExif, *options_, eLostExif, used);
    emit Attention(int(options_->lostFeatures));
}

void SaveOptionsTiff::on_chLayers_clicked(bool used)
{
    options_->SetUsedLayers(used);
    MarkFeatureLost(ui_->chLayers, *options_, eLostLayers, used);
    emit Attention(int(options_->lostFeatures));
}

void SaveOptionsTiff::on_spinBoxQ_valueChanged(int value)
{
    options_->quality = unsigned(std::clamp(value, 0, 100));
}

void SaveOptionsTiff::on_spinBoxRPS_valueChanged(int value)
{
    // A negative value becomes 0 before the cast, then is raised to the minimum. With limits 16
    // and 200, 5 is stored as 16 and 500 as 200.
    const unsigned v = unsigned(std::max(value, 0));
    if (v < options_->minRowsPerStrip)
        options_->rowsPerStrip = options_->minRowsPerStrip;
    else
        options_->rowsPerStrip = std::min(v, options_->maxRowsPerStrip);
}

void SaveOptionsTiff::on_spinBoxWd_valueChanged(int value)
{
    // Kept within 16 to 640: 5 is stored as 16, 1000 as 640.
    options_->tileWidth = unsigned(std::clamp(value, 16, 640));
}

void SaveOptionsTiff::on_spinBoxHg_valueChanged(int value)
{
    options_->tileHeight = unsigned(std::clamp(value, 16, 640));
}

void SaveOptionsTiff::OnCompression(bool checked)
{
    // One change of choice raises toggled twice, false from the old button and true from the new
    // one; only the second may write the record.
    if (!checked)
        return;
    // The values are TIFF's compression codes. JPEG is missing from the chain because its button
    // has its own handler.
    if (ui_->radioButtonNone->isChecked())
        options_->compression = 1;
    else if (ui_->radioButtonLZW->isChecked())
        options_->compression = 5;
    else if (ui_->radioButtonPB->isChecked())
        options_->compression = 32773;
    else if (ui_->radioButtonDeflate->isChecked())
        options_->compression = 8;
}

void SaveOptionsTiff::OnCompressionJpeg(bool checked)
{
    if (checked) {
        // JPEG strips hold interleaved samples in whole blocks of 16 rows.
        options_->compression = 7;
        options_->planar = 1;
        // Contig is checked before Planar is disabled, so the selection does not stay on a
        // disabled button.
        ui_->radioButtonContig->setChecked(true);
        ui_->radioButtonPlanar->setEnabled(false);
        options_->minRowsPerStrip = 16;
        // An image that allows at most 10 rows per strip cannot fill a block of 16: strips are
        // then disabled and the record takes 10 rows.
        if (options_->maxRowsPerStrip >= 16) {
            ui_->radioButtonS->setEnabled(options_->stripsPossible);
            options_->rowsPerStrip =
                std::min(FileSaveOptionsTiff::JpegRowsPerStrip(options_->rowsPerStrip), options_->maxRowsPerStrip);
        } else {
            ui_->radioButtonS->setEnabled(false);
            options_->rowsPerStrip = options_->maxRowsPerStrip;
        }
    } else {
        // Only the limits are lifted. The planar value and rows per strip that JPEG set stay in
        // the record until the user changes them.
        ui_->radioButtonPlanar->setEnabled(true);
        options_->minRowsPerStrip = 1;
        ui_->radioButtonS->setEnabled(options_->stripsPossible);
    }
    updateRowsBox();
}

void SaveOptionsTiff::OnDivisionChanged(bool checked)
{
    if (!checked)
        return;
    const int division = ui_->radioButtonT->isChecked() ? 2 : ui_->radioButtonS->isChecked() ? 1 : 0;
    options_->division = division;
    ui_->stackedWidget->setCurrentIndex(division);
}

void SaveOptionsTiff::OnEndianChanged(bool checked)
{
    // Both byte-order buttons share this slot, so the button that became checked decides the
    // value.
    if (checked)
        options_->format = ui_->radioButtonMM->isChecked() ? 0x4D4D : 0x4949;
}

void SaveOptionsTiff::OnPlanarChanged(bool checked)
{
    // TIFF's planar configuration: 1 interleaves the samples of a pixel, 2 stores each sample in
    // its own plane.
    if (checked)
        options_->planar = ui_->radioButtonContig->isChecked() ? 1 : 2;
}

} // namespace Tavno::Document::FileFormat
