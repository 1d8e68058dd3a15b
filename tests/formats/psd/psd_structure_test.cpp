// The PSD file structure on files built byte by byte from the published layout: recognition,
// header codes, progress, the merged-image readers (preview factors, reduction, 1-bit, CMYK,
// Indexed, float), the resource walk and the resource writers.

#include "PsdTestSupport.h"

#include "colour/ManagerCMM_Profile.h"
#include "document/MetaData.h"
#include "formats/MetaDataNodes.h"
#include "formats/TavnoSoftware.h"
#include "formats/io/BaseCodec.h"
#include "formats/codecs/PackBitsCodec.h"

#include <QImage>

#include <cmath>
#include <cstring>
#include <limits>
#include <typeinfo>

using namespace PsdTest;

namespace {

class PsdStructure : public FormatsTestBase { };

// Records every addStep; may cancel itself after a number of them.
class RecordingProgress : public DS::ProgressData {
public:
    std::vector<int> added;
    // Negative means no cancelling. Otherwise the cancel flag goes up as soon as the list of
    // recorded steps holds this many entries.
    int cancelAfter = -1;
    void addStep(int n) override
    {
        // The step is recorded before the base class sees it, and the cancel comes last, so the
        // step that triggers the cancel is itself in the list and already counted.
        added.push_back(n);
        DS::ProgressData::addStep(n);
        if (cancelAfter >= 0 && int(added.size()) >= cancelAfter)
            setCancelled(true);
    }
};

// Builds the first 12 bytes of a file: four signature bytes, a 16-bit version and six reserved
// bytes. Only the last reserved byte takes the given value, so a test that looks at just the first
// few of them would miss it. sig must hold at least four characters.
QByteArray header12(const char* sig, int version, int reserved)
{
    QByteArray b(sig, 4);
    be16(b, std::uint32_t(version));
    QByteArray r(6, '\0');
    r[5] = char(reserved);
    return b + r;
}

// A Gray 8-bit raw file of the given rows.
PsdBuilder grayFile(int w, int h, std::function<int(int, int)> value)
{
    PsdBuilder b;
    b.channels = 1;
    b.mode = 1;
    b.width = std::uint32_t(w);
    b.height = std::uint32_t(h);
    // The channel number that rows8 passes is dropped, since there is only one channel. The values
    // are worked out here and stored as row bytes, so the builder keeps no reference to the
    // callback.
    b.rows = rows8(1, w, h, [&](int, int x, int y) { return value(x, y); });
    return b;
}

} // namespace

// ---- recognition and header ------------------------------------------------------------------

TEST_F(PsdStructure, recognition_takes_the_whole_twelve_bytes)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        bool psd;
        bool psb;
    };
    // Both expectations agree in each row: the PSD and the PSB object each take version 1 and
    // version 2, so the version does not decide between them. The eleven-byte case is a good
    // header that lacks only its last reserved zero, so its length alone has to refuse it.
    const Case cases[] = {
        {"version_1", header12("8BPS", 1, 0) + QByteArray(20, '\0'), true, true},
        {"version_2", header12("8BPS", 2, 0) + QByteArray(20, '\0'), true, true},
        {"reserved_byte_set", header12("8BPS", 1, 1) + QByteArray(20, '\0'), false, false},
        {"version_3", header12("8BPS", 3, 0) + QByteArray(20, '\0'), false, false},
        {"eleven_bytes", header12("8BPS", 1, 0).left(11), false, false},
        {"other_signature", header12("8BPX", 1, 0) + QByteArray(20, '\0'), false, false},
    };
    FF::FileFormatPSD psd;
    FF::FileFormatPSB psb;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The PSB class derives from the PSD class, so one loop drives both objects through a base
        // pointer.
        for (FF::FileFormatPSD* f : {&psd, static_cast<FF::FileFormatPSD*>(&psb)}) {
            // The two objects serve all the cases in turn. Without this, the text of an earlier
            // refusal would still stand when a later case expects an empty error.
            f->lastError.clear();
            ByteDevice d(c.bytes);
            const bool expected = f == &psd ? c.psd : c.psb;
            EXPECT_EQ(f->CanLoadFile(&d.buffer), expected);
            EXPECT_EQ(f->lastError, expected ? QString() : QStringLiteral("Bad File Format"));
            // Recognition reads from the device but must leave it at its start, whether it accepts
            // or refuses, so that whoever looks at the device next still finds the header at
            // position 0.
            EXPECT_EQ(d.buffer.pos(), 0);
        }
    }
}

TEST_F(PsdStructure, a_closed_device_is_opened_read_only_and_stays_open)
{
    QByteArray bytes = header12("8BPS", 1, 0) + QByteArray(20, '\0');
    // The buffer is deliberately not opened here; CanLoadFile has to do that itself.
    QBuffer buffer(&bytes);
    FF::FileFormatPSD psd;
    EXPECT_TRUE(psd.CanLoadFile(&buffer));
    EXPECT_TRUE(buffer.isOpen());
    // The mask drops flags other than reading and writing, which a device may add on opening, and
    // leaves exactly the access that was asked for.
    EXPECT_EQ(buffer.openMode() & QIODevice::ReadWrite, QIODevice::ReadOnly);
}

TEST_F(PsdStructure, image_info_reports_the_header_or_the_refusal)
{
    struct Case {
        const char* name;
        int mode, depth, channels;
        bool ok;
        const char* error;
        DS::ColorSpace space;
    };
    // The first row is wrong in both mode and depth and expects the mode error, which fixes the
    // order of the two checks. Bitmap and duotone count as Gray and Indexed as RGB, because those
    // are the spaces their pixels are delivered in.
    const Case cases[] = {
        {"mode_7_depth_24_names_the_mode", 7, 24, 3, false, "Unsupported color space!", DS::CS_None},
        {"mode_10", 10, 8, 3, false, "Unsupported color space!", DS::CS_None},
        {"depth_24", 3, 24, 3, false, "Unsupported bit depth!", DS::CS_None},
        {"cmyk_16_five_channels", 4, 16, 5, true, "", DS::CS_CMYK},
        {"bitmap_is_gray", 0, 1, 1, true, "", DS::CS_Gray},
        {"duotone_is_gray", 8, 8, 1, true, "", DS::CS_Gray},
        {"indexed_is_rgb", 2, 8, 1, true, "", DS::CS_RGB},
        {"lab", 9, 16, 3, true, "", DS::CS_Lab},
        // The header is reported as it is: sizes of 0 are for the readers to refuse.
        {"zero_channels_and_width", 3, 8, 0, true, "", DS::CS_RGB},
    };
    FF::FileFormatPSD format;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PsdBuilder b;
        b.mode = std::uint16_t(c.mode);
        b.depth = std::uint16_t(c.depth);
        b.channels = std::uint16_t(c.channels);
        // 70000 is beyond the 30000 that the PSD object gives as its largest dimension, yet it has
        // to come back unchanged: GetImageInfo reports the header and does not apply the limit.
        b.width = std::string(c.name) == "zero_channels_and_width" ? 0 : 70000;
        b.height = 3;
        ByteDevice d(b.build());
        FF::ImageInfoStruct info;
        // A marker value. After a refusal it must still be there, which shows that the structure
        // is not touched when the header is turned down.
        info.width = 12345;
        format.lastError.clear();
        ASSERT_EQ(format.GetImageInfo(&d.buffer, info), c.ok);
        if (!c.ok) {
            EXPECT_EQ(format.lastError, QString::fromLatin1(c.error));
            EXPECT_EQ(info.width, 12345u);
            continue;
        }
        EXPECT_EQ(info.width, b.width);
        EXPECT_EQ(info.height, 3u);
        EXPECT_EQ(info.bitsPerSample, std::uint32_t(c.depth));
        EXPECT_EQ(info.samplesPerPixel, std::uint32_t(c.channels));
        EXPECT_EQ(info.colorSpace, std::uint32_t(c.space));
    }
}

