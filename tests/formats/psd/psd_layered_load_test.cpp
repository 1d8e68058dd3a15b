// Layered loading of PSD files built byte by byte: the group walk and its order, masks, blend
// channels, Blend If, invert layers, active layers, the background of a file without records
// and the failures that leave the caller's states as they were.

#include "PsdLayerBuilder.h"

#include "core/qimage/Thumbnails.h"
#include "document/AdjustLayer.h"
#include "document/DocumentData.h"
#include "document/LayerCombiner.h"
#include "document/LayerCombinerFilter.h"
#include "document/LayerGroup.h"
#include "document/RasterLayer.h"
#include "document/Snapshots.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

using namespace PsdTest;

namespace {

class PsdLayeredLoad : public FormatsTestBase { };

// A layer of 2 × 1 pixels at the origin with alpha and three colours. Channel c holds the byte
// 0x30 + c twice, so alpha is 0x2F, red 0x30, green 0x31 and blue 0x32, and a test can tell from a
// value which channel it came from.
LayerRecord named(const QByteArray& name)
{
    LayerRecord r;
    r.bottom = 1;
    r.right = 2;
    r.name = name;
    for (int c = -1; c < 3; ++c)
        r.channels.push_back({std::int16_t(c), rawChannel(QByteArray(2, char(0x30 + c)))});
    return r;
}

// A layer record that the "lsct" block turns into a group mark: type 3 is the divider that opens a
// group when records are read from the bottom up, type 1 the folder that closes it and gives it
// its name.
LayerRecord section(std::uint32_t type, const QByteArray& name = "</Layer group>")
{
    LayerRecord r = named(name);
    r.blocks = tagged("lsct", u32(type));
    return r;
}

// The outcome of one load. The states are kept here because document() returns a pointer into
// them, which is valid as long as this object lives.
struct Loaded {
    bool ok = false;
    QString error;
    Doc::snapshots_t states;
    const Doc::DocumentData* document() const
    {
        // The document of the last snapshot, or null after a load that left no snapshot, so the
        // tests check ok before they follow it.
        return states.snapshots.empty() ? nullptr : states.snapshots.back().document.get();
    }
};

Loaded load(const QByteArray& bytes)
{
    Loaded out;
    FF::FileFormatPSD format;
    ByteDevice d(bytes);
    // No progress object is passed, so the loader has to work without one. The error text is
    // copied out because the format object ends with this function.
    out.ok = format.LoadData(&d.buffer, out.states, nullptr);
    out.error = format.lastError;
    return out;
}

QStringList names(const Doc::LayerGroup& group)
{
    QStringList out;
    for (const auto& child : group.Children())
        out << child->Name();
    return out;
}

} // namespace

TEST_F(PsdLayeredLoad, a_group_run_becomes_a_group_under_the_root_with_children_top_first)
{
    // Bottom to top: the divider, A and B inside the group, the folder G that closes it, and D
    // above.
    const std::vector<LayerRecord> records = {section(3), named("A"), named("B"), section(1, "G"), named("D")};
    const Loaded l = load(layeredFile(layerSection(layerRecords(records, 1), 1)));
    ASSERT_TRUE(l.ok) << l.error.toStdString();
    const Doc::LayerGroup& root = *l.document()->GetRootGroup();
    // Children are listed topmost first, the reverse of the record order, so D comes before G.
    EXPECT_EQ(names(root), QStringList({"D", "G"}));
    const auto* group = dynamic_cast<const Doc::LayerGroup*>(root.Children()[1].get());
    ASSERT_TRUE(group);
    EXPECT_EQ(names(*group), QStringList({"B", "A"}));
    // The group gets its id before its children, although its folder record is read after theirs.
    // The id has to be taken when the divider opens the group.
    for (const auto& child : group->Children())
        EXPECT_LT(group->Id(), child->Id());
    // Setting a layer's state from the record leaves its bounds to be computed from its pixels.
    EXPECT_EQ(root.Children()[0]->OpacityBounds(), Tavno::Detail::RectT<int>(0, 0, 2, 1));
    // Without layer state or selection resources the first record's layer is active; the
    // first record here is the divider, which becomes nothing.
    EXPECT_TRUE(l.states.snapshots.back().ActiveLayers().layers.empty());
}

