#pragma once

#include "core/base/SmartPtr.h"
#include "core/geometry/Size.h"
#include "document/ScriptablePtr.h"
#include "formats/FileFormatTypes.h"
#include "formats/ImageInfoStruct.h"

#include <QDateTime>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <list>
#include <vector>

class QIODevice;
class QImage;
class QWidget;

namespace Tavno::DataStorage {
class PixelPlane;
class ProgressData;
} // namespace Tavno::DataStorage
namespace Tavno::Document {
class MetaData;
struct snapshots_t;
} // namespace Tavno::Document

namespace Tavno::Document::FileFormat {

class FileFormatBase;
class FileSaveOptionsBase;

// The build switches of the format groups.
bool enabledTavno();
bool enabledPSD();
bool enabledRAW();
bool enabledImages();
bool enabledHDR();

// Puts file times into document metadata: "/STD" "DateTime" (modified) and "CreationDate"
// (created), where the file's own "/TMP/IFD0" "DateTime" and "/EXIF" "DateTimeOriginal" win.
// Null metadata: nothing.
void SetTimeTags(Tavno::Document::shared_ptr<Tavno::Document::MetaData>& metaData, QDateTime created,
                 QDateTime modified);

// The format registry: owns one object of each registered format, knows which extensions
// belong to which, picks the format for a file name and an action, and is the single door
// through which files are read and written (loads try every format in turn, starting with
// the one the extension picks; saves replace their target only once complete, SafeSaveFile).
//
// Threads: a registry serves one thread at a time and takes no locks; the lookups reorder its
// lists (the last matched format comes first), so two threads must never use one registry at
// once. Messages are shown only on the registry's own thread, never when silent.
class FileFormatManager : public QObject {
    Q_OBJECT

public:
    enum eAction : int { eLoad = 0, eSave = 1 };

    // One extension of a format, as written in its filter (lower case).
    struct CodecInfo {
        QString extension;
        FileFormatBase* format;
    };

    // The groups of the build switches.
    explicit FileFormatManager(QObject* parent = nullptr);
    FileFormatManager(bool native, bool psd, bool raw, bool common, bool hdr, QObject* parent = nullptr);
    ~FileFormatManager() override;

    void SetSilentMode(bool silent) { silent_ = silent; }
    bool IsSilentMode() const { return silent_; }
    // Stored in every registered format; the registry keeps no copy.
    void SetLoadingCapabilities(LoadCapabilityFlags capabilities);
    void SetDemosaicMode(eDemosaicMode mode);
    eDemosaicMode DemosaicMode() const { return demosaicMode_; }

    // The format for an extension (Algorithms of the registry): for save only formats that
    // can save an image of that larger side; the last match wins and moves to the front of
    // both lists. Without a match: null when strict, else the first candidate (no reorder).
    FileFormatBase* GetCodec(const QString& ext, eAction action, unsigned int size, bool strict) const;
    // The pattern texts ("*.jpg *.jpeg") in the current format order; for save only formats
    // that can save.
    QStringList SupportedExtensions(eAction action) const;
    bool IsSupportedExtension(const QString& ext, eAction action) const;
    // Per format type its extensions joined by commas ("jpg,jpeg").
    QMap<eFileType, QString> GetFileTypesMap() const;
    // The open dialog's choice; empty when cancelled.
    QStringList GetOpenFileNames(QWidget* parent, const QString& folder, bool single) const;

    // The formats and extension entries in their current order.
    const std::vector<FileFormatBase*>& Formats() const { return formats_; }
    const std::vector<CodecInfo>& Extensions() const { return extensions_; }

    // ---- loading (never throw; the last error tells why a load failed) ----
    bool LoadData(const QString& name, Tavno::Document::snapshots_t& states,
                  Tavno::DataStorage::ProgressData* progress) const;
    bool LoadPlane(const QString& name, Tavno::DataStorage::PixelPlane& plane,
                   Tavno::Document::shared_ptr<Tavno::Document::MetaData>& metaData, QImage* thumbnail,
                   Tavno::DataStorage::ProgressData* progress) const;
    bool LoadRawData(const QString& name, Tavno::DataStorage::PixelPlane& plane,
                     Tavno::Document::shared_ptr<Tavno::Document::MetaData>& metaData,
                     Tavno::DataStorage::ProgressData* progress);
    bool LoadMetaInfo(const QString& name, Tavno::Document::shared_ptr<Tavno::Document::MetaData>& metaData) const;
    bool GetImageInfo(QString name, ImageInfoStruct& info) const;
    bool LoadThumbnail(QString name, QImage& image, unsigned int size,
                       Tavno::DataStorage::ProgressData* progress) const;
    std::list<Tavno::Detail::SizeT<int>> GetThumbnailSizes(QString name) const;