TEST_F(PsdStructure, identity_of_the_two_formats)
{
    FF::FileFormatPSD psd;
    FF::FileFormatPSB psb;
    EXPECT_STREQ(psd.Extension(), "psd");
    EXPECT_STREQ(psb.Extension(), "psb");
    EXPECT_STREQ(psd.SupportedExtensions(), "Photoshop Format (*.psd)");
    EXPECT_STREQ(psb.SupportedExtensions(), "Large Document Photoshop Format (*.psb)");
    EXPECT_EQ(psd.MaxImageDimension(), 30000u);
    EXPECT_EQ(psb.MaxImageDimension(), 300000u);
    EXPECT_EQ(psd.FileFormatType(), FF::eFilePSD);
    EXPECT_EQ(psb.FileFormatType(), FF::eFilePSB);
    EXPECT_EQ(int(psd.BaseCaps()), 47);
    EXPECT_EQ(int(psb.BaseCaps()), 47);
    EXPECT_EQ(psb.Priority(), 0);
    // Indexed pixels are expanded through the palette, so the format answers RGB for them; Lab
    // passes through unchanged. In the same way Double falls back to Float, the widest sample type
    // expected here.
    EXPECT_EQ(psd.TrueColorSpace(DS::CS_Indexed), DS::CS_RGB);
    EXPECT_EQ(psd.TrueColorSpace(DS::CS_Lab), DS::CS_Lab);
    EXPECT_EQ(psd.TrueChannelType(DS::CT_Double), int(DS::CT_Float));
    // The set goes in without Alpha and comes back with it: the format adds Alpha to a colour set
    // that lacks it.
    const DS::ChannelSet lab = psd.TrueChannelSet(DS::ChannelSet::standardChannels(DS::CS_Lab, false));
    EXPECT_TRUE(lab == DS::ChannelSet::standardChannels(DS::CS_Lab, true));
    // The registry makes these objects once its PSD switch is on.
    std::unique_ptr<FF::FileFormatBase> made(FF::CreateFormat(FF::eFilePSB));
    // The cast looks at the object's real type. A plain PSD object would fail it, since the
    // inheritance runs from PSD to PSB and not back.
    EXPECT_NE(dynamic_cast<FF::FileFormatPSB*>(made.get()), nullptr);
}

TEST_F(PsdStructure, colour_mode_data_of_768_bytes_is_a_palette_and_other_lengths_are_kept)
{
    // The 768 bytes are three planes of 256: all reds, then greens, then blues. Byte i holds 7i
    // modulo 256, so entry 3 is 21 in each plane (21, 1813 and 3605 modulo 256). Reading the bytes
    // as triples would take red 3 from byte 9, which is 63.
    PsdBuilder b;
    QByteArray palette;
    for (int i = 0; i < 768; ++i)
        palette.append(char(i * 7));
    b.colorMode = palette;
    {
        ByteDevice d(b.build());
        FF::PsdFileStruct psd(&d.buffer, 1);
        psd.ReadFileHeader();
        psd.ReadColorModeData(26);
        ASSERT_EQ(psd.paletteRed.size(), 256u);
        EXPECT_EQ(psd.paletteRed[3], std::uint8_t(3 * 7));
        EXPECT_EQ(psd.paletteGreen[3], std::uint8_t((256 + 3) * 7));
        EXPECT_EQ(psd.paletteBlue[3], std::uint8_t((512 + 3) * 7));
        // A palette goes into the three colour arrays only; the raw copy stays empty, so the two
        // forms do not exist side by side.
        EXPECT_TRUE(psd.colorModeBytes.empty());
        // Start of the section, its 4-byte length field, then the data: the next section begins at
        // 798.
        EXPECT_EQ(psd.imageResourcesOffset, 26u + 4u + 768u);
    }
    b.colorMode = QByteArray();
    {
        ByteDevice d(b.build());
        FF::PsdFileStruct psd(&d.buffer, 1);
        // No header has been read, so the device still stands at 0. The argument alone has to
        // bring the reader to the length field; a length of 0 then puts the resources at 26 + 4 =
        // 30 and leaves the palette empty.
        psd.ReadColorModeData(26);
        EXPECT_EQ(psd.imageResourcesOffset, 30u);
        EXPECT_TRUE(psd.paletteRed.empty());
    }
}

TEST_F(PsdStructure, codec_choice_by_compression_code)
{
    QByteArray bytes(16, '\0');
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    FF::PsdFileStruct psd(&buffer, 1);
    EXPECT_TRUE(psd.SetCodec(2));
    // The second call replaces the codec that the first one chose, so the check below sees the
    // codec for code 1.
    EXPECT_TRUE(psd.SetCodec(1));
    EXPECT_NE(dynamic_cast<FF::Codecs::PackBitsCodec*>(psd.GetCodec().get()), nullptr);
    // An unknown code is refused, but the structure is not left without a codec: it falls back to
    // a plain BaseCodec, so the pointer from GetCodec can still be used.
    EXPECT_FALSE(psd.SetCodec(4));
    const auto codec = psd.GetCodec();
    ASSERT_TRUE(codec);
    const auto& held = *codec;
    // typeid on a reference to a polymorphic object gives its real type, and the comparison is
    // exact. A dynamic_cast to BaseCodec would also accept a codec derived from it.
    EXPECT_EQ(typeid(held), typeid(FF::Codecs::BaseCodec));
}

TEST_F(PsdStructure, the_header_writer_gives_the_twenty_six_bytes_the_reader_takes)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    {
        FF::PsdFileStruct w(&buffer, 2);
        w.channelCount = 5;
        // Too large for 16 bits and equal to the PSB limit, so it shows that the height is written
        // as a full 32-bit value. It stands at offset 14, ahead of the width.
        w.height = 300000;
        w.width = 7;
        w.bitDepth = 32;
        w.colorMode = 4;
        w.WriteHeader();
        w.WriteColorModeData();
    }
    // 26 header bytes, then 78 for the colour mode section: its 4-byte length and the 74 bytes it
    // announces. For this 32-bit file the section is not empty, and its data opens with the hdrt
    // tag at offset 30.
    ASSERT_EQ(bytes.size(), 26 + 78);
    EXPECT_EQ(bytes.left(4), QByteArray("8BPS"));
    EXPECT_EQ(rd16(bytes, 4), 2);
    EXPECT_EQ(bytes.mid(6, 6), QByteArray(6, '\0'));
    EXPECT_EQ(rd32(bytes, 14), 300000u);
    EXPECT_EQ(rd32(bytes, 26), 74u);
    EXPECT_EQ(bytes.mid(30, 4), QByteArray("hdrt"));
    // The reader is made with version 1 on purpose: the 2 in the header has to replace it. The
    // device still stands behind the written bytes, so ReadFileHeader must also go back to the
    // start by itself.
    FF::PsdFileStruct r(&buffer, 1);
    r.ReadFileHeader();
    EXPECT_EQ(r.version, 2);
    EXPECT_EQ(r.channelCount, 5);
    EXPECT_EQ(r.colorSpace, DS::CS_CMYK);
    EXPECT_EQ(r.channelType, int(DS::CT_Float));
}

