// Saving PSD and PSB files: header, merged image, resources and options read back by
// psd-tools, features and finalised options, refusals, cancels and 64-bit documents.

#include "PsdDocumentBuilder.h"
#include "PsdLayerBuilder.h"

#include "core/progress/ProgressData.h"
#include "core/tasks/TaskScheduler.h"
#include "document/AdjustLayer.h"
#include "document/Adjustment.h"
#include "document/LayerCombinerFilter.h"
#include "document/DocumentData.h"
#include "document/LayerCombiner.h"
#include "document/LayerGroup.h"
#include "document/MetaData.h"
#include "document/RasterLayer.h"
#include "document/Snapshots.h"
#include "formats/registry/FileFormatManager.h"
#include "formats/psd/FileSaveOptionsPSD.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QDir>
#include <QTemporaryDir>

#include <cmath>

using namespace PsdTest;

namespace {

// Adds nothing to the base; tests that need files on disk make their own temporary directory.
class PsdSave : public FormatsTestBase { };

// What the file must hold for one channel at its place: big-endian samples, inks inverted,
// floats clamped (computed from the plane's samples, independently of the writer).
QByteArray expectedChannel(const DS::PixelPlane& plane, int id, int place, bool cmyk)
{
    QByteArray out;
    const int type = plane.channelReadOnly(id)->type();
    if (type == DS::CT_UInt8) {
        // Inks are stored inverted, so a sample of 0 becomes 255 in the file. Only places 0 to 3
        // are inks: an alpha channel after them at place 4 keeps its value.
        for (std::uint8_t v : channelOf<std::uint8_t>(plane, id))
            out.append(char(cmyk && place < 4 ? 255 - v : v));
    } else if (type == DS::CT_UInt16) {
        for (std::uint16_t v : channelOf<std::uint16_t>(plane, id))
            be16(out, cmyk && place < 4 ? 65535u - v : v);
    } else {
        std::vector<float> values;
        if (type == DS::CT_Double)
            for (double v : channelOf<double>(plane, id))
                values.push_back(float(v));
        else
            values = channelOf<float>(plane, id);
        // Doubles have been narrowed to float by now, and out-of-range values are clamped, 1.5 to
        // 1.0. The cmyk flag plays no part here: float inks are expected as they are.
        for (float v : values) {
            const float c = std::min(std::max(v, 0.0f), 1.0f);
            std::uint32_t bits;
            // Copies the bit pattern instead of converting the number, so that be32 can put it out
            // high byte first: 1.0 becomes 3F 80 00 00.
            std::memcpy(&bits, &c, 4);
            be32(out, bits);
        }
    }
    return out;
}

// What the merged image holds for a channel: as expectedChannel, but the colours of a
// transparent RGB plane over white, max - (max - c) a / max rounded (floats clamped to 0..1
// first, in single precision), as Photoshop stores it and its readers take it.
QByteArray expectedMerged(const DS::PixelPlane& plane, int id, int place, bool alpha)
{
    const DS::ColorSpace space = plane.channelSet(DS::CF_Color).colorSpace();
    // Only the colours of an RGB image saved with alpha are mixed with white. Gray, CMYK and Lab,
    // the alpha channel itself, and images saved without alpha go out as plain channels.
    if (!alpha || space != DS::CS_RGB || id == DS::Alpha)
        return expectedChannel(plane, id, place, space == DS::CS_CMYK);
    // A plane of one channel under the same id, so that the result can go through expectedChannel
    // and share its byte order and clamping.
    DS::PixelPlane matted(DS::ChannelSet(1, id), plane.channelReadOnly(id)->type(), plane.size());
    const int type = plane.channelReadOnly(id)->type();
    // Writes a whole vector of samples into the plane. It holds matted by reference, so it also
    // works on the plane that replaces it in the double case below.
    auto put = [&](auto values) {
        DS::setData(*matted.channelWriteOnly(id), RectT<int>(0, 0, plane.width(), plane.height()), values.data(),
                    unsigned(plane.width() * sizeof(values[0])));
    };
    if (type == DS::CT_UInt8 || type == DS::CT_UInt16) {
        const double max = type == DS::CT_UInt8 ? 255.0 : 65535.0;
        // Worked at 8 bits: colour 100 under alpha 128 gives 255 - 155 * 128 / 255 = 177.2, stored
        // as 177. Alpha 0 gives white whatever the colour, alpha 255 leaves the colour alone.
        auto matte = [&](auto c, auto a) { return std::lround(max - (max - double(c)) * double(a) / max); };
        if (type == DS::CT_UInt8) {
            std::vector<std::uint8_t> c = channelOf<std::uint8_t>(plane, id), a = channelOf<std::uint8_t>(plane, DS::Alpha);
            for (std::size_t i = 0; i < c.size(); ++i)
                c[i] = std::uint8_t(matte(c[i], a[i]));
            put(c);
        } else {
            std::vector<std::uint16_t> c = channelOf<std::uint16_t>(plane, id),
                                       a = channelOf<std::uint16_t>(plane, DS::Alpha);
            for (std::size_t i = 0; i < c.size(); ++i)
                c[i] = std::uint16_t(matte(c[i], a[i]));
            put(c);
        }
    } else {
        std::vector<float> c, a;
        if (type == DS::CT_Double) {
            for (double v : channelOf<double>(plane, id))
                c.push_back(float(v));
            for (double v : channelOf<double>(plane, DS::Alpha))
                a.push_back(float(v));
            // The samples are floats from here on, so the target plane must become a float one
            // before put() hands it the vector.
            matted = DS::PixelPlane(DS::ChannelSet(1, id), DS::CT_Float, plane.size());
        } else {
            c = channelOf<float>(plane, id);
            a = channelOf<float>(plane, DS::Alpha);
        }
        for (std::size_t i = 0; i < c.size(); ++i) {
            // Clamping has to come before the mix: a colour of -1 under alpha 0.5 counts as 0 and
            // gives 0.5, while mixing first would give 0.
            const float cc = std::min(std::max(c[i], 0.0f), 1.0f), aa = std::min(std::max(a[i], 0.0f), 1.0f);
            c[i] = 1.0f - (1.0f - cc) * aa;
        }
        put(c);
    }
    return expectedChannel(matted, id, place, false);
}

// The outcome of a save into memory; error is the format's message and is copied out even when the
// save succeeds.
struct Saved {
    bool ok = false;
    QByteArray bytes;
    QString error;
};

// Options made and finalised as the framework does for one plane, then saved into memory.
Saved saveOf(const FF::FileFormatPSD& format, const DS::PixelPlane& plane, int type, FF::BaseCapsFlags features,
             const FF::MetaDataRef& meta = FF::MetaDataRef(), DS::ProgressData* progress = nullptr,
             FF::BaseCapsFlags used = FF::BaseCapsFlags(0x2F))
{
    // The colour space comes from the plane's own colour channels, so the options always describe
    // the plane given, while the sample type is passed on its own.
    const DS::ColorSpace space = plane.channelSet(DS::CF_Color).colorSpace();
    FF::FileSaveOptionsBase::ptr_t options =
        format.CreateNativeSaveOptions(space, type, plane.size(), features, FF::LostFeaturesFlags());
    // Must be set before the options are finalised, since finalising decides by it what the file
    // will keep. A test switches a feature off by taking its bit out of used.
    options->usedOptions = used;
    format.FinalizeSaveOptions(options, plane, FF::ProfileRef(), meta);
    Saved s;
    QBuffer buffer(&s.bytes);
    buffer.open(QIODevice::ReadWrite);
    options->device = &buffer;
    s.ok = format.Save(options, progress);
    s.error = format.lastError;
    return s;
}

// Writes the bytes to a temporary file for the Python script and returns the JSON object it
// prints. The script's failure is recorded with EXPECT, because ASSERT cannot be used in a
// function that returns a value. Output that is not JSON gives an empty object, whose fields then
// read as 0 or empty in the caller's checks.
QJsonObject describe(const QString& command, const QByteArray& file, const QString& name)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    PsdTest::writeFile(path, file);
    const ToolRun r = run(python(), {QStringLiteral(PSD_FIXTURES_SCRIPT), command, path});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    return QJsonDocument::fromJson(r.out).object();
}

// The layer records psd-tools reads, with their decoded channels.
QJsonArray recordsOf(const QByteArray& file)
{
    // The result has one object per record, bottom layer first. The callers use "rect" as left,
    // top, right, bottom, and "channels" as arrays with the channel id at index 0 and the decoded
    // samples in hex at index 2.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("records.psd"));
    PsdTest::writeFile(path, file);
    const ToolRun r = run(python(), {QStringLiteral(PSD_FIXTURES_SCRIPT), QStringLiteral("records"), path});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    return QJsonDocument::fromJson(r.out).array();
}

int channelCountOf(DS::ColorSpace space)
{
    // Colour channels only, without alpha; RGB and Lab share the last answer of 3.
    return space == DS::CS_Gray ? 1 : space == DS::CS_CMYK ? 4 : 3;
}

// The colour mode numbers of the PSD header. Lab, the one other space these tests save, falls to
// the default of 9.
int modeOf(DS::ColorSpace space)
{
    switch (space) {
    case DS::CS_Gray:
        return 1;
    case DS::CS_RGB:
        return 3;
    case DS::CS_CMYK:
        return 4;
    default:
        return 9;
    }
}

} // namespace

