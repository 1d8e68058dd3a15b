#include "core/base/ImageLibraryLog.h"

namespace Tavno {

Q_LOGGING_CATEGORY(imageLibraryLog, kImageLibraryLogName)

} // namespace Tavno