// ---- progress ---------------------------------------------------------------------------------

TEST_F(PsdStructure, progress_follows_the_file_position_in_whole_percent)
{
    QByteArray bytes(1000, '\0');
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    RecordingProgress progress;
    FF::PsdFileStruct psd(&buffer, 1);
    // StartProgress opens one level of isolation with an estimate of 100 steps and EndProgress
    // closes it. The depth must return to this value, or the caller's own progress scale would
    // stay hidden.
    const int depth = progress.isolationDepth();
    psd.StartProgress(&progress);
    EXPECT_EQ(progress.isolationDepth(), depth + 1);
    EXPECT_EQ(progress.estimate(), 100);
    // In a file of 1000 bytes these positions are 25, 25.5 and 60 percent. The fraction is cut
    // off, so the second call has nothing new to report and adds no step, not even one of 0; the
    // third adds 60 - 25 = 35.
    for (int at : {250, 255, 600}) {
        psd.Seek(at);
        psd.Progress().Next();
    }
    EXPECT_EQ(progress.added, std::vector<int>({25, 35}));
    EXPECT_EQ(progress.step(), 60);
    psd.EndProgress();
    EXPECT_EQ(progress.isolationDepth(), depth);
}

TEST_F(PsdStructure, progress_cancel_throws_before_any_step_and_an_empty_device_reports_nothing)
{
    {
        QByteArray bytes(1000, '\0');
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        // The progress object outlives the file structure, whose engine closes its isolation.
        RecordingProgress progress;
        FF::PsdFileStruct psd(&buffer, 1);
        // The flag is up before progress starts. Next has to look at it before it adds the step
        // for position 500, so the exception arrives with the list of steps still empty.
        progress.setCancelled(true);
        psd.StartProgress(&progress);
        psd.Seek(500);
        try {
            psd.Progress().Next();
            ADD_FAILURE() << "no cancel";
        } catch (const FF::FileFormatError& e) {
            EXPECT_EQ(e.message, QStringLiteral("Canceled by user"));
        }
        EXPECT_TRUE(progress.added.empty());
    }
    {
        // With a size of 0 there is no percentage to work out, because the position would be
        // divided by 0. Next must return without a step and without throwing.
        QByteArray empty;
        QBuffer buffer(&empty);
        buffer.open(QIODevice::ReadOnly);
        RecordingProgress progress;
        FF::PsdFileStruct psd(&buffer, 1);
        psd.StartProgress(&progress);
        psd.Progress().Next();
        EXPECT_TRUE(progress.added.empty());
    }
}

// ---- merged image -----------------------------------------------------------------------------

TEST_F(PsdStructure, preview_factor_and_preview_pixels)
{
    struct Case {
        int w, h;
        unsigned factor;
        int pw, ph;
    };
    // The factor is a power of two that brings the longer side down to preview size. For 20000 a
    // factor of 16 would still leave 1250, while 32 gives 625. Sides are rounded up, so 100 rows
    // at 32 become 4 (rows 0, 32, 64 and 96), and a thin image never shrinks to nothing.
    const Case cases[] = {{100, 80, 1, 100, 80}, {1000, 1000, 1, 1000, 1000}, {1030, 10, 2, 515, 5},
                          {20000, 100, 32, 625, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        // x / 3 gives runs of three equal bytes and 5 * y shifts each row, so PackBits meets
        // repeats as well as changes, and a row taken from the wrong place shows up as wrong
        // values.
        PsdBuilder b = grayFile(c.w, c.h, [](int x, int y) { return (x / 3 + 5 * y) & 0xFF; });
        b.compression = 1;
        OpenedPsd o(b.build());
        EXPECT_EQ(o.psd.PreviewFactor(FF::TwoMaxThumbnailSize), c.factor);
        DS::PixelPlane full, preview;
        // One pass over the file fills both planes; the preview is picked from the rows while the
        // full image is read.
        o.psd.ReadImage(full, preview, FF::TwoMaxThumbnailSize);
        ASSERT_EQ(preview.width(), c.pw);
        ASSERT_EQ(preview.height(), c.ph);
        const auto f = channelOf<std::uint8_t>(full, DS::Gray);
        const auto p = channelOf<std::uint8_t>(preview, DS::Gray);
        // Mismatches are counted and checked once. The 1000 x 1000 case compares a million pixels,
        // and an expectation for each would flood the log when something breaks.
        int wrong = 0;
        for (int y = 0; y < c.ph; ++y)
            for (int x = 0; x < c.pw; ++x) {
                // A preview pixel is the top left pixel of its block, not an average. At factor 2,
                // preview pixel (3, 1) is image pixel (6, 2). The full image is compared at these
                // same positions.
                const int fx = x * int(c.factor), fy = y * int(c.factor);
                wrong += p[std::size_t(y * c.pw + x)] != std::uint8_t((fx / 3 + 5 * fy) & 0xFF);
                wrong += f[std::size_t(fy * c.w + fx)] != std::uint8_t((fx / 3 + 5 * fy) & 0xFF);
            }
        EXPECT_EQ(wrong, 0);
        // The file has one Gray channel and no transparency, so the reader has to fill Alpha with
        // opaque 255 itself.
        EXPECT_EQ(channelOf<std::uint8_t>(preview, DS::Alpha), std::vector<std::uint8_t>(p.size(), 255));
    }
}

TEST_F(PsdStructure, reduced_read_by_four_keeps_every_channel_on_its_own_rows)
{
    for (int compression : {0, 1}) {
        SCOPED_TRACE(compression);
        PsdBuilder b;
        b.width = 10;
        b.height = 10;
        b.compression = std::uint16_t(compression);
        // The largest value is 60 * 2 + 10 * 9 + 9 = 219, so nothing wraps at 256, and a sample
        // tells from which channel and row it came.
        b.rows = rows8(3, 10, 10, [](int c, int x, int y) { return 60 * c + 10 * y + x; });
        OpenedPsd o(b.build());
        DS::PixelPlane plane;
        o.psd.ReadScaledImage(plane, 4);
        // 10 / 4 is rounded up to 3: the samples lie at 0, 4 and 8 in both directions.
        ASSERT_EQ(plane.width(), 3);
        ASSERT_EQ(plane.height(), 3);
        const int ids[] = {DS::Red, DS::Green, DS::Blue};
        // Channels follow one another in the file, so after row 8 the reader must skip exactly one
        // row to reach the next channel. Stopping after row 8 would give Green the value 90 from
        // the last Red row instead of 60; a full step of 4 would land two rows too far. With
        // compression 1 the table of row lengths has to be stepped in the same way.
        for (int c = 0; c < 3; ++c) {
            const auto v = channelOf<std::uint8_t>(plane, ids[c]);
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < 3; ++x)
                    EXPECT_EQ(v[std::size_t(y * 3 + x)], 60 * c + 10 * (4 * y) + 4 * x) << c << " " << x << "," << y;
        }
    }
}

