#pragma once

// The seam through which the format framework reaches its user interface: the save-option
// panels and the open and save dialogs live in libraries above this one and register their
// factories once at start-up (the ui library's initFormatUi(), later the file dialog's).
// Without a registered factory a record has no panel and a dialog is taken as cancelled.

#include "core/base/SmartPtr.h"
#include "document/ScriptablePtr.h"

#include <QString>
#include <QStringList>

class QObject;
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

// The record classes that have panels.
enum eSaveOptionsKind : int {
    eOptionsTavno,
    eOptionsBMP,
    eOptionsJpeg,
    eOptionsPNG,
    eOptionsTiff,
    eOptionsPSD,
    eOptionsHDR,
};

// Makes the panel of a record (the record of that kind, fully built); the panel edits it in
// place. Null when no panel can be made (off the GUI thread, for one).
using SaveOptionsPanelFactory = QObject* (*)(eSaveOptionsKind kind, FileSaveOptionsBase* record);

// The open dialog: exec() runs it modally; the chosen names are read afterwards.
class ILoadFileDialog {
public:
    virtual ~ILoadFileDialog();
    virtual bool exec() = 0;
    virtual QStringList fileNames() const = 0;
};

// The save dialog: exec() runs it modally; on acceptance it holds finished save options with
// the file name set.
class ISaveFileDialog {
public:
    virtual ~ISaveFileDialog();
    virtual bool exec() = 0;
    virtual Tavno::SmartPtr<FileSaveOptionsBase> options() const = 0;
};

// What a save dialog is opened with: the document form (states and composite plane) when
// states is set, else the one-image form (plane and metadata).
struct SaveDialogRequest {
    QWidget* parent = nullptr;
    const FileFormatManager* manager = nullptr;
    // The format to start with; may be null.
    const FileFormatBase* format = nullptr;
    QString folder;
    QString name;
    Tavno::Document::snapshots_t* states = nullptr;
    const Tavno::DataStorage::PixelPlane* plane = nullptr;
    Tavno::Document::shared_ptr<Tavno::Document::MetaData> metaData;
};

using LoadFileDialogFactory = ILoadFileDialog* (*)(QWidget* parent, const FileFormatManager* manager,
                                                   const QString& folder, bool single);
using SaveFileDialogFactory = ISaveFileDialog* (*)(const SaveDialogRequest& request);

// Registration, once at start-up before worker threads run (a later call replaces).
void SetSaveOptionsPanelFactory(SaveOptionsPanelFactory factory);
void SetFileDialogFactories(LoadFileDialogFactory load, SaveFileDialogFactory save);

// Null without a factory.
QObject* CreateSaveOptionsPanel(eSaveOptionsKind kind, FileSaveOptionsBase* record);
ILoadFileDialog* CreateLoadFileDialog(QWidget* parent, const FileFormatManager* manager, const QString& folder,
                                      bool single);
ISaveFileDialog* CreateSaveFileDialog(const SaveDialogRequest& request);

} // namespace Tavno::Document::FileFormat
