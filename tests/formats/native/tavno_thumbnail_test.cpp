// The thumbnail block against djpeg and ImageMagick, the thumbnail queries, and the embedded
// profile block.
#include "TavnoTestSupport.h"

#include "colour/IccSignatures.h"
#include "colour/ManagerCMM_Profile.h"
#include "formats/native/FileFormatTavno.h"
#include "formats/native/TagId.h"

#include <QImage>
#include <QSettings>

using namespace TavnoTest;

namespace {

// The tests save through the registry, take the file apart or patch its bytes, and then query this
// fixture's own reader object, whose lastError holds the message of a failed call.
class TavnoThumbnail : public FormatsTestBase {
protected:
    void SetUp() override
    {
        FormatsTestBase::SetUp();
        ASSERT_TRUE(dir.isValid());
    }
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    // A one-state document of the composite's size with a small layer, saved.
    void saveWithComposite(const char* name, const DS::PixelPlane& composite)
    {
        // The layer is a 64 x 64 picture unlike the composite, so a thumbnail made from the layers
        // would be recognisable. A failed ASSERT leaves just this helper, and the calling test
        // carries on.
        Doc::snapshots_t states =
            listOf({stateOf(composite.size(), {{QStringLiteral("small"), photoPlane(64, 64, 3)}})}, 0);
        QString error;
        ASSERT_TRUE(saveThroughRegistry(path(name), states, composite, &error)) << error.toStdString();
    }

    // Gives an empty string for a null profile or one without a description tag, so callers can
    // compare the name without checking for null first.
    QString description(const FF::ProfileRef& p) const
    {
        const QString* t = p ? p->Tag<QString>(Tavno::CMM::icSigProfileDescriptionTag) : nullptr;
        return t ? *t : QString();
    }

    QTemporaryDir dir;
    FF::FileFormatTavno format;
};

} // namespace

TEST_F(TavnoThumbnail, a_large_composite_gives_a_256_pixel_jpeg_at_quality_100_unsubsampled)
{
    saveWithComposite("big.tavno", photoPlane(4000, 3000, 2));
    const Parsed root = parseRoot(readFile(path("big.tavno")));
    ASSERT_TRUE(root.ok);
    // The thumbnail comes first, then the composite.
    ASSERT_GE(root.subs.size(), 2u);
    EXPECT_EQ(root.subs[0].tag, std::uint32_t(FF::TAG_Thumbnail));
    EXPECT_EQ(root.subs[1].tag, std::uint32_t(FF::TAG_Composite));
    const QByteArray jpeg = root.first(FF::TAG_Thumbnail);
    // Written to disk because identify is given a path, while djpeg gets the bytes.
    writeFile(path("thumb.jpg"), jpeg);
    const Image decoded = djpeg(jpeg);
    // The longer side is brought to 256 and the other follows: 3000 * 256 / 4000 = 192.
    EXPECT_EQ(decoded.width, 256);
    EXPECT_EQ(decoded.height, 192);
    const ToolRun id = run(QStringLiteral("identify"),
                           {QStringLiteral("-format"), QStringLiteral("%w %h %Q %[jpeg:sampling-factor]"), path("thumb.jpg")});
    // Size, quality, then a sampling factor of 1x1 for each of the three components, which means
    // the colour is stored at full resolution.
    EXPECT_EQ(id.out.trimmed(), QByteArray("256 192 100 1x1,1x1,1x1"));

    QFile file(path("big.tavno"));
    const std::list<SizeT<int>> sizes = format.GetThumbnailSizes(&file);
    // The composite's own size is listed before that of the stored thumbnail.
    EXPECT_EQ(sizes, (std::list<SizeT<int>>{SizeT<int>(4000, 3000), SizeT<int>(256, 192)}));
    QImage image;
    ASSERT_TRUE(format.LoadThumbnail(&file, image, 256, nullptr));
    EXPECT_EQ(image.size(), QSize(256, 192));
    // One pixel more than the stored thumbnail has, so the image is scaled from the composite:
    // 3000 * 257 / 4000 = 192.75, rounded to 193.
    ASSERT_TRUE(format.LoadThumbnail(&file, image, 257, nullptr));
    EXPECT_EQ(image.size(), QSize(257, 193));
}

