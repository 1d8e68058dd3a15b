// Seeded corruption, truncation and forged sizes of PSD and PSB files through every entry point
// of the format: no fault, no endless work and no large allocation; a damaged file is read or
// refused with one of the format's messages. A program of its own, which watches the size of
// every heap request.

#include "PsdTestSupport.h"
#include "../LargestAllocation.h"
#include "../MutateBytes.h"
#include "../TiffBytes.h"
#include "PsdDocumentBuilder.h"
#include "PsdLayerBuilder.h"

#include "document/DocumentData.h"
#include "document/LayerGroup.h"
#include "document/MetaData.h"
#include "document/RasterLayer.h"
#include "document/Snapshots.h"
#include "document/TextLayer.h"
#include "formats/FileFormatError.h"
#include "formats/psd/PsdTextLayer.h"

#include <QBuffer>

#include <QImage>
#include <QSet>
#include <QTemporaryDir>

#include <functional>
#include <limits>
#include <random>

using namespace PsdTest;

namespace {

#ifdef TAVNO_SLOW_SANITIZER
// Sets the loop counts of the byte-change tests. The test over our own layered saves runs a
// quarter of it for each seed, 50 here and 150 in the other branch, so keep the value well above
// 4.
constexpr int kMutantsPerFile = 200;
// A divisor for the step between cuts, not an exact count. The step is rounded down, so a file of
// 1050 bytes cut with 100 gets a step of 10 and 105 cuts.
constexpr int kCutsPerFile = 40;
#else
constexpr int kMutantsPerFile = 600;
constexpr int kCutsPerFile = 100;
#endif
// Every request for these small files stays far below this.
constexpr std::size_t kLargestRequest = 64u << 20;

// Drops every Qt message while a test runs, since thousands of damaged inputs could otherwise bury
// the test output in warnings.
void quietHandler(QtMsgType, const QMessageLogContext&, const QString&)
{ }

// A compression word changed to ZIP hands zlib's own text on, as the deflate codecs do.
bool isZlibMessage(const QString& text)
{
    // These are beginnings and not whole texts, because zlib completes them in several ways, such
    // as "incorrect header check" and "incorrect data check". They are matched at the start of the
    // message only.
    static const QStringList prefixes = {
        QStringLiteral("incorrect "), QStringLiteral("invalid "),  QStringLiteral("unknown compression"),
        QStringLiteral("too many "),  QStringLiteral("header crc"), QStringLiteral("data error"),
        QStringLiteral("stream error"), QStringLiteral("buffer error"), QStringLiteral("need dictionary"),
    };
    for (const QString& p : prefixes)
        if (text.startsWith(p))
            return true;
    return false;
}

// Common ground of the tests: a temporary directory for the ImageMagick files, the seed files
// themselves and one routine that drives every reader over a byte array. GoogleTest builds a new
// object for each test, so the failure count starts at 0 each time.
class PsdHostile : public FormatsTestBase {
protected:
    void SetUp() override
    {
        FormatsTestBase::SetUp();
        // A fatal failure here leaves SetUp before the handler is swapped. GoogleTest still calls
        // TearDown, which then installs the initial null of the saved handler, and Qt takes null
        // as its default handler.
        ASSERT_TRUE(dir.isValid());
        previous = qInstallMessageHandler(&quietHandler);
    }
    void TearDown() override { qInstallMessageHandler(previous); }

    // Files of ImageMagick in several modes, and one with every resource our writers make.
    std::vector<std::pair<std::string, QByteArray>> fixtures()
    {
        // Gives pairs of a name for SCOPED_TRACE and the file's bytes. The picture is 33 pixels
        // wide, so a row of the 1-bit file ends inside a byte: 33 bits need 5 bytes.
        std::vector<std::pair<std::string, QByteArray>> out;
        const QString photoPath = dir.filePath(QStringLiteral("photo.ppm"));
        writeFile(photoPath, toPnm(photo(33, 21, 3, 3), 33, 21, 3));
        const std::vector<std::pair<const char*, QStringList>> made = {
            {"rgb8_rle.psd", {"-depth", "8"}},
            {"cmyk16_rle.psd", {"-colorspace", "cmyk", "-depth", "16"}},
            {"gray8_raw.psd", {"-colorspace", "gray", "-depth", "8", "-compress", "none"}},
            {"bitmap.psd", {"-monochrome", "-depth", "1"}},
            {"indexed.psd", {"-depth", "8", "-colors", "50", "-type", "palette"}},
            {"rgb8.psb", {"-depth", "8"}},
        };
        for (const auto& [name, options] : made) {
            const QString target = dir.filePath(QString::fromLatin1(name));
            QStringList args{photoPath};
            args += options;
            // The "PSB:" prefix names the output format to ImageMagick explicitly; the other
            // targets are chosen by their extension.
            args << (QString::fromLatin1(name).endsWith(QLatin1String(".psb")) ? QStringLiteral("PSB:") : QString()) +
                        target;
            // EXPECT and not ASSERT, because the fatal macros return without a value and cannot
            // stand in a function that returns one. If convert fails, the bytes may be empty, and
            // the tests that compute section offsets must check the size first.
            EXPECT_EQ(run(QStringLiteral("convert"), args).code, 0);
            out.emplace_back(name, readFile(target));
        }
        out.emplace_back("our_resources", ourResources());
        return out;
    }

    // Resolution, IPTC, guides, URL, thumbnail, profile, alpha identifier 0, EXIF, then a layer
    // section of 0 bytes and a PackBits composite with Alpha.
    QByteArray ourResources()
    {
        Doc::shared_ptr<Doc::MetaData> meta(new Doc::MetaData);
        meta->rwGetSection("IPTC")->SetValue("Keywords", QVariantList({QStringLiteral("a"), QStringLiteral("b")}));
        meta->rwGetSection("TAVNO")->SetValue("GuidelinesHorz", QStringLiteral("1;2.5;"));
        FF::PContainerNode exif("IFD0");
        FF::PDataNode artist;
        artist->name = "Artist";
        artist.AddValue(QStringLiteral("Jane"));
        exif.AddNode(artist);
        DS::PixelPlane plane(DS::ChannelSet::standardChannels(DS::CS_RGB, true), DS::CT_UInt8, SizeT<int>(24, 16));
        // The buffer writes straight into this array and lives in the inner scope, so it is gone
        // before the array is joined with the tail.
        QByteArray head;
        {
            QBuffer buffer(&head);
            buffer.open(QIODevice::ReadWrite);
            FF::PsdFileStruct psd(&buffer, 1);
            // Channel count, size, depth and mode must agree with the builder's values below: the
            // header of the result comes from this structure, while the image data come from the
            // builder.
            psd.channelCount = 4;
            psd.width = 24;
            psd.height = 16;
            psd.bitDepth = 8;
            psd.colorMode = 3;
            psd.iccProfile = QByteArray(130, '\x33');
            psd.alphaIdentifiers = {0};
            psd.WriteHeader();
            psd.WriteColorModeData();
            psd.MakeThumbnail(plane);
            psd.WriteImageResources(meta, exif, true);
        }
        PsdBuilder b;
        b.channels = 4;
        b.width = 24;
        b.height = 16;
        b.compression = 1;
        // The mask keeps the value in a byte: channel 3 at (23, 15) gives 120 + 69 + 75 = 264,
        // stored as 8. Neighbours differ, so packBits finds no repeats and stores each row as one
        // literal of 1 + 24 bytes.
        b.rows = rows8(4, 24, 16, [](int c, int x, int y) { return (c * 40 + x * 3 + y * 5) & 0xFF; });
        const QByteArray tail = b.build();
        // Our header and resources, then the builder's layer section and image data.
        const int builderData = 26 + 4 + 4;
        return head + tail.mid(builderData);
    }

