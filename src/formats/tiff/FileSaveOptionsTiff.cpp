/*
 * Holds the settings of one TIFF save and works out which of them suit the image. The constructor
 * derives the strip limits from size and sample layout, then loads the stored settings, then tests
 * the compressions, and each step reads what the one before it set. The destructor stores the
 * settings again, whether or not a save took place. The JPEG rules sit in one static function,
 * which the save also calls to refuse an image before writing.
 */
#include "formats/tiff/FileSaveOptionsTiff.h"

#include "core/base/StoredSetting.h"
#include "core/channels/ChannelSet.h"
#include "formats/FormatUiHooks.h"

#include <QCoreApplication>
#include <QSettings>

#include <algorithm>

namespace Tavno::Document::FileFormat {

using namespace Tavno::DataStorage;

namespace {
// One strip of interleaved samples may take 32 MiB and at most 320 rows.
constexpr std::uint32_t kStripBudget = 33554432u;
constexpr std::uint32_t kMaxStripRows = 320u;
} // namespace

FileSaveOptionsTiff::FileSaveOptionsTiff(const FileFormatBase* format, ColorSpace colorSpace, int channelType,
                                         const Tavno::Detail::SizeT<int>& size, BaseCapsFlags features,
                                         LostFeaturesFlags lost, bool withPanel)
    : FileSaveOptionsBase(format, features, lost), colorSpace(colorSpace), size(size), channelType(channelType)
{
    const std::int64_t w = std::max(size.width, 0), h = std::max(size.height, 0);
    // 2500 by 1999 pixels counts as small, 2500 by 2000 does not. The 64-bit product cannot
    // overflow for two int sides.
    smallImage = w * h < 5000000;
    minRowsPerStrip = 1;
    const std::uint32_t channels = std::uint32_t(ChannelSet::standardChannels(colorSpace, true).count());
    const std::uint32_t bytes = std::uint32_t(std::max(elementSize(channelType), 0));
    // A document without colour space, element size or width gives no strips.
    std::uint32_t rows = 0;
    // Dividing step by step avoids a 32-bit product that could wrap. Four 16-bit channels at a
    // width of 20000 give 209 rows; four 8-bit ones at 1000 give 8388, cut to 320 below. A single
    // row larger than the budget gives 0, which rules strips out.
    if (channels && bytes && w > 0)
        rows = kStripBudget / channels / bytes / std::uint32_t(w);
    maxRowsPerStrip = std::min(rows, kMaxStripRows);
    stripsPossible = maxRowsPerStrip != 0;
    LoadOptions();
    // Must follow LoadOptions: the test reads division, rowsPerStrip and the tile sides, which are
    // set there.
    allowedCompressions = AllowedCompressions(Keeps(eCapAlpha));
    bitsPerSample = std::uint16_t(8 * bytes);
    if (withPanel)
        SetPanel(CreateSaveOptionsPanel(eOptionsTiff, this));
}

std::uint8_t FileSaveOptionsTiff::AllowedCompressions(bool alpha) const
{
    const int bits = 8 * std::max(elementSize(channelType), 0);
    // Stricter than JpegRefusal, which turns alpha down for RGB and CMYK alone: here alpha rules
    // JPEG out in any colour space. JPEG adds the bit 0x10 to the mask.
    const bool jpeg = channelType == CT_UInt8 && !alpha &&
        !JpegRefusal(colorSpace, bits, false, size, division, JpegRowsPerStrip(rowsPerStrip),
                     Tavno::Detail::SizeT<int>(int(tileWidth), int(tileHeight)));
    return jpeg ? 0x1F : 0x0F;
}

const char* FileSaveOptionsTiff::JpegRefusal(ColorSpace space, int bitsPerSample, bool alpha,
                                             const Tavno::Detail::SizeT<int>& size, std::int32_t division,
                                             std::uint32_t rowsPerStrip, const Tavno::Detail::SizeT<int>& tile)
{
    // libjpeg's largest side.
    constexpr std::int64_t kLargestSide = 65500;
    if (bitsPerSample != 8)
        return QT_TRANSLATE_NOOP("FileFormat", "JPEG compression takes 8-bit images only.");
    if (alpha && (space == CS_RGB || space == CS_CMYK))
        return QT_TRANSLATE_NOOP("FileFormat", "JPEG compression cannot keep the transparency of an RGB or CMYK image.");
    std::int64_t width = size.width, height = size.height;
    // The limit applies to one coded piece. An image 1000 wide and 70000 high is refused whole but
    // passes in strips of 16 rows; one 70000 wide passes only in tiles.
    if (division == 1)
        height = std::min<std::int64_t>(height, rowsPerStrip);
    else if (division == 2)
        width = tile.width, height = tile.height;
    if (width > kLargestSide || height > kLargestSide)
        return QT_TRANSLATE_NOOP("FileFormat", "JPEG compression takes strips of at most 65500 pixels a side.");
    return nullptr;
}

std::uint32_t FileSaveOptionsTiff::JpegRowsPerStrip(std::uint32_t rows)
{
    // Rounds to the nearest multiple of 16 and never below 16, as JPEG codes blocks of up to 16
    // rows when chroma is halved: 20 gives 16, 24 gives 32, 0 gives 16. The inner minimum keeps
    // the added 8 from wrapping.
    return std::max<std::uint32_t>(16u, std::min<std::uint32_t>(rows, 0xFFFFFFF0u - 8u) + 8u) / 16u * 16u;
}

FileSaveOptionsTiff::~FileSaveOptionsTiff()
{
    SaveOptions();
}

void FileSaveOptionsTiff::LoadOptions()
{
    QSettings store;
    SetUsedAlpha(StoredSetting::boolean(store, QStringLiteral("FileOptions/Tiff/UsedAlpha"), true));
    SetUsedProfile(StoredSetting::boolean(store, QStringLiteral("FileOptions/Tiff/UsedProfile"), true));
    SetUsedExif(StoredSetting::boolean(store, QStringLiteral("FileOptions/Tiff/UsedExif"), true));
    SetUsedLayers(false);
    // Any planar configuration other than 1 or 2, compression other than those below and byte
    // order other than the two becomes the default.
    planar = std::uint16_t(StoredSetting::choice(store, QStringLiteral("FileOptions/Tiff/Planar"), 1, {1, 2}));
    quality = unsigned(StoredSetting::integer(store, QStringLiteral("FileOptions/Tiff/Quality"), 100, 0, 100));
    const int storedCompression =
        StoredSetting::choice(store, QStringLiteral("FileOptions/Tiff/Compression"), 1, {1, 5, 7, 8, 32773, 32946});
    // 32946 is the older Deflate code.
    compression = std::uint16_t(storedCompression == 32946 ? 8 : storedCompression);
    // The byte order marks of a TIFF header: 0x4949 is "II", little-endian, and 0x4D4D is "MM",
    // big-endian.
    format = std::uint16_t(StoredSetting::choice(store, QStringLiteral("FileOptions/Tiff/Format"), 0x4949, {0x4949, 0x4D4D}));
    // TIFF wants tile sides that are multiples of 16.
    tileWidth = 64;
    tileHeight = 64;
    rowsPerStrip = 20;
    // Chosen from this image alone: 0 for a small one, else strips (1), or tiles (2) when not even
    // one row fits the strip budget.
    division = smallImage ? 0 : stripsPossible ? 1 : 2;
}

void FileSaveOptionsTiff::SaveOptions() const
{
    // A key that LoadOptions reads must be spelled the same there, or the next load silently falls
    // back to the default.
    QSettings store;
    store.setValue(QStringLiteral("FileOptions/Tiff/UsedAlpha"), bool(usedOptions & eCapAlpha));
    store.setValue(QStringLiteral("FileOptions/Tiff/UsedProfile"), bool(usedOptions & eCapProfile));
    store.setValue(QStringLiteral("FileOptions/Tiff/UsedExif"), bool(usedOptions & eCapExif));
    store.setValue(QStringLiteral("FileOptions/Tiff/UsedLayers"), bool(usedOptions & eCapLayers));
    store.setValue(QStringLiteral("FileOptions/Tiff/Planar"), int(planar));
    store.setValue(QStringLiteral("FileOptions/Tiff/Quality"), quality);
    store.setValue(QStringLiteral("FileOptions/Tiff/Compression"), int(compression));
    store.setValue(QStringLiteral("FileOptions/Tiff/Division"), int(division));
    store.setValue(QStringLiteral("FileOptions/Tiff/Format"), int(format));
    store.setValue(QStringLiteral("FileOptions/Tiff/TileWidth"), tileWidth);
    store.setValue(QStringLiteral("FileOptions/Tiff/TileHeight"), tileHeight);
    store.setValue(QStringLiteral("FileOptions/Tiff/RowsPerStrip"), rowsPerStrip);
}

} // namespace Tavno::Document::FileFormat
