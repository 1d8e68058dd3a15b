// Channels, pixel planes and the tile store: their bytes, the sharing of records, old forms,
// and the limits a file cannot push the reader past.
#include "TavnoTestSupport.h"

#include "core/tasks/TaskScheduler.h"
#include "formats/native/BlockFileStruct.h"
#include "formats/native/FileFormatTavno.h"
#include "formats/native/TavnoFileStruct.h"
#include "formats/native/TilesDump.h"

#include <algorithm>

using namespace TavnoTest;

namespace {

class TavnoChannels : public FormatsTestBase {
protected:
    QByteArray written(const std::function<void(FF::TavnoFileStruct&)>& write)
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        {
            FF::TavnoFileStruct file(&buffer);
            write(file);
        }
        buffer.close();
        return bytes;
    }

    // A file whose composite is the plane block (with the store, when given), read by LoadPlane;
    // the reader's message on failure.
    QString loadComposite(const QByteArray& plane, const QByteArray& store, DS::PixelPlane& out)
    {
        std::vector<Sub> root = {{0x800001, plane}, {0x80000D, minimalSnapshot(8, 8)}};
        if (!store.isEmpty())
            root.push_back({storeTag, store});
        QByteArray bytes = nativeFile(0, root);
        QBuffer buffer(&bytes);
        FF::ProfileRef profile;
        FF::MetaDataRef meta;
        format.lastError.clear();
        if (!format.LoadPlane(&buffer, out, profile, meta, nullptr, nullptr))
            return format.lastError;
        return QString();
    }

    std::uint32_t storeTag = 30;
    FF::FileFormatTavno format;
    MessageCapture quiet;
};

} // namespace

TEST_F(TavnoChannels, uniform_channels_are_header_form_and_value)
{
    DS::DataChannel seven(SizeT<int>(1, 1), DS::CT_UInt8);
    const std::uint8_t v = 7;
    seven.fillRect(seven.rect(), &v);
    EXPECT_EQ(written([&](FF::TavnoFileStruct& f) { EXPECT_EQ(f.WriteMonotoneDataChannel(seven), 11u); }),
              hex("01000000 01000000 FF 4D 07"));
    DS::DataChannel half(SizeT<int>(3, 3), DS::CT_Float);
    const float h = 0.5f;
    half.fillRect(half.rect(), &h);
    const QByteArray bytes = written([&](FF::TavnoFileStruct& f) { f.WriteMonotoneDataChannel(half); });
    EXPECT_EQ(bytes.right(6), hex("FD 4D 0000003F"));
}

TEST_F(TavnoChannels, packed_integers_are_base_128_little_end_first)
{
    const QByteArray bytes = written([](FF::TavnoFileStruct& f) {
        for (unsigned v : {127u, 128u, 300u, 16384u, 0u})
            f.WritePackedLong(v);
        f.WritePackedLongLong(0xFFFFFFFFFFFFFFFFull);
    });
    EXPECT_EQ(bytes, hex("7F 8001 AC02 808001 00 FFFFFFFFFFFFFFFFFF01"));
    struct Case {
        const char* name;
        QByteArray bytes;
        bool wide;
        unsigned long long value;
        bool damaged;
    };
    const Case cases[] = {
        {"ac_02", hex("AC02"), false, 300, false},
        {"five_bytes", hex("FFFFFFFF0F"), false, 0xFFFFFFFFull, false},
        {"past_32_bits", hex("FFFFFFFF1F"), false, 0, true},
        {"six_bytes", hex("808080808001"), false, 0, true},
        {"ten_bytes", hex("FFFFFFFFFFFFFFFFFF01"), true, 0xFFFFFFFFFFFFFFFFull, false},
        {"eleven_bytes", hex("8080808080808080808001"), true, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray data = c.bytes + QByteArray(4, '\0');
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        FF::TavnoFileStruct file(&buffer);
        FF::BlockFileStruct view(&file, 0, std::uint64_t(data.size()));
        try {
            const unsigned long long got = c.wide ? view.ReadPackedLongLong() : view.ReadPackedLong();
            EXPECT_FALSE(c.damaged);
            EXPECT_EQ(got, c.value);
        } catch (const FF::FileFormatError& e) {
            EXPECT_TRUE(c.damaged);
            EXPECT_EQ(e.message, QStringLiteral("Damaged file!"));
        }
    }
}

TEST_F(TavnoChannels, a_tiled_channel_lists_one_record_per_tile_row_by_row)
{
    // 100 x 70: 2 x 2 tiles, each of its own content.
    const DS::DataChannel c = channelOf(100, 70, [](int x, int y) { return std::uint8_t((x / 64) * 2 + (y / 64) + x % 3); });
    const QByteArray bytes = written([&](FF::TavnoFileStruct& f) { EXPECT_EQ(f.WriteDataChannel(c), 14u); });
    EXPECT_EQ(bytes, hex("64000000 46000000 FF 00 00 01 02 03"));
}

TEST_F(TavnoChannels, a_one_pixel_uniform_rgb_plane_block_is_69_bytes)
{
    DS::PixelPlane plane(DS::ChannelSet::standardChannels(DS::CS_RGB, false), DS::CT_UInt8, SizeT<int>(1, 1));
    const QByteArray bytes = written([&](FF::TavnoFileStruct& f) { EXPECT_EQ(f.WritePixelPlane(plane), 69u); });
    ASSERT_EQ(bytes.size(), 69);
    EXPECT_EQ(bytes.left(4), hex("1C000000"));
    const Parsed p = parseBlock(bytes);
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.tags(), (std::vector<std::uint32_t>{25, 25, 25}));
    for (const Sub& s : p.subs)
        EXPECT_EQ(s.bytes, uniformChannel(1, 1, -1, QByteArray(1, '\0')));
    // No channels: no block.
    EXPECT_EQ(written([](FF::TavnoFileStruct& f) { EXPECT_EQ(f.WritePixelPlane(DS::PixelPlane()), 0u); }), QByteArray());
}