    // Every entry point on the bytes; a failure must carry one of the format's messages.
    void readEverything(const QByteArray& bytes)
    {
        // Compared as whole strings, so a message reworded in the format has to be changed here
        // too.
        static const QSet<QString> messages = {
            QStringLiteral("Bad File Format"),    QStringLiteral("Unsupported color space!"),
            QStringLiteral("Unsupported bit depth!"), QStringLiteral("Read error!"),
            QStringLiteral("Damaged file!"),      QStringLiteral("Seek error!"),
        };
        FF::FileFormatPSD format;
        // A refusal is as good as a successful read here; it is counted and its message checked.
        // The callers use the count to show that their damage reached the readers at all. The
        // message is read right after the call it belongs to, since one format object serves all
        // the calls.
        auto check = [&](bool ok, const char* what) {
            if (ok)
                return;
            ++failures;
            EXPECT_TRUE(messages.contains(format.lastError) || isZlibMessage(format.lastError))
                << what << ": " << format.lastError.toStdString();
        };
        {
            // Each call gets a device of its own, because a reader leaves the position wherever it
            // stopped and the next must start at byte 0.
            ByteDevice d(bytes);
            DS::PixelPlane plane;
            FF::ProfileRef profile;
            FF::MetaDataRef meta(new Doc::MetaData);
            QImage thumbnail;
            check(format.LoadPlane(&d.buffer, plane, profile, meta, &thumbnail, nullptr), "LoadPlane");
        }
        {
            ByteDevice d(bytes);
            FF::MetaDataRef meta(new Doc::MetaData);
            check(format.LoadMetaInfo(&d.buffer, meta), "LoadMetaInfo");
        }
        {
            ByteDevice d(bytes);
            FF::ImageInfoStruct info;
            check(format.GetImageInfo(&d.buffer, info), "GetImageInfo");
        }
        {
            // The result is not looked at: this call has no success flag to check, and the test
            // asks only that it returns.
            ByteDevice d(bytes);
            format.GetThumbnailSizes(&d.buffer);
        }
        {
            ByteDevice d(bytes);
            QImage image;
            check(format.LoadThumbnail(&d.buffer, image, 64, nullptr), "LoadThumbnail");
        }
        {
            ByteDevice d(bytes);
            Doc::snapshots_t states;
            check(format.LoadData(&d.buffer, states, nullptr), "LoadData");
        }
    }

    QTemporaryDir dir;
    // Adds up over all inputs of a test, so one refusal among all the files is enough for the
    // tests that expect a count above 0.
    int failures = 0;
    QtMessageHandler previous = nullptr;
};

// Offsets of the sections of a well-formed file.
struct Sections {
    int colourMode = 26;
    int resources = 0;
    int layers = 0;
    int image = 0;
    explicit Sections(const QByteArray& b)
    {
        // 26 bytes of header and the 4-byte length of the colour mode data, then the data
        // themselves. Without such data the resources start at 30, with a palette of 768 bytes at
        // 798. The offset is that of the section's length field, not of its contents, as with the
        // layer section below.
        resources = 30 + int(rd32(b, 26));
        layers = resources + 4 + int(rd32(b, resources));
        // The version word at offset 4 decides the width of the layer section's length: 8 bytes in
        // a PSB, 4 in a PSD. The image offset found from it is that of the compression word. The
        // lengths are believed as they stand, so build this from an undamaged file and not from a
        // mutant.
        const bool psb = rd16(b, 4) == 2;
        const std::uint64_t length = psb ? (std::uint64_t(rd32(b, layers)) << 32 | rd32(b, layers + 4)) : rd32(b, layers);
        image = layers + (psb ? 8 : 4) + int(length);
    }
};

// Overwrites four bytes in place, high byte first, and leaves the size alone, so offsets computed
// before stay valid. The caller must make sure that at + 4 lies within the array.
void put32(QByteArray& b, int at, std::uint32_t v)
{
    b[at] = char(v >> 24);
    b[at + 1] = char(v >> 16);
    b[at + 2] = char(v >> 8);
    b[at + 3] = char(v);
}

} // namespace

TEST_F(PsdHostile, seeded_byte_changes_never_fault_or_allocate_much)
{
    // A fixed seed gives the same mutants on every run, so a failure can be repeated. One
    // generator runs through all the fixtures: adding a file or a draw in the middle changes the
    // mutants of everything after it.
    std::mt19937 random(20241218u);
    for (const auto& [name, original] : fixtures()) {
        SCOPED_TRACE(name);
        // Stops before the section offsets are computed, which would read past the end of an empty
        // file left by a failed convert.
        ASSERT_GT(original.size(), 100);
        const Sections s(original);
        // Starts the measure after the fixtures are made, so their own allocations do not count.
        // The largest request is then that of all mutants of this one file.
        LargestAllocation::reset();
        for (int k = 0; k < kMutantsPerFile; ++k) {
            QByteArray mutant = original;
            const int changes = 1 + int(random() % 6);
            for (int c = 0; c < changes; ++c) {
                // Most changes fall into the header, the resources and the layer length.
                const bool front = random() % 3 != 0;
                // Two draws in three stay in front of the image data; the extra 2 takes in the
                // compression word. The size is asked anew for every change, because mutateAt gets
                // the array by reference and may change its length.
                const int span = front ? std::min(int(mutant.size()), s.image + 2) : int(mutant.size());
                const int at = int(random() % unsigned(std::max(1, span)));
                // An array emptied by earlier changes has a span of 0. The maximum with 1 above
                // avoids a remainder by zero, and the position 0 it yields is then skipped here.
                if (at >= mutant.size())
                    continue;
                mutateAt(mutant, at, random);
            }
            readEverything(mutant);
        }
        // Where the allocator is not watched there is no figure to compare, so the check is left
        // out instead of passing on nothing.
        if (LargestAllocation::tracking())
            EXPECT_LT(LargestAllocation::largest(), kLargestRequest);
    }
    // Mutants that all loaded would mean the changes hit nothing that matters, and the checks of
    // the messages would have proved nothing.
    EXPECT_GT(failures, 0);
}

