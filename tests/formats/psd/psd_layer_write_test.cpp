// The layer and mask information writer: section lengths by depth and version, and records
// with their channels written by us and read back by psd-tools.

#include "PsdLayerBuilder.h"

#include "core/datachannel/DataChannel.h"
#include "document/DocumentData.h"
#include "document/LayerGroup.h"
#include "document/RasterLayer.h"
#include "formats/psd/PsdLayerVisitor.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

using namespace PsdTest;

namespace {

class PsdLayerWrite : public FormatsTestBase { };

// A whole RGB file around the records: header, colour mode data, no resources, the layer
// section and a raw zero composite.
QByteArray writeFile(std::vector<FF::PSDLayerStruct> records, int version, int depth, bool merged = false)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::ReadWrite);
    // The version decides how wide the length fields are: the tests below read 4-byte lengths for
    // version 1 and 8-byte lengths for version 2.
    FF::PsdFileStruct psd(&buffer, std::uint16_t(version));
    psd.channelCount = 3;
    psd.width = 6;
    psd.height = 4;
    psd.bitDepth = std::uint16_t(depth);
    psd.colorMode = 3;
    psd.colorSpace = DS::CS_RGB;
    psd.mergedTransparency = merged;
    psd.layers = std::move(records);
    // The header takes its values from the fields set above, so they have to be filled in first.
    // From here on the order of the calls is the order of the sections in the file.
    psd.WriteHeader();
    psd.WriteColorModeData();
    // The length of the image resources section, 0 for none. sectionAt reads it back to find where
    // the layer section starts.
    psd.WriteLong(0);
    EXPECT_TRUE(psd.WriteLayerAndMaskInfo());
    // Compression 0, raw samples, stands in front of the composite.
    psd.WriteWord(0);
    // Three planes of 6 × 4 samples: 72 bytes at depth 8, 144 at 16 and 288 at 32.
    const QByteArray zeros(3 * 6 * 4 * (depth / 8), '\0');
    psd.WriteBuffer(reinterpret_cast<const unsigned char*>(zeros.constData()), zeros.size());
    return out;
}

int sectionAt(const QByteArray& b)
{
    // The header takes 26 bytes and the colour mode data follows with its own 4-byte length. Both
    // lengths are read from the file, so the result holds whatever the sections contain. With both
    // empty, resources is 30 and the layer section starts at 34.
    const int resources = 26 + 4 + int(rd32(b, 26));
    return resources + 4 + int(rd32(b, resources));
}

FF::ChannelStruct channel(std::int16_t number, std::uint32_t id, int w, int h, int depth, int seed)
{
    FF::ChannelStruct c;
    c.id = number;
    c.channel = id;
    // A depth other than 8 or 16 counts as 32-bit float.
    const int type = depth == 8 ? DS::CT_UInt8 : depth == 16 ? DS::CT_UInt16 : DS::CT_Float;
    c.data = DS::DataChannel::shared_ptr_t(new DS::DataChannel(SizeT<int>(w, h), type));
    const std::vector<std::uint8_t> bytes = photo(w, h, 1, unsigned(seed));
    for (int y = 0; y < h; ++y) {
        // The row is prepared in all forms, and the one that matches the depth is handed over
        // below.
        std::vector<std::uint16_t> r16(std::size_t(w), 0);
        std::vector<float> rf(std::size_t(w), 0.f);
        for (int x = 0; x < w; ++x) {
            const std::uint8_t v = bytes[std::size_t(y * w + x)];
            // 257 stretches 255 to 65535 but gives equal high and low bytes, and then a writer
            // that forgot to swap them would pass. Adding x makes the bytes differ. A sum above
            // 65535 wraps in the cast, and the expected bytes are later read from this same
            // channel, so both sides see the wrapped value.
            r16[std::size_t(x)] = std::uint16_t(v * 257 + x);
            // Float samples lie between 0 and 1.
            rf[std::size_t(x)] = float(v) / 255.0f;
        }
        // The casts give the branches of the conditional one common pointer type.
        const void* src = depth == 8 ? static_cast<const void*>(&bytes[std::size_t(y * w)])
                          : depth == 16 ? static_cast<const void*>(r16.data())
                                        : static_cast<const void*>(rf.data());
        // One row at a time. The last argument is the row's size in bytes, for example 7 * 16 / 8
        // = 14 for a 7 pixel row at depth 16.
        DS::setData(*c.data, Tavno::Detail::RectT<int>(0, y, w, y + 1), src, unsigned(w * depth / 8));
    }
    return c;
}