TEST_F(PsdStructure, bitmap_bits_are_black_when_set)
{
    PsdBuilder b;
    b.mode = 0;
    b.depth = 1;
    b.channels = 1;
    b.width = 10;
    b.height = 2;
    // Ten pixels take two bytes a row, highest bit first. 0xA0 is 10100000 and gives 0, 255, 0 and
    // then five times 255; the top bits of 0xC0 give 0, 0. In the second row 0x3F has its six
    // padding bits set, and these must not reach the plane.
    b.rows = {{QByteArray("\xA0\xC0", 2), QByteArray("\xFF\x3F", 2)}};
    OpenedPsd o(b.build());
    DS::PixelPlane plane;
    o.psd.ReadImage(plane);
    EXPECT_EQ(channelOf<std::uint8_t>(plane, DS::Gray),
              std::vector<std::uint8_t>({0, 255, 0, 255, 255, 255, 255, 255, 0, 0, //
                                         0, 0, 0, 0, 0, 0, 0, 0, 255, 255}));
}

TEST_F(PsdStructure, cmyk_inks_are_inverted_and_alpha_is_kept)
{
    PsdBuilder b;
    b.mode = 4;
    b.channels = 5;
    b.width = 2;
    b.height = 1;
    // Four zero bytes are a single identifier 0, which marks the fifth channel as transparency and
    // not as a named alpha channel.
    b.resources = resourceBlock(1053, QByteArray(4, '\0'));
    b.rows = rows8(5, 2, 1, [](int c, int x, int) { return c * 50 + x; });
    OpenedPsd o(b.build());
    DS::PixelPlane plane;
    o.psd.ReadImage(plane);
    const int ids[] = {DS::Cyan, DS::Magenta, DS::Yellow, DS::Black};
    // The file stores inks the other way round, so each sample becomes 255 minus the stored one:
    // Magenta 50 and 51 turn into 205 and 204. Alpha stays as stored, and although it is below 255
    // here, the inks are not recomputed from it as the RGB colours are in the next test.
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(channelOf<std::uint8_t>(plane, ids[c]),
                  std::vector<std::uint8_t>({std::uint8_t(255 - c * 50), std::uint8_t(254 - c * 50)}));
    EXPECT_EQ(channelOf<std::uint8_t>(plane, DS::Alpha), std::vector<std::uint8_t>({200, 201}));
}

