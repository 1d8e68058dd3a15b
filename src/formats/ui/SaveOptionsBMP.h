#pragma once

#include <QWidget>

class Ui_SaveOptionsBMPClass;

namespace Tavno::Document::FileFormat {

class FileSaveOptionsBMP;

// The options panel of BMP: keep transparency, run-length compression (grey only) and row
// order. It edits its record in place and announces the lost features after every change of a
// kept feature.
class SaveOptionsBMP : public QWidget {
    Q_OBJECT

public:
    explicit SaveOptionsBMP(FileSaveOptionsBMP* options);
    ~SaveOptionsBMP() override;

signals:
    void Attention(int lostFeatures);

private slots:
    void on_chAlpha_clicked(bool used);
    void on_chProfile_clicked(bool used);
    void on_chFlip_clicked(bool used);
    void on_chCompress_clicked(bool used);

private:
    FileSaveOptionsBMP* options_;
    Ui_SaveOptionsBMPClass* ui_;
};

} // namespace Tavno::Document::FileFormat
