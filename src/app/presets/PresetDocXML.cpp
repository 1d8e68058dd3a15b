#include "app/presets/PresetDocXML.h"

#include "app/base/AppVars.h"
#include "app/presets/XPresetReader.h"
#include "app/presets/XPresetWriter.h"

#include <QFile>
#include <QMessageBox>
#include <QSaveFile>

namespace {

// A preset is a few hundred bytes; a file far beyond that is not read into memory.
constexpr qint64 kMaxPresetFile = qint64(64) << 20;

void reportOpenError(const QString& path, const QString& error)
{
    // Not translated, as the message always was.
    QMessageBox::critical(nullptr, Tavno::AppVars::applicationName(),
                          QStringLiteral("Error opening %1:\n%2").arg(path, error), QMessageBox::Ok);
}

} // namespace

bool saveDocXML(const QString& path, const QStringList& groups, const QList<QStringList>& names,
                const QList<QList<QVariant>>& values)
{
    // Written beside the target and moved over it only when complete: a failed write keeps the
    // old file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        reportOpenError(path, file.errorString());
        return false;
    }
    XPresetWriter writer(&file);
    writer.setAutoFormatting(true);
    // The buffered rest is flushed here and checked: commit does not report a failed flush.
    if (!writer.writeFile(&file, groups, names, values) || !file.flush() || file.error() != QFileDevice::NoError) {
        file.cancelWriting();
        file.commit();
        return false;
    }
    return file.commit();
}

bool loadDocXML(const QString& path, QStringList& groups, QList<QStringList>& names, QList<QList<QVariant>>& values)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        reportOpenError(path, file.errorString());
        return false;
    }
    if (file.size() > kMaxPresetFile)
        return false;
    XPresetReader reader;
    return reader.readFile(&file, groups, names, values);
}
