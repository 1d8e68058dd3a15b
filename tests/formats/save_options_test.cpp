/*
 * Builds each format's save-option record against the application's settings store and checks
 * three things: what the record reads from the store, what it derives from the picture's colour
 * space, sample type and size, and what it writes back. A test seeds keys with store(), makes a
 * record through record() or tiff(), reads its fields, then looks at the store with stored().
 * Records write their keys when they are destroyed, so a check of the store has to come after the
 * record's scope has ended. For the same reason each record made in a test can change what the
 * next one in that test reads.
 */
#include "FormatsTestSupport.h"

#include "formats/bmp/FileSaveOptionsBMP.h"
#include "formats/hdr/FileSaveOptionsHDR.h"
#include "formats/jpeg/FileSaveOptionsJpeg.h"
#include "formats/png/FileSaveOptionsPNG.h"
#include "formats/psd/FileSaveOptionsPSD.h"
#include "formats/native/FileSaveOptionsTavno.h"
#include "formats/tiff/FileSaveOptionsTiff.h"

#include <thread>

using namespace FormatsTest;

namespace {

class SaveOptions : public FormatsTestBase { };

// These flags say what the picture holds, which is separate from a record's usedOptions, the
// features the save would keep. With no features passed, usedOptions still shows the stored or
// default choices.
constexpr FF::BaseCapsFlags kNoFeatures;
constexpr FF::LostFeaturesFlags kNoLoss;
const FF::BaseCapsFlags kAlpha(FF::eCapAlpha);

// The returned pointer owns the record. When a caller drops the result or reads one field straight
// from it, the record dies at the end of that full expression and its keys are in the store from
// the next statement on.
template <class R, class... A>
Tavno::SmartPtr<R> record(A... args)
{
    return Tavno::SmartPtr<R>(new R(nullptr, args...));
}

// The settings object is a temporary. QSettings objects for the same application share their data
// within a process, so the value is visible at once to the record built next.
void store(const char* key, const QVariant& value)
{
    QSettings().setValue(QString::fromLatin1(key), value);
}

// A key that was never written comes back as an invalid QVariant.
QVariant stored(const char* key)
{
    return QSettings().value(QString::fromLatin1(key));
}

// Every call makes a new record that reads the store again, so a key changed between two calls
// shows in the second. The features default to none, meaning a picture without transparency or
// metadata.
Tavno::SmartPtr<FF::FileSaveOptionsTiff> tiff(DS::ColorSpace space, DS::ChannelType type, int w, int h,
                                              FF::BaseCapsFlags features = {})
{
    return Tavno::SmartPtr<FF::FileSaveOptionsTiff>(
        new FF::FileSaveOptionsTiff(nullptr, space, type, SizeT<int>(w, h), features, kNoLoss, false));
}

} // namespace

