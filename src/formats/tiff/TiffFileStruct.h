#pragma once

#include "core/base/SmartPtr.h"
#include "core/channels/Channel.h"
#include "core/geometry/Size.h"
#include "document/ScriptablePtr.h"
#include "formats/FileSaveOptionsBase.h"
#include "formats/tags/TagsFileStruct.h"

#include <QString>

#include <cstdarg>
#include <cstdint>
#include <vector>

struct tiff;
class QImage;

namespace Tavno::CMM {
class cProfile;
}
namespace Tavno::DataStorage {
class PixelPlane;
class ProgressData;
} // namespace Tavno::DataStorage
namespace Tavno::Document {
class MetaData;
}

namespace Tavno::Document::FileFormat {

class TiffBandThumbnail;

// The one wrapper over libtiff: a reader or a writer of one TIFF file over a device that the
// caller opened and keeps. libtiff reaches the device through the object's client procedures
// (64-bit offsets; the size procedure gives the device's size). libtiff's errors and warnings
// go to handlers of this handle alone, which keep the last error text; a failing libtiff call
// reports through its result. A file whose first directory libtiff refuses is opened header
// only; from then on every libtiff call that raises an error throws FileFormatError with
// libtiff's text once it has returned (nothing is ever thrown through libtiff).
//
// Untrusted input: libtiff's single allocations are bounded (TiffMaxSingleAllocation), and
// the pixel readers refuse, before they allocate anything, images whose size does not fit an
// int, whose samples per pixel are too few for their colour space, whose palette is missing,
// and images larger than the file's image data could hold even at the densest compression
// ("The file is too short for the size of its image."). Failed row, strip and tile reads throw
// FileFormatError naming the row, strip or tile.
//
// The directory reader of the base reads metadata over the same device; the device position
// is restored after each walk, and libtiff seeks before every access of its own.
// An object belongs to one thread; libtiff is only called on that thread, while the sample
// conversion of whole bands and tile rows runs on the task scheduler.
class TiffFileStruct : public TagsFileStruct {
public:
    // Reading (mode "rm", retried as "rmh"): throws "Can not create TiffFileStruct!" for a null
    // device or when libtiff opens nothing, or libtiff's text for a refused header-only open.
    // After a header-only open the size and the pixels of the first directory are "Can not
    // read the image directory of the file." (libtiff's reason goes to the image library log).
    explicit TiffFileStruct(QIODevice* device);
    // Writing ("wmb" for 0x4D4D, else "wml"); the private layer tag is made known.
    TiffFileStruct(QIODevice* device, unsigned short byteOrder);
    ~TiffFileStruct() override;
    TiffFileStruct(const TiffFileStruct&) = delete;
    TiffFileStruct& operator=(const TiffFileStruct&) = delete;

    tiff* Handle() const { return tiff_; }

    // ---- directory facts (the current directory) ----
    // 1-8 bits: 8-bit elements; 9-16: 16-bit; 17-64: float; more: 0.
    static int GetChannelType(unsigned short bitsPerSample);
    // The PhotometricInterpretation, guessed from the samples when the tag is missing.
    unsigned short GetPhotometric() const;
    // Gray, RGB, CMYK, Lab or none; a JPEG-compressed YCbCr directory is switched to RGB
    // delivery and counts as RGB.
    Tavno::DataStorage::ColorSpace GetColorSpace();
    // The screen resolution of the settings, replaced by the file's when its unit is inch or
    // centimetre and both values are positive.
    void GetResolution();
    // The size as displayed (exchanged for orientations 5 to 8); "Bad TIFF tag!" without it.
    unsigned int Width() const;
    unsigned int Height() const;
    // "/STD" with the resolution and displayed size, "/TMP/FileHints" "FileFormat" "TIFF".
    void AddStdContainer(PContainerNode root) const;
    // The embedded ICC profile; false, profile untouched, when there is none; false and a null
    // profile when it does not load.
    bool LoadICCProfile(Tavno::SmartPtr<Tavno::CMM::cProfile>& profile);
    // Makes the directory at that file offset current; false when libtiff refuses.
    bool SetSubDirectory(std::uint64_t offset);

