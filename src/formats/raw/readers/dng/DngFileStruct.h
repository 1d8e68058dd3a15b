#pragma once

#include "core/channels/ChannelSet.h"
#include "core/tasks/FunctionRef.h"
#include "formats/raw/development/CameraSensor.h"
#include "formats/ImageInfoStruct.h"
#include "formats/tiff/TiffFileStruct.h"
#include "formats/raw/readers/dng/DngOpcodes.h"

#include <list>
#include <vector>

namespace Tavno::DataStorage {
class PixelPlane;
class ProgressData;
} // namespace Tavno::DataStorage

namespace Tavno::Document::FileFormat {

class ProgressHelper;

// A vector whose index operator never fails: an index at or past the end reads 0 (the black
// level deltas of a file may be shorter than its rows and columns).
template <class T>
class SafeVector : public std::vector<T> {
public:
    T operator[](std::size_t i) const { return i < this->size() ? std::vector<T>::operator[](i) : T(0); }
    T& at(std::size_t i) { return std::vector<T>::operator[](i); }
};

// The tag of the colour layout class Color, as ReadHistogramsLayout holds it.
template <class Color>
const void* colourLayoutTag()
{
    static const char tag = 0;
    return &tag;
}

// Reader of DNG files: the TIFF directories read into the metadata tree and the development
// state, the raw directory (IFD0 or the first full-size sub-directory) read by strips or tiles
// through the row codec of its compression, and the embedded previews.
//
// One object serves one request on one thread. Every size, count and offset comes from the
// file: the image area must lie inside the raw frame, tiles and strips are read through
// checked seeks, and a tile that cannot be read is "Read error!" ("Damaged file!" for lossless
// JPEG whose restart intervals are damaged).
class DngFileStruct : public TiffFileStruct, public CameraSensor {
public:
    // One entry of a hue/saturation map or look table.
    struct HSBModify {
        float hueShift = 0.0f;
        float satScale = 0.0f;
        float valScale = 0.0f;
    };

    // Throws "Can not create DngFileStruct!" for a file that starts with neither "II" nor "MM".
    explicit DngFileStruct(QIODevice* device);
    ~DngFileStruct() override;

    // The directory walk, then the state read back from the tree; false without a raw image
    // or with an empty image area. Throws "Unsupported compression: %1" for LZW, old JPEG and
    // Deflate data.
    bool ReadMetaData(PContainerNode root) override;
    // EXIF LightSource code to kelvin; 0 for codes without a temperature.
    static double IlluminantToTemperature(unsigned int code);

    // The row codec of the compression and depth.
    void SetCodec();
    // The next row of count samples (a whole tile when tiled); false when it cannot be read.
    bool ReadScanline(unsigned char* row, unsigned int count);
    bool ReadScanline(unsigned short* row, unsigned int count);

    // The image area into a new 16-bit plane of the channel set, each sample (less the black
    // level deltas, at least 0) in the channel the functor names. Strips cut short leave the
    // rest 0; an unreadable tile is "Read error!", and a tile or strip of lossless JPEG with
    // damaged restart intervals "Damaged file!". With linearise the plane is what Linearize
    // makes of that one (strips go to it in the same pass).
    template <class T, int N, class Color>
    void ReadImage(Tavno::DataStorage::PixelPlane& plane, Tavno::DataStorage::ChannelSet channels,
                   Tavno::DataStorage::ProgressData* progress, bool linearise);
    // One pixel per block of 2 rows and K columns, each sample assigned to its channel (no
    // demosaic needed): the preview read.
    template <class T, int N, class Color, int K>
    void ReadReducedImage(Tavno::DataStorage::PixelPlane& plane, Tavno::DataStorage::ChannelSet channels,
                          Tavno::DataStorage::ProgressData* progress);
    // The read the file's layout needs, with its channel set (and linearise as ReadImage's);
    // the share of the load it takes.
    void ReadLayoutImage(Tavno::DataStorage::PixelPlane& plane, Tavno::DataStorage::ProgressData* progress,
                         bool linearise = false);
    double ReadShare() const;

    // Per colour the level the brightest 1/256 of the samples reach (N colours, K samples
    // counted per pixel), as the estimated neutral; the as-shot neutral too when the file has
    // none. FindLayoutWhiteLevel picks the member for the file's layout.
    template <int N, class Color, int K>
    void FindWhiteLevel(const Tavno::DataStorage::PixelPlane& plane);
    void FindLayoutWhiteLevel(const Tavno::DataStorage::PixelPlane& plane);

    // The white point from the as-shot neutral (or white), its temperature and tint, and the
    // hue/saturation map in force interpolated for that temperature.
    void PreTransform();
    // Weight of the first illuminant's map at a temperature, by inverse temperature.
    static double HueSatWeight(double temperature, double t1, double t2);
    void InterpolateHueSatMap(double temperature);
    // Camera colours through ProPhoto RGB (hue/saturation map, look table) to the output RGB;
    // a gray plane becomes RGB.
    void Transform(Tavno::DataStorage::PixelPlane& plane);

