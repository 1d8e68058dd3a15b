// Opening a TIFF file over a device through libtiff, its handlers, and the directory facts the
// readers ask for.
#include "formats/tiff/TiffFileStruct.h"

#include "colour/Profile.h"
#include "core/base/ImageLibraryLog.h"
#include "document/StoredUnits.h"
#include "formats/FileFormatError.h"
#include "formats/SaveLimits.h"

#include <QIODevice>
#include <QSettings>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <tiffio.h>

namespace Tavno::Document::FileFormat {

using namespace Tavno::DataStorage;

namespace {

// The private layer directory tag: known to libtiff so a directory carrying it can be written
// and read back; nothing sets it.
const TIFFFieldInfo kPrivateTag[] = {
    {51071, 1, 1, TIFF_IFD, FIELD_CUSTOM, 1, 0, const_cast<char*>("TavnoPrivateDirectory")},
};

// Text beyond 1023 bytes is cut off, and a null format gives an empty string. args is used up by
// the call and cannot be read again by the caller.
QString formatMessage(const char* format, va_list args)
{
    char text[1024];
    std::vsnprintf(text, sizeof text, format ? format : "", args);
    return QString::fromLocal8Bit(text);
}

// Returns the named child of parent. A result that is empty and does not carry the name is taken
// as not yet in the tree: it is named and added here, so that what callers put into it is
// reachable from the root.
PContainerNode attachedChild(PContainerNode parent, const QByteArray& name)
{
    PContainerNode child = parent.GetSubContainer(name);
    if (child.IsEmpty() && child->name != name) {
        child->name = name;
        parent.AddNode(child);
    }
    return child;
}

} // namespace

// ---- client procedures ------------------------------------------------------------------------

std::int64_t TiffFileStruct::ReadProc(void* handle, void* buffer, std::int64_t size)
{
    QIODevice* d = static_cast<TiffFileStruct*>(handle)->device;
    return d ? d->read(static_cast<char*>(buffer), size) : -1;
}

std::int64_t TiffFileStruct::WriteProc(void* handle, void* buffer, std::int64_t size)
{
    QIODevice* d = static_cast<TiffFileStruct*>(handle)->device;
    return d ? d->write(static_cast<const char*>(buffer), size) : -1;
}

// Offsets are added modulo 2^64, which lets libtiff pass a negative distance as a large unsigned
// one: SEEK_END on a 100 byte device with offset 2^64 - 8 wraps to 92. SEEK_SET keeps base at 0.
std::uint64_t TiffFileStruct::SeekProc(void* handle, std::uint64_t offset, int whence)
{
    QIODevice* d = static_cast<TiffFileStruct*>(handle)->device;
    if (!d)
        return std::uint64_t(-1);
    std::uint64_t base = 0;
    if (whence == SEEK_CUR)
        base = std::uint64_t(d->pos());
    else if (whence == SEEK_END)
        base = std::uint64_t(d->size());
    const std::uint64_t target = base + offset;
    // A position no device can reach is reported as libtiff's failure value.
    if (target > std::uint64_t(INT64_MAX) || !d->seek(qint64(target)))
        return std::uint64_t(-1);
    return std::uint64_t(d->pos());
}

// TIFFClose calls this at its end. The device stays open, as this class was handed it and did not
// open it.
int TiffFileStruct::CloseProc(void*)
{
    return 0;
}

std::uint64_t TiffFileStruct::SizeProc(void* handle)
{
    QIODevice* d = static_cast<TiffFileStruct*>(handle)->device;
    return d ? std::uint64_t(std::max<qint64>(d->size(), 0)) : 0;
}

// Zero tells libtiff that the file cannot be mapped, so its reads go through ReadProc and
// SeekProc.
int TiffFileStruct::MapProc(void*, void**, std::uint64_t*)
{
    return 0;
}

void TiffFileStruct::UnmapProc(void*, void*, std::uint64_t)
{ }

// Only records the error, because libtiff is still in the middle of the call that raised it; the
// method that made the call looks at errorRaised_ afterwards. A later message replaces an earlier
// one. Returning 1 marks the message as handled, so libtiff does not pass it on to its global
// handler.
int TiffFileStruct::errorHandler(tiff*, void* user, const char*, const char* format, va_list args)
{
    auto* self = static_cast<TiffFileStruct*>(user);
    self->libraryError_ = formatMessage(format, args);
    self->errorRaised_ = true;
    return 1;
}

int TiffFileStruct::warningHandler(tiff*, void* user, const char*, const char* format, va_list args)
{
    QString& warning = static_cast<TiffFileStruct*>(user)->libraryWarning_;
    warning = formatMessage(format, args);
    qCWarning(Tavno::imageLibraryLog, "libtiff: %s", qUtf8Printable(warning));
    return 1;
}

// ---- opening and closing -------------------------------------------------------------------

void TiffFileStruct::open(const char* mode, bool headerOnly)
{
    (void)headerOnly;
    // The options are needed only while the handle is being opened: libtiff copies the limit and
    // the handlers, so they are freed right after the call, whether it succeeded or not.
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (!options)
        ThrowFormatError("Can not create TiffFileStruct!");
    // Limits what one allocation may ask for, so that a damaged count or size in a file fails as a
    // libtiff error and does not claim huge amounts of memory.
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, TiffMaxSingleAllocation);
    TIFFOpenOptionsSetErrorHandlerExtR(options, &TiffFileStruct::errorHandler, this);
    TIFFOpenOptionsSetWarningHandlerExtR(options, &TiffFileStruct::warningHandler, this);
    device->seek(0);
    tiff_ = TIFFClientOpenExt("Tiff", mode, this, &TiffFileStruct::ReadProc, &TiffFileStruct::WriteProc,
                              &TiffFileStruct::SeekProc, &TiffFileStruct::CloseProc, &TiffFileStruct::SizeProc,
                              &TiffFileStruct::MapProc, &TiffFileStruct::UnmapProc, options);
    TIFFOpenOptionsFree(options);
}