TEST_F(PsdStructure, the_first_extra_channel_is_transparency_as_the_file_says_or_names_no_alpha_channel)
{
    // R, G, B 200 + x + y and a fourth channel 100 + x + y.
    QByteArray named;
    be32(named, 1);
    // A layer section of no records whose count, -0, has its sign bit set, and one of no
    // layers followed by a merged-transparency block.
    QByteArray negative;
    // A layer info block of 4 bytes: the 16-bit count and two bytes of padding. The last zero is
    // the length of an empty global mask section. 0x8000 sets only the sign bit, so the reader
    // cannot rely on a count that is merely different from zero.
    be32(negative, 4);
    be16(negative, 0x8000);
    be16(negative, 0);
    be32(negative, 0);
    QByteArray block;
    // Zero lengths for layer info and global mask, so the tagged block that follows is found
    // directly behind them. The Mtrn block itself carries no data: its presence is the whole
    // message.
    be32(block, 0);
    be32(block, 0);
    block.append("8BIMMtrn");
    be32(block, 0);
    struct Case {
        const char* name;
        QByteArray resources, layers;
        bool alpha;
    };
    // The last two rows carry the same identifier 1 as the first, yet expect transparency: what
    // the layer section says outweighs the name given in the resources.
    const Case cases[] = {
        {"a named alpha channel (identifier 1)", resourceBlock(1053, named), QByteArray(), false},
        {"no alpha identifiers at all, as psd-tools writes it", QByteArray(), QByteArray(), true},
        {"a negative layer count", resourceBlock(1053, named), negative, true},
        {"a merged-transparency block", resourceBlock(1053, named), block, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PsdBuilder b;
        b.channels = 4;
        b.width = 3;
        b.height = 2;
        b.resources = c.resources;
        b.layerSection = c.layers;
        // Blue is kept high on purpose. A colour laid over white at alpha a cannot be darker than
        // 255 - a, which is 155 for alpha 100, so 200 and up give results that are not cut off at
        // 0.
        b.rows = rows8(4, 3, 2, [](int ch, int x, int y) { return (ch == 2 ? 200 : ch == 3 ? 100 : ch * 20) + x + y; });
        OpenedPsd o(b.build());
        DS::PixelPlane plane;
        o.psd.ReadImage(plane);
        const std::vector<std::uint8_t> blue = {200, 201, 202, 201, 202, 203};
        // A named alpha channel is not taken as transparency: Alpha is filled with 255 and the
        // colours stay exactly as stored.
        if (!c.alpha) {
            EXPECT_EQ(channelOf<std::uint8_t>(plane, DS::Alpha), std::vector<std::uint8_t>(6, 255));
            EXPECT_EQ(channelOf<std::uint8_t>(plane, DS::Blue), blue);
            continue;
        }
        const std::vector<std::uint8_t> alpha = {100, 101, 102, 101, 102, 103};
        EXPECT_EQ(channelOf<std::uint8_t>(plane, DS::Alpha), alpha);
        // The stored colour is over white: 255 - (255 - s) 255 / a, rounded, at least 0.
        std::vector<std::uint8_t> straight;
        // For the first pixel, 255 - (255 - 200) * 255 / 100 = 114.75, which rounds to 115. The
        // limit at 0 keeps a dark sample from wrapping in the byte: Red 0 at alpha 100 would come
        // to about -395. 0L matches the long that lround returns, as std::max needs equal types.
        for (std::size_t i = 0; i < blue.size(); ++i)
            straight.push_back(std::uint8_t(std::max(0L, std::lround(255.0 - (255.0 - blue[i]) * 255.0 / alpha[i]))));
        EXPECT_EQ(channelOf<std::uint8_t>(plane, DS::Blue), straight);
    }
}

TEST_F(PsdStructure, indexed_transparency_index_clears_alpha_at_that_index_only)
{
    QByteArray palette(768, '\0');
    for (int i = 0; i < 256; ++i) {
        // Each plane is a different ramp, so a pixel's red is its own index and its green is 255
        // minus the index. Swapped planes or a wrong lookup then show directly.
        palette[i] = char(i);
        palette[256 + i] = char(255 - i);
        palette[512 + i] = char(i / 2);
    }
    struct Case {
        const char* name;
        QByteArray resources;
        bool indexAlpha;
    };
    QByteArray index5;
    be16(index5, 5);
    const Case cases[] = {
        {"transparency_index_5", resourceBlock(1047, index5), true},
        {"no_transparency", QByteArray(), false},
        // Identifier 0 without an index gives no Alpha value: the pixels stay opaque.
        {"identifier_0_alone", resourceBlock(1053, QByteArray(4, '\0')), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PsdBuilder b;
        b.mode = 2;
        b.channels = 1;
        // Wide enough for a factor of 2, so the same read also has to carry the transparency into
        // a preview of 515 x 2.
        b.width = 1030;
        b.height = 4;
        b.colorMode = palette;
        b.resources = c.resources;
        b.compression = 1;
        // Indices run from 2 to 8, so the transparent 5 appears together with its neighbours on
        // both sides.
        b.rows = rows8(1, 1030, 4, [](int, int x, int y) { return (x + y) % 7 + 2; });
        OpenedPsd o(b.build());
        DS::PixelPlane full, preview;
        o.psd.ReadImage(full, preview, FF::TwoMaxThumbnailSize);
        ASSERT_EQ(preview.width(), 515);
        const auto red = channelOf<std::uint8_t>(full, DS::Red);
        const auto green = channelOf<std::uint8_t>(full, DS::Green);
        const auto alpha = channelOf<std::uint8_t>(full, DS::Alpha);
        const auto previewRed = channelOf<std::uint8_t>(preview, DS::Red);
        const auto previewAlpha = channelOf<std::uint8_t>(preview, DS::Alpha);
        int wrong = 0;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 1030; ++x) {
                const int index = (x + y) % 7 + 2;
                const std::size_t i = std::size_t(y * 1030 + x);
                wrong += red[i] != index || green[i] != 255 - index;
                wrong += alpha[i] != ((c.indexAlpha && index == 5) ? 0 : 255);
                if (x % 2 == 0 && y % 2 == 0) {
                    const std::size_t j = std::size_t((y / 2) * 515 + x / 2);
                    wrong += previewRed[j] != index;
                    // The preview has to take its Alpha along with the colour; index 5 must be
                    // clear there too, not just in the full image.
                    wrong += previewAlpha[j] != alpha[i];
                }
            }
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(PsdStructure, indexed_files_need_eight_bits_and_the_palette)
{
    QByteArray palette(768, '\x10');
    struct Case {
        const char* name;
        int depth;
        QByteArray colorMode;
        const char* error;
    };
    // The first case has a full palette and fails on depth alone. The last is one byte short of
    // 768, so a palette that is almost complete is refused instead of being read past its end.
    const Case cases[] = {{"sixteen_bits", 16, palette, "Unsupported bit depth!"},
                          {"no_palette", 8, QByteArray(), "Damaged file!"},
                          {"short_palette", 8, palette.left(767), "Damaged file!"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PsdBuilder b;
        b.mode = 2;
        b.channels = 1;
        b.depth = std::uint16_t(c.depth);
        b.width = 4;
        b.height = 2;
        b.colorMode = c.colorMode;
        b.rows = {{QByteArray(4 * c.depth / 8, '\1'), QByteArray(4 * c.depth / 8, '\2')}};
        // Opening stands outside the try block: these files must open normally, and the refusal
        // has to come from ReadImage.
        OpenedPsd o(b.build());
        DS::PixelPlane plane;
        try {
            o.psd.ReadImage(plane);
            ADD_FAILURE() << "read";
        } catch (const FF::FileFormatError& e) {
            EXPECT_EQ(e.message, QString::fromLatin1(c.error));
        }
    }
}

TEST_F(PsdStructure, float_samples_are_clamped_and_nan_is_zero)
{
    // Samples are held to 0..1, so -0.5 gives 0 and 2.0 gives 1. NaN fails ordered comparisons, so
    // a plain limit could let it through; it has to become 0 explicitly. 0.25 shows that values
    // inside the range are unchanged.
    const float values[] = {-0.5f, 2.0f, std::numeric_limits<float>::quiet_NaN(), 0.25f, -0.25f, 1.75f};
    PsdBuilder b;
    b.mode = 1;
    b.channels = 1;
    b.depth = 32;
    b.width = 6;
    b.height = 1;
    QByteArray row;
    for (float v : values) {
        std::uint32_t u;
        // Copies the bit pattern of the float into an integer so that be32 can write it in
        // big-endian order. A cast would convert the value instead.
        std::memcpy(&u, &v, 4);
        be32(row, u);
    }
    b.rows = {{row}};
    OpenedPsd o(b.build());
    DS::PixelPlane plane;
    o.psd.ReadImage(plane);
    EXPECT_EQ(channelOf<float>(plane, DS::Gray), std::vector<float>({0.0f, 1.0f, 0.0f, 0.25f, 0.0f, 1.0f}));
    EXPECT_EQ(channelOf<float>(plane, DS::Alpha), std::vector<float>(6, 1.0f));
}

TEST_F(PsdStructure, sixteen_bit_psb_rows_with_four_byte_counts)
{
    PsdBuilder b;
    // Version 2 makes the PackBits row lengths four bytes wide instead of two. A reader that took
    // two-byte lengths would find 0 for the first row, the upper half of its length.
    b.version = 2;
    b.mode = 1;
    b.channels = 1;
    b.depth = 16;
    b.width = 3;
    b.height = 2;
    b.compression = 1;
    QByteArray r0, r1;
    // 0x1234 has two different bytes, so it exposes a missing swap from big-endian to native
    // order.
    for (std::uint32_t v : {1u, 0x1234u, 0xFFFFu})
        be16(r0, v);
    for (std::uint32_t v : {0x8000u, 0x8000u, 0x8000u})
        be16(r1, v);
    b.rows = {{r0, r1}};
    OpenedPsd o(b.build());
    DS::PixelPlane plane;
    o.psd.ReadImage(plane);
    EXPECT_EQ(channelOf<std::uint16_t>(plane, DS::Gray),
              std::vector<std::uint16_t>({1, 0x1234, 0xFFFF, 0x8000, 0x8000, 0x8000}));
}

TEST_F(PsdStructure, a_layer_channel_is_inverted_unless_alpha_or_mask_and_a_short_one_is_kept)
{
    // Compression word, two PackBits counts, then only the first row.
    QByteArray bytes;
    be16(bytes, 1);
    const QByteArray row0 = packBits(QByteArray("\x00\x10\x20\x30", 4));
    be16(bytes, std::uint32_t(row0.size()));
    // Announces four bytes for the second row, but none follow. The reader must end there without
    // throwing and keep the row it already has.
    be16(bytes, 4);
    bytes.append(row0);
    for (int id : {int(DS::Cyan), int(DS::Alpha)}) {
        QByteArray file;
        {
            PsdBuilder b;
            b.mode = 4;
            b.channels = 4;
            // Only the 26 header bytes are kept, with the channel data directly behind them.
            // ReadFileHeader is called before ReadChannel so that the colour space and bit depth
            // are known.
            file = b.build().left(26);
        }
        const int at = file.size();
        file.append(bytes);
        ByteDevice d(file);
        FF::PsdFileStruct psd(&d.buffer, 1);
        psd.ReadFileHeader();
        // ReadChannel starts at the current position and reads the compression word itself, so the
        // device has to stand on that word and not behind it.
        psd.Seek(std::uint64_t(at));
        DS::DataChannel channel(SizeT<int>(4, 2), DS::CT_UInt8);
        psd.ReadChannel(channel, DS::Channel(id));
        std::vector<std::uint8_t> v(8);
        DS::getData(channel, channel.rect(), v.data(), 4);
        // Cyan is inverted, so 0x10 becomes 0xEF, while Alpha keeps its bytes. The missing second
        // row is 0 in both: inversion applies to rows that were read and does not turn the gap
        // into 255.
        if (id == DS::Cyan)
            EXPECT_EQ(v, std::vector<std::uint8_t>({255, 0xEF, 0xDF, 0xCF, 0, 0, 0, 0}));
        else
            EXPECT_EQ(v, std::vector<std::uint8_t>({0, 0x10, 0x20, 0x30, 0, 0, 0, 0}));
    }
}

// ---- image resources --------------------------------------------------------------------------

TEST_F(PsdStructure, resource_walk_pads_names_and_data_and_skips_what_it_does_not_handle)
{
    QByteArray index7;
    be16(index7, 7);
    QByteArray resolution;
    // Horizontal value as whole and fraction words, its unit and a display unit, then the same
    // four for the vertical: 150.0 per inch both ways.
    for (std::uint32_t v : {150u, 0u, 1u, 3u, 150u, 0u, 1u, 3u})
        be16(resolution, v);
    QByteArray res;
    // A block has a 4-byte signature, 2-byte identifier, name and 4-byte data length. The name is
    // a length byte plus characters, filled up to an even size: 2 bytes when empty, 4 for abc, 6
    // for abcd. The data is padded to even as well, but its length field does not count the
    // padding.
    res += resourceBlock(1035, QByteArray("abcde"), QByteArray());     // name 2 bytes, data 5 + 1
    res += resourceBlock(1037, QByteArray("xyz"), QByteArray("abc"));  // name 4 bytes
    res += resourceBlock(1060, QByteArray(), QByteArray("abcd"));      // name 6 bytes, no data
    res += resourceBlock(2000, QByteArray(), QByteArray(), 0xFFFFFFFFu); // treated as no data
    res += resourceBlock(1005, resolution);
    res += resourceBlock(1047, index7);
    // Exact sizes of the framing: 12 + 6, 14 + 4, 16, 12, 28, 14.
    ASSERT_EQ(res.size(), 18 + 18 + 16 + 12 + 28 + 14);
    PsdBuilder b;
    b.resources = res;
    OpenedPsd o(b.build());
    // The index is in the last block, so it is found only if the walk stepped over each earlier
    // block by its exact size, including the one with the length 0xFFFFFFFF.
    EXPECT_EQ(o.psd.transparencyIndex, 7);
    EXPECT_DOUBLE_EQ(o.psd.xResolution, 150.0);
    // 26 header bytes and an empty colour mode length make 30; the 4 is the length field of the
    // resource section.
    EXPECT_EQ(o.psd.layerMaskOffset, 30u + 4u + std::uint64_t(res.size()));
    // The thumbnail walk skips the resolution block.
    ByteDevice d(b.build());
    FF::PsdFileStruct t(&d.buffer, 1);
    t.ReadFileHeader();
    // Has to come before the walk, because it sets imageResourcesOffset, which is passed on in the
    // next call.
    t.ReadColorModeData(26);
    t.FindThumbnailResource(t.imageResourcesOffset);
    EXPECT_EQ(t.transparencyIndex, 7);
    // 72 is the value a new structure starts with, so the 150 in the file was not taken over.
    EXPECT_DOUBLE_EQ(t.xResolution, 72.0);
}

TEST_F(PsdStructure, resource_walk_ends_quietly_at_a_bad_signature_or_a_block_longer_than_the_section)
{
    QByteArray index7;
    be16(index7, 7);
    QByteArray id0;
    be32(id0, 0);
    {
        // The walk stops at the wrong signature and does not search for the next good one. The
        // identifier read before it is kept, and the intact block behind it is not reached, so the
        // index stays at its initial -1. No exception reaches the caller.
        QByteArray res = resourceBlock(1053, id0) + QByteArray("8BIX") + resourceBlock(1047, index7);
        PsdBuilder b;
        b.resources = res;
        OpenedPsd o(b.build());
        EXPECT_EQ(o.psd.alphaIdentifiers, std::set<std::uint32_t>({0}));
        EXPECT_EQ(o.psd.transparencyIndex, -1);
    }
    {
        // The second block claims more than the section holds.
        QByteArray res = resourceBlock(1053, id0) + resourceBlock(1047, index7, QByteArray(), 4000);
        PsdBuilder b;
        b.resources = res;
        OpenedPsd o(b.build());
        EXPECT_EQ(o.psd.alphaIdentifiers, std::set<std::uint32_t>({0}));
        EXPECT_EQ(o.psd.transparencyIndex, -1);
    }
    {
        // A short thumbnail block is skipped whole; the next block still reads.
        QByteArray res = resourceBlock(1036, QByteArray(10, '\1')) + resourceBlock(1047, index7);
        PsdBuilder b;
        b.resources = res;
        OpenedPsd o(b.build());
        EXPECT_TRUE(o.psd.thumbnailJpeg.isEmpty());
        EXPECT_EQ(o.psd.transparencyIndex, 7);
    }
}

TEST_F(PsdStructure, resolution_is_written_as_sixteen_sixteen_words_and_read_back)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    FF::PsdFileStruct w(&buffer, 1);
    w.xResolution = 300.5;
    w.yResolution = 28.3465;
    // Unit 2 in the structure means per inch, but the resource block has its own code for that, 1,
    // as the word at offset 16 shows.
    w.resolutionUnit = 2;
    EXPECT_EQ(w.WriteResolutionInfo(), 28u);
    ASSERT_EQ(bytes.size(), 28);
    EXPECT_EQ(rd16(bytes, 4), 1005);
    EXPECT_EQ(rd32(bytes, 8), 16u);
    EXPECT_EQ(rd16(bytes, 12), 300);
    // The fraction counts in 1/65536: 0.5 gives 32768. For 28.3465 it is 0.3465 * 65536 = 22708.2,
    // which is cut to 22708 and not rounded.
    EXPECT_EQ(rd16(bytes, 14), 32768);
    EXPECT_EQ(rd16(bytes, 16), 1);
    EXPECT_EQ(rd16(bytes, 18), 3);
    EXPECT_EQ(rd16(bytes, 22), std::uint16_t(std::trunc((28.3465 - 28) * 65536)));
    EXPECT_EQ(rd16(bytes, 26), 3);

    // Mixed units: the vertical value is brought into the horizontal unit.
    QByteArray mixed;
    // Horizontal 300 per inch (unit 1), vertical 118.11 per centimetre (unit 2). There is one unit
    // for both, so the vertical becomes 118.11 * 2.54, about 300 per inch. The fraction word drops
    // less than 1/65536, well inside the tolerance.
    for (std::uint32_t v : {300u, 0u, 1u, 3u, 118u, std::uint32_t(0.11 * 65536), 2u, 3u})
        be16(mixed, v);
    PsdBuilder b;
    b.resources = resourceBlock(1005, mixed);
    OpenedPsd o(b.build());
    EXPECT_EQ(o.psd.resolutionUnit, 2u);
    EXPECT_NEAR(o.psd.yResolution, 118.11 * 2.54, 1e-3);
}

TEST_F(PsdStructure, a_resolution_beyond_the_sixteen_sixteen_range_is_held_to_its_ends)
{
    // A TIFF may carry 70000 dots per inch: the words keep the largest they can hold, never the
    // value modulo 65536 (70000 would come back as 4464).
    const struct {
        // The words stand for whole + fraction / 65536, so 65535.5 is still held exactly as 65535
        // and 32768, while 65536.5 goes to the upper end. The limit has to be applied before the
        // conversion to an integer, which C++ leaves undefined for infinity, NaN and other values
        // out of range.
        double resolution;
        std::uint16_t whole, fraction;
    } cases[] = {
        {70000.0, 65535, 65535},
        {65536.5, 65535, 65535},
        {1e30, 65535, 65535},
        {std::numeric_limits<double>::infinity(), 65535, 65535},
        {65535.5, 65535, 32768},
        {-5.0, 0, 0},
        {std::nan(""), 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.resolution);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadWrite);
        FF::PsdFileStruct w(&buffer, 1);
        w.xResolution = c.resolution;
        w.yResolution = c.resolution;
        w.resolutionUnit = 2;
        EXPECT_EQ(w.WriteResolutionInfo(), 28u);
        ASSERT_EQ(bytes.size(), 28);
        EXPECT_EQ(rd16(bytes, 12), c.whole);
        EXPECT_EQ(rd16(bytes, 14), c.fraction);
        EXPECT_EQ(rd16(bytes, 20), c.whole);
        EXPECT_EQ(rd16(bytes, 22), c.fraction);
    }
}

TEST_F(PsdStructure, guides_round_trip_in_any_locale)
{
    // Takes a copy of the current default, which is put back once the file has been read. Writing
    // and reading thus both run under German, where the decimal sign is a comma; 12.5 must still
    // be read and written with a point.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German));
    Doc::shared_ptr<Doc::MetaData> meta(new Doc::MetaData);
    // abc is not a number and is passed over, so only one horizontal guide remains and the count
    // below is 2.
    meta->rwGetSection("TAVNO")->SetValue("GuidelinesHorz", QStringLiteral("12.5;abc;"));
    meta->rwGetSection("TAVNO")->SetValue("GuidelinesVert", QStringLiteral("100;"));
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        FF::PsdFileStruct w(&buffer, 1);
        // 12 bytes of framing, then 16 of version, grid and count, and 5 for each of the two
        // guides: a 32-bit position and a direction byte.
        EXPECT_EQ(w.WriteGuideLines(meta), 12u + 26u);
    }
    ASSERT_EQ(bytes.size(), 38);
    EXPECT_EQ(rd32(bytes, 8), 26u);
    EXPECT_EQ(rd32(bytes, 24), 2u);
    // Positions are in 1/32 pixel: 12.5 * 32 = 400 and 100 * 32 = 3200. Direction 1 is horizontal,
    // 0 vertical.
    EXPECT_EQ(rd32(bytes, 28), 400u);
    EXPECT_EQ(bytes[32], char(1));
    EXPECT_EQ(rd32(bytes, 33), 3200u);
    EXPECT_EQ(bytes[37], char(0));

    // Drops the 12 bytes of framing, since resourceBlock adds them again.
    QByteArray more = bytes.mid(12);
    // One more horizontal guide at -64/32 pixels.
    more[15] = char(3);
    // The position is signed: -64 must come back as -2 pixels, not as a huge positive value.
    be32(more, std::uint32_t(-64));
    more.append(char(1));
    PsdBuilder b;
    b.resources = resourceBlock(1032, more);
    OpenedPsd o(b.build());
    QLocale::setDefault(saved);
    const FF::PContainerNode tavno = o.root.GetSubContainer("TAVNO");
    EXPECT_EQ(tavno.GetDataNode("GuidelinesHorz").GetStringValue(0), QStringLiteral("12.5;-2;"));
    EXPECT_EQ(tavno.GetDataNode("GuidelinesVert").GetStringValue(0), QStringLiteral("100;"));
}

TEST_F(PsdStructure, guides_no_document_shows_are_not_written_and_far_ones_keep_their_side)
{
    // The document reads no guide from a non-finite text; one beyond the 1/32-pixel range
    // is written at the range's end on its own side, not wrapped over to the other.
    Doc::shared_ptr<Doc::MetaData> meta(new Doc::MetaData);
    meta->rwGetSection("TAVNO")->SetValue("GuidelinesVert", QStringLiteral("inf;nan;50;1e9;-1e9;-inf;1e300;"));
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        FF::PsdFileStruct w(&buffer, 1);
        w.WriteGuideLines(meta);
    }
    // Guards the fixed offsets: 12 bytes of framing and 16 up to the first guide. The check on the
    // count does the same for the loop.
    ASSERT_GE(bytes.size(), 28);
    const std::uint32_t count = rd32(bytes, 24);
    ASSERT_EQ(count, 4u);
    ASSERT_GE(bytes.size(), int(28 + 5 * count));
    std::vector<std::int32_t> positions;
    for (std::uint32_t i = 0; i < count; ++i) {
        positions.push_back(std::int32_t(rd32(bytes, int(28 + 5 * i))));
        EXPECT_EQ(bytes[int(32 + 5 * i)], char(0));
    }
    // 50 * 32 = 1600. 1e9 * 32 is far above the 32-bit range and goes to its maximum, -1e9 to its
    // minimum. 1e300 is huge but finite, so it is kept, while inf, nan and -inf are left out; the
    // four that remain keep their order.
    EXPECT_EQ(positions, (std::vector<std::int32_t>{1600, std::numeric_limits<std::int32_t>::max(),
                                                    std::numeric_limits<std::int32_t>::min(),
                                                    std::numeric_limits<std::int32_t>::max()}));
}

