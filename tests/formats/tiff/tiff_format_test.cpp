// The TIFF format's entry points: detection, the image list of a TIFF-structured file, the
// choice of an embedded preview, the transparency-mask directory, profiles, metadata and image
// facts, and loading through the registry.

#include "TiffTestSupport.h"

#include "../formats/TiffBytes.h"

#include "colour/ManagerCMM_Profile.h"
#include "document/DocumentData.h"
#include "document/LayerGroup.h"
#include "document/RasterLayer.h"
#include "document/Snapshots.h"
#include "formats/registry/FileFormatManager.h"

#include <QTemporaryDir>

using namespace TiffTest;
using TagsTest::TiffBytes;
using TagsTest::TiffEntry;

namespace {

// Fixture for the tests below. They mostly build small files byte by byte with TiffBytes or
// through libtiff with the writeTiff helpers, then check what the directory reader or
// FF::FileFormatTiff makes of them.
class TiffFormat : public FormatsFolderTest {
protected:
    QString file(const QString& name) const { return path(name); }

    // The records of the image list of the file's tree.
    std::list<FF::TagsFileStruct::ImageData_t> imageList(const QByteArray& bytes)
    {
        // QBuffer takes a pointer to a non-const array, so the const argument is copied. The list
        // is returned by value, so it may outlive the buffer and the reader, which end with this
        // call.
        QByteArray copy = bytes;
        QBuffer buffer(&copy);
        buffer.open(QIODevice::ReadOnly);
        FF::TagsFileStruct reader(&buffer, 0);
        // ReadMetaData has to fill the tree first, as GetImageDataList works on that tree and not
        // on the bytes.
        FF::PContainerNode root;
        reader.ReadMetaData(root);
        return reader.GetImageDataList(root);
    }
};

// A JPEG of a uniform grey of the size, made by ImageMagick.
QByteArray greyJpeg(int w, int h, int grey)
{
    // A single arg() fills every %1 of its string, so a grey of 90 gives rgb(90,90,90). The output
    // name jpg:- sends the JPEG to standard output, which is what r.out holds.
    const ToolRun r = run(QStringLiteral("convert"),
                          {QStringLiteral("-size"), QStringLiteral("%1x%2").arg(w).arg(h),
                           QStringLiteral("xc:rgb(%1,%1,%1)").arg(grey), QStringLiteral("jpg:-")});
    // ASSERT_EQ can't be used in a function that returns a value. A failed tool run is recorded
    // here, and the test goes on with whatever output there was.
    EXPECT_EQ(r.code, 0);
    return r.out;
}

// The directory entries of a described image without pixel data.
std::vector<TiffEntry> imageEntries(TiffBytes& t, std::uint32_t w, std::uint32_t h, int newSubfileType = -1)
{
    // Width, height and compression 1 (none), with no strip offsets. That is enough for tests that
    // look only at the image list, but such a directory can't be decoded.
    std::vector<TiffEntry> e;
    // The default of -1 leaves tag 254 out altogether, which is not the same as 0: that writes the
    // tag and states a full image.
    if (newSubfileType >= 0)
        e.push_back(t.longs(254, {std::uint32_t(newSubfileType)}));
    e.push_back(t.longs(256, {w}));
    e.push_back(t.longs(257, {h}));
    e.push_back(t.shorts(259, {1}));
    return e;
}

// Five chained directories give four records. The kinds seen in the records are 2 for a full
// image, 1 for a reduced one and 8 for one without a size; the page test further down adds 4 for a
// mask.
TEST_F(TiffFormat, image_lists_put_full_images_first_then_reduced_ones_then_those_without_size)
{
    TiffBytes t(false);
    const QByteArray jpeg = greyJpeg(64, 48, 90);
    const std::uint32_t jpegAt = t.block(jpeg);
    const std::uint32_t notJpeg = t.block(QByteArray(100, 'x'));
    // A directory needs the offset of the one after it, so the chain is built from its end: bare,
    // badJpeg, goodJpeg, thumb, main. In file order these become IFD4, IFD3, IFD2, IFD1 and IFD0.
    const std::uint32_t bare = t.dir({t.shorts(259, {1})});
    const std::uint32_t badJpeg = t.dir({t.longs(513, {notJpeg}), t.longs(514, {100})}, bare);
    // Tags 513 and 514 give the offset and byte length of an embedded JPEG. No width or height is
    // written, so the 64 x 48 expected below can come only from the JPEG data.
    const std::uint32_t goodJpeg = t.dir({t.longs(513, {jpegAt}), t.longs(514, {std::uint32_t(jpeg.size())})}, badJpeg);
    const std::uint32_t thumb = t.dir(imageEntries(t, 160, 120), goodJpeg);
    const std::uint32_t main = t.dir(imageEntries(t, 4000, 3000), thumb);
    t.setFirst(main);
    const auto list = imageList(t.data);
    // IFD3, whose pointer leads to 100 bytes of 'x', is the one missing. IFD4 behind it is still
    // listed, so a bad pointer does not end the walk along the chain.
    ASSERT_EQ(list.size(), 4u);
    auto it = list.begin();
    EXPECT_EQ(it->path, QByteArray("/TMP/IFD0"));
    EXPECT_EQ(it->subfileType, 2u);
    ++it;
    EXPECT_EQ(it->path, QByteArray("/TMP/IFD1"));
    EXPECT_EQ(it->subfileType, 1u);
    EXPECT_EQ(it->width, 160u);
    ++it;
    // The JPEG pointer measured by its own header; the bad pointer is dropped alone.
    EXPECT_EQ(it->path, QByteArray("/TMP/IFD2"));
    EXPECT_EQ(it->width, 64u);
    EXPECT_EQ(it->height, 48u);
    // The directory has no compression tag. The reader reports 6, TIFF's older JPEG scheme,
    // because of the JPEG pointer.
    EXPECT_EQ(it->compression, 6u);
    EXPECT_EQ(it->offset, jpegAt);
    // Nor does it have a kind tag; an image known only by its JPEG pointer counts as a reduced
    // one.
    EXPECT_EQ(it->subfileType, 1u);
    ++it;
    EXPECT_EQ(it->path, QByteArray("/TMP/IFD4"));
    EXPECT_EQ(it->subfileType, 8u);

    QByteArray copy = t.data;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    FF::TagsFileStruct reader(&buffer, 0);
    FF::PContainerNode root;
    reader.ReadMetaData(root);
    // The second argument selects kinds by their bits. 3 takes the full image (2) and the two
    // reduced ones (1), and 1 takes the reduced ones alone. The record of kind 8 is in neither
    // list.
    EXPECT_EQ(reader.GetListOfImages(root, 3).size(), 3u);
    EXPECT_EQ(reader.GetListOfImages(root, 1).size(), 2u);
    EXPECT_EQ(reader.GetSizesOfImages(root, 3).front().width, 4000);
}

TEST_F(TiffFormat, image_lists_order_full_images_by_their_pixel_count_past_four_billion)
{
    // Two pages without a kind: the larger is the main image and the other its reduced one,
    // even where width times height passes 2^32 (65536 x 65536 would count as 0 pixels).
    const struct {
        std::uint32_t w, h, smallW, smallH;
    } cases[] = {
        {65536, 65536, 300, 200},
        {2147483648u, 2, 160, 120},
        {70000, 70000, 30000, 30000},
    };
    // In 32 bits the first two products wrap to 0. The third, 4,900,000,000, wraps to 605,032,704,
    // which is less than the 900,000,000 of its small page. A 32-bit count would therefore put the
    // small page first in all three cases.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        TiffBytes t(false);
        // The smaller page is written first only because its offset is needed for the link;
        // setFirst makes the larger one IFD0.
        const std::uint32_t small = t.dir(imageEntries(t, c.smallW, c.smallH));
        t.setFirst(t.dir(imageEntries(t, c.w, c.h), small));
        const auto list = imageList(t.data);
        ASSERT_EQ(list.size(), 2u);
        EXPECT_EQ(list.front().path, QByteArray("/TMP/IFD0"));
        EXPECT_EQ(list.front().width, c.w);
        EXPECT_EQ(list.front().subfileType, 2u);
        EXPECT_EQ(list.back().path, QByteArray("/TMP/IFD1"));
        EXPECT_EQ(list.back().subfileType, 1u);
    }
}

