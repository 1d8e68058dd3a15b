#pragma once

// What the TIFF writer's files share: the checked field setter and the sample rules of the
// pixel writer. Included by the writer's .cpp files only (it brings in libtiff).

#include "formats/io/SaveArrays.h"
#include "formats/tiff/TiffFileStruct.h"

#include <cstdint>
#include <tiffio.h>

namespace Tavno::Document::FileFormat {

template <class... A>
void TiffFileStruct::setField(unsigned int tag, A... values)
{
    errorRaised_ = false;
    if (TIFFSetField(tiff_, tag, values...) != 1)
        throwWriteError();
}

} // namespace Tavno::Document::FileFormat