// Opens for reading in up to two attempts. In the modes, m turns memory mapping off and h reads
// the header without the first directory. After the second attempt there is a handle but no
// current directory, so noDirectory_ makes Width and Height throw until SetSubDirectory succeeds.
TiffFileStruct::TiffFileStruct(QIODevice* device) : TagsFileStruct(device, 0)
{
    if (!device)
        ThrowFormatError("Can not create TiffFileStruct!");
    open("rm", false);
    if (!tiff_) {
        // A first directory libtiff refuses: the header alone, and every later libtiff error
        // is thrown.
        directoryError_ = libraryError_;
        // The first attempt's message is kept in directoryError_ for requireDirectory; the flag
        // and the text are then cleared so that the check below sees only what the second attempt
        // raised.
        throwing_ = true;
        errorRaised_ = false;
        libraryError_.clear();
        open("rmh", true);
        if (!tiff_) {
            if (errorRaised_)
                throw FileFormatError(libraryError_);
            ThrowFormatError("Can not create TiffFileStruct!");
        }
        noDirectory_ = true;
    }
    SetByteOrder(TIFFIsBigEndian(tiff_) ? 0x4D4D : 0x4949);
}

// Opens for writing in the byte order given: b in the mode makes libtiff write big-endian, l
// little-endian. writing_ makes Close flush and report a failure.
TiffFileStruct::TiffFileStruct(QIODevice* device, unsigned short byteOrder) : TagsFileStruct(device, byteOrder)
{
    writing_ = true;
    if (!device)
        ThrowFormatError("Can not create TiffFileStruct!");
    open(IsBigEndian() ? "wmb" : "wml", false);
    if (!tiff_)
        ThrowFormatError("Can not create TiffFileStruct!");
    TIFFMergeFieldInfo(tiff_, kPrivateTag, 1);
}

// Closes a handle that Close has not already released. Errors raised here are recorded but not
// thrown, so a writer that has to know whether the file was completed calls Close first.
TiffFileStruct::~TiffFileStruct()
{
    if (tiff_)
        TIFFClose(tiff_);
}

