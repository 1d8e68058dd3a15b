#pragma once

#include "colour/Profile.h"
#include "core/channels/Channel.h"
#include "formats/io/BaseReadWrite.h"

#include <QDateTime>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace Tavno::DataStorage {
class PixelPlane;
class ProgressData;
} // namespace Tavno::DataStorage

namespace Tavno::Document::FileFormat {

template <class T>
struct RGBstruct {
    T red, green, blue;
};

// The PNG reader and writer: its own chunk walk, CRC, row filters and Adam7 passes, with
// libdeflate (the image data whole) and zlib (row by row, and the profile) only for inflating
// and deflating. Multi-byte fields are big-endian ("MM"). One object serves
// one load or one save on one thread and does not own its device.
//
// Loading: constructor, ReadHeader, then in any order ReadProfile, ReadtRNS, ReadbKGD,
// ReadtIME (each seeks to its own chunk), and the image reads. Every size read from the file
// is checked before it allocates or reads: chunk data is bounded by the bytes left in the
// file, and an image whose filtered data could not come from the IDAT bytes present (deflate
// expands at most 1032 times) is refused before any plane is made.
class PngFileStruct : public BaseReadWrite {
public:
    explicit PngFileStruct(QIODevice* device);
    ~PngFileStruct() override;

    // ---- reading ----
    // Walks the chunks, reads IHDR, PLTE and pHYs and derives the pixel layout.
    void ReadHeader();
    void ReadIHDR();
    void ReadPLTE();
    bool ReadpHYs();
    // False when the chunk is absent, does not fit or fails its CRC; never throws.
    bool ReadtRNS();
    bool ReadbKGD();
    bool ReadtIME();
    // From iCCP, sRGB or cHRM (with gAMA); untouched when none applies or the profile cannot
    // be used. Throws on CRC errors and an unknown compression method.
    void ReadProfile(Tavno::CMM::cProfile::ptr_t& profile);
    bool IsGrayPalette() const;

    // Reads and unfilters one row of n bytes (n 16-bit samples) into row, which holds the
    // previous row of the same length on entry. False, row unchanged, when the data ends first.
    bool ReadScanLine(unsigned char* row, unsigned int n);
    bool ReadScanLine(unsigned short* row, unsigned int n);
    // The image reduced by 1, 2, 4 or 8 (sub-sampled from the top-left pixel of each block).
    void ReadScaledImage(Tavno::DataStorage::PixelPlane& plane, unsigned int factor,
                         Tavno::DataStorage::ProgressData* progress);
    void ReadImage(Tavno::DataStorage::PixelPlane& plane, Tavno::DataStorage::ProgressData* progress);
    // The full image and, from the same rows, a copy reduced by the largest of 8, 4, 2 that
    // keeps a side at size or more (else 1).
    void ReadImage(Tavno::DataStorage::PixelPlane& plane, Tavno::DataStorage::PixelPlane& reduced, unsigned int size,
                   Tavno::DataStorage::ProgressData* progress);

    // The largest of 8, 4 and 2 for which a side divided by it stays at size or more, else 1.
    static unsigned ReductionFactor(std::uint32_t width, std::uint32_t height, unsigned size);
    // Bytes of one row of a pass of w pixels, without the filter byte.
    std::uint64_t RowBytes(std::uint64_t w) const;

    // The filtered image data is decoded, and encoded, whole in one call up to wholeDataLimit
    // bytes (kWholeImageData unless changed); larger images go through zlib row by row.
    static constexpr std::uint64_t kWholeImageData = std::uint64_t(512) << 20;
    std::uint64_t wholeDataLimit = kWholeImageData;

    // ---- writing ----
    void WriteHeader();
    void WritetIME();
    void WritetEXt();
    void WritepHYs(std::uint32_t x, std::uint32_t y);
    // The iCCP chunk; throws "Can not embed the color profile in the file." when the profile
    // cannot be serialised or compressed (std::bad_alloc when memory runs out). No profile
    // writes nothing.
    void WriteProfile(const Tavno::CMM::cProfile::ptr_t& profile);
    void WriteEnd();
    // Filters one row with the filter of least byte entropy and encodes it.
    long long WriteScanline(const unsigned char* row, unsigned int n);
    long long WriteScanline(const unsigned short* row, unsigned int n);
    template <class T>
    void WriteImage(const Tavno::DataStorage::PixelPlane& plane, bool alpha, int level,
                    Tavno::DataStorage::ProgressData* progress);