    bool LoadData(QIODevice* dev, const QString& ext, Tavno::Document::snapshots_t& states,
                  Tavno::DataStorage::ProgressData* progress) const;
    bool LoadPlane(QIODevice* dev, const QString& ext, Tavno::DataStorage::PixelPlane& plane,
                   Tavno::Document::shared_ptr<Tavno::Document::MetaData>& metaData, QImage* thumbnail,
                   Tavno::DataStorage::ProgressData* progress) const;
    bool LoadRawData(QIODevice* dev, const QString& ext, Tavno::DataStorage::PixelPlane& plane,
                     Tavno::Document::shared_ptr<Tavno::Document::MetaData>& metaData,
                     Tavno::DataStorage::ProgressData* progress);
    bool LoadMetaInfo(QIODevice* dev, const QString& ext,
                      Tavno::Document::shared_ptr<Tavno::Document::MetaData>& metaData) const;
    bool LoadThumbnail(QIODevice* dev, QString ext, QImage& image, unsigned int size,
                       Tavno::DataStorage::ProgressData* progress) const;

    // Through the open dialog, which is shown again after a failed load.
    bool LoadDataWithDialog(QWidget* parent, const QString& folder, Tavno::Document::snapshots_t& states,
                            Tavno::DataStorage::ProgressData* progress) const;
    bool LoadPlaneWithDialog(QWidget* parent, const QString& folder, Tavno::DataStorage::PixelPlane& plane,
                             Tavno::Document::shared_ptr<Tavno::Document::MetaData>& metaData, QImage* thumbnail,
                             Tavno::DataStorage::ProgressData* progress) const;
    bool LoadRawDataWithDialog(QWidget* parent, const QString& folder, Tavno::DataStorage::PixelPlane& plane,
                               Tavno::Document::shared_ptr<Tavno::Document::MetaData>& metaData,
                               Tavno::DataStorage::ProgressData* progress);

    // ---- saving ----
    // Through the save dialog; null when cancelled.
    Tavno::SmartPtr<FileSaveOptionsBase> GetSaveOptions(QWidget* parent, const QString& path,
                                                        Tavno::Document::snapshots_t& states,
                                                        const Tavno::DataStorage::PixelPlane& plane) const;
    Tavno::SmartPtr<FileSaveOptionsBase> GetSaveOptions(
        QWidget* parent, const QString& path, const Tavno::DataStorage::PixelPlane& plane,
        const Tavno::Document::shared_ptr<Tavno::Document::MetaData>& metaData) const;
    // Options with panel for writing to a device, without dialog.
    Tavno::SmartPtr<FileSaveOptionsBase> GetSaveOptions(
        QIODevice* dev, const QString& ext, const Tavno::DataStorage::PixelPlane& plane,
        const Tavno::Document::shared_ptr<Tavno::Document::MetaData>& metaData) const;
    Tavno::SmartPtr<FileSaveOptionsBase> GetSaveOptions(QIODevice* dev, const QString& ext,
                                                        Tavno::Document::snapshots_t& states,
                                                        const Tavno::DataStorage::PixelPlane& plane) const;
    // Options without panel and without dialog.
    Tavno::SmartPtr<FileSaveOptionsBase> GetNativeSaveOptions(
        QIODevice* dev, const QString& ext, const Tavno::DataStorage::PixelPlane& plane,
        const Tavno::Document::shared_ptr<Tavno::Document::MetaData>& metaData) const;
    Tavno::SmartPtr<FileSaveOptionsBase> GetNativeSaveOptions(
        const QString& name, const Tavno::DataStorage::PixelPlane& plane,
        const Tavno::Document::shared_ptr<Tavno::Document::MetaData>& metaData) const;
    Tavno::SmartPtr<FileSaveOptionsBase> GetNativeSaveOptions(const QString& name, Tavno::Document::snapshots_t& states,
                                                              const Tavno::DataStorage::PixelPlane& plane) const;
    // A finished record for a chosen format: CreateSaveOptions, then FinalizeSaveOptions.
    Tavno::SmartPtr<FileSaveOptionsBase> MakeSaveOptions(
        const FileFormatBase* format, const Tavno::Document::snapshots_t* states,
        const Tavno::DataStorage::PixelPlane& plane,
        const Tavno::Document::shared_ptr<Tavno::Document::MetaData>& metaData, bool withPanel) const;
    // The record a save dialog shows for a format: features collected (the document form when
    // states is set), record created with or without its panel, lost features recomputed; the
    // data to save is not in it yet.
    Tavno::SmartPtr<FileSaveOptionsBase> CreateSaveOptions(
        const FileFormatBase* format, const Tavno::Document::snapshots_t* states,
        const Tavno::DataStorage::PixelPlane& plane,
        const Tavno::Document::shared_ptr<Tavno::Document::MetaData>& metaData, bool withPanel) const;
    // Puts the data to save into the record, by `format`'s rules (which need not be the
    // record's own format: a dialog's record goes on whatever format the typed name selects).
    void FinalizeSaveOptions(const FileFormatBase* format, Tavno::SmartPtr<FileSaveOptionsBase>& options,
                             const Tavno::Document::snapshots_t* states, const Tavno::DataStorage::PixelPlane& plane,
                             const Tavno::Document::shared_ptr<Tavno::Document::MetaData>& metaData) const;

