// The layer and mask information reader on sections built byte by byte from the published
// layout: counts, backgrounds, tagged blocks, blend keys, Blend If ranges, channel placement,
// the 16-bit block, and sizes, lengths and signatures that lie.

#include "PsdLayerBuilder.h"

#include "core/datachannel/DataChannel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

using namespace PsdTest;

namespace {

// Feeds layered PSD and PSB bytes to the reader and compares the parsed layers with values known
// beforehand. Most tests describe layers as LayerRecord values, turn them into bytes through
// layerRecords, layerSection and layeredFile, and let LayeredPsd parse the result, with the
// outcome in its read and psd members. Two tests drive PsdFileStruct directly, because they need
// to set its state between steps or call its mapping functions alone. The last test takes its
// input from ImageMagick and its expected values from a Python script, so it checks the reader
// against independent tools.
class PsdLayerInfo : public FormatsTestBase { };

// Packs a four-character key with the first character in the top byte, the order a big-endian read
// of the file gives: "lset" becomes 0x6C736574. The array type accepts just four characters plus
// the terminator, so a literal of another length does not compile.
constexpr std::uint32_t key(const char (&k)[5])
{
    // The inner cast to an unsigned byte matters where char is signed: a character of 0x80 or more
    // would otherwise be sign-extended and fill the higher bytes with ones.
    return (std::uint32_t(std::uint8_t(k[0])) << 24) | (std::uint32_t(std::uint8_t(k[1])) << 16) |
           (std::uint32_t(std::uint8_t(k[2])) << 8) | std::uint32_t(std::uint8_t(k[3]));
}

// A 2 × 1 layer with transparency and red, green and blue of raw 8-bit samples.
LayerRecord rgbLayer(const QByteArray& name = "L", int base = 10)
{
    LayerRecord r;
    r.bottom = 1;
    r.right = 2;
    r.name = name;
    // Channel -1 is transparency and goes in first; tests rely on that position when they erase
    // the first channel or index the result. With base 10 the pairs are 10, 11 for transparency,
    // then 12, 13 for red, 14, 15 for green and 16, 17 for blue, so swapped channels show up as
    // wrong samples.
    for (int c = -1; c < 3; ++c) {
        QByteArray s;
        s.append(char(base + 2 * (c + 1)));
        s.append(char(base + 2 * (c + 1) + 1));
        r.channels.push_back({std::int16_t(c), rawChannel(s)});
    }
    return r;
}

// Copies an 8-bit channel into a tightly packed vector, row after row. The last argument of
// getData is the row pitch in bytes, which equals the width only because a sample is one byte;
// deeper channels are read by their tests with their own pitch.
std::vector<std::uint8_t> samples(const DS::DataChannel& c)
{
    // A channel of zero width or height gives an empty vector, and the copy is then skipped
    // because data() of an empty vector need not point at anything.
    std::vector<std::uint8_t> out(std::size_t(c.width()) * std::size_t(c.height()));
    if (!out.empty())
        DS::getData(c, Tavno::Detail::RectT<int>(0, 0, c.width(), c.height()), out.data(), unsigned(c.width()));
    return out;
}

// Takes ints so that tests can write byte values up to 255 without a narrowing error; each is
// stored as its low eight bits.
QByteArray ranges(std::initializer_list<int> values)
{
    QByteArray b;
    for (int v : values)
        b.append(char(v));
    return b;
}

} // namespace

TEST_F(PsdLayerInfo, an_empty_section_gives_false_and_the_image_data_follows_its_length_field)
{
    for (int version : {1, 2}) {
        LayeredPsd f(layeredFile(QByteArray(), version));
        EXPECT_FALSE(f.read);
        // With nothing in the section, only its length field lies between the two offsets: eight
        // bytes in version 2, four in version 1.
        EXPECT_EQ(f.psd.imageDataOffset, f.psd.layerMaskOffset + (version == 2 ? 8u : 4u));
        EXPECT_TRUE(f.psd.layers.empty());
    }
}