// The outer directory is marked as reduced (1) and the one below it as full (0), as in many camera
// raw files. The order in the list must follow the kind, not the depth or the place in the file.
TEST_F(TiffFormat, a_raw_image_in_a_sub_directory_goes_before_its_preview_directory)
{
    TiffBytes t(false);
    const std::uint32_t raw = t.dir(imageEntries(t, 6000, 4000, 0));
    std::vector<TiffEntry> e = imageEntries(t, 256, 171, 1);
    // Tag 330 (SubIFDs) is the only way to the raw directory, which is not in the main chain.
    // Hence its path, /TMP/IFD0/SubIFD0.
    e.push_back(t.longs(330, {raw}));
    t.setFirst(t.dir(e));
    const auto list = imageList(t.data);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list.front().path, QByteArray("/TMP/IFD0/SubIFD0"));
    EXPECT_EQ(list.front().subfileType, 2u);
    EXPECT_EQ(list.back().path, QByteArray("/TMP/IFD0"));
    EXPECT_EQ(list.back().subfileType, 1u);
}

TEST_F(TiffFormat, image_lists_order_pages_by_number_and_read_the_older_kind_tag)
{
    TiffBytes t(false);
    // Makes a page directory: kind 2 in tag 254 marks a page of a document, and tag 297 holds its
    // number, counted from 0, and the total of 3.
    auto page = [&](std::uint32_t w, std::uint16_t number, std::uint32_t next) {
        std::vector<TiffEntry> e = imageEntries(t, w, 10, 2);
        e.push_back(t.shorts(297, {number, 3}));
        return t.dir(e, next);
    };
    std::vector<TiffEntry> old = imageEntries(t, 20, 10);
    // Tag 255 is the older kind tag with values of its own: 2 means a reduced image there, while
    // in tag 254 it marks a page. The record must therefore come out as kind 1, not 2.
    old.push_back(t.shorts(255, {2}));
    const std::uint32_t reduced = t.dir(old);
    std::vector<TiffEntry> mask = imageEntries(t, 50, 10, 4);
    mask.push_back(t.shorts(297, {0, 3}));
    const std::uint32_t maskDir = t.dir(mask, reduced);
    const std::uint32_t p1 = page(30, 1, maskDir);
    const std::uint32_t p0 = page(10, 0, p1);
    // The file order is page 2 (IFD0), page 0 (IFD1), page 1 (IFD2), the mask of page 0 (IFD3) and
    // the reduced image (IFD4). The widths 40, 10, 30 and 50 are chosen so that sorting by size
    // would give another order.
    t.setFirst(page(40, 2, p0));
    std::vector<QByteArray> paths;
    std::vector<unsigned> kinds;
    for (const auto& r : imageList(t.data)) {
        paths.push_back(r.path);
        kinds.push_back(r.subfileType);
    }
    // Pages in page order whatever their size; the mask keeps its place among page 0's images.
    EXPECT_EQ(paths, (std::vector<QByteArray>{"/TMP/IFD1", "/TMP/IFD3", "/TMP/IFD2", "/TMP/IFD0", "/TMP/IFD4"}));
    EXPECT_EQ(kinds, (std::vector<unsigned>{2, 4, 2, 2, 1}));
}