TEST_F(PsdStructure, thumbnail_of_a_1000_by_500_plane)
{
    DS::PixelPlane plane(DS::ChannelSet::standardChannels(DS::CS_RGB, true), DS::CT_UInt8, SizeT<int>(1000, 500));
    const std::uint8_t red[] = {200, 20, 20, 255};
    DS::DataChannel* c = plane.channelReadWrite(DS::Red);
    c->fillRect(c->rect(), &red[0]);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    FF::PsdFileStruct w(&buffer, 1);
    w.MakeThumbnail(plane);
    const FF::PsdThumbnailHeader& h = w.thumbnailHeader;
    EXPECT_EQ(h.format, 1u);
    // The longer side is brought to 160 and the other follows in proportion. Three bytes a pixel
    // give 480 a row, and 80 rows give 38400.
    EXPECT_EQ(h.width, 160u);
    EXPECT_EQ(h.height, 80u);
    EXPECT_EQ(h.rowBytes, 480u);
    EXPECT_EQ(h.totalSize, 38400u);
    EXPECT_EQ(h.bitsPerPixel, 24);
    EXPECT_EQ(h.planes, 1);
    EXPECT_EQ(h.compressedSize, std::uint32_t(w.thumbnailJpeg.size()));
    // ImageMagick reads the JPEG as a 160 x 80 picture.
    const ToolRun r = run(QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%m %w %h"),
                                                       QStringLiteral("-")}, w.thumbnailJpeg);
    EXPECT_EQ(r.out.trimmed(), QByteArray("JPEG 160 80"));

    DS::PixelPlane small(DS::ChannelSet::standardChannels(DS::CS_RGB, true), DS::CT_UInt8, SizeT<int>(101, 50));
    FF::PsdFileStruct w2(&buffer, 1);
    w2.MakeThumbnail(small);
    // Already below 160, so it is not enlarged. 101 * 3 = 303 bytes are filled up to 304, as rows
    // are rounded to a multiple of four.
    EXPECT_EQ(w2.thumbnailHeader.width, 101u);
    EXPECT_EQ(w2.thumbnailHeader.rowBytes, 304u);
}

