/*
 * Answers questions about a format type from one constant table and builds the objects that belong
 * to it. CreateFormat asks the creator slots first, then the classes built in here, and falls back
 * to a PendingFormat made from the type's table row. The conversion functions tell what a save
 * makes of colour space, element type and channels, with TrueChannelSetOf resting on
 * TrueColorSpaceOf. The creator slots are the one part that changes at run time, so they must be
 * filled before the formats are created.
 */
#include "formats/registry/FormatCatalogue.h"

#include "formats/bmp/FileFormatBMP.h"
#include "formats/hdr/FileFormatHDR.h"
#include "formats/png/FileFormatPNG.h"
#include "formats/jpeg/FileFormatJpeg.h"
#include "formats/tiff/FileFormatTiff.h"
#include "formats/bmp/FileSaveOptionsBMP.h"
#include "formats/hdr/FileSaveOptionsHDR.h"
#include "formats/jpeg/FileSaveOptionsJpeg.h"
#include "formats/png/FileSaveOptionsPNG.h"
#include "formats/psd/FileSaveOptionsPSD.h"
#include "formats/native/FileSaveOptionsTavno.h"
#include "formats/tiff/FileSaveOptionsTiff.h"
#include "formats/FileFormatError.h"
#include "formats/registry/PendingFormat.h"
#include "formats/native/FileFormatTavno.h"
#include "formats/psd/FileFormatPSD.h"

#include <atomic>