// A 400 x 300 main image of grey 50 and a 160 x 120 thumbnail directory of grey 200.
QString mainWithThumbnail(const QString& path, std::uint32_t w = 400, std::uint32_t h = 300)
{
    Spec main;
    main.width = w;
    main.height = h;
    main.compression = COMPRESSION_ADOBE_DEFLATE;
    main.rowsPerStrip = 64;
    Spec thumb;
    thumb.width = 160;
    thumb.height = 120;
    thumb.hasNewSubfileType = true;
    thumb.newSubfileType = FILETYPE_REDUCEDIMAGE;
    // The callback's first argument is the index of the directory, so the main image is filled
    // with 50 and the thumbnail with 200. The grey of a result then tells which stored image it
    // was made from.
    EXPECT_TRUE(writeTiffDirectories(path, {main, thumb},
                                     [](std::size_t d, std::uint32_t, std::uint32_t, unsigned) { return d ? 200 : 50; }));
    return path;
}

// The grey of a thumbnail's middle; the display conversion moves a stored grey by a few levels.
int greyOf(const QImage& image)
{
    return qGray(image.pixel(image.width() / 2, image.height() / 2));
}
// Far below the 150 levels between the two greys the tests use, so the tolerance can't hide a
// wrong choice of image.
constexpr int kDisplayTolerance = 10;

