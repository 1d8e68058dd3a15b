#pragma once

#include <QWidget>

class Ui_SaveOptionsHDRClass;

namespace Tavno::Document::FileFormat {

class FileSaveOptionsHDR;

// The Radiance panel: an empty widget (the format keeps no feature and has no parameter).
class SaveOptionsHDR : public QWidget {
    Q_OBJECT

public:
    explicit SaveOptionsHDR(FileSaveOptionsHDR* options);
    ~SaveOptionsHDR() override;

signals:
    void Attention(int lostFeatures);

private:
    FileSaveOptionsHDR* options_;
    Ui_SaveOptionsHDRClass* ui_;
};

} // namespace Tavno::Document::FileFormat