// Every colour space, depth, version and alpha choice: psd-tools reads the header, the
// merged image sample for sample, the alpha identifiers, the selection and the layer count.
TEST_F(PsdSave, merged_image_and_header_read_in_psd_tools_for_every_space_depth_version_and_alpha)
{
    const int w = 13, h = 5;
    // Four spaces, three sample types, two versions and alpha on or off: 48 files.
    for (DS::ColorSpace space : {DS::CS_Gray, DS::CS_RGB, DS::CS_CMYK, DS::CS_Lab})
        for (int type : {DS::CT_UInt8, DS::CT_UInt16, DS::CT_Float})
            for (int version : {1, 2})
                for (bool alpha : {false, true}) {
                    SCOPED_TRACE(testing::Message() << "space " << space << " type " << type << " version "
                                                    << version << " alpha " << alpha);
                    FF::FileFormatPSD psd;
                    FF::FileFormatPSB psb;
                    // FileFormatPSB is used through a reference to FileFormatPSD, so the same
                    // steps cover both and version alone tells which file is expected.
                    const FF::FileFormatPSD& format = version == 1 ? psd : psb;
                    const DS::PixelPlane plane = patternPlane(space, type, alpha, w, h);
                    const Saved s = saveOf(format, plane, type,
                                           alpha ? FF::BaseCapsFlags(FF::eCapAlpha) : FF::BaseCapsFlags());
                    ASSERT_TRUE(s.ok) << s.error.toStdString();
                    const QJsonObject got = describe(QStringLiteral("composite"), s.bytes, QStringLiteral("c.psd"));
                    const int colours = channelCountOf(space);
                    const int depth = type == DS::CT_UInt8 ? 8 : type == DS::CT_UInt16 ? 16 : 32;
                    EXPECT_EQ(got[QStringLiteral("version")].toInt(), version);
                    EXPECT_EQ(got[QStringLiteral("channels")].toInt(), colours + (alpha ? 1 : 0));
                    EXPECT_EQ(got[QStringLiteral("width")].toInt(), w);
                    EXPECT_EQ(got[QStringLiteral("height")].toInt(), h);
                    EXPECT_EQ(got[QStringLiteral("depth")].toInt(), depth);
                    EXPECT_EQ(got[QStringLiteral("mode")].toInt(), modeOf(space));
                    // Float images are expected raw (0), the integer depths with PackBits rows
                    // (1).
                    EXPECT_EQ(got[QStringLiteral("compression")].toInt(), depth == 32 ? 0 : 1);
                    const QJsonArray data = got[QStringLiteral("data")].toArray();
                    ASSERT_EQ(data.size(), colours + (alpha ? 1 : 0));
                    int place = 0;
                    // Ids rise in the order in which the file holds its channels, but the plane
                    // lacks some of them. So place counts only the channels that are in the file
                    // and is the index into data; it also tells expectedChannel which samples are
                    // inks.
                    for (int id = 1; id < DS::kChannelIdCount; ++id) {
                        if (!plane.hasChannel(id) || (!alpha && id == DS::Alpha))
                            continue;
                        EXPECT_EQ(data[place].toString().toLatin1(),
                                  expectedMerged(plane, id, place, alpha).toHex())
                            << "channel " << id;
                        ++place;
                    }
                    // Transparency: identifier 0, the merged image's alpha, and one layer of
                    // the plane, selected.
                    EXPECT_EQ(got.contains(QStringLiteral("alpha_ids")), alpha);
                    if (alpha) {
                        EXPECT_EQ(got[QStringLiteral("alpha_ids")].toArray(), QJsonArray{0});
                        // A negative layer count is PSD's sign that the first extra channel is the
                        // transparency of the merged image; its size, 1, is the number of layers.
                        EXPECT_EQ(got[QStringLiteral("layer_count")].toInt(), -1);
                        // The selection is a list of layer ids, and the single layer has id 1.
                        EXPECT_EQ(got[QStringLiteral("selected")].toArray(), QJsonArray({1}));
                    } else {
                        EXPECT_EQ(got[QStringLiteral("layer_count")].toInt(), 0);
                        EXPECT_FALSE(got.contains(QStringLiteral("selected")));
                    }
                    // A profile always: the colour space's default when the plane has none.
                    EXPECT_GT(got[QStringLiteral("icc_bytes")].toInt(), 128);
                }
}

// ImageMagick decodes the merged image of our 8- and 16-bit files to the plane's samples.
TEST_F(PsdSave, merged_image_reads_in_imagemagick_as_the_plane)
{
    struct Case {
        DS::ColorSpace space;
        int type;
        // The raw format ImageMagick is asked for, which sets the order of the samples it prints;
        // it must fit the space in the same row.
        const char* raw;
    };
    const Case cases[] = {{DS::CS_Gray, DS::CT_UInt8, "gray"},
                          {DS::CS_RGB, DS::CT_UInt8, "rgb"},
                          {DS::CS_RGB, DS::CT_UInt16, "rgb"},
                          {DS::CS_CMYK, DS::CT_UInt8, "cmyk"}};
    const int w = 9, h = 4;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.raw);
        FF::FileFormatPSD format;
        // Saved without alpha, so no white is mixed in and the decoded samples must equal the
        // plane's exactly.
        const DS::PixelPlane plane = patternPlane(c.space, c.type, false, w, h);
        const Saved s = saveOf(format, plane, c.type, FF::BaseCapsFlags());
        ASSERT_TRUE(s.ok);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("m.psd"));
        PsdTest::writeFile(path, s.bytes);
        const int depth = c.type == DS::CT_UInt8 ? 8 : 16;
        const ToolRun r = run(QStringLiteral("convert"),
                              {path + QStringLiteral("[0]"), QStringLiteral("-depth"), QString::number(depth),
                               QStringLiteral("-endian"), QStringLiteral("MSB"),
                               QStringLiteral("%1:-").arg(QLatin1String(c.raw))});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        // Interleaved as ImageMagick writes raw samples.
        const DS::ChannelSet colours = DS::ChannelSet::standardChannels(c.space, false);
        QByteArray expected;
        if (c.type == DS::CT_UInt8) {
            for (std::uint8_t v : samplesOf<std::uint8_t>(plane, colours, DS::CT_UInt8))
                expected.append(char(v));
        } else {
            for (std::uint16_t v : samplesOf<std::uint16_t>(plane, colours, DS::CT_UInt16))
                be16(expected, v);
        }
        // Compared as hex so that a mismatch prints readable bytes; the picture is small enough
        // for that, 9 x 4 pixels.
        EXPECT_EQ(r.out.toHex(), expected.toHex());
    }
}

TEST_F(PsdSave, a_colour_space_the_format_lacks_is_refused_with_its_own_reason_before_any_byte)
{
    FF::FileFormatPSD format;
    // An older message is put there on purpose: the check below passes only if the refused save
    // replaces it with its own reason.
    format.lastError = QStringLiteral("Read error!");
    // A plane with nothing but alpha has no colour space. The options are still asked for as RGB,
    // so the refusal has to come from the plane that finalising puts into them.
    const DS::PixelPlane plane(DS::ChannelSet(1, DS::Alpha), DS::CT_UInt8, SizeT<int>(4, 4));
    FF::FileSaveOptionsBase::ptr_t options = format.CreateNativeSaveOptions(
        DS::CS_RGB, DS::CT_UInt8, plane.size(), FF::BaseCapsFlags(), FF::LostFeaturesFlags());
    format.FinalizeSaveOptions(options, plane, FF::ProfileRef(), FF::MetaDataRef());
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    options->device = &buffer;
    // Made just before the save, so what it holds can only come from the save: the refusal is told
    // through lastError and raises no critical message.
    MessageCapture messages;
    EXPECT_FALSE(format.Save(options, nullptr));
    EXPECT_EQ(format.lastError, QStringLiteral("Unsupported color space!"));
    EXPECT_TRUE(bytes.isEmpty());
    EXPECT_TRUE(messages.critical.isEmpty());
}