TEST_F(PsdLayerInfo, a_negative_count_reads_that_many_records_with_their_channels_in_place)
{
    for (int version : {1, 2}) {
        const std::vector<LayerRecord> records = {rgbLayer("A", 10), rgbLayer("B", 50), rgbLayer("C", 90)};
        // The last argument writes the count as -3 while three records follow. The reader has to
        // take the magnitude as the number of records, and the transparency channel must still be
        // read as part of each layer.
        LayeredPsd f(layeredFile(layerSection(layerRecords(records, version, -3), version), version));
        ASSERT_TRUE(f.read);
        ASSERT_EQ(f.psd.layers.size(), 3u);
        const char* names[] = {"A", "B", "C"};
        for (int i = 0; i < 3; ++i) {
            const FF::PSDLayerStruct& r = f.psd.layers[std::size_t(i)];
            EXPECT_EQ(r.name, QString::fromLatin1(names[i]));
            // These records carry no lyid block, so the id is the record's index in the file.
            EXPECT_EQ(r.layerId, std::uint32_t(i));
            EXPECT_EQ(r.stateFlags & 1u, 1u);
            ASSERT_EQ(r.channels.size(), 4u);
            const std::uint32_t ids[] = {DS::Alpha, DS::Red, DS::Green, DS::Blue};
            for (int c = 0; c < 4; ++c) {
                const FF::ChannelStruct& ch = r.channels[std::size_t(c)];
                EXPECT_EQ(ch.channel, ids[c]);
                ASSERT_TRUE(ch.data);
                // Repeats the arithmetic of rgbLayer for bases 10, 50 and 90. For layer 1 and its
                // blue channel, c is 3, so base is 10 + 40 + 6 = 56 and the samples are 56 and 57.
                // The layers' values do not overlap, so data read from a neighbour's position is
                // noticed.
                const int base = 10 + 40 * i + 2 * c;
                EXPECT_EQ(samples(*ch.data), (std::vector<std::uint8_t>{std::uint8_t(base), std::uint8_t(base + 1)}));
            }
        }
        // The merged image still begins where the section says.
        EXPECT_EQ(f.psd.imageDataOffset, f.device.bytes.size() - 2 - 3 * 8u);
    }
}

TEST_F(PsdLayerInfo, a_record_without_transparency_is_a_locked_background_that_luni_still_renames)
{
    LayerRecord plain = rgbLayer("ignored");
    // Dropping the first channel removes transparency, which is what makes the record a background
    // here; the copy below inherits this.
    plain.channels.erase(plain.channels.begin());
    LayerRecord renamed = plain;
    // The payload starts with the number of UTF-16 units, 3 for this name, and the terminator
    // written at the end is not counted in it.
    QByteArray luni = u32(3);
    // Looping over a literal also visits its closing zero. The condition leaves that out, so the
    // zero appended after the loop is the only terminator in the payload.
    for (char16_t ch : u"N\u00e4m")
        if (ch)
            be16(luni, ch);
    be16(luni, 0);
    renamed.blocks = tagged("luni", luni);
    LayeredPsd f(layeredFile(layerSection(layerRecords({plain, renamed}, 1), 1)));
    ASSERT_EQ(f.psd.layers.size(), 2u);
    EXPECT_EQ(f.psd.layers[0].name, QStringLiteral("Background"));
    // The value 5 is the locks 1 and 4 together. Renaming through luni changes the name only, so
    // the second layer has to show the same locks.
    EXPECT_EQ(f.psd.layers[0].lockFlags, 5u);
    EXPECT_EQ(f.psd.layers[1].name, QString::fromUtf16(u"N\u00e4m"));
    EXPECT_EQ(f.psd.layers[1].lockFlags, 5u);
}