FF::PSDLayerStruct record(const QString& name, int depth, int seed, int left, int top, int w, int h)
{
    FF::PSDLayerStruct r;
    r.name = name;
    r.rect = Tavno::Detail::RectT<int>(left, top, left + w, top + h);
    // The offset repeats the rectangle's top left corner; a record carries both, and they have to
    // agree.
    r.offset = {left, top};
    // Each channel has its own seed, so channels written in the wrong order or taken from the
    // other record show up. With seeds 3 and 9 the two records of the test below use 3 to 6 and 9
    // to 12.
    r.channels = {channel(-1, DS::Alpha, w, h, depth, seed), channel(0, DS::Red, w, h, depth, seed + 1),
                  channel(1, DS::Green, w, h, depth, seed + 2), channel(2, DS::Blue, w, h, depth, seed + 3)};
    return r;
}

// The bytes a file must hold for this channel. Samples are read in the machine's own byte order
// and appended high byte first, as the format stores them; 8-bit samples need no swap.
QByteArray samplesBigEndian(const DS::DataChannel& c)
{
    QByteArray out;
    const int w = c.width(), h = c.height();
    const std::size_t n = std::size_t(w) * std::size_t(h);
    if (c.type() == DS::CT_UInt8) {
        std::vector<std::uint8_t> v(n);
        DS::getData(c, Tavno::Detail::RectT<int>(0, 0, w, h), v.data(), unsigned(w));
        out = QByteArray(reinterpret_cast<const char*>(v.data()), int(n));
    } else if (c.type() == DS::CT_UInt16) {
        std::vector<std::uint16_t> v(n);
        DS::getData(c, Tavno::Detail::RectT<int>(0, 0, w, h), v.data(), unsigned(w * 2));
        for (std::uint16_t x : v)
            be16(out, x);
    } else {
        std::vector<float> v(n);
        DS::getData(c, Tavno::Detail::RectT<int>(0, 0, w, h), v.data(), unsigned(w * 4));
        for (float x : v) {
            std::uint32_t bits;
            // The float's bits are copied into an integer of the same size, since reading the
            // float through an integer pointer would be undefined behaviour.
            std::memcpy(&bits, &x, 4);
            be32(out, bits);
        }
    }
    return out;
}

} // namespace

TEST_F(PsdLayerWrite, sections_without_records_hold_only_their_empty_parts)
{
    for (int version : {1, 2})
        for (int depth : {8, 16, 32}) {
            const QByteArray file = writeFile({}, version, depth);
            const int at = sectionAt(file);
            // Marks a failure with both loop values in one number: 216 is version 2 at depth 16.
            SCOPED_TRACE(version * 100 + depth);
            if (version == 1) {
                // 8 bytes are two 4-byte lengths, both 0: the layer info and the global mask info.
                EXPECT_EQ(rd32(file, at), 8u);
                EXPECT_EQ(rd32(file, at + 4), 0u);
                EXPECT_EQ(rd32(file, at + 8), 0u);
            } else {
                // The section length takes 8 bytes here, and rd32 reads it in halves: the high
                // half is 0 and the low half 12. That is an 8-byte layer info length, whose low
                // half is at + 12, and a global mask length that stays 4 bytes wide.
                EXPECT_EQ(rd32(file, at), 0u);
                EXPECT_EQ(rd32(file, at + 4), 12u);
                EXPECT_EQ(rd32(file, at + 12), 0u);
                EXPECT_EQ(rd32(file, at + 16), 0u);
            }
        }
}

