// The TIFF reads of 4-, 5- and 6-bit samples, plain and min-is-white.
#include "formats/tiff/TiffReadFrame.h"

namespace Tavno::Document::FileFormat {

TAVNO_TIFF_4_TO_6_BIT_LAYOUTS(TAVNO_TIFF_READS)

} // namespace Tavno::Document::FileFormat