// Ends the file and throws if writing failed. TIFFClose returns nothing, so the flush is done
// separately for its result, and errorRaised_ catches what either call reports. A second call does
// nothing.
void TiffFileStruct::Close()
{
    if (!tiff_)
        return;
    errorRaised_ = false;
    const bool flushed = !writing_ || TIFFFlush(tiff_) == 1;
    TIFFClose(tiff_);
    // Cleared before anything is thrown, or the destructor would close the same handle again.
    tiff_ = nullptr;
    if (!flushed || errorRaised_)
        throwWriteError();
}

// Called after a libtiff read. It throws the recorded error only for a file opened by its header
// alone; otherwise the caller judges by the result of the read. The flag is cleared either way,
// which is why callers copy errorRaised_ before calling this.
void TiffFileStruct::checkLibrary()
{
    if (throwing_ && errorRaised_) {
        errorRaised_ = false;
        throw FileFormatError(libraryError_);
    }
    errorRaised_ = false;
}

void TiffFileStruct::throwWriteError()
{
    // libtiff's text ("Write error at scanline 0") is no sentence of ours to show: it goes to
    // the image library log, as the reader's do.
    logLibraryError(errorRaised_);
    // Classic TIFF's offsets end at 4 GB; libtiff stops a file that would pass them.
    if (errorRaised_ && libraryError_.contains(QLatin1String("Maximum TIFF file size exceeded")))
        ThrowFileTooLarge("TIFF");
    ThrowFormatError("Write error!");
}

// Makes the directory at offset the current one. Strip numbers start again in each directory, so a
// strip cached from the previous one could be mistaken for one of the new. On failure noDirectory_
// keeps its value.
bool TiffFileStruct::SetSubDirectory(std::uint64_t offset)
{
    resetStripCache();
    errorRaised_ = false;
    const bool made = tiff_ && TIFFSetSubDirectory(tiff_, offset) == 1;
    if (made)
        noDirectory_ = false;
    return made;
}

// Throws while no directory has been read. The reason libtiff gave at the first attempt goes to
// the log, and the user gets the general message.
void TiffFileStruct::requireDirectory() const
{
    if (!noDirectory_)
        return;
    if (!directoryError_.isEmpty())
        qCWarning(Tavno::imageLibraryLog, "libtiff: %s", qUtf8Printable(directoryError_));
    ThrowFormatError("Can not read the image directory of the file.");
}

void TiffFileStruct::resetStripCache()
{
    stripCached_ = false;
    cachedStrip = 0;
    stripReadPos = 0;
    // Swapping with an empty vector gives the memory back; clear would keep the capacity of the
    // largest strip.
    std::vector<unsigned char>().swap(stripBuffer);
}

// ---- directory facts -------------------------------------------------------------------------

int TiffFileStruct::GetChannelType(unsigned short bitsPerSample)
{
    // Sizes between the steps go up to the next type: 1 and 4 bits become 8-bit samples, 12 bits
    // 16-bit ones, and 24 or 32 bits float. Above 64 the result is 0, which stands for no type.
    if (bitsPerSample <= 8)
        return CT_UInt8;
    if (bitsPerSample <= 16)
        return CT_UInt16;
    if (bitsPerSample <= 64)
        return CT_Float;
    return 0;
}

// Returns the tag when the file has it, and otherwise infers it from the sample count. An extra
// sample tells the cases apart: four samples with one are RGB and alpha, four without are CMYK;
// two with one are gray and alpha.
unsigned short TiffFileStruct::GetPhotometric() const
{
    std::uint16_t photometric = 0;
    if (TIFFGetField(tiff_, TIFFTAG_PHOTOMETRIC, &photometric) == 1)
        return photometric;
    std::uint16_t extraCount = 0;
    std::uint16_t* extraKinds = nullptr;
    if (TIFFGetField(tiff_, TIFFTAG_EXTRASAMPLES, &extraCount, &extraKinds) != 1)
        extraCount = 0;
    std::uint16_t samples = 0;
    if (TIFFGetField(tiff_, TIFFTAG_SAMPLESPERPIXEL, &samples) != 1)
        return PHOTOMETRIC_RGB;
    switch (samples) {
    case 1:
        return PHOTOMETRIC_MINISBLACK;
    case 2:
        return extraCount ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB;
    case 4:
        return extraCount ? PHOTOMETRIC_RGB : PHOTOMETRIC_SEPARATED;
    default:
        return PHOTOMETRIC_RGB;
    }
}

