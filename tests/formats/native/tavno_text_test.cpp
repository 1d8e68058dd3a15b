// Text layers in native documents: the settings header, the font block, the text block through
// the stream's codec, odd and damaged counts, and renderings after reloading.
#include "TavnoTestSupport.h"

#include "document/TextLayer.h"
#include "formats/native/FileFormatTavno.h"
#include "formats/native/TagId.h"
#include "formats/native/TavnoFileStruct.h"

#include <QBuffer>
#include <QTextDocument>

using namespace TavnoTest;
using Holder = Doc::TextLayer::sDataHolder;
using Tavno::Detail::PointT;

namespace {

// Offers two ways to get a loaded document: roundTrip saves a real one first, while readCrafted
// puts the file together from bytes, so that a test can give it damaged text blocks.
class TavnoText : public FormatsTestBase {
protected:
    void SetUp() override
    {
        FormatsTestBase::SetUp();
        ASSERT_TRUE(dir.isValid());
    }
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    // Uses EXPECT because ASSERT cannot be used in a function that returns a value. A failed load
    // therefore comes back as a null pointer, which callers have to check before using it.
    Doc::shared_ptr<Doc::DocumentData> roundTrip(const Doc::shared_ptr<Doc::DocumentData>& state, const char* name)
    {
        Doc::snapshots_t states = listOf({state}, 0);
        QString error;
        EXPECT_TRUE(saveThroughRegistry(path(name), states, photoPlane(200, 100, 1), &error)) << error.toStdString();
        Doc::snapshots_t loaded;
        EXPECT_TRUE(loadThroughRegistry(path(name), loaded, &error)) << error.toStdString();
        return loaded.snapshots.empty() ? Doc::shared_ptr<Doc::DocumentData>() : loaded.snapshots[0].document;
    }

    // Wraps the given sub-blocks in a minimal file with one 200 x 100 state and one text layer.
    // Returns null when the load fails, with the reason left in error.
    Doc::shared_ptr<Doc::DocumentData> readCrafted(const std::vector<Sub>& subs, QString* error)
    {
        LayerHeader h;
        h.name = QStringLiteral("t");
        // The common layer header is followed by the text settings in file order: box 0 x 0,
        // rotation 0, scale 1 and 1, shear 0 and 0, 72 dpi both ways, antialiasing on. That is 4 +
        // 4 + 4 + 6 * 8 + 1 = 61 bytes.
        const QByteArray header = h.bytes() + le32(0) + le32(0) + f32(0) + f64(1) + f64(1) + f64(0) + f64(0) +
                                  f64(72) + f64(72) + QByteArray(1, char(1));
        // The blocks nest as snapshot, layer group, text layer, and the sub-blocks under test go
        // into the innermost one.
        writeFile(path("c.tavno"),
                  nativeFile(0, {{FF::TAG_Snapshot,
                                  block(snapshotHeader(QStringLiteral("s"), 200, 100),
                                        {{FF::TAG_LayerGroup, rootGroup({{FF::TAG_TextLayer, block(header, subs)}})}})}}));
        Doc::snapshots_t loaded;
        const bool ok = loadThroughRegistry(path("c.tavno"), loaded, error);
        return ok ? loaded.snapshots[0].document : Doc::shared_ptr<Doc::DocumentData>();
    }

    QTemporaryDir dir;
};

// Gives null unless the root group has exactly one child and that child is a text layer. The
// pointer is borrowed from the document, so the caller has to keep the document alive; d itself
// must not be null.
const Doc::TextLayer* onlyText(const Doc::shared_ptr<Doc::DocumentData>& d)
{
    const auto& children = d->GetRootGroup()->Children();
    return children.size() == 1 ? dynamic_cast<const Doc::TextLayer*>(children[0].get()) : nullptr;
}

Doc::shared_ptr<Doc::DocumentData> withText(const QFont& font, const QString& html)
{
    // Built without layers, so the text layer added below is the sole child, as onlyText expects.
    Doc::shared_ptr<Doc::DocumentData> state = stateOf(SizeT<int>(200, 100), {});
    Holder::ptr_t holder(new Holder);
    holder->SetDPI(PointT<double>(72, 72));
    holder->document->setDefaultFont(font);
    holder->document->setHtml(html);
    auto* layer = new Doc::TextLayer;
    layer->SetName(QStringLiteral("text"));
    layer->SetBlendChannels(DS::ChannelSet::standardChannels(DS::CS_RGB, true));
    layer->SetDataHolder(holder);
    // Takes ownership of the layer created above. The raw pointer serves just to reach the setters
    // of the derived class.
    Doc::shared_ptr<Doc::Layer> owned(layer);
    state->internalAddLayer(owned, 0, 0, Doc::IM_Above);
    return state;
}

// The code units in the host's byte order, without a terminator: "hello" gives 10 bytes. The
// result is a copy and does not depend on the string afterwards.
QByteArray utf16Bytes(const QString& s)
{
    return QByteArray(reinterpret_cast<const char*>(s.utf16()), s.size() * 2);
}

// Appends the channels one after another without their size or names, so two results are
// comparable only for planes with the same dimensions and channel set.
std::vector<std::uint8_t> planeBytes(const DS::PixelPlane& p)
{
    std::vector<std::uint8_t> out;
    for (int id : p.channelSet(DS::CF_Color | DS::CF_AlphaMask)) {
        const auto c = bytesOf(*p.channelReadOnly(id));
        out.insert(out.end(), c.begin(), c.end());
    }
    return out;
}

} // namespace

