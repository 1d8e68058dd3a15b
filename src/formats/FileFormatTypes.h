#pragma once

// The vocabulary every file format and the format registry share: format type codes, the
// capability and lost-feature flag words, loading capabilities and the preview sizes readers
// aim at.

#include <QFlags>

namespace Tavno::Document::FileFormat {

// The format a FileFormatBase object implements (FileFormatType()). Stored values: keep them.
enum eFileType : int {
    eFileTavno = 0,
    eFileBMP = 1,
    eFilePNG = 2,
    eFileJpeg = 3,
    eFileTiff = 4,
    eFilePSD = 5,
    eFileHDR = 6,
    eFileDng = 7,
    eFileArw = 8,
    eFileCRW = 9,
    eFileCr2 = 10,
    eFileKdc = 11,
    eFileNef = 12,
    eFileOrf = 13,
    eFilePef = 14,
    eFileRaf = 15,
    eFileRw2 = 16,
    eFileSRW = 17,
    eFileMos = 18,
    eFilePSB = 19,
};
constexpr int kFileTypeCount = 20;

// One value set for three words: what a format can store, what a document uses and what the
// save options keep.
enum eBaseCaps : unsigned {
    eCapSave = 1,
    eCapAlpha = 2,
    eCapProfile = 4,
    eCapExif = 8,
    eCapSnapshots = 16,
    eCapLayers = 32,
    eCapTavnoSpecific = 64,
    eCapAll = 0x7FFFFFFF,
};
Q_DECLARE_FLAGS(BaseCapsFlags, eBaseCaps)

// What a save in a format would lose. The same feature sits at other bits than in eBaseCaps
// (layers 32 there, 64 here): the positions are part of stored choices and the dialogs.
enum eLostFeatures : unsigned {
    eLostAlpha = 2,
    eLostProfile = 4,
    eLostExif = 8,
    eLostTavnoSpecific = 16,
    eLostSnapshots = 32,
    eLostLayers = 64,
    eLostColorSpace = 128,
    eLostBitDepth = 256,
};
Q_DECLARE_FLAGS(LostFeaturesFlags, eLostFeatures)

// Set by the registry in every format it holds.
enum eLoadCapability : unsigned {
    // RAW readers also keep the undeveloped sensor plane in "/TMP/FILTER_Raw" "rawData".
    KeepRawData = 1,
    // Text layers stay text layers (PSD).
    KeepTextLayers = 2,
    // Feature collection for a save ignores the layer tree.
    IgnoreLayerTree = 4,
};
Q_DECLARE_FLAGS(LoadCapabilityFlags, eLoadCapability)

// Kept and handed to every format; no format of the system reads it.
enum eDemosaicMode : int {
    eDemosaicDefault = 2,
};

// The side against which readers choose the reduction of the preview LoadPlane makes.
constexpr unsigned TwoMaxThumbnailSize = 512;
// The preview side of the RAW readers.
constexpr unsigned RawThumbnailSize = 160;

} // namespace Tavno::Document::FileFormat

Q_DECLARE_OPERATORS_FOR_FLAGS(Tavno::Document::FileFormat::BaseCapsFlags)
Q_DECLARE_OPERATORS_FOR_FLAGS(Tavno::Document::FileFormat::LostFeaturesFlags)
Q_DECLARE_OPERATORS_FOR_FLAGS(Tavno::Document::FileFormat::LoadCapabilityFlags)
