/*
 * Builds the options for a save and then carries the save out. Options come either from the save
 * dialog or, without it, from a device with an extension or from a file name; both routes pick a
 * codec through GetCodec. The route without a dialog runs CreateSaveOptions and then
 * FinalizeSaveOptions itself. Save takes the options and branches on their device: a set device is
 * written directly, a null one sends the work to SaveToTemporary, which replaces the target file
 * by a commit at the end. The methods are const but share lastError, and a committed file save
 * also updates lastPath.
 */
#include "formats/registry/FileFormatManager.h"

#include "colour/Profile.h"
#include "core/files/FileErrorText.h"
#include "core/files/SafeSaveFile.h"
#include "core/pixel/PixelPlane.h"
#include "core/progress/ProgressData.h"
#include "document/DocumentData.h"
#include "document/MetaData.h"
#include "document/Snapshots.h"
#include "formats/FileFormatBase.h"
#include "formats/FileFormatError.h"
#include "formats/FormatUiHooks.h"

#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <memory>

namespace Tavno::Document::FileFormat {

using Tavno::DataStorage::PixelPlane;
using Tavno::DataStorage::ProgressData;
using Tavno::Files::SafeSaveFile;
using Tavno::Files::SaveFailureText;
using MetaDataPtr = Tavno::Document::shared_ptr<Tavno::Document::MetaData>;

namespace {

unsigned int largerSide(const PixelPlane& plane)
{
    // The inner maximum is clamped at 0 before the cast, because a negative side would wrap to a
    // huge unsigned value. A 4000 x 3000 plane gives 4000, a -1 x -1 plane gives 0.
    return unsigned(std::max(std::max(plane.width(), plane.height()), 0));
}

MetaDataPtr currentMetaData(const Tavno::Document::snapshots_t& states)
{
    // This test must come first: with no snapshots n - 1 below would be -1 and would index outside
    // the list.
    if (states.snapshots.empty())
        return MetaDataPtr();
    const int n = int(states.snapshots.size());
    // A negative current means the last snapshot, and one past the end is pulled back to the last.
    // With three snapshots, -1 gives index 2, 1 gives 1 and 5 gives 2.
    const int k = states.current < 0 ? n - 1 : std::min(states.current, n - 1);
    const auto& document = states.snapshots[std::size_t(k)].document;
    return document ? document->GetMetaData() : MetaDataPtr();
}

// The format name a reader recorded, offered as the type of the next save.
QString recordedFormat(const MetaDataPtr& meta)
{
    // Missing metadata and a missing hints section both end in an empty string, so callers need no
    // null test of their own.
    if (!meta)
        return QString();
    const auto& hints = meta->GetSection("/TMP/FileHints");
    return hints ? hints->GetValue("FileFormat").toString() : QString();
}

// Clears the options' device on every way out, so that it never points at a closed file.
struct DeviceGuard {
    // Borrowed, not owned: the options object has to outlive the guard, whose destructor writes to
    // it.
    FileSaveOptionsBase* options;
    ~DeviceGuard() { options->device = nullptr; }
};

} // namespace

// Creation and finalization in one call, in the order they need: the format can finalize only a
// record that exists. A null from creation is handed on unchanged and means that the format cannot
// save this.
Tavno::SmartPtr<FileSaveOptionsBase> FileFormatManager::MakeSaveOptions(const FileFormatBase* format,
                                                                        const Tavno::Document::snapshots_t* states,
                                                                        const PixelPlane& plane,
                                                                        const MetaDataPtr& metaData,
                                                                        bool withPanel) const
{
    FileSaveOptionsBase::ptr_t options = CreateSaveOptions(format, states, plane, metaData, withPanel);
    if (options)
        FinalizeSaveOptions(format, options, states, plane, metaData);
    return options;
}

Tavno::SmartPtr<FileSaveOptionsBase> FileFormatManager::CreateSaveOptions(const FileFormatBase* format,
                                                                          const Tavno::Document::snapshots_t* states,
                                                                          const PixelPlane& plane,
                                                                          const MetaDataPtr& metaData,
                                                                          bool withPanel) const
{
    if (!format)
        return {};
    BaseCapsFlags features;
    LostFeaturesFlags lost;
    const ProfileRef profile = Tavno::CMM::cProfile::fromBase(plane.profile());
    // With snapshots the format looks at the whole document; without them it sees the plane, its
    // profile and the metadata passed in. Either way features and lost feed the record created
    // below.
    if (states)
        format->CollectFeatures(*states, plane, features, lost);
    else
        format->CollectFeatures(plane, profile, metaData, features, lost);
    using namespace Tavno::DataStorage;
    const ColorSpace space = plane.channelSet(CF_Color | CF_AlphaMask).colorSpace();
    // The panel flag decides which of the format's two factories runs; both get the same
    // arguments. A null result is returned before OptionsToLostFeatures would dereference it.
    FileSaveOptionsBase::ptr_t options = withPanel
        ? format->CreateSaveOptions(space, plane.colorChannelType(), plane.size(), features, lost)
        : format->CreateNativeSaveOptions(space, plane.colorChannelType(), plane.size(), features, lost);
    if (!options)
        return {};
    // The stored choices decide what is lost (a transparency not kept is composited).
    options->OptionsToLostFeatures();
    return options;
}

void FileFormatManager::FinalizeSaveOptions(const FileFormatBase* format, Tavno::SmartPtr<FileSaveOptionsBase>& options,
                                            const Tavno::Document::snapshots_t* states, const PixelPlane& plane,
                                            const MetaDataPtr& metaData) const
{
    // Null is accepted for both, and the call then does nothing. The branch on states mirrors the
    // one in CreateSaveOptions, so both steps must be given the same states pointer.
    if (!format || !options)
        return;
    if (states)
        format->FinalizeSaveOptions(options, *states, plane);
    else
        format->FinalizeSaveOptions(options, plane, Tavno::CMM::cProfile::fromBase(plane.profile()), metaData);
}

// Runs the dialog modally and returns the options it holds. Null means that no dialog could be
// made or that it was not accepted; lastError then keeps its earlier text, as it is cleared after
// acceptance.
Tavno::SmartPtr<FileSaveOptionsBase> FileFormatManager::SaveOptionsWithDialog(QWidget* parent, const QString& path,
                                                                              Tavno::Document::snapshots_t* states,
                                                                              const PixelPlane& plane,
                                                                              const MetaDataPtr& metaData) const
{
    const QFileInfo info(path);
    // For a bare name absolutePath() would yield the process's working directory, so such a name
    // goes to the documents folder instead. "/home/pics/a.png" opens in "/home/pics", "a.png" in
    // the documents folder.
    QString folder = path.contains(QLatin1Char('/')) ? info.absolutePath() : QString();
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QString type = info.suffix();
    // An extension in the path wins over the format recorded in the metadata. suffix() is the text
    // after the last dot, so "a.tar.gz" gives "gz".
    if (type.isEmpty())
        type = recordedFormat(states ? currentMetaData(*states) : metaData);
    SaveDialogRequest request;
    request.parent = parent;
    request.manager = this;
    request.format = GetCodec(type, eSave, largerSide(plane), false);
    request.folder = folder;
    request.name = info.fileName();
    request.states = states;
    // Held by address: the plane belongs to the caller and has to stay alive while the dialog
    // runs.
    request.plane = &plane;
    request.metaData = metaData;
    std::unique_ptr<ISaveFileDialog> dialog(CreateSaveFileDialog(request));
    if (!dialog || !dialog->exec())
        return {};
    lastError.clear();
    return dialog->options();
}

// Exactly one target is used. With a device, ext picks the format and name is ignored; without
// one, name supplies both the format and the path, and ext is ignored.
Tavno::SmartPtr<FileSaveOptionsBase> FileFormatManager::SaveOptionsWithoutDialog(
    QIODevice* dev, const QString& ext, const QString& name, const Tavno::Document::snapshots_t* states,
    const PixelPlane& plane, const MetaDataPtr& metaData, bool withPanel) const
{
    // Without a dot lastIndexOf gives -1, so mid(0) takes the whole name: "png" is read as the
    // type "png", and "shot.final.png" also gives "png".
    const QString type = dev ? ext : name.mid(name.lastIndexOf(QLatin1Char('.')) + 1);
    const FileFormatBase* format = GetCodec(type, eSave, largerSide(plane), true);
    if (!format) {
        // The text is set for options with a panel alone; the native callers learn of the failure
        // from the null result. No error is shown in either case.
        if (withPanel)
            lastError = FormatText("Bad File Format");
        return {};
    }
    FileSaveOptionsBase::ptr_t options = MakeSaveOptions(format, states, plane, metaData, withPanel);
    if (!options)
        return {};
    // Save later tests the device to choose its route, so the file name is set just when there is
    // no device.
    if (dev)
        options->device = dev;
    else
        options->fileName = name;
    return options;
}

Tavno::SmartPtr<FileSaveOptionsBase> FileFormatManager::GetSaveOptions(QWidget* parent, const QString& path,
                                                                       Tavno::Document::snapshots_t& states,
                                                                       const PixelPlane& plane) const
{
    // The metadata is that of the current snapshot, found before the dialog opens.
    return SaveOptionsWithDialog(parent, path, &states, plane, currentMetaData(states));
}

Tavno::SmartPtr<FileSaveOptionsBase> FileFormatManager::GetSaveOptions(QWidget* parent, const QString& path,
                                                                       const PixelPlane& plane,
                                                                       const MetaDataPtr& metaData) const
{
    return SaveOptionsWithDialog(parent, path, nullptr, plane, metaData);
}

Tavno::SmartPtr<FileSaveOptionsBase> FileFormatManager::GetSaveOptions(QIODevice* dev, const QString& ext,
                                                                       const PixelPlane& plane,
                                                                       const MetaDataPtr& metaData) const
{
    return SaveOptionsWithoutDialog(dev, ext, QString(), nullptr, plane, metaData, true);
}

Tavno::SmartPtr<FileSaveOptionsBase> FileFormatManager::GetSaveOptions(QIODevice* dev, const QString& ext,
                                                                       Tavno::Document::snapshots_t& states,
                                                                       const PixelPlane& plane) const
{
    // The snapshots go along by address, so features are collected from the whole document and not
    // from the plane alone.
    return SaveOptionsWithoutDialog(dev, ext, QString(), &states, plane, currentMetaData(states), true);
}

Tavno::SmartPtr<FileSaveOptionsBase> FileFormatManager::GetNativeSaveOptions(QIODevice* dev, const QString& ext,
                                                                             const PixelPlane& plane,
                                                                             const MetaDataPtr& metaData) const
{
    return SaveOptionsWithoutDialog(dev, ext, QString(), nullptr, plane, metaData, false);
}

Tavno::SmartPtr<FileSaveOptionsBase> FileFormatManager::GetNativeSaveOptions(const QString& name,
                                                                             const PixelPlane& plane,
                                                                             const MetaDataPtr& metaData) const
{
    // The null device makes the name count: its ending picks the format, and Save will write to it
    // through SaveToTemporary.
    return SaveOptionsWithoutDialog(nullptr, QString(), name, nullptr, plane, metaData, false);
}

Tavno::SmartPtr<FileSaveOptionsBase> FileFormatManager::GetNativeSaveOptions(const QString& name,
                                                                             Tavno::Document::snapshots_t& states,
                                                                             const PixelPlane& plane) const
{
    return SaveOptionsWithoutDialog(nullptr, QString(), name, &states, plane, currentMetaData(states), false);
}

bool FileFormatManager::Save(const Tavno::SmartPtr<FileSaveOptionsBase>& options, ProgressData* progress) const
{
    // Null options are what a cancelled dialog returns, so this leaves quietly, without an error
    // text or a message.
    if (!options)
        return false;
    const FileFormatBase* format = options->format;
    if (!format) {
        lastError = FormatText("Bad File Format");
        ShowSaveError();
        return false;
    }
    // From here on format is known to be non-null, which SaveToTemporary relies on without a test
    // of its own.
    if (!options->device)
        return SaveToTemporary(options, progress);
    // A device of the caller's (publishing writes into memory) is written directly.
    format->ConvertDataToCaps(options);
    // The format keeps its own error text; it is copied into the manager before the message is
    // shown. The data must already have been converted to the format's capabilities when Save
    // runs.
    if (!format->Save(options, progress)) {
        lastError = format->lastError;
        ShowSaveError();
        return false;
    }
    // lastPath stays as it was, since a save to a device has no path to remember.
    lastError.clear();
    return true;
}

// Writes to a SafeSaveFile and commits it once the format has succeeded and no cancel is pending.
// Each earlier exit goes through fail and leaves without a commit.
bool FileFormatManager::SaveToTemporary(const Tavno::SmartPtr<FileSaveOptionsBase>& options,
                                        ProgressData* progress) const
{
    const FileFormatBase* format = options->format;
    const QString target = options->fileName;
    // Stores the text before ShowSaveError, which takes no argument, and returns false so that a
    // step can end with "return fail(...)". Cancelled saves take this way too.
    auto fail = [this](const QString& message) {
        lastError = message;
        ShowSaveError();
        return false;
    };
    SafeSaveFile file(target);
    if (!file.open(QIODevice::ReadWrite))
        return fail(file.failureText());
    bool saved;
    {
        // The inner block ends before the commit, so the device is null again by then, also when
        // the format throws. Were the pointer left set, a second Save with the same options would
        // take the direct route and write to a file object that is gone.
        DeviceGuard guard{options.get()};
        options->device = &file;
        format->ConvertDataToCaps(options);
        saved = format->Save(options, progress);
    }
    // The device knows the system's reason where the writer only saw a write fail. A save the
    // user cancelled is no failure of the file: its text stays as the format gave it.
    if (!saved) {
        if (progress && progress->isCancelled())
            return fail(format->lastError);
        // A non-zero system error means that the device knows the reason; otherwise the text is
        // built from the target and the format's own message.
        return fail(file.systemError() ? file.failureText() : SaveFailureText(target, format->lastError));
    }
    // A cancel that came after the writer's last check is still in time: until the rename the
    // old file stands, and the caller takes a set flag for a save that did not happen.
    if (progress && progress->isCancelled())
        return fail(FormatText("Canceled by user"));
    // The last step that can fail. lastError and lastPath change after it, so lastPath never names
    // a file that was not committed here.
    if (!file.commit())
        return fail(file.failureText());
    lastError.clear();
    lastPath = target;
    return true;
}

} // namespace Tavno::Document::FileFormat