TEST_F(TavnoText, the_header_adds_61_bytes_of_settings)
{
    FF::PTavnoLayerStruct plain, text;
    // Equal names keep the common part the same length in both headers, which the offsets below
    // rely on.
    plain->name = text->name = QStringLiteral("t");
    text->tag = FF::TAG_TextLayer;
    Holder::ptr_t holder(new Holder);
    holder->box = SizeT<int>(300, 0);
    // The fractions used here are exact in binary, so the expected bytes involve no rounding.
    // Scale, shear and resolution have different values for x and y, so swapped fields would show.
    holder->rotation = 12.5f;
    holder->scale = PointT<double>(2.0, 0.5);
    holder->shear = PointT<double>(0.25, -1.0);
    holder->SetDPI(PointT<double>(300, 150));
    holder->antialias = false;
    text->text = holder;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    FF::TavnoFileStruct file(&buffer);
    const std::uint64_t common = file.WriteLayerHeader(plain);
    const std::uint64_t full = file.WriteTextLayerHeader(text);
    EXPECT_EQ(full, common + 61);
    // The buffer holds the plain header, then the common part of the text header, then its 61
    // extra bytes.
    ASSERT_EQ(std::uint64_t(bytes.size()), common + full);
    // The settings therefore begin after twice the common length.
    EXPECT_EQ(bytes.mid(int(common + common)),
              le32(300) + le32(0) + f32(12.5f) + f64(2.0) + f64(0.5) + f64(0.25) + f64(-1.0) + f64(300) + f64(150) +
                  QByteArray(1, '\0'));
}

// 12.5 points are written as 12.5 and read as 12; bold, italic and underline come back, and
// the antialiasing preference as strategy 0xC0.
TEST_F(TavnoText, fonts_come_back_with_whole_points_and_their_styles)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(12.5);
    font.setBold(true);
    font.setItalic(true);
    font.setUnderline(true);
    font.setStyleStrategy(QFont::PreferAntialias);
    const Doc::shared_ptr<Doc::DocumentData> loaded = roundTrip(withText(font, QStringLiteral("<p>styled</p>")), "f.tavno");
    ASSERT_TRUE(loaded);
    const Doc::TextLayer* back = onlyText(loaded);
    ASSERT_TRUE(back && back->DataHolder());
    const QFont got = back->DataHolder()->document->defaultFont();
    EXPECT_EQ(got.pointSize(), 12);
    EXPECT_TRUE(got.bold());
    EXPECT_TRUE(got.italic());
    EXPECT_TRUE(got.underline());
    // 0xC0 is Qt's PreferAntialias (0x80) together with PreferQuality (0x40), although the font
    // was saved with the first alone. The cast allows a comparison with a combination that is not
    // an enumerator.
    EXPECT_EQ(int(got.styleStrategy()), 0xC0);
    EXPECT_EQ(back->DataHolder()->document->toPlainText(), QStringLiteral("styled"));

    // Despite its name, this is the layer group of the snapshot, not the root of the file.
    const Parsed root =
        parseBlock(parseBlock(parseRoot(readFile(path("f.tavno"))).first(FF::TAG_Snapshot)).first(FF::TAG_LayerGroup));
    const Parsed text = parseBlock(root.first(FF::TAG_TextLayer));
    const QByteArray fontBlock = text.first(FF::TAG_TextLayerFont);
    // The font block starts with the family name as UTF-16 units closed by a zero unit. The 11
    // characters take 22 + 2 = 24 bytes, so the point size follows at offset 24.
    const QByteArray family = utf16Bytes(QStringLiteral("DejaVu Sans")) + le16(0);
    ASSERT_EQ(fontBlock.left(family.size()), family);
    EXPECT_EQ(fontBlock.mid(family.size(), 4), f32(12.5f));
    // The low four bits of the last byte must be 1011, with bit 4 clear. The mask leaves the upper
    // four bits unchecked.
    EXPECT_EQ(std::uint8_t(fontBlock.at(fontBlock.size() - 1)) & 0x0F, 1 | 2 | 8);
}

