// The native container: signature, block tables with their CRC and lengths, the bounded views
// of the reader and their failures.
#include "TavnoTestSupport.h"

#include "formats/native/BlockFileStruct.h"
#include "formats/native/FileFormatTavno.h"
#include "formats/native/TavnoFileStruct.h"

using namespace TavnoTest;

namespace {

// Checks the block table at byte level: entries of tag and size, then a CRC over those entries,
// then a length that counts the entries and the CRC. One helper runs the writer into memory; the
// other decodes bytes through a view over the whole buffer and turns a thrown format error into
// its message, so tests compare plain bytes and strings. The view starts at offset 0, so neither
// helper involves the file signature. The last two tests leave the table aside: one nests views
// directly, the other loads a file from the temporary directory through the registry.
class TavnoContainer : public FormatsTestBase {
protected:
    void SetUp() override
    {
        FormatsTestBase::SetUp();
        ASSERT_TRUE(dir.isValid());
    }
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    // Writes with the writer into memory and returns the bytes.
    QByteArray written(const std::function<void(FF::TavnoFileStruct&)>& write)
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        FF::TavnoFileStruct file(&buffer);
        write(file);
        buffer.close();
        return bytes;
    }

    // The table of the bytes as the reader decodes it, or the reader's message.
    QString readTable(const QByteArray& bytes, std::vector<FF::TableElement>* table = nullptr)
    {
        // QBuffer works on the array it is given, not on a copy, and needs it non-const, so the
        // input is copied into a local that outlives the buffer.
        QByteArray data = bytes;
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        try {
            FF::TavnoFileStruct file(&buffer);
            // Built inside the try because the constructor itself throws for a view of size 0.
            FF::BlockFileStruct view(&file, 0, std::uint64_t(data.size()));
            const auto t = view.ReadTable();
            if (table)
                *table = t;
            // An empty string means the table was accepted. The output table is filled only on
            // this path, so callers check the result before they look at entries.
            return QString();
        } catch (const FF::FileFormatError& e) {
            return e.message;
        }
    }

    QTemporaryDir dir;
};

} // namespace

// The CRC of no bytes is 0. The length 4 counts the CRC but not itself, and the returned 8 is the
// bytes written: no entries, 4 of CRC, 4 of length.
TEST_F(TavnoContainer, an_empty_table_is_crc_zero_and_length_four)
{
    EXPECT_EQ(written([](FF::TavnoFileStruct& f) { EXPECT_EQ(f.WriteTagsTable({}), 8u); }), hex("00000000 04000000"));
}

// All words are little-endian, so the CRC 0xD1D77268 is stored as 68 72 D7 D1. The length is 8
// entry bytes + 4 CRC bytes = 12.
TEST_F(TavnoContainer, one_entry_carries_the_zlib_crc_of_its_eight_bytes)
{
    // Python: zlib.crc32(bytes.fromhex("190000000b000000")) == 0xD1D77268.
    EXPECT_EQ(written([](FF::TavnoFileStruct& f) { f.WriteTagsTable({{25, 11}}); }),
              hex("19000000 0B000000 6872D7D1 0C000000"));
    const QByteArray crc =
        python(QStringLiteral("import zlib;print('%08x' % zlib.crc32(bytes.fromhex('190000000b000000')))")).trimmed();
    EXPECT_EQ(crc, QByteArray("d1d77268"));
}

// 0xFFFFFFFF is the largest size that fits the eight-byte entry. One more sets bit 31 of the tag
// word, so tag 30 becomes 0x8000001E, and the size takes eight bytes, making that entry twelve
// bytes long.
TEST_F(TavnoContainer, sizes_from_two_to_the_32_take_the_long_entry)
{
    const QByteArray bytes = written([](FF::TavnoFileStruct& f) {
        f.WriteTagsTable({{0x800001, 0xFFFFFFFFull}, {30, 0x100000000ull}});
    });
    EXPECT_EQ(bytes, tableOf({{0x800001, 0xFFFFFFFFull}, {30, 0x100000000ull}}));
    EXPECT_EQ(bytes.mid(0, 8), hex("01008000 FFFFFFFF"));
    EXPECT_EQ(bytes.mid(8, 12), hex("1E000080 0000000001000000"));
    EXPECT_EQ(u32At(bytes, bytes.size() - 4), 8u + 12u + 4u);
}

TEST_F(TavnoContainer, tables_read_back_with_offsets_as_running_sums)
{
    const QByteArray b = block(QByteArray("hd"), {{25, QByteArray(5, 'a')}, {0x800002, QByteArray(7, 'b')},
                                                  {4, QByteArray(1, 'c')}});
    std::vector<FF::TableElement> table;
    ASSERT_EQ(readTable(b, &table), QString());
    ASSERT_EQ(table.size(), 3u);
    // Each offset is the sum of the sizes before it: 0, then 5, then 5 + 7 = 12. The two bytes
    // passed as "hd" do not shift them.
    const std::uint64_t offsets[] = {0, 5, 12};
    const std::uint32_t tags[] = {25, 0x800002, 4};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(table[i].tag, tags[i]);
        EXPECT_EQ(table[i].offset, offsets[i]);
    }
    EXPECT_EQ(table[2].size, 1u);
}