TEST_F(TiffFormat, the_smallest_stored_image_that_reaches_the_size_makes_the_thumbnail)
{
    const QString path = mainWithThumbnail(file("thumbs.tif"));
    FF::FileFormatTiff format;
    struct Case {
        unsigned size;
        int grey, width;
    };
    // A size past every stored image, also past an int, gives the image at its own size.
    for (const Case& c : {Case{128, 200, 128}, Case{160, 200, 160}, Case{256, 50, 256}, Case{1000, 50, 400},
                          Case{0x80000000u, 50, 400}, Case{0xFFFFFFFFu, 50, 400}}) {
        QFile f(path);
        QImage image;
        // For 128 and 160 the 160-wide image is large enough, so the grey is 200. For 256 it is
        // too small and the main image is scaled down from 400. From 1000 on nothing reaches the
        // size, and the main image comes back at 400, not enlarged. 0x80000000 would turn negative
        // as an int.
        ASSERT_TRUE(format.LoadThumbnail(&f, image, c.size, nullptr)) << c.size;
        EXPECT_NEAR(greyOf(image), c.grey, kDisplayTolerance) << c.size;
        // Both stored images are wider than high, so the size asked for shows as the width of the
        // result.
        EXPECT_EQ(image.width(), c.width) << c.size;
    }
    QFile f(path);
    const auto sizes = format.GetThumbnailSizes(&f);
    ASSERT_EQ(sizes.size(), 2u);
    EXPECT_EQ(sizes.front().width, 400);
    EXPECT_EQ(sizes.back().width, 160);
}

// The size asked for is 100, so the 160 x 120 JPEG is the first choice in both passes. Only in the
// second pass can it not be read, and the 400 x 300 strip image has to take its place.
TEST_F(TiffFormat, an_unreadable_jpeg_preview_passes_the_choice_to_the_next_larger_image)
{
    for (bool broken : {false, true}) {
        TiffBytes t(false);
        QByteArray jpeg = greyJpeg(160, 120, 200);
        // A JPEG starts with the bytes FF D8. Clearing the first one is enough to spoil it, while
        // its offset and length in the directory stay right.
        if (broken)
            jpeg[0] = 0;
        const std::uint32_t jpegAt = t.block(jpeg);
        const std::uint32_t pixels = t.block(QByteArray(400 * 300, char(50)));
        const std::uint32_t preview =
            t.dir({t.longs(254, {1}), t.longs(513, {jpegAt}), t.longs(514, {std::uint32_t(jpeg.size())})});
        // One uncompressed 8-bit strip holds all 300 rows. Tag 262 is 1 (black is zero), so the
        // stored byte 50 is a grey of 50.
        t.setFirst(t.dir({t.longs(256, {400}), t.longs(257, {300}), t.shorts(258, {8}), t.shorts(259, {1}),
                          t.shorts(262, {1}), t.longs(273, {pixels}), t.longs(278, {300}),
                          t.longs(279, {400 * 300})},
                         preview));
        const QString path = file(QStringLiteral("jpeg_preview.tif"));
        ASSERT_TRUE(writeFile(path, t.data));
        FF::FileFormatTiff format;
        QFile f(path);
        QImage image;
        ASSERT_TRUE(format.LoadThumbnail(&f, image, 100, nullptr));
        EXPECT_NEAR(greyOf(image), broken ? 50 : 200, kDisplayTolerance) << broken;
    }
}

// A 64 x 48 RGB image, then a transparency-mask directory of the given size (1 bit, white
// where x + y is even).
QString imageWithMask(const QString& path, std::uint32_t maskWidth)
{
    Spec image;
    image.width = 64;
    image.height = 48;
    image.samples = 3;
    image.photometric = PHOTOMETRIC_RGB;
    Spec mask;
    mask.width = maskWidth;
    mask.height = 48;
    mask.bits = 1;
    mask.photometric = PHOTOMETRIC_MASK;
    mask.hasNewSubfileType = true;
    mask.newSubfileType = FILETYPE_MASK;
    // The image gets 90 in every sample. The mask has 1 bit per sample, so its values are 0 and 1,
    // not 0 and 255.
    EXPECT_TRUE(writeTiffDirectories(path, {image, mask}, [](std::size_t d, std::uint32_t x, std::uint32_t y, unsigned) {
        return d ? std::uint64_t((x + y) % 2 == 0) : std::uint64_t(90);
    }));
    return path;
}

