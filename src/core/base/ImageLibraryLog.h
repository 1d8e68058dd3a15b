#pragma once

#include <QLoggingCategory>

namespace Tavno {

// The warnings of the image libraries (libjpeg, libtiff, libpng: a truncated file, an unknown
// tag): sent as qCWarning(Tavno::imageLibraryLog) so that the program's log keeps them while
// it drops other warnings.
Q_DECLARE_LOGGING_CATEGORY(imageLibraryLog)

} // namespace Tavno