TEST_F(TavnoContainer, tag_bits_24_to_30_are_dropped_and_still_covered_by_the_crc)
{
    // An entry word 0x7F000019 with its CRC computed over the word as stored.
    QByteArray e = le32(0x7F000019u) + le32(3);
    const std::uint32_t crc = std::uint32_t(crc32(0L, reinterpret_cast<const Bytef*>(e.constData()), 8));
    const QByteArray b = QByteArray(3, 'x') + e + le32(crc) + le32(12);
    std::vector<FF::TableElement> table;
    ASSERT_EQ(readTable(b, &table), QString());
    ASSERT_EQ(table.size(), 1u);
    EXPECT_EQ(table[0].tag, 25u);
    // The same entry with the word's high bits cleared no longer matches the stored CRC.
    QByteArray changed = b;
    // Three data bytes precede the entry, so index 6 is the top byte of its little-endian tag
    // word. Both words decode to tag 25, and only the CRC tells them apart.
    changed[6] = 0;
    EXPECT_EQ(readTable(changed), QStringLiteral("CRC error!"));
}

TEST_F(TavnoContainer, damaged_tables_fail_with_the_containers_messages)
{
    const QByteArray good = block(QByteArray(), {{25, QByteArray(6, 'a')}, {26, QByteArray(2, 'b')}});
    ASSERT_EQ(readTable(good), QString());
    struct Case {
        const char* name;
        std::function<void(QByteArray&)> change;
        const char* message;
    };
    // The good block is 8 data bytes, two 8-byte entries, CRC and length, 32 bytes in all. Index 8
    // + 4 is therefore the first entry's size, and the CRC starts 8 bytes before the end. The
    // empty message marks the one accepted change: the table's CRC does not cover sub-block data.
    const Case cases[] = {
        {"entry_size_changed", [](QByteArray& b) { b[8 + 4] = char(7); }, "CRC error!"},
        {"sub_block_data_changed", [](QByteArray& b) { b[0] = 'z'; }, ""},
        {"table_length_past_the_block", [](QByteArray& b) { b.replace(b.size() - 4, 4, le32(500)); },
         "Read beyond of file!"},
        {"crc_changed", [](QByteArray& b) { b[b.size() - 8] = char(b[b.size() - 8] ^ 1); }, "CRC error!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray b = good;
        c.change(b);
        EXPECT_EQ(readTable(b), QString::fromLatin1(c.message));
    }
}

TEST_F(TavnoContainer, views_are_clamped_into_their_parent_and_bound_every_read)
{
    QByteArray data = QByteArray("0123456789");
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    FF::TavnoFileStruct file(&buffer);
    FF::BlockFileStruct outer(&file, 2, 6); // "234567"
    // Beyond the parent's end: its last byte, size 1.
    FF::BlockFileStruct beyond(&outer, 50, 4);
    EXPECT_EQ(beyond.Size(), 1u);
    EXPECT_EQ(char(beyond.GetChar()), '7');
    EXPECT_THROW(beyond.GetChar(), FF::FileFormatError);
    // Buffer reads, also those the codecs and the JPEG reader use, stop at the view's end.
    FF::BlockFileStruct inner(&outer, 1, 3); // "345"
    unsigned char got[8] = {};
    // A buffer read that is too long returns the shorter count instead of throwing, unlike the
    // typed reads below.
    EXPECT_EQ(inner.ReadBuffer(got, 8), 3);
    EXPECT_EQ(QByteArray(reinterpret_cast<char*>(got), 3), QByteArray("345"));
    // Back to the start, so that the four-byte read fails for want of one byte and not because the
    // view is already used up.
    inner.Seek(0);
    try {
        inner.ReadLong();
        ADD_FAILURE() << "a four-byte read from a three-byte view";
    } catch (const FF::FileFormatError& e) {
        EXPECT_EQ(e.message, QStringLiteral("Read beyond of file!"));
    }
    // Position 3 equals the view's size, one past its last byte, and is already refused.
    EXPECT_FALSE(inner.Seek(3));
    try {
        FF::BlockFileStruct empty(&outer, 2, 0);
        ADD_FAILURE() << "a view of size 0";
    } catch (const FF::FileFormatError& e) {
        EXPECT_EQ(e.message, QStringLiteral("Invalid block size!"));
    }
}

// Nothing follows the signature, so the load ends with the same message as a view of size 0.
TEST_F(TavnoContainer, a_file_of_the_signature_alone_is_an_invalid_block)
{
    writeFile(path("sig.tavno"), signature());
    Doc::snapshots_t states;
    QString error;
    EXPECT_FALSE(loadThroughRegistry(path("sig.tavno"), states, &error));
    EXPECT_EQ(error, QStringLiteral("Invalid block size!"));
}