TEST_F(PsdLayerWrite, records_read_in_psd_tools_as_written_at_every_depth_and_version)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (int version : {1, 2})
        for (int depth : {8, 16, 32}) {
            SCOPED_TRACE(version * 100 + depth);
            // The upper layer runs from -2 to 5 across and from 2 to 6 down on a 6 × 4 canvas, so
            // negative edges and edges past the canvas must be written as they are and not
            // clipped.
            std::vector<FF::PSDLayerStruct> records = {record(QStringLiteral("lower"), depth, 3, 1, 0, 5, 3),
                                                       record(QStringLiteral("upper"), depth, 9, -2, 2, 7, 4)};
            // Opacity is cut down to a byte, not rounded: 0.5 * 255 = 127.5 is expected as 127.
            records[0].opacity = 0.5f;
            records[1].blendMode = 12;
            // Flag value 2 hides the layer: psd-tools must report the upper record as not visible.
            records[1].flags = 2;
            const std::vector<FF::PSDLayerStruct> kept = records;
            const QByteArray file = writeFile(records, version, depth, true);
            const QString path = dir.filePath(QStringLiteral("w%1_%2.psd").arg(version).arg(depth));
            PsdTest::writeFile(path, file);
            // 16- and 32-bit files keep their records in their own block, the layer info empty.
            const int field = version == 2 ? 8 : 4;
            // Steps over the section length to the layer info length. Its low four bytes end at at
            // + field, so at + field - 4 reads them in both versions.
            const int at = sectionAt(file) + field;
            const std::uint32_t infoLength = rd32(file, at + field - 4);
            if (depth == 8) {
                EXPECT_GT(infoLength, 0u);
                // The layer info is padded to a multiple of 4, and its length counts the padding.
                EXPECT_EQ(infoLength % 4, 0u);
                // Merged transparency: the count is negated.
                EXPECT_EQ(std::int16_t(rd16(file, at + field)), -2);
            } else {
                // After the empty layer info come the 4-byte global mask length and then the
                // tagged block, which is why the signature is looked for at at + field + 4.
                EXPECT_EQ(infoLength, 0u);
                EXPECT_EQ(file.mid(at + field + 4, 8), QByteArray(depth == 16 ? "8BIMLr16" : "8BIMLr32"));
                // Steps over the signature and key, 8 bytes, and a block length as wide as the
                // version's field, to the layer count. For version 2 that is at + 28; the four
                // bytes before it are the low half of the block length.
                const int count = at + field + 4 + 8 + field;
                EXPECT_EQ(std::int16_t(rd16(file, count)), -2);
                EXPECT_EQ(rd32(file, count - 4) % 4, 0u);
            }
            const ToolRun described =
                run(python(), {QStringLiteral(PSD_FIXTURES_SCRIPT), QStringLiteral("records"), path});
            ASSERT_EQ(described.code, 0) << described.err.toStdString();
            const QJsonArray got = QJsonDocument::fromJson(described.out).array();
            ASSERT_EQ(got.size(), 2);
            // The first record keeps the default blend mode, which must come out as "norm"; mode
            // 12 must come out as "idiv".
            const char* keys[] = {"norm", "idiv"};
            const int opacities[] = {127, 255};
            for (int i = 0; i < 2; ++i) {
                const QJsonObject layer = got[i].toObject();
                const FF::PSDLayerStruct& r = kept[std::size_t(i)];
                EXPECT_EQ(layer[QStringLiteral("name")].toString(), r.name);
                EXPECT_EQ(layer[QStringLiteral("key")].toString(), QString::fromLatin1(keys[i]));
                EXPECT_EQ(layer[QStringLiteral("opacity")].toInt(), opacities[i]);
                EXPECT_EQ(layer[QStringLiteral("visible")].toBool(), i == 0);
                const QJsonArray rect = layer[QStringLiteral("rect")].toArray();
                EXPECT_EQ(rect[0].toInt(), r.rect.left);
                EXPECT_EQ(rect[1].toInt(), r.rect.top);
                EXPECT_EQ(rect[2].toInt(), r.rect.right);
                EXPECT_EQ(rect[3].toInt(), r.rect.bottom);
                const QJsonArray channels = layer[QStringLiteral("channels")].toArray();
                ASSERT_EQ(channels.size(), 4);
                for (int k = 0; k < 4; ++k) {
                    const QJsonArray ch = channels[k].toArray();
                    EXPECT_EQ(ch[0].toInt(), r.channels[std::size_t(k)].id);
                    // Both sides are turned to hex so that a mismatch prints as readable text.
                    EXPECT_EQ(QByteArray::fromHex(ch[2].toString().toLatin1()).toHex(),
                              samplesBigEndian(*r.channels[std::size_t(k)].data).toHex())
                        << i << " " << k;
                }
            }
            // Our reader takes the file back whole.
            LayeredPsd back(file);
            EXPECT_TRUE(back.read);
            EXPECT_EQ(back.psd.layers.size(), 2u);
        }
}

