#pragma once

#include <QWidget>

class Ui_SaveOptionsTiffClass;

namespace Tavno::Document::FileFormat {

class FileSaveOptionsTiff;

// The options panel of TIFF: compression (JPEG only where the document allows it), byte and
// pixel order, kept features and the JPEG quality; the division controls are hidden. It edits
// its record in place and announces the lost features after every change of a kept feature.
class SaveOptionsTiff : public QWidget {
    Q_OBJECT

public:
    explicit SaveOptionsTiff(FileSaveOptionsTiff* options);
    ~SaveOptionsTiff() override;

signals:
    void Attention(int lostFeatures);

private slots:
    void on_chAlpha_clicked(bool used);
    void on_chProfile_clicked(bool used);
    void on_chExif_clicked(bool used);
    void on_chLayers_clicked(bool used);
    void on_spinBoxQ_valueChanged(int value);
    void on_spinBoxRPS_valueChanged(int value);
    void on_spinBoxWd_valueChanged(int value);
    void on_spinBoxHg_valueChanged(int value);
    void OnCompression(bool checked);
    void OnCompressionJpeg(bool checked);
    void OnDivisionChanged(bool checked);
    void OnEndianChanged(bool checked);
    void OnPlanarChanged(bool checked);

private:
    // The rows-per-strip box's range and step for the current minimum, without feedback.
    void updateRowsBox();

    FileSaveOptionsTiff* options_;
    Ui_SaveOptionsTiffClass* ui_;
};

} // namespace Tavno::Document::FileFormat