// 64-bit samples have no writer: the file is a 32-bit one of the clamped values, the merged
// image and the layer of the plane alike.
TEST_F(PsdSave, a_64_bit_document_is_written_as_a_32_bit_file)
{
    // The options ask for 64 bits in both rounds; only the plane's type changes, so a float plane
    // under 64-bit options is covered too.
    for (int planeType : {DS::CT_Float, DS::CT_Double}) {
        SCOPED_TRACE(planeType);
        FF::FileFormatPSD format;
        const DS::PixelPlane plane = patternPlane(DS::CS_RGB, planeType, true, 6, 3);
        FF::FileSaveOptionsBase::ptr_t options = format.CreateNativeSaveOptions(
            DS::CS_RGB, DS::CT_Double, plane.size(), FF::BaseCapsFlags(FF::eCapAlpha), FF::LostFeaturesFlags());
        // The options still state the 64 bits asked for; the change to 32 shows only in the saved
        // file, checked through its depth below.
        EXPECT_EQ(static_cast<FF::FileSaveOptionsPSD*>(options.get())->bitsPerSample, 64);
        format.FinalizeSaveOptions(options, plane, FF::ProfileRef(), FF::MetaDataRef());
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadWrite);
        options->device = &buffer;
        ASSERT_TRUE(format.Save(options, nullptr)) << format.lastError.toStdString();
        const QJsonObject got = describe(QStringLiteral("composite"), bytes, QStringLiteral("d.psd"));
        EXPECT_EQ(got[QStringLiteral("depth")].toInt(), 32);
        const QJsonArray data = got[QStringLiteral("data")].toArray();
        ASSERT_EQ(data.size(), 4);
        EXPECT_EQ(data[0].toString().toLatin1(), expectedMerged(plane, DS::Red, 0, true).toHex());
        // Alpha is the fourth channel and is stored as it is, while the red one above is expected
        // mixed with white.
        EXPECT_EQ(data[3].toString().toLatin1(), expectedChannel(plane, DS::Alpha, 3, false).toHex());
        const QJsonArray records = recordsOf(bytes);
        ASSERT_EQ(records.size(), 1);
        // Every channel of the record holds its 4-byte samples.
        for (const QJsonValue& ch : records[0].toObject()[QStringLiteral("channels")].toArray()) {
            const QJsonArray c = ch.toArray();
            const QJsonArray rect = records[0].toObject()[QStringLiteral("rect")].toArray();
            // Width times height of the record's own box, which need not be that of the whole
            // picture.
            const int pixels = (rect[2].toInt() - rect[0].toInt()) * (rect[3].toInt() - rect[1].toInt());
            EXPECT_EQ(QByteArray::fromHex(c[2].toString().toLatin1()).size(), 4 * pixels) << c[0].toInt();
        }
    }
}