TEST_F(SaveOptions, an_empty_store_gives_the_stated_defaults)
{
    // The four features that the native and the PSD records both keep by default. The native
    // record adds a bit of its own, so it is compared with one more flag.
    const int all = FF::eCapAlpha | FF::eCapProfile | FF::eCapExif | FF::eCapLayers;
    auto native = record<FF::FileSaveOptionsTavno>(DS::CS_RGB, DS::CT_UInt16, kNoFeatures, kNoLoss, false);
    EXPECT_EQ(int(native->usedOptions), all | FF::eCapTavnoSpecific);
    EXPECT_EQ(native->bitsPerSample, 16);
    EXPECT_EQ(native->tileCodec, 2u);
    EXPECT_TRUE(native->thumbnail);
    // The version is a constructor argument here, not a stored key that the test seeds: 2 goes in
    // and 2 must come out.
    auto psd = record<FF::FileSaveOptionsPSD>(DS::CS_RGB, DS::CT_UInt8, kNoFeatures, kNoLoss, (unsigned short)2, false);
    EXPECT_EQ(int(psd->usedOptions), all);
    EXPECT_EQ(psd->version, 2);
    auto bmp = record<FF::FileSaveOptionsBMP>(DS::CS_RGB, DS::CT_UInt8, kNoFeatures, kNoLoss, false);
    EXPECT_EQ(int(bmp->usedOptions), int(FF::eCapAlpha));
    EXPECT_FALSE(bmp->compress);
    EXPECT_FALSE(bmp->flipped);
    auto jpeg = record<FF::FileSaveOptionsJpeg>(DS::CS_RGB, DS::CT_UInt8, kNoFeatures, kNoLoss, false);
    EXPECT_EQ(jpeg->quality, 90u);
    EXPECT_EQ(int(jpeg->usedOptions), FF::eCapProfile | FF::eCapExif);
    auto png = record<FF::FileSaveOptionsPNG>(DS::CS_RGB, DS::CT_UInt8, kNoFeatures, kNoLoss, false);
    EXPECT_EQ(png->compression, 6u);
    EXPECT_FALSE(png->interlaced);
    EXPECT_TRUE(png->resolution);
    EXPECT_EQ(int(png->usedOptions), FF::eCapAlpha | FF::eCapProfile);
    auto t = tiff(DS::CS_RGB, DS::CT_UInt8, 100, 100);
    EXPECT_EQ(t->compression, 1);
    EXPECT_EQ(t->planar, 1);
    // 0x4949 is TIFF's little-endian byte order mark, the letters II. The table of corrected
    // values further down writes the same number in decimal, 18761.
    EXPECT_EQ(t->format, 0x4949);
    EXPECT_EQ(t->quality, 100u);
    EXPECT_EQ(t->tileWidth, 64u);
    EXPECT_EQ(t->tileHeight, 64u);
    EXPECT_EQ(t->rowsPerStrip, 20u);
    EXPECT_EQ(int(t->usedOptions), FF::eCapAlpha | FF::eCapProfile | FF::eCapExif);
}

