#include "app/presets/PresetDocXML.h"

#include "app/base/AppVars.h"
#include "app/presets/XPresetReader.h"
#include "app/presets/XPresetWriter.h"

#include "core/files/FileErrorText.h"
#include "core/files/OpenRegularFile.h"
#include "core/files/SafeSaveFile.h"

#include <QFile>
#include <QMessageBox>

namespace {

// A preset is a few hundred bytes; a file far beyond that is not read into memory.
constexpr qint64 kMaxPresetFile = qint64(64) << 20;

void report(const QString& message, bool* reported)
{
    // The message names the file: a name that looks like markup is shown as it is.
    QMessageBox box(QMessageBox::Warning, Tavno::AppVars::applicationName(), message, QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.exec();
    if (reported)
        *reported = true;
}

} // namespace

bool saveDocXML(const QString& path, const QStringList& groups, const QList<QStringList>& names,
                const QList<QList<QVariant>>& values, bool* reported)
{
    if (reported)
        *reported = false;
    // The one safe replacement: a failed write keeps the old file and says why.
    Tavno::Files::SafeSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        report(file.failureText(), reported);
        return false;
    }
    XPresetWriter writer(&file);
    writer.setAutoFormatting(true);
    const bool written = writer.writeFile(&file, groups, names, values);
    if (!written || !file.commit()) {
        file.close();
        // The writer fails only where the file did, which knows why.
        if (file.systemError())
            report(file.failureText(), reported);
        return false;
    }
    return true;
}

bool loadDocXML(const QString& path, QStringList& groups, QList<QStringList>& names, QList<QList<QVariant>>& values,
                bool* reported)
{
    if (reported)
        *reported = false;
    QFile file(path);
    QString reason;
    if (!Tavno::Files::OpenRegularFile(file, &reason)) {
        report(Tavno::Files::OpenFailureText(path, reason), reported);
        return false;
    }
    if (file.size() > kMaxPresetFile)
        return false;
    // Read as the bytes stand: text mode drops every CR byte, which runs the lines of a file
    // saved on a Mac together and breaks UTF-16. The XML reader takes line breaks itself.
    XPresetReader reader;
    return reader.readFile(&file, groups, names, values);
}