TEST_F(TavnoChannels, uniform_tiles_are_records_of_one_value)
{
    // Two tiles of a 16-bit channel, each one value: the channel is tiled, its records uniform.
    DS::DataChannel c(SizeT<int>(128, 64), DS::CT_UInt16);
    const std::uint16_t a = 0x1234, b = 0x0001;
    c.fillRect(RectT<int>(0, 0, 64, 64), &a);
    c.fillRect(RectT<int>(64, 0, 128, 64), &b);
    DS::DataChannel f(SizeT<int>(128, 64), DS::CT_Float);
    const float half = 0.5f, quarter = 0.25f;
    f.fillRect(RectT<int>(0, 0, 64, 64), &half);
    f.fillRect(RectT<int>(64, 0, 128, 64), &quarter);
    const QByteArray store = written([&](FF::TavnoFileStruct& file) {
        file.WriteDataChannel(c);
        file.WriteDataChannel(f);
        const auto start = file.Position();
        file.WriteTiles(FF::eCodecZipPred, nullptr);
        Q_UNUSED(start);
    });
    // Two channel blocks of 12 bytes, then the store.
    EXPECT_EQ(store.mid(24), hex("02 0200 3412 0200 0100 0400 0000003F 0400 0000803E"));

    // Read back, the records fill whole tiles.
    DS::PixelPlane out;
    const QByteArray plane = planeBlock(1u << DS::Gray, {{25, tiledChannel(128, 64, -2, {0, 1})}});
    ASSERT_EQ(loadComposite(plane, store.mid(24), out), QString());
    EXPECT_EQ(bytesOf(*out.channelReadOnly(DS::Gray)), bytesOf(c));
}

