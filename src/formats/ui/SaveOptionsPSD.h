#pragma once

#include <QWidget>

class Ui_SaveOptionsPSDClass;

namespace Tavno::Document::FileFormat {

class FileSaveOptionsPSD;

// The options panel of PSD and PSB: keep transparency, the profile, EXIF/IPTC and the
// layers. It edits its record in place and announces the lost features after every change of a
// kept feature.
class SaveOptionsPSD : public QWidget {
    Q_OBJECT

public:
    explicit SaveOptionsPSD(FileSaveOptionsPSD* options);
    ~SaveOptionsPSD() override;

signals:
    void Attention(int lostFeatures);

private slots:
    void on_chAlpha_clicked(bool used);
    void on_chProfile_clicked(bool used);
    void on_chExif_clicked(bool used);
    void on_chLayers_clicked(bool used);

private:
    FileSaveOptionsPSD* options_;
    Ui_SaveOptionsPSDClass* ui_;
};

} // namespace Tavno::Document::FileFormat
