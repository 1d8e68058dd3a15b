#pragma once

#include <QWidget>

class Ui_SaveOptionsPNGClass;

namespace Tavno::Document::FileFormat {

class FileSaveOptionsPNG;

// The options panel of PNG: keep transparency and the profile, interlacing, resolution and
// compression level. It edits its record in place and announces the lost features after every
// change of a kept feature.
class SaveOptionsPNG : public QWidget {
    Q_OBJECT

public:
    explicit SaveOptionsPNG(FileSaveOptionsPNG* options);
    ~SaveOptionsPNG() override;

signals:
    void Attention(int lostFeatures);

private slots:
    void on_chAlpha_clicked(bool used);
    void on_chProfile_clicked(bool used);
    void on_chInterlaced_clicked(bool used);
    void on_chResolution_clicked(bool used);
    void on_spinBoxCompr_valueChanged(int value);

private:
    FileSaveOptionsPNG* options_;
    Ui_SaveOptionsPNGClass* ui_;
};

} // namespace Tavno::Document::FileFormat