TEST_F(PsdLayerWrite, record_fields_and_blocks_take_the_stated_forms)
{
    FF::PSDLayerStruct folder;
    folder.name = QStringLiteral("abc");
    folder.sectionType = 1;
    // Mode 1 is Pass Through, which a folder states in its section block while the record itself
    // says "norm".
    folder.blendMode = 1;
    folder.lockFlags = 16;
    // 0.999 * 255 is 254.7, so the byte must be 254. Rounding would give 255 and turn a slightly
    // transparent folder opaque.
    folder.opacity = 0.999f;
    FF::PSDLayerStruct divider;
    divider.name = QStringLiteral("</Layer group>");
    divider.sectionType = 3;
    divider.lockFlags = 5;
    // The set iterates in ascending order, so the block holds 0 before 2 whatever the order here.
    divider.blendRestrictions = {2, 0};
    // The divider is the lower record and comes first in the file. The checks below rely on it: a
    // first match belongs to the divider and a last match to the folder.
    const QByteArray file = writeFile({divider, folder}, 1, 8);
    // The folder: "norm" in the record, "pass" in a 12-byte "lsct".
    const int rec = file.indexOf("8BIMnorm", file.indexOf("8BIMnorm") + 1);
    // The divider's record says "norm" too, so the folder's is the second match. The opacity byte
    // follows the 8 bytes of signature and key.
    ASSERT_GT(rec, 0);
    EXPECT_EQ(std::uint8_t(file[rec + 8]), 254);
    EXPECT_EQ(file.mid(file.lastIndexOf("8BIMlsct"), 24),
              QByteArray("8BIMlsct") + u32(12) + u32(1) + QByteArray("8BIMpass"));
    // The divider's block is 4 bytes long and holds the type alone, without a signature and blend
    // key.
    EXPECT_EQ(file.mid(file.indexOf("8BIMlsct"), 16), QByteArray("8BIMlsct") + u32(4) + u32(3));
    // "luni" of three units: 4 + 6 rounded up to 12, two zero bytes after the units.
    const int luni = file.lastIndexOf("8BIMluni");
    // The length is passed explicitly because the bytes contain zeros, at which a plain literal
    // would end.
    EXPECT_EQ(file.mid(luni + 8, 16), u32(12) + u32(3) + QByteArray("\0a\0b\0c\0\0", 8));
    // Lock value 16 is stored as the highest bit of the word, while the divider's 5 is stored
    // unchanged. The reader has to turn the high bit back into 16, as the last check shows.
    EXPECT_EQ(file.mid(file.lastIndexOf("8BIMlspf") + 8, 8), u32(4) + u32(0x80000000u));
    EXPECT_EQ(file.mid(file.indexOf("8BIMlspf") + 8, 8), u32(4) + u32(5));
    // Two restricted channels take 4 bytes each, so the length is 8.
    EXPECT_EQ(file.mid(file.indexOf("8BIMbrst") + 8, 12), u32(8) + u32(0) + u32(2));
    // An empty mask rectangle writes a mask length of 0 and 44 bytes of ranges follow.
    EXPECT_EQ(file.mid(rec + 16, 8), u32(0) + u32(40));
    LayeredPsd back(file);
    ASSERT_EQ(back.psd.layers.size(), 2u);
    EXPECT_EQ(back.psd.layers[1].blendMode, 1u);
    EXPECT_EQ(back.psd.layers[1].name, QStringLiteral("abc"));
    EXPECT_EQ(back.psd.layers[1].lockFlags, 16u);
}