TEST_F(PsdHostile, truncation_anywhere_never_faults)
{
    for (const auto& [name, original] : fixtures()) {
        SCOPED_TRACE(name);
        LargestAllocation::reset();
        // At least 1, or a file shorter than the divisor would give a step of 0 and an endless
        // loop. The cuts begin with the empty file and stop short of the whole one: 5000 bytes
        // with 100 cuts are tried at 0, 50 and so on up to 4950.
        const int step = std::max(1, int(original.size()) / kCutsPerFile);
        for (int cut = 0; cut < original.size(); cut += step)
            readEverything(original.left(cut));
        if (LargestAllocation::tracking())
            EXPECT_LT(LargestAllocation::largest(), kLargestRequest);
    }
    EXPECT_GT(failures, 0);
}

TEST_F(PsdHostile, forged_sizes_fail_or_read_without_large_requests)
{
    const QByteArray base = ourResources();
    const Sections s(base);
    // The first resource block's data length field: "8BIM", id, empty name.
    const int firstLength = s.resources + 4 + 4 + 2 + 2;
    // One big-endian 32-bit field overwritten at a byte offset, and whether LoadPlane must still
    // succeed.
    struct Forge {
        const char* name;
        int at;
        std::uint32_t value;
        bool opens;
    };
    // The header holds the height at 14 and the width at 18. A forged length of a whole section
    // must refuse the file, as it moves all that follows. The two rows that forge a single block
    // expect success, because the resource section's own length is untouched and still tells where
    // the layers begin.
    const Forge forges[] = {
        {"width_30000", 18, 30000, false},
        {"height_300000", 14, 300000, false},
        {"width_over_psb_limit", 18, 300001, false},
        {"colour_mode_length_huge", 26, 0xFFFFFFF0u, false},
        {"resources_length_huge", s.resources, 0xFFFFFFF0u, false},
        {"first_block_length_huge", firstLength, 0x7FFFFFF0u, true},
        {"first_block_length_all_ones", firstLength, 0xFFFFFFFFu, true},
        {"layer_section_huge", s.layers, 0xFFFFFFF0u, false},
    };
    FF::FileFormatPSD format;
    for (const Forge& f : forges) {
        SCOPED_TRACE(f.name);
        // A new copy for each row, so the forged fields do not add up.
        QByteArray bytes = base;
        put32(bytes, f.at, f.value);
        LargestAllocation::reset();
        ByteDevice d(bytes);
        DS::PixelPlane plane;
        FF::ProfileRef profile;
        FF::MetaDataRef meta(new Doc::MetaData);
        QImage thumbnail;
        const bool ok = format.LoadPlane(&d.buffer, plane, profile, meta, &thumbnail, nullptr);
        EXPECT_EQ(ok, f.opens) << format.lastError.toStdString();
        if (!ok)
            EXPECT_TRUE(format.lastError == QStringLiteral("Damaged file!") ||
                        format.lastError == QStringLiteral("Read error!"))
                << format.lastError.toStdString();
        if (LargestAllocation::tracking())
            EXPECT_LT(LargestAllocation::largest(), kLargestRequest);
        // The figures above are for LoadPlane alone; this pass puts the same bytes through the
        // other entry points and checks their messages.
        readEverything(bytes);
    }

    // Every resource block's length forged in turn: each reader bounds what it takes.
    std::vector<int> lengths;
    // Walks the blocks of the unchanged file. A block here is 12 bytes of signature, id, empty
    // padded name and length, then data padded to even: 130 bytes of data advance by 142, 5 bytes
    // by 18. A resource written with a name would shift the length field and break this walk.
    for (int at = s.resources + 4; at + 12 <= s.layers;) {
        lengths.push_back(at + 8);
        at += 12 + int((rd32(base, at + 8) + 1) & ~1u);
    }
    // Guards against a walk that ends early, which would let the loops below pass after trying few
    // blocks or none.
    ASSERT_GE(lengths.size(), 8u);
    for (int at : lengths)
        for (std::uint32_t value : {0u, 1u, 27u, 29u, 0x00FFFFFFu, 0x7FFFFFFFu, 0xFFFFFFFEu}) {
            QByteArray bytes = base;
            put32(bytes, at, value);
            // Reset for every value, so the position and value printed on a failure are those that
            // caused the request.
            LargestAllocation::reset();
            readEverything(bytes);
            if (LargestAllocation::tracking())
                EXPECT_LT(LargestAllocation::largest(), kLargestRequest) << at << " " << value;
        }
}

TEST_F(PsdHostile, thirty_thousand_square_over_a_hundred_bytes_fails_at_once)
{
    // The builder gets no rows, so it writes neither row lengths nor samples. The 100 appended
    // bytes are all the image data there are, where raw samples would take 30000 x 30000 x 3 =
    // 2,700,000,000 bytes and the run-length table alone 180,000.
    PsdBuilder b;
    b.width = 30000;
    b.height = 30000;
    b.compression = 1;
    QByteArray bytes = b.build() + QByteArray(100, '\x01');
    for (int compression : {0, 1, 2}) {
        SCOPED_TRACE(compression);
        QByteArray file = bytes;
        // The offset of the compression word, 38: the header and three empty sections with 4-byte
        // lengths. The word is big-endian, so the number goes into its second byte.
        const int at = 26 + 4 + 4 + 4;
        file[at] = 0;
        file[at + 1] = char(compression);
        LargestAllocation::reset();
        ByteDevice d(file);
        FF::FileFormatPSD format;
        DS::PixelPlane plane;
        FF::ProfileRef profile;
        FF::MetaDataRef meta;
        EXPECT_FALSE(format.LoadPlane(&d.buffer, plane, profile, meta, nullptr, nullptr));
        EXPECT_EQ(format.lastError, QStringLiteral("Damaged file!"));
        if (LargestAllocation::tracking())
            EXPECT_LT(LargestAllocation::largest(), std::size_t(1) << 20);
    }
}