// Maps the photometric to a colour space, with CS_None for those not handled. This is more than a
// query: for JPEG data in YCbCr it also changes how libtiff decodes, so it has to be called before
// the pixels are read.
ColorSpace TiffFileStruct::GetColorSpace()
{
    std::uint16_t compression = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(tiff_, TIFFTAG_COMPRESSION, &compression);
    switch (GetPhotometric()) {
    case PHOTOMETRIC_MINISWHITE:
    case PHOTOMETRIC_MINISBLACK:
    case PHOTOMETRIC_MASK:
        return CS_Gray;
    case PHOTOMETRIC_RGB:
    case PHOTOMETRIC_PALETTE:
        return CS_RGB;
    case PHOTOMETRIC_SEPARATED:
        return CS_CMYK;
    case PHOTOMETRIC_CIELAB:
        return CS_Lab;
    case PHOTOMETRIC_YCBCR:
        if (compression == COMPRESSION_OJPEG || compression == COMPRESSION_JPEG) {
            // Has libtiff's codec convert YCbCr to RGB while decoding, so that the samples match
            // the CS_RGB returned. An error raised by setting the field is dropped, or it would be
            // taken for one of the next read.
            TIFFSetField(tiff_, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
            errorRaised_ = false;
            return CS_RGB;
        }
        return CS_None;
    default:
        return CS_None;
    }
}

// Starts from the screen resolution in inches and replaces it only when both resolutions are
// present and positive and the unit is inch or centimetre, so the three fields change together.
// Call it before AddStdContainer, which stores them.
void TiffFileStruct::GetResolution()
{
    const int screen = Tavno::Document::storedScreenResolution();
    xResolution = yResolution = screen;
    resolutionUnit = RESUNIT_INCH;
    std::uint16_t unit = 0;
    if (TIFFGetField(tiff_, TIFFTAG_RESOLUTIONUNIT, &unit) != 1)
        unit = 0;
    float x = 0, y = 0;
    if (TIFFGetField(tiff_, TIFFTAG_XRESOLUTION, &x) != 1 || TIFFGetField(tiff_, TIFFTAG_YRESOLUTION, &y) != 1)
        return;
    if ((unit == RESUNIT_INCH || unit == RESUNIT_CENTIMETER) && x > 0 && y > 0) {
        xResolution = x;
        yResolution = y;
        resolutionUnit = unit;
    }
}

// The width as the image is shown. Orientations 5 to 8 swap rows and columns, so a stored 600 x
// 400 image with orientation 6 has Width 400 and Height 600. Buffers for stored rows have to be
// sized from the tags, not from this.
unsigned int TiffFileStruct::Width() const
{
    requireDirectory();
    std::uint32_t w = 0, h = 0;
    std::uint16_t orientation = ORIENTATION_TOPLEFT;
    if (!tiff_ || TIFFGetField(tiff_, TIFFTAG_IMAGEWIDTH, &w) != 1 || TIFFGetField(tiff_, TIFFTAG_IMAGELENGTH, &h) != 1 ||
        TIFFGetFieldDefaulted(tiff_, TIFFTAG_ORIENTATION, &orientation) != 1)
        ThrowFormatError("Bad TIFF tag!");
    return orientation >= 5 && orientation <= 8 ? h : w;
}

unsigned int TiffFileStruct::Height() const
{
    requireDirectory();
    std::uint32_t w = 0, h = 0;
    std::uint16_t orientation = ORIENTATION_TOPLEFT;
    if (!tiff_ || TIFFGetField(tiff_, TIFFTAG_IMAGEWIDTH, &w) != 1 || TIFFGetField(tiff_, TIFFTAG_IMAGELENGTH, &h) != 1 ||
        TIFFGetFieldDefaulted(tiff_, TIFFTAG_ORIENTATION, &orientation) != 1)
        ThrowFormatError("Bad TIFF tag!");
    // The reverse of the choice in Width; the two must stay in step, or a turned image would
    // report the same side twice.
    return orientation >= 5 && orientation <= 8 ? w : h;
}

// Adds resolution and shown size under STD and the format name under TMP/FileHints. Width and
// Height throw when there is no directory, by which time the resolution nodes are already in the
// tree.
void TiffFileStruct::AddStdContainer(PContainerNode root) const
{
    PContainerNode std = attachedChild(root, QByteArrayLiteral("STD"));
    std.AddNode(PDataNode(QByteArrayLiteral("XResolution"), xResolution));
    std.AddNode(PDataNode(QByteArrayLiteral("YResolution"), yResolution));
    std.AddNode(PDataNode(QByteArrayLiteral("ResolutionUnit"), int(resolutionUnit)));
    std.AddNode(PDataNode(QByteArrayLiteral("Width"), Width()));
    std.AddNode(PDataNode(QByteArrayLiteral("Height"), Height()));
    PContainerNode hints = attachedChild(attachedChild(root, QByteArrayLiteral("TMP")), QByteArrayLiteral("FileHints"));
    hints.AddNode(PDataNode(QByteArrayLiteral("FileFormat"), QStringLiteral("TIFF")));
}

// The data belongs to libtiff and is not freed here. Without a profile in the file the argument is
// left as it was; one that cannot be loaded resets it to an empty pointer.
bool TiffFileStruct::LoadICCProfile(Tavno::SmartPtr<Tavno::CMM::cProfile>& profile)
{
    std::uint32_t count = 0;
    void* data = nullptr;
    if (!tiff_ || TIFFGetField(tiff_, TIFFTAG_ICCPROFILE, &count, &data) != 1 || !data || count == 0)
        return false;
    profile = Tavno::CMM::cProfile::ptr_t(new Tavno::CMM::cProfile);
    if (profile->Load(static_cast<const unsigned char*>(data), count))
        return true;
    profile = Tavno::CMM::cProfile::ptr_t();
    return false;
}

// ---- rows -----------------------------------------------------------------------------------

void TiffFileStruct::ThrowRowError(std::uint32_t row)
{
    // Rows count from 1 in the message. The sum is made in 64 bits, as row 4294967295 would
    // otherwise wrap to 0.
    throw FileFormatError(FormatText("Can not read row %1 of the image.").arg(std::uint64_t(row) + 1));
}

void TiffFileStruct::ThrowStripError(std::uint32_t strip)
{
    throw FileFormatError(FormatText("Can not read strip %1 of the image.").arg(std::uint64_t(strip) + 1));
}

void TiffFileStruct::ThrowTileError(std::uint32_t tile)
{
    throw FileFormatError(FormatText("Can not read tile %1 of the image.").arg(std::uint64_t(tile) + 1));
}

void TiffFileStruct::logLibraryError(bool raised) const
{
    if (raised && !libraryError_.isEmpty())
        qCWarning(Tavno::imageLibraryLog, "libtiff: %s", qUtf8Printable(libraryError_));
}

// Logs libtiff's text and then throws through the function given, so it does not return to the
// callers here. raised is the copy taken before checkLibrary cleared the flag.
void TiffFileStruct::readFailed(bool raised, void (*thrower)(std::uint32_t), std::uint32_t number)
{
    logLibraryError(raised);
    thrower(number);
}

int TiffFileStruct::ReadScanline(void* buffer, unsigned int row, unsigned short plane)
{
    const int result = TIFFReadScanline(tiff_, buffer, row, plane);
    const bool raised = errorRaised_;
    checkLibrary();
    if (result == -1)
        readFailed(raised, &ThrowRowError, row);
    return result;
}

void TiffFileStruct::ReadTile(void* buffer, std::uint32_t x, std::uint32_t y, unsigned short plane)
{
    const tmsize_t result = TIFFReadTile(tiff_, buffer, x, y, 0, plane);
    const bool raised = errorRaised_;
    checkLibrary();
    if (result == -1)
        readFailed(raised, &ThrowTileError, TIFFComputeTile(tiff_, x, y, 0, plane));
}

// size is the exact number of decoded bytes expected: a strip that decodes to fewer counts as
// failed, just as an error does.
void TiffFileStruct::ReadStrip(void* buffer, std::uint32_t strip, std::uint64_t size)
{
    const tmsize_t result = TIFFReadEncodedStrip(tiff_, strip, buffer, tmsize_t(size));
    const bool raised = errorRaised_;
    checkLibrary();
    if (result == -1 || std::uint64_t(result) != size)
        readFailed(raised, &ThrowStripError, strip);
}

// Reads row by row and returns -1 on failure where the overload with a plane throws, though
// checkLibrary may still throw. Subsampled YCbCr and Deflate data go through the strip cache.
// There row only selects the strip, and the line comes from stripReadPos, so rows must be asked
// for in ascending order, each once, from the start of a strip. With 20 rows per strip, row 20
// decodes strip 1 and starts at its first byte.
int TiffFileStruct::ReadScanline(void* buffer, unsigned int row)
{
    std::uint16_t horizontal = 1, vertical = 1;
    if (TIFFGetField(tiff_, TIFFTAG_YCBCRSUBSAMPLING, &horizontal, &vertical) != 1)
        horizontal = vertical = 1;
    // Deflate strips are decoded whole: libtiff then decodes them in one call (with
    // libdeflate), not row by row.
    std::uint16_t compression = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(tiff_, TIFFTAG_COMPRESSION, &compression);
    const bool wholeStrips = compression == COMPRESSION_ADOBE_DEFLATE || compression == COMPRESSION_DEFLATE;
    if (horizontal == 1 && vertical == 1 && !wholeStrips) {
        const int result = TIFFReadScanline(tiff_, buffer, row, 0);
        const bool raised = errorRaised_;
        checkLibrary();
        if (result == -1)
            logLibraryError(raised);
        return result;
    }
    const std::uint32_t strip = TIFFComputeStrip(tiff_, row, 0);
    if (!stripCached_ || strip != cachedStrip) {
        // Marked invalid before the buffer is touched, so that a failed decode does not leave its
        // contents to be served for the next row.
        stripCached_ = false;
        const std::uint64_t size = TIFFStripSize64(tiff_);
        if (size == 0 || size > std::uint64_t(TiffMaxSingleAllocation))
            return -1;
        stripBuffer.assign(std::size_t(size), 0);
        // A size of -1 asks for the whole strip; the buffer was made as large as a full one.
        const tmsize_t decoded = TIFFReadEncodedStrip(tiff_, strip, stripBuffer.data(), tmsize_t(-1));
        const bool raised = errorRaised_;
        checkLibrary();
        if (decoded == -1) {
            logLibraryError(raised);
            return -1;
        }
        // Cut to what was decoded, as the last strip may hold fewer rows than the others.
        stripBuffer.resize(std::size_t(decoded));
        cachedStrip = strip;
        stripReadPos = 0;
        stripCached_ = true;
    }
    const std::uint64_t line = std::uint64_t(TIFFScanlineSize64(tiff_));
    // When the strip ends within a line, only the bytes left are copied and the rest of the
    // caller's buffer is not written; the return value is the full line length all the same.
    const std::uint64_t left = stripReadPos < stripBuffer.size() ? stripBuffer.size() - stripReadPos : 0;
    const std::uint64_t n = std::min(line, left);
    if (n)
        std::memcpy(buffer, stripBuffer.data() + stripReadPos, std::size_t(n));
    stripReadPos += n;
    return int(line);
}

} // namespace Tavno::Document::FileFormat
