#include "app/SettingsCheck.h"

#include "app/StoredAppSettings.h"
#include "app/base/TavnoLogger.h"
#include "core/base/StoredSetting.h"
#include "core/files/FileErrorText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>


namespace {

// The values the program reads as numbers from a range, with the ranges its controls offer and
// the defaults its readers fall back to; checked at the start so that the window can name them.
// (A hint mode out of range already means "no hints" until the preferences store another one.)
struct Range {
    const char* key;
    Tavno::StoredSetting::Rule rule;
};

const Range kRanges[] = {
    {"recentCount", Tavno::StoredSetting::Rule::integer(StoredAppSettings::kDefaultRecentCount, 0,
                                                          StoredAppSettings::kMaxRecentCount)},
    {"Step1/energyLambda", Tavno::StoredSetting::Rule::real(0.5, 0.0, 1.0)},
    {"Step1/alphaBlur", Tavno::StoredSetting::Rule::integer(2, 1, 15)},
    {"Step1/alphaContrast", Tavno::StoredSetting::Rule::integer(0, 0, 30)},
    {"Step2/gamma", Tavno::StoredSetting::Rule::real(1.0, 0.5, 1.5)},
};

// 0, or why the file cannot be opened for reading.
int readRefusal(const QString& fileName)
{
    const int fd = ::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno;
    ::close(fd);
    return 0;
}

// 0, or why the folder takes no new file.
int folderRefusal(const QString& folder)
{
    const QFileInfo info(folder);
    if (!info.isDir())
        return ENOTDIR;
    return ::access(QFile::encodeName(info.absoluteFilePath()).constData(), W_OK | X_OK) == 0 ? 0 : errno;
}

QString displayed(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

bool SettingsCheck::isWritable(const QString& fileName, int* reason)
{
    int refusal = 0;
    const QFileInfo file(fileName);
    if (file.exists() || file.isSymLink()) {
        if (!file.isFile())
            refusal = file.isDir() ? EISDIR : ENOENT; // a folder, or a link to nothing
        else if (::access(QFile::encodeName(file.absoluteFilePath()).constData(), W_OK) != 0)
            refusal = errno;
        else
            refusal = folderRefusal(file.absolutePath());
    } else {
        // A missing file is made with its folders: the nearest folder that exists decides.
        refusal = ENOENT;
        QString folder = file.absolutePath();
        for (int depth = 0; depth < 256; ++depth) {
            const QFileInfo here(folder);
            if (here.exists() || here.isSymLink()) {
                refusal = folderRefusal(folder); // a file where a folder should be: no
                break;
            }
            const QString above = here.absolutePath();
            if (above == folder)
                break;
            folder = above;
        }
    }
    if (reason)
        *reason = refusal;
    return refusal == 0;
}

QStringList SettingsCheck::clampValues(QSettings& store)
{
    QStringList changed;
    for (const Range& range : kRanges) {
        const QString key = QString::fromLatin1(range.key);
        bool corrected = false;
        Tavno::StoredSetting::value(store, key, range.rule, &corrected);
        if (corrected)
            changed << key;
    }
    return changed;
}

QString SettingsCheck::resetNotice(const QStringList& names, int count, const QString& logFile)
{
    if (names.isEmpty() || count <= 0)
        return QString();
    const QString separator = QCoreApplication::translate("TavnoApplication", ", ",
                                                          "between the names of reset settings");
    // One name more than the limit reads better than "and 1 more".
    if (logFile.isEmpty() || count <= kNamedResets + 1 || names.size() < kNamedResets) {
        return QCoreApplication::translate("TavnoApplication",
                                           "Stored settings that could not be used have been reset: %1.")
            .arg(names.join(separator));
    }
    return QCoreApplication::translate("TavnoApplication",
                                       "Stored settings that could not be used have been reset: %1 and %2 more, "
                                       "which the log %3 names.")
        .arg(names.mid(0, kNamedResets).join(separator))
        .arg(count - kNamedResets)
        .arg(displayed(logFile));
}

QStringList SettingsCheck::check(QSettings& store)
{
    QStringList notices;
    const QString fileName = store.fileName();
    // Read once, so that the status says whether the file could be parsed.
    store.allKeys();
    if (store.status() == QSettings::FormatError && QFileInfo(fileName).isFile()) {
        // Kept for whoever wants to look at it; the defaults stand from here on.
        const QString aside = fileName + QStringLiteral(".damaged");
        QFile::remove(aside);
        if (QFile::rename(fileName, aside)) {
            store.clear();
            notices << QCoreApplication::translate("TavnoApplication",
                                                   "The settings file %1 could not be read; it was kept as %2, "
                                                   "and the default settings are used.")
                           .arg(displayed(fileName), displayed(aside));
            TavnoLogger::writeNote(QStringLiteral("Damaged settings file set aside as %1").arg(aside));
        }
    }
    // A file this user may not read (one a start with more rights left, say) gives the store
    // nothing: said, or the defaults would pass for the user's settings.
    if (store.status() == QSettings::AccessError && QFileInfo(fileName).isFile()) {
        if (const int refusal = readRefusal(fileName)) {
            notices << QCoreApplication::translate("TavnoApplication",
                                                   "The settings file %1 cannot be read: %2. The default settings "
                                                   "are used.")
                           .arg(displayed(fileName), Tavno::Files::SystemErrorText(refusal));
            TavnoLogger::writeNote(QStringLiteral("The settings file %1 cannot be read: %2")
                                       .arg(fileName, QString::fromLocal8Bit(std::strerror(refusal))));
        }
    }
    // The values are set right in this run's store also when it cannot be written back; they
    // are named with every other value found wrong (resetNotice), the log has a line for each.
    const QStringList changed = clampValues(store);
    int refusal = 0;
    if (!isWritable(fileName, &refusal)) {
        notices << QCoreApplication::translate("TavnoApplication",
                                               "The settings cannot be saved in %1: %2. Changes made in this "
                                               "session will not be kept.")
                       .arg(displayed(fileName), Tavno::Files::SystemErrorText(refusal));
        TavnoLogger::writeNote(QStringLiteral("The settings file %1 cannot be written: %2")
                                   .arg(fileName, QString::fromLocal8Bit(std::strerror(refusal))));
    } else if (!changed.isEmpty()) {
        store.sync();
    }
    return notices;
}
