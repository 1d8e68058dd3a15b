/*
 * Reads files and devices by offering them to the registered formats one after the other until one
 * accepts. GetCodec is called first, mostly for its side effect: it puts the format that fits the
 * extension at the front of formats_, which the loops then walk. RunFormatLoop tells "not my
 * format", which goes on to the next one, from a real failure, which ends the load. After a
 * successful load of image data the metadata gets its time tags, and for named files the original
 * name as well. Loads by name only record their error in lastError, while the device loads of
 * image data also show it.
 */
#include "formats/registry/FileFormatManager.h"

#include "core/files/FileErrorText.h"
#include "core/files/OpenRegularFile.h"
#include "core/files/ReadCheckedFile.h"

#include "colour/Profile.h"
#include "core/pixel/PixelPlane.h"
#include "document/DocumentData.h"
#include "document/MetaData.h"
#include "document/Snapshots.h"
#include "formats/FileFormatBase.h"
#include "formats/FileFormatError.h"
#include "formats/FormatUiHooks.h"
#include "formats/registry/FormatCatalogue.h"
#include "formats/tags/WallClockDateTime.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QThread>

#include <memory>

namespace Tavno::Document::FileFormat {

using Tavno::DataStorage::PixelPlane;
using Tavno::DataStorage::ProgressData;
using MetaDataPtr = Tavno::Document::shared_ptr<Tavno::Document::MetaData>;

namespace {

// The text after the last "." (the whole name when there is none).
QString extensionOf(const QString& name)
{
    return name.mid(name.lastIndexOf(QLatin1Char('.')) + 1);
}

// The stored value may be a date or a text. A text that Qt can't convert goes to ExifDateTime; the
// result can still be invalid, so callers must test it.
QDateTime asDateTime(const QVariant& value)
{
    QDateTime t = value.toDateTime();
    if (!t.isValid())
        t = ExifDateTime(value.toString().trimmed());
    return t;
}

// The state a load leaves current: the current one, or the last for a negative index.
Tavno::Document::SnapshotInfo* currentState(Tavno::Document::snapshots_t& states)
{
    if (states.snapshots.empty())
        return nullptr;
    const int n = int(states.snapshots.size());
    // With three snapshots, current -1 gives index 2, 1 gives 1, and 7 is held at 2.
    const int k = states.current < 0 ? n - 1 : std::min(states.current, n - 1);
    return &states.snapshots[std::size_t(k)];
}

// Runs f on the metadata of the current state, written back into the state afterwards.
template <class F>
void withStateMetaData(Tavno::Document::snapshots_t& states, F&& f)
{
    Tavno::Document::SnapshotInfo* state = currentState(states);
    if (!state || !state->document)
        return;
    // The document may be shared with other holders, so it is made exclusive before its metadata
    // is exchanged.
    state->document.ExclusiveData();
    MetaDataPtr meta = state->document->GetMetaData();
    if (!meta)
        return;
    // Dropped from the state first, so that making it exclusive copies nothing.
    state->document->SetMetaData(MetaDataPtr());
    // While f runs the state has no metadata, so f must work on its argument alone. It may replace
    // the pointer, which is why the result is set again below.
    f(meta);
    state->document->SetMetaData(meta);
}

// A file that every format refused may still be of a format whose reader is tied to the name
// (a TIFF renamed photo.png): then the refusal says so rather than blame the file.
QString nameRefusal(const std::vector<FileFormatBase*>& formats, QFile& file)
{
    // The first refusal found in the present format order is the one reported. The file is back at
    // its start here, since RunFormatLoop rewinds after the last format too.
    for (const FileFormatBase* f : formats) {
        const QString refusal = NameRefusalOf(f->FileFormatType(), &file, file.fileName());
        if (!refusal.isEmpty())
            return refusal;
    }
    return QString();
}

void setOriginalFilename(MetaDataPtr& meta, const QString& name)
{
    if (!meta)
        return;
    // Exclusive before writing, so that other holders of the same metadata don't see the new name.
    meta.ExclusiveData();
    auto& hints = meta->rwGetSection("/TMP/FileHints");
    if (hints)
        hints->SetValue("OriginalFilename", name);
}

// The wait cursor while a dialog's file loads, on the GUI thread of a GUI application.
class WaitCursor {
public:
    WaitCursor()
    {
        // The cast gives null for a console application or when there is no application, and the
        // cursor is then left alone.
        auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
        active_ = app && QThread::currentThread() == app->thread();
        if (active_)
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    ~WaitCursor()
    {
        // Qt stacks override cursors, so a restore may run only if the constructor has set one;
        // otherwise it would take away somebody else's.
        if (active_)
            QGuiApplication::restoreOverrideCursor();
    }

private:
    bool active_ = false;
};

} // namespace

void SetTimeTags(MetaDataPtr& metaData, QDateTime created, QDateTime modified)
{
    if (!metaData)
        return;
    // The file's own times win over those of the file system (when they can be read).
    const auto& ifd0 = metaData->GetSection("/TMP/IFD0");
    // Both times are passed by value and overwritten here: a file modified in 2024 whose own
    // "DateTime" says 2019 is tagged 2019. A value that can't be read as a date leaves the file
    // system's time in place.
    if (ifd0 && ifd0->IsExistValue("DateTime")) {
        const QDateTime t = asDateTime(ifd0->GetValue("DateTime"));
        if (t.isValid())
            modified = t;
    }
    const auto& exif = metaData->GetSection("/EXIF");
    if (exif && exif->IsExistValue("DateTimeOriginal")) {
        const QDateTime t = asDateTime(exif->GetValue("DateTimeOriginal"));
        if (t.isValid())
            created = t;
    }
    // Made exclusive only after the reads above; ifd0 and exif may belong to the shared data and
    // are not used beyond this point.
    metaData.ExclusiveData();
    auto& section = metaData->rwGetSection("/STD");
    if (!section)
        return;
    // An invalid time writes nothing, so a value already in the section stays. This happens to the
    // creation time where the file system keeps none.
    if (modified.isValid())
        section->SetValue("DateTime", modified);
    if (created.isValid())
        section->SetValue("CreationDate", created);
}

// Runs op on the formats in their current order, so GetCodec must have been called before. op must
// not call GetCodec itself: its swap during the walk could make the loop skip a format. On failure
// lastError holds the reason; on success it may still hold the refusal of an earlier format, which
// the caller has to clear.
template <class Op>
bool FileFormatManager::RunFormatLoop(QIODevice* dev, Op&& op) const
{
    // A refusal is recognised by this text inside the reader's message, so a reader must use the
    // same FormatText to let the next format try.
    const QString notThisFormat = FormatText("Bad File Format");
    for (FileFormatBase* f : formats_) {
        const bool done = op(f, dev);
        // A reader may take a failed read for the end of the data: then the file was not read,
        // whatever the reader made of the part it had, and no other format reads it either.
        if (const int error = Tavno::Files::ReadCheckedFile::readErrorOf(dev)) {
            lastError = Tavno::Files::SystemErrorText(error);
            return false;
        }
        if (done)
            return true;
        // A failure with an empty message ends the loop as well, since an empty text doesn't
        // contain the refusal.
        lastError = f->lastError;
        // Any other message: the file was of this format and its reading failed.
        if (!lastError.contains(notThisFormat, Qt::CaseSensitive))
            return false;
        // The refused reader may have left the position anywhere, and the next one must see the
        // data from its beginning.
        dev->seek(0);
    }
    return false;
}

// Callers pass either states or metaData, which says where the time tags and the name go. The file
// is checked before any format sees it, and the tags are written only after a complete load.
template <class Op>
bool FileFormatManager::LoadByName(const QString& name, Op&& op, MetaDataPtr* metaData,
                                   Tavno::Document::snapshots_t* states) const
{
    Tavno::Files::ReadCheckedFile file(name);
    if (!Tavno::Files::OpenRegularFile(file, &lastError)) {
        return false;
    }
    // No format reads anything from an empty file; its readers would each report a read error.
    if (file.size() == 0) {
        lastError = FormatText("The file is empty.");
        return false;
    }
    // These times are the fallback for SetTimeTags, used where the file carries none of its own.
    const QFileInfo info(name);
    const QDateTime created = info.birthTime();
    const QDateTime modified = info.lastModified();
    // Called to bring the fitting format to the front. Being non-strict, it returns null only when
    // the registry has no extension entries at all, not for an unknown extension.
    if (!GetCodec(extensionOf(name), eLoad, 0, false)) {
        lastError = FormatText("Bad File Format");
        return false;
    }
    if (!RunFormatLoop(&file, op)) {
        // The text is still there only if the last format tried refused too, that is, if none took
        // the file. A real reading failure keeps its own message.
        if (lastError.contains(FormatText("Bad File Format"), Qt::CaseSensitive)) {
            const QString refusal = nameRefusal(formats_, file);
            if (!refusal.isEmpty())
                lastError = refusal;
        }
        return false;
    }
    // Formats that refused before the right one was found have left their message here.
    lastError.clear();
    auto stamp = [&](MetaDataPtr& meta) {
        SetTimeTags(meta, created, modified);
        setOriginalFilename(meta, name);
    };
    if (states)
        withStateMetaData(*states, stamp);
    else if (metaData)
        stamp(*metaData);
    // Set on success only, so a failed load keeps the path of the file before it.
    lastPath = name;
    return true;
}

// ---- by name ------------------------------------------------------------------------------

bool FileFormatManager::LoadData(const QString& name, Tavno::Document::snapshots_t& states,
                                 ProgressData* progress) const
{
    return LoadByName(
        name, [&](FileFormatBase* f, QIODevice* dev) { return f->LoadData(dev, states, progress); }, nullptr, &states);
}

bool FileFormatManager::LoadPlane(const QString& name, PixelPlane& plane, MetaDataPtr& metaData, QImage* thumbnail,
                                  ProgressData* progress) const
{
    // The profile is collected apart from the plane and attached only after success, so a failed
    // load doesn't set one here.
    ProfileRef profile;
    const bool ok = LoadByName(
        name,
        [&](FileFormatBase* f, QIODevice* dev) {
            return f->LoadPlane(dev, plane, profile, metaData, thumbnail, progress);
        },
        &metaData, nullptr);
    if (ok)
        plane.setProfile(profile);
    return ok;
}

bool FileFormatManager::LoadRawData(const QString& name, PixelPlane& plane, MetaDataPtr& metaData,
                                    ProgressData* progress)
{
    ProfileRef profile;
    const bool ok = LoadByName(
        name,
        [&](FileFormatBase* f, QIODevice* dev) { return f->LoadRawData(dev, plane, profile, metaData, progress); },
        &metaData, nullptr);
    if (ok)
        plane.setProfile(profile);
    return ok;
}

// Has its own loop because the rule differs from RunFormatLoop: whatever message a format fails
// with, the next one is tried, and only a read error of the file stops the search. No time tags
// are written.
bool FileFormatManager::LoadMetaInfo(const QString& name, MetaDataPtr& metaData) const
{
    Tavno::Files::ReadCheckedFile file(name);
    if (!Tavno::Files::OpenRegularFile(file, &lastError)) {
        return false;
    }
    if (!GetCodec(extensionOf(name), eLoad, 0, false)) {
        lastError = FormatText("Bad File Format");
        return false;
    }
    // Every format reads from the start of the file.
    for (FileFormatBase* f : formats_) {
        file.seek(0);
        const bool done = f->LoadMetaInfo(&file, metaData);
        // Tested before done, since a reader may report success on the part it got before the read
        // failed.
        if (file.readError()) {
            lastError = Tavno::Files::SystemErrorText(file.readError());
            return false;
        }
        if (done)
            return true;
    }
    lastError = FormatText("Bad File Format");
    return false;
}

// Follows the same rule as LoadMetaInfo by name: any failure passes the file to the next format, a
// read error ends the search.
bool FileFormatManager::GetImageInfo(QString name, ImageInfoStruct& info) const
{
    Tavno::Files::ReadCheckedFile file(name);
    if (!Tavno::Files::OpenRegularFile(file, &lastError)) {
        return false;
    }
    if (!GetCodec(extensionOf(name), eLoad, 0, false)) {
        lastError = FormatText("Bad File Format");
        return false;
    }
    for (FileFormatBase* f : formats_) {
        file.seek(0);
        const bool done = f->GetImageInfo(&file, info);
        if (file.readError()) {
            lastError = Tavno::Files::SystemErrorText(file.readError());
            return false;
        }
        if (done)
            return true;
    }
    lastError = FormatText("Bad File Format");
    return false;
}

bool FileFormatManager::LoadThumbnail(QString name, QImage& image, unsigned int size, ProgressData* progress) const
{
    Tavno::Files::ReadCheckedFile file(name);
    if (!Tavno::Files::OpenRegularFile(file, &lastError)) {
        return false;
    }
    // The device overload does the lookup and the loop; file lives until it returns.
    return LoadThumbnail(&file, extensionOf(name), image, size, progress);
}

std::list<Tavno::Detail::SizeT<int>> FileFormatManager::GetThumbnailSizes(QString name) const
{
    Tavno::Files::ReadCheckedFile file(name);
    if (!Tavno::Files::OpenRegularFile(file, &lastError)) {
        return {};
    }
    if (!GetCodec(extensionOf(name), eLoad, 0, false)) {
        lastError = FormatText("Bad File Format");
        return {};
    }
    std::list<Tavno::Detail::SizeT<int>> sizes;
    // An empty list counts as failure here, so the loop goes on only if the format's message is
    // the refusal text.
    RunFormatLoop(&file, [&](FileFormatBase* f, QIODevice* dev) {
        sizes = f->GetThumbnailSizes(dev);
        return !sizes.empty();
    });
    return sizes;
}

// ---- from a device ------------------------------------------------------------------------

bool FileFormatManager::LoadData(QIODevice* dev, const QString& ext, Tavno::Document::snapshots_t& states,
                                 ProgressData* progress) const
{
    // Strict, unlike the loads by name: an unknown extension is refused before any reader touches
    // the device. A known one still lets all formats try, starting with its own.
    if (!GetCodec(ext, eLoad, 0, true)) {
        lastError = FormatText("Bad File Format");
        ShowLoadError();
        return false;
    }
    if (!RunFormatLoop(dev, [&](FileFormatBase* f, QIODevice* d) { return f->LoadData(d, states, progress); })) {
        ShowLoadError();
        return false;
    }
    lastError.clear();
    // A device has no file times, so the present moment stands in for both; times found in the
    // metadata still win in SetTimeTags.
    const QDateTime now = QDateTime::currentDateTime();
    withStateMetaData(states, [&](MetaDataPtr& meta) { SetTimeTags(meta, now, now); });
    return true;
}

bool FileFormatManager::LoadPlane(QIODevice* dev, const QString& ext, PixelPlane& plane, MetaDataPtr& metaData,
                                  QImage* thumbnail, ProgressData* progress) const
{
    if (!GetCodec(ext, eLoad, 0, true)) {
        lastError = FormatText("Bad File Format");
        ShowLoadError();
        return false;
    }
    // As in the load by name, the profile reaches the plane only once a format has succeeded.
    ProfileRef profile;
    if (!RunFormatLoop(dev, [&](FileFormatBase* f, QIODevice* d) {
            return f->LoadPlane(d, plane, profile, metaData, thumbnail, progress);
        })) {
        ShowLoadError();
        return false;
    }
    lastError.clear();
    plane.setProfile(profile);
    const QDateTime now = QDateTime::currentDateTime();
    SetTimeTags(metaData, now, now);
    return true;
}

bool FileFormatManager::LoadRawData(QIODevice* dev, const QString& ext, PixelPlane& plane, MetaDataPtr& metaData,
                                    ProgressData* progress)
{
    if (!GetCodec(ext, eLoad, 0, true)) {
        lastError = FormatText("Bad File Format");
        ShowLoadError();
        return false;
    }
    ProfileRef profile;
    if (!RunFormatLoop(dev, [&](FileFormatBase* f, QIODevice* d) {
            return f->LoadRawData(d, plane, profile, metaData, progress);
        })) {
        ShowLoadError();
        return false;
    }
    lastError.clear();
    plane.setProfile(profile);
    const QDateTime now = QDateTime::currentDateTime();
    SetTimeTags(metaData, now, now);
    return true;
}

// Reports through lastError only, without showing a message, and writes no time tags.
bool FileFormatManager::LoadMetaInfo(QIODevice* dev, const QString& ext, MetaDataPtr& metaData) const
{
    if (!GetCodec(ext, eLoad, 0, true)) {
        lastError = FormatText("Bad File Format");
        return false;
    }
    // The formats start where the caller left the device, not at its beginning, so the position is
    // kept and restored before each try.
    const qint64 start = dev->pos();
    for (FileFormatBase* f : formats_) {
        dev->seek(start);
        if (f->LoadMetaInfo(dev, metaData))
            return true;
    }
    lastError = FormatText("Bad File Format");
    return false;
}

bool FileFormatManager::LoadThumbnail(QIODevice* dev, QString ext, QImage& image, unsigned int size,
                                      ProgressData* progress) const
{
    // Not strict, because the overload by name passes whatever extension the file has.
    if (!GetCodec(ext, eLoad, 0, false)) {
        lastError = FormatText("Bad File Format");
        return false;
    }
    if (!RunFormatLoop(dev,
                       [&](FileFormatBase* f, QIODevice* d) { return f->LoadThumbnail(d, image, size, progress); }))
        return false;
    lastError.clear();
    return true;
}

// ---- through the open dialog --------------------------------------------------------------

namespace {

// Runs the dialog until a chosen file loads or the user cancels.
template <class Load>
bool loadWithDialog(const FileFormatManager& registry, QWidget* parent, const QString& folder, Load&& load)
{
    // The last argument asks for a single choice, so the first name below is the whole result. One
    // dialog object serves all rounds.
    std::unique_ptr<ILoadFileDialog> dialog(CreateLoadFileDialog(parent, &registry, folder, true));
    for (;;) {
        // A missing dialog counts as cancelled, which also keeps the loop from running without
        // end.
        if (!dialog || !dialog->exec()) {
            registry.lastError = FormatText("Canceled by user");
            return false;
        }
        const QString name = dialog->fileNames().value(0);
        bool ok;
        {
            // The inner block ends the wait cursor before ShowLoadError, so the message appears
            // under the normal cursor.
            WaitCursor wait;
            ok = load(name);
        }
        if (ok)
            return true;
        // In silent mode nothing is shown, but the dialog still opens again.
        registry.ShowLoadError();
    }
}

} // namespace

bool FileFormatManager::LoadDataWithDialog(QWidget* parent, const QString& folder, Tavno::Document::snapshots_t& states,
                                           ProgressData* progress) const
{
    return loadWithDialog(*this, parent, folder, [&](const QString& name) {
        if (!LoadData(name, states, progress))
            return false;
        withStateMetaData(states, [&](MetaDataPtr& meta) { setOriginalFilename(meta, name); });
        return true;
    });
}

// A load that yields no metadata still succeeds; setOriginalFilename passes over a null pointer.
bool FileFormatManager::LoadPlaneWithDialog(QWidget* parent, const QString& folder, PixelPlane& plane,
                                            MetaDataPtr& metaData, QImage* thumbnail, ProgressData* progress) const
{
    return loadWithDialog(*this, parent, folder, [&](const QString& name) {
        if (!LoadPlane(name, plane, metaData, thumbnail, progress))
            return false;
        setOriginalFilename(metaData, name);
        return true;
    });
}

// Not const because the LoadRawData it calls isn't; the dialog loop itself gets the registry as
// const.
bool FileFormatManager::LoadRawDataWithDialog(QWidget* parent, const QString& folder, PixelPlane& plane,
                                              MetaDataPtr& metaData, ProgressData* progress)
{
    return loadWithDialog(*this, parent, folder, [&](const QString& name) {
        if (!LoadRawData(name, plane, metaData, progress))
            return false;
        setOriginalFilename(metaData, name);
        return true;
    });
}

} // namespace Tavno::Document::FileFormat
