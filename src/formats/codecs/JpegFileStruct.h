#pragma once

#include "core/base/SmartPtr.h"
#include "core/geometry/Size.h"
#include "document/ScriptablePtr.h"
#include "formats/io/BaseReadWrite.h"
#include "formats/MetaDataNodes.h"

#include <QByteArray>

#include <csetjmp>
#include <list>
#include <memory>
#include <vector>

class QIODevice;

struct jpeg_common_struct;
struct jpeg_compress_struct;
struct jpeg_decompress_struct;
struct jpeg_error_mgr;
struct jpeg_progress_mgr;
struct jvirt_barray_control;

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

struct ImageInfoStruct;
class MyJpegSourceMgr;
struct my_jpeg_destination_mgr;

// The one wrapper over libjpeg. An object is either a reader of one JPEG datastream (from a
// device, or from an offset in another object's stream) or a writer of one datastream to a
// device. Every library error becomes a FileFormatError carrying the library's message; after
// one the object is fit only for destruction (later library calls throw the same message).
// No library frame is ever unwound by a C++ exception: each guarded call arms its own return
// point, and the marker processors catch everything before they return into the library.
//
// Untrusted input: the decompressor's memory is bounded (JpegMemoryLimit), so a header that
// asks for coefficient arrays beyond it fails with "Backing store not supported", and a
// datastream of more than JpegMaxScans scans is refused.
//
// Reader life: construction -> ReadHeader -> ReadScaledImage, or StartDecompress, ReadScanlines
// per row, FinishDecompress -> optionally ReadHeader again (the datastream restarts at its
// beginning; captured comments and ICC chunks are appended a second time) -> destruction.
// Writer life: construction -> image fields (SetImage) -> SetDefaults -> SetQuality ->
// StartCompress -> marker writers -> WriteScanlines -> FinishCompress -> destruction.
// An object belongs to one thread at a time.
class JpegFileStruct : public BaseReadWrite {
public:
    using MarkerProcessor = int (*)(jpeg_decompress_struct*);

    // A writer to an open device (not tested here).
    explicit JpegFileStruct(QIODevice* device);
    // A reader over a device, which is put at position 0; a null device throws
    // "Can not create JpegFileStruct!". The flag has no effect.
    JpegFileStruct(QIODevice* device, bool unused);
    // A reader of the datastream that starts at offset in stream (a valid stream).
    JpegFileStruct(BaseReadWrite* stream, unsigned int offset);
    ~JpegFileStruct() override;
    JpegFileStruct(const JpegFileStruct&) = delete;
    JpegFileStruct& operator=(const JpegFileStruct&) = delete;

    // ---- reading ----
    // jpeg_read_header; with processors, the marker processors of APP1, APP2, COM and APP13
    // are installed first (they stay for later reads). 1: header read; 2: tables only.
    int ReadHeader(bool requireImage, bool processors);
    void SetMarkerProcessor(int marker, MarkerProcessor processor);
    void SaveMarkers(int marker, unsigned int lengthLimit);
    bool StartDecompress();
    unsigned int ReadScanlines(unsigned char** rows, unsigned int count);
    bool FinishDecompress();
    // Ends a decompression before all rows were read (jpeg_abort_decompress); the header may
    // be read again afterwards.
    void AbortDecompress();
    // jpeg_has_multiple_scans, after ReadHeader.
    bool HasMultipleScans();
    int ConsumeInput();

    // Frame size after ReadHeader; output size and the bytes of one decoded row after
    // StartDecompress.
    unsigned int Width() const;
    unsigned int Height() const;
    unsigned int OutputWidth() const;
    unsigned int OutputHeight() const;
    unsigned int OutputScanline() const;
    unsigned int ScanlineSize() const;

    // The whole image at the scale 1/denominator into target (8-bit Gray, RGB or CMYK, with an
    // opaque Alpha when asked), turned by orientation. Throws "Unsupported color space!" for
    // other output colour spaces and "Canceled by user" from the progress; end of data is no
    // error: the rows from where the library completes a single-scan image with its fill data
    // take one value, set by whole tiles. A frame that the data after the header could not
    // describe (at least one bit per MCU of Huffman-coded data, a quarter of it present) is
    // refused with "Read error!" before anything is made.
    void ReadScaledImage(Tavno::DataStorage::PixelPlane& target, unsigned int denominator, bool withAlpha,
                         unsigned int orientation, Tavno::DataStorage::ProgressData* progress);
    void ReadImage(Tavno::DataStorage::PixelPlane& target, unsigned int orientation,
                   Tavno::DataStorage::ProgressData* progress);
    // The "Units/ScreenResolution" setting (72 per inch by default), replaced by the JFIF
    // density when its unit is inches or centimetres.
    void GetResolution();
    // The captured ICC chunks joined in sequence order; false without chunks or when they do
    // not load (the pointer then holds the unloaded profile).
    bool LoadICCProfile(Tavno::SmartPtr<Tavno::CMM::cProfile>& profile);
    // Size (exchanged for orientations 5 to 8), 8 bits, components and colour space; false
    // when the frame is empty. Runs ReadMetaData on a tree of its own.
    bool GetImageInfo(ImageInfoStruct& info);