TEST_F(PsdLayeredLoad, a_folder_record_with_no_group_open_is_a_damaged_file_and_leaves_the_states)
{
    // No divider comes before the folder, so there is no open group for it to close.
    const Loaded l = load(layeredFile(layerSection(layerRecords({section(1, "G"), named("A")}, 1), 1)));
    EXPECT_FALSE(l.ok);
    EXPECT_EQ(l.error, QStringLiteral("Damaged file!"));
    EXPECT_TRUE(l.states.snapshots.empty());
}

// The header's sides are believed for layers only as far as they are for the composite: none
// is 0, none passes the largest side, and none turns negative as a document size. The file
// is padded so that the data present could hold every size asked.
TEST_F(PsdLayeredLoad, header_sides_no_composite_could_have_are_refused_before_a_document_is_made)
{
    struct Case {
        std::uint32_t width;
        std::uint32_t height;
        bool opens;
    };
    const std::uint32_t most = FF::PsdFileStruct::kMaxSide;
    // Values are tried on both sides of the limit and for width and height separately. As a signed
    // int 0x80000000 is negative and 0xFFFFFFFF is -1, so a check made after the conversion,
    // against the upper limit alone, would let them through.
    const Case cases[] = {
        {0, 2, false},           {4, 0, false},           {most + 1, 1, false},
        {1, most + 1, false},    {0x80000000u, 1, false}, {0xFFFFFFFFu, 1, false},
        {most, 1, true},         {1, most, true},
    };
    const QByteArray file = layeredFile(layerSection(layerRecords({named("A")}, 1), 1));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        QByteArray bytes = file;
        // Overwrites the sides in the header, high byte first: height at bytes 14 to 17 and width
        // at 18 to 21.
        for (int k = 0; k < 4; ++k) {
            bytes[14 + k] = char(c.height >> (24 - 8 * k));
            bytes[18 + k] = char(c.width >> (24 - 8 * k));
        }
        // Without this padding a huge size could be refused for lack of data, and the test would
        // not show that the side itself was refused. The product is formed in 64 bits, so it does
        // not wrap before the division.
        bytes.append(QByteArray(int(std::uint64_t(c.width) * c.height / FF::PsdFileStruct::kMaxExpansion) + 1, '\0'));
        const Loaded l = load(bytes);
        EXPECT_EQ(l.ok, c.opens) << l.error.toStdString();
        if (c.opens) {
            ASSERT_TRUE(l.document());
            // The document takes its size from the header, not from the layer, which stays 2 × 1.
            EXPECT_EQ(l.document()->GetSize(), SizeT<int>(int(c.width), int(c.height)));
            EXPECT_EQ(names(*l.document()->GetRootGroup()), QStringList({"A"}));
        } else {
            EXPECT_EQ(l.error, QStringLiteral("Damaged file!"));
            EXPECT_TRUE(l.states.snapshots.empty());
        }
    }
}

TEST_F(PsdLayeredLoad, dividers_nested_beyond_the_limit_are_refused_not_recursed)
{
    std::vector<LayerRecord> records;
    // Every record opens another group and none closes one, so the depth passes the limit by 10.
    // The records have no channels, which leaves the nesting as the thing that is tested.
    for (int k = 0; k < FF::PsdFileStruct::kMaxGroupDepth + 10; ++k) {
        LayerRecord r;
        r.name = "d";
        r.blocks = tagged("lsct", u32(3));
        records.push_back(r);
    }
    const Loaded deep = load(layeredFile(layerSection(layerRecords(records, 1), 1)));
    EXPECT_FALSE(deep.ok);
    EXPECT_EQ(deep.error, QStringLiteral("Damaged file!"));
    // An unclosed divider leaves a default group holding the remaining layers.
    const Loaded open = load(layeredFile(layerSection(layerRecords({named("A"), section(3), named("B")}, 1), 1)));
    ASSERT_TRUE(open.ok) << open.error.toStdString();
    // The divider opens a group above A and B falls into it. Top first, the root lists the group
    // and then A.
    const Doc::LayerGroup& root = *open.document()->GetRootGroup();
    ASSERT_EQ(root.Children().size(), 2u);
    const auto* group = dynamic_cast<const Doc::LayerGroup*>(root.Children()[0].get());
    ASSERT_TRUE(group);
    EXPECT_EQ(names(*group), QStringList({"B"}));
    EXPECT_EQ(root.Children()[1]->Name(), QStringLiteral("A"));
}