TEST_F(PsdHostile, short_wide_composites_need_data_for_whole_tile_rows)
{
    // Rows of 300000 samples, each 64th of another value: Deflate makes a few KB of them, while
    // the plane's tiles keep 64 rows.
    auto composite = [](std::uint32_t w, std::uint32_t h, std::uint16_t depth, std::uint16_t compression,
                        bool noise) {
        // Builds a three-channel PSB, as these widths exceed the 30000 a PSD allows. Every row is
        // made in its stored form and also added to one array in channel order, which is what the
        // Deflate variant compresses as a single stream.
        PsdBuilder b;
        b.version = 2;
        b.width = w;
        b.height = h;
        b.depth = depth;
        b.compression = compression;
        const int bytes = depth / 8;
        std::mt19937 random(5);
        QByteArray all;
        b.rows.resize(3);
        for (int c = 0; c < 3; ++c)
            for (std::uint32_t y = 0; y < h; ++y) {
                QByteArray row(int(w) * bytes, '\x10');
                // Noise keeps 7 random bits of each byte, so Deflate cannot shrink it much below
                // 7/8 of its size. Otherwise the index is that of the sample and not of the byte:
                // with 4 bytes a sample, bytes 252 to 255 form sample 63 and get the other value.
                for (int i = 0; i < row.size(); ++i)
                    if (noise)
                        row[i] = char(random() & 0x7F);
                    else if (i / bytes % 64 == 63)
                        row[i] = '\x40';
                b.rows[std::size_t(c)].push_back(row);
                all.append(row);
            }
        if (compression != 2)
            return b.build();
        // For any compression but 1 the builder appends its rows as they are. They are cleared so
        // that the file ends with the compression word and the zlib stream can follow it directly.
        b.rows.clear();
        // qCompress puts the length before the zlib stream.
        return b.build() + qCompress(all, 9).mid(4);
    };
    struct Case {
        const char* name;
        QByteArray file;
        bool loads;
    };
    // With tiles of 64 rows, one 32-bit row of 300000 in three channels needs 300000 x 64 x 4 x 3
    // = 230,400,000 bytes for 3,600,000 bytes of samples. At a width of 100000 and 8 bits the
    // tiles take 19,200,000 bytes, whether 1 row is filled or 32. The last three cases keep the
    // refusal from catching ordinary wide images.
    const Case cases[] = {
        {"Deflate, 32 bits, one row of 300000", composite(300000, 1, 32, 2, false), false},
        {"Deflate, 8 bits, 4 rows of 300000", composite(300000, 4, 8, 2, false), false},
        {"Deflate, 8 bits, one row of 100000 of noise", composite(100000, 1, 8, 2, true), true},
        {"run-length, 8 bits, one row of 100000", composite(100000, 1, 8, 1, false), true},
        {"Deflate, 8 bits, 32 rows of 100000", composite(100000, 32, 8, 2, false), true},
    };
    FF::FileFormatPSD format;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ByteDevice d(c.file);
        DS::PixelPlane plane;
        FF::ProfileRef profile;
        FF::MetaDataRef meta(new Doc::MetaData);
        // Taken right before the load, so that the difference leaves out the peak already reached
        // while the test files were built.
        const long peakBefore = LargestAllocation::peakKilobytes();
        const bool ok = format.LoadPlane(&d.buffer, plane, profile, meta, nullptr, nullptr);
        if (!c.loads) {
            EXPECT_FALSE(ok);
            EXPECT_EQ(format.lastError, QStringLiteral("Damaged file!"));
            EXPECT_LT(LargestAllocation::peakKilobytes() - peakBefore, LargestAllocation::kLoadKilobytes);
            continue;
        }
        ASSERT_TRUE(ok) << format.lastError.toStdString();
        EXPECT_GT(plane.width(), 0);
        // The expected size is read back from the file's own header, width at 18 and height at 14.
        EXPECT_EQ(plane.width(), int(rd32(c.file, 18)));
        EXPECT_EQ(plane.height(), int(rd32(c.file, 14)));
    }
}

namespace {

// A layer with transparency and red, green and blue over a w × h rectangle of raw samples.
LayerRecord hostileLayer(const QByteArray& name, int w = 3, int h = 2)
{
    LayerRecord r;
    r.bottom = h;
    r.right = w;
    r.name = name;
    // The list index is the channel number plus one, so channels[1] is red. The samples tell the
    // channels apart: 0x3F for transparency, 0x40 red, 0x41 green and 0x42 blue. Tests below
    // compare with these values.
    for (int c = -1; c < 3; ++c)
        r.channels.push_back({std::int16_t(c), rawChannel(QByteArray(w * h, char(0x40 + c)))});
    return r;
}

} // namespace

TEST_F(PsdHostile, forged_layer_records_hold_no_pixels_they_cannot_have_and_keep_their_neighbours)
{
    struct Forge {
        const char* name;
        std::function<void(LayerRecord&)> forge;
        // The forged record's first channel holds no pixels.
        bool empty;
    };
    // The rectangles claim more than the 6 stored samples can fill, have a width of 3 - 10 = -7,
    // or a width of 4294967295 that overflows 32 bits. The declared length changes the record
    // only, not the data written. In the block forged with put32, offset 8 is the length after
    // signature and key.
    const Forge forges[] = {
        {"rect_30000_square", [](LayerRecord& r) { r.bottom = r.right = 30000; }, true},
        {"rect_negative_width", [](LayerRecord& r) { r.left = 10; }, true},
        {"rect_corners_at_int_limits",
         [](LayerRecord& r) {
             r.left = std::numeric_limits<std::int32_t>::min();
             r.right = std::numeric_limits<std::int32_t>::max();
         },
         true},
        {"channel_length_all_ones", [](LayerRecord& r) { r.channels[0].declared = 0xFFFFFFFFLL; }, false},
        {"extra_blocks_past_their_end", [](LayerRecord& r) { r.blocks = tagged("luni", u32(0x7FFFFFFF)); }, false},
        {"luni_count_beyond_its_block", [](LayerRecord& r) { r.blocks = tagged("luni", u32(0x7FFFFFFF) + "ab"); },
         false},
        {"block_longer_than_extra_data",
         [](LayerRecord& r) {
             QByteArray b = tagged("brst", u32(1));
             put32(b, 8, 0x7FFFFFF0u);
             r.blocks = b + tagged("lnsr", QByteArray("cont"));
         },
         false},
        {"ranges_of_many_channels", [](LayerRecord& r) { r.ranges = QByteArray(8 * 200, '\x10'); }, false},
    };
    for (const Forge& f : forges) {
        SCOPED_TRACE(f.name);
        LayerRecord forged = hostileLayer("forged");
        f.forge(forged);
        // All records come first and then the channel data in the same order. A false length in
        // the middle record can therefore shift where the data of the layer above are looked for,
        // but not those of the layer below. Hence names are checked on both neighbours and pixels
        // only on the lower one.
        const std::vector<LayerRecord> records = {hostileLayer("below"), forged, hostileLayer("above")};
        LargestAllocation::reset();
        LayeredPsd file(layeredFile(layerSection(layerRecords(records, 1), 1)));
        if (LargestAllocation::tracking())
            EXPECT_LT(LargestAllocation::largest(), kLargestRequest);
        ASSERT_EQ(file.psd.layers.size(), 3u);
        EXPECT_EQ(file.psd.layers[0].name, QStringLiteral("below"));
        EXPECT_EQ(file.psd.layers[2].name, QStringLiteral("above"));
        // The record below keeps its pixels whatever the forged one says.
        ASSERT_TRUE(file.psd.layers[0].channels[1].data);
        std::vector<std::uint8_t> red(6);
        DS::getData(*file.psd.layers[0].channels[1].data, Tavno::Detail::RectT<int>(0, 0, 3, 2), red.data(), 3);
        EXPECT_EQ(red, std::vector<std::uint8_t>(6, 0x40));
        const FF::ChannelStruct& first = file.psd.layers[1].channels[0];
        if (f.empty) {
            ASSERT_TRUE(first.data);
            // Widened before multiplying, so that two large sides cannot overflow to a
            // harmless-looking product. Either side being 0 is enough.
            EXPECT_EQ(std::int64_t(first.data->width()) * first.data->height(), 0);
        }
    }
}