// A layer tree through the record maker and the writer, read by psd-tools: the records in
// file order and a layer's pixels cut to its opaque part at its offset.
TEST_F(PsdLayerWrite, a_layer_tree_written_reads_in_psd_tools_with_its_cut_pixels)
{
    Doc::shared_ptr<Doc::DocumentData> d(new Doc::DocumentData);
    d->SetChannelSet(DS::ChannelSet::standardChannels(DS::CS_RGB, true));
    d->SetChannelType(DS::CT_UInt8);
    d->SetSize(SizeT<int>(6, 4));
    auto makeLayer = [](const QString& name, Tavno::Detail::RectT<int> opaque, Tavno::Detail::PointT<int> offset) {
        DS::PixelPlane::ptr_t plane(
            new DS::PixelPlane(DS::ChannelSet::standardChannels(DS::CS_RGB, true), DS::CT_UInt8, SizeT<int>(6, 4)));
        const std::uint8_t full = 255;
        // Alpha is filled inside the given box alone, and that box is what the record maker must
        // cut the layer to.
        plane->channelWriteOnly(DS::Alpha)->fillRect(opaque, &full);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x) {
                // The value tells its own place, 32 being column 3 of row 2, so a shifted or
                // transposed cut cannot give the expected bytes.
                const std::uint8_t v = std::uint8_t(x * 10 + y);
                plane->channelWriteOnly(DS::Red)->fillRect(Tavno::Detail::RectT<int>(x, y, x + 1, y + 1), &v);
            }
        Doc::shared_ptr<Doc::Layer> layer(new Doc::RasterLayer);
        auto* r = static_cast<Doc::RasterLayer*>(layer.get());
        r->SetName(name);
        r->SetState(Doc::LayerStates(1));
        r->SetPlane(plane);
        r->SetOffset(offset);
        r->SetBlendChannels(DS::ChannelSet::standardChannels(DS::CS_RGB, true));
        return layer;
    };
    Doc::shared_ptr<Doc::Layer> g(new Doc::LayerGroup);
    g->SetName(QStringLiteral("G"));
    const unsigned gid = d->internalAddLayer(g, 0, 0, Doc::IM_Above);
    auto lower = makeLayer(QStringLiteral("D"), {0, 0, 6, 4}, {0, 0});
    // Opaque in columns 1 to 3 and rows 1 to 2 of its plane, and moved 2 to the right. The cut and
    // the offset both change the record's rectangle, which the check below tells apart.
    auto upper = makeLayer(QStringLiteral("B"), {1, 1, 4, 3}, {2, 0});
    d->internalAddLayer(lower, gid, 0, Doc::IM_Above);
    d->internalAddLayer(upper, gid, 0, Doc::IM_Above);
    // The visitor keeps a reference to the active layers.
    const Doc::ActiveLayers active;
    FF::PsdLayerVisitor visitor(d->GetChannelSet(), Tavno::Detail::RectT<int>(0, 0, 6, 4), active, DS::CT_UInt8,
                                false);
    d->GetRootGroup()->Accept(&visitor);

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("tree.psd"));
    // The inner call builds the file from the records; the qualified one stores its bytes on disk
    // for the script.
    PsdTest::writeFile(path, writeFile(visitor.layers, 1, 8));
    const ToolRun described = run(python(), {QStringLiteral(PSD_FIXTURES_SCRIPT), QStringLiteral("records"), path});
    ASSERT_EQ(described.code, 0) << described.err.toStdString();
    const QJsonArray got = QJsonDocument::fromJson(described.out).array();
    ASSERT_EQ(got.size(), 4);
    QStringList names;
    for (const QJsonValue& v : got)
        names << v.toObject()[QStringLiteral("name")].toString();
    EXPECT_EQ(names, QStringList({"</Layer group>", "D", "B", "G"}));
    const QJsonObject b = got[2].toObject();
    const QJsonArray rect = b[QStringLiteral("rect")].toArray();
    // The opaque box 1, 1, 4, 3 moved by (2, 0), as left, top, right, bottom.
    EXPECT_EQ((std::vector<int>{rect[0].toInt(), rect[1].toInt(), rect[2].toInt(), rect[3].toInt()}),
              (std::vector<int>{3, 1, 6, 3}));
    // Expected samples in plane coordinates, row by row: 11, 21, 31, 12, 22, 32. The offset moves
    // the rectangle and leaves the samples alone.
    QByteArray red;
    for (int y = 1; y < 3; ++y)
        for (int x = 1; x < 4; ++x)
            red.append(char(x * 10 + y));
    const QJsonArray channels = b[QStringLiteral("channels")].toArray();
    ASSERT_EQ(channels.size(), 4);
    EXPECT_EQ(channels[0].toArray()[0].toInt(), -1);
    // The cut alpha is 3 × 2 pixels, all opaque.
    EXPECT_EQ(QByteArray::fromHex(channels[0].toArray()[2].toString().toLatin1()), QByteArray(6, '\xFF'));
    EXPECT_EQ(QByteArray::fromHex(channels[1].toArray()[2].toString().toLatin1()).toHex(), red.toHex());
}
