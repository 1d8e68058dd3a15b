#pragma once

#include <QString>

class QSettings;

namespace Tavno {
namespace Publish {

// Where the protected values of a settings store live. The store keeps only a marker under the
// key; the value itself goes to the Secret Service (a keyring that answers on the session bus,
// unlocked) or, without one, to an owner-only file beside the store's file. Values are named by
// group and key, the store by its file. GUI thread only.
class ProtectedValues {
public:
    // Stores the value and writes the marker under group/key of the store.
    static void Put(QSettings& store, const QString& group, const QString& key, const QString& value);
    // True when the store's text under a key is a marker rather than a plain or scrambled value.
    static bool IsMarker(const QString& stored);
    // The value behind a marker read from group/key; false when it cannot be found.
    static bool Get(QSettings& store, const QString& marker, const QString& group, const QString& key,
                    QString& value);
    // Forgets the protected value of group/key, or every value of the group for an empty key.
    static void Remove(QSettings& store, const QString& group, const QString& key);
    // The owner-only file of a store.
    static QString FilePath(const QSettings& store);
};

// The Secret Service through libsecret. Every call gives up (false) without a session bus, a
// service or an unlocked default collection, and never asks the user.
namespace SecretService {
bool Available();
bool Store(const QString& storeId, const QString& group, const QString& key, const QString& value);
bool Lookup(const QString& storeId, const QString& group, const QString& key, QString& value);
// An empty key clears the whole group.
void Clear(const QString& storeId, const QString& group, const QString& key);
} // namespace SecretService

} // namespace Publish
} // namespace Tavno