// The resolution: "/STD" only with all three values, else the screen resolution setting.
TEST_F(PsdSave, resolution_comes_from_std_only_when_it_holds_all_three_values)
{
    // The fallback the saves read, so it must be stored before the first of them. 150 differs from
    // the 118 in the metadata, which makes the source of the written value plain.
    QSettings().setValue(QStringLiteral("Units/ScreenResolution"), 150);
    struct Case {
        const char* name;
        bool meta;
        bool unit;
        double expected;
        int expectedUnit; // PSD's: 1 per inch, 2 per centimetre
    };
    const Case cases[] = {{"no metadata", false, false, 150.0, 1},
                          {"all three", true, true, 118.0, 2},
                          {"no unit", true, false, 150.0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FF::MetaDataRef meta;
        if (c.meta) {
            meta = FF::MetaDataRef(new Doc::MetaData);
            auto& standard = meta->rwGetSection("/STD");
            standard->SetValue("XResolution", 118.0);
            standard->SetValue("YResolution", 118.0);
            // The metadata uses the EXIF number, where 3 means centimetres; PSD's number for the
            // same unit is 2, hence expectedUnit 2 in the row with all three values. Without this
            // value the two resolutions are not used either and the file gets 150 per inch.
            if (c.unit)
                standard->SetValue("ResolutionUnit", 3u);
        }
        FF::FileFormatPSD format;
        const Saved s = saveOf(format, patternPlane(DS::CS_RGB, DS::CT_UInt8, false, 4, 4), DS::CT_UInt8,
                               FF::BaseCapsFlags(), meta);
        ASSERT_TRUE(s.ok);
        const QJsonArray r = describe(QStringLiteral("composite"), s.bytes, QStringLiteral("r.psd"))
                                 [QStringLiteral("resolution")]
                                     .toArray();
        // Horizontal value and unit, then vertical value and unit.
        ASSERT_EQ(r.size(), 4);
        EXPECT_DOUBLE_EQ(r[0].toDouble(), c.expected);
        EXPECT_EQ(r[1].toInt(), c.expectedUnit);
        EXPECT_DOUBLE_EQ(r[2].toDouble(), c.expected);
        EXPECT_EQ(r[3].toInt(), c.expectedUnit);
    }
}

// The EXIF resource, read by PIL: only with metadata and EXIF kept; the orientation of the
// stored pixels, no empty artist, the colour space tag by the plane's colour space.
TEST_F(PsdSave, exif_resource_is_written_only_with_metadata_and_exif_kept)
{
    auto metadata = [] {
        FF::MetaDataRef meta(new Doc::MetaData);
        meta->rwGetSection("/TMP/IFD0")->SetValue("Orientation", 6u);
        auto& standard = meta->rwGetSection("/STD");
        standard->SetValue("Author", QString());
        standard->SetValue("Copyright", QStringLiteral("Mine"));
        standard->SetValue("CreationDate", QDateTime(QDate(2020, 5, 6), QTime(7, 8, 9)));
        return meta;
    };
    struct Case {
        const char* name;
        bool meta;
        bool kept;
        DS::ColorSpace space;
        // Serves two ends: the expected value of the tag, and by being null the sign that no EXIF
        // resource may be in the file.
        const char* colorSpace; // EXIF ColorSpace; null: no EXIF resource
    };
    const Case cases[] = {{"rgb kept", true, true, DS::CS_RGB, "1"},
                          {"gray kept", true, true, DS::CS_Gray, "65535"},
                          {"not kept", true, false, DS::CS_RGB, nullptr},
                          {"no metadata", false, true, DS::CS_RGB, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FF::FileFormatPSD format;
        // Taking the EXIF bit out of the used options stands for a user who switched EXIF off; the
        // format still lists it among its features.
        const FF::BaseCapsFlags used = c.kept ? FF::BaseCapsFlags(0x2F) : FF::BaseCapsFlags(0x2F & ~FF::eCapExif);
        const Saved s = saveOf(format, patternPlane(c.space, DS::CT_UInt8, false, 4, 4), DS::CT_UInt8,
                               FF::BaseCapsFlags(FF::eCapExif), c.meta ? metadata() : FF::MetaDataRef(), nullptr,
                               used);
        ASSERT_TRUE(s.ok);
        const QJsonObject got = describe(QStringLiteral("composite"), s.bytes, QStringLiteral("e.psd"));
        const QJsonArray resources = got[QStringLiteral("resources")].toArray();
        // 1058 is the PSD resource id of EXIF data.
        EXPECT_EQ(resources.contains(1058), c.colorSpace != nullptr);
        if (!c.colorSpace)
            continue;
        // The keys are tag numbers in decimal. For ColorSpace, 1 means sRGB and 65535
        // uncalibrated, which is what the gray file must state.
        const QJsonObject exif = got[QStringLiteral("exif")].toObject();
        EXPECT_EQ(exif[QStringLiteral("274")].toString(), QStringLiteral("1"));       // Orientation
        EXPECT_FALSE(exif.contains(QStringLiteral("315")));                           // Artist
        EXPECT_EQ(exif[QStringLiteral("33432")].toString(), QStringLiteral("Mine"));  // Copyright
        EXPECT_EQ(exif[QStringLiteral("40961")].toString(), QLatin1String(c.colorSpace));
        EXPECT_EQ(exif[QStringLiteral("40962")].toString(), QStringLiteral("4"));     // PixelXDimension
        EXPECT_EQ(exif[QStringLiteral("36867")].toString(), QStringLiteral("2020:05:06 07:08:09"));
    }
}

// Maker data by the sections the file does not keep; values the format states.
TEST_F(PsdSave, sections_the_file_cannot_keep_raise_maker_data_and_its_loss)
{
    struct Case {
        const char* name;
        // Fills a new metadata object for the row. Asking for a section with rwGetSection creates
        // it, which is how the "empty TAVNO" row gets a section without values.
        std::function<void(Doc::MetaData&)> fill;
        bool makerData;
    };
    const Case cases[] = {
        {"kept sections only",
         [](Doc::MetaData& m) {
             for (const char* s : {"/EXIF", "/IPTC", "/XMP", "/GPS", "/STD", "/TMP"})
                 m.rwGetSection(s)->SetValue("v", 1);
         },
         false},
        {"guides only", [](Doc::MetaData& m) {
             m.rwGetSection("/TAVNO")->SetValue("GuidelinesHorz", 3);
             m.rwGetSection("/TAVNO")->SetValue("GuidelinesVert", 4);
         },
         false},
        {"empty TAVNO", [](Doc::MetaData& m) { m.rwGetSection("/TAVNO"); }, false},
        {"guides and another value",
         [](Doc::MetaData& m) {
             // The guides have a place in the file, the other value has none. One such value is
             // enough to count the section as lost, and so is a sub-section, as the next row
             // shows.
             m.rwGetSection("/TAVNO")->SetValue("GuidelinesHorz", 3);
             m.rwGetSection("/TAVNO")->SetValue("Other", 4);
         },
         true},
        {"guides and a sub-section",
         [](Doc::MetaData& m) {
             m.rwGetSection("/TAVNO")->SetValue("GuidelinesHorz", 3);
             m.rwGetSection("/TAVNO/Sub")->SetValue("x", 1);
         },
         true},
        {"TEXT", [](Doc::MetaData& m) { m.rwGetSection("/TEXT")->SetValue("t", 1); }, true},
        {"names compare with case", [](Doc::MetaData& m) { m.rwGetSection("/exif")->SetValue("v", 1); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FF::MetaDataRef meta(new Doc::MetaData);
        c.fill(*meta);
        FF::FileFormatPSD format;
        // Both start empty, so a bit found in them after the call was raised by it.
        FF::BaseCapsFlags features;
        FF::LostFeaturesFlags lost;
        format.CollectFeatures(patternPlane(DS::CS_RGB, DS::CT_UInt8, false, 2, 2), FF::ProfileRef(), meta, features,
                               lost);
        // The two flags must go together: the document has maker data, and the file loses it.
        EXPECT_EQ(bool(features & FF::eCapTavnoSpecific), c.makerData);
        EXPECT_EQ(bool(lost & FF::eLostTavnoSpecific), c.makerData);
    }
}

namespace {

// Builds an RGBA raster layer at the document's origin with the parts a save needs: plane, blend
// channels and combiner. Only alpha and red are filled here.
Doc::shared_ptr<Doc::Layer> rasterLayer(const QString& name, int w, int h, bool halfTransparent)
{
    DS::PixelPlane::ptr_t plane(
        new DS::PixelPlane(DS::ChannelSet::standardChannels(DS::CS_RGB, true), DS::CT_UInt8, SizeT<int>(w, h)));
    const std::uint8_t opaque = 255, zero = 0, grey = 90;
    // The whole of alpha is made opaque first and the left half is then cleared over it, so the
    // order counts. For w = 6 the columns 0 to 2 become transparent.
    plane->channelWriteOnly(DS::Alpha)->fillRect(RectT<int>(0, 0, w, h), &opaque);
    if (halfTransparent)
        plane->channelWriteOnly(DS::Alpha)->fillRect(RectT<int>(0, 0, w / 2, h), &zero);
    plane->channelWriteOnly(DS::Red)->fillRect(RectT<int>(0, 0, w, h), &grey);
    Doc::shared_ptr<Doc::Layer> layer(new Doc::RasterLayer);
    auto* r = static_cast<Doc::RasterLayer*>(layer.get());
    r->SetName(name);
    // Bit 0 of the state is visibility: the loader tests below expect it cleared on a hidden
    // layer.
    r->SetState(Doc::LayerStates(1));
    r->SetPlane(plane);
    r->SetBlendChannels(DS::ChannelSet::standardChannels(DS::CS_RGB, true));
    r->SetCombiner(Doc::shared_ptr<Doc::LayerCombiner>(new Doc::LayerCombiner));
    return layer;
}

// Makes a document of the given number of layers, wrapped as the single snapshot of a list. The
// lowest layer, L0, is opaque and the ones above it are half transparent.
Doc::snapshots_t statesWith(int layers, int w, int h)
{
    Doc::shared_ptr<Doc::DocumentData> d(new Doc::DocumentData);
    d->SetChannelSet(DS::ChannelSet::standardChannels(DS::CS_RGB, true));
    d->SetChannelType(DS::CT_UInt8);
    d->SetSize(SizeT<int>(w, h));
    Doc::ActiveLayers active;
    for (int k = 0; k < layers; ++k) {
        Doc::shared_ptr<Doc::Layer> layer = rasterLayer(QStringLiteral("L%1").arg(k), w, h, k > 0);
        // Each layer goes in above the earlier ones and becomes the only active one, so after the
        // loop the top layer is active. With no layers the selection stays empty.
        active.SetSingleActiveLayer(d->internalAddLayer(layer, 0, 0, Doc::IM_Above));
    }
    Doc::snapshots_t states;
    Doc::SnapshotInfo info(d, QString());
    info.SetActiveLayers(active);
    states.snapshots.push_back(info);
    return states;
}

} // namespace

// What the document-state finalisation builds, by the kept features; PSB differs only in its
// version.
TEST_F(PsdSave, document_states_give_layer_records_only_when_layers_or_alpha_are_kept)
{
    struct Case {
        const char* name;
        int layers;
        // What the document has, while used is what stays switched on; a feature is kept only when
        // its bit is in both.
        int features;
        int used;
        std::size_t records;
    };
    const Case cases[] = {
        {"one layer, nothing kept", 1, 0, 0x2F, 0},
        {"two layers kept", 2, FF::eCapLayers, 0x2F, 2},
        {"layers switched off, alpha kept", 2, FF::eCapLayers | FF::eCapAlpha, 0x2F & ~FF::eCapLayers, 2},
        {"layers and alpha switched off", 2, FF::eCapLayers | FF::eCapAlpha, 0x2F & ~(FF::eCapLayers | FF::eCapAlpha),
         0},
    };
    for (const Case& c : cases)
        for (int version : {1, 2}) {
            SCOPED_TRACE(testing::Message() << c.name << " version " << version);
            FF::FileFormatPSD psd;
            FF::FileFormatPSB psb;
            const FF::FileFormatPSD& format = version == 1 ? psd : psb;
            const Doc::snapshots_t states = statesWith(c.layers, 6, 4);
            const DS::PixelPlane plane = patternPlane(DS::CS_RGB, DS::CT_UInt8, false, 6, 4);
            FF::FileSaveOptionsBase::ptr_t options = format.CreateNativeSaveOptions(
                DS::CS_RGB, DS::CT_UInt8, plane.size(), FF::BaseCapsFlags(c.features), FF::LostFeaturesFlags());
            options->usedOptions = FF::BaseCapsFlags(c.used);
            // The overload that takes the whole document. It fills in the layers and their ids,
            // which the checks below read before anything is saved.
            format.FinalizeSaveOptions(options, states, plane);
            const auto* o = static_cast<const FF::FileSaveOptionsPSD*>(options.get());
            EXPECT_EQ(o->version, version);
            EXPECT_EQ(o->layers.size(), c.records);
            // The last layer made is the active one: the top record's id.
            if (c.records)
                EXPECT_EQ(o->layerIds, std::set<std::uint32_t>({std::uint32_t(c.records)}));
            else
                EXPECT_TRUE(o->layerIds.empty());
            EXPECT_EQ(o->plane.width(), 6);
        }
}

// A cancel while the merged image is written fails the save and leaves the target as it was.
TEST_F(PsdSave, a_cancelled_save_fails_with_canceled_by_user_and_keeps_the_target)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The registry, not the format alone, is tested here: it opens the target by path, picks the
    // format by extension and has to protect the file that is already there.
    FF::FileFormatManager registry(false, true, false, false, false);
    for (const char* ext : {"psd", "psb"}) {
        SCOPED_TRACE(ext);
        const QString target = dir.filePath(QStringLiteral("kept.%1").arg(QLatin1String(ext)));
        const QByteArray before("the file that was here");
        PsdTest::writeFile(target, before);
        const DS::PixelPlane plane = patternPlane(DS::CS_RGB, DS::CT_UInt8, false, 32, 16);
        FF::FileSaveOptionsBase::ptr_t options = registry.GetNativeSaveOptions(target, plane, FF::MetaDataRef());
        ASSERT_TRUE(options);
        DS::ProgressData progress;
        // Cancelled before the save begins, so the first time the writer asks, it must stop.
        progress.cancel();
        EXPECT_FALSE(registry.Save(options, &progress));
        EXPECT_EQ(registry.LastError(), QStringLiteral("Canceled by user"));
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // The old bytes must be intact after the failure, which a save that opened the target and
        // emptied it at once would break.
        EXPECT_EQ(f.readAll(), before);

        // Without the cancel the same save replaces it with a file our loader reads back.
        FF::FileSaveOptionsBase::ptr_t again = registry.GetNativeSaveOptions(target, plane, FF::MetaDataRef());
        ASSERT_TRUE(registry.Save(again, nullptr)) << registry.LastError().toStdString();
        DS::PixelPlane back;
        FF::ProfileRef profile;
        FF::MetaDataRef meta;
        FF::FileFormatPSD reader;
        QFile saved(target);
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        ASSERT_TRUE(reader.LoadPlane(&saved, back, profile, meta, nullptr, nullptr));
        // One channel is enough here, as the full comparison of samples is made in other tests.
        EXPECT_EQ(channelOf<std::uint8_t>(back, DS::Green), channelOf<std::uint8_t>(plane, DS::Green));
    }
}

// The file counts its layers in a signed 16-bit field: a document of more is refused with the
// limit told, and the target is left as it was.
TEST_F(PsdSave, a_document_of_more_layers_than_the_file_counts_is_refused_with_the_limit)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    FF::FileFormatManager registry(false, true, false, false, false);
    const DS::PixelPlane plane = patternPlane(DS::CS_RGB, DS::CT_UInt8, false, 2, 2);
    const QString target = dir.filePath(QStringLiteral("many.psd"));
    const QByteArray before("the file that was here");
    PsdTest::writeFile(target, before);
    // One more than the 32767 a signed 16-bit count can hold. Layers of 2 x 2 pixels keep the
    // memory for so many small.
    Doc::snapshots_t states = statesWith(32768, 2, 2);
    FF::FileSaveOptionsBase::ptr_t options = registry.GetNativeSaveOptions(target, states, plane);
    ASSERT_TRUE(options);
    EXPECT_FALSE(registry.Save(options, nullptr));
    EXPECT_TRUE(registry.LastError().contains(QStringLiteral("at most 32767 layers"))) << registry.LastError().toStdString();
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    // Hidden files are listed as well, so a temporary file left behind by the refused save would
    // show.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({QStringLiteral("many.psd")}));
}

// ---- layered documents through the registry ----------------------------------------------

namespace {

// What psd-tools must show of the rich document, bottom first: name, kind, blend key,
// visibility, opacity, box.
struct Expected {
    QString name;
    const char* kind;
    const char* key;
    bool visible;
    int opacity;
    // In document coordinates; an empty one means that the box is not checked, as for groups and
    // adjustment layers.
    RectT<int> box;
};

// Must follow the document that richDocument builds, layer by layer and from the bottom up; a
// layer added there needs its entry here or in expectedInGroup.
std::vector<Expected> expectedTop()
{
    std::vector<Expected> out = {
        {QStringLiteral("Background"), "pixel", "norm", true, 255, RectT<int>(0, 0, kW, kH)},
        {QString::fromUtf8("Gruppe \xC3\x9C"), "group", "pass", true, 255, RectT<int>()}};
    // One layer for each blend mode in the table, with a box that varies with the mode: for mode 7
    // it runs from 7 % 5 = 2 to 6 + 7 % 6 = 7 across and from 1 to 7 down. Layers stored in the
    // wrong order would thus show by box as well as by name.
    for (const ModeKey& m : kModeKeys)
        out.push_back({QStringLiteral("mode %1").arg(m.mode), "pixel", m.key, true, 255,
                       RectT<int>(m.mode % 5, 1, 6 + m.mode % 6, 7)});
    out.push_back({QStringLiteral("Blend If"), "pixel", "norm", true, 255, RectT<int>(2, 2, 10, 8)});
    return out;
}

std::vector<Expected> expectedInGroup()
{
    // Blend keys are always four characters, so multiply is "mul " with its space. Opacity 127 is
    // neither 0 nor full, so it shows that the value itself is carried over.
    return {{QString::fromUtf8("Maske \xC3\xA4"), "pixel", "mul ", true, 127, RectT<int>(3, 2, 9, 6)},
            {QStringLiteral("hidden"), "pixel", "scrn", false, 255, RectT<int>(0, 0, 4, 4)},
            {QStringLiteral("Invert"), "invert", "norm", true, 255, RectT<int>()}};
}

void checkLayers(const QJsonArray& got, const std::vector<Expected>& expected)
{
    // A fatal failure leaves only this function, not the test that called it, so callers check
    // sizes again before they index into the array.
    ASSERT_EQ(got.size(), int(expected.size()));
    for (std::size_t k = 0; k < expected.size(); ++k) {
        const QJsonObject l = got[int(k)].toObject();
        const Expected& e = expected[k];
        SCOPED_TRACE(e.name.toStdString());
        EXPECT_EQ(l[QStringLiteral("name")].toString(), e.name);
        EXPECT_EQ(l[QStringLiteral("kind")].toString(), QLatin1String(e.kind));
        EXPECT_EQ(l[QStringLiteral("blend")].toString(), QLatin1String(e.key));
        EXPECT_EQ(l[QStringLiteral("visible")].toBool(), e.visible);
        EXPECT_EQ(l[QStringLiteral("opacity")].toInt(), e.opacity);
        if (!e.box.isEmpty()) {
            const QJsonArray b = l[QStringLiteral("bbox")].toArray();
            EXPECT_EQ((std::vector<int>{b[0].toInt(), b[1].toInt(), b[2].toInt(), b[3].toInt()}),
                      (std::vector<int>{e.box.left, e.box.top, e.box.right, e.box.bottom}));
        }
    }
}

// Looks at the direct children only and returns the first with the name, or null. The group keeps
// ownership, so the pointer is good only as long as the document. A null result passes through the
// callers' dynamic_cast as null and is caught by their ASSERT_TRUE.
const Doc::Layer* childNamed(const Doc::LayerGroup& group, const QString& name)
{
    for (const auto& c : group.Children())
        if (c && c->Name() == name)
            return c.get();
    return nullptr;
}

} // namespace

// Our layered saves in every colour space, depth and version: psd-tools reads our tree,
// names, keys, opacity, visibility, boxes, mask and Blend If; ImageMagick our merged image;
// our own loader gives the tree back.
TEST_F(PsdSave, layered_saves_read_in_psd_tools_imagemagick_and_our_loader_as_the_document)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    FF::FileFormatManager registry(false, true, false, false, false);
    for (DS::ColorSpace space : {DS::CS_Gray, DS::CS_RGB, DS::CS_CMYK, DS::CS_Lab})
        for (int type : {DS::CT_UInt8, DS::CT_UInt16, DS::CT_Float})
            for (const char* ext : {"psd", "psb"}) {
                SCOPED_TRACE(testing::Message() << "space " << space << " type " << type << " " << ext);
                const QString path = dir.filePath(QStringLiteral("rich%1_%2.%3").arg(space).arg(type).arg(ext));
                Doc::snapshots_t states = richDocument(space, type);
                // For a float document the pattern is made at 8 bits and then converted, so the
                // merged samples lie within 0 to 1 and clamping in the writer changes nothing.
                const DS::PixelPlane composite = patternPlane(space, type == DS::CT_Float ? DS::CT_UInt8 : type,
                                                              false, kW, kH);
                DS::PixelPlane merged = composite;
                if (type == DS::CT_Float)
                    merged.setDataType(DS::CT_Float, true);
                FF::FileSaveOptionsBase::ptr_t options = registry.GetNativeSaveOptions(path, states, merged);
                ASSERT_TRUE(options);
                ASSERT_TRUE(registry.Save(options, nullptr)) << registry.LastError().toStdString();
                QFile file(path);
                ASSERT_TRUE(file.open(QIODevice::ReadOnly));
                const QByteArray bytes = file.readAll();

                // psd-tools: the tree.
                const ToolRun r = run(python(), {QStringLiteral(PSD_FIXTURES_SCRIPT), QStringLiteral("tree"), path});
                ASSERT_EQ(r.code, 0) << r.err.toStdString();
                const QJsonArray top = QJsonDocument::fromJson(r.out).object()[QStringLiteral("layers")].toArray();
                checkLayers(top, expectedTop());
                // checkLayers cannot stop this test, so the size is checked once more before the
                // group is taken at index 1, right above the background.
                ASSERT_GE(top.size(), 2);
                const QJsonObject group = top[1].toObject();
                checkLayers(group[QStringLiteral("children")].toArray(), expectedInGroup());
                const QJsonObject masked = group[QStringLiteral("children")].toArray()[0].toObject();
                const QJsonArray maskBox = masked[QStringLiteral("mask")].toArray();
                EXPECT_EQ((std::vector<int>{maskBox[0].toInt(), maskBox[1].toInt(), maskBox[2].toInt(),
                                            maskBox[3].toInt()}),
                          (std::vector<int>{3, 2, 9, 6}));
                EXPECT_FALSE(masked[QStringLiteral("mask_disabled")].toBool());
                // Blend If ranges and the selection: the raw records.
                const QJsonObject described = describe(QStringLiteral("composite"), bytes, QStringLiteral("x.psd"));
                // A group takes two records, its own and the divider that closes it at the bottom,
                // hence the one added to the number of layers.
                const int records = int(expectedTop().size() + expectedInGroup().size()) + 1;
                EXPECT_EQ(described[QStringLiteral("layer_count")].toInt(), records);
                // The active layer is the top one, and ids count the divider too, so its id equals
                // the number of records.
                EXPECT_EQ(described[QStringLiteral("selected")].toArray(), QJsonArray({records}));

                // The masked layer's pixels at their box: the first colour channel.
                const QJsonArray raw = recordsOf(bytes);
                ASSERT_EQ(raw.size(), records);
                // Records run from the bottom: 0 is the background, 1 the divider of the group, 2
                // the lowest layer within the group, which is the masked one.
                const QJsonObject maskedRecord = raw[2].toObject();
                const QJsonArray maskedRect = maskedRecord[QStringLiteral("rect")].toArray();
                // The record's box is that of the mask, 3,2 to 9,6, smaller than the layer's
                // plane.
                EXPECT_EQ(maskedRect[0].toInt(), 3);
                EXPECT_EQ(maskedRect[3].toInt(), 6);
                const Doc::LayerGroup& root = *states.snapshots[0].document->GetRootGroup();
                const auto* g = dynamic_cast<const Doc::LayerGroup*>(childNamed(root, QString::fromUtf8("Gruppe \xC3\x9C")));
                ASSERT_TRUE(g);
                const auto* source =
                    dynamic_cast<const Doc::RasterLayer*>(childNamed(*g, QString::fromUtf8("Maske \xC3\xA4")));
                ASSERT_TRUE(source);
                const int first = DS::ChannelSet::standardChannels(space, false).first();
                DS::PixelPlane cut(DS::ChannelSet(1, first), type, SizeT<int>(6, 4));
                // The same pixels taken from the source: the box of 6 x 4 starts at 1,1 in the
                // plane, which lies at 3,2 in the document.
                cut.channelWriteOnly(first)->copy(*source->Plane()->channelReadOnly(first), RectT<int>(1, 1, 7, 5),
                                                  Tavno::Detail::PointT<int>(0, 0));
                // Channel 0 of a record is the first colour; -1 would be transparency and -2 the
                // mask. The flag makes a record without channel 0 fail, where the loop alone would
                // pass without comparing.
                bool found = false;
                for (const QJsonValue& ch : maskedRecord[QStringLiteral("channels")].toArray())
                    if (ch.toArray()[0].toInt() == 0) {
                        found = true;
                        EXPECT_EQ(ch.toArray()[2].toString().toLatin1(),
                                  expectedChannel(cut, first, 0, space == DS::CS_CMYK).toHex());
                    }
                EXPECT_TRUE(found);

                // ImageMagick: the merged image (integer depths, not Lab).
                if (type != DS::CT_Float && space != DS::CS_Lab) {
                    const char* raw = space == DS::CS_Gray ? "gray" : space == DS::CS_RGB ? "rgb" : "cmyk";
                    const int depth = type == DS::CT_UInt8 ? 8 : 16;
                    const ToolRun im = run(QStringLiteral("convert"),
                                           {path + QStringLiteral("[0]"), QStringLiteral("-depth"),
                                            QString::number(depth), QStringLiteral("-endian"), QStringLiteral("MSB"),
                                            QStringLiteral("%1:-").arg(QLatin1String(raw))});
                    ASSERT_EQ(im.code, 0) << im.err.toStdString();
                    const DS::ChannelSet colours = DS::ChannelSet::standardChannels(space, false);
                    QByteArray expected;
                    if (type == DS::CT_UInt8) {
                        for (std::uint8_t v : samplesOf<std::uint8_t>(composite, colours, DS::CT_UInt8))
                            expected.append(char(v));
                    } else {
                        for (std::uint16_t v : samplesOf<std::uint16_t>(composite, colours, DS::CT_UInt16))
                            be16(expected, v);
                    }
                    EXPECT_EQ(im.out.toHex(), expected.toHex());
                }

                // Our loader: the same tree, modes, opacity, visibility, mask, Blend If,
                // invert and active layer.
                Doc::snapshots_t back;
                // Loaded through the registry and compared with the document that was saved, not
                // with what psd-tools reported.
                ASSERT_TRUE(registry.LoadData(path, back, nullptr)) << registry.LastError().toStdString();
                ASSERT_EQ(back.snapshots.size(), 1u);
                const Doc::DocumentData& loaded = *back.snapshots[0].document;
                EXPECT_EQ(loaded.GetChannelSet().colorSpace(), space);
                EXPECT_EQ(loaded.GetChannelType(), type);
                const Doc::LayerGroup& lroot = *loaded.GetRootGroup();
                ASSERT_EQ(lroot.Children().size(), root.Children().size());
                // Children are kept top first in both trees.
                auto a = lroot.Children().begin();
                for (auto b = root.Children().begin(); b != root.Children().end(); ++a, ++b) {
                    SCOPED_TRACE((*b)->Name().toStdString());
                    EXPECT_EQ((*a)->Name(), (*b)->Name());
                    EXPECT_EQ(int((*a)->Combiner()->Mode()), int((*b)->Combiner()->Mode()));
                }
                const auto* lg =
                    dynamic_cast<const Doc::LayerGroup*>(childNamed(lroot, QString::fromUtf8("Gruppe \xC3\x9C")));
                ASSERT_TRUE(lg);
                ASSERT_EQ(lg->Children().size(), 3u);
                const Doc::Layer* lm = childNamed(*lg, QString::fromUtf8("Maske \xC3\xA4"));
                ASSERT_TRUE(lm && lm->Mask());
                // Opacity is stored in one byte, so what comes back is exactly 127 of 255 and not
                // a rounded percentage.
                EXPECT_NEAR(lm->Combiner()->OpacityCoeff(), 127.0f / 255.0f, 1e-6f);
                EXPECT_EQ(int(lm->Combiner()->Mode()), 11);
                // The loaded layer starts at the box that was stored, so its offset is the corner
                // of that box and its plane begins at the first kept pixel.
                EXPECT_EQ(lm->Offset(), Tavno::Detail::PointT<int>(3, 2));
                const Doc::Layer* lh = childNamed(*lg, QStringLiteral("hidden"));
                ASSERT_TRUE(lh);
                EXPECT_EQ(unsigned(lh->State()) & 1u, 0u);
                // A colour channel shut out of blending must stay out after the round trip; the
                // next line checks that a working mask is listed among the blend channels.
                EXPECT_FALSE(lh->BlendChannels().contains(first));
                EXPECT_TRUE(lm->BlendChannels().contains(DS::Mask));
                EXPECT_TRUE(dynamic_cast<const Doc::AdjustLayer*>(childNamed(*lg, QStringLiteral("Invert"))));
                const auto* lt = dynamic_cast<const Doc::RasterLayer*>(childNamed(lroot, QStringLiteral("Blend If")));
                ASSERT_TRUE(lt && lt->CombinerFilter());
                // The eight bytes of the Blend If ranges must come back unchanged and in their
                // order.
                EXPECT_EQ(std::vector<std::uint8_t>(lt->CombinerFilter()->Ranges(), lt->CombinerFilter()->Ranges() + 8),
                          std::vector<std::uint8_t>(kBlendIf, kBlendIf + 8));
                // Loaded layers get ids of their own, so the active layer is compared through the
                // layer found by name.
                EXPECT_EQ(back.snapshots[0].ActiveLayers().layers, std::vector<unsigned>({lt->Id()}));
                // The masked layer's pixels came back at its box.
                DS::PixelPlane again(DS::ChannelSet(1, first), type, SizeT<int>(6, 4));
                again.channelWriteOnly(first)->copy(
                    *static_cast<const Doc::RasterLayer*>(lm)->Plane()->channelReadOnly(first), RectT<int>(0, 0, 6, 4),
                    Tavno::Detail::PointT<int>(0, 0));
                // Both planes are in memory and hold inks the same way, so cmyk is false on both
                // sides, unlike in the comparison with the file's bytes above.
                EXPECT_EQ(expectedChannel(again, first, 0, false).toHex(), expectedChannel(cut, first, 0, false).toHex());
            }
}

// The bytes of a save of states with their merged image through the registry on the thread
// count; empty, with a failure recorded, when the save fails.
QByteArray savedOn(int threads, const FF::FileFormatManager& registry, const QString& path, Doc::snapshots_t states,
                   const DS::PixelPlane& merged)
{
    // Set before the options are made, since the framework may convert the merged image at that
    // point, and that work must run on the given thread count too. It holds until the function
    // returns.
    Tavno::Tasks::ScopedThreadCount guard(threads);
    FF::FileSaveOptionsBase::ptr_t options = registry.GetNativeSaveOptions(path, states, merged);
    if (!options || !registry.Save(options, nullptr)) {
        ADD_FAILURE() << "save failed: " << registry.LastError().toStdString();
        return {};
    }
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// PackBits rows of 8 and 16 bits, of the layers and of a merged image over white, are coded side
// by side: the same bytes on one thread and on sixteen, and psd-tools decodes every row.
TEST_F(PsdSave, packbits_rows_coded_side_by_side_give_the_same_bytes_on_any_thread_count)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    FF::FileFormatManager registry(false, true, false, false, false);
    for (int type : {int(DS::CT_UInt8), int(DS::CT_UInt16)}) {
        QByteArray saved[2];
        const int threads[2] = {1, 16};
        // Document and plane are built anew for each run, so nothing cached or changed by the
        // first save can reach the second, and each run has its own path.
        for (int k = 0; k < 2; ++k)
            saved[k] = savedOn(threads[k], registry, dir.filePath(QStringLiteral("p%1_%2.psd").arg(type).arg(threads[k])),
                               richDocument(DS::CS_RGB, type), patternPlane(DS::CS_RGB, type, true, kW, kH));
        // Two failed saves would both give empty arrays and compare equal; the size check rules
        // that out.
        ASSERT_GT(saved[0].size(), 1000) << "type " << type;
        EXPECT_TRUE(saved[0] == saved[1]) << "type " << type;
        const QJsonArray records = recordsOf(saved[0]);
        ASSERT_FALSE(records.isEmpty()) << "type " << type;
        for (const QJsonValue& r : records) {
            const QJsonArray rect = r.toObject()[QStringLiteral("rect")].toArray();
            const int pixels = (rect[2].toInt() - rect[0].toInt()) * (rect[3].toInt() - rect[1].toInt());
            // The mask channel (-2) has a box of its own, so its size does not follow from the
            // record's. Records without pixels, such as those of a group, have nothing to measure.
            for (const QJsonValue& ch : r.toObject()[QStringLiteral("channels")].toArray())
                if (ch.toArray()[0].toInt() != -2 && pixels > 0)
                    EXPECT_EQ(QByteArray::fromHex(ch.toArray()[2].toString().toLatin1()).size(),
                              DS::elementSize(type) * pixels)
                        << r.toObject()[QStringLiteral("name")].toString().toStdString() << ", type " << type;
        }
    }
}

// The save, the conversion of its merged image among it, gives the same bytes on one thread
// and on sixteen.
TEST_F(PsdSave, a_layered_save_gives_the_same_bytes_on_any_thread_count)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    FF::FileFormatManager registry(false, true, false, false, false);
    QByteArray saved[2];
    const int threads[2] = {1, 16};
    // A 64-bit merged image: the framework converts it before the save.
    for (int k = 0; k < 2; ++k)
        saved[k] = savedOn(threads[k], registry, dir.filePath(QStringLiteral("t%1.psd").arg(threads[k])),
                           richDocument(DS::CS_RGB, DS::CT_UInt16), patternPlane(DS::CS_RGB, DS::CT_Double, false, kW, kH));
    ASSERT_GT(saved[0].size(), 1000);
    // Compared with == inside EXPECT_TRUE, so a difference is reported without printing both
    // files.
    EXPECT_TRUE(saved[0] == saved[1]);
    // The 64-bit merged image made a 32-bit file, and the 16-bit layers went into it at 32 bits:
    // psd-tools decodes every record's channels to 4-byte samples.
    EXPECT_EQ(rd16(saved[0], 22), 32u);
    const QJsonArray records = recordsOf(saved[0]);
    ASSERT_FALSE(records.isEmpty());
    for (const QJsonValue& r : records) {
        const QJsonArray rect = r.toObject()[QStringLiteral("rect")].toArray();
        const int pixels = (rect[2].toInt() - rect[0].toInt()) * (rect[3].toInt() - rect[1].toInt());
        for (const QJsonValue& ch : r.toObject()[QStringLiteral("channels")].toArray())
            if (ch.toArray()[0].toInt() != -2 && pixels > 0)
                EXPECT_EQ(QByteArray::fromHex(ch.toArray()[2].toString().toLatin1()).size(), 4 * pixels)
                    << r.toObject()[QStringLiteral("name")].toString().toStdString();
    }
}