    // Comments under "/TMP/TEXT", the EXIF directories, IPTC records and the XMP packet into
    // root (read with the metadata tags: tags/JpegMetaSegments.cpp); sets orientation and, from a valid EXIF resolution, the resolution. True when any
    // comment, EXIF, IPTC or XMP data was found.
    bool ReadMetaData(PContainerNode root);
    // The "InterColorProfile" of "/EXIF"; false (and a null pointer after a failed load) when
    // there is none that loads.
    bool LoadExifICCProfile(PContainerNode root, Tavno::SmartPtr<Tavno::CMM::cProfile>& profile) const;

    // The EXIF thumbnail ("/TMP/IFD1" "JPEGInterchangeFormatArray") decoded into plane when its
    // orientation agrees with the frame and its longer side is at least size, turned by this
    // reader's orientation. False, never a throw, otherwise.
    bool LoadThumbnail(PContainerNode root, Tavno::DataStorage::PixelPlane& plane, unsigned int size,
                       Tavno::DataStorage::ProgressData* progress);
    // The frame size, then the EXIF thumbnail's when it agrees in orientation.
    std::list<Tavno::Detail::SizeT<int>> GetSizesOfImages(PContainerNode root);

    // The source's own byte access; the library's input buffer is neither used nor changed.
    bool Seek(unsigned long long pos) override;
    unsigned long long Position() override;
    unsigned char GetChar() override;
    using BaseReadWrite::GetChar;

    // ---- writing ----
    // image_width, image_height, input_components and in_color_space (1 gray, 2 RGB, 4 CMYK).
    void SetImage(unsigned int width, unsigned int height, int components, int colorSpace);
    void SetDefaults();
    // Baseline tables of the quality, then component 0 at 1 x 1 so nothing is subsampled.
    void SetQuality(int quality);
    void StartCompress(int writeAllTables);
    unsigned int WriteScanlines(unsigned char** rows, unsigned int count);
    void FinishCompress();
    unsigned int NextScanline() const;
    void WriteMarker(int marker, const unsigned char* data, unsigned int length);
    // Instead of StartCompress and WriteScanlines, for a writer whose fields are set and whose
    // components are all sampled 1 x 1 (else "Can not create JpegFileStruct!"): the quantised
    // DCT blocks of the whole frame are the caller's to fill (CoefficientRow, any row from any
    // thread) after this call, which writes the file's header as StartCompress does; then the
    // marker writers and FinishCompress, which codes the blocks as compressing the rows would.
    void StartCompressFromCoefficients();
    // A reader's quantised DCT blocks (jpeg_read_coefficients), after ReadHeader.
    void ReadCoefficients();
    // After either: the components, a component's block rows and blocks a row, and block row
    // `row` of it (blocks of 64 coefficients; a writer's rows may be written). A row out of
    // range gives null.
    int CoefficientComponents() const;
    unsigned int BlockRows(int component) const;
    unsigned int BlocksAcross(int component) const;
    short* CoefficientRow(int component, unsigned int row);
    // A writer's Huffman table `index` (AC or DC) made from symbol counts (257 entries, which
    // it changes) by the library's own table builder, as its optimising pass makes them; the
    // tables a component codes with.
    void SetOptimalTable(bool ac, int index, long* counts);
    void ComponentTables(int component, int& dc, int& ac) const;
    // The profile as APP2 "ICC_PROFILE" chunks of at most 65519 bytes; nothing for 0 bytes, and
    // nothing (with a warning) for a profile of more than 255 chunks.
    void WriteProfile(const unsigned char* data, unsigned int length);
    // The EXIF and IPTC writers are defined with the metadata tags (tags/JpegMetaSegments.cpp).
    // APP1 "Exif" with the two directories. False, nothing written, when the payload would
    // exceed 65530 bytes.
    bool WriteExif(const PContainerNode& ifd0, const PContainerNode& ifd1);
    // "MM", 42, 8, the first directory, then the second where the first one's next field
    // points (0 when the second has no entries), appended to out.
    void SaveTiffTags(const PContainerNode& ifd0, const PContainerNode& ifd1, BaseReadWrite& out);
    // APP13 "Photoshop 3.0" with the IPTC records of the metadata; nothing without records.
    void WriteIPTC(const Tavno::Document::shared_ptr<Tavno::Document::MetaData>& meta);
    // A complete small JPEG of the plane written to device: RGB, the longer side at most
    // longestSide, transparency over white, JFIF 72 per inch, Adobe marker, optimised tables.
    // The thumbnail's size.
    static Tavno::Detail::SizeT<int> WriteThumbnail(QIODevice* device, const Tavno::DataStorage::PixelPlane& plane,
                                                    int longestSide, int quality);
    // The EXIF thumbnail: at most 256, quality 90.
    static QByteArray MakeThumbnail(const Tavno::DataStorage::PixelPlane& plane);

