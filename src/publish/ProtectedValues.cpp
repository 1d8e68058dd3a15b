/*
 * Splits each protected value from its settings store: writing tries the keyring first, falls back
 * to a file beside the store, and last puts a marker in the store naming the place used. Reading
 * follows that marker and does not search the other place, while removal clears both. The file is
 * one serialized map, so a change reads all of it, edits it in memory and replaces it, holding a
 * lock file throughout.
 */
#include "publish/ProtectedValues.h"

#include "core/files/FileChangeLock.h"
#include "core/files/OpenRegularFile.h"
#include "core/files/SafeSaveFile.h"

#include <QByteArray>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSettings>

#include <sys/stat.h>

namespace Tavno {
namespace Publish {

namespace {
// These exact texts lie in existing settings. If one is changed, IsMarker no longer knows the old
// entries and GetSettingValue takes them for scrambled values.
const QString kKeyringMarker = QStringLiteral("@Protected:keyring");
const QString kFileMarker = QStringLiteral("@Protected:file");
const quint32 kFileMagic = 0x54505631; // "TPV1"
// The file holds a few tokens; one this large is damage, and would be read whole.
constexpr qint64 kMaxFileBytes = 16 << 20;

using ValueMap = QMap<QString, QString>;

QString entryName(const QString& group, const QString& key)
{
    return group + QLatin1Char('/') + key;
}

// Any failure yields an empty map, so callers cannot tell an absent file from a refused one.
ValueMap readFile(const QString& path)
{
    ValueMap values;
    QFile file(path);
    QString reason;
    if (!Tavno::Files::OpenRegularFile(file, &reason)) {
        // An absent file is the normal case and stays silent. exists() follows links, so
        // isSymLink() is needed to report a link whose target is gone.
        const QFileInfo info(path);
        if (info.exists() || info.isSymLink())
            qCritical("%s", qPrintable(QStringLiteral("The protected values file %1 is not read: %2\n").arg(path, reason)));
        return values;
    }
    if (file.size() > kMaxFileBytes) {
        qCritical("%s", qPrintable(QStringLiteral("The protected values file %1 is not read: it is larger than %2 bytes\n")
                                       .arg(path, QString::number(kMaxFileBytes))));
        return values;
    }
    QDataStream in(&file);
    quint32 magic = 0;
    in >> magic;
    if (magic != kFileMagic)
        return {};
    in >> values;
    if (in.status() != QDataStream::Ok)
        return {};
    return values;
}

// Written through the one safe replacement, owner-only from its creation, so the values are
// never readable by others, not even for a moment, and a failed write keeps the old file.
bool writeFile(const QString& path, const ValueMap& values)
{
    // Serialized in memory first, so the length is known and a short write can be told from a full
    // one.
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << kFileMagic << values;
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    Tavno::Files::SafeSaveFile file(path);
    file.setPermissions(S_IRUSR | S_IWUSR);
    // The chain stops at the first failure: commit() is reached only after every byte was
    // accepted.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

// Held around each read, change and write of the file (see FileChangeLock).
QString changeLockOf(const QString& path)
{
    return path + QStringLiteral(".lock");
}

void removeFromFile(const QString& path, const QString& group, const QString& key)
{
    // Nothing to remove leaves no lock file behind either.
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return;
    // Taken before the read: a change made by another holder between read and write would
    // otherwise be lost.
    const Tavno::Files::FileChangeLock lock(changeLockOf(path));
    ValueMap values = readFile(path);
    // The slash marks the boundary of a name: an empty key with group "A" matches "A/x" but not
    // "AB/x", and key "k" matches "A/k" and "A/k/z" but not "A/kz".
    const QString prefix = key.isEmpty() ? group + QLatin1Char('/') : entryName(group, key);
    bool changed = false;
    for (auto it = values.begin(); it != values.end();) {
        const bool match = key.isEmpty() ? it.key().startsWith(prefix)
                                         : (it.key() == prefix || it.key().startsWith(prefix + QLatin1Char('/')));
        if (match) {
            it = values.erase(it);
            changed = true;
        } else {
            ++it;
        }
    }
    if (changed)
        writeFile(path, values);
}
} // namespace

QString ProtectedValues::FilePath(const QSettings& store)
{
    // Only the last suffix is replaced: "a.b.conf" gives "a.b.secrets".
    const QFileInfo ini(store.fileName());
    return ini.absolutePath() + QLatin1Char('/') + ini.completeBaseName() + QStringLiteral(".secrets");
}

bool ProtectedValues::IsMarker(const QString& stored)
{
    return stored == kKeyringMarker || stored == kFileMarker;
}

void ProtectedValues::Put(QSettings& store, const QString& group, const QString& key, const QString& value)
{
    const QString path = FilePath(store);
    QString marker;
    if (SecretService::Store(store.fileName(), group, key, value)) {
        marker = kKeyringMarker;
        // An older copy in the file would otherwise stay behind once the keyring holds the value.
        removeFromFile(path, group, key);
    } else {
        bool written = false;
        {
            const Tavno::Files::FileChangeLock lock(changeLockOf(path));
            ValueMap values = readFile(path);
            values.insert(entryName(group, key), value);
            written = writeFile(path, values);
        }
        if (!written)
            return; // nothing protected could be written: store nothing rather than the value
        marker = kFileMarker;
    }
    // Written last, so the store does not name a place before the value is there.
    store.beginGroup(group);
    store.setValue(key, marker);
    store.endGroup();
}

bool ProtectedValues::Get(QSettings& store, const QString& marker, const QString& group, const QString& key,
                          QString& value)
{
    if (marker == kKeyringMarker)
        return SecretService::Lookup(store.fileName(), group, key, value);
    if (marker == kFileMarker) {
        const ValueMap values = readFile(FilePath(store));
        const auto it = values.constFind(entryName(group, key));
        if (it == values.constEnd())
            return false;
        value = it.value();
        return true;
    }
    return false;
}

void ProtectedValues::Remove(QSettings& store, const QString& group, const QString& key)
{
    // The marker is not consulted, so both places are cleared. The store's own entry is left to
    // the caller.
    SecretService::Clear(store.fileName(), group, key);
    removeFromFile(FilePath(store), group, key);
}

} // namespace Publish
} // namespace Tavno