namespace {

// An RGBA plane whose alpha runs over the whole range (0, small, half and full among them)
// under colours of every level.
DS::PixelPlane transparentPlane(int type, int w, int h)
{
    // Both sides must be above 1 pixel, as the ramps divide by w - 1 and h - 1. Red runs across,
    // green down, blue in a mixed pattern.
    std::vector<std::uint8_t> s(std::size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = &s[(std::size_t(y) * w + x) * 4];
            p[0] = std::uint8_t(x * 255 / (w - 1));
            p[1] = std::uint8_t(y * 255 / (h - 1));
            p[2] = std::uint8_t((x * 7 + y * 13) % 256);
            // Alpha grows with the pixel's index: for 23 x 17 it is 0 at index 0, 127 at 195 (195
            // * 255 / 390, cut down) and 255 at 390.
            p[3] = std::uint8_t((x + y * w) * 255 / (w * h - 1));
        }
    DS::PixelPlane plane = planeFrom(DS::ChannelSet::standardChannels(DS::CS_RGB, true), DS::CT_UInt8, w, h, s);
    // Made at 8 bits first and widened after, so that both types show the same picture.
    if (type != DS::CT_UInt8)
        plane.setDataType(type, true);
    return plane;
}

// How far a reader's straight colour may lie from the source where alpha (8-bit) is a > 0:
// one level, plus the error e of the 8-bit colour over white it takes the white out of,
// which grows by 255 / a: e is half a level in an 8-bit file (rounded when written), a whole
// one where a reader truncates 16-bit samples to 8 bits first (psd-tools), none otherwise.
double colourTolerance(int a, double e)
{
    // For a = 51 and e = 0.5 this allows 1 + 2.5 = 3.5 levels, for a = 255 only 1.5. The alpha
    // must not be 0; the caller skips those pixels.
    return 1.0 + e * 255.0 / a;
}

// Compares a peer's 8-bit RGBA decode with the source where alpha > 0; alpha within a level.
void expectSameWhereVisible(const QByteArray& decoded, const DS::PixelPlane& source, double e, const char* peer)
{
    // Works on a copy brought to 8 bits, the depth of the peers' output, so the caller's plane
    // stays as it is.
    DS::PixelPlane eight = source;
    eight.setDataType(DS::CT_UInt8, true);
    const std::vector<std::uint8_t> want =
        samplesOf<std::uint8_t>(eight, DS::ChannelSet::standardChannels(DS::CS_RGB, true), DS::CT_UInt8);
    ASSERT_EQ(std::size_t(decoded.size()), want.size()) << peer;
    int worstPixel = -1;
    double worst = 0;
    for (std::size_t p = 0; p < want.size(); p += 4) {
        const int a = want[p + 3];
        EXPECT_NEAR(std::uint8_t(decoded[int(p + 3)]), a, 1) << peer << ": alpha of pixel " << p / 4;
        // Under alpha 0 the file holds white and the colour is gone, so there is nothing to
        // compare.
        if (a == 0)
            continue;
        for (std::size_t c = 0; c < 3; ++c) {
            // The difference is divided by what is allowed at this alpha, so pixels of every alpha
            // can share one limit: a value above 1 is a miss.
            const double d =
                std::abs(int(std::uint8_t(decoded[int(p + c)])) - int(want[p + c])) / colourTolerance(a, e);
            if (d > worst)
                worst = d, worstPixel = int(p / 4);
        }
    }
    // The text after << is built only on a failure, which needs a worst above 1 and thus a pixel
    // that was found; the -1 it starts with is never used as an index.
    EXPECT_LE(worst, 1.0) << peer << ": pixel " << worstPixel << " (alpha " << int(want[std::size_t(worstPixel) * 4 + 3])
                          << ") beyond its tolerance by the factor " << worst;
}

// psd-tools' and ImageMagick's decode of a file's image, 8-bit RGBA.
void expectPeersSeeTheSource(const QString& path, const DS::PixelPlane& source, int type)
{
    // Must see the same colours in both programs, though each takes out the white with its own
    // rounding; that is why the error passed on differs between them at 16 bits, 1.0 for psd-tools
    // and 0.0 for ImageMagick.
    const ToolRun tools = run(python(), {QStringLiteral(PSD_FIXTURES_SCRIPT), QStringLiteral("merged"), path,
                                         QStringLiteral("RGBA")});
    ASSERT_EQ(tools.code, 0) << tools.err.toStdString();
    expectSameWhereVisible(tools.out, source, type == DS::CT_UInt8 ? 0.5 : 1.0, "psd-tools");
    const ToolRun magick = run(QStringLiteral("/usr/bin/convert"), {path + QStringLiteral("[0]"), QStringLiteral("-depth"),
                                                                   QStringLiteral("8"), QStringLiteral("rgba:-")});
    ASSERT_EQ(magick.code, 0) << magick.err.toStdString();
    expectSameWhereVisible(magick.out, source, type == DS::CT_UInt8 ? 0.5 : 0.0, "ImageMagick");
}

} // namespace

