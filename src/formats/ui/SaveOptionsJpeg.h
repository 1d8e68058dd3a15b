#pragma once

#include <QWidget>

class Ui_SaveOptionsJpegClass;

namespace Tavno::Document::FileFormat {

class FileSaveOptionsJpeg;

// The options panel of JPEG: keep the profile and EXIF/IPTC, and the quality. It edits its
// record in place and announces the lost features after every change of a kept feature.
class SaveOptionsJpeg : public QWidget {
    Q_OBJECT

public:
    explicit SaveOptionsJpeg(FileSaveOptionsJpeg* options);
    ~SaveOptionsJpeg() override;

signals:
    void Attention(int lostFeatures);

private slots:
    void on_chProfile_clicked(bool used);
    void on_chExif_clicked(bool used);
    void on_spinBoxQ_valueChanged(int value);

private:
    FileSaveOptionsJpeg* options_;
    Ui_SaveOptionsJpegClass* ui_;
};

} // namespace Tavno::Document::FileFormat