TEST_F(TiffFormat, a_mask_directory_of_the_images_size_becomes_the_layer_mask)
{
    FF::FileFormatTiff format;
    {
        QFile f(imageWithMask(file("masked.tif"), 64));
        Doc::snapshots_t states;
        ASSERT_TRUE(format.LoadData(&f, states, nullptr)) << format.lastError.toStdString();
        ASSERT_EQ(states.snapshots.size(), 1u);
        const auto& document = states.snapshots.front().document;
        // The layer is fetched through the document by the id of the root group's first child,
        // since the group's children are not typed as raster layers.
        const auto& layer = document->Get<Doc::RasterLayer>(document->GetRootGroup()->Children().front()->Id());
        ASSERT_TRUE(layer && layer->Mask());
        std::vector<std::uint8_t> m(64 * 48);
        // The last argument is the row stride in bytes. At 64, the width, the rows are packed and
        // pixel (x, y) is at y * 64 + x. The 1-bit values must arrive stretched to 0 and 255.
        DS::getData(*layer->Mask(), RectT<int>(0, 0, 64, 48), m.data(), 64);
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x)
                ASSERT_EQ(m[std::size_t(y * 64 + x)], (x + y) % 2 == 0 ? 255 : 0) << x << "," << y;
    }
    {
        // One pixel narrower: no mask, and the image loads all the same.
        QFile f(imageWithMask(file("unmasked.tif"), 63));
        // Here the file is opened by the test, as LoadMask is called directly. LoadData then gets
        // the same open file and must work from wherever LoadMask left it.
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // The channel has the size of the image, 64 x 48, which the 63-wide mask can't fill;
        // LoadMask has to refuse rather than pad or scale.
        DS::DataChannel::shared_ptr_t channel(new DS::DataChannel(SizeT<int>(64, 48), DS::CT_UInt8));
        EXPECT_FALSE(format.LoadMask(&f, channel));
        Doc::snapshots_t states;
        ASSERT_TRUE(format.LoadData(&f, states, nullptr));
        const auto& document = states.snapshots.front().document;
        const auto& layer = document->Get<Doc::RasterLayer>(document->GetRootGroup()->Children().front()->Id());
        EXPECT_FALSE(layer->Mask());
    }
}

TEST_F(TiffFormat, a_mask_directory_turned_by_an_orientation_of_its_own_never_gives_a_mask_of_another_shape)
{
    // The mask directory is compared by its stored size; an Orientation of 5 to 8 of its own
    // would read it in the exchanged shape.
    struct Case {
        std::uint32_t width, height;
        std::uint16_t orientation;
        bool masked;
    };
    // Orientations 1 to 4 mirror or turn by 180 degrees and keep 64 x 48, so the mask is used. 5
    // to 8 exchange the sides, giving 48 x 64 against a 64 x 48 image, so there is none. The 48 x
    // 48 case shows that the shape decides and not the orientation: exchanged sides are equal
    // there.
    const Case cases[] = {{64, 48, 1, true}, {64, 48, 2, true}, {64, 48, 3, true}, {64, 48, 4, true},
                          {64, 48, 5, false}, {64, 48, 6, false}, {64, 48, 7, false}, {64, 48, 8, false},
                          {48, 48, 6, true}, {48, 64, 8, false}};
    FF::FileFormatTiff format;
    for (const Case& c : cases) {
        const std::string what = std::to_string(c.width) + "x" + std::to_string(c.height) + ", orientation " +
                                 std::to_string(c.orientation);
        Spec image;
        image.width = c.width;
        image.height = c.height;
        image.samples = 3;
        image.photometric = PHOTOMETRIC_RGB;
        // Copied before the orientation is set, so mask and image have the same stored size and
        // only the mask directory is turned.
        Spec mask = image;
        mask.samples = 1;
        mask.bits = 8;
        mask.photometric = PHOTOMETRIC_MASK;
        mask.hasNewSubfileType = true;
        mask.newSubfileType = FILETYPE_MASK;
        mask.orientation = c.orientation;
        const QString path = file("turned_mask.tif");
        ASSERT_TRUE(writeTiffDirectories(path, {image, mask}, [](std::size_t d, std::uint32_t x, std::uint32_t, unsigned) {
            return d ? std::uint64_t(x < 20 ? 255 : 0) : std::uint64_t(90);
        }));
        QFile f(path);
        Doc::snapshots_t states;
        ASSERT_TRUE(format.LoadData(&f, states, nullptr)) << what << ": " << format.lastError.toStdString();
        const auto& document = states.snapshots.front().document;
        const auto& layer = document->Get<Doc::RasterLayer>(document->GetRootGroup()->Children().front()->Id());
        ASSERT_TRUE(layer) << what;
        EXPECT_EQ(bool(layer->Mask()), c.masked) << what;
        // Where a mask is given, it must match the loaded plane on both sides, not just exist.
        if (layer->Mask()) {
            EXPECT_EQ(layer->Mask()->width(), layer->Plane()->width()) << what;
            EXPECT_EQ(layer->Mask()->height(), layer->Plane()->height()) << what;
        }
    }
}

