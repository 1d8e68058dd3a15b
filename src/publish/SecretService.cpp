// libsecret first: its GLib headers name fields "signals", which Qt defines as a macro.
#include <libsecret/secret.h>

#include "publish/ProtectedValues.h"

#include <QByteArray>

#include <cstdlib>

namespace Tavno {
namespace Publish {
namespace SecretService {

namespace {
// SECRET_SCHEMA_NONE makes libsecret match the schema name as well as the attributes, so renaming
// the schema would cut off every value stored before. The entry with the null name ends the
// attribute list. The object is static because callers receive its address.
const SecretSchema* schema()
{
    static const SecretSchema s = {"com.tavno.Mattecore.Publish",
                                   SECRET_SCHEMA_NONE,
                                   {{"store", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                    {"group", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                    {"key", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                    {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
                                   0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    return &s;
}

// The table borrows its strings: g_hash_table_new sets no free functions, so the three byte arrays
// must live, unchanged, as long as the table. A null k leaves the "key" attribute out, and a
// search then matches all keys of the group.
struct Attributes {
    QByteArray store, group, key;
    GHashTable* table;
    Attributes(const QString& s, const QString& g, const QString* k)
        : store(s.toUtf8()), group(g.toUtf8()), key(k ? k->toUtf8() : QByteArray()),
          table(g_hash_table_new(g_str_hash, g_str_equal))
    {
        g_hash_table_insert(table, (gpointer) "store", store.data());
        g_hash_table_insert(table, (gpointer) "group", group.data());
        if (k)
            g_hash_table_insert(table, (gpointer) "key", key.data());
    }
    ~Attributes() { g_hash_table_unref(table); }
    // A copy would unref the same table twice and point into the other object's byte arrays.
    Attributes(const Attributes&) = delete;
    Attributes& operator=(const Attributes&) = delete;
};

// Resets the pointer as well as freeing it, since GLib expects a null GError on entry to the next
// call.
void dropError(GError*& error)
{
    if (error)
        g_error_free(error);
    error = nullptr;
}
} // namespace

// Store, Lookup and Clear each ask this first, and the answer is not cached, so a keyring locked
// in between is noticed. The calls are synchronous and block the calling thread.
bool Available()
{
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (!bus || !*bus)
        return false;
    GError* error = nullptr;
    ::SecretService* service = secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, &error);
    if (!service) {
        dropError(error);
        return false;
    }
    // A locked or missing default collection would need a prompt: use the file instead.
    SecretCollection* collection =
        secret_collection_for_alias_sync(service, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr, &error);
    dropError(error);
    // A null collection covers both a failed call and a missing default alias.
    const bool usable = collection && !secret_collection_get_locked(collection);
    if (collection)
        g_object_unref(collection);
    g_object_unref(service);
    return usable;
}

bool Store(const QString& storeId, const QString& group, const QString& key, const QString& value)
{
    if (!Available())
        return false;
    Attributes attributes(storeId, group, &key);
    const QByteArray label = QStringLiteral("Mattecore publishing: %1").arg(group).toUtf8();
    const QByteArray secret = value.toUtf8();
    GError* error = nullptr;
    // An item with the same three attributes is replaced, so storing twice leaves one entry.
    const gboolean stored = secret_password_storev_sync(schema(), attributes.table, SECRET_COLLECTION_DEFAULT,
                                                        label.constData(), secret.constData(), nullptr, &error);
    dropError(error);
    return stored;
}

bool Lookup(const QString& storeId, const QString& group, const QString& key, QString& value)
{
    if (!Available())
        return false;
    Attributes attributes(storeId, group, &key);
    GError* error = nullptr;
    gchar* secret = secret_password_lookupv_sync(schema(), attributes.table, nullptr, &error);
    dropError(error);
    // Null stands for "not found" as well as for an error; value is left untouched in both cases.
    if (!secret)
        return false;
    value = QString::fromUtf8(secret);
    secret_password_free(secret);
    return true;
}

void Clear(const QString& storeId, const QString& group, const QString& key)
{
    if (!Available())
        return;
    // An empty key clears the whole group of this store, not an entry with an empty name.
    Attributes attributes(storeId, group, key.isEmpty() ? nullptr : &key);
    GError* error = nullptr;
    (void)secret_password_clearv_sync(schema(), attributes.table, nullptr, &error);
    dropError(error);
}

} // namespace SecretService
} // namespace Publish
} // namespace Tavno