TEST_F(PsdLayerInfo, lyid_sets_the_id_only_when_the_file_has_selection_ids)
{
    for (bool selection : {false, true}) {
        LayerRecord a = rgbLayer("A"), b = rgbLayer("B");
        a.blocks = tagged("lyid", u32(7));
        b.blocks = tagged("lyid", u32(9));
        PsdBuilder built;
        QByteArray file = layeredFile(layerSection(layerRecords({a, b}, 1), 1));
        // The steps are run one by one here because the selection ids have to be in place after
        // the image resources are read and before the layer section is. The device is declared
        // ahead of psd, which works on its buffer and so must not outlive it.
        ByteDevice device(file);
        FF::PsdFileStruct psd(&device.buffer, 1);
        FF::PContainerNode root;
        psd.ReadFileHeader();
        psd.ReadColorModeData(26);
        psd.ReadImageResources(psd.imageResourcesOffset, root);
        // Only 9 is listed, yet the layer with id 7 must also get its own id. What counts is that
        // the list has entries, not that it holds the layer's id; with an empty list the layers
        // keep their indices 0 and 1.
        if (selection)
            psd.selectedLayerIds = {9};
        ASSERT_TRUE(psd.ReadLayerAndMaskInfo(psd.layerMaskOffset));
        ASSERT_EQ(psd.layers.size(), 2u);
        EXPECT_EQ(psd.layers[0].layerId, selection ? 7u : 0u);
        EXPECT_EQ(psd.layers[1].layerId, selection ? 9u : 1u);
    }
}

TEST_F(PsdLayerInfo, record_keys_and_section_blocks_give_the_stated_modes_and_types)
{
    struct Case {
        const char* recordKey;
        // Payload of the lsct block; when it is empty the record gets no such block and the
        // expected section type is 0.
        QByteArray lsct;
        std::uint32_t mode;
        std::uint32_t section;
    };
    // Keys such as vLit and hue fall back to mode 2, the same as norm, while lbrn and idiv share
    // 12. In the lsct rows, a type alone leaves the record's mode as it is, and a key after the
    // 8BIM signature replaces it: norm with 8BIMpass gives 1. With the signature XXXX the key is
    // ignored, so scrn stays 21, but the section type 1 is still taken.
    const Case cases[] = {
        {"lbrn", QByteArray(), 12, 0},
        {"idiv", QByteArray(), 12, 0},
        {"vLit", QByteArray(), 2, 0},
        {"hue ", QByteArray(), 2, 0},
        {"pass", QByteArray(), 1, 0},
        {"mul ", QByteArray(), 11, 0},
        {"fdiv", QByteArray(), 43, 0},
        {"norm", u32(3), 2, 3},
        {"norm", u32(1) + "8BIMpass", 1, 1},
        {"norm", u32(2) + "8BIMscrn" + u32(1), 21, 2},
        {"scrn", u32(1) + "XXXXpass", 21, 1},
    };
    std::vector<LayerRecord> records;
    for (const Case& c : cases) {
        LayerRecord r = rgbLayer();
        r.key = QByteArray(c.recordKey, 4);
        if (!c.lsct.isEmpty())
            r.blocks = tagged("lsct", c.lsct);
        records.push_back(r);
    }
    LayeredPsd f(layeredFile(layerSection(layerRecords(records, 1), 1)));
    ASSERT_EQ(f.psd.layers.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(f.psd.layers[i].blendMode, cases[i].mode) << i;
        EXPECT_EQ(f.psd.layers[i].sectionType, cases[i].section) << i;
    }
}