    // Writes what the options describe. Without a device of the options: through a
    // SafeSaveFile, which takes the target's place only once complete, so a failure at any
    // point leaves the target as it was and no temporary file behind; the last error then names
    // the file and the reason (the system's, where a write failed). A device of the caller's is
    // written directly. An exception of the conversion passes to the caller (the device is
    // cleared, the temporary file removed).
    bool Save(const Tavno::SmartPtr<FileSaveOptionsBase>& options, Tavno::DataStorage::ProgressData* progress) const;

    // Emit ShowWarning("Error", last error) when not silent and on the registry's thread.
    void ShowLoadError() const;
    void ShowSaveError() const;

    // The message of the last failure; empty after a success.
    const QString& LastError() const { return lastError; }
    // The file last loaded by name or saved.
    const QString& LastPath() const { return lastPath; }

    mutable QString lastError;
    mutable QString lastPath;

signals:
    void ShowWarning(QString title, QString msg) const;

private:
    void Init(bool native, bool psd, bool raw, bool common, bool hdr);
    // The rewinding loop of one format operation over one device.
    template <class Op>
    bool RunFormatLoop(QIODevice* dev, Op&& op) const;
    // Loads a file by name: open, look up, rewinding loop, time tags.
    template <class Op>
    bool LoadByName(const QString& name, Op&& op, Tavno::Document::shared_ptr<Tavno::Document::MetaData>* metaData,
                    Tavno::Document::snapshots_t* states) const;
    Tavno::SmartPtr<FileSaveOptionsBase> SaveOptionsWithDialog(
        QWidget* parent, const QString& path, Tavno::Document::snapshots_t* states,
        const Tavno::DataStorage::PixelPlane& plane,
        const Tavno::Document::shared_ptr<Tavno::Document::MetaData>& metaData) const;
    Tavno::SmartPtr<FileSaveOptionsBase> SaveOptionsWithoutDialog(
        QIODevice* dev, const QString& ext, const QString& name, const Tavno::Document::snapshots_t* states,
        const Tavno::DataStorage::PixelPlane& plane,
        const Tavno::Document::shared_ptr<Tavno::Document::MetaData>& metaData, bool withPanel) const;
    bool SaveToTemporary(const Tavno::SmartPtr<FileSaveOptionsBase>& options,
                         Tavno::DataStorage::ProgressData* progress) const;
    void ShowError() const;

    bool silent_ = false;
    eDemosaicMode demosaicMode_ = eDemosaicDefault;
    // Reordered by the const lookups.
    mutable std::vector<FileFormatBase*> formats_;
    mutable std::vector<CodecInfo> extensions_;
};

} // namespace Tavno::Document::FileFormat