    // The library objects, for callers that set or read fields the operations do not cover.
    jpeg_decompress_struct* DecompressInfo() const { return decompressInfo.get(); }
    jpeg_compress_struct* CompressInfo() const { return compressInfo.get(); }

    // Reader state that ReadMetaData and GetResolution set.
    double xResolution = 72.0;
    double yResolution = 72.0;
    unsigned int resolutionUnit = 2;
    unsigned short orientation = 1;

    // The marker processors (libjpeg marker parsers).
    static int ExifMarkerParserMethod(jpeg_decompress_struct* cinfo);
    static int ICCMarkerParserMethod(jpeg_decompress_struct* cinfo);
    static int ComMarkerParserMethod(jpeg_decompress_struct* cinfo);
    static int App13MarkerParserMethod(jpeg_decompress_struct* cinfo);

    // The library's error exit: formats the message and returns to the armed call.
    static void MyErrorExit(jpeg_common_struct* cinfo);
    static void MyOutputMessage(jpeg_common_struct* cinfo);
    // Notes the warning that entropy-coded data ran out, then does what the library does.
    static void MyEmitMessage(jpeg_common_struct* cinfo, int level);

    // After a ReadScaledImage: the file ended before the image did. The rows past the end were
    // filled in, and the caller tells the user that the file is incomplete.
    bool DataEndedEarly() const { return dataEndedEarly; }

    // The captured marker data of a reader (null for a writer).
    MyJpegSourceMgr* SourceManager() const { return sourceManager.get(); }

private:
    struct LibraryDeleter {
        void operator()(jpeg_decompress_struct* p) const;
        void operator()(jpeg_compress_struct* p) const;
        void operator()(jpeg_error_mgr* p) const;
        void operator()(jpeg_progress_mgr* p) const;
        void operator()(MyJpegSourceMgr* p) const;
        void operator()(my_jpeg_destination_mgr* p) const;
    };

    void initReader(std::unique_ptr<MyJpegSourceMgr, LibraryDeleter> source);
    void initErrorManager();
    // Runs call with the return point armed; false when the library raised an error.
    template <class F>
    bool armed(F& call);
    // Throws the formatted library message.
    [[noreturn]] void throwLibraryError();
    // Runs call guarded and throws the library's message on an error.
    template <class F>
    void guarded(F&& call);
    void writeChunkedProfile(const unsigned char* data, unsigned int length, unsigned int chunks);
    // A reader's operation on a writer, or the reverse, throws "Can not create JpegFileStruct!".
    void requireReader() const;
    void requireWriter() const;

    std::unique_ptr<jpeg_decompress_struct, LibraryDeleter> decompressInfo;
    std::unique_ptr<jpeg_compress_struct, LibraryDeleter> compressInfo;
    std::unique_ptr<jpeg_error_mgr, LibraryDeleter> errorManager;
    std::unique_ptr<jpeg_progress_mgr, LibraryDeleter> progressManager;
    std::unique_ptr<MyJpegSourceMgr, LibraryDeleter> sourceManager;
    std::unique_ptr<my_jpeg_destination_mgr, LibraryDeleter> destinationManager;
    // The coefficient arrays of StartCompressFromCoefficients (the library keeps a pointer to
    // this list until FinishCompress) or ReadCoefficients, and a writer's block rows, taken once.
    std::vector<jvirt_barray_control*> coefficientArrays;
    std::vector<void*> writerRows;
    std::jmp_buf jumpBuffer;
    // The library's longest message is 200 characters.
    char errorMessage[200] = {};
    bool broken = false;
    // The library's own way of emitting a message, which MyEmitMessage ends in.
    void (*libraryEmitMessage)(jpeg_common_struct*, int) = nullptr;
    // A scan's data ran out (the library's warning), seen since the last image read began.
    bool hitEndOfData = false;
    bool dataEndedEarly = false;
    // The datastream position after the last header read.
    long long dataStart = 0;
};

// The most memory the decompressor may take (libjpeg's max_memory_to_use): a quarter of the
// machine's physical memory, at least 256 MiB and at most 2 GiB. Coefficient arrays of
// progressive and multi-scan frames beyond it are refused instead of allocated.
long JpegMemoryLimit();
// A datastream of more scans than this is refused (each scan passes over the whole frame).
constexpr int JpegMaxScans = 1000;

// The scale denominator of the preview LoadPlane makes: the largest of 8, 4 and 2 that keeps
// one side of the reduced image at TwoMaxThumbnailSize or more, else 1.
unsigned int JpegPreviewDenominator(int width, int height);
// The scale denominator of a thumbnail of the requested size: the largest of 8, 4 and 2 that
// keeps one side at the size or more, else 1.
unsigned int JpegThumbnailDenominator(int width, int height, unsigned int size);

} // namespace Tavno::Document::FileFormat
