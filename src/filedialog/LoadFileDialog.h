#pragma once

#include "formats/FormatUiHooks.h"

#include <QObject>
#include <QStringList>

class QWidget;

namespace Tavno::Document::FileFormat {

class FileFormatManager;
class TavnoFileDialog;

// Asks for one file or several to open, in the system's own window or, under the preference
// "SystemFileDialog", in the platform's dialog. The chosen files are absolute paths.
class LoadFileDialog : public QObject, public ILoadFileDialog {
    Q_OBJECT

public:
    LoadFileDialog(QWidget* parent, const FileFormatManager* registry, const QString& path, bool singleFile);
    ~LoadFileDialog() override;

    bool exec() override;
    QStringList fileNames() const override { return files; }

    QStringList files;

private slots:
    void OnFinished(int result);

private:
    TavnoFileDialog* dialog_ = nullptr;
    bool useSystemDialog_ = false;
    QWidget* parent_;
    const FileFormatManager* registry_;
    QString directory_;
    bool singleFile_;
    QString selectName_;
    QString filterText_;
    QStringList nameFilters_;
};

} // namespace Tavno::Document::FileFormat
