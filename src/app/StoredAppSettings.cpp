#include "app/StoredAppSettings.h"

#include "core/base/StoredSetting.h"

#include <QSettings>

#include <limits>

using Tavno::StoredSetting;

namespace {

// A stored list of recent files is kept at 30 by the program; far more is damage.
constexpr int kMaxStoredRecentFiles = 1024;

} // namespace

bool StoredAppSettings::initZoom(QSettings& store)
{
    return StoredSetting::boolean(store, QStringLiteral("InitZoom"), false);
}

int StoredAppSettings::hintsMode(QSettings& store)
{
    // Every number has a meaning (those beyond 1 hide the hints); only what is no number is wrong.
    return StoredSetting::integer(store, QStringLiteral("HintsMode"), 0, std::numeric_limits<int>::min(),
                                  std::numeric_limits<int>::max());
}

int StoredAppSettings::recentCount(QSettings& store)
{
    return StoredSetting::integer(store, QStringLiteral("recentCount"), kDefaultRecentCount, 0, kMaxRecentCount);
}

QStringList StoredAppSettings::recentFiles(QSettings& store)
{
    return StoredSetting::texts(store, QStringLiteral("recentFiles"), kMaxStoredRecentFiles);
}

bool StoredAppSettings::lockPanel(QSettings& store)
{
    return StoredSetting::boolean(store, QStringLiteral("Topbar/LockPanel"), true);
}

QString StoredAppSettings::style(QSettings& store, const QString& fallback)
{
    return StoredSetting::text(store, QStringLiteral("Style"), fallback);
}

QString StoredAppSettings::currentLoadPath(QSettings& store)
{
    return StoredSetting::text(store, QStringLiteral("currentLoadPath"), QString());
}