// A PSB side may reach 300000, yet a layer or mask of a file of a kilobyte spans no more pixels
// than its bytes could encode: a rectangle of that side, or a 1 x 1 mask far from the 4 x 2
// document, loads without building channels of that size; what the document shows stays.
TEST_F(PsdHostile, a_psb_layer_or_mask_far_larger_than_its_data_costs_no_channel_of_that_size)
{
    struct Case {
        const char* name;
        std::int32_t layerSide;     // the layer's rectangle from (0, 0)
        std::int32_t maskAt;        // a 1 x 1 mask at (maskAt, maskAt), or none when 0
        std::uint8_t maskDefault;
        // The value -2 marks the near mask, whose expected value differs from pixel to pixel and
        // is worked out in the loop at the end.
        int shownMask;              // the mask over each document pixel, or -1 for no mask
        bool pixels;                // the layer keeps its 3 x 2 samples
    };
    const Case cases[] = {
        {"layer_299000_square", 299000, 0, 0, -1, false},
        {"mask_far_above_left", 3, -299000, 0, 0, true},
        {"mask_far_above_left_default_white", 3, -299000, 255, 255, true},
        {"mask_far_below_right", 3, 298000, 255, 255, true},
        {"mask_near", 3, 1, 255, -2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LayerRecord layer = hostileLayer("layer");
        // The huge layer gets channels of a bare compression word with no samples, so nothing in
        // the file backs its rectangle. The other cases keep the 3 x 2 layer and its samples.
        if (c.layerSide != 3) {
            layer.bottom = layer.right = c.layerSide;
            for (LayerRecord::Entry& e : layer.channels)
                e.data = rawChannel(QByteArray());
        }
        if (c.maskAt != 0) {
            // Twenty bytes of mask data: four 32-bit edges, the default colour, a flags byte and
            // two bytes of padding. Both coordinates are equal, so top and left share a value, as
            // do bottom and right.
            QByteArray m;
            be32(m, std::uint32_t(c.maskAt));
            be32(m, std::uint32_t(c.maskAt));
            be32(m, std::uint32_t(c.maskAt + 1));
            be32(m, std::uint32_t(c.maskAt + 1));
            m.append(char(c.maskDefault));
            m.append('\0');
            m.append(QByteArray(2, '\0'));
            layer.mask = m;
            // Channel -2 is the layer mask in the format. Its single raw sample matches the 1 x 1
            // rectangle.
            layer.channels.push_back({-2, rawChannel(QByteArray(1, char(0x77)))});
        }
        // The version goes to all three helpers and must agree: it sets the width of the channel
        // lengths, of the layer info length and of the section length, 8 bytes each in a PSB.
        const QByteArray bytes = layeredFile(layerSection(layerRecords({layer}, 2), 2), 2);
        ASSERT_LT(bytes.size(), 1024);
        FF::FileFormatPSD format;
        ByteDevice d(bytes);
        Doc::snapshots_t states;
        bool ok = false;
        const auto cost = LargestAllocation::costOf([&] { ok = format.LoadData(&d.buffer, states, nullptr); });
        ASSERT_TRUE(ok) << format.lastError.toStdString();
        if (LargestAllocation::tracking()) {
            // Both figures are limited, because a huge channel made of many small tiles would show
            // in the total and not in the largest request.
            EXPECT_LT(cost.largestRequest, kLargestRequest);
            EXPECT_LT(cost.requestedBytes, kLargestRequest);
        }
        ASSERT_EQ(states.snapshots.size(), 1u);
        const Doc::LayerGroup& root = *states.snapshots.back().document->GetRootGroup();
        ASSERT_EQ(root.Children().size(), 1u);
        const auto* raster = dynamic_cast<const Doc::RasterLayer*>(root.Children()[0].get());
        ASSERT_TRUE(raster);
        EXPECT_EQ(raster->Name(), QStringLiteral("layer"));
        if (c.pixels) {
            ASSERT_TRUE(raster->Plane());
            ASSERT_EQ(raster->Plane()->size(), SizeT<int>(3, 2));
            EXPECT_EQ(channelOf<std::uint8_t>(*raster->Plane(), DS::Green), std::vector<std::uint8_t>(6, 0x41));
        } else if (raster->Plane()) {
            // The oversized layer may come back with no plane or with one of zero area; both hold
            // no pixels.
            EXPECT_EQ(std::int64_t(raster->Plane()->width()) * raster->Plane()->height(), 0);
        }
        if (c.shownMask == -1) {
            EXPECT_FALSE(raster->Mask());
            continue;
        }
        ASSERT_TRUE(raster->Mask());
        const DS::DataChannel& mask = *raster->Mask();
        const Tavno::Detail::PointT<int> at = raster->MaskOffset();
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x) {
                std::uint8_t v = 0;
                // Turns a document pixel into mask coordinates. With an offset of (1, 1), pixel
                // (1, 1) reads mask pixel (0, 0) and pixel (3, 0) reads (2, -1), outside the
                // stored sample, where the default colour is expected.
                DS::getData(mask, Tavno::Detail::RectT<int>(x - at.x, y - at.y, x - at.x + 1, y - at.y + 1), &v, 1);
                // The near mask covers (1, 1) with its sample; the rest is the default colour.
                const int expected = c.shownMask == -2 ? (x == 1 && y == 1 ? 0x77 : c.maskDefault) : c.shownMask;
                EXPECT_EQ(int(v), expected) << x << ", " << y;
            }
    }
}