TEST_F(PsdLayerInfo, lspf_and_the_flags_byte_give_locks_and_state)
{
    struct Case {
        std::uint8_t flags;
        // Signed and 64 bits wide so that -1 can mean no block while 0x80000000 is still a
        // positive value that gets written.
        std::int64_t lspf;
        std::uint32_t locks;
        std::uint32_t visible;
    };
    // Bit 0 of the flags byte gives lock 4 and bit 1 hides the layer. The lspf value adds to these
    // locks and does not replace them: flag 1 with lspf 0 stays 4, and flag 1 with lspf 5 gives 4
    // | 5 = 5. The top bit of lspf is reported as lock 16.
    const Case cases[] = {
        {0, -1, 0, 1}, {1, -1, 4, 1}, {2, -1, 0, 0}, {1, 0, 4, 1}, {0, 0x80000000LL, 16, 1}, {1, 5, 5, 1}, {0, 2, 2, 1},
    };
    std::vector<LayerRecord> records;
    for (const Case& c : cases) {
        LayerRecord r = rgbLayer();
        r.flags = c.flags;
        if (c.lspf >= 0)
            r.blocks = tagged("lspf", u32(std::uint32_t(c.lspf)));
        records.push_back(r);
    }
    LayeredPsd f(layeredFile(layerSection(layerRecords(records, 1), 1)));
    ASSERT_EQ(f.psd.layers.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(f.psd.layers[i].lockFlags, cases[i].locks) << i;
        EXPECT_EQ(f.psd.layers[i].stateFlags & 1u, cases[i].visible) << i;
    }
}

