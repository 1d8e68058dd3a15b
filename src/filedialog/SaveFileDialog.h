#pragma once

#include "core/base/SmartPtr.h"
#include "document/ScriptablePtr.h"
#include "formats/FormatUiHooks.h"

#include <QObject>
#include <QString>

class QWidget;

namespace Tavno::DataStorage {
class PixelPlane;
}
namespace Tavno::Document {
class MetaData;
struct snapshots_t;
} // namespace Tavno::Document

namespace Tavno::Document::FileFormat {

class FileFormatBase;
class FileFormatManager;
class FileSaveOptionsBase;
class TavnoFileDialog;

// Asks for the name, format and options of a save: in the system's own window the type list
// chooses the format, whose options panel can be shown and whose losses the lost-data line
// names; under the preference "SystemFileDialog" the platform's dialog, then the panel alone.
// On acceptance the options are finished, with the chosen path as their file name.
class SaveFileDialog : public QObject, public ISaveFileDialog {
    Q_OBJECT

public:
    explicit SaveFileDialog(const SaveDialogRequest& request);
    ~SaveFileDialog() override;

    bool exec() override;
    Tavno::SmartPtr<FileSaveOptionsBase> options() const override;
    // The format the options are made for now.
    const FileFormatBase* codec() const { return codec_; }
    // The file a chosen name saves to: the name itself when its extension names a format that
    // can write the image, else the name without the dots and blanks at its end, with the
    // current format's extension appended unless it names one then, so the extension always
    // says what the file holds.
    QString targetFor(const QString& name) const;

private slots:
    void OnFilterSelected(const QString& filter);
    void OnFinished(int result);
    void OnButtonOptionsToggled(bool);
    // The type list follows a typed extension that names a format.
    void OnNameEdited(const QString& text);

private:
    void Init(const QString& directory, const QString& fileName, unsigned size);
    void OnCodecChanged();
    void ShowOptionsPanel();
    void HideOptionPanel();
    bool fail(const char* reason);
    // The offered format of an extension (the registry's order untouched); null when none.
    const FileFormatBase* formatForSuffix(const QString& suffix) const;
    void selectCodec(const FileFormatBase* format);

    Tavno::SmartPtr<FileSaveOptionsBase> options_;
    TavnoFileDialog* dialog_ = nullptr;
    bool useSystemDialog_ = false;
    bool confirmOverwrite_ = true;
    QWidget* parent_;
    const FileFormatManager* registry_;
    const FileFormatBase* codec_;
    Tavno::Document::snapshots_t* snapshots_;
    const Tavno::DataStorage::PixelPlane* plane_;
    Tavno::Document::shared_ptr<Tavno::Document::MetaData> meta_;
    bool optionsShown_ = false;
    QString initialPath_;
    QString filterText_;
};

} // namespace Tavno::Document::FileFormat