TEST_F(PsdLayeredLoad, masks_restrictions_ranges_and_invert_reach_the_layers)
{
    // Five records with one feature each, so a failed check points at the block or field that was
    // read wrongly.
    LayerRecord disabled = named("disabled"), restricted = named("restricted"), ranged = named("ranged"),
                invert = named("invert"), levels = named("levels");
    QByteArray mask;
    // Top, left, bottom, right: the mask covers the same 2 × 1 pixels as the layer.
    for (int v : {0, 0, 1, 2})
        be32(mask, std::uint32_t(v));
    // The byte after the rectangle is the default colour and the next one the flags, where 2
    // disables the mask. Two bytes of padding bring the mask data to 20.
    mask.append('\0');
    mask.append('\x02');
    mask.append(QByteArray(2, '\0'));
    disabled.mask = mask;
    // Channel -2 holds the mask's samples, one for each of its two pixels.
    disabled.channels.push_back({-2, rawChannel(QByteArray("\x11\x22", 2))});
    // The block lists the channels that are kept out of blending. Index 1 is green, counted from
    // red as 0.
    restricted.blocks = tagged("brst", u32(1));
    ranged.ranges = QByteArray("\x0A\x14\xC8\xFF\x00\x00\xFF\xFF", 8);
    invert.blocks = tagged("nvrt", QByteArray());
    // An invert layer is given a blend mode and an opacity here, and still must end up without a
    // combiner.
    invert.key = "mul ";
    invert.opacity = 10;
    // Unlike "nvrt", this block does not make an adjustment layer: the record is expected to load
    // as a raster layer.
    levels.blocks = tagged("levl", QByteArray(4, '\0'));
    const Loaded l =
        load(layeredFile(layerSection(layerRecords({disabled, restricted, ranged, invert, levels}, 1), 1)));
    ASSERT_TRUE(l.ok) << l.error.toStdString();
    const Doc::LayerGroup& root = *l.document()->GetRootGroup();
    ASSERT_EQ(names(root), QStringList({"levels", "invert", "ranged", "restricted", "disabled"}));
    const Doc::Layer& d = *root.Children()[4];
    // A disabled mask is kept with its layer and just taken out of the blend channels, so it can
    // be enabled again without loss.
    ASSERT_TRUE(d.Mask());
    EXPECT_FALSE(d.BlendChannels().contains(DS::Mask));
    EXPECT_TRUE(d.BlendChannels().contains(DS::Green));
    EXPECT_FALSE(root.Children()[3]->BlendChannels().contains(DS::Green));
    EXPECT_TRUE(root.Children()[3]->BlendChannels().contains(DS::Red));
    // This record sets no ranges, and a layer without Blend If limits gets no filter at all.
    EXPECT_FALSE(root.Children()[3]->CombinerFilter());
    const auto& filter = root.Children()[2]->CombinerFilter();
    ASSERT_TRUE(filter);
    // The eight bytes arrive as ints in file order: 0x0A is 10, 0x14 is 20 and 0xC8 is 200. Read
    // as signed chars, 200 and 255 would come out negative.
    EXPECT_EQ(std::vector<int>(filter->Ranges(), filter->Ranges() + 8),
              (std::vector<int>{10, 20, 200, 255, 0, 0, 255, 255}));
    EXPECT_TRUE(dynamic_cast<const Doc::AdjustLayer*>(root.Children()[1].get()));
    EXPECT_FALSE(root.Children()[1]->Combiner());
    EXPECT_TRUE(dynamic_cast<const Doc::RasterLayer*>(root.Children()[0].get()));
    // The first record's layer is the active one.
    EXPECT_EQ(l.states.snapshots.back().ActiveLayers().layers, std::vector<unsigned>({d.Id()}));
}