TEST_F(PsdLayerInfo, blending_ranges_by_length_with_each_half_made_non_decreasing)
{
    LayerRecord five = rgbLayer(), four = rgbLayer(), composite = rgbLayer();
    // Each range is eight bytes, four for the source and four for the destination. The source 200,
    // 100, 50, 255 is out of order and must come out as 50, 50, 50, 255: a value is lowered to the
    // smallest one after it, and the last is kept.
    QByteArray b48 = ranges({200, 100, 50, 255, 0, 0, 255, 255});
    for (int k = 0; k < 5; ++k)
        b48 += ranges({k, k + 1, 250 - k, 255, 1, 2, 3, 4});
    five.ranges = b48;
    // Forty bytes are the composite range and four channel ranges, so the fifth disappears; the
    // full 48 bytes keep all five.
    four.ranges = b48.left(40);
    // Twenty bytes, a length that fits neither of the other layouts. The composite range is still
    // taken from the first eight, while the channel ranges must stay at the full span from 0 to
    // 255 and not pick up the nines that follow.
    composite.ranges = ranges({10, 20, 30, 40, 5, 6, 7, 8}) + QByteArray(12, '\x09');
    LayeredPsd f(layeredFile(layerSection(layerRecords({five, four, composite}, 1), 1)));
    ASSERT_EQ(f.psd.layers.size(), 3u);
    const FF::PSDLayerStruct& r = f.psd.layers[0];
    EXPECT_EQ(std::vector<int>(r.compositeRange.source, r.compositeRange.source + 4),
              (std::vector<int>{50, 50, 50, 255}));
    ASSERT_EQ(r.channelRanges.size(), 5u);
    // For k = 4 the third source byte is 250 - 4 = 246, which proves that the last range was read
    // from its own place.
    EXPECT_EQ(r.channelRanges[4].source[2], 246);
    EXPECT_EQ(std::vector<int>(r.channelRanges[1].destination, r.channelRanges[1].destination + 4),
              (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(f.psd.layers[1].channelRanges.size(), 4u);
    EXPECT_EQ(f.psd.layers[1].channelRanges[3].source[0], 3);
    EXPECT_EQ(f.psd.layers[2].compositeRange.source[3], 40);
    EXPECT_EQ(f.psd.layers[2].channelRanges[0].source[0], 0);
    EXPECT_EQ(f.psd.layers[2].channelRanges[0].source[3], 255);
}

TEST_F(PsdLayerInfo, brst_adjustment_keys_and_names_of_two_characters)
{
    // A name of two characters makes three bytes with its length byte, so it needs padding before
    // the tagged blocks start. If the padding were miscounted, the blocks and the next record's
    // name would be read from the wrong position.
    LayerRecord r = rgbLayer("ab");
    r.blocks = tagged("brst", u32(1) + u32(2)) + tagged("levl", QByteArray(6, '\1')) + tagged("nvrt", QByteArray()) +
               tagged("lnsr", QByteArray("lset"));
    LayeredPsd f(layeredFile(layerSection(layerRecords({r, rgbLayer("next")}, 1), 1)));
    ASSERT_EQ(f.psd.layers.size(), 2u);
    EXPECT_EQ(f.psd.layers[0].name, QStringLiteral("ab"));
    EXPECT_EQ(f.psd.layers[0].blendRestrictions, (std::set<std::uint32_t>{1, 2}));
    // Both levl and nvrt are present, and the later block decides the key. The nvrt block has no
    // payload, so its presence alone has to be enough.
    EXPECT_EQ(f.psd.layers[0].adjustmentKey, key("nvrt"));
    EXPECT_EQ(f.psd.layers[0].nameSource, key("lset"));
    EXPECT_EQ(f.psd.layers[1].name, QStringLiteral("next"));
}

TEST_F(PsdLayerInfo, mask_channels_take_the_mask_rectangle_or_the_layers_when_it_is_empty)
{
    LayerRecord sized = rgbLayer(), empty2 = rgbLayer(), emptyData = rgbLayer();
    QByteArray mask;
    // The rectangle is stored as top, left, bottom, right, so 0, 0, 1, 3 is one row of three
    // samples, wider than the two-sample layer. The default colour, the flags byte and two filler
    // bytes complete the twenty-byte mask record.
    for (int v : {0, 0, 1, 3})
        be32(mask, std::uint32_t(v));
    mask.append('\xFF');
    mask.append('\x01');
    mask.append(QByteArray(2, '\0'));
    sized.mask = mask;
    sized.channels.push_back({-2, rawChannel(ranges({7, 8, 9}))});
    QByteArray emptyMask(20, '\0');
    empty2.mask = emptyMask;
    // An empty rectangle with no samples must give a mask channel that exists but has zero width.
    empty2.channels.push_back({-2, rawChannel(QByteArray())});
    emptyData.mask = emptyMask;
    // The same empty rectangle, now with two samples behind it. They fit the layer's own 2 × 1
    // rectangle, which the reader has to use instead, so the samples 5 and 6 come back.
    emptyData.channels.push_back({-2, rawChannel(ranges({5, 6}))});
    LayeredPsd f(layeredFile(layerSection(layerRecords({sized, empty2, emptyData}, 1), 1)));
    ASSERT_EQ(f.psd.layers.size(), 3u);
    const FF::ChannelStruct* m = f.psd.layers[0].userMask();
    ASSERT_TRUE(m && m->data);
    EXPECT_EQ(samples(*m->data), (std::vector<std::uint8_t>{7, 8, 9}));
    EXPECT_EQ(f.psd.layers[0].maskDefaultColor, 255);
    // The first mask has flags 1 and must leave state bit 2 clear; the zero-filled mask records
    // expect it set.
    EXPECT_EQ(f.psd.layers[0].stateFlags & 2u, 0u);
    EXPECT_EQ(f.psd.layers[1].stateFlags & 2u, 2u);
    ASSERT_TRUE(f.psd.layers[1].userMask() && f.psd.layers[1].userMask()->data);
    EXPECT_EQ(f.psd.layers[1].userMask()->data->width(), 0);
    ASSERT_TRUE(f.psd.layers[2].userMask() && f.psd.layers[2].userMask()->data);
    EXPECT_EQ(samples(*f.psd.layers[2].userMask()->data), (std::vector<std::uint8_t>{5, 6}));
}

// The ordinary layer part of the section is left empty, and the records travel in a tagged block
// behind it. Finding the layer therefore proves that the reader goes on to the tagged blocks and
// parses the payload as a normal record list.
TEST_F(PsdLayerInfo, deeper_files_keep_their_records_in_lr16_and_lr32_blocks)
{
    for (int version : {1, 2})
        for (std::uint16_t depth : {16, 32}) {
            LayerRecord r;
            r.bottom = 1;
            r.right = 2;
            r.name = "deep";
            QByteArray a, red;
            if (depth == 16) {
                be16(a, 0xFFFF), be16(a, 0x8000), be16(red, 0x1234), be16(red, 0x0101);
            } else {
                // Bit patterns of 32-bit floats: 1.0 and 0.5 for transparency, 0.25 and 0.0 for
                // red.
                be32(a, 0x3F800000u), be32(a, 0x3F000000u), be32(red, 0x3E800000u), be32(red, 0x00000000u);
            }
            r.channels = {{-1, rawChannel(a)}, {0, rawChannel(red)}};
            QByteArray body = layerRecords({r}, version);
            // The block's length is written from the padded body, so the padding is part of the
            // payload.
            while (body.size() % 4)
                body.append('\0');
            QByteArray block("8BIM");
            block.append(depth == 16 ? "Lr16" : "Lr32");
            // In version 2 the length of this block takes eight bytes, not four. Read with the
            // wrong width, the records would start four bytes off.
            if (version == 2)
                be64(block, std::uint64_t(body.size()));
            else
                be32(block, std::uint32_t(body.size()));
            // An unrelated block with an odd payload stands first, so the reader has to step over
            // it and the zero bytes behind it to reach the signature of the block with the
            // records.
            QByteArray patt = tagged("Patt", QByteArray(5, '\0')) + QByteArray(3, '\0');
            LayeredPsd f(layeredFile(layerSection(QByteArray(), version, patt + block + body), version, depth));
            // Names the failing combination as one number: version 2 at depth 16 shows as 216.
            SCOPED_TRACE(version * 100 + depth);
            ASSERT_TRUE(f.read);
            ASSERT_EQ(f.psd.layers.size(), 1u);
            EXPECT_EQ(f.psd.layers[0].name, QStringLiteral("deep"));
            ASSERT_TRUE(f.psd.layers[0].channels[1].data);
            const DS::DataChannel& c = *f.psd.layers[0].channels[1].data;
            ASSERT_EQ(c.width(), 2);
            if (depth == 16) {
                std::uint16_t v[2];
                // The pitch is in bytes: two samples of two bytes make 4 here, and two floats make
                // 8 in the other branch.
                DS::getData(c, Tavno::Detail::RectT<int>(0, 0, 2, 1), v, 4);
                EXPECT_EQ(v[0], 0x1234);
                EXPECT_EQ(v[1], 0x0101);
            } else {
                float v[2];
                DS::getData(c, Tavno::Detail::RectT<int>(0, 0, 2, 1), v, 8);
                EXPECT_EQ(v[0], 0.25f);
                EXPECT_EQ(v[1], 0.0f);
            }
        }
}

TEST_F(PsdLayerInfo, channel_numbers_and_modes_map_by_the_tables)
{
    ByteDevice device(layeredFile(QByteArray()));
    FF::PsdFileStruct psd(&device.buffer, 1);
    const struct {
        DS::ColorSpace space;
        // Indexed by channel number plus 2, so the first entry is for -2 and the last for 3. Zero
        // means the mode has no such channel: number 3 is Black in CMYK but nothing in RGB.
        std::uint32_t ids[6];
    } spaces[] = {
        {DS::CS_Gray, {DS::Mask, DS::Alpha, DS::Gray, 0, 0, 0}},
        {DS::CS_RGB, {DS::Mask, DS::Alpha, DS::Red, DS::Green, DS::Blue, 0}},
        {DS::CS_CMYK, {DS::Mask, DS::Alpha, DS::Cyan, DS::Magenta, DS::Yellow, DS::Black}},
        {DS::CS_Lab, {DS::Mask, DS::Alpha, DS::L, DS::A, DS::B, 0}},
    };
    for (const auto& s : spaces) {
        psd.colorSpace = s.space;
        EXPECT_EQ(psd.GetChannelId(-3), DS::Channel(0));
        EXPECT_EQ(psd.GetChannelId(4), DS::Channel(0));
        for (int n = -2; n <= 3; ++n)
            EXPECT_EQ(std::uint32_t(psd.GetChannelId(std::int16_t(n))), s.ids[n + 2]) << s.space << " " << n;
    }
    // The numbers 99 and 0 stand for no mode, and both are written as norm. They are left out of
    // the way back below, since norm reads as 2 and could not return them.
    const std::pair<std::uint32_t, const char*> modes[] = {
        {1, "pass"},  {2, "norm"},  {3, "diss"},  {10, "dark"}, {11, "mul "}, {12, "idiv"}, {20, "lite"},
        {21, "scrn"}, {22, "div "}, {23, "lddg"}, {30, "over"}, {31, "sLit"}, {32, "hLit"}, {40, "diff"},
        {41, "smud"}, {42, "fsub"}, {43, "fdiv"}, {99, "norm"}, {0, "norm"}};
    for (const auto& m : modes) {
        // The cast restores the array type that the literal lost when it was stored as a pointer.
        // It holds only while each entry has exactly four characters, which is why short keys
        // carry a trailing space.
        const std::uint32_t k = key(*reinterpret_cast<const char(*)[5]>(m.second));
        EXPECT_EQ(FF::PsdFileStruct::SetBlendMode(m.first), k) << m.first;
        if (m.first != 99 && m.first != 0)
            EXPECT_EQ(FF::PsdFileStruct::GetBlendMode(k), m.first) << m.second;
    }
}

// ImageMagick's layered files in several modes, depths, compressions and versions: every record
// and every channel's samples as psd-tools decodes them.
TEST_F(PsdLayerInfo, layered_files_of_imagemagick_read_as_psd_tools_decodes_them)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString layerPath = dir.filePath(QStringLiteral("layer.ppm"));
    writeFile(layerPath, toPnm(photo(9, 6, 3, 11), 9, 6, 3));
    struct Case {
        const char* name;
        QStringList options;
    };
    const Case cases[] = {
        {"rgb8_rle.psd", {"-depth", "8", "-compress", "RLE"}},
        {"rgb16_raw.psd", {"-depth", "16", "-compress", "none"}},
        {"gray8_rle.psd", {"-colorspace", "gray", "-depth", "8"}},
        {"cmyk8_rle.psd", {"-colorspace", "cmyk", "-depth", "8"}},
        {"rgb8_rle.psb", {"-depth", "8"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString target = dir.filePath(QString::fromLatin1(c.name));
        // The first image is the composite; the others become layers, one of them translucent
        // and moved.
        QStringList args{QStringLiteral("-size"), QStringLiteral("14x10"), QStringLiteral("xc:#996633"),
                         QStringLiteral("("), layerPath, QStringLiteral("-alpha"), QStringLiteral("set"),
                         QStringLiteral("-channel"), QStringLiteral("A"), QStringLiteral("-evaluate"),
                         QStringLiteral("set"), QStringLiteral("70%"), QStringLiteral("+channel"),
                         QStringLiteral("-set"), QStringLiteral("label"), QStringLiteral("first"),
                         QStringLiteral("-repage"), QStringLiteral("+3+2"), QStringLiteral(")"),
                         QStringLiteral("("), layerPath, QStringLiteral("-flop"), QStringLiteral("-set"),
                         QStringLiteral("label"), QStringLiteral("second"), QStringLiteral("-repage"),
                         QStringLiteral("+6+5"), QStringLiteral(")")};
        args += c.options;
        // The prefix names the output format explicitly for the large-document case; the other
        // targets go by their extension.
        args << (target.endsWith(QLatin1String(".psb")) ? QStringLiteral("PSB:") : QString()) + target;
        ASSERT_EQ(run(QStringLiteral("convert"), args).code, 0);
        const ToolRun described =
            run(python(), {QStringLiteral(PSD_FIXTURES_SCRIPT), QStringLiteral("records"), target});
        ASSERT_EQ(described.code, 0) << described.err.toStdString();
        const QJsonArray expected = QJsonDocument::fromJson(described.out).array();
        // Output that is not a JSON array would parse to an empty one, so this check also stops
        // the test before it compares nothing. The composite is not counted: two layers are
        // expected from three images.
        ASSERT_EQ(expected.size(), 2);

        LayeredPsd f(readFile(target));
        ASSERT_TRUE(f.read);
        ASSERT_EQ(f.psd.layers.size(), std::size_t(expected.size()));
        const bool cmyk = f.psd.colorSpace == DS::CS_CMYK;
        const int bytes = f.psd.bitDepth / 8;
        for (int i = 0; i < expected.size(); ++i) {
            const QJsonObject layer = expected[i].toObject();
            const FF::PSDLayerStruct& r = f.psd.layers[std::size_t(i)];
            const QJsonArray channels = layer[QStringLiteral("channels")].toArray();
            bool transparency = false;
            for (const QJsonValue& ch : channels)
                transparency = transparency || ch.toArray()[0].toInt() == -1;
            // A record without transparency is the background, whatever its name.
            EXPECT_EQ(r.name, transparency ? layer[QStringLiteral("name")].toString() : QStringLiteral("Background"));
            const std::uint32_t guarded = layer[QStringLiteral("protected")].toBool() ? 4u : 0u;
            // A background has locks 1 and 4, and protection adds 4, which a background already
            // has; so the expected values are 0, 4 or 5.
            EXPECT_EQ(r.lockFlags, (transparency ? 0u : 5u) | guarded);
            EXPECT_EQ((r.stateFlags & 1u) != 0, layer[QStringLiteral("visible")].toBool());
            const QJsonArray rect = layer[QStringLiteral("rect")].toArray();
            EXPECT_EQ(r.rect.left, rect[0].toInt());
            EXPECT_EQ(r.rect.top, rect[1].toInt());
            EXPECT_EQ(r.rect.right, rect[2].toInt());
            EXPECT_EQ(r.rect.bottom, rect[3].toInt());
            // Opacity is held as a fraction, so it is scaled back to a byte and rounded.
            // Truncating could turn a stored 128 into 127 when the product lands just below the
            // whole number.
            EXPECT_EQ(int(std::lround(r.opacity * 255.0f)), layer[QStringLiteral("opacity")].toInt());
            ASSERT_EQ(r.channels.size(), std::size_t(channels.size()));
            for (int k = 0; k < channels.size(); ++k) {
                const QJsonArray ch = channels[k].toArray();
                const FF::ChannelStruct& ours = r.channels[std::size_t(k)];
                EXPECT_EQ(ours.id, ch[0].toInt());
                EXPECT_EQ(ours.length, std::uint64_t(ch[1].toInt()));
                // Channels no colour of the file stands for are not read.
                if (ours.channel == 0) {
                    EXPECT_FALSE(ours.data);
                    continue;
                }
                ASSERT_TRUE(ours.data);
                QByteArray want = QByteArray::fromHex(ch[2].toString().toLatin1());
                // Our CMYK colour channels hold ink amounts; the file stores their complement.
                if (cmyk && ours.id >= 0)
                    for (char& b : want)
                        b = char(255 - std::uint8_t(b));
                const std::size_t n = std::size_t(ours.data->width()) * std::size_t(ours.data->height());
                // Compares sizes first: n samples of one or two bytes must match the decoded
                // length, so a wrong channel rectangle is reported before the contents are.
                ASSERT_EQ(std::size_t(want.size()), n * std::size_t(bytes));
                QByteArray got;
                if (bytes == 1) {
                    const std::vector<std::uint8_t> v = samples(*ours.data);
                    got = QByteArray(reinterpret_cast<const char*>(v.data()), int(v.size()));
                } else {
                    std::vector<std::uint16_t> v(n);
                    DS::getData(*ours.data, Tavno::Detail::RectT<int>(0, 0, ours.data->width(), ours.data->height()),
                                v.data(), unsigned(ours.data->width() * 2));
                    // The samples are in the machine's byte order after reading, so they are
                    // written out big-endian again to match the expected bytes.
                    for (std::uint16_t x : v)
                        be16(got, x);
                }
                // Compared as hex text so that a mismatch prints readable bytes, followed by the
                // layer and channel index.
                EXPECT_EQ(got.toHex(), want.toHex()) << i << " " << k;
            }
        }
    }
}