TEST_F(PsdStructure, odd_thumbnail_and_profile_lengths_take_their_padding_byte)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    FF::PsdFileStruct w(&buffer, 1);
    w.thumbnailJpeg = QByteArray(4001, '\x5A');
    EXPECT_EQ(w.WriteThumbnail(), 12u + 28u + 4002u);
    // The length field says 28 + 4001 and leaves the padding byte out, while the returned size
    // counts it. The padding is added to the member itself, which therefore grows to 4002.
    EXPECT_EQ(rd32(bytes, 8), 4029u);
    EXPECT_EQ(w.thumbnailJpeg.size(), 4002);
    EXPECT_EQ(bytes.size(), 12 + 28 + 4002);

    QByteArray profile(3145, '\x11');
    w.iccProfile = profile;
    // Start of the profile block: both writers append at the current device position, so the
    // blocks lie one behind the other.
    const int at = bytes.size();
    EXPECT_EQ(w.WriteProfile(), 12u + 3146u);
    EXPECT_EQ(rd32(bytes, at + 8), 3145u);
    EXPECT_EQ(w.iccProfile.size(), 3146);

    PsdBuilder b;
    b.resources = bytes;
    OpenedPsd o(b.build());
    // The reader keeps the padding byte, so an odd profile comes back one zero longer than it was
    // set, although its length field holds 3145.
    EXPECT_EQ(o.psd.iccProfile, profile + QByteArray(1, '\0'));
    EXPECT_EQ(o.psd.thumbnailJpeg, QByteArray(4001, '\x5A') + QByteArray(1, '\0'));
}

