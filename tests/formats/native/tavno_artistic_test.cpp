// Artistic layers in native documents: the settings header, the paint sub-blocks, layers
// written without paint, and damaged paint sets.
#include "TavnoTestSupport.h"

#include "document/ArtisticLayer.h"
#include "formats/native/FileFormatTavno.h"
#include "formats/native/TagId.h"
#include "formats/native/TavnoFileStruct.h"

#include <QBuffer>
#include <QColor>

using namespace TavnoTest;
using Holder = Doc::ArtisticLayer::sDataHolder;

namespace {

// The fixture has two ways into the reader. roundTrip saves a real document and loads it again,
// while readCrafted lays out the blocks itself, so a test can choose exactly which paint
// sub-blocks are present. They use different file names in the same temporary directory.
class TavnoArtistic : public FormatsTestBase {
protected:
    void SetUp() override
    {
        FormatsTestBase::SetUp();
        ASSERT_TRUE(dir.isValid());
    }
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    // Failures are recorded with EXPECT because gtest's fatal ASSERT macros return without a value
    // and cannot stand in a function that returns one. If nothing was loaded the result is null,
    // so callers must test it before use. a.tavno stays on disk afterwards, and the first test
    // parses it again.
    Doc::shared_ptr<Doc::DocumentData> roundTrip(const Doc::shared_ptr<Doc::DocumentData>& state)
    {
        Doc::snapshots_t states = listOf({state}, 0);
        QString error;
        EXPECT_TRUE(saveThroughRegistry(path("a.tavno"), states, photoPlane(64, 48, 1), &error)) << error.toStdString();
        Doc::snapshots_t loaded;
        EXPECT_TRUE(loadThroughRegistry(path("a.tavno"), loaded, &error)) << error.toStdString();
        return loaded.snapshots.empty() ? Doc::shared_ptr<Doc::DocumentData>() : loaded.snapshots[0].document;
    }

    // Puts the given sub-blocks in an artistic layer, that layer in the root group and the group
    // in one 64 x 48 snapshot. A failed load gives null with the message left in error, so the
    // caller decides whether the failure was the expected one.
    Doc::shared_ptr<Doc::DocumentData> readCrafted(const std::vector<Sub>& subs, QString* error)
    {
        writeFile(path("c.tavno"),
                  nativeFile(0, {{FF::TAG_Snapshot,
                                  block(snapshotHeader(QStringLiteral("s"), 64, 48),
                                        {{FF::TAG_LayerGroup, rootGroup({{FF::TAG_ArtisticLayer,
                                                                          block(artisticHeader(), subs)}})}})}}));
        Doc::snapshots_t loaded;
        const bool ok = loadThroughRegistry(path("c.tavno"), loaded, error);
        return ok ? loaded.snapshots[0].document : Doc::shared_ptr<Doc::DocumentData>();
    }

    // The common header, flags 2, relief 1 and 0, opacity 1, transition 1, white and grey.
    static QByteArray artisticHeader()
    {
        // TavnoFileStruct encodes the colours, so their byte layout is not repeated here. The
        // buffer has to be open for writing before the first colour goes through it.
        LayerHeader h;
        h.name = QStringLiteral("art");
        QByteArray colours;
        QBuffer buffer(&colours);
        buffer.open(QIODevice::WriteOnly);
        FF::TavnoFileStruct file(&buffer);
        file.WriteColor(DS::ColorExchange(QColor(255, 255, 255)));
        file.WriteColor(DS::ColorExchange(QColor(192, 192, 192)));
        buffer.close();
        // Fields are read by position, so this order is fixed. Flags and the four floats take 4 +
        // 4 * 4 = 20 bytes, the same 20 that the first test compares after the common header, and
        // the two colours follow them.
        return h.bytes() + le32(2) + f32(1.0f) + f32(0.0f) + f32(1.0f) + f32(1.0f) + colours;
    }