TEST_F(TavnoThumbnail, requests_up_to_256_use_the_stored_jpeg_and_larger_ones_the_composite)
{
    saveWithComposite("q.tavno", photoPlane(600, 300, 5));
    // A thumbnail block that is no JPEG: the small requests fail with the JPEG reader's message,
    // the large ones never read it.
    QByteArray bytes = readFile(path("q.tavno"));
    // FF D8 is the marker that opens a JPEG stream.
    const int at = bytes.indexOf(QByteArray("\xFF\xD8", 2));
    // The JPEG data starts right after the two-byte index at offset 8. The check makes sure that
    // the patch hits the thumbnail and not the same two bytes elsewhere.
    ASSERT_EQ(at, 10);
    // Breaks the marker without changing the file's length, so the positions of the other blocks
    // stay right.
    bytes[at + 1] = 'X';
    writeFile(path("q.tavno"), bytes);
    QFile file(path("q.tavno"));
    QImage image;
    EXPECT_FALSE(format.LoadThumbnail(&file, image, 256, nullptr));
    EXPECT_FALSE(format.lastError.isEmpty());
    EXPECT_TRUE(format.LoadThumbnail(&file, image, 257, nullptr));
    EXPECT_EQ(image.width(), 257);
    // The composite alone does not read the thumbnail; with a preview image it does.
    DS::PixelPlane plane;
    FF::ProfileRef profile;
    FF::MetaDataRef meta(new Doc::MetaData);
    EXPECT_TRUE(format.LoadPlane(&file, plane, profile, meta, nullptr, nullptr));
    // Passing an image is the one difference from the call above, so the failure has to come from
    // reading the damaged thumbnail.
    QImage preview;
    EXPECT_FALSE(format.LoadPlane(&file, plane, profile, meta, &preview, nullptr));
}

TEST_F(TavnoThumbnail, small_composites_keep_their_size_and_transparency_turns_white)
{
    DS::PixelPlane plane = photoPlane(100, 50, 6);
    const std::uint8_t clear = 0;
    // Clears the alpha of the left half, columns 0 to 49, and leaves the colour samples as they
    // were. White in the thumbnail therefore has to come from blending.
    plane.channelReadWrite(DS::Alpha)->fillRect(RectT<int>(0, 0, 50, 50), &clear);
    saveWithComposite("small.tavno", plane);
    const QByteArray jpeg = parseRoot(readFile(path("small.tavno"))).first(FF::TAG_Thumbnail);
    const Image decoded = djpeg(jpeg);
    ASSERT_EQ(decoded.width, 100);
    ASSERT_EQ(decoded.height, 50);
    // These columns avoid the edge at x = 50. JPEG codes blocks of 8 x 8 pixels, and the edge lies
    // in the block of columns 48 to 55, so 47 is the last column it does not disturb. The limit of
    // 250 allows for lossy coding.
    for (int x : {2, 25, 47})
        for (int c = 0; c < 3; ++c)
            EXPECT_GE(decoded.at(x, 20, c), 250) << x;
    // The same file without its thumbnail block serves small requests from the composite.
    const QByteArray bytes = readFile(path("small.tavno"));
    const Parsed root = parseRoot(bytes);
    std::vector<Sub> rest;
    for (const Sub& s : root.subs)
        if (s.tag != FF::TAG_Thumbnail)
            rest.push_back(s);
    // The root header and the remaining blocks are kept in their order, so the missing thumbnail
    // is the one change.
    writeFile(path("bare.tavno"), signature() + block(root.header, rest));
    QFile file(path("bare.tavno"));
    QImage image;
    ASSERT_TRUE(format.LoadThumbnail(&file, image, 40, nullptr));
    // 50 * 40 / 100 = 20.
    EXPECT_EQ(image.size(), QSize(40, 20));
    // Its left half, transparent in the composite, is drawn as such (not over white).
    EXPECT_LT(qAlpha(image.pixel(5, 10)), 10);
    EXPECT_EQ(format.GetThumbnailSizes(&file), (std::list<SizeT<int>>{SizeT<int>(100, 50)}));
}

