#include "formats/TavnoSoftware.h"

namespace Tavno::Document::FileFormat {

const char* const TavnoSoftware = "TAVNO Mattecore";

} // namespace Tavno::Document::FileFormat
