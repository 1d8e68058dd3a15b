#include "core/base/ImageLibraryLog.h"

namespace Tavno {

Q_LOGGING_CATEGORY(imageLibraryLog, "mattecore.imagelib")

} // namespace Tavno