TEST_F(PsdLayeredLoad, a_background_record_is_opaque_and_its_pixels_land_in_the_plane)
{
    LayerRecord background = named("x");
    // Drops channel -1, the alpha. A single record without alpha is taken as the background,
    // whatever its name: "x" becomes "Background" and the locks are set.
    background.channels.erase(background.channels.begin());
    const Loaded l = load(layeredFile(layerSection(layerRecords({background}, 1), 1)));
    ASSERT_TRUE(l.ok) << l.error.toStdString();
    const auto* raster =
        dynamic_cast<const Doc::RasterLayer*>(l.document()->GetRootGroup()->Children().front().get());
    ASSERT_TRUE(raster && raster->Plane());
    EXPECT_EQ(raster->Name(), QStringLiteral("Background"));
    EXPECT_EQ(unsigned(raster->Locks()), 5u);
    // The file has no alpha for this layer, so the loader has to fill the plane's alpha with 255;
    // left at 0 the background would be invisible.
    EXPECT_EQ(channelOf<std::uint8_t>(*raster->Plane(), DS::Alpha), std::vector<std::uint8_t>(2, 255));
    // Blue is channel 2, so its bytes are 0x30 + 2.
    EXPECT_EQ(channelOf<std::uint8_t>(*raster->Plane(), DS::Blue), std::vector<std::uint8_t>(2, 0x32));
}

