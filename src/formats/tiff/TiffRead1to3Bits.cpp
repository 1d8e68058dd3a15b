// The TIFF reads of 1-, 2- and 3-bit samples, plain and min-is-white.
#include "formats/tiff/TiffReadFrame.h"

namespace Tavno::Document::FileFormat {

TAVNO_TIFF_1_TO_3_BIT_LAYOUTS(TAVNO_TIFF_READS)

} // namespace Tavno::Document::FileFormat
