#pragma once

#include <QWidget>

class Ui_SaveOptionsTavnoClass;

namespace Tavno::Document::FileFormat {

class FileSaveOptionsTavno;

// The options panel of the native format: keep the profile, keep EXIF and IPTC. It edits its
// record in place and announces the lost features after every change of a kept feature.
class SaveOptionsTavno : public QWidget {
    Q_OBJECT

public:
    explicit SaveOptionsTavno(FileSaveOptionsTavno* options);
    ~SaveOptionsTavno() override;

signals:
    void Attention(int lostFeatures);

private slots:
    void on_chProfile_clicked(bool used);
    void on_chExif_clicked(bool used);

private:
    FileSaveOptionsTavno* options_;
    Ui_SaveOptionsTavnoClass* ui_;
};

} // namespace Tavno::Document::FileFormat
