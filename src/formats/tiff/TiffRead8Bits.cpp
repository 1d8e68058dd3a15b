// The TIFF reads of 8-bit samples: plain, min-is-white and CIELab.
#include "formats/tiff/TiffReadFrame.h"

namespace Tavno::Document::FileFormat {

TAVNO_TIFF_8_BIT_LAYOUTS(TAVNO_TIFF_READS)

} // namespace Tavno::Document::FileFormat