TEST_F(PsdHostile, damaged_layer_sections_end_the_list_without_reading_misplaced_data)
{
    // A record signature that is not "8BIM": the records before it stay, without pixels.
    LayerRecord bad = hostileLayer("bad");
    bad.signature = "XXXX";
    {
        LayeredPsd file(layeredFile(layerSection(layerRecords({hostileLayer("kept"), bad}, 1), 1)));
        ASSERT_EQ(file.psd.layers.size(), 1u);
        EXPECT_TRUE(file.psd.damagedRecords);
        // Channel data begin after the last record. When a record cannot be read that place is
        // unknown, so the layer kept must not be given pixels from a guessed position.
        for (const FF::ChannelStruct& c : file.psd.layers[0].channels)
            EXPECT_FALSE(c.data);
    }
    // A mask length the mask fields cannot fit in, and a count of records the section cannot hold.
    LayerRecord shortMask = hostileLayer("mask");
    // Five bytes cannot hold even the four 32-bit edges of a mask rectangle, which take 16.
    shortMask.mask = QByteArray(5, '\0');
    // The count is a signed 16-bit word. The second input claims 32767 records and has one; the
    // third claims -32768, whose magnitude does not fit 16 bits, and has none. With no record
    // written, the version given to the third has no effect on its bytes.
    for (const QByteArray& info :
         {layerRecords({shortMask}, 1), layerRecords({hostileLayer("one")}, 1, 32767), layerRecords({}, 2, -32768)}) {
        LargestAllocation::reset();
        LayeredPsd file(layeredFile(layerSection(info, 1)));
        EXPECT_FALSE(file.read);
        EXPECT_LE(file.psd.layers.size(), 1u);
        if (LargestAllocation::tracking())
            EXPECT_LT(LargestAllocation::largest(), kLargestRequest);
    }
}

TEST_F(PsdHostile, layered_files_changed_or_cut_anywhere_never_fault_or_allocate_much)
{
    const QString layerPath = dir.filePath(QStringLiteral("layer.ppm"));
    writeFile(layerPath, toPnm(photo(19, 13, 3, 5), 19, 13, 3));
    std::mt19937 random(20261218u);
    for (const char* name : {"layers.psd", "layers.psb"}) {
        SCOPED_TRACE(name);
        const QString target = dir.filePath(QString::fromLatin1(name));
        // ImageMagick takes the first image of the list as the merged picture and the rest as
        // layers. The alpha and offset options act inside the parentheses only, so one layer has
        // transparency and an offset and the other has neither.
        const QStringList args{QStringLiteral("-size"),  QStringLiteral("24x20"), QStringLiteral("xc:#336699"),
                               QStringLiteral("("),      layerPath,               QStringLiteral("-alpha"),
                               QStringLiteral("set"),    QStringLiteral("-repage"), QStringLiteral("+2+3"),
                               QStringLiteral(")"),      layerPath,               QStringLiteral("-depth"),
                               QStringLiteral("8"),
                               (target.endsWith(QLatin1String(".psb")) ? QStringLiteral("PSB:") : QString()) + target};
        ASSERT_EQ(run(QStringLiteral("convert"), args).code, 0);
        const QByteArray original = readFile(target);
        const Sections s(original);
        LargestAllocation::reset();
        for (int k = 0; k < kMutantsPerFile; ++k) {
            QByteArray mutant = original;
            for (int c = 1 + int(random() % 4); c > 0; --c) {
                // Positions run from the layer section's length field up to the image data.
                // Changes are made in place, so the offsets hold for the whole loop. Half of the
                // changes write 0xFF, which pushes lengths and counts to large values more often
                // than random bytes would.
                const int at = s.layers + int(random() % unsigned(std::max(1, s.image - s.layers)));
                if (random() % 2)
                    mutant[at] = char(random() & 0xFF);
                else
                    mutant[at] = char(0xFF);
            }
            // The constructor does all the reading. No result is checked, since a changed section
            // may be read or refused; an exception leaving it would fail the test.
            LayeredPsd file(mutant);
        }
        const int step = std::max(1, int(original.size()) / kCutsPerFile);
        // Starts at the layer section, so header, colour mode data and resources stay whole: the
        // constructor reads them first and catches nothing.
        for (int cut = s.layers; cut < original.size(); cut += step)
            LayeredPsd file(original.left(cut));
        if (LargestAllocation::tracking())
            EXPECT_LT(LargestAllocation::largest(), kLargestRequest);
    }
}

// Our own layered saves (groups, a mask, an invert layer, Blend If; 16- and 32-bit records in
// their own blocks with predicted deflate) changed or cut in their layer section, through every
// entry point: read or refused with the format's messages, never a large request.
TEST_F(PsdHostile, our_layered_saves_changed_or_cut_in_their_layer_section_never_fault_or_allocate_much)
{
    std::mt19937 random(20261219u);
    struct Seed {
        DS::ColorSpace space;
        int type;
        int version;
    };
    const Seed seeds[] = {{DS::CS_RGB, DS::CT_UInt8, 1},  {DS::CS_RGB, DS::CT_UInt16, 1}, {DS::CS_RGB, DS::CT_Float, 1},
                          {DS::CS_RGB, DS::CT_UInt8, 2},  {DS::CS_CMYK, DS::CT_UInt16, 2}, {DS::CS_Lab, DS::CT_Float, 2}};
    for (const Seed& seed : seeds) {
        SCOPED_TRACE(testing::Message() << seed.space << " " << seed.type << " " << seed.version);
        FF::FileFormatPSD psd;
        FF::FileFormatPSB psb;
        const FF::FileFormatPSD& format = seed.version == 1 ? psd : psb;
        Doc::snapshots_t states = richDocument(seed.space, seed.type);
        const DS::PixelPlane plane = patternPlane(seed.space, seed.type, false, kW, kH);
        FF::BaseCapsFlags features;
        FF::LostFeaturesFlags lost;
        // The order matters: this call fills the features and losses from which the options are
        // created, and the options are then finalized with the same states and plane before
        // saving.
        format.CollectFeatures(states, plane, features, lost);
        FF::FileSaveOptionsBase::ptr_t options =
            format.CreateNativeSaveOptions(seed.space, seed.type, plane.size(), features, lost);
        format.FinalizeSaveOptions(options, states, plane);
        QByteArray original;
        {
            QBuffer buffer(&original);
            buffer.open(QIODevice::ReadWrite);
            // The options keep a pointer to a buffer that ends with this scope, so they must not
            // be used for another save afterwards without a new device.
            options->device = &buffer;
            ASSERT_TRUE(format.Save(options, nullptr)) << format.lastError.toStdString();
        }
        const Sections s(original);
        // Also keeps the section length from being 0, which the remainder in the loop below relies
        // on.
        ASSERT_GT(s.image - s.layers, 100);
        LargestAllocation::reset();
        // A quarter of the usual count, because there are six seeds and every mutant goes through
        // all the entry points.
        for (int k = 0; k < kMutantsPerFile / 4; ++k) {
            QByteArray mutant = original;
            for (int c = 1 + int(random() % 4); c > 0; --c) {
                const int at = s.layers + int(random() % unsigned(s.image - s.layers));
                mutant[at] = (random() % 2) ? char(random() & 0xFF) : char(0xFF);
            }
            readEverything(mutant);
        }
        const int step = std::max(1, (s.image - s.layers) / (kCutsPerFile / 4));
        for (int cut = s.layers; cut < s.image; cut += step)
            readEverything(original.left(cut));
        if (LargestAllocation::tracking())
            EXPECT_LT(LargestAllocation::largest(), kLargestRequest);
    }
}