    // An opcode list's bytes as entries (four-colour plane order when the camera has four
    // colours), and a list applied to a plane with the white level.
    std::list<Opcode> CreateOpcodeList(QByteArray bytes);
    void ApplyOpcodeList(Tavno::DataStorage::PixelPlane& plane, const std::list<Opcode>& list);

    // Image information and previews: the raw development's reduced size first, then the
    // embedded reduced images; a preview is the smallest embedded one that reaches size, else
    // the raw data developed at reduced size.
    bool GetImageInfo(ImageInfoStruct& info);
    std::list<Tavno::Detail::SizeT<int>> GetSizesOfImages(PContainerNode root);
    bool LoadThumbnail(PContainerNode root, Tavno::DataStorage::PixelPlane& plane, unsigned int size,
                       Tavno::DataStorage::ProgressData* progress);

    unsigned int m_Width = 0;
    unsigned int m_Height = 0;
    unsigned short m_Compression = 1;
    unsigned int m_StripIndex = 0;
    unsigned int m_RowsPerStrip = 0;
    unsigned int m_RowInStrip = 0;
    std::vector<unsigned int> m_Offsets;
    // The stored length of each strip or tile, as the file gives it (a hint: reads never stop
    // there).
    std::vector<unsigned int> m_ByteCounts;
    unsigned int m_TileWidth = 0;
    unsigned int m_TileLength = 0;
    unsigned int m_DngVersion = 0;
    unsigned int m_SamplesPerPixel = 1;
    bool m_AutoNeutral = false;
    // The white level's histograms counted while the last read stored a mosaic of one sample
    // a pixel straight from its strips, every row read: what FindWhiteLevel<N, Color, 1> would
    // count of that plane (N their count, Color the layout ReadHistogramsLayout names, at the
    // white level ReadHistogramsWhite), which it then takes instead of a pass over the plane.
    // A read clears them; so does an opcode list applied to the plane.
    std::vector<std::vector<unsigned int>> ReadHistograms;
    const void* ReadHistogramsLayout = nullptr;
    float ReadHistogramsWhite = 0.0f;
    unsigned int m_Photometric = 0;
    bool m_PairedSamples = false;
    bool m_NoColorMatrix = false;
    SafeVector<short> m_BlackLevelDeltaH;
    SafeVector<short> m_BlackLevelDeltaV;
    std::list<Opcode> m_OpcodeList1;
    std::list<Opcode> m_OpcodeList2;
    std::list<Opcode> m_OpcodeList3;
    unsigned int m_HueSatMapDims[3] = {0, 0, 1};
    unsigned int m_LookTableDims[3] = {0, 0, 1};
    std::vector<HSBModify> m_HueSatMap;
    std::vector<HSBModify> m_HueSatMap1;
    std::vector<HSBModify> m_HueSatMap2;
    std::vector<HSBModify> m_LookTable;

private:
    template <class T>
    bool readRow(T* row, unsigned int count);
    // The decoder of uncompressed samples packed below 16 bits, null for 16-bit ones.
    boost::shared_ptr<Codecs::BaseCodec> packedCodec();
    // Lossless JPEG data of files older than 1.1 (a category-16 difference has 16 more bits).
    bool oldLosslessJpeg() const;
    // Decodes the tiles [first, first + count) side by side into buffers (tile i in
    // buffers[i - first], `samples` each), each exactly as the tile cursor would read it after
    // the tile before, whose buffer after its read is previous. The index of the first tile
    // that cannot be read, or first + count.
    template <class T>
    unsigned int readTiles(unsigned int first, unsigned int count, std::size_t samples,
                           std::vector<std::vector<T>>& buffers, const std::vector<T>& previous);
    // Every tile of the raw frame in order, from the start of the image (`samples` each):
    // store(k, samples, scratch) for tile k, with a scratch of `scratch` elements of its own;
    // side by side when storeSideBySide, else in order on this thread. One step a tile; a tile
    // that cannot be read is "Read error!" once the tiles before it are stored.
    template <class T>
    using TileStore = Tavno::FunctionRef<void(unsigned long long, const T*, unsigned short*)>;
    template <class T>
    void readEachTile(unsigned long long tiles, std::size_t samples, std::size_t scratch, bool storeSideBySide,
                      ProgressHelper& steps, TileStore<T> store);
    bool completeState();

    unsigned int m_BlackRepeat[2] = {0, 0}; // BlackLevelRepeatDim rows, columns
    bool m_LinearizationRead = false;
};

} // namespace Tavno::Document::FileFormat
