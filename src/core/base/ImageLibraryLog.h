#pragma once

#include <QLoggingCategory>

namespace Tavno {

// The warnings of the image libraries (libjpeg, libtiff, libpng: a truncated file, an unknown
// tag): sent as qCWarning(Tavno::imageLibraryLog) so that the program's log keeps them while
// it drops other warnings.
Q_DECLARE_LOGGING_CATEGORY(imageLibraryLog)
// Its name, for a message handler: the handler runs on any thread until the program's exit, when
// Qt's registry of categories may be gone, so it tells messages by name and makes no category.
inline constexpr char kImageLibraryLogName[] = "mattecore.imagelib";

} // namespace Tavno