TEST_F(TiffFormat, file_names_and_headers_decide_what_the_format_opens)
{
    Spec spec;
    spec.width = 8;
    spec.height = 4;
    const QString source = file("source.tif");
    ASSERT_TRUE(writeTiff(source, spec));
    const QByteArray bytes = readFile(source);
    FF::FileFormatTiff format;
    struct Case {
        const char* name;
        QByteArray head;
        bool ok;
    };
    // An empty head keeps the valid header, so those rows test the name alone. The name may be in
    // capitals, and "phototif" passes without a dot. The others have a .tif name but a wrong
    // start: 2B in place of 2A is the BigTIFF number. The explicit length of 4 is needed because
    // two of the heads contain a zero byte, which would end a plain C string early.
    const Case cases[] = {
        {"upper.TIF", {}, true},      {"upper.TIFF", {}, true},     {"phototif", {}, true},
        {"copy.tif.bak", {}, false},  {"little.tif", QByteArray("II\x2B\x00", 4), false},
        {"big.tif", QByteArray("MM\x00\x2B", 4), false},            {"png.tif", QByteArray("\x89PNG", 4), false},
    };
    for (const Case& c : cases) {
        QByteArray data = bytes;
        // Only the first four bytes change; the rest remains a complete TIFF, so a refusal can
        // only come from the header.
        if (!c.head.isEmpty())
            data.replace(0, 4, c.head);
        ASSERT_TRUE(writeFile(file(c.name), data));
        QFile f(file(c.name));
        // The format object is shared by all cases, so a message left by an earlier one could
        // otherwise pass for this one's.
        format.lastError.clear();
        EXPECT_EQ(format.CanLoadFile(&f), c.ok) << c.name;
        if (!c.ok)
            EXPECT_EQ(format.lastError, QStringLiteral("Bad File Format")) << c.name;
    }
    // A buffer is known by its header alone.
    QByteArray copy = bytes;
    // A QBuffer has no file name to judge by, and it is handed over closed.
    QBuffer buffer(&copy);
    EXPECT_TRUE(format.CanLoadFile(&buffer));
    QFile missing(file("missing.tif"));
    EXPECT_FALSE(format.CanLoadFile(&missing));
    EXPECT_EQ(format.lastError, QStringLiteral("Can not open file"));
}

// A QBuffer that claims to be a stream, like a socket or pipe. TIFF directories are reached by
// offset, so a reader must be able to seek.
class SequentialDevice : public QBuffer {
public:
    using QBuffer::QBuffer;
    bool isSequential() const override { return true; }
};

TEST_F(TiffFormat, a_sequential_device_is_refused)
{
    // A valid little-endian TIFF header, so that being sequential is the only ground for refusal.
    QByteArray data("II\x2A\x00", 4);
    SequentialDevice device(&data);
    FF::FileFormatTiff format;
    EXPECT_FALSE(format.CanLoadFile(&device));
    EXPECT_EQ(format.lastError, QStringLiteral("File is sequential!"));
}