// Without records, and with records that cannot be trusted (a bad signature, a list that
// cannot be read), the merged image is the document.
TEST_F(PsdLayeredLoad, a_file_without_trustworthy_records_is_a_locked_active_background_of_the_composite)
{
    LayerRecord bad = named("bad");
    bad.signature = "XXXX";
    // Five bytes cannot hold even the mask's rectangle, which takes 16, so reading the record list
    // fails.
    LayerRecord shortMask = named("mask");
    shortMask.mask = QByteArray(5, '\0');
    const struct {
        const char* name;
        QByteArray section;
    } cases[] = {{"no records", QByteArray()},
                 {"bad signature", layerSection(layerRecords({named("kept"), bad}, 1), 1)},
                 {"unreadable list", layerSection(layerRecords({shortMask}, 1), 1)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Loaded l = load(layeredFile(c.section));
        ASSERT_TRUE(l.ok) << l.error.toStdString();
        const Doc::LayerGroup& root = *l.document()->GetRootGroup();
        // One child also in the bad signature case: the readable record "kept" is dropped with the
        // damaged one and does not appear beside the composite.
        ASSERT_EQ(root.Children().size(), 1u);
        const auto* raster = dynamic_cast<const Doc::RasterLayer*>(root.Children().front().get());
        ASSERT_TRUE(raster && raster->Plane());
        EXPECT_EQ(raster->Name(), QStringLiteral("Background"));
        EXPECT_EQ(unsigned(raster->Locks()), 5u);
        EXPECT_EQ(l.states.snapshots.back().ActiveLayers().layers, std::vector<unsigned>({raster->Id()}));
        // The composite as the builder wrote it: channel c, sample (x, y) = c * 40 + x * 3 + y.
        const std::vector<std::uint8_t> green = channelOf<std::uint8_t>(*raster->Plane(), DS::Green);
        ASSERT_EQ(green.size(), 8u);
        // Index 5 in rows of 4 is pixel (1, 1), and green is channel 1, so the value is 40 + 3 + 1
        // = 44.
        EXPECT_EQ(green[5], 40 + 3 + 1);
    }
}

TEST_F(PsdLayeredLoad, a_file_ending_in_its_colour_mode_length_is_a_read_error_logged_once)
{
    // The header takes 26 bytes, so the file ends two bytes into the 4-byte length that follows.
    const QByteArray file = layeredFile(QByteArray()).left(28);
    FF::FileFormatPSD format;
    ByteDevice d(file);
    Doc::snapshots_t states;
    // A value other than the default shows whether a failed load touches the caller's states.
    states.current = 3;
    // Has to exist before the load, since it collects the messages written while it lives.
    // Comparing the whole list also catches a message logged twice.
    MessageCapture messages;
    EXPECT_FALSE(format.LoadData(&d.buffer, states, nullptr));
    EXPECT_EQ(format.lastError, QStringLiteral("Read error!"));
    EXPECT_EQ(messages.critical, QStringList({QStringLiteral("FileFormatPSD::LoadData() : exception caught Read error!\n")}));
    EXPECT_TRUE(states.snapshots.empty());
    EXPECT_EQ(states.current, 3);
}

TEST_F(PsdLayeredLoad, a_mask_above_and_left_of_the_document_lands_at_its_rectangle)
{
    LayerRecord r = named("masked");
    QByteArray mask;
    // top, left, bottom, right: a 3 × 2 mask at (-1, -1).
    for (int v : {-1, -1, 1, 2})
        be32(mask, std::uint32_t(v));
    // The default colour 0x80 differs from the samples 1 to 6, so a pixel outside the rectangle
    // can be told from one inside. The flags byte is 0, which leaves the mask enabled.
    mask.append('\x80');
    mask.append('\0');
    mask.append(QByteArray(2, '\0'));
    r.mask = mask;
    r.channels.push_back({-2, rawChannel(QByteArray("\x01\x02\x03\x04\x05\x06", 6))});
    const Loaded l = load(layeredFile(layerSection(layerRecords({r}, 1), 1)));
    ASSERT_TRUE(l.ok) << l.error.toStdString();
    const Doc::Layer& layer = *l.document()->GetRootGroup()->Children().front();
    ASSERT_TRUE(layer.Mask());
    EXPECT_EQ(layer.MaskOffset().x, -1);
    EXPECT_EQ(layer.MaskOffset().y, -1);
    const DS::DataChannel& m = *layer.Mask();
    // The checks below read column 3 and row 1, so the channel must reach that far before it is
    // indexed. It is wider than the 3 pixel rectangle because it has to cover the document too.
    ASSERT_GE(m.width(), 4);
    ASSERT_GE(m.height(), 2);
    // Document pixel (x, y) is mask pixel (x + 1, y + 1); outside the rectangle the default.
    std::vector<std::uint8_t> v(std::size_t(m.width()) * std::size_t(m.height()));
    DS::getData(m, Tavno::Detail::RectT<int>(0, 0, m.width(), m.height()), v.data(), unsigned(m.width()));
    const auto at = [&](int x, int y) { return v[std::size_t(y) * std::size_t(m.width()) + std::size_t(x)]; };
    // Coordinates are the mask channel's own. Row 1, column 2 is the last sample, 1 * 3 + 2 = 5
    // counted from 0, with value 6; column 3 is the first one past the rectangle.
    EXPECT_EQ(at(0, 0), 1);
    EXPECT_EQ(at(2, 1), 6);
    EXPECT_EQ(at(3, 1), 0x80);
    EXPECT_TRUE(layer.BlendChannels().contains(DS::Mask));
}

// ImageMagick's layered file: one raster layer per record, last record first, at the record's
// offset, holding the samples psd-tools decodes.
// Every pixel of the document takes its mask value from the file: the mask's samples inside its
// rectangle, the default colour elsewhere. A document pixel that the mask channel does not
// cover is hidden, so the channel must reach every pixel, wherever the rectangle lies.
TEST_F(PsdLayeredLoad, a_mask_anywhere_gives_every_document_pixel_its_sample_or_the_default)
{
    struct Case {
        const char* what;
        int left, top, right, bottom;
    };
    // Left, top, right, bottom, with exclusive right and bottom edges. Two of the rectangles miss
    // the 4 × 2 document altogether, and one surrounds it.
    const Case cases[] = {
        {"above and left", -1, -1, 2, 1},
        {"right and below past the edges", 2, 1, 6, 3},
        {"wholly left", -3, 0, -1, 2},
        {"wholly below", 0, 3, 2, 5},
        {"inside", 1, 0, 3, 2},
        {"around the document", -2, -1, 6, 3},
    };
    constexpr int docW = 4, docH = 2;
    constexpr std::uint8_t kDefault = 255;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int bw = c.right - c.left, bh = c.bottom - c.top;
        QByteArray samples;
        // Samples count from 1 and reach 32 for the largest rectangle, 8 × 4, so they never equal
        // 0, used below for an uncovered pixel, or the default 255.
        for (int i = 0; i < bw * bh; ++i)
            samples.append(char(1 + i));
        LayerRecord r = named("masked");
        QByteArray mask;
        // The file stores top before left, unlike the order in the case table.
        for (int v : {c.top, c.left, c.bottom, c.right})
            be32(mask, std::uint32_t(v));
        mask.append(char(kDefault));
        mask.append('\0');
        mask.append(QByteArray(2, '\0'));
        r.mask = mask;
        r.channels.push_back({-2, rawChannel(samples)});
        const Loaded l = load(layeredFile(layerSection(layerRecords({r}, 1), 1)));
        ASSERT_TRUE(l.ok) << l.error.toStdString();
        const Doc::Layer& layer = *l.document()->GetRootGroup()->Children().front();
        ASSERT_TRUE(layer.Mask());
        const DS::DataChannel& m = *layer.Mask();
        std::vector<std::uint8_t> v(std::size_t(m.width()) * std::size_t(m.height()));
        DS::getData(m, Tavno::Detail::RectT<int>(0, 0, m.width(), m.height()), v.data(), unsigned(m.width()));
        for (int y = 0; y < docH; ++y)
            for (int x = 0; x < docW; ++x) {
                const bool inBox = x >= c.left && x < c.right && y >= c.top && y < c.bottom;
                // For "above and left" the rectangle is 3 wide. Document pixel (1, 0) is in its
                // second row and third column, so the expected value is 1 + 1 * 3 + 2 = 6.
                const int expected = inBox ? 1 + (y - c.top) * bw + (x - c.left) : kDefault;
                // The offset is the document position of the mask channel's first pixel, so
                // subtracting it gives the position within the channel.
                const int mx = x - layer.MaskOffset().x, my = y - layer.MaskOffset().y;
                const bool covered = mx >= 0 && my >= 0 && mx < m.width() && my < m.height();
                // A pixel outside the channel counts as 0, which is neither a sample nor the
                // default, so a channel that is too small always fails here.
                const int got = covered ? v[std::size_t(my) * std::size_t(m.width()) + std::size_t(mx)] : 0;
                EXPECT_EQ(got, expected) << "document pixel " << x << ", " << y;
            }
    }
}