// Transparent RGB documents, one plane or layered, 8 and 16 bits, PSD and PSB: psd-tools and
// ImageMagick see the document's colours where it is not fully transparent.
TEST_F(PsdSave, transparent_rgb_saves_read_in_psd_tools_and_imagemagick_as_the_source)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    FF::FileFormatManager registry(false, true, false, false, false);
    for (int type : {DS::CT_UInt8, DS::CT_UInt16})
        for (int version : {1, 2}) {
            SCOPED_TRACE(testing::Message() << "type " << type << " version " << version);
            FF::FileFormatPSD psd;
            FF::FileFormatPSB psb;
            const FF::FileFormatPSD& format = version == 1 ? psd : psb;
            const DS::PixelPlane flat = transparentPlane(type, 23, 17);
            // One plane goes through the format alone, the layered document below through the
            // registry, so both ways to the merged image are covered.
            const Saved s = saveOf(format, flat, type, FF::BaseCapsFlags(FF::eCapAlpha));
            ASSERT_TRUE(s.ok) << s.error.toStdString();
            const QString flatPath = dir.filePath(QStringLiteral("flat.%1").arg(version == 1 ? "psd" : "psb"));
            PsdTest::writeFile(flatPath, s.bytes);
            {
                // The inner scope ends this trace before the layered part starts, so a failure
                // names only the part it belongs to.
                SCOPED_TRACE("one plane");
                expectPeersSeeTheSource(flatPath, flat, type);
            }

            SCOPED_TRACE("layered");
            const QString path = dir.filePath(QStringLiteral("layered.%1").arg(version == 1 ? "psd" : "psb"));
            Doc::snapshots_t states = richDocument(DS::CS_RGB, type);
            const DS::PixelPlane merged = transparentPlane(type, kW, kH);
            FF::FileSaveOptionsBase::ptr_t options = registry.GetNativeSaveOptions(path, states, merged);
            ASSERT_TRUE(options);
            // A precondition of the comparison: had the options dropped alpha, the file would be
            // opaque and the peers' alpha could not match.
            ASSERT_TRUE(options->Keeps(FF::eCapAlpha));
            ASSERT_TRUE(registry.Save(options, nullptr)) << registry.LastError().toStdString();
            expectPeersSeeTheSource(path, merged, type);
        }
}