// A stored value out of range, or of another kind (written by hand, by another version, or
// damaged), gives the record its corrected value, and the store holds that value from then on.
TEST_F(SaveOptions, stored_values_out_of_range_are_corrected)
{
    // One row: the value put into the store, the field value a new record must give for it, and
    // what the store must hold once that record is gone.
    struct Case {
        const char* key;
        QVariant storedValue;
        std::function<unsigned()> read;
        unsigned expected;
        QVariant storedAfter; // invalid: the stored value stays
    };
    // The field is copied out before the temporary record dies, and the record dies before the
    // lambda returns. The caller therefore gets the corrected value and finds the store already
    // updated.
    const auto jpegQuality = [] {
        return record<FF::FileSaveOptionsJpeg>(DS::CS_RGB, DS::CT_UInt8, kNoFeatures, kNoLoss, false)->quality;
    };
    const auto pngCompression = [] {
        return record<FF::FileSaveOptionsPNG>(DS::CS_RGB, DS::CT_UInt8, kNoFeatures, kNoLoss, false)->compression;
    };
    // The flag is turned into 0 or 1 so that it fits the one return type that all rows share.
    const auto pngInterlaced = [] {
        return unsigned(record<FF::FileSaveOptionsPNG>(DS::CS_RGB, DS::CT_UInt8, kNoFeatures, kNoLoss, false)->interlaced);
    };
    const auto tiffCompression = [] { return unsigned(tiff(DS::CS_RGB, DS::CT_UInt8, 9, 9)->compression); };
    const auto tiffPlanar = [] { return unsigned(tiff(DS::CS_RGB, DS::CT_UInt8, 9, 9)->planar); };
    const auto tiffFormat = [] { return unsigned(tiff(DS::CS_RGB, DS::CT_UInt8, 9, 9)->format); };
    // A number that is too high and a value that is no number are treated differently: a JPEG
    // quality of 250 is cut to 100, while "banana" falls back to the default 90. A PNG compression
    // of 12 becomes 9, but -4 becomes the default 6, not 0. Numbers held as text, such as "75",
    // are accepted. For TIFF compression 32946 becomes 8, both of them codes for Deflate, while
    // codes that are not taken, such as 2, become 1.
    const Case cases[] = {
        {"FileOptions/Jpeg/Quality", 250, jpegQuality, 100, 100},
        {"FileOptions/Jpeg/Quality", QStringLiteral("banana"), jpegQuality, 90, 90},
        {"FileOptions/Jpeg/Quality", QStringLiteral("75"), jpegQuality, 75, {}},
        {"FileOptions/Tiff/Quality", 101, [] { return tiff(DS::CS_RGB, DS::CT_UInt8, 9, 9)->quality; }, 100, 100},
        {"FileOptions/PNG/Compression", 12, pngCompression, 9, 9},
        {"FileOptions/PNG/Compression", QStringLiteral("999"), pngCompression, 9, 9},
        {"FileOptions/PNG/Compression", -4, pngCompression, 6, 6},
        {"FileOptions/PNG/Compression", QStringLiteral("banana"), pngCompression, 6, 6},
        {"FileOptions/PNG/Compression", QStringLiteral("3"), pngCompression, 3, {}},
        {"FileOptions/PNG/Interlaced", QStringLiteral("banana"), pngInterlaced, 0, false},
        {"FileOptions/PNG/Interlaced", QStringLiteral("true"), pngInterlaced, 1, {}},
        // (The record stores its own value as it goes.)
        {"FileOptions/Tiff/Compression", 32946, tiffCompression, 8, 8},
        {"FileOptions/Tiff/Compression", 2, tiffCompression, 1, 1},
        {"FileOptions/Tiff/Compression", 34712, tiffCompression, 1, 1},
        {"FileOptions/Tiff/Compression", 32773, tiffCompression, 32773, {}},
        {"FileOptions/Tiff/Compression", QStringLiteral("LZW"), tiffCompression, 1, 1},
        {"FileOptions/Tiff/Planar", 0, tiffPlanar, 1, 1},
        {"FileOptions/Tiff/Planar", 3, tiffPlanar, 1, 1},
        {"FileOptions/Tiff/Planar", 2, tiffPlanar, 2, {}},
        {"FileOptions/Tiff/Planar", QStringLiteral("1.5"), tiffPlanar, 1, 1},
        {"FileOptions/Tiff/Format", 19789, tiffFormat, 19789, {}},
        {"FileOptions/Tiff/Format", 0, tiffFormat, 18761, 18761},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.storedValue.toString().toStdString());
        // The record of the previous row left its keys behind when it died. Without the clearing,
        // they would mix with the one value this row is about.
        QSettings().clear();
        store(c.key, c.storedValue);
        // This call both builds and destroys the record, so the write-back has happened before the
        // store is read below.
        EXPECT_EQ(c.read(), c.expected);
        const QVariant after = stored(c.key);
        // Corrected values are compared as text, because the record may store another number type
        // than the int in the table: an unsigned 100 and an int 100 both read "100".
        if (c.storedAfter.isValid())
            EXPECT_EQ(after.toString(), c.storedAfter.toString());
        else
            EXPECT_EQ(after, c.storedValue);
    }
}

