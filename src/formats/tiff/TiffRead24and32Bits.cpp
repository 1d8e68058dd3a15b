// The TIFF reads of 24- and 32-bit samples, integers and floats, plain and min-is-white.
#include "formats/tiff/TiffReadFrame.h"

namespace Tavno::Document::FileFormat {

TAVNO_TIFF_24_AND_32_BIT_LAYOUTS(TAVNO_TIFF_READS)

} // namespace Tavno::Document::FileFormat