namespace Tavno::Document::FileFormat {

using namespace Tavno::DataStorage;

namespace {

// The largest 32-bit unsigned value, so no side held in an unsigned int can exceed it.
constexpr unsigned kNoLimit = 4294967295u;

// Filter texts are shown in dialogs and parsed for extensions; the RAW ones have no blank
// before "(" and stay so.
const FormatDescriptor kFormats[] = {
    {eFileTavno, eGroupNative, "FileFormatTavno", "TAVNO Document (*.tavno)", "tavno", 2147483647u, kNoLimit},
    {eFilePSD, eGroupPSD, "FileFormatPSD", "Photoshop Format (*.psd)", "psd", 47u, 30000u},
    {eFilePSB, eGroupPSD, "FileFormatPSB", "Large Document Photoshop Format (*.psb)", "psb", 47u, 300000u},
    {eFileCRW, eGroupRAW, "FileFormatCRW", "Canon raw format(*.crw)", "crw", 0u, kNoLimit},
    {eFileCr2, eGroupRAW, "FileFormatCr2", "Canon raw format(*.cr2)", "cr2", 8u, kNoLimit},
    {eFileRw2, eGroupRAW, "FileFormatRw2", "Panasonic raw format(*.rw2 *.raw)", "rw2", 8u, kNoLimit},
    {eFileOrf, eGroupRAW, "FileFormatOrf", "Olympus raw format(*.orf)", "orf", 8u, kNoLimit},
    {eFileNef, eGroupRAW, "FileFormatNef", "Nikon raw format(*.nef *.nrw)", "nef", 8u, kNoLimit},
    {eFileArw, eGroupRAW, "FileFormatArw", "Sony raw format(*.arw)", "arw", 8u, kNoLimit},
    {eFileSRW, eGroupRAW, "FileFormatSRW", "Samsung raw format(*.srw)", "srw", 0u, kNoLimit},
    {eFilePef, eGroupRAW, "FileFormatPef", "Pentax raw format(*.pef)", "pef", 0u, kNoLimit},
    {eFileRaf, eGroupRAW, "FileFormatRaf", "Fujifilm raw format(*.raf)", "raf", 8u, kNoLimit},
    {eFileDng, eGroupRAW, "FileFormatDng", "Adobe Digital Negative(*.dng)", "dng", 8u, kNoLimit},
    {eFileKdc, eGroupRAW, "FileFormatKdc", "Kodak raw format(*.kdc)", "kdc", 0u, kNoLimit},
    {eFileMos, eGroupRAW, "FileFormatMos", "Mamiya RAW format(*.mos)", "mos", 8u, kNoLimit},
    {eFilePNG, eGroupCommon, "FileFormatPNG", "Portable Network Graphics (*.png)", "png", 7u, kNoLimit},
    {eFileBMP, eGroupCommon, "FileFormatBMP", "Windows Bitmap (*.bmp)", "bmp", 3u, 2147483647u},
    // libjpeg writes no side above 65500 pixels (JPEG_MAX_DIMENSION).
    {eFileJpeg, eGroupCommon, "FileFormatJpeg", "Joint Photographic Experts Group (*.jpg *.jpeg)", "jpg", 13u, 65500u},
    {eFileTiff, eGroupCommon, "FileFormatTiff", "Tagged Image File Format (*.tif *.tiff)", "tif", 15u, kNoLimit},
    {eFileHDR, eGroupHDR, "FileFormatHDR", "High Dynamic Range Image File (*.hdr)", "hdr", 1u, 32767u},
};
constexpr int kCount = int(sizeof(kFormats) / sizeof(kFormats[0]));
// A new format type without a row, or a row without a type, stops the build. The count is all that
// is checked: a type entered twice while another is left out would pass. Row order is free of the
// enum's order, because DescriptorOf searches by type.
static_assert(kCount == kFileTypeCount, "one descriptor per format type");

// One slot per type, indexed by the enum value; null means that no creator is registered. Atomic
// slots let a creator be stored while another thread loads it without a torn pointer.
std::atomic<FormatCreator> g_creators[kFileTypeCount] = {};

// Goes by the row's group, so a new RAW type is covered by its table row and needs no change here.
bool isRaw(eFileType type)
{
    return DescriptorOf(type).group == eGroupRAW;
}

} // namespace

int FormatDescriptorCount()
{
    return kCount;
}

// The index must lie between 0 and FormatDescriptorCount() - 1; it is used as given.
const FormatDescriptor& FormatDescriptorAt(int index)
{
    return kFormats[index];
}

const FormatDescriptor& DescriptorOf(eFileType type)
{
    for (const FormatDescriptor& d : kFormats)
        if (d.type == type)
            return d;
    // A type without a row gets the first one, the native format, so callers always receive a
    // valid reference. The rows are static, so the reference may be kept.
    return kFormats[0];
}

void SetFormatCreator(eFileType type, FormatCreator creator)
{
    // Types outside the array are ignored. The slot is overwritten, so the last creator stored for
    // a type counts.
    if (int(type) >= 0 && int(type) < kFileTypeCount)
        g_creators[int(type)].store(creator);
}

FileFormatBase* CreateFormat(eFileType type)
{
    // Loaded once into a local, so that the pointer tested is the pointer called even if the slot
    // changes in between. A registered creator also takes precedence over the classes built in
    // below.
    const FormatCreator creator =
        (int(type) >= 0 && int(type) < kFileTypeCount) ? g_creators[int(type)].load() : nullptr;
    if (creator)
        return creator();
    // The formats of this library that are built.
    if (type == eFilePNG)
        return new FileFormatPNG;
    if (type == eFileJpeg)
        return new FileFormatJpeg;
    if (type == eFileBMP)
        return new FileFormatBMP;
    if (type == eFileHDR)
        return new FileFormatHDR;
    if (type == eFileTiff)
        return new FileFormatTiff;
    if (type == eFileTavno)
        return new FileFormatTavno;
    if (type == eFilePSD)
        return new FileFormatPSD;
    if (type == eFilePSB)
        return new FileFormatPSB;
    // Reached by the types that have neither a creator nor a class above, such as a RAW type whose
    // reader was not registered.
    return new PendingFormat(DescriptorOf(type));
}

ColorSpace TrueColorSpaceOf(eFileType type, ColorSpace space)
{
    // Spaces a format does not keep become RGB. Lab, for example, stays Lab in TIFF, PSD and PSB
    // but turns into RGB in JPEG, PNG and BMP; CMYK survives in JPEG and is converted for PNG.
    switch (type) {
    case eFileBMP:
    case eFilePNG:
        return space == CS_Gray ? CS_Gray : CS_RGB;
    case eFileJpeg:
        return (space == CS_Gray || space == CS_CMYK) ? space : CS_RGB;
    case eFileTiff:
    case eFilePSD:
    case eFilePSB:
        return (space == CS_Gray || space == CS_CMYK || space == CS_Lab) ? space : CS_RGB;
    case eFileHDR:
        // Lab too: the writer reads red, green and blue only.
        return CS_RGB;
    default:
        return space; // native and RAW: unchanged
    }
}

int TrueChannelTypeOf(eFileType type, int channelType)
{
    switch (type) {
    case eFileBMP:
    case eFileJpeg:
        return CT_UInt8;
    case eFilePNG:
        // Only 16-bit integers keep their depth. Floating-point data drops to 8 bits here, not to
        // 16.
        return channelType == CT_UInt16 ? CT_UInt16 : CT_UInt8;
    case eFileTiff:
    case eFilePSD:
    case eFilePSB:
        // Double is narrowed to float; an element type that is neither floating-point nor 16-bit
        // becomes 8-bit.
        if (channelType == CT_Float || channelType == CT_Double)
            return CT_Float;
        return channelType == CT_UInt16 ? CT_UInt16 : CT_UInt8;
    case eFileHDR:
        return CT_Float;
    default:
        return channelType;
    }
}

ChannelSet TrueChannelSetOf(eFileType type, const ChannelSet& set)
{
    // Native and RAW types keep the set exactly as it came, extra channels included; the others
    // are reduced to a standard set below.
    if (type == eFileTavno || isRaw(type))
        return set;
    const ColorSpace target = TrueColorSpaceOf(type, set.colorSpace());
    switch (type) {
    case eFileBMP:
        // The flag depends on the converted space, not on the source. A Lab set becomes RGB first
        // and so gets true, while a gray one stays gray and gets false.
        return ChannelSet::standardChannels(target, target != CS_Gray);
    case eFileJpeg:
        return ChannelSet::standardChannels(target, false);
    default:
        return ChannelSet::standardChannels(target, true);
    }
}

QString NameRefusalOf(eFileType type, QIODevice* dev, const QString& fileName)
{
    // The tests run from cheap to costly: the device is looked at only for the TIFF type and a
    // name that is not a TIFF name. An empty result means that there is nothing special to report.
    if (type != eFileTiff || FileFormatTiff::HasTiffName(fileName) || !FileFormatTiff::HasTiffHeader(dev))
        return QString();
    return FormatText("The file is a TIFF image, but TIFF images are opened only under a name ending in .tif or .tiff.");
}

FileSaveOptionsBase::ptr_t CreateSaveOptionsOf(eFileType type, const FileFormatBase* format, ColorSpace space,
                                               int channelType, const Tavno::Detail::SizeT<int>& size,
                                               BaseCapsFlags features, LostFeaturesFlags lost, bool withPanel)
{
    switch (type) {
    case eFileTavno:
        return new FileSaveOptionsTavno(format, space, channelType, features, lost, withPanel);
    case eFilePSD:
        // PSD and PSB share one record class; the 1 here and the 2 below tell it which of the two
        // it serves.
        return new FileSaveOptionsPSD(format, space, channelType, features, lost, 1, withPanel);
    case eFilePSB:
        return new FileSaveOptionsPSD(format, space, channelType, features, lost, 2, withPanel);
    case eFileBMP:
        return new FileSaveOptionsBMP(format, space, channelType, features, lost, withPanel);
    case eFileJpeg:
        return new FileSaveOptionsJpeg(format, space, channelType, features, lost, withPanel);
    case eFilePNG:
        return new FileSaveOptionsPNG(format, space, channelType, features, lost, withPanel);
    case eFileTiff:
        // The TIFF record is the one that also takes the image size.
        return new FileSaveOptionsTiff(format, space, channelType, size, features, lost, withPanel);
    case eFileHDR:
        return new FileSaveOptionsHDR(format, space, channelType, features, lost, withPanel);
    default:
        // Null travels up through the format's factories, and FileFormatManager::CreateSaveOptions
        // tests for it before using the record.
        return {};
    }
}

} // namespace Tavno::Document::FileFormat