// A mask without a pixel above 0 hides its whole layer; saved, it hides it still for psd-tools,
// ImageMagick and our loader (it once went as an empty rectangle, which reads as no mask).
TEST_F(PsdSave, a_mask_that_hides_its_whole_layer_hides_it_in_every_reader)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    FF::FileFormatManager registry(false, true, false, false, false);
    for (int type : {DS::CT_UInt8, DS::CT_UInt16}) {
        SCOPED_TRACE(testing::Message() << "type " << type);
        Doc::shared_ptr<Doc::DocumentData> d(new Doc::DocumentData);
        d->SetChannelSet(DS::ChannelSet::standardChannels(DS::CS_RGB, true));
        d->SetChannelType(type);
        d->SetSize(SizeT<int>(kW, kH));
        Doc::shared_ptr<Doc::Layer> lower =
            spaceLayer(QStringLiteral("Below"), DS::CS_RGB, type, kW, kH, RectT<int>(0, 0, kW, kH), 0);
        d->internalAddLayer(lower, 0, 0, Doc::IM_Above);
        Doc::shared_ptr<Doc::Layer> hidden =
            spaceLayer(QStringLiteral("Hidden"), DS::CS_RGB, type, kW, kH, RectT<int>(0, 0, kW, kH), 3);
        // The mask is 8-bit in both rounds, also for the document of 16-bit samples, and covers
        // the whole canvas with 0.
        DS::DataChannel::shared_ptr_t mask(new DS::DataChannel(SizeT<int>(kW, kH), DS::CT_UInt8));
        const std::uint8_t off = 0;
        mask->fillRect(RectT<int>(0, 0, kW, kH), &off);
        hidden->SetMask(mask);
        // The mask channel must be among the blend channels as well as set on the layer; the
        // loaded layers in the test above show the same pair.
        DS::ChannelSet withMask = DS::ChannelSet::standardChannels(DS::CS_RGB, true);
        withMask.add(DS::Mask);
        hidden->SetBlendChannels(withMask);
        d->internalAddLayer(hidden, 0, 0, Doc::IM_Above);
        Doc::snapshots_t states;
        states.snapshots.emplace_back(d, QString());
        // What shows is the layer below.
        const DS::PixelPlane& below = lower->RasterPlane();
        const QString path = dir.filePath(QStringLiteral("hidden.psd"));
        FF::FileSaveOptionsBase::ptr_t options = registry.GetNativeSaveOptions(path, states, below);
        ASSERT_TRUE(options);
        ASSERT_TRUE(registry.Save(options, nullptr)) << registry.LastError().toStdString();

        // Asks the script for "layers" and not for "merged": the merged image was handed in as the
        // lower layer, so it would look right even if the mask were lost.
        const ToolRun tools = run(python(), {QStringLiteral(PSD_FIXTURES_SCRIPT), QStringLiteral("layers"), path,
                                             QStringLiteral("RGBA")});
        ASSERT_EQ(tools.code, 0) << tools.err.toStdString();
        expectSameWhereVisible(tools.out, below, type == DS::CT_UInt8 ? 0.5 : 1.0, "psd-tools");
        // ImageMagick: the file's second layer (after the merged image and the first layer)
        // has its mask in its alpha.
        const ToolRun magick = run(QStringLiteral("/usr/bin/convert"),
                                   {path + QStringLiteral("[2]"), QStringLiteral("-format"),
                                    QStringLiteral("%[fx:maxima.a]"), QStringLiteral("info:")});
        ASSERT_EQ(magick.code, 0) << magick.err.toStdString();
        EXPECT_EQ(magick.out.trimmed(), QByteArray("0"));

        Doc::snapshots_t back;
        ASSERT_TRUE(registry.LoadData(path, back, nullptr)) << registry.LastError().toStdString();
        // Children are kept top first, so the front one is the layer added last.
        const Doc::Layer& top = *back.snapshots.front().document->GetRootGroup()->Children().front();
        EXPECT_EQ(top.Name(), QStringLiteral("Hidden"));
        ASSERT_TRUE(top.Mask());
        const DS::DataChannel& read = *top.Mask();
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                // Starts at 1, so a read that leaves the variable alone fails the check and does
                // not pass as 0.
                std::uint8_t v = 1;
                // The loaded mask may sit at an offset, so canvas positions are moved into the
                // mask's own coordinates before each one-pixel read.
                const int mx = x - top.MaskOffset().x, my = y - top.MaskOffset().y;
                DS::getData(read, RectT<int>(mx, my, mx + 1, my + 1), &v, 1);
                EXPECT_EQ(v, 0) << x << "," << y;
            }
    }
}