// The division field is 1 for strips and 2 for tiles; 0 is neither. The sizes are chosen so that
// each outcome occurs, along with the two cases where no strip can be computed.
TEST_F(SaveOptions, tiff_division_and_rows_per_strip_follow_the_strip_budget)
{
    auto small = tiff(DS::CS_RGB, DS::CT_UInt8, 2000, 2000);
    EXPECT_EQ(small->division, 0);
    auto large = tiff(DS::CS_RGB, DS::CT_UInt8, 3000, 2000);
    EXPECT_EQ(large->division, 1);
    // By the quotient used for the wide picture below, 3000 columns of one byte would allow
    // 33554432 / 4 / 3000 = 2796 rows, so the 320 expected here does not come from that quotient
    // alone.
    EXPECT_EQ(large->maxRowsPerStrip, 320u);
    EXPECT_TRUE(large->stripsPossible);
    auto wide = tiff(DS::CS_RGB, DS::CT_UInt16, 30000, 200);
    // 32 MiB divided by 4, by the 2 bytes of a sample and by 30000 columns gives 139 whole rows.
    EXPECT_EQ(wide->maxRowsPerStrip, 33554432u / 4 / 2 / 30000);
    auto huge = tiff(DS::CS_RGB, DS::CT_Double, 9000000, 1000);
    // With 8-byte samples the same quotient is 1048576 / 9000000, which is 0 in whole numbers. Not
    // even one row fits into a strip, so the record has to choose tiles.
    EXPECT_EQ(huge->maxRowsPerStrip, 0u);
    EXPECT_EQ(huge->division, 2);
    // No colour space and no width: no strips, no division by zero.
    auto none = tiff(DS::CS_None, DS::CT_UInt8, 6000, 6000);
    EXPECT_FALSE(none->stripsPossible);
    auto empty = tiff(DS::CS_RGB, DS::CT_UInt8, 0, 0);
    EXPECT_FALSE(empty->stripsPossible);
    EXPECT_EQ(empty->division, 0);
}

// The masks differ in the bit 0x10 alone, which stands for JPEG: 0x1F offers it and 0x0F does not.
TEST_F(SaveOptions, tiff_offers_jpeg_only_for_8_bit_without_kept_transparency)
{
    EXPECT_EQ(tiff(DS::CS_RGB, DS::CT_UInt8, 9, 9)->allowedCompressions, 0x1F);
    EXPECT_EQ(tiff(DS::CS_RGB, DS::CT_UInt8, 9, 9, kAlpha)->allowedCompressions, 0x0F);
    EXPECT_EQ(tiff(DS::CS_RGB, DS::CT_UInt16, 9, 9)->allowedCompressions, 0x0F);
    EXPECT_EQ(tiff(DS::CS_RGB, DS::CT_Float, 9, 9)->allowedCompressions, 0x0F);
    // What counts is whether transparency would be kept, not whether the picture has it. With the
    // stored choice off, the same picture with alpha is offered JPEG again.
    store("FileOptions/Tiff/UsedAlpha", false);
    EXPECT_EQ(tiff(DS::CS_RGB, DS::CT_UInt8, 9, 9, kAlpha)->allowedCompressions, 0x1F);
    // libjpeg's largest side is 65500 pixels: a strip of 65501 is not offered JPEG.
    EXPECT_EQ(tiff(DS::CS_RGB, DS::CT_UInt8, 65500, 9)->allowedCompressions, 0x1F);
    // The limit holds for both sides: this line exceeds it in width, the next one in height.
    EXPECT_EQ(tiff(DS::CS_RGB, DS::CT_UInt8, 65501, 9)->allowedCompressions, 0x0F);
    EXPECT_EQ(tiff(DS::CS_Gray, DS::CT_UInt8, 9, 65501)->allowedCompressions, 0x0F);
    EXPECT_EQ(tiff(DS::CS_Gray, DS::CT_UInt8, 9, 65500)->allowedCompressions, 0x1F);
}

