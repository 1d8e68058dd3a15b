#pragma once

#include "formats/raw/development/CameraSensor.h"
#include "formats/ImageInfoStruct.h"
#include "formats/tiff/TiffFileStruct.h"

#include <vector>

namespace Tavno::DataStorage {
class PixelPlane;
class ProgressData;
} // namespace Tavno::DataStorage

namespace Tavno::Document::FileFormat {

// Reader of Nikon NEF and NRW files: the TIFF directories with the Nikon maker note read into
// the metadata tree and the development state, then the sensor data of the last
// full-resolution SubIFD (plain 12 or 16 bits, packed 12-bit or Nikon Huffman), read
// sequentially or as even rows then odd rows, in RGB or green/cyan/magenta/yellow; embedded
// previews or a half-size development for thumbnails; the built-in colour matrices.
//
// One object serves one request on one thread. Sizes, offsets and counts come from the file:
// the maker note keeps what it read and never fails a load; a frame whose margins exceed it,
// whose depth lies outside 1 to 16 bits or whose pattern cannot colour it is refused with
// "Damaged file!" before anything is allocated.
class NefFileStruct : public TiffFileStruct, public CameraSensor {
public:
    // Throws "Can not create NefFileStruct!" for a null device or a file that starts with
    // neither "II" nor "MM"; the device is left at 0.
    explicit NefFileStruct(QIODevice* device);
    ~NefFileStruct() override;

    // The directory walk, then the development state read back from the tree; false without
    // IFD0 or without a full-resolution SubIFD.
    bool ReadMetaData(PContainerNode root) override;
    void ReadMakerNote(PContainerNode root, unsigned int offset, unsigned int length) override;
    void SetMakerNoteDescription(PDataNode node) override;
    // The capture-editor records from offset (length bytes): "CaptureEditorData" "Rotation".
    void ReadCaptureTags(PContainerNode makerNote, unsigned int offset, unsigned int length);
    // The size the load develops (the model's margins off, the height stretched by the pixel
    // aspect) and the depth; false where the load refuses that size. The margins of a frame
    // whose packing only its data shows are left on.
    bool GetImageInfo(ImageInfoStruct& info);
    // After ReadMetaData: whether the frame passes the load's check, its sizes and layout and
    // data that can hold it.
    bool FrameFitsData() const;

    // DecodeCurve / CameraCurve as 2^BitsPerSample entries of the spline through the samples.
    void BuildDecodeCurve(const unsigned short* samples, unsigned int count);
    enum class CurveSamples { Bytes, LittleWords, BigWords };
    void BuildToneCurve(const unsigned char* data, unsigned int count, CurveSamples kind, unsigned short maximum);

    // Whether the 256 bytes at the first strip have a non-zero byte at 15, 31, ... 255.
    bool IsCompressed();
    void SetCodec();
    // The next stored row; false when the strips run out or the data ends.
    bool ReadScanline(unsigned short* row, unsigned int count);

    // The visible mosaic into a new 16-bit plane (RGB with Alpha not written, or green, cyan,
    // magenta and yellow), each sample in the channel of its colour; black levels estimated
    // when none are known, and the automatic neutral. E: even rows stored before odd rows.
    void ReadImage(Tavno::DataStorage::PixelPlane& plane, Tavno::DataStorage::ProgressData* progress);
    void ReadImageE(Tavno::DataStorage::PixelPlane& plane, Tavno::DataStorage::ProgressData* progress);
    void ReadGCMYImageE(Tavno::DataStorage::PixelPlane& plane, Tavno::DataStorage::ProgressData* progress);
    // Half size: each pixel gathers its 2 x 2 block, one sample per colour.
    void ReadReducedImage(Tavno::DataStorage::PixelPlane& plane, Tavno::DataStorage::ProgressData* progress);
    void ReadReducedImageE(Tavno::DataStorage::PixelPlane& plane, Tavno::DataStorage::ProgressData* progress);
    void ReadReducedGCMYImageE(Tavno::DataStorage::PixelPlane& plane, Tavno::DataStorage::ProgressData* progress);
    // The reader the camera needs, full or half size.
    void ReadChosenImage(Tavno::DataStorage::PixelPlane& plane, Tavno::DataStorage::ProgressData* progress,
                         bool reduced);

    // An embedded reduced image whose longer side reaches size, else a half-size development.
    bool LoadThumbnail(PContainerNode root, Tavno::DataStorage::PixelPlane& plane, unsigned int size,
                       Tavno::DataStorage::ProgressData* progress);

    // The camera's two XYZ-to-camera matrices (2850 K and 6500 K) times AnalogBalance.
    void SetMatrix();
    // The key number the colour-balance scheme takes for a serial-number text: the number of
    // an all-digit text; for any other text 0x22 on the D50 (a model ending in the word "D50"),
    // 0x60 on the rest.
    static unsigned int SerialKey(const QByteArray& text, const QString& model);
    // The maker-note name of a tag id; "Unknown (id)" for ids the note does not define.
    static QByteArray MakerTagName(unsigned int id);

    unsigned int OutputWidth = 0;
    unsigned int OutputHeight = 0;
    std::vector<unsigned int> StripOffsets;
    unsigned int RowsPerStrip = 0;
    unsigned int RowsInStrip = 0;
    unsigned int StripIndex = 0;
    unsigned int DataByteCount = 0;
    unsigned short Compression = 1;
    bool HasImageData = false;
    unsigned short VerticalPredictors[4] = {500, 500, 500, 500};
    std::vector<unsigned short> DecodeCurve;
    unsigned int HuffmanTree = 0;
    unsigned int SplitRow = 0;
    bool IsNrw = false;
    unsigned short FileByteOrder = 0x4949;

private:
    // The gains of a "ColorBalance" block by its version, the enciphered versions deciphered
    // (only with a shutter count); other versions leave the gains.
    void ReadColorBalance(QByteArray block, unsigned int serialKey, bool counted, unsigned int shutterCount);

    // The IFD0 model while the maker note is read, for the serial-number key.
    QString NoteModel;

    // Orientation, stored size and resolution of the raw directory.
    void ReadRawGeometry(const PContainerNode& raw);
    // The per-model margins, black levels and packing of the model key.
    void ApplyModelCorrections();
    // The margins of the model key's entry, which need no image data to know.
    void ApplyModelMargins();
    // Throws "Damaged file!" unless the frame can be read as the readers index it.
    void CheckFrame() const;
    void ReadInterlaced(Tavno::DataStorage::PixelPlane& plane, Tavno::DataStorage::ProgressData* progress, bool gcmy,
                        bool reduced);
    void FinishLevels(bool gcmy);
};

} // namespace Tavno::Document::FileFormat