    // The filter of least entropy for one row of n raw bytes (prev null for the first row of
    // an image or pass): writes the filter byte and n filtered bytes to out.
    static void FilterRow(const unsigned char* row, const unsigned char* prev, std::size_t n, unsigned bpp,
                          unsigned char* out);
    // The same with the caller's room for the other candidates: 4 * (n + 1) bytes.
    static void FilterRow(const unsigned char* row, const unsigned char* prev, std::size_t n, unsigned bpp,
                          unsigned char* out, unsigned char* scratch);

    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint8_t bitDepth = 0;
    std::uint8_t colorType = 0;
    std::uint8_t compressionMethod = 0;
    std::uint8_t filterMethod = 0;
    std::uint8_t interlaceMethod = 0;
    std::uint8_t samplesPerPixel = 0;
    double xResolution = 72.0;
    double yResolution = 72.0;
    std::uint8_t resolutionUnit = 2;
    std::uint8_t backgroundIndex = 0;
    std::uint16_t backgroundGray = 0;
    std::uint16_t transparentGray = 0;
    std::uint16_t backgroundRed = 0, backgroundGreen = 0, backgroundBlue = 0;
    std::uint16_t transparentRed = 0, transparentGreen = 0, transparentBlue = 0;
    std::vector<std::uint8_t> paletteAlpha;
    Tavno::DataStorage::ColorSpace colorSpace = Tavno::DataStorage::CS_None;
    Tavno::DataStorage::ChannelType channelType = Tavno::DataStorage::CT_UInt8;
    std::multimap<std::uint32_t, std::uint64_t> chunks;
    std::vector<RGBstruct<unsigned char>> palette;
    std::vector<std::uint8_t> rowBuffer;
    std::vector<std::uint8_t> previousRow;
    std::vector<std::uint8_t> filterRows[5];
    QDateTime modificationTime;
    bool isCgBI = false;
    // The length of the bKGD chunk that ReadbKGD read (0 when none): the form it holds.
    std::uint32_t backgroundLength = 0;

private:
    struct Target;
    // Seeks to the first recorded chunk of the type and reads its length and type; false when
    // there is none. The length is checked against the bytes left in the file.
    bool OpenChunk(std::uint32_t type, std::uint32_t& length, std::uint32_t& crc);
    std::uint64_t BytesLeft();
    void ReadChunkBytes(unsigned char* data, std::uint32_t n, std::uint32_t& crc);
    void CheckCrc(std::uint32_t crc);
    // "Damaged file!" when the filtered image could not come from the IDAT bytes present; else
    // those bytes' count (each chunk's length as far as the file goes).
    std::uint64_t CheckImageDataSize();
    // The filtered image data's byte count: every row of every pass with its filter byte.
    std::uint64_t FilteredBytes() const;
    // Inflates the filtered image data whole from the IDAT chunks into inflated: true when they
    // hold one sound zlib stream of exactly FilteredBytes (and it is small enough to hold).
    bool InflateWhole(std::uint64_t present);
    // The IDAT payloads (present bytes) into joined when the chunks are whole and follow one
    // another: 1 when done, -1 for a chunk whose type or checksum is wrong, 0 for a layout
    // left to the chunk by chunk walk.
    int JoinImageData(unsigned char* joined, std::uint64_t present);
    // The next filtered row of the given length with its filter byte, from inflated or else
    // through the codec; null when the data ends first.
    unsigned char* NextFilteredRow(std::size_t bytes);
    std::vector<std::uint64_t> IdatPositions() const;
    bool DecideAlpha();
    void ReadPlanes(Tavno::DataStorage::PixelPlane* plane, unsigned planeFactor,
                    Tavno::DataStorage::PixelPlane* reduced, unsigned reducedFactor,
                    Tavno::DataStorage::ProgressData* progress);
    template <class T, class Acc>
    void Processing(Target* targets, int targetCount, bool twoPlanes, bool alpha,
                    Tavno::DataStorage::ProgressData* progress);
    void WriteChunk(const char* type, const unsigned char* data, std::size_t n);

    // The image data of the current read when it was inflated whole, and the next row's offset.
    std::unique_ptr<unsigned char[]> inflated;
    std::size_t inflatedSize = 0;
    std::size_t inflatedAt = 0;
    // Its rows' filters already reversed (in the stored byte order): rows are only copied out.
    bool unfilteredWhole = false;
};

} // namespace Tavno::Document::FileFormat
