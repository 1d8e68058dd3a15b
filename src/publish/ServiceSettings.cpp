/*
 * Reads per-service settings from the user's "Publish" store, which each call opens for itself, so
 * no state is kept between calls. Plain values fall back to the caller's default, secrets are
 * resolved through ProtectedValues when the stored text is a marker, and the scramble key is
 * checked for range before use.
 */
#include "publish/ServiceSettings.h"

#include "app/base/AppVars.h"
#include "core/base/StoredSetting.h"
#include "publish/ProtectedValues.h"

#include <QSettings>

namespace Tavno {
namespace Publish {

namespace {
QSettings::Format kFormat = QSettings::NativeFormat;
}

QString ServiceSettings::Group(const QString& service)
{
    return QStringLiteral("Services/") + service;
}

QString ServiceSettings::Value(const QString& service, const QString& key, const QString& fallback)
{
    QSettings store(kFormat, QSettings::UserScope, AppVars::companyName(), QStringLiteral("Publish"));
    const QString stored = StoredSetting::text(store, Group(service) + QLatin1Char('/') + key, QString());
    // An entry that is present but empty counts as absent.
    return stored.isEmpty() ? fallback : stored;
}

QString ServiceSettings::Secret(const QString& service, const QString& key)
{
    QSettings store(kFormat, QSettings::UserScope, AppVars::companyName(), QStringLiteral("Publish"));
    const QString stored = StoredSetting::text(store, Group(service) + QLatin1Char('/') + key, QString());
    if (!ProtectedValues::IsMarker(stored))
        return stored;
    QString value;
    // A marker that cannot be resolved gives an empty string, so the marker text itself is not
    // taken for the secret.
    return ProtectedValues::Get(store, stored, Group(service), key, value) ? value : QString();
}

bool ServiceSettings::ScrambleKey(unsigned char& key)
{
    QSettings store(kFormat, QSettings::UserScope, AppVars::companyName(), QStringLiteral("Publish"));
    const QString name = QStringLiteral("Services/scramble_key");
    if (!store.contains(name))
        return false;
    // One byte; anything else is no key, and goes (a key set right would read the values wrong).
    QVariant value;
    // A stored 255 passes, while 256 is removed and reported; key keeps the caller's value
    // whenever false is returned.
    if (!StoredSetting::accepts(store.value(name), StoredSetting::Rule::integer(0, 0, 255), &value)) {
        store.remove(name);
        StoredSetting::reportReplaced(store, name, QStringLiteral("scramble key"));
        return false;
    }
    key = (unsigned char)value.toInt();
    return true;
}

} // namespace Publish
} // namespace Tavno