    // gtest builds a new fixture for each test and QTemporaryDir deletes its directory when
    // destroyed, so the fixed file names cannot clash between tests.
    QTemporaryDir dir;
};

// Null covers both a wrong number of top-level layers and a single layer of another type. The
// pointer is borrowed from the document, so d must be non-null and must outlive the result.
const Doc::ArtisticLayer* onlyArtistic(const Doc::shared_ptr<Doc::DocumentData>& d)
{
    const auto& children = d->GetRootGroup()->Children();
    return children.size() == 1 ? dynamic_cast<const Doc::ArtisticLayer*>(children[0].get()) : nullptr;
}

// Joins the channels' bytes in the order of the channel set, so two planes compare equal when the
// same channels hold the same samples. Other kinds of channel are left out by the filter.
std::vector<std::uint8_t> bytesOfPlane(const DS::PixelPlane& p)
{
    std::vector<std::uint8_t> out;
    for (int id : p.channelSet(DS::CF_Color | DS::CF_AlphaMask)) {
        const std::vector<std::uint8_t> c = bytesOf(*p.channelReadOnly(id));
        out.insert(out.end(), c.begin(), c.end());
    }
    return out;
}

// Indexes rows first: in a 64-wide channel (40, 40) is byte 40 * 64 + 40 = 2600. This holds for
// one-byte samples only, and x and y must lie inside the channel because the index is not checked.
std::uint8_t valueAt(const DS::DataChannel& c, int x, int y)
{
    return bytesOf(c)[std::size_t(y) * c.width() + x];
}

} // namespace