// The text block through the deflate codec: a zlib stream of the code units, with the
// predictor byte 0x00 in front for exactly 4096 units (Python's zlib as the reader).
TEST_F(TavnoText, text_blocks_are_zlib_streams_of_the_code_units)
{
    // The neighbours 4095 and 4097 show that the extra byte depends on exactly 4096 units and not
    // on a threshold.
    for (int n : {4095, 4096, 4097}) {
        QString text;
        for (int i = 0; i < n; ++i)
            text.append(QChar(u'a' + i % 26));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        FF::TavnoFileStruct file(&buffer);
        const std::uint64_t size = file.WriteTextBlock(text);
        buffer.close();
        ASSERT_EQ(std::uint64_t(bytes.size()), size) << n;
        // The count gives the bytes of text without the leading byte: for 4096 units it says 8192,
        // while the stream inflates to 8193.
        EXPECT_EQ(bytes.left(4), le32(std::uint32_t(2 * n)));
        const QByteArray plain = utf16Bytes(text);
        EXPECT_EQ(pythonInflate(bytes.mid(4)), n == 4096 ? QByteArray(1, '\0') + plain : plain) << n;
    }
}

// Odd byte counts read count / 2 units; a count the block cannot hold gives the empty text;
// without a text block the document stays empty.
TEST_F(TavnoText, odd_and_impossible_counts)
{
    const QString word = QStringLiteral("hello");
    // The intact stream of 10 bytes is shared by the cases, so they differ in the declared count
    // alone. 11 / 2 and 10 / 2 both give the 5 units of the word, while 14 asks for 7 units that
    // the stream cannot supply.
    const QByteArray stream = pythonDeflate(utf16Bytes(word));
    const struct {
        const char* what;
        std::vector<Sub> subs;
        QString text;
    } cases[] = {
        {"odd count", {{7, le32(11) + stream}}, word},
        {"even count", {{7, le32(10) + stream}}, word},
        {"count past the stream", {{7, le32(14) + stream}}, QString()},
        {"count past deflate's reach", {{7, le32(0x7FFFFFF0u) + stream}}, QString()},
        {"no text block", {}, QString()},
    };
    for (const auto& c : cases) {
        QString error;
        const Doc::shared_ptr<Doc::DocumentData> d = readCrafted(c.subs, &error);
        // A bad count may cost the text but not the document, so the load has to succeed in each
        // case.
        ASSERT_TRUE(d) << c.what << ": " << error.toStdString();
        const Doc::TextLayer* t = onlyText(d);
        ASSERT_TRUE(t && t->DataHolder()) << c.what;
        EXPECT_EQ(t->DataHolder()->document->toPlainText(), c.text) << c.what;
    }
}

// What a reload renders is what the next reload renders: the same plane, pixel for pixel, and
// some text in it.
TEST_F(TavnoText, reloads_render_equal_planes)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(18);
    // The comparison starts from a reloaded document because a load can change the font, as it
    // does with fractional point sizes. The second trip then has to change nothing more.
    const Doc::shared_ptr<Doc::DocumentData> first =
        roundTrip(withText(font, QStringLiteral("<p>Mattecore <b>text</b></p>")), "r1.tavno");
    ASSERT_TRUE(first);
    const Doc::shared_ptr<Doc::DocumentData> second = roundTrip(first, "r2.tavno");
    ASSERT_TRUE(second);
    const Doc::TextLayer* a = onlyText(first);
    const Doc::TextLayer* b = onlyText(second);
    ASSERT_TRUE(a && b);
    // Checked separately because planeBytes drops the dimensions, and planes of different shape
    // can have equally many bytes.
    EXPECT_EQ(a->RasterPlane().size(), b->RasterPlane().size());
    EXPECT_EQ(planeBytes(a->RasterPlane()), planeBytes(b->RasterPlane()));
    const auto alpha = bytesOf(*a->RasterPlane().channelReadOnly(DS::Alpha));
    // Without this check, two blank renderings would count as equal and the test would pass with
    // no text drawn.
    EXPECT_TRUE(std::any_of(alpha.begin(), alpha.end(), [](std::uint8_t v) { return v > 0; }));
    // The document was handed to the thread that shows it.
    EXPECT_EQ(a->DataHolder()->document->thread(), QCoreApplication::instance()->thread());
}