// The thumbnails of a layer and of its mask show the document with the layer, or the mask, in
// its place: the same images as those of document-sized planes, on documents the thumbnail is
// reduced from and on smaller ones, for rectangles inside, across the edges and far outside, at
// every depth (the mask shown in 8 bits whatever the file's).
TEST_F(PsdLayeredLoad, layer_and_mask_thumbnails_show_the_whole_document)
{
    // Sample i of a channel at the depth, big-endian.
    auto samplesOf = [](int count, int depth, auto value) {
        QByteArray out;
        for (int i = 0; i < count; ++i) {
            // The same 8-bit pattern is used at each depth and scaled to it: 255 becomes 1.0 as a
            // float. At 16 bits i % 3 is added so that the samples are not all a byte repeated
            // twice.
            const int v = value(i);
            if (depth == 8) {
                out.append(char(v));
            } else if (depth == 16) {
                be16(out, std::uint32_t(v * 257 + i % 3));
            } else {
                const float f = float(v) / 255.0f;
                std::uint32_t bits;
                std::memcpy(&bits, &f, 4);
                be32(out, bits);
            }
        }
        return out;
    };
    struct Case {
        int docW, docH;
        int left, top, w, h;
        int maskLeft, maskTop, maskW, maskH;
        std::uint8_t maskDefault;
    };
    // The third case has its layer past the right and bottom edges, 650 + 90 = 740 against 700 and
    // 490 + 70 = 560 against 520. The fourth puts a 3 × 2 mask at 250000, 250000: a loader that
    // made a plane reaching from the document to the mask would need an enormous one.
    const Case cases[] = {
        {700, 520, 300, 200, 31, 17, 290, 190, 40, 30, 255}, {700, 520, -10, -7, 60, 50, -20, 500, 50, 40, 0},
        {700, 520, 650, 490, 90, 70, 680, -5, 40, 30, 255},  {700, 520, 5, 6, 1, 1, 250000, 250000, 3, 2, 255},
        {300, 200, 100, 50, 20, 10, -4, -4, 8, 8, 255},      {520, 3000, 10, 2900, 400, 300, 0, 0, 520, 3000, 0},
    };
    for (const int depth : {8, 16, 32})
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.docW << "x" << c.docH << " layer " << c.left << "," << c.top << " depth "
                                        << depth);
        LayerRecord r;
        r.left = c.left;
        r.top = c.top;
        r.right = c.left + c.w;
        r.bottom = c.top + c.h;
        r.name = "placed";
        for (int k = -1; k < 3; ++k)
            r.channels.push_back({std::int16_t(k), rawChannel(samplesOf(c.w * c.h, depth, [k](int i) {
                                      // Start and step depend on the channel: alpha (k = -1)
                                      // starts at 0 with step 4, red at 61 with step 5, green at
                                      // 122 with step 6 and blue at 183 with step 7. Mixed up
                                      // channels therefore change the thumbnail.
                                      return (i * (k + 5) + k * 61 + 61) % 251;
                                  }))});
        QByteArray mask;
        for (int v : {c.maskTop, c.maskLeft, c.maskTop + c.maskH, c.maskLeft + c.maskW})
            be32(mask, std::uint32_t(v));
        mask.append(char(c.maskDefault));
        // A flags byte of 0, which leaves the mask enabled, and two bytes of padding.
        mask.append(QByteArray(3, '\0'));
        r.mask = mask;
        r.channels.push_back({-2, rawChannel(samplesOf(c.maskW * c.maskH, depth, [](int i) { return i * 7 % 256; }))});
        PsdBuilder b;
        b.width = std::uint32_t(c.docW);
        b.height = std::uint32_t(c.docH);
        b.depth = std::uint16_t(depth);
        b.layerSection = layerSection(layerRecords({r}, 1), 1);
        // The composite is zeros of the full size for three channels, 1,092,000 bytes for 700 ×
        // 520 at depth 8. The layer's own pixels are not in it, so a thumbnail made from the
        // composite would not match.
        const QByteArray bytes = b.build() + QByteArray(3 * c.docW * c.docH * depth / 8, '\0');

        const Loaded l = load(bytes);
        ASSERT_TRUE(l.ok) << l.error.toStdString();
        const Doc::DocumentData& document = *l.document();
        const auto* raster = dynamic_cast<const Doc::RasterLayer*>(document.GetRootGroup()->Children().front().get());
        ASSERT_TRUE(raster && raster->Plane() && raster->Mask());
        const DS::PixelPlane& plane = *raster->Plane();
        // The reference is made the plain way: a plane of the document's size into which the
        // layer's channels are copied at the layer's offset. The copy has to handle offsets that
        // are negative or past the edges.
        DS::PixelPlane whole(plane.channelSet(DS::CF_Color | DS::CF_AlphaMask), plane.colorChannelType(),
                             document.GetSize(), document.GetProfile());
        for (int id : plane.channelSet(DS::CF_Color | DS::CF_AlphaMask))
            whole.channelWriteOnly(id)->copy(*plane.channelReadOnly(id), plane.rect(), raster->Offset());
        QImage expected;
        ASSERT_TRUE(DS::ThumbnailToQImage(expected, whole, 256));
        const QList<QImage> shown = raster->GetThumbnails(false);
        ASSERT_FALSE(shown.isEmpty());
        // Compared ahead of the pixels, so that a wrong format is reported as such.
        EXPECT_EQ(shown.front().format(), expected.format());
        EXPECT_EQ(shown.front(), expected);

        // An 8-bit channel at all depths, so masks from 16- and 32-bit files are converted by the
        // copy before the reference thumbnail is made.
        DS::DataChannel maskShown(document.GetSize(), DS::CT_UInt8);
        maskShown.copy(*raster->Mask(), raster->Mask()->rect(), raster->MaskOffset());
        // The same image variable is used again, so from here on expected holds the mask's
        // thumbnail and no longer the layer's.
        ASSERT_TRUE(DS::ThumbnailToQImage(expected, &maskShown, QColor(Qt::white), 256));
        const QList<QImage> maskThumbnails = raster->GetThumbnails(true);
        ASSERT_FALSE(maskThumbnails.isEmpty());
        EXPECT_EQ(maskThumbnails.front().format(), expected.format());
        EXPECT_EQ(maskThumbnails.front(), expected);
    }
}