TEST_F(TavnoChannels, damaged_channels_and_planes_fail_with_the_formats_messages)
{
    const QByteArray store = tileStore(0, {QByteArray(4096, 'a'), QByteArray(4096, 'b')});
    // A deflate record of an 8-bit tile (the predictor byte first).
    const QByteArray deflated = pythonDeflate(QByteArray(1, '\0') + QByteArray(4096, 'c'));
    struct Case {
        const char* name;
        QByteArray plane;
        QByteArray store;
        const char* message;
    };
    const Case cases[] = {
        {"good", planeBlock(2, {{25, tiledChannel(64, 128, -1, {0, 1})}}), store, ""},
        {"record_past_the_store", planeBlock(2, {{25, tiledChannel(64, 64, -1, {2})}}), store, "Read error!"},
        {"element_type_0xFB", planeBlock(2, {{25, uniformChannel(1, 1, -5, "x")}}), QByteArray(), "Damaged file!"},
        {"element_type_0", planeBlock(2, {{25, uniformChannel(1, 1, 0, "x")}}), QByteArray(), "Damaged file!"},
        {"mask_0", planeBlock(0, {{25, uniformChannel(1, 1, -1, "x")}}), QByteArray(), "Damaged file!"},
        {"mask_of_25_channels", planeBlock(0x1FFFFFF, {{25, uniformChannel(1, 1, -1, "x")}}), QByteArray(),
         "Damaged file!"},
        {"three_bits_two_channels",
         planeBlock(0x1C, {{25, uniformChannel(1, 1, -1, "x")}, {25, uniformChannel(1, 1, -1, "y")}}), QByteArray(),
         "Damaged file!"},
        {"channels_of_two_sizes",
         planeBlock(0x0C, {{25, uniformChannel(1, 1, -1, "x")}, {25, uniformChannel(2, 1, -1, "y")}}), QByteArray(),
         "Damaged file!"},
        {"a_16_bit_record_of_one_byte", planeBlock(2, {{25, tiledChannel(64, 64, -2, {0})}}), tileStore(0, {"z"}),
         "Read error!"},
        {"a_record_read_as_8_and_as_16_bit",
         planeBlock(6, {{25, tiledChannel(64, 64, -1, {0})}, {25, tiledChannel(64, 64, -2, {0})}}), store,
         "Damaged file!"},
        {"width_over_2_31", planeBlock(2, {{25, uniformChannel(0x80000000u, 1, -1, "x")}}), QByteArray(),
         "Damaged file!"},
        {"uniform_of_2_32_squared", planeBlock(2, {{25, uniformChannel(0xFFFFFFFFu, 0xFFFFFFFFu, -1, "x")}}),
         QByteArray(), "Damaged file!"},
        {"more_tiles_than_bytes", planeBlock(2, {{25, tiledChannel(640, 640, -1, {0, 0, 0})}}), store,
         "Damaged file!"},
        // A whole zlib stream of 100 coefficient bytes, not 4096.
        {"a_short_lossy_record", planeBlock(2, {{25, tiledChannel(64, 64, -1, {0})}}),
         tileStore(3, {pythonDeflate(QByteArray(100, '\0'))}), "Read error!"},
        {"store_of_a_codec_byte", planeBlock(2, {{25, tiledChannel(64, 64, -1, {0})}}), QByteArray(1, '\2'),
         "Read beyond of file!"},
        // Records of no bytes, read through each codec (an empty record has no address).
        {"an_empty_raw_record", planeBlock(2, {{25, tiledChannel(64, 64, -1, {0})}}), tileStore(0, {QByteArray()}),
         "Read error!"},
        {"an_empty_deflate_record", planeBlock(2, {{25, tiledChannel(64, 64, -1, {0})}}), tileStore(1, {QByteArray()}),
         "Read error!"},
        {"an_empty_predicting_deflate_record", planeBlock(2, {{25, tiledChannel(64, 64, -1, {0})}}),
         tileStore(2, {QByteArray()}), "Read error!"},
        {"an_empty_lossy_record", planeBlock(2, {{25, tiledChannel(64, 64, -1, {0})}}), tileStore(3, {QByteArray()}),
         "Read error!"},
        // What a record holds beyond its tile, or a stream that cannot be checked, is damage.
        {"a_deflate_record", planeBlock(2, {{25, tiledChannel(64, 64, -1, {0})}}), tileStore(2, {deflated}), ""},
        {"a_record_with_bytes_after_its_stream", planeBlock(2, {{25, tiledChannel(64, 64, -1, {0})}}),
         tileStore(2, {deflated + "xyz"}), "Damaged file!"},
        {"a_raw_record_longer_than_its_tile", planeBlock(2, {{25, tiledChannel(64, 64, -1, {0})}}),
         tileStore(0, {QByteArray(4097, 'a')}), "Damaged file!"},
        {"a_deflate_record_longer_than_its_tile", planeBlock(2, {{25, tiledChannel(64, 64, -1, {0})}}),
         tileStore(2, {pythonDeflate(QByteArray(1, '\0') + QByteArray(5000, 'c'))}), "Damaged file!"},
        {"a_deflate_record_without_its_adler_32", planeBlock(2, {{25, tiledChannel(64, 64, -1, {0})}}),
         tileStore(2, {deflated.left(deflated.size() - 4)}), "Damaged file!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DS::PixelPlane out;
        EXPECT_EQ(loadComposite(c.plane, c.store, out), QString::fromLatin1(c.message));
    }
}

// A record whose decoding fails part way is refused, and its tile keeps nothing of it: the
// tile is made whole (0) before the store looks at whether it holds one value.
TEST_F(TavnoChannels, a_record_that_fails_to_decode_part_way_is_refused_and_leaves_its_tile_whole)
{
    QByteArray tile(4096, '\0');
    for (int i = 0; i < tile.size(); ++i)
        tile[i] = char(1 + (i * 7) % 250);
    const QByteArray whole = pythonDeflate(tile);
    struct Case {
        const char* name;
        QByteArray record;
        const char* message;
    };
    const Case cases[] = {
        {"a whole stream of 100 elements", pythonDeflate(tile.left(100)), "Read error!"},
        {"a stream cut after half its bytes", whole.left(whole.size() / 2), "Read error!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray store = tileStore(1, {c.record});
        DS::PixelPlane out;
        EXPECT_EQ(loadComposite(planeBlock(2, {{25, tiledChannel(64, 64, -1, {0})}}), store, out),
                  QString::fromLatin1(c.message));

        QByteArray bytes = store;
        QBuffer buffer(&bytes);
        ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
        FF::TavnoFileStruct file(&buffer);
        FF::TilesDump tiles(new FF::BlockFileStruct(&file, 0, std::uint64_t(bytes.size())), true);
        DS::DataChannel channel(SizeT<int>(64, 64), DS::CT_UInt8);
        try {
            tiles.ReadTiles(channel, {0}, nullptr);
            ADD_FAILURE() << "the record was read";
        } catch (const FF::FileFormatError& e) {
            EXPECT_EQ(e.message, QString::fromLatin1(c.message));
        }
        const std::vector<std::uint8_t> elements = bytesOf(channel);
        EXPECT_EQ(std::count(elements.begin(), elements.end(), std::uint8_t(0)), 4096);
    }
}

// Records are read in groups of 256 and decoded in parallel; a fault is answered as if every
// group were read and then decoded in turn. A channel of one column of tiles lists records in
// tile order: valid Deflate records of a known tile (deflated by Python's zlib), uniform ones,
// and faults: a record that is no valid zlib stream and one that holds too few bytes (their
// decoding fails), and a record cut short by the end of the store (reading it fails).
TEST_F(TavnoChannels, many_tiles_read_the_same_on_any_thread_count_and_faults_answer_in_file_order)
{
    storeTag = 30;
    QByteArray tile(4096, '\0');
    for (int i = 0; i < tile.size(); ++i)
        tile[i] = char((i * 7 + i / 64) & 0xFF);
    const QByteArray good = pythonDeflate(tile);
    const QByteArray shortStream = pythonDeflate(QByteArray(100, 'x'));
    constexpr unsigned kGood = 700;
    std::vector<QByteArray> records(kGood, good);
    records[3] = QByteArray(1, '\x07'); // a uniform tile of 7
    const unsigned garbage = kGood, tooShort = kGood + 1, end = kGood + 2;
    records.push_back(QByteArray("\x78\x9C\xFF\xFF\xFF\xFF", 6)); // a zlib header, then no valid block
    records.push_back(shortStream);
    // Last, a uniform record cut short: its length is there, its value is not (the store's
    // reading fails, not the decoding).
    const QByteArray store = tileStore(1, records) + le16(1);
    // Tile k takes record k unless put elsewhere.
    const auto channel = [&](unsigned tiles, const std::vector<std::pair<unsigned, unsigned>>& put) {
        std::vector<unsigned> list(tiles);
        for (unsigned k = 0; k < tiles; ++k)
            list[k] = k;
        for (const auto& [at, record] : put)
            list[at] = record;
        return planeBlock(2, {{25, tiledChannel(64, 64 * tiles, -1, list)}});
    };
    // Each fault's message when it is the only one.
    const auto alone = [&](unsigned record) {
        DS::PixelPlane out;
        return loadComposite(channel(1, {{0, record}}), store, out);
    };
    const QString zlibMessage = alone(garbage), shortMessage = alone(tooShort), endMessage = alone(end);
    ASSERT_EQ(shortMessage, QStringLiteral("Read error!"));
    ASSERT_EQ(endMessage, QStringLiteral("Read beyond of file!"));
    ASSERT_FALSE(zlibMessage.isEmpty());
    ASSERT_NE(zlibMessage, shortMessage);
    struct Case {
        const char* name;
        QByteArray plane;
        QString message;
    };
    const Case cases[] = {
        {"valid_over_three_groups", channel(kGood, {}), QString()},
        {"a_decode_fault_in_a_group_before_a_read_fault", channel(400, {{10, garbage}, {300, end}}), zlibMessage},
        {"a_read_fault_in_the_group_of_a_decode_fault", channel(400, {{260, garbage}, {300, end}}), endMessage},
        {"a_read_fault_before_a_decode_fault", channel(600, {{300, end}, {400, garbage}}), endMessage},
        {"the_first_of_two_decode_faults_in_one_group", channel(300, {{5, garbage}, {7, tooShort}}), zlibMessage},
        {"the_first_of_two_decode_faults_reversed", channel(300, {{5, tooShort}, {7, garbage}}), shortMessage},
        {"a_decode_fault_in_the_last_partial_group", channel(kGood, {{kGood - 1, garbage}}), zlibMessage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> first;
        for (int threads : {1, 16}) {
            Tavno::Tasks::ScopedThreadCount guard(threads);
            DS::PixelPlane out;
            ASSERT_EQ(loadComposite(c.plane, store, out), c.message) << threads << " threads";
            if (!c.message.isEmpty())
                continue;
            const DS::DataChannel* gray = out.channelReadOnly(DS::Gray);
            ASSERT_NE(gray, nullptr);
            const std::vector<std::uint8_t> bytes = bytesOf(*gray);
            ASSERT_EQ(bytes.size(), std::size_t(64) * 64 * kGood);
            for (unsigned k = 0; k < kGood; ++k)
                for (int i = 0; i < 4096; ++i)
                    ASSERT_EQ(bytes[std::size_t(k) * 4096 + std::size_t(i)],
                              k == 3 ? 7 : std::uint8_t(tile[i])) << "tile " << k << " element " << i;
            if (first.empty())
                first = bytes;
            EXPECT_EQ(bytes, first);
        }
    }
}

TEST_F(TavnoChannels, planes_pass_over_other_entries_and_read_old_channels_and_stores)
{
    const QByteArray a(4096, char(0x11)), b(4096, char(0x22));
    // Old uniform channel: exactly 9 bytes and one element; entries of another tag between.
    const QByteArray plane =
        planeBlock(0x0C, {{25, tiledChannel(64, 64, -1, {1})}, {0x77, QByteArray("noise")},
                          {2, le32(64) + le32(64) + QByteArray(1, char(-1)) + QByteArray(1, char(0x33))}});
    DS::PixelPlane out;
    // The old store (tag 13): records without a codec byte, decoded by the predicting deflate.
    storeTag = 13;
    const QByteArray oldStore = tileStore(-1, {pythonDeflate(QByteArray(1, '\0') + a), pythonDeflate(QByteArray(1, '\0') + b)});
    ASSERT_EQ(loadComposite(plane, oldStore, out), QString());
    EXPECT_EQ(bytesOf(*out.channelReadOnly(DS::Red)), std::vector<std::uint8_t>(4096, 0x22));
    EXPECT_EQ(bytesOf(*out.channelReadOnly(DS::Green)), std::vector<std::uint8_t>(4096, 0x33));
    // An unknown codec byte keeps the predicting deflate.
    storeTag = 30;
    QByteArray store7 = QByteArray(1, char(7)) + oldStore;
    ASSERT_EQ(loadComposite(plane, store7, out), QString());
    EXPECT_EQ(bytesOf(*out.channelReadOnly(DS::Red)), std::vector<std::uint8_t>(4096, 0x22));
}

TEST_F(TavnoChannels, uniform_channels_come_out_of_one_budget_per_load)
{
    // 24 uniform channels of 2^18 tiles each: more slots than a load may take for them.
    std::vector<Sub> channels;
    for (int k = 0; k < 24; ++k)
        channels.push_back({25, uniformChannel(32768, 32768, -1, "v")});
    ASSERT_GT(24u << 18, FF::TilesDump::kUniformTileBudget);
    DS::PixelPlane out;
    EXPECT_EQ(loadComposite(planeBlock(0x1FFFFFE, channels), QByteArray(), out), QStringLiteral("Damaged file!"));
    // A few such channels fit.
    EXPECT_EQ(loadComposite(planeBlock(0x1C, {channels.begin(), channels.begin() + 3}), QByteArray(), out), QString());
    EXPECT_EQ(out.width(), 32768);
    EXPECT_TRUE(out.channelReadOnly(DS::Red)->isMonotone(nullptr));
}