TEST_F(TiffFormat, images_without_a_profile_get_the_default_of_their_colour_space)
{
    struct Case {
        const char* name;
        std::uint16_t photometric, samples, bits, compression;
        DS::ColorSpace space;
    };
    // The last column is the space of the loaded plane, not of the file: palette and YCbCr images
    // are expected as RGB, and a mask as grey.
    const Case cases[] = {
        {"palette", PHOTOMETRIC_PALETTE, 1, 4, COMPRESSION_NONE, DS::CS_RGB},
        {"mask", PHOTOMETRIC_MASK, 1, 1, COMPRESSION_NONE, DS::CS_Gray},
        {"ycbcr_jpeg", PHOTOMETRIC_YCBCR, 3, 8, COMPRESSION_JPEG, DS::CS_RGB},
        {"cmyk", PHOTOMETRIC_SEPARATED, 4, 8, COMPRESSION_NONE, DS::CS_CMYK},
        {"lab", PHOTOMETRIC_CIELAB, 3, 8, COMPRESSION_NONE, DS::CS_Lab},
    };
    for (const Case& c : cases) {
        Spec spec;
        spec.width = 32;
        spec.height = 16;
        spec.photometric = c.photometric;
        spec.samples = c.samples;
        spec.bits = c.bits;
        spec.compression = c.compression;
        spec.rowsPerStrip = 16;
        // 4 bits give 16 palette entries, each with a red, green and blue value of 16 bits, hence
        // 3 * 16 numbers.
        if (c.photometric == PHOTOMETRIC_PALETTE)
            spec.colormap.assign(3 * 16, 0x8000);
        const QString path = file(QString::fromLatin1(c.name) + QStringLiteral(".tif"));
        ASSERT_TRUE(writeTiff(path, spec)) << c.name;
        const Loaded r = load(path, true);
        ASSERT_TRUE(r.ok) << c.name << ": " << r.error.toStdString();
        // Compares pointers: the loader must hand out the manager's own default profile, not an
        // equal copy.
        EXPECT_EQ(r.profile.get(), DS::ManagerCMM_Profile()->GetDefault(c.space).get()) << c.name;
        EXPECT_EQ(r.plane.channelSet(DS::CF_Color).colorSpace(), c.space) << c.name;
    }
}

TEST_F(TiffFormat, metadata_carries_the_files_resolution_size_and_format)
{
    // The resolution expected in the second pass, where the file's numbers have no unit and so
    // can't be read as dots per inch.
    QSettings().setValue(QStringLiteral("Units/ScreenResolution"), 96);
    for (std::uint16_t unit : {RESUNIT_INCH, RESUNIT_NONE}) {
        Spec spec;
        spec.width = 30;
        spec.height = 20;
        spec.orientation = 6;
        const QString path = file("resolution.tif");
        ASSERT_TRUE(writeTiff(path, spec));
        // The file is reopened for update to set the resolution tags on the finished image.
        TIFF* tif = TIFFOpen(QFile::encodeName(path).constData(), "r+");
        TIFFSetField(tif, TIFFTAG_XRESOLUTION, 300.0);
        TIFFSetField(tif, TIFFTAG_YRESOLUTION, 150.0);
        TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, unit);
        TIFFRewriteDirectory(tif);
        TIFFClose(tif);
        FF::FileFormatTiff format;
        // Metadata can be read along with the pixels or alone. Both ways must give the same
        // values, each starting from a fresh object so that nothing carries over.
        for (bool pixels : {true, false}) {
            FF::MetaDataRef meta(new Doc::MetaData);
            QFile f(path);
            if (pixels) {
                DS::PixelPlane plane;
                FF::ProfileRef profile;
                ASSERT_TRUE(format.LoadPlane(&f, plane, profile, meta, nullptr, nullptr));
            } else {
                ASSERT_TRUE(format.LoadMetaInfo(&f, meta));
            }
            const auto& std = meta->GetSection("/STD");
            ASSERT_TRUE(std);
            EXPECT_EQ(std->GetValue("XResolution").toDouble(), unit == RESUNIT_INCH ? 300.0 : 96.0);
            EXPECT_EQ(std->GetValue("YResolution").toDouble(), unit == RESUNIT_INCH ? 150.0 : 96.0);
            // 2 stands for inches. It is expected for RESUNIT_NONE too, because the 96 that
            // replaces the file's numbers is per inch.
            EXPECT_EQ(std->GetValue("ResolutionUnit").toInt(), 2);
            // Orientation 6 exchanges the sides: the stored 30 x 20 is reported as 20 x 30 in
            // /STD, while /TMP/IFD0 keeps the ImageWidth of 30 as it is in the file.
            EXPECT_EQ(std->GetValue("Width").toUInt(), 20u);
            EXPECT_EQ(std->GetValue("Height").toUInt(), 30u);
            EXPECT_EQ(meta->GetSection("/TMP/FileHints")->GetValue("FileFormat").toString(), QStringLiteral("TIFF"));
            EXPECT_EQ(meta->GetSection("/TMP/IFD0")->GetValue("ImageWidth").toUInt(), 30u);
        }
    }
}