// The type-tool block of a text layer (descriptors with EngineData inside), mutated and cut:
// it reads or fails with the format's messages, never allocates past its own size, and what
// it reads becomes text or nothing.
TEST_F(PsdHostile, type_tool_blocks_mutated_read_within_their_length)
{
    Tavno::Document::TextLayer::HolderPtr holder(new Tavno::Document::TextLayer::sDataHolder);
    holder->document->setPlainText(QString::fromUtf8("Some text\nЩ ぜ (x)"));
    FF::PSDLayerStruct record;
    FF::BuildTextEngineData(record, holder);
    QByteArray body;
    {
        QBuffer buffer(&body);
        buffer.open(QIODevice::ReadWrite);
        FF::PsdFileStruct psd(&buffer, 1);
        psd.WriteLayerTextData(record);
    }
    ASSERT_GT(body.size(), 1000);
    // Reads the bytes as a block of the given length. True means read, false means refused with
    // one of the two expected messages; an exception of another type is not caught and fails the
    // test.
    auto readBody = [](const QByteArray& bytes, std::uint32_t length) {
        QByteArray data = bytes;
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        FF::PsdFileStruct psd(&buffer, 1);
        FF::PSDLayerStruct read;
        try {
            psd.ReadLayerTextData(read, length);
        } catch (const FF::FileFormatError& e) {
            EXPECT_TRUE(e.message == QStringLiteral("Damaged file!") || e.message == QStringLiteral("Read error!"))
                << e.message.toStdString();
            return false;
        }
        // The reader may stop early but must not pass the end of its block, or whatever follows in
        // a file would be read from the wrong place.
        EXPECT_LE(psd.Position(), std::uint64_t(length));
        Tavno::Detail::PointT<int> offset(0, 0);
        // Whatever was read is turned into text and the result dropped: the conversion must cope
        // with contents that were damaged and yet accepted.
        FF::PsdTextHolder(read.textContainer, {72.0, 72.0}, offset);
        return true;
    };
    // The unchanged block must read, otherwise the refusals counted below would say nothing about
    // the damage.
    ASSERT_TRUE(readBody(body, std::uint32_t(body.size())));

    std::mt19937 random(66u);
    int refused = 0;
    LargestAllocation::reset();
    for (int k = 0; k < kMutantsPerFile; ++k) {
        QByteArray mutant = body;
        for (int c = 1 + int(random() % 4); c > 0; --c) {
            // The array cannot run empty: at most 4 removals of at most 31 bytes take 124 from a
            // body checked to be longer than 1000.
            const int at = int(random() % unsigned(mutant.size()));
            switch (random() % 4) {
            case 0:
                mutant[at] = char(random() & 0xFF);
                break;
            case 1: // a length or count field pushed high
                mutant[at] = char(0x7F);
                break;
            case 2: // braces and brackets where text was
                // Seven characters and a remainder by 7, so the literal's closing zero is never
                // picked.
                mutant[at] = "<>[]()/"[random() % 7];
                break;
            default:
                mutant.remove(at, int(random() % 32));
                break;
            }
        }
        refused += readBody(mutant, std::uint32_t(mutant.size())) ? 0 : 1;
    }
    // The length passed is that of the whole block while the data end earlier, as in a cut file.
    // The mutants above are read with their own true length instead.
    for (int cut = 0; cut < body.size(); cut += std::max(1, body.size() / kCutsPerFile))
        refused += readBody(body.left(cut), std::uint32_t(body.size())) ? 0 : 1;
    if (LargestAllocation::tracking())
        EXPECT_LT(LargestAllocation::largest(), std::size_t(1) << 20);
    EXPECT_GT(refused, 0);

    // EngineData nested past every bound, inside an otherwise sound block.
    const int engine = body.indexOf("\n\n<<");
    ASSERT_GT(engine, 0);
    for (const QByteArray& unit : {QByteArray("/A << "), QByteArray("/A [ << ")}) {
        // Drops the old text together with the 4-byte length in front of it; the new length and
        // text take their place.
        QByteArray deep = body.left(engine - 4);
        QByteArray text = "\n\n<< ";
        for (int i = 0; i < 20000; ++i)
            text += unit;
        // The length is true, 5 + 20000 x 6 = 120005 bytes for the first unit, so the refusal
        // cannot come from a wrong length. The levels are opened and never closed, and a reader
        // that recursed without a bound would use a stack frame for each.
        be32(deep, std::uint32_t(text.size()));
        deep += text;
        deep += QByteArray(64, '\0');
        EXPECT_FALSE(readBody(deep, std::uint32_t(deep.size())));
    }
}

