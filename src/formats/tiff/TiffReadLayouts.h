#pragma once

// The sample layouts of the TIFF pixel reads, grouped as the files that instantiate their
// reads (TiffReadFrame.h): the dispatch in TiffReadPixels.cpp sees only these declarations, so
// that each group of the one large frame template compiles in a file of its own.

#include "formats/FileFormatError.h"
#include "formats/io/LoadArray.h"
#include "formats/tiff/TiffFileStruct.h"

#include <cstdint>

// X(element type, layout) for every layout of a group.
#define TAVNO_TIFF_1_TO_3_BIT_LAYOUTS(X)                    \
    X(std::uint8_t, LoadArray1pixel)                        \
    X(std::uint8_t, LoadArray1pixelInv)                     \
    X(std::uint8_t, LoadArray2pixel)                        \
    X(std::uint8_t, LoadArray2pixelInv)                     \
    X(std::uint8_t, LoadArray3pixel)                        \
    X(std::uint8_t, LoadArray3pixelInv)
#define TAVNO_TIFF_4_TO_6_BIT_LAYOUTS(X)                    \
    X(std::uint8_t, LoadArray4pixel)                        \
    X(std::uint8_t, LoadArray4pixelInv)                     \
    X(std::uint8_t, LoadArray5pixel)                        \
    X(std::uint8_t, LoadArray5pixelInv)                     \
    X(std::uint8_t, LoadArray6pixel)                        \
    X(std::uint8_t, LoadArray6pixelInv)
#define TAVNO_TIFF_8_BIT_LAYOUTS(X)                         \
    X(std::uint8_t, LoadArray8)                             \
    X(std::uint8_t, LoadArray8Inv)                          \
    X(std::uint8_t, LoadArray8Lab)
#define TAVNO_TIFF_10_TO_14_BIT_LAYOUTS(X)                  \
    X(std::uint16_t, LoadArray10pixel)                      \
    X(std::uint16_t, LoadArray10pixelInv)                   \
    X(std::uint16_t, LoadArray12pixel)                      \
    X(std::uint16_t, LoadArray12pixelInv)                   \
    X(std::uint16_t, LoadArray14pixel)                      \
    X(std::uint16_t, LoadArray14pixelInv)
#define TAVNO_TIFF_16_BIT_LAYOUTS(X)                        \
    X(std::uint16_t, LoadArray16)                           \
    X(std::uint16_t, LoadArray16Inv)                        \
    X(std::uint16_t, LoadArray16Lab)                        \
    X(float, LoadArrayFloat16)                              \
    X(float, LoadArrayFloat16Inv)
#define TAVNO_TIFF_24_AND_32_BIT_LAYOUTS(X)                 \
    X(float, LoadArrayFloat24)                              \
    X(float, LoadArrayFloat24Inv)                           \
    X(float, LoadArray24)                                   \
    X(float, LoadArray24Inv)                                \
    X(float, LoadArrayFloat)                                \
    X(float, LoadArrayFloatInv)                             \
    X(float, LoadArray32)                                   \
    X(float, LoadArray32Inv)
#define TAVNO_TIFF_64_BIT_LAYOUTS(X)                        \
    X(float, LoadArrayDbl)                                  \
    X(float, LoadArrayDblInv)                               \
    X(float, LoadArray64)                                   \
    X(float, LoadArray64Inv)

// Both reads of one layout: declared here (TAVNO_TIFF_EXTERN_READS), instantiated
// (TAVNO_TIFF_READS) by its group's file.
#define TAVNO_TIFF_READS_OF(PREFIX, T, L)                                                                   \
    PREFIX template void TiffFileStruct::Processing<T, L>(                                                  \
        Tavno::DataStorage::ColorSpace, Tavno::DataStorage::PixelPlane&, unsigned int,                      \
        Tavno::DataStorage::ProgressData*);                                                                 \
    PREFIX template void TiffFileStruct::Processing<T, L>(                                                  \
        Tavno::DataStorage::ColorSpace, Tavno::DataStorage::PixelPlane&, Tavno::DataStorage::PixelPlane&, \
        unsigned int, Tavno::DataStorage::ProgressData*);
#define TAVNO_TIFF_READS(T, L) TAVNO_TIFF_READS_OF(, T, L)
#define TAVNO_TIFF_EXTERN_READS(T, L) TAVNO_TIFF_READS_OF(extern, T, L)

namespace Tavno::Document::FileFormat {

TAVNO_TIFF_1_TO_3_BIT_LAYOUTS(TAVNO_TIFF_EXTERN_READS)
TAVNO_TIFF_4_TO_6_BIT_LAYOUTS(TAVNO_TIFF_EXTERN_READS)
TAVNO_TIFF_8_BIT_LAYOUTS(TAVNO_TIFF_EXTERN_READS)
TAVNO_TIFF_10_TO_14_BIT_LAYOUTS(TAVNO_TIFF_EXTERN_READS)
TAVNO_TIFF_16_BIT_LAYOUTS(TAVNO_TIFF_EXTERN_READS)
TAVNO_TIFF_24_AND_32_BIT_LAYOUTS(TAVNO_TIFF_EXTERN_READS)
TAVNO_TIFF_64_BIT_LAYOUTS(TAVNO_TIFF_EXTERN_READS)

namespace TiffRead {

[[noreturn]] inline void unsupported()
{
    ThrowFormatError("Unsupported color space!");
}

} // namespace TiffRead

} // namespace Tavno::Document::FileFormat
