#pragma once

#include "formats/raw/development/CameraSensor.h"
#include "formats/ImageInfoStruct.h"
#include "formats/tags/TagsFileStruct.h"

#include <list>
#include <vector>

namespace Tavno::DataStorage {
class PixelPlane;
class ProgressData;
} // namespace Tavno::DataStorage

namespace Tavno::Document::FileFormat {

// Reader of Olympus ORF files: a TIFF-structured file (marked "IIRO", "MMOR", "IIRS" or
// "MMSR") whose IFD0 holds the sensor frame in strips, and whose EXIF maker note ("OLYMP" or
// "OLYMPUS" header) holds seven sub-directories with the white-balance levels, black levels,
// valid bit depth and lens code. The frame is 12-bit packed, packed with fillers,
// Olympus-coded or plain 16-bit, stored as one field or as two interlaced fields.
//
// One object serves one request on one thread. Sizes, offsets and counts come from the file:
// the maker-note readers keep what they read and never fail a load; the frame is refused with
// "Damaged file!" when its margins exceed it, its strips cannot be measured, or the stored data
// could not fill a quarter of it.
class OrfFileStruct : public TagsFileStruct, public CameraSensor {
public:
    // Throws "Can not create OrfFileStruct!" for a null device or a file that starts with
    // neither "II" nor "MM"; the device is left at 0.
    explicit OrfFileStruct(QIODevice* device);
    ~OrfFileStruct() override;

    // The directory walk, then the development state read back from the tree; false without
    // IFD0.
    bool ReadMetaData(PContainerNode root) override;
    void ReadMakerNote(PContainerNode root, unsigned int offset, unsigned int length) override;
    void SetMakerNoteDescription(PDataNode node) override;

    // The seven maker-note sub-directories: each into its container under parent (created
    // when the directory has entries); offset is absolute, base is added to value offsets.
    // They keep what they read, restore the position and never throw.
    void ReadEquipmentTags(PContainerNode parent, unsigned int offset, int base);
    void ReadCameraSettingsTags(PContainerNode parent, unsigned int offset, int base);
    void ReadRawDevelopmentTags(PContainerNode parent, unsigned int offset, int base);
    void ReadRawDevelopment2Tags(PContainerNode parent, unsigned int offset, int base);
    void ReadImageProcessingTags(PContainerNode parent, unsigned int offset, int base);
    void ReadFocusInfoTags(PContainerNode parent, unsigned int offset, int base);
    void ReadRawInfoTags(PContainerNode parent, unsigned int offset, int base);
    static void SetEquipmentDescription(PDataNode node);
    static void SetCameraSettingsDescription(PDataNode node);
    static void SetRawDevelopmentDescription(PDataNode node);
    static void SetRawDevelopment2Description(PDataNode node);
    static void SetImageProcessingDescription(PDataNode node);
    static void SetFocusInfoDescription(PDataNode node);
    static void SetRawInfoDescription(PDataNode node);

    // Minimum and maximum focal length and the largest apertures at both for a lens code
    // (bytes 0, 2 and 3 of "LensType"); empty for a code without an entry.
    static std::list<float> GetLensType(unsigned char make, unsigned char model, unsigned char subModel);

    // The row decoder for the bit depth and the flags.
    void SetCodec();
    // The next stored row; false when the strips run out or the data ends.
    bool ReadScanline(unsigned short* row, unsigned int count);
    // The mosaic into a new 16-bit RGB plane with Alpha (not written), each sample in the
    // channel of its colour: one field (ReadImage) or even rows then odd rows (ReadImage2);
    // the reduced readers give one pixel per 2 x 2 cell at half size.
    void ReadImage(Tavno::DataStorage::PixelPlane& plane, Tavno::DataStorage::ProgressData* progress);
    void ReadImage2(Tavno::DataStorage::PixelPlane& plane, Tavno::DataStorage::ProgressData* progress);
    void ReadReducedImage(Tavno::DataStorage::PixelPlane& plane, Tavno::DataStorage::ProgressData* progress);
    void ReadReducedImage2(Tavno::DataStorage::PixelPlane& plane, Tavno::DataStorage::ProgressData* progress);
    // XYZ-to-camera matrices for 2850 K and 6500 K.
    void SetMatrix();
    bool GetImageInfo(ImageInfoStruct& info);
    // The maker note's JPEG when its longer side reaches size, else a half-size development.
    bool LoadThumbnail(PContainerNode root, Tavno::DataStorage::PixelPlane& plane, unsigned int size,
                       Tavno::DataStorage::ProgressData* progress);
    // The maker note's JPEG size (when readable), then the half raw size.
    std::list<Tavno::Detail::SizeT<int>> GetSizesOfImages(PContainerNode root);

    unsigned int OutputWidth = 100;
    unsigned int OutputHeight = 100;
    double XResolution = 72.0;
    double YResolution = 72.0;
    unsigned int ResolutionUnit = 2;
    unsigned int RowsPerStrip = 0;
    unsigned int StripIndex = 0;
    unsigned int RowsInStrip = 0;
    std::vector<unsigned int> StripOffsets;
    bool NewMakerNoteHeader = false;
    bool PackedRawData = false;
    bool ModelIsXZ = false;
    unsigned int Photometric = 1;
    unsigned int StripRowDeficit = 0;

private:
    void ReadSubDirectory(PContainerNode parent, unsigned int offset, int base, const char* name,
                          void (*describe)(PDataNode));
    // Refuses a frame that no reader can fill: empty, wider than the row, or more rows than a
    // quarter of the stored data could hold at the codec's densest.
    void CheckFrame();
    enum class Order { OneField, TwoFields };
    void ReadFull(Tavno::DataStorage::PixelPlane& plane, Tavno::DataStorage::ProgressData* progress, Order order);
    void ReadReduced(Tavno::DataStorage::PixelPlane& plane, Tavno::DataStorage::ProgressData* progress, Order order);
    void EstimateLevels();
};

} // namespace Tavno::Document::FileFormat