// A layer without pixels (as a file keeps a new, empty layer: no rectangle, channels without
// data) is saved as such a record, in its place, with its name, visibility and mask; psd-tools
// and our loader read the same tree back.
TEST_F(PsdSave, a_layer_without_pixels_keeps_its_record_through_a_load_and_a_save)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Builds a record with channels -1 to 2 and no samples in them; its box is left at the
    // default. Flag value 2 is the PSD bit for a hidden layer.
    auto emptyRecord = [](const QByteArray& name, bool visible, bool masked) {
        LayerRecord r;
        r.name = name;
        for (int c = -1; c < 3; ++c)
            r.channels.push_back({std::int16_t(c), rawChannel(QByteArray())});
        if (!visible)
            r.flags = 2;
        if (masked) {
            // Mask boxes are stored as top, left, bottom, right: 1, 1, 2, 3 is 2 wide and 1 high,
            // so the channel has two samples, 0x11 and 0x22.
            for (int v : {1, 1, 2, 3})
                be32(r.mask, std::uint32_t(v));
            // The default colour, then one byte of flags and two of padding, which bring the mask
            // data to 16 + 4 = 20 bytes.
            r.mask.append('\0');
            r.mask.append(QByteArray(3, '\0'));
            // Channel -2, the mask, goes in front of the others; the layer has no pixels, but its
            // mask does.
            r.channels.insert(r.channels.begin(), {-2, rawChannel(QByteArray("\x11\x22", 2))});
        }
        return r;
    };
    LayerRecord below;
    below.name = "below";
    // 3 wide and 2 high, hence 6 samples in each channel, and a value of its own for each one:
    // 0x4F for alpha, 0x50 for the first colour.
    below.bottom = 2;
    below.right = 3;
    for (int c = -1; c < 3; ++c)
        below.channels.push_back({std::int16_t(c), rawChannel(QByteArray(6, char(0x50 + c)))});
    const std::vector<LayerRecord> records = {below, emptyRecord("empty", true, false),
                                              emptyRecord("hidden empty", false, false),
                                              emptyRecord("masked empty", true, true)};
    // The file is put together by hand, so the load starts from records of a known form and not
    // from what our own writer makes.
    const QByteArray file = layeredFile(layerSection(layerRecords(records, 1), 1));
    FF::FileFormatPSD format;
    Doc::snapshots_t states;
    {
        // The device lives only for the load; the document must stand without it when it is saved
        // below.
        ByteDevice d(file);
        ASSERT_TRUE(format.LoadData(&d.buffer, states, nullptr)) << format.lastError.toStdString();
    }
    ASSERT_EQ(states.snapshots.front().document->GetRootGroup()->Children().size(), 4u);

    FF::FileFormatManager registry(false, true, false, false, false);
    const QString path = dir.filePath(QStringLiteral("empty.psd"));
    const DS::PixelPlane merged = patternPlane(DS::CS_RGB, DS::CT_UInt8, false, 4, 2);
    FF::FileSaveOptionsBase::ptr_t options = registry.GetNativeSaveOptions(path, states, merged);
    ASSERT_TRUE(options);
    ASSERT_TRUE(registry.Save(options, nullptr)) << registry.LastError().toStdString();

    const ToolRun r = run(python(), {QStringLiteral(PSD_FIXTURES_SCRIPT), QStringLiteral("tree"), path});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QJsonArray top = QJsonDocument::fromJson(r.out).object()[QStringLiteral("layers")].toArray();
    // A fatal check, as the loop and the mask check below index up to 3.
    ASSERT_EQ(top.size(), 4);
    const char* names[] = {"below", "empty", "hidden empty", "masked empty"};
    for (int k = 0; k < 4; ++k) {
        const QJsonObject l = top[k].toObject();
        SCOPED_TRACE(names[k]);
        EXPECT_EQ(l[QStringLiteral("name")].toString(), QLatin1String(names[k]));
        EXPECT_EQ(l[QStringLiteral("visible")].toBool(), k != 2);
        // An empty layer has no extent, so its box must be all zeros; a box of the canvas's size
        // would mean that pixels were made up for it.
        if (k > 0)
            EXPECT_EQ(l[QStringLiteral("bbox")].toArray(), QJsonArray({0, 0, 0, 0}));
    }
    const QJsonArray maskBox = top[3].toObject()[QStringLiteral("mask")].toArray();
    // The mask box from above in psd-tools' order, left, top, right, bottom: 1, 1, 3, 2.
    EXPECT_EQ(maskBox, QJsonArray({1, 1, 3, 2}));
    // ImageMagick reads the file; records without pixels are no images to it.
    const ToolRun im = run(QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%g\n"), path});
    ASSERT_EQ(im.code, 0) << im.err.toStdString();
    // Two images only: the merged one of 4 x 2 and the layer "below" of 3 x 2.
    EXPECT_EQ(im.out, QByteArray("4x2+0+0\n3x2+0+0\n"));

    Doc::snapshots_t back;
    ASSERT_TRUE(registry.LoadData(path, back, nullptr)) << registry.LastError().toStdString();
    const Doc::LayerGroup& root = *back.snapshots.front().document->GetRootGroup();
    ASSERT_EQ(root.Children().size(), 4u);
    // Children are kept top first.
    const Doc::Layer& maskedEmpty = *root.Children()[0];
    EXPECT_EQ(maskedEmpty.Name(), QStringLiteral("masked empty"));
    ASSERT_TRUE(maskedEmpty.Mask());
    EXPECT_EQ(root.Children()[1]->Name(), QStringLiteral("hidden empty"));
    EXPECT_EQ(unsigned(root.Children()[1]->State()) & 1u, 0u);
    EXPECT_EQ(root.Children()[2]->Name(), QStringLiteral("empty"));
    for (int k = 0; k < 3; ++k) {
        const auto* raster = dynamic_cast<const Doc::RasterLayer*>(root.Children()[std::size_t(k)].get());
        ASSERT_TRUE(raster);
        // An empty layer comes back as a raster layer whose plane is null, not as a plane of size
        // 0, so code that walks the layers has to test the pointer before it uses it.
        EXPECT_FALSE(raster->Plane());
    }
}