    // ---- pixels ----
    // The failures to read a part of the image, naming it by its number counted from 1:
    // "Can not read row %1 of the image." and the same for a strip and a tile.
    [[noreturn]] static void ThrowRowError(std::uint32_t row);
    [[noreturn]] static void ThrowStripError(std::uint32_t strip);
    [[noreturn]] static void ThrowTileError(std::uint32_t tile);
    // One row of sample plane; libtiff's result, ThrowRowError for -1.
    int ReadScanline(void* buffer, unsigned int row, unsigned short plane);
    // One row of contiguous samples: the scanline size, or -1. Subsampled YCbCr data is
    // decoded a strip at a time and handed out in the order asked (callers read rows in order).
    int ReadScanline(void* buffer, unsigned int row);
    // The tile at (x, y) of sample plane into buffer (TIFFTileSize bytes); ThrowTileError
    // when libtiff fails.
    void ReadTile(void* buffer, std::uint32_t x, std::uint32_t y, unsigned short plane);
    // Strip strip decoded into buffer, which holds size bytes: the whole strip; ThrowStripError
    // when libtiff fails or gives fewer bytes.
    void ReadStrip(void* buffer, std::uint32_t strip, std::uint64_t size);
    // Whether libtiff's errors are thrown with its text (a directory libtiff refused at first).
    bool ThrowsLibraryErrors() const { return throwing_; }
    // The current directory at 1/scale into plane (standard channels of its colour space with
    // Alpha), turned upright by its Orientation, else by defaultOrientation. Throws
    // "Unsupported compression: COMPRESSION_OJPEG", "Unsupported color space!", "Canceled by
    // user", "The file is too short for the size of its image." or a row, strip or tile error.
    void ReadScaledImage(Tavno::DataStorage::PixelPlane& plane, unsigned int scale, unsigned int defaultOrientation,
                         Tavno::DataStorage::ProgressData* progress);
    void ReadImage(Tavno::DataStorage::PixelPlane& plane, Tavno::DataStorage::ProgressData* progress);
    // The image at full size and, from the same rows, a copy reduced by 8, 4, 2 or 1 (the
    // largest that keeps a side at thumbnailSize or more), both turned upright.
    void ReadImage(Tavno::DataStorage::PixelPlane& image, Tavno::DataStorage::PixelPlane& thumbnail,
                   unsigned int thumbnailSize, Tavno::DataStorage::ProgressData* progress);

    // The single-plane and two-plane converters of one sample layout (T its element type).
    // Defined in TiffReadFrame.h, instantiated by the files of the layout groups
    // (TiffReadLayouts.h): callers go through ReadScaledImage and ReadImage.
    template <class T, class Layout>
    void Processing(Tavno::DataStorage::ColorSpace space, Tavno::DataStorage::PixelPlane& plane, unsigned int scale,
                    Tavno::DataStorage::ProgressData* progress);
    template <class T, class Layout>
    void Processing(Tavno::DataStorage::ColorSpace space, Tavno::DataStorage::PixelPlane& image,
                    Tavno::DataStorage::PixelPlane& thumbnail, unsigned int thumbnailSize,
                    Tavno::DataStorage::ProgressData* progress);

    // ---- previews ----
    // Among the images of the kinds in mask, the smallest whose longer side reaches size (the
    // first of the list when none does), decoded at its stored size and turned upright. False
    // when no candidate could be decoded; never throws after a candidate was chosen.
    bool LoadThumbnail(PContainerNode root, Tavno::DataStorage::PixelPlane& plane, unsigned int mask,
                       unsigned int size, Tavno::DataStorage::ProgressData* progress);

    // ---- writing: each throws FileFormatError "Write error!" when libtiff refuses ----
    void WriteCommonTags(const Tavno::Document::shared_ptr<Tavno::Document::MetaData>& metadata);
    void WriteIPTC(const Tavno::Document::shared_ptr<Tavno::Document::MetaData>& metadata);
    void WriteProfile(const unsigned char* data, unsigned int length);
    // The image directory with its pixels and the EXIF directory; the thumbnail directory is
    // current afterwards.
    void WriteImage(const FileSaveOptionsBase::ptr_t& options, const Tavno::DataStorage::PixelPlane& plane,
                    Tavno::DataStorage::ProgressData* progress);
    // The EXIF block at the device's end; the size of its directory block, 0 for none.
    int WriteExif(const Tavno::Document::shared_ptr<Tavno::Document::MetaData>& metadata);
    void WriteThumbnail(const FileSaveOptionsBase::ptr_t& options, const Tavno::DataStorage::PixelPlane& plane);
    // The same with the thumbnail image already made of the plane (ThumbnailImage).
    void WriteThumbnail(const FileSaveOptionsBase::ptr_t& options, const QImage& image);
    // The thumbnail directory's image of the plane: at most ThumbnailSide pixels a side. Any
    // thread.
    static constexpr int ThumbnailSide = 256;
    static QImage ThumbnailImage(const Tavno::DataStorage::PixelPlane& plane);
    // Flushes and closes the file, checked; the destructor closes unchecked when this did not
    // run.
    void Close();

    // The pixel writer of one element type and sample rule over the current directory; the
    // caller has set size, depth, compression and photometric interpretation. Instantiated in
    // TiffWritePixels.cpp.
    template <class T, class Writer>
    void SaveProcessing(const Tavno::DataStorage::PixelPlane& plane, bool alpha, int division, unsigned short planar,
                        unsigned int rowsPerStrip, const Tavno::Detail::SizeT<int>& tileSize,
                        Tavno::DataStorage::ProgressData* progress);

