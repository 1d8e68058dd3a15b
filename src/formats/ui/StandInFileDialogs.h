#pragma once

#include "core/base/SmartPtr.h"
#include "formats/FormatUiHooks.h"

namespace Tavno::Document::FileFormat {

// Open and save dialogs over QFileDialog, listing the registry's formats, until the system's
// own file dialog takes their place. The save dialog builds its options without a panel.
class StandInLoadFileDialog : public ILoadFileDialog {
public:
    StandInLoadFileDialog(QWidget* parent, const FileFormatManager* manager, const QString& folder, bool single);
    bool exec() override;
    QStringList fileNames() const override { return names_; }

private:
    QWidget* parent_;
    const FileFormatManager* manager_;
    QString folder_;
    bool single_;
    QStringList names_;
};

class StandInSaveFileDialog : public ISaveFileDialog {
public:
    explicit StandInSaveFileDialog(const SaveDialogRequest& request);
    bool exec() override;
    Tavno::SmartPtr<FileSaveOptionsBase> options() const override;

private:
    SaveDialogRequest request_;
    Tavno::SmartPtr<FileSaveOptionsBase> options_;
};

} // namespace Tavno::Document::FileFormat