TEST_F(PsdLayeredLoad, imagemagick_layers_load_in_order_with_psd_tools_samples)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString layerPath = dir.filePath(QStringLiteral("layer.ppm"));
    writeFile(layerPath, toPnm(photo(8, 5, 3, 21), 8, 5, 3));
    const QString target = dir.filePath(QStringLiteral("layers.psd"));
    // A 16 × 12 canvas and two 8 × 5 layers at (4, 3) and (7, 6). The second is flipped, so its
    // samples differ from the first although both come from one file, and layers loaded in the
    // wrong order are noticed.
    const QStringList args{QStringLiteral("-size"), QStringLiteral("16x12"), QStringLiteral("xc:#204060"),
                           QStringLiteral("("), layerPath, QStringLiteral("-alpha"), QStringLiteral("set"),
                           QStringLiteral("-set"), QStringLiteral("label"), QStringLiteral("lower"),
                           QStringLiteral("-repage"), QStringLiteral("+4+3"), QStringLiteral(")"),
                           QStringLiteral("("), layerPath, QStringLiteral("-flip"), QStringLiteral("-alpha"),
                           QStringLiteral("set"), QStringLiteral("-set"), QStringLiteral("label"),
                           QStringLiteral("upper"), QStringLiteral("-repage"), QStringLiteral("+7+6"),
                           QStringLiteral(")"), QStringLiteral("-depth"), QStringLiteral("8"), target};
    ASSERT_EQ(run(QStringLiteral("convert"), args).code, 0);
    const ToolRun described = run(python(), {QStringLiteral(PSD_FIXTURES_SCRIPT), QStringLiteral("records"), target});
    ASSERT_EQ(described.code, 0) << described.err.toStdString();
    const QJsonArray expected = QJsonDocument::fromJson(described.out).array();
    // Two records, not three: the plain canvas is the merged image and has no record of its own.
    ASSERT_EQ(expected.size(), 2);

    const Loaded l = load(readFile(target));
    ASSERT_TRUE(l.ok) << l.error.toStdString();
    const Doc::LayerGroup& root = *l.document()->GetRootGroup();
    ASSERT_EQ(root.Children().size(), 2u);
    for (int i = 0; i < 2; ++i) {
        const QJsonObject record = expected[i].toObject();
        // psd-tools lists records from the bottom up and Children() from the top down, so record
        // 0, "lower", is child 1.
        const auto* raster = dynamic_cast<const Doc::RasterLayer*>(root.Children()[std::size_t(1 - i)].get());
        ASSERT_TRUE(raster && raster->Plane());
        EXPECT_EQ(raster->Name(), record[QStringLiteral("name")].toString());
        const QJsonArray rect = record[QStringLiteral("rect")].toArray();
        EXPECT_EQ(raster->Offset().x, rect[0].toInt());
        EXPECT_EQ(raster->Offset().y, rect[1].toInt());
        for (const QJsonValue& entry : record[QStringLiteral("channels")].toArray()) {
            const QJsonArray ch = entry.toArray();
            const int number = ch[0].toInt();
            // Colours 0, 1 and 2 are mapped by adding them to DS::Red, which relies on red, green
            // and blue having consecutive ids.
            const int id = number == -1 ? DS::Alpha : DS::Red + number;
            const QByteArray want = QByteArray::fromHex(ch[2].toString().toLatin1());
            const std::vector<std::uint8_t> got = channelOf<std::uint8_t>(*raster->Plane(), id);
            EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(got.data()), int(got.size())).toHex(), want.toHex())
                << i << " " << number;
        }
    }
}