// The order of the two blocks matters. The grey record accepts the stored true, and the RGB record
// must still find it there, refuse it, and leave false behind when it dies.
TEST_F(SaveOptions, bmp_keeps_compression_only_for_grey_and_writes_the_correction_back)
{
    store("FileOptions/BMP/Compress", true);
    {
        auto grey = record<FF::FileSaveOptionsBMP>(DS::CS_Gray, DS::CT_UInt8, kNoFeatures, kNoLoss, false);
        EXPECT_TRUE(grey->compress);
        EXPECT_TRUE(grey->grayOnly);
        EXPECT_EQ(grey->bitDepth, 8);
    }
    {
        auto rgb = record<FF::FileSaveOptionsBMP>(DS::CS_RGB, DS::CT_UInt8, kNoFeatures, kNoLoss, false);
        EXPECT_FALSE(rgb->compress);
        EXPECT_EQ(rgb->bitDepth, 24);
    }
    EXPECT_FALSE(stored("FileOptions/BMP/Compress").toBool());
    // Alpha adds a fourth byte to the pixel, 32 bits in place of 24, but only while the stored
    // choice keeps it. Without a colour space the depth is 0.
    EXPECT_EQ(record<FF::FileSaveOptionsBMP>(DS::CS_RGB, DS::CT_UInt8, kAlpha, kNoLoss, false)->bitDepth, 32);
    store("FileOptions/BMP/UsedAlpha", false);
    EXPECT_EQ(record<FF::FileSaveOptionsBMP>(DS::CS_RGB, DS::CT_UInt8, kAlpha, kNoLoss, false)->bitDepth, 24);
    EXPECT_EQ(record<FF::FileSaveOptionsBMP>(DS::CS_None, DS::CT_UInt8, kAlpha, kNoLoss, false)->bitDepth, 0);
}

// The expected numbers are PNG's own colour types: 0 grey, 3 palette, 4 grey with alpha, 6 RGB
// with alpha. An indexed picture stays 3 with or without alpha, and floating-point samples are
// saved with 8 bits.
TEST_F(SaveOptions, png_depth_and_colour_type_follow_the_document)
{
    auto rgba16 = record<FF::FileSaveOptionsPNG>(DS::CS_RGB, DS::CT_UInt16, kAlpha, kNoLoss, false);
    EXPECT_EQ(rgba16->bitDepth, 16u);
    EXPECT_EQ(rgba16->colorType, 6);
    EXPECT_EQ(record<FF::FileSaveOptionsPNG>(DS::CS_Indexed, DS::CT_UInt8, kAlpha, kNoLoss, false)->colorType, 3);
    EXPECT_EQ(record<FF::FileSaveOptionsPNG>(DS::CS_Indexed, DS::CT_UInt8, kNoFeatures, kNoLoss, false)->colorType, 3);
    EXPECT_EQ(record<FF::FileSaveOptionsPNG>(DS::CS_Gray, DS::CT_UInt8, kAlpha, kNoLoss, false)->colorType, 4);
    EXPECT_EQ(record<FF::FileSaveOptionsPNG>(DS::CS_Gray, DS::CT_UInt8, kNoFeatures, kNoLoss, false)->colorType, 0);
    EXPECT_EQ(record<FF::FileSaveOptionsPNG>(DS::CS_RGB, DS::CT_Float, kNoFeatures, kNoLoss, false)->bitDepth, 8u);
}

TEST_F(SaveOptions, jpeg_never_keeps_transparency)
{
    // The store asks for transparency to be kept, so the loss checked below can't come from a
    // stored false.
    store("FileOptions/Jpeg/UsedAlpha", true);
    auto jpeg = record<FF::FileSaveOptionsJpeg>(DS::CS_RGB, DS::CT_UInt8, kAlpha, kNoLoss, false);
    // The record was built with no losses; this call compares the picture's features with the kept
    // options and fills in lostFeatures.
    jpeg->OptionsToLostFeatures();
    EXPECT_TRUE(jpeg->lostFeatures & FF::eLostAlpha);
    // These are libjpeg's colour space codes: 1 for greyscale, 2 for RGB and 4 for CMYK.
    EXPECT_EQ(jpeg->jpegColorSpace, 2u);
    EXPECT_EQ(record<FF::FileSaveOptionsJpeg>(DS::CS_Gray, DS::CT_UInt8, kNoFeatures, kNoLoss, false)->jpegColorSpace,
              1u);
    EXPECT_EQ(record<FF::FileSaveOptionsJpeg>(DS::CS_CMYK, DS::CT_UInt8, kNoFeatures, kNoLoss, false)->jpegColorSpace,
              4u);
}