TEST_F(PsdStructure, exif_block_is_big_endian_with_the_directory_at_eight)
{
    FF::PContainerNode exif("IFD0");
    FF::PDataNode artist;
    artist->name = "Artist";
    artist.AddValue(QStringLiteral("Jane"));
    exif.AddNode(artist);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    FF::PsdFileStruct w(&buffer, 1);
    // A directory without entries writes nothing at all, not even the framing, and returns 0.
    EXPECT_EQ(w.WriteEXIF(FF::PContainerNode("IFD0")), 0u);
    EXPECT_TRUE(bytes.isEmpty());
    EXPECT_GT(w.WriteEXIF(exif), 12u);
    EXPECT_EQ(rd16(bytes, 4), 1058);
    // MM marks big-endian order, followed by 42 and the directory offset 8 counted from this
    // point. The explicit length is needed because the text contains zero bytes.
    EXPECT_EQ(bytes.mid(12, 8), QByteArray("\x4D\x4D\x00\x2A\x00\x00\x00\x08", 8));
}

TEST_F(PsdStructure, written_section_has_blocks_in_order_and_reads_back)
{
    Doc::shared_ptr<Doc::MetaData> meta(new Doc::MetaData);
    meta->rwGetSection("IPTC")->SetValue("Keywords", QStringLiteral("harbour"));
    meta->rwGetSection("TAVNO")->SetValue("GuidelinesHorz", QStringLiteral("12.5;"));
    FF::PContainerNode exif("IFD0");
    FF::PDataNode artist;
    artist->name = "Artist";
    artist.AddValue(QStringLiteral("Jane"));
    exif.AddNode(artist);

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    FF::PsdFileStruct w(&buffer, 1);
    w.xResolution = 240;
    w.yResolution = 240;
    DS::PixelPlane plane(DS::ChannelSet::standardChannels(DS::CS_RGB, true), DS::CT_UInt8, SizeT<int>(40, 30));
    // Has to run before the section is written: it fills the thumbnail header and JPEG that go
    // into block 1036.
    w.MakeThumbnail(plane);
    w.iccProfile = QByteArray(100, '\x22');
    w.alphaIdentifiers = {0};
    w.selectedLayerIds = {4, 2, 4};
    const std::uint32_t length = w.WriteImageResources(meta, exif, true);
    // The returned length leaves out its own 4-byte field, just as the value stored in that field
    // does.
    ASSERT_EQ(bytes.size(), int(4 + length));
    EXPECT_EQ(rd32(bytes, 0), length);
    std::vector<int> ids;
    for (int at = 4; at + 12 <= bytes.size();) {
        ASSERT_EQ(bytes.mid(at, 4), QByteArray("8BIM"));
        ids.push_back(rd16(bytes, at + 4));
        EXPECT_EQ(rd16(bytes, at + 6), 0);
        const std::uint32_t d = rd32(bytes, at + 8);
        // Names are empty here, so the framing is 12 bytes. The data size is rounded up to even: 5
        // becomes 6, and 6 stays 6. Without this the walk would lose the next signature after an
        // odd block.
        at += 12 + int((d + 1) & ~1u);
    }
    EXPECT_EQ(ids, std::vector<int>({1005, 1024, 1028, 1032, 1035, 1036, 1039, 1053, 1058, 1069}));

    PsdBuilder b;
    // The section's length field is cut off because the builder expects the bare blocks.
    b.resources = bytes.mid(4);
    OpenedPsd o(b.build());
    EXPECT_DOUBLE_EQ(o.psd.xResolution, 240.0);
    EXPECT_EQ(o.psd.iccProfile, QByteArray(100, '\x22'));
    // Equal even when the JPEG has an odd size, since writing pads the member in the writer too.
    EXPECT_EQ(o.psd.thumbnailJpeg, w.thumbnailJpeg);
    EXPECT_EQ(o.psd.thumbnailHeader.width, 40u);
    EXPECT_EQ(o.psd.alphaIdentifiers, std::set<std::uint32_t>({0}));
    // The identifiers are held as a set, so the repeated 4 is stored once.
    EXPECT_EQ(o.psd.selectedLayerIds, std::set<std::uint32_t>({2, 4}));
    EXPECT_EQ(o.root.FindContainer("/TMP/IFD0").GetDataNode("Artist").GetStringValue(0), QStringLiteral("Jane"));
    EXPECT_EQ(o.root.GetSubContainer("IPTC").GetDataNode("Keywords").GetStringValue(0), QStringLiteral("harbour"));
    EXPECT_EQ(o.root.GetSubContainer("TAVNO").GetDataNode("GuidelinesHorz").GetStringValue(0),
              QStringLiteral("12.5;"));
}

TEST_F(PsdStructure, a_bare_section_holds_resolution_and_url_only)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    FF::PsdFileStruct w(&buffer, 1);
    // A null metadata pointer and an empty directory are allowed and just leave out their blocks.
    // The resolution is written even though nobody set it.
    const std::uint32_t length = w.WriteImageResources(Doc::shared_ptr<Doc::MetaData>(), FF::PContainerNode(), false);
    const std::uint32_t url = std::uint32_t(std::strlen(FF::TavnoSoftware));
    // 28 for the resolution block, 12 of framing and the address text filled up to an even size.
    EXPECT_EQ(length, 28u + 12u + ((url + 1) & ~1u));
    EXPECT_EQ(rd16(bytes, 4 + 4), 1005);
    // 4 bytes of section length, 28 of resolution block and 4 of signature lead to the identifier
    // of the second block.
    EXPECT_EQ(rd16(bytes, 4 + 28 + 4), 1035);
}
