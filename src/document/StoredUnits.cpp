/*
 * Reads one integer setting through a QSettings object local to the call, with default and limits.
 */
#include "document/StoredUnits.h"

#include "core/base/StoredSetting.h"

#include <QSettings>

namespace Tavno::Document {

int storedScreenResolution()
{
    QSettings store;
    return StoredSetting::integerOrFallbackBelow(store, QStringLiteral("Units/ScreenResolution"), 72, 1, 65535);
}

} // namespace Tavno::Document