TEST_F(PsdLayeredLoad, a_cancel_while_layer_channels_are_read_fails_and_leaves_the_states)
{
    // Cancels from inside the load: the first step reported sets the flag, so the loader has to
    // look at it after work has begun and not just at the start.
    class CancellingProgress : public DS::ProgressData {
    public:
        void addStep(int n) override
        {
            DS::ProgressData::addStep(n);
            setCancelled(true);
        }
    };
    std::vector<LayerRecord> records;
    // Four layers of four 60 × 60 channels leave work to do after the first step, so the cancel
    // arrives in the middle of it.
    for (int k = 0; k < 4; ++k) {
        LayerRecord r;
        r.bottom = 60;
        r.right = 60;
        r.name = "big";
        for (int c = -1; c < 3; ++c)
            r.channels.push_back({std::int16_t(c), rawChannel(QByteArray(3600, char(k * 10 + c)))});
        records.push_back(r);
    }
    FF::FileFormatPSD format;
    ByteDevice d(layeredFile(layerSection(layerRecords(records, 1), 1)));
    CancellingProgress progress;
    Doc::snapshots_t states;
    MessageCapture messages;
    EXPECT_FALSE(format.LoadData(&d.buffer, states, &progress));
    // A cancel is reported with its own text, apart from read errors and damaged files, and like
    // them leaves no snapshot behind.
    EXPECT_EQ(format.lastError, QStringLiteral("Canceled by user"));
    EXPECT_TRUE(states.snapshots.empty());
}
