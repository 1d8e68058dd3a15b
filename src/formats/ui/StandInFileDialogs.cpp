/*
 * Shows Qt's stock file dialogs for opening and saving pictures, with name filters built from the
 * format registry. Both dialogs are set up by their constructor, run by exec() and read
 * afterwards: fileNames() after a load, options() after a save. exec() returns false when the user
 * cancels, and for a save also when no format fits the choice or no options can be made. The
 * string of a format's SupportedExtensions() does double duty, as a filter line and as the key
 * that leads from the chosen filter back to the format.
 */
#include "formats/ui/StandInFileDialogs.h"

#include "core/pixel/PixelPlane.h"
#include "formats/FileFormatBase.h"
#include "formats/FileFormatManager.h"
#include "formats/FileSaveOptionsBase.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include <algorithm>

namespace Tavno::Document::FileFormat {

namespace {

// For loading, the whole registry is listed; for saving, only the formats with eCapSave in
// BaseCaps().
QStringList filtersOf(const FileFormatManager& manager, FileFormatManager::eAction action)
{
    QStringList filters;
    for (const FileFormatBase* f : manager.Formats())
        if (action == FileFormatManager::eLoad || (f->BaseCaps() & eCapSave))
            filters.append(QString::fromLatin1(f->SupportedExtensions()));
    return filters;
}

} // namespace

StandInLoadFileDialog::StandInLoadFileDialog(QWidget* parent, const FileFormatManager* manager, const QString& folder,
                                             bool single)
    : parent_(parent), manager_(manager), folder_(folder), single_(single)
{ }

bool StandInLoadFileDialog::exec()
{
    QStringList filters = filtersOf(*manager_, FileFormatManager::eLoad);
    filters.prepend(QFileDialog::tr("All images (%1)")
                        .arg(manager_->SupportedExtensions(FileFormatManager::eLoad).join(QLatin1Char(' '))));
    const QString filter = filters.join(QStringLiteral(";;"));
    // Emptied first, so that a cancelled second run does not hand back the files of the first.
    names_.clear();
    if (single_) {
        const QString name = QFileDialog::getOpenFileName(parent_, QString(), folder_, filter);
        if (!name.isEmpty())
            names_.append(name);
    } else {
        names_ = QFileDialog::getOpenFileNames(parent_, QString(), folder_, filter);
    }
    return !names_.isEmpty();
}

StandInSaveFileDialog::StandInSaveFileDialog(const SaveDialogRequest& request) : request_(request)
{ }

bool StandInSaveFileDialog::exec()
{
    if (!request_.manager || !request_.plane)
        return false;
    const QStringList filters = filtersOf(*request_.manager, FileFormatManager::eSave);
    QString selected = request_.format ? QString::fromLatin1(request_.format->SupportedExtensions()) : QString();
    QString start = QDir(request_.folder).filePath(request_.name);
    // A name without a suffix gets the format's own: "photo" with an Extension() of "png" starts
    // as "photo.png". An empty name is left alone.
    if (request_.format && QFileInfo(start).suffix().isEmpty() && !request_.name.isEmpty())
        start += QLatin1Char('.') + QString::fromLatin1(request_.format->Extension());
    const QString chosen =
        QFileDialog::getSaveFileName(request_.parent, QString(), start, filters.join(QStringLiteral(";;")), &selected);
    if (chosen.isEmpty())
        return false;
    const Tavno::DataStorage::PixelPlane& plane = *request_.plane;
    // The longer side is what the fallback below compares with MaxImageDimension(): 6000 by 4000
    // pixels need a format that takes 6000.
    const unsigned side = unsigned(std::max(plane.width(), plane.height()));
    QString name = chosen;
    const FileFormatBase* format =
        request_.manager->GetCodec(QFileInfo(name).suffix(), FileFormatManager::eSave, side, true);
    if (!format) {
        // No usable extension typed: the format of the selected filter names the file.
        for (const FileFormatBase* f : request_.manager->Formats())
            if (QString::fromLatin1(f->SupportedExtensions()) == selected && (f->BaseCaps() & eCapSave) &&
                f->MaxImageDimension() >= side)
                format = f;
        if (!format)
            return false;
        name += QLatin1Char('.') + QString::fromLatin1(format->Extension());
    }
    // options_ is assigned only here, so options() is to be read after exec() has returned true.
    options_ = request_.manager->MakeSaveOptions(format, request_.states, plane, request_.metaData, false);
    if (!options_)
        return false;
    options_->fileName = name;
    return true;
}

Tavno::SmartPtr<FileSaveOptionsBase> StandInSaveFileDialog::options() const
{
    return options_;
}

} // namespace Tavno::Document::FileFormat