TEST_F(TavnoThumbnail, a_profile_is_stored_deflated_and_reads_back_unless_saving_it_is_off)
{
    DS::PixelPlane composite = photoPlane(64, 64, 7);
    Doc::shared_ptr<Doc::DocumentData> state = stateOf(SizeT<int>(64, 64), {{QStringLiteral("p"), composite}});
    state->SetProfile(ownRgbProfile());
    composite.setProfile(ownRgbProfile());
    Doc::snapshots_t states = listOf({state}, 0);
    ASSERT_TRUE(saveThroughRegistry(path("profile.tavno"), states, composite));
    const Parsed root = parseRoot(readFile(path("profile.tavno")));
    const Parsed snapshot = parseBlock(root.first(FF::TAG_Snapshot));
    const QByteArray block = snapshot.first(FF::TAG_Profile);
    ASSERT_FALSE(block.isEmpty());
    // The expected bytes come from writing the same profile directly, outside the file format.
    QByteArray saved;
    {
        QBuffer buffer(&saved);
        buffer.open(QIODevice::WriteOnly);
        ownRgbProfile()->Save(buffer);
    }
    // The block starts with the length of the profile before compression, and the zlib stream
    // follows from byte 4.
    EXPECT_EQ(u32At(block, 0), std::uint32_t(saved.size()));
    // Not 4096 bytes long: no leading byte.
    ASSERT_NE(saved.size(), 4096);
    // A profile written again carries the time of writing (header bytes 24 to 35): the two
    // writes may fall in different seconds.
    const auto withoutDate = [](QByteArray bytes) { return bytes.size() >= 36 ? bytes.replace(24, 12, QByteArray(12, '\0')) : bytes; };
    EXPECT_EQ(withoutDate(pythonInflate(block.mid(4))), withoutDate(saved));
    Doc::snapshots_t loaded;
    ASSERT_TRUE(loadThroughRegistry(path("profile.tavno"), loaded));
    EXPECT_EQ(description(FF::ProfileRef(Tavno::CMM::cProfile::fromBase(loaded.snapshots[0].document->GetProfile()))),
              QStringLiteral("Wide test RGB"));

    // The setting lives in the application's settings, not in the document, so the save with the
    // profile has to come before this line. The same states are then saved again.
    QSettings().setValue(QStringLiteral("FileOptions/Tavno/UsedProfile"), false);
    ASSERT_TRUE(saveThroughRegistry(path("noprofile.tavno"), states, composite));
    const Parsed without = parseBlock(parseRoot(readFile(path("noprofile.tavno"))).first(FF::TAG_Snapshot));
    EXPECT_TRUE(without.first(FF::TAG_Profile).isEmpty());
    // Emptied first, so that the profile from the earlier load cannot be mistaken for the new
    // result.
    loaded = Doc::snapshots_t();
    ASSERT_TRUE(loadThroughRegistry(path("noprofile.tavno"), loaded));
    // Compares addresses: a document without a stored profile gets the manager's default object
    // itself, not an equal copy.
    EXPECT_EQ(loaded.snapshots[0].document->GetProfile().get(),
              Tavno::DataStorage::ManagerCMM_Profile()->GetDefault(DS::CS_RGB).get());
}

TEST_F(TavnoThumbnail, profile_blocks_of_4096_bytes_or_of_wrong_lengths_read_as_the_rules_say)
{
    QByteArray icc;
    {
        QBuffer buffer(&icc);
        buffer.open(QIODevice::WriteOnly);
        ownRgbProfile()->Save(buffer);
    }
    // The same profile padded to 4096 bytes, its header size saying so.
    QByteArray padded = icc + QByteArray(4096 - icc.size(), '\0');
    // An ICC header opens with the profile's size in big-endian order: 00 00 10 00 is 4096.
    padded[0] = 0;
    padded[1] = 0;
    padded[2] = 0x10;
    padded[3] = 0;
    struct Case {
        const char* name;
        QByteArray block;
        bool profile;
    };
    // Each block is a declared length and a stream. The first case inflates to 4097 bytes for a
    // declared 4096, the extra one being the leading byte. The fifth has a correct length but its
    // 8 letters are no profile. The last is no zlib stream, since 'z' (0x7A) does not name the
    // deflate method in its low four bits.
    const Case cases[] = {
        {"exactly_4096_with_leading_byte", le32(4096) + pythonDeflate(QByteArray(1, '\0') + padded), true},
        {"plain_length", le32(std::uint32_t(icc.size())) + pythonDeflate(icc), true},
        {"length_larger_than_the_data", le32(std::uint32_t(icc.size()) + 50) + pythonDeflate(icc), false},
        {"length_beyond_what_the_block_can_inflate_to", le32(0xFFFFFFF0u) + pythonDeflate(icc), false},
        {"not_a_profile", le32(8) + pythonDeflate(QByteArray("ABCDEFGH")), false},
        {"damaged_stream", le32(std::uint32_t(icc.size())) + QByteArray(40, 'z'), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray snapshot = block(snapshotHeader(QStringLiteral("s"), 8, 8),
                                          {{FF::TAG_Profile, c.block}, {FF::TAG_LayerGroup, rootGroup()}});
        writeFile(path("p.tavno"), nativeFile(0, {{FF::TAG_Snapshot, snapshot}}));
        Doc::snapshots_t loaded;
        QString error;
        // A profile that cannot be read must not cost the document, so the load succeeds in the
        // bad cases too.
        ASSERT_TRUE(loadThroughRegistry(path("p.tavno"), loaded, &error)) << error.toStdString();
        const FF::ProfileRef p = Tavno::CMM::cProfile::fromBase(loaded.snapshots[0].document->GetProfile());
        // Checks both directions: the description has to match in the good cases and must not
        // match in the others, where the default profile takes its place.
        EXPECT_EQ(description(p) == QStringLiteral("Wide test RGB"), c.profile);
        if (!c.profile)
            EXPECT_EQ(p.get(), Tavno::DataStorage::ManagerCMM_Profile()->GetDefault(DS::CS_RGB).get());
    }
}