// Paint, heights, the third channel and the texture come back, with every setting; the
// reloaded layer renders the same plane as the saved one.
TEST_F(TavnoArtistic, a_painted_layer_comes_back_and_renders_the_same_plane)
{
    Doc::shared_ptr<Doc::DocumentData> state = stateOf(SizeT<int>(64, 48), {});
    Holder::ptr_t holder(new Holder);
    holder->flags = 3;
    // These four settings are exact in binary floating point, so the checks after loading can
    // compare with plain equality.
    holder->textureScale = 2.0f;
    holder->textureDepth = 3.5f;
    holder->opacity = 0.75f;
    holder->transition = 0.25f;
    holder->color1 = DS::ColorExchange(QColor(250, 10, 30));
    holder->color2 = DS::ColorExchange(QColor(5, 90, 200));
    holder->paint = DS::PixelPlane::ptr_t(new DS::PixelPlane(photoPlane(64, 48, 3)));
    holder->heights = Holder::ChannelPtr(new DS::DataChannel(SizeT<int>(64, 48), DS::CT_Float));
    const float bump = 4.0f;
    // The rectangle's right and bottom edges are exclusive, so this raises a 20 x 20 patch. The
    // value is passed by address and must have the channel's own type, here float.
    holder->heights->fillRect(RectT<int>(20, 10, 40, 30), &bump);
    // x ^ y stays below 64 on this size and changes from pixel to pixel, so shifted or swapped
    // data would show in the comparison.
    holder->third = Holder::ChannelPtr(new DS::DataChannel(channelOf(64, 48, [](int x, int y) { return std::uint8_t(x ^ y); })));
    // The texture is 8 x 8 against a paint of 64 x 48, so its size has to be stored separately.
    // The largest value is 7 * 30 + 7 = 217, which still fits a byte.
    holder->texture = Holder::ChannelPtr(new DS::DataChannel(channelOf(8, 8, [](int x, int y) { return std::uint8_t(x * 30 + y); })));
    // The target plane needs its size and channels before the render below, which covers its whole
    // rectangle. The result is what the reloaded layer's plane is measured against.
    holder->plane = DS::PixelPlane(state->GetChannelSet(), state->GetChannelType(), SizeT<int>(64, 48), state->GetProfile());
    holder->UpdateRasterPlane(holder->plane.rect(), nullptr);
    auto* layer = new Doc::ArtisticLayer;
    layer->SetName(QStringLiteral("art"));
    layer->SetBlendChannels(DS::ChannelSet::standardChannels(DS::CS_RGB, true));
    layer->SetDataHolder(holder);
    Doc::shared_ptr<Doc::Layer> owned(layer);
    state->internalAddLayer(owned, 0, 0, Doc::IM_Above);

    const Doc::shared_ptr<Doc::DocumentData> loaded = roundTrip(state);
    ASSERT_TRUE(loaded);
    const Doc::ArtisticLayer* back = onlyArtistic(loaded);
    ASSERT_TRUE(back && back->DataHolder());
    const Holder& h = *back->DataHolder();
    EXPECT_EQ(h.flags, 3u);
    EXPECT_EQ(h.textureScale, 2.0f);
    EXPECT_EQ(h.textureDepth, 3.5f);
    EXPECT_EQ(h.opacity, 0.75f);
    EXPECT_EQ(h.transition, 0.25f);
    EXPECT_TRUE(h.color1.IsEqual(holder->color1, true));
    EXPECT_TRUE(h.color2.IsEqual(holder->color2, true));
    ASSERT_TRUE(h.paint && h.heights && h.third && h.texture);
    EXPECT_EQ(bytesOfPlane(*h.paint), bytesOfPlane(*holder->paint));
    EXPECT_EQ(bytesOf(*h.heights), bytesOf(*holder->heights));
    EXPECT_EQ(bytesOf(*h.third), bytesOf(*holder->third));
    EXPECT_EQ(bytesOf(*h.texture), bytesOf(*holder->texture));
    EXPECT_EQ(bytesOfPlane(h.plane), bytesOfPlane(holder->plane));

    // Stored under 9, 27, 28 and 29; the header carries the settings after the common one.
    const Parsed root =
        parseBlock(parseBlock(parseRoot(readFile(path("a.tavno"))).first(FF::TAG_Snapshot)).first(FF::TAG_LayerGroup));
    // Looking at the raw blocks pins the tags themselves. A round trip alone would also pass if
    // writer and reader agreed on different ones.
    const Parsed art = parseBlock(root.first(FF::TAG_ArtisticLayer));
    for (std::uint32_t tag : {9u, 27u, 28u, 29u})
        EXPECT_FALSE(art.first(tag).isEmpty()) << tag;
    // Flags, relief 1 and 2, opacity and transition follow the common header.
    const int common = 49 + 2 * (3 + 1);
    // The common header is 49 bytes plus the name in two-byte units with its closing zero: "art"
    // takes 2 * (3 + 1) = 8, so the settings start at byte 57.
    EXPECT_EQ(art.header.mid(common, 20), le32(3) + f32(2.0f) + f32(3.5f) + f32(0.75f) + f32(0.25f));
}

// A layer made without paint is written without paint blocks and reads back as a paintless
// layer; one without a description at all is written with the defaults.
TEST_F(TavnoArtistic, layers_without_paint_or_description_reopen)
{
    Doc::shared_ptr<Doc::DocumentData> state = stateOf(SizeT<int>(64, 48), {});
    Holder::ptr_t holder(new Holder);
    holder->flags = Holder::F_Background;
    holder->transition = 1.0f;
    holder->color1 = DS::ColorExchange(QColor(10, 20, 30));
    auto* painted = new Doc::ArtisticLayer;
    painted->SetName(QStringLiteral("bare"));
    painted->SetDataHolder(holder);
    Doc::shared_ptr<Doc::Layer> a(painted);
    state->internalAddLayer(a, 0, 0, Doc::IM_Above);
    auto* none = new Doc::ArtisticLayer;
    none->SetName(QStringLiteral("none"));
    Doc::shared_ptr<Doc::Layer> b(none);
    state->internalAddLayer(b, 0, 0, Doc::IM_Above);

    const Doc::shared_ptr<Doc::DocumentData> loaded = roundTrip(state);
    ASSERT_TRUE(loaded);
    const auto& children = loaded->GetRootGroup()->Children();
    ASSERT_EQ(children.size(), 2u);
    // Both layers were added at index 0 with IM_Above, so the later one comes first: "none" is
    // child 0 and "bare" is child 1.
    const auto* bare = dynamic_cast<const Doc::ArtisticLayer*>(children[1].get());
    const auto* defaults = dynamic_cast<const Doc::ArtisticLayer*>(children[0].get());
    ASSERT_TRUE(bare && bare->DataHolder() && defaults && defaults->DataHolder());
    EXPECT_FALSE(bare->DataHolder()->paint);
    EXPECT_EQ(bare->DataHolder()->flags, unsigned(Holder::F_Background));
    // The background renders over the document's size.
    ASSERT_EQ(bare->RasterPlane().size(), SizeT<int>(64, 48));
    EXPECT_EQ(valueAt(*bare->RasterPlane().channelReadOnly(DS::Red), 40, 40), 10);
    EXPECT_EQ(valueAt(*bare->RasterPlane().channelReadOnly(DS::Alpha), 40, 40), 255);
    EXPECT_EQ(defaults->DataHolder()->flags, 0u);
    // The default transition differs from the 1.0 given to the other layer, so settings carried
    // over from one layer to the next would be noticed.
    EXPECT_EQ(defaults->DataHolder()->transition, 0.5f);
}