    // Resolution carried into the written directories; set by GetResolution when reading.
    double xResolution = 72.0;
    double yResolution = 72.0;
    unsigned short resolutionUnit = 2;
    // Whether the written image has an alpha sample (set by the writer before WriteImage).
    bool writeAlpha = false;
    // Where the next pixel writer sends its bands for the thumbnail, when they are 8-bit
    // contiguous samples as kept (SamplesAsKept); taken by that writer.
    TiffBandThumbnail* bandThumbnail = nullptr;
    // Whether WriteImage writes the plane's samples as kept, 8-bit and contiguous, in strips.
    static bool SamplesAsKept(const FileSaveOptionsBase& options, const Tavno::DataStorage::PixelPlane& plane);
    // The bytes of the samples SaveProcessing stores uncompressed for that layout, tiles with
    // their padding; 0 for a division it writes nothing for.
    static std::uint64_t UncompressedBytes(const Tavno::DataStorage::PixelPlane& plane, bool alpha, int division,
                                           const Tavno::Detail::SizeT<int>& tileSize);

    // libtiff's last error and warning texts of this handle.
    const QString& LastLibraryError() const { return libraryError_; }

    // Client procedures and handlers; the client handle is the object.
    static std::int64_t ReadProc(void* handle, void* buffer, std::int64_t size);
    static std::int64_t WriteProc(void* handle, void* buffer, std::int64_t size);
    static std::uint64_t SeekProc(void* handle, std::uint64_t offset, int whence);
    static int CloseProc(void* handle);
    static std::uint64_t SizeProc(void* handle);
    static int MapProc(void* handle, void** base, std::uint64_t* size);
    static void UnmapProc(void* handle, void* base, std::uint64_t size);

private:
    struct Reader;
    friend struct Reader;

    void open(const char* mode, bool headerOnly);
    // The pixels of plane by its element type and colour space.
    void writePixels(const Tavno::DataStorage::PixelPlane& plane, Tavno::DataStorage::ColorSpace space, bool alpha,
                     int division, unsigned short planar, unsigned int rowsPerStrip,
                     const Tavno::Detail::SizeT<int>& tileSize, Tavno::DataStorage::ProgressData* progress);
    // After a libtiff call: in throwing mode an error raised during it becomes FileFormatError.
    void checkLibrary();
    // A failed write-side libtiff call: "Write error!" as FileFormatError, libtiff's text to the
    // image library log.
    [[noreturn]] void throwWriteError();
    // A failed read-side libtiff call, raised telling whether libtiff reported an error during
    // it: libtiff's text goes to the image library log (it is no sentence of ours to show),
    // the error thrower throws is the reader's own.
    void logLibraryError(bool raised) const;
    // "Can not read the image directory of the file." while libtiff has no directory.
    void requireDirectory() const;
    void readFailed(bool raised, void (*thrower)(std::uint32_t), std::uint32_t number);
    // TIFFSetField checked.
    template <class... A>
    void setField(unsigned int tag, A... values);
    void resetStripCache();
    // The first directory's IPTC entry, stored by libtiff as UNDEFINED bytes, given the LONG
    // type readers expect of it; its bytes stay as they are.
    void storeIptcAsLongs();

    static int errorHandler(tiff* handle, void* user, const char* module, const char* format, va_list args);
    static int warningHandler(tiff* handle, void* user, const char* module, const char* format, va_list args);

    tiff* tiff_ = nullptr;
    // Strip cache of subsampled contiguous reads.
    std::uint32_t cachedStrip = 0;
    std::uint64_t stripReadPos = 0;
    std::vector<unsigned char> stripBuffer;
    bool stripCached_ = false;

    QString libraryError_;
    QString libraryWarning_;
    bool errorRaised_ = false;
    // Set after a header-only open.
    bool throwing_ = false;
    // After a header-only open libtiff has no directory until one is made current; what
    // libtiff said of the first one.
    bool noDirectory_ = false;
    QString directoryError_;
    bool writing_ = false;
    // Where WriteExif put the EXIF directory.
    std::uint64_t exifOffset_ = 0;
    // WriteIPTC handed libtiff bytes that storeIptcAsLongs is to mark as LONGs.
    bool iptcAsBytes_ = false;
    // The level of the Deflate strips that the pixel writer packs itself: the default for the
    // image, the quickest for the thumbnail, whose few kilobytes are not worth the time.
    int packLevel_ = -1;
};

// The largest single allocation libtiff may make for one handle.
constexpr std::int64_t TiffMaxSingleAllocation = std::int64_t(1) << 30;

} // namespace Tavno::Document::FileFormat
