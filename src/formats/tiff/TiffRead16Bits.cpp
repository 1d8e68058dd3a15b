// The TIFF reads of 16-bit samples: integers (plain, min-is-white, CIELab) and half floats.
#include "formats/tiff/TiffReadFrame.h"

namespace Tavno::Document::FileFormat {

TAVNO_TIFF_16_BIT_LAYOUTS(TAVNO_TIFF_READS)

} // namespace Tavno::Document::FileFormat
