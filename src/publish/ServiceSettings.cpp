#include "publish/ServiceSettings.h"

#include "app/base/AppVars.h"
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
    const QString stored = store.value(Group(service) + QLatin1Char('/') + key).toString();
    return stored.isEmpty() ? fallback : stored;
}

QString ServiceSettings::Secret(const QString& service, const QString& key)
{
    QSettings store(kFormat, QSettings::UserScope, AppVars::companyName(), QStringLiteral("Publish"));
    const QString stored = store.value(Group(service) + QLatin1Char('/') + key).toString();
    if (!ProtectedValues::IsMarker(stored))
        return stored;
    QString value;
    return ProtectedValues::Get(store, stored, Group(service), key, value) ? value : QString();
}

bool ServiceSettings::ScrambleKey(unsigned char& key)
{
    QSettings store(kFormat, QSettings::UserScope, AppVars::companyName(), QStringLiteral("Publish"));
    bool ok = false;
    const int value = store.value(QStringLiteral("Services/scramble_key")).toInt(&ok);
    if (!ok || value < 0 || value > 255)
        return false;
    key = (unsigned char)value;
    return true;
}

} // namespace Publish
} // namespace Tavno