TEST_F(SaveOptions, the_tiff_layers_bit_is_never_read_and_written_false)
{
    store("FileOptions/Tiff/UsedLayers", true);
    {
        auto t = tiff(DS::CS_RGB, DS::CT_UInt8, 9, 9);
        EXPECT_FALSE(t->usedOptions & FF::eCapLayers);
    }
    // The seeded true has been replaced by the record's destruction at the end of the block above.
    EXPECT_EQ(stored("FileOptions/Tiff/UsedLayers"), QVariant(false));
}

TEST_F(SaveOptions, hdr_keeps_nothing_so_every_used_feature_is_lost)
{
    const FF::BaseCapsFlags used(FF::eCapAlpha | FF::eCapProfile | FF::eCapExif);
    auto hdr = record<FF::FileSaveOptionsHDR>(DS::CS_RGB, DS::CT_Float, used, kNoLoss, false);
    EXPECT_EQ(int(hdr->usedOptions), 0);
    hdr->OptionsToLostFeatures();
    EXPECT_EQ(int(hdr->lostFeatures), FF::eLostAlpha | FF::eLostProfile | FF::eLostExif);
    // The record is still alive here, so this shows that building it and working out the losses
    // put no key into the store.
    EXPECT_TRUE(QSettings().allKeys().isEmpty());
}

TEST_F(SaveOptions, every_record_writes_its_keys_when_it_dies_with_the_corrections)
{
    {
        // The picture is large enough for strips, so the division written at the end is the
        // computed 1, next to the quality set by hand and the untouched defaults.
        auto t = tiff(DS::CS_RGB, DS::CT_UInt8, 3000, 2000);
        t->quality = 55;
    }
    EXPECT_EQ(stored("FileOptions/Tiff/Quality").toUInt(), 55u);
    EXPECT_EQ(stored("FileOptions/Tiff/Division").toInt(), 1);
    EXPECT_EQ(stored("FileOptions/Tiff/TileWidth").toUInt(), 64u);
    EXPECT_EQ(stored("FileOptions/Tiff/RowsPerStrip").toUInt(), 20u);
    {
        // Nothing holds the returned pointer, so the record is gone at the semicolon, with its
        // defaults written.
        record<FF::FileSaveOptionsTavno>(DS::CS_RGB, DS::CT_UInt8, kNoFeatures, kNoLoss, false);
    }
    EXPECT_EQ(stored("FileOptions/Tavno/UsedProfile"), QVariant(true));
    {
        record<FF::FileSaveOptionsPSD>(DS::CS_RGB, DS::CT_UInt8, kNoFeatures, kNoLoss, (unsigned short)1, false);
    }
    EXPECT_EQ(stored("FileOptions/PSD/UsedLayers"), QVariant(true));
    {
        record<FF::FileSaveOptionsJpeg>(DS::CS_RGB, DS::CT_UInt8, kNoFeatures, kNoLoss, false);
    }
    EXPECT_EQ(stored("FileOptions/Jpeg/Quality").toUInt(), 90u);
    {
        record<FF::FileSaveOptionsPNG>(DS::CS_RGB, DS::CT_UInt8, kNoFeatures, kNoLoss, false);
    }
    EXPECT_EQ(stored("FileOptions/PNG/Compression").toInt(), 6);
}

TEST_F(SaveOptions, a_record_dying_on_a_worker_writes_keys_the_gui_thread_sees_at_once)
{
    auto jpeg = record<FF::FileSaveOptionsJpeg>(DS::CS_RGB, DS::CT_UInt8, kNoFeatures, kNoLoss, false);
    jpeg->quality = 42;
    // The pointer is moved into the lambda so that the worker holds the last reference and the
    // destructor, with its writes, runs on that thread. The lambda is mutable because reset()
    // changes the captured pointer. The join makes sure the writes are over before the store is
    // read.
    std::thread worker([held = std::move(jpeg)]() mutable { held.reset(); });
    worker.join();
    EXPECT_EQ(stored("FileOptions/Jpeg/Quality").toUInt(), 42u);
}