TEST_F(TiffFormat, without_a_metadata_object_the_plane_loads_and_metadata_alone_fails_quietly)
{
    Spec spec;
    spec.width = 10;
    spec.height = 10;
    const QString path = file("plain.tif");
    ASSERT_TRUE(writeTiff(path, spec));
    FF::FileFormatTiff format;
    FF::MetaDataRef none;
    DS::PixelPlane plane;
    FF::ProfileRef profile;
    QFile f(path);
    ASSERT_TRUE(format.LoadPlane(&f, plane, profile, none, nullptr, nullptr));
    EXPECT_EQ(plane.width(), 10);
    EXPECT_TRUE(profile);
    // A marker text: if it is still there after the call, LoadMetaInfo has returned false without
    // setting an error of its own.
    format.lastError = QStringLiteral("earlier");
    EXPECT_FALSE(format.LoadMetaInfo(&f, none));
    EXPECT_EQ(format.lastError, QStringLiteral("earlier"));
}

TEST_F(TiffFormat, image_facts_take_the_tiff_defaults_for_missing_tags)
{
    TiffBytes t(true);
    const std::uint32_t pixels = t.block(QByteArray(4, '\0'));
    // Bits per sample (258) and samples per pixel (277) are left out, and TIFF takes both as 1. At
    // 1 bit, the 30 pixels of the row need 30 bits, which round up to the 4 bytes of the strip.
    t.setFirst(t.dir({t.longs(256, {30}), t.longs(257, {1}), t.shorts(262, {0}), t.longs(273, {pixels}),
                      t.longs(279, {4})}));
    const QString path = file("defaults.tif");
    ASSERT_TRUE(writeFile(path, t.data));
    FF::FileFormatTiff format;
    QFile f(path);
    FF::ImageInfoStruct info;
    ASSERT_TRUE(format.GetImageInfo(&f, info)) << format.lastError.toStdString();
    EXPECT_EQ(info.width, 30u);
    EXPECT_EQ(info.height, 1u);
    EXPECT_EQ(info.bitsPerSample, 1u);
    EXPECT_EQ(info.samplesPerPixel, 1u);
    EXPECT_EQ(info.colorSpace, std::uint32_t(DS::CS_Gray));
    // These two calls need no file. They tell what the format makes of a type it does not keep:
    // double becomes float, and indexed colour becomes RGB.
    EXPECT_EQ(format.TrueChannelType(DS::CT_Double), int(DS::CT_Float));
    EXPECT_EQ(format.TrueColorSpace(DS::CS_Indexed), DS::CS_RGB);
}

TEST_F(TiffFormat, the_registry_opens_a_tiff_as_one_state_with_one_raster_layer)
{
    Spec spec;
    spec.width = 50;
    spec.height = 40;
    // Three colours and one extra sample declared as unassociated alpha. The alpha must not turn
    // into a layer of its own, which the count of one child at the end checks.
    spec.samples = 4;
    spec.photometric = PHOTOMETRIC_RGB;
    spec.extras = {EXTRASAMPLE_UNASSALPHA};
    const QString path = file("registry.tif");
    ASSERT_TRUE(writeTiff(path, spec));
    FF::FileFormatManager registry;
    registry.SetSilentMode(true);
    Doc::snapshots_t states;
    ASSERT_TRUE(registry.LoadData(path, states, nullptr)) << registry.LastError().toStdString();
    ASSERT_EQ(states.snapshots.size(), 1u);
    const auto& document = states.snapshots.front().document;
    EXPECT_EQ(document->GetMetaData()->GetSection("/TMP/FileHints")->GetValue("FileFormat").toString(),
              QStringLiteral("TIFF"));
    EXPECT_EQ(document->GetRootGroup()->Children().size(), 1u);
}

} // namespace