// A name as long as a record's "luni" block can make it (a file of a few megabytes gives a
// million units) is cut for the one-byte-length field by work on the field's size, not on the
// name's: saving such a document again must not stall.
TEST_F(PsdHostile, a_layer_name_of_any_length_is_cut_for_its_pascal_field_by_work_on_the_field)
{
    struct Case {
        const char* what;
        QString first;
        QString unit;
    };
    const QString pair = QString::fromUtf8("\xF0\x9F\x98\x80");
    const Case cases[] = {
        {"ascii", QString(), QStringLiteral("a")},
        {"three bytes a character", QString(), QString(QChar(0x4E2D))},
        {"surrogate pairs", QString(), pair},
        {"surrogate pairs after one ascii", QStringLiteral("b"), pair},
        {"ascii and pairs in turn", QString(), QStringLiteral("c") + pair},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString name = c.first + c.unit.repeated(20000);
        QByteArray written;
        QBuffer buffer(&written);
        buffer.open(QIODevice::WriteOnly);
        FF::PsdFileStruct psd(&buffer, 1);
        std::uint64_t size = 0;
        const auto cost = LargestAllocation::costOf([&] { size = psd.WriteLayerName(name); });
        ASSERT_EQ(size, std::uint64_t(written.size()));
        ASSERT_GE(written.size(), 1);
        const int n = std::uint8_t(written[0]);
        EXPECT_EQ(size % 4, 0u);
        // The length byte and the text, rounded up to a multiple of 4: a text of 252 bytes gives
        // 253, stored as 256, and one of 255 fills 256 exactly.
        EXPECT_EQ(size, (std::uint64_t(n) + 4) & ~std::uint64_t(3));
        // The longest start of whole characters that fits.
        const QByteArray pascal = written.mid(1, n);
        // Looks for the start of the name whose local encoding equals the stored text. 255 bytes
        // of the characters used here cannot hold 600 units, so passing the bound means the text
        // is no start of the name at all.
        int units = 0;
        while (units <= 600 && name.left(units).toLocal8Bit() != pascal)
            ++units;
        ASSERT_LE(units, 600) << "not a start of the name";
        EXPECT_FALSE(name.at(units - 1).isHighSurrogate());
        // The next whole character takes two units if it begins with a high surrogate. Adding it
        // must exceed 255 bytes, which shows that the cut was not made too early.
        const int next = name.at(units).isHighSurrogate() ? units + 2 : units + 1;
        EXPECT_GT(name.left(next).toLocal8Bit().size(), 255);
        // A cut that copied the whole name again for each character dropped would request about
        // 20000 x 20000 / 2 = 200,000,000 bytes for the ascii case, far above this limit.
        if (LargestAllocation::tracking())
            EXPECT_LT(cost.requestedBytes, std::size_t(4) << 20);
    }
}

// A layer of one pixel on a large document is read, thumbnail included, for the memory of the
// layer and its thumbnail: the bytes requested stay those of a document of a tenth the side.
TEST_F(PsdHostile, a_tiny_layer_costs_the_same_on_a_document_of_any_size)
{
    // The total of requested bytes is all this test compares, so without tracking there is nothing
    // left to check.
    if (!LargestAllocation::tracking())
        GTEST_SKIP() << "allocations are not watched under the sanitizers";
    auto file = [](std::uint32_t side) {
        LayerRecord r = hostileLayer("dot", 1, 1);
        // The pixel lies well inside the document and moves with its side: (500, 333) for 1000 and
        // (15000, 10000) for 30000. A layer at the origin would not show a cost that grows with
        // the offset.
        r.top = int(side / 3);
        r.left = int(side / 2);
        r.bottom = r.top + 1;
        r.right = r.left + 1;
        PsdBuilder b;
        b.width = side;
        b.height = side;
        b.layerSection = layerSection(layerRecords({r}, 1), 1);
        // As much composite data as a document of this size needs to be believed.
        return b.build() + QByteArray(int(std::uint64_t(side) * side / FF::PsdFileStruct::kMaxExpansion) + 1, '\0');
    };
    auto cost = [&](std::uint32_t side) {
        // Built outside the measured call, as the zero tail grows with the area and would hide the
        // cost of the load itself.
        const QByteArray bytes = file(side);
        FF::FileFormatPSD format;
        bool ok = false;
        Doc::snapshots_t states;
        const auto c = LargestAllocation::costOf([&] {
            ByteDevice d(bytes);
            ok = format.LoadData(&d.buffer, states, nullptr);
        });
        EXPECT_TRUE(ok) << side << ": " << format.lastError.toStdString();
        if (ok) {
            const auto& document = states.snapshots.front().document;
            const auto& children = document->GetRootGroup()->Children();
            EXPECT_EQ(children.size(), 1u);
            // Tests for an empty list first, so that front() is not called on one.
            EXPECT_FALSE(children.empty() || children.front()->GetThumbnails(false).isEmpty()) << side;
        }
        return c.requestedBytes;
    };
    // The first load also makes what every load shares.
    cost(1000);
    const std::size_t small = cost(1000);
    const std::size_t large = cost(30000);
    // From 1000 to 30000 the area grows 900 times, so a channel or composite made at document size
    // would go far past this half in reserve.
    EXPECT_LT(large, small + small / 2) << small << " bytes for 1000 x 1000, " << large << " for 10000 x 10000";
}

namespace {

// An EXIF block whose IFD0 lists one directory of 5,000 entries `listings` times; the tags
// start at first, so that the blocks of one file do not replace each other's entries.
QByteArray exifListingADirectory(int listings, std::uint16_t first)
{
    // The shared directory is written first, because its offset is needed for the list. Every
    // listing repeats that one offset and adds 4 bytes to the file, yet a reader that follows them
    // all meets 5000 more entries each time.
    TagsTest::TiffBytes t(true);
    std::vector<TagsTest::TiffEntry> entries;
    for (int i = 0; i < 5000; ++i)
        entries.push_back(t.shorts(std::uint16_t(first + i), {std::uint16_t(i)}));
    const auto d = t.dir(entries);
    t.setFirst(t.dir({t.longsOf(0x014A, std::vector<std::uint32_t>(std::size_t(listings), d))}));
    return t.data;
}

std::size_t bytesRequestedReading(int listings)
{
    PsdBuilder b;
    // Twelve blocks with separate tag ranges; the last one starts at 1000 + 5000 x 11 = 56000 and
    // ends at 60999, still within 16 bits. More blocks or entries could wrap around and overlap.
    for (int k = 0; k < 12; ++k)
        b.resources += resourceBlock(1058, exifListingADirectory(listings, std::uint16_t(1000 + 5000 * k)));
    b.rows = rows8(3, 1, 1, [](int, int, int) { return 0x80; });
    const QByteArray bytes = b.build();
    // Reset after the file is built and read right after it is opened, so the figure holds the
    // parsing and not the making of the blocks.
    LargestAllocation::reset();
    OpenedPsd opened(bytes);
    const std::size_t requested = LargestAllocation::requested();
    // Shows that the entries arrived in the tree; blocks skipped unread would also be cheap and
    // would make the comparison pass for nothing.
    EXPECT_FALSE(opened.root.FindContainer("/TMP/IFD0").IsEmpty());
    return requested;
}

} // namespace

// Each EXIF resource is a walk of its own; a fixed allowance of a megabyte for each let twelve
// resources of 60 KB, each listing its directory sixteen times, build some 590 MB.
TEST_F(PsdHostile, many_exif_resources_each_build_in_proportion_to_their_size)
{
    if (!LargestAllocation::tracking())
        GTEST_SKIP() << "the allocator is not interposed";
    const std::size_t once = bytesRequestedReading(1);
    const std::size_t sixteen = bytesRequestedReading(16);
    // The two files differ by 15 offsets of 4 bytes in each block. Building the directory again
    // for every listing would cost about 16 times as much; a factor of 4 leaves room for some
    // repetition but not for that.
    EXPECT_LT(sixteen, 4 * once);
}
