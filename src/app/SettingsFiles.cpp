#include "app/SettingsFiles.h"

#include "app/base/AppVars.h"
#include "app/base/StoredVariants.h"
#include "core/files/OpenRegularFile.h"

#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cerrno>

#include <sys/stat.h>

namespace {

// The files a store of the folder reads for this program (its own, the company's it falls back
// to, the publishing services', the file dialogs' shared one), with the lock files a store reads
// when it writes.
QStringList filesIn(const QString& folder)
{
    const QString company = Tavno::AppVars::companyName();
    QStringList files;
    for (const QString& name : {company + QLatin1Char('/') + Tavno::AppVars::applicationName(),
                                company + QStringLiteral("/Publish"), company, QStringLiteral("TavnoShared")}) {
        const QString file = folder + QLatin1Char('/') + name + QStringLiteral(".conf");
        files << file << file + QStringLiteral(".lock");
    }
    return files;
}

// A fit file holding an encoded value its store may not decode is set aside (where it can be,
// into `aside`) like a file the store cannot parse; one that cannot be moved counts as unfit.
QStringList unfitIn(const QString& folder, QStringList* aside)
{
    QStringList unfit;
    if (folder.isEmpty())
        return unfit;
    for (const QString& file : filesIn(folder)) {
        const bool lock = file.endsWith(QLatin1String(".lock"));
        if (!(lock ? SettingsFiles::isFitLock(file) : SettingsFiles::isFit(file))) {
            unfit << file;
            continue;
        }
        QFile text(file);
        if (lock || !Tavno::Files::OpenRegularFile(text))
            continue;
        const QByteArray data = text.read(SettingsFiles::kMaxBytes + 1);
        text.close();
        if (data.size() <= SettingsFiles::kMaxBytes && Tavno::StoredVariants::isSafeText(data))
            continue;
        const QString kept = file + QStringLiteral(".damaged");
        if (aside) {
            QFile::remove(kept);
            if (QFile::rename(file, kept)) {
                *aside << file;
                continue;
            }
        }
        unfit << file;
    }
    return unfit;
}

// An empty private folder that lasts as long as the program; where none can be made, one under
// a file, where nothing can be read or written.
QString sessionFolder(const char* name)
{
    static QTemporaryDir folder;
    const QString path = folder.isValid() ? folder.filePath(QString::fromLatin1(name)) : QString();
    return !path.isEmpty() && QDir().mkpath(path) ? path : QStringLiteral("/dev/null");
}

} // namespace

bool SettingsFiles::isFit(const QString& fileName)
{
    struct stat st { };
    if (::stat(QFile::encodeName(fileName).constData(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR;
    if (S_ISDIR(st.st_mode))
        return true;
    return S_ISREG(st.st_mode) && st.st_size <= kMaxBytes;
}

bool SettingsFiles::isFitLock(const QString& fileName)
{
    struct stat st { };
    const QByteArray name = QFile::encodeName(fileName);
    if (::lstat(name.constData(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR;
    // Looked at once: another running copy's store removes its lock at every write, and a
    // second look would find it gone.
    if (S_ISREG(st.st_mode))
        return st.st_size <= kMaxBytes;
    if (::stat(name.constData(), &st) == 0)
        return S_ISREG(st.st_mode) && st.st_size <= kMaxBytes;
    // A link to nothing is unfit; one that went meanwhile is no lock at all.
    return errno == ENOENT && ::lstat(name.constData(), &st) != 0 && errno == ENOENT;
}

SettingsFiles::Found SettingsFiles::guard()
{
    // The folders the stores use unless told otherwise.
    Found found;
    found.user = unfitIn(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation), &found.setAside);
    // The machine's files are not the program's to move.
    found.system = unfitIn(QLibraryInfo::location(QLibraryInfo::SettingsPath), nullptr);
    const struct {
        const QStringList& unfit;
        QSettings::Scope scope;
        const char* name;
    } scopes[] = {{found.user, QSettings::UserScope, "user"}, {found.system, QSettings::SystemScope, "system"}};
    for (const auto& s : scopes) {
        if (s.unfit.isEmpty())
            continue;
        const QString folder = sessionFolder(s.name);
        for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
            QSettings::setPath(format, s.scope, folder);
    }
    return found;
}