// Paint sets: all of 9, 27 and 28 read; some of them without the others is damage; none is
// a paintless layer; the relief channel is optional.
TEST_F(TavnoArtistic, incomplete_paint_sets_are_damaged_files)
{
    // The mask has one bit for each channel id, and the plane below supplies one sub-block for
    // each of the four bits.
    const std::uint32_t rgba = (1u << DS::Red) | (1u << DS::Green) | (1u << DS::Blue) | (1u << DS::Alpha);
    const QByteArray plane = planeBlock(rgba, {{25, uniformChannel(4, 4, -1, "\x10")},
                                               {25, uniformChannel(4, 4, -1, "\x20")},
                                               {25, uniformChannel(4, 4, -1, "\x30")},
                                               {25, uniformChannel(4, 4, -1, "\xFF")}});
    const QByteArray heights = uniformChannel(4, 4, -3, f32(0.0f));
    // A zero byte has to be built by length and fill, since a QByteArray made from the literal
    // "\0" would end at that zero and be empty.
    const QByteArray third = uniformChannel(4, 4, -1, QByteArray(1, char(0)));
    const QByteArray texture = uniformChannel(2, 2, -1, "\x80");
    const struct {
        const char* what;
        std::vector<Sub> subs;
        bool ok;
        bool texture;
    } cases[] = {
        {"all three", {{9, plane}, {27, heights}, {28, third}}, true, false},
        {"with relief", {{9, plane}, {27, heights}, {28, third}, {29, texture}}, true, true},
        {"none", {}, true, false},
        {"plane alone", {{9, plane}}, false, false},
        {"no second", {{9, plane}, {27, heights}}, false, false},
        {"no plane", {{27, heights}, {28, third}}, false, false},
        {"relief alone", {{29, texture}}, true, true},
    };
    // "plane alone" sends just tag 9, so the load must fail and the loop moves on. "relief alone"
    // sends just tag 29 and must load with a texture, which shows that the relief is not counted
    // as part of the paint set.
    for (const auto& c : cases) {
        QString error;
        const Doc::shared_ptr<Doc::DocumentData> d = readCrafted(c.subs, &error);
        if (!c.ok) {
            EXPECT_FALSE(d) << c.what;
            EXPECT_EQ(error, QStringLiteral("Damaged file!")) << c.what;
            continue;
        }
        // Stopping here keeps a null document from reaching onlyArtistic, which dereferences it.
        ASSERT_TRUE(d) << c.what << ": " << error.toStdString();
        const Doc::ArtisticLayer* art = onlyArtistic(d);
        ASSERT_TRUE(art && art->DataHolder()) << c.what;
        EXPECT_EQ(bool(art->DataHolder()->texture), c.texture) << c.what;
    }
}
