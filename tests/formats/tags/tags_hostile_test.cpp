// Hostile structures end at once without large allocations, and a seeded mutation run over
// real and built fixtures reads, converts and writes back every mutant without a fault.

#include "../LargestAllocation.h"
#include "TagsTestSupport.h"
#include "../TiffBytes.h"

#include "document/MetaData.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <functional>
#include <random>
#include <set>

namespace {

using namespace TagsTest;
namespace Doc = Tavno::Document;

// Feeds the tag reader built or mutated bytes and checks that it ends soon, keeps memory bounded
// and yields a tree that can be converted and written. A table of small builders runs through one
// parameterised test; other tests compare one read with sixteen, or bound one large file or IPTC
// block. The last mutates whole fixtures with one seeded generator. Figures from largest() and
// requested() count only while tracking() holds, and the counters must be reset after the input is
// built and just before the read.
constexpr std::size_t kSmallAllocation = 1u << 20;

// Counts the node itself as one level: a leaf gives 1, a root holding TMP holding IFD0 gives 3.
// The walk recurses as deep as the tree, so it relies on the reader limiting the nesting.
int depthOf(const FF::PContainerNode& c)
{
    int d = 0;
    for (const FF::PContainerNode& s : c->containers)
        d = std::max(d, depthOf(s));
    return d + 1;
}

int containersIn(const FF::PContainerNode& c)
{
    int n = 1;
    for (const FF::PContainerNode& s : c->containers)
        n += containersIn(s);
    return n;
}

long long valuesIn(const FF::PContainerNode& c)
{
    long long n = 0;
    for (const FF::PDataNode& d : c->dataNodes)
        n += d->values.size();
    for (const FF::PContainerNode& s : c->containers)
        n += valuesIn(s);
    return n;
}

long long dataNodesIn(const FF::PContainerNode& c)
{
    long long n = static_cast<long long>(c->dataNodes.size());
    for (const FF::PContainerNode& s : c->containers)
        n += dataNodesIn(s);
    return n;
}

// One row of the table. build runs inside the test, not when the table is made, and check runs
// after the limits common to all rows. The name becomes part of the test's name, so it must be
// unique and hold only letters, digits and underscores.
struct HostileCase {
    const char* name;
    std::function<QByteArray()> build;
    std::function<void(const ReadResult&)> check;
};

// Built on the first call and kept, so that the instantiation below can ask for the size and the
// names whatever the order in which globals are set up.
const std::vector<HostileCase>& hostileCases()
{
    static const std::vector<HostileCase> cases = {
        {"subifd_pointing_at_its_parent",
         [] {
             // The only directory starts at offset 8, right after the header, so the LONG pointer
             // and the type-13 pointer both lead back to the directory that holds them.
             TiffBytes t(false);
             const auto d = t.dir({t.shorts(0x0112, {1}), t.longs(0x014A, {8}), t.longs(0xC000, {8}, 13)});
             t.setFirst(d);
             return t.data;
         },
         [](const ReadResult& r) {
             EXPECT_EQ(childNames(r.root.GetSubContainer("TMP")), QStringList({"IFD0"}));
             EXPECT_TRUE(r.root.FindContainer("/TMP/IFD0")->containers.empty());
         }},
        {"deep_nesting_of_subdirectories",
         [] {
             TiffBytes t(true);
             // Each directory's type-13 entry points at the one written after it.
             const int levels = 20000;
             const std::uint32_t first = t.end();
             for (int i = 0; i < levels; ++i)
                 t.dir({t.raw(0xC000, 13, 1, first + std::uint32_t(i + 1) * 18)});
             t.setFirst(first);
             return t.data;
         },
         [](const ReadResult& r) { EXPECT_LE(depthOf(r.root), 40); }},
        {"each_directory_lists_the_next_twice",
         [] {
             TiffBytes t(false);
             const int levels = 48;
             const std::uint32_t first = t.end();
             // 2 + 12 + 4 bytes per directory, the pair of offsets in a block after all of them.
             const std::uint32_t blocks = first + std::uint32_t(levels) * 18;
             // Two LONGs are 8 bytes and don't fit the 4-byte value field, so entry i holds the
             // offset of its pair. With first = 8, blocks is 8 + 48 * 18 = 872 and the second pair
             // lies at 880.
             for (int i = 0; i < levels; ++i)
                 t.dir({t.raw(0x014A, 4, 2, blocks + std::uint32_t(i) * 8)});
             for (int i = 0; i < levels; ++i) {
                 // Both offsets name directory i + 1, so following each of them doubles the visits
                 // at every level: 2 to the power of 48 at the bottom, from about 1.2 KB.
                 t.u32(first + std::uint32_t(i + 1) * 18);
                 t.u32(first + std::uint32_t(i + 1) * 18);
             }
             t.setFirst(first);
             return t.data;
         },
         [](const ReadResult& r) { EXPECT_LT(containersIn(r.root), 5000); }},
        {"short_count_of_all_ones",
         [] {
             TiffBytes t(false);
             // 0xFFFFFFFF SHORTs take 8,589,934,590 bytes, which 32 bits would cut to 0xFFFFFFFE.
             // The directory is given up at this entry: Orientation before it stays, and the
             // well-formed 0x0128 after it is not read.
             t.setFirst(t.dir({t.shorts(0x0112, {1}), t.raw(0x0118, 3, 0xFFFFFFFFu, 8), t.shorts(0x0128, {2})}));
             return t.data;
         },
         [](const ReadResult& r) {
             EXPECT_EQ(dataNames(r.root.FindContainer("/TMP/IFD0")), QStringList({"Orientation"}));
         }},
        {"jpeg_length_of_all_ones",
         [] {
             TiffBytes t(false);
             t.setFirst(t.dir({t.longs(0x0201, {8}), t.longs(0x0202, {0xFFFFFFFFu})}));
             return t.data;
         },
         [](const ReadResult& r) {
             EXPECT_EQ(dataNames(r.root.FindContainer("/TMP/IFD0")),
                       QStringList({"JPEGInterchangeFormat", "JPEGInterchangeFormatLength"}));
         }},
        {"iptc_long_count_whose_byte_length_passes_32_bits",
         [] {
             TiffBytes t(true);
             // 0x40000001 LONGs are 0x100000004 bytes, which 32-bit arithmetic turns into 4, too
             // short for this 8-byte dataset. The keyword is found only if the length is cut to
             // the stream instead.
             const auto b = t.block(QByteArray("\x1C\x02\x19\x00\x03red", 8) + QByteArray(64, '\x1C'));
             t.setFirst(t.dir({t.raw(0x83BB, 4, 0x40000001u, b)}));
             return t.data;
         },
         [](const ReadResult& r) {
             EXPECT_EQ(r.root.GetSubContainer("IPTC").GetDataNode("Keywords").GetValue(0).toString(), "red");
         }},
        {"exif_subdirectory_pointing_back_to_exif_and_gps_and_private_loops",
         [] {
             TiffBytes t(false);
             const std::uint32_t exif = t.end();
             t.dir({t.shorts(0x8827, {100}), t.longs(0x014A, {exif}), t.longs(0xA005, {exif})});
             const std::uint32_t gps = t.dir({t.shorts(0x05, {1})});
             t.setNext(gps, gps);
             // Offset 8 is the EXIF directory, the first one written, so this directory leads into
             // one that IFD0 points at too. setNext then makes it its own successor, a second kind
             // of loop.
             const std::uint32_t priv = t.dir({t.longs(0xF003, {1}), t.longs(0xC77F, {8}, 13)});
             t.setNext(priv, priv);
             t.setFirst(t.dir({t.longs(0x8769, {exif}), t.longs(0x8825, {gps}), t.longs(0xC77F, {priv}, 13)}));
             return t.data;
         },
         [](const ReadResult& r) {
             EXPECT_EQ(dataNames(r.root.GetSubContainer("EXIF")), QStringList({"ISOSpeedRatings"}));
             EXPECT_EQ(dataNames(r.root.GetSubContainer("GPS")), QStringList({"GPSAltitudeRef"}));
             EXPECT_EQ(childNames(r.root.FindContainer("/TMP/IFD0/TAVNO")), QStringList({"SubIFD0"}));
         }},
        {"four_thousand_entries_sharing_one_block_of_values",
         [] {
             // About 100 KB: a block of 28,000 SHORTs, and 4,000 entries pointing at it.
             TiffBytes t(false);
             const auto b = t.block(QByteArray(56000, '\x01'));
             std::vector<TiffEntry> entries;
             // Each entry adds 12 bytes to the file but refers to 28,000 values, so all of them
             // together would become 112 million variants.
             for (int i = 0; i < 4000; ++i)
                 entries.push_back(t.raw(std::uint16_t(0x8000 + i), 3, 28000, b));
             t.setFirst(t.dir(entries));
             return t.data;
         },
         [](const ReadResult& r) {
             const FF::PContainerNode ifd = r.root.FindContainer("/TMP/IFD0");
             ASSERT_FALSE(ifd.IsEmpty());
             ASSERT_FALSE(ifd->dataNodes.empty());
             EXPECT_EQ(ifd->dataNodes.front()->values.size(), 28000);
             // Each kept value is a variant of its own: no more of them than ten per byte.
             EXPECT_LT(valuesIn(r.root), 1000000);
         }},
        {"one_directory_listed_ten_thousand_times",
         [] {
             TiffBytes t(false);
             const auto d = t.dir({t.shorts(0x0112, {1})});
             t.setFirst(t.dir({t.longsOf(0x014A, std::vector<std::uint32_t>(10000, d))}));
             return t.data;
         },
         [](const ReadResult& r) {
             const int n = int(r.root.FindContainer("/TMP/IFD0")->containers.size());
             EXPECT_GE(n, 2);
             EXPECT_LE(n, 64);
         }},
        {"large_directory_listed_again_and_again",
         [] {
             // About 720 KB: one directory of 60,000 entries of plain values, listed by 64
             // sub-directory pointers; each listing would build its 60,000 nodes anew.
             const std::set<std::uint32_t> pointers = {29217, 29264, 33424, 33723, 34310, 34665,
                                                       34853, 37500, 40965, 50740, 51071, 65024};
             TiffBytes t(false);
             std::vector<TiffEntry> entries;
             // Starting at 1000 leaves out the low pointer tag 0x014A (330). With 11 tags of the
             // set skipped on the way, the last tag is 61,010, which still fits in 16 bits.
             for (std::uint32_t tag = 1000; entries.size() < 60000; ++tag)
                 if (!pointers.count(tag))
                     entries.push_back(t.shorts(std::uint16_t(tag), {std::uint16_t(tag)}));
             const auto d = t.dir(entries);
             // 64 listings of 60,000 entries would make 3,840,000 nodes; the check allows 240,000.
             t.setFirst(t.dir({t.longsOf(0x014A, std::vector<std::uint32_t>(64, d))}));
             return t.data;
         },
         [](const ReadResult& r) {
             const FF::PContainerNode ifd0 = r.root.FindContainer("/TMP/IFD0");
             ASSERT_FALSE(ifd0->containers.empty());
             EXPECT_GT(ifd0->containers.front()->dataNodes.size(), 59900u); // a few values are pointers of their own
             // A few copies of what the file holds, not one for every listing.
             EXPECT_LE(dataNodesIn(r.root), 4 * 60000);
             if (LargestAllocation::tracking())
                 EXPECT_LT(LargestAllocation::requested(), std::size_t(LargestAllocation::kLoadKilobytes) * 1024);
         }},
    };
    return cases;
}

class HostileTable : public ::testing::TestWithParam<std::size_t> { };

// Runs one row through read, convert and write. The reset comes after build(), so the test's own
// bytes don't count, and check() comes before the conversion, so a row that looks at requested()
// sees nothing of the conversion or the write.
TEST_P(HostileTable, reading_ends_at_once_without_large_allocations)
{
    const HostileCase& c = hostileCases()[GetParam()];
    SCOPED_TRACE(c.name);
    const QByteArray bytes = c.build();
    LargestAllocation::reset();
    const ReadResult r = readTree(bytes);
    // The limit follows the input: up to 256 KB of bytes the fixed 1 MB decides, while the file of
    // about 720 KB may ask for some 2.9 MB at once. A buffer sized from a count or length field
    // would exceed it.
    if (LargestAllocation::tracking())
        EXPECT_LT(LargestAllocation::largest(), std::max<std::size_t>(kSmallAllocation, 4 * std::size_t(bytes.size())));
    // Broken structure is no failure to the caller: each row must report success and return what
    // could be read. EXPECT lets the row's own check run even if this fails.
    EXPECT_TRUE(r.ok);
    c.check(r);
    // The tree converts and writes back.
    Doc::shared_ptr<Doc::MetaData> meta;
    FF::NodeContainerToMetaData(meta, r.root);
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::ReadWrite);
    FF::TagsFileStruct writer(&buffer, 0x4949);
    std::vector<unsigned int> offsets;
    FF::TagsFileStruct::SaveTiffIfd(r.root.FindContainer("/TMP/IFD0"), writer, offsets, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileTable, ::testing::Range<std::size_t>(0, hostileCases().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                             return std::string(hostileCases()[info.param].name);
                         });

// A directory of many entries that IFD0 points at `pointers` times through one tag, each read
// again into the same container.
QByteArray directoryPointedAtAgainAndAgain(std::uint16_t pointerTag, int pointers)
{
    TiffBytes t(false);
    std::vector<TiffEntry> entries;
    for (int i = 0; i < 5000; ++i)
        entries.push_back(t.shorts(std::uint16_t(1000 + i), {std::uint16_t(i)}));
    const auto d = t.dir(entries);
    t.setFirst(t.dir(std::vector<TiffEntry>(std::size_t(pointers), t.longs(pointerTag, {d}))));
    return t.data;
}

// A tree read with the largest allocation requested on the way.
struct MeasuredRead {
    ReadResult result;
    std::size_t requested = 0;
};

// The bytes arrive already built, so after the reset only the read is counted. Callers skip when
// the allocator isn't tracked, as the figure would mean nothing then.
MeasuredRead measuredRead(const QByteArray& bytes)
{
    LargestAllocation::reset();
    MeasuredRead m{readTree(bytes)};
    m.requested = LargestAllocation::requested();
    return m;
}

struct RereadCase {
    const char* name;
    std::uint16_t pointerTag;
    const char* container;
};

class RereadTable : public ::testing::TestWithParam<RereadCase> { };

// Each read again replaces every entry of the container; replacing one had cost a pass over
// all the entries after it, so a 60 KB file kept a load busy for seconds.
TEST_P(RereadTable, reading_a_directory_again_into_its_container_costs_a_few_reads)
{
    if (!LargestAllocation::tracking())
        GTEST_SKIP() << "the allocator is not interposed";
    const RereadCase& c = GetParam();
    // A single read is the yardstick, which keeps the limit independent of how large a node is on
    // a given platform. Sixteen full reads would cost about sixteen times as much; less than four
    // times is accepted.
    const MeasuredRead once = measuredRead(directoryPointedAtAgainAndAgain(c.pointerTag, 1));
    const MeasuredRead sixteen = measuredRead(directoryPointedAtAgainAndAgain(c.pointerTag, 16));
    ASSERT_TRUE(once.result.ok);
    ASSERT_TRUE(sixteen.result.ok);
    // Still 5,000 and not 80,000, because a tag read again replaces its node instead of adding
    // one.
    EXPECT_EQ(sixteen.result.root.GetSubContainer(c.container)->dataNodes.size(), 5000u);
    EXPECT_EQ(once.result.root.GetSubContainer(c.container)->dataNodes.size(), 5000u);
    EXPECT_LT(sixteen.requested, 4 * once.requested);
}

INSTANTIATE_TEST_SUITE_P(Cases, RereadTable,
                         ::testing::Values(RereadCase{"exif", 34665, "EXIF"}, RereadCase{"gps", 34853, "GPS"}),
                         [](const ::testing::TestParamInfo<RereadCase>& info) { return std::string(info.param.name); });

// A block of 60 KB, an EXIF segment's size, whose IFD0 lists one directory of 5,000 entries
// `listings` times as sub-directories, each built as a container of its own.
QByteArray directoryListedAsSubdirectories(int listings)
{
    TiffBytes t(false);
    std::vector<TiffEntry> entries;
    for (int i = 0; i < 5000; ++i)
        entries.push_back(t.shorts(std::uint16_t(1000 + i), {std::uint16_t(i)}));
    const auto d = t.dir(entries);
    // One entry with a list of offsets, unlike the repeated entries above. Nothing is replaced
    // here: each listing that is followed adds a container with its own 5,000 nodes.
    t.setFirst(t.dir({t.longsOf(0x014A, std::vector<std::uint32_t>(std::size_t(listings), d))}));
    return t.data;
}

// A fixed allowance of a megabyte for each walk let such a block build its directory sixteen
// times over, some 80,000 nodes for 60 KB; a small block may read at most its size again.
TEST(HostileSmallBlock, a_directory_listed_sixteen_times_builds_a_few_copies)
{
    if (!LargestAllocation::tracking())
        GTEST_SKIP() << "the allocator is not interposed";
    const MeasuredRead once = measuredRead(directoryListedAsSubdirectories(1));
    const MeasuredRead sixteen = measuredRead(directoryListedAsSubdirectories(16));
    ASSERT_TRUE(once.result.ok);
    ASSERT_TRUE(sixteen.result.ok);
    const FF::PContainerNode ifd0 = sixteen.result.root.FindContainer("/TMP/IFD0");
    ASSERT_FALSE(ifd0->containers.empty());
    EXPECT_EQ(ifd0->containers.front()->dataNodes.size(), 5000u);
    EXPECT_LT(sixteen.requested, 4 * once.requested);
}

// A file of 19 MB made of nothing but directories: 400 of 4,000 one-SHORT entries each. An
// entry charged as a single value let it build its 1.6 million nodes, some forty times the
// file; what it builds stays within thirty times.
TEST(HostileDirectories, a_file_of_directories_alone_builds_in_proportion_to_its_size)
{
    if (!LargestAllocation::tracking())
        GTEST_SKIP() << "the sanitizers' allocator holds far more than the nodes";
    const int directories = 400;
    const int entries = 4000;
    // Count field, 4,000 entries of 12 bytes and the next-directory offset make 48,006 bytes. 400
    // of them and the header come to 19,202,408, multiplied in 64 bits before the result is
    // narrowed to the int that QByteArray takes.
    const std::uint32_t size = 2 + 12 * entries + 4;
    QByteArray bytes(int(8 + std::uint64_t(size) * directories), '\0');
    TiffBytes header(false);
    bytes.replace(0, header.data.size(), header.data);
    bytes.replace(4, 4, header.enc32(8));
    for (int d = 0; d < directories; ++d) {
        const std::uint32_t at = 8 + std::uint32_t(d) * size;
        bytes.replace(int(at), 2, header.enc16(std::uint16_t(entries)));
        for (int e = 0; e < entries; ++e) {
            const int entry = int(at) + 2 + 12 * e;
            bytes.replace(entry, 2, header.enc16(std::uint16_t(1000 + e)));
            bytes.replace(entry + 2, 2, header.enc16(3));
            bytes.replace(entry + 4, 4, header.enc32(1));
            // An inline SHORT occupies the first two bytes of the value field. Little-endian order
            // puts a small 32-bit number there: entry 5 holds 05 00 00 00 and reads as 5.
            bytes.replace(entry + 8, 4, header.enc32(std::uint32_t(e)));
        }
        bytes.replace(int(at + size - 4), 4, header.enc32(d + 1 < directories ? at + size : 0));
    }
    ReadResult r;
    const LargestAllocation::Cost cost = LargestAllocation::costOf([&] { r = readTree(bytes); });
    ASSERT_TRUE(r.ok);
    const FF::PContainerNode tmp = r.root.GetSubContainer("TMP");
    ASSERT_FALSE(tmp->containers.empty());
    EXPECT_EQ(tmp->containers.front()->dataNodes.size(), std::size_t(entries));
    EXPECT_LT(cost.peakGrowthKilobytes, 30 * long(bytes.size() / 1024));
}

TEST(HostileIptc, resource_size_near_four_gigabytes_is_refused_without_allocating)
{
    // Signature, id 0x0404, an empty padded name and the size 0xFFFFFFFE. The size is even, so
    // padding doesn't change it; it has to be refused by comparison with the 32 bytes that follow.
    QByteArray payload("8BIM\x04\x04\x00\x00\xFF\xFF\xFF\xFE", 12);
    payload += QByteArray(32, '\x1C');
    QBuffer buffer(&payload);
    buffer.open(QIODevice::ReadOnly);
    FF::TagsFileStruct tags(&buffer, 0x4D4D);
    FF::PContainerNode root;
    LargestAllocation::reset();
    EXPECT_FALSE(tags.ReadIPTC(root));
    if (LargestAllocation::tracking())
        EXPECT_LT(LargestAllocation::largest(), kSmallAllocation);
}

TEST(HostileIptc, extended_length_wider_than_the_block_is_cut_to_it)
{
    // 0x8010 has its top bit set, so the low bits give the number of length bytes, 16. The dataset
    // must still yield the 4 bytes left in this 25-byte block.
    QByteArray block("\x1C\x02\x78\x80\x10", 5);
    block += QByteArray(16, '\xFF'); // a 128-bit length
    block += "tail";
    QBuffer buffer(&block);
    buffer.open(QIODevice::ReadOnly);
    FF::TagsFileStruct tags(&buffer, 0x4949);
    FF::PContainerNode root;
    LargestAllocation::reset();
    EXPECT_TRUE(tags.ParseIPTC(root, 0, unsigned(block.size())));
    EXPECT_EQ(root.GetSubContainer("IPTC").GetDataNode("Caption").GetValue(0).toString(), "tail");
    if (LargestAllocation::tracking())
        EXPECT_LT(LargestAllocation::largest(), kSmallAllocation);
}

// ---- mutation run ----------------------------------------------------------------------

QByteArray builtFixture(bool big)
{
    TiffBytes t(big);
    const auto interop = t.dir({t.bytes(0x0001, 2, QByteArray("R98\0", 4)), t.bytes(0x0002, 7, "0100")});
    const auto sub = t.dir({t.shorts(0x0112, {1}), t.longs(0x0100, {16})});
    const auto exif = t.dir({t.rationals(0x829A, {{1, 60}}), t.shorts(0x8827, {100, 200, 400}),
                             t.ascii(0x9003, "2012:05:01 10:20:30"), t.longs(0xA005, {interop}),
                             t.longs(0x014A, {sub}), t.raw(0x927C, 7, 16, 8)});
    const auto gps = t.dir({t.bytes(0x00, 1, QByteArray("\x02\x03\x00\x00", 4)),
                            t.rationals(0x02, {{52, 1}, {30, 1}, {1234, 100}}), t.rationals(0x06, {{1235, 10}})});
    const auto priv = t.dir({t.bytes(0xF002, 7, "layer one"), t.longs(0xF003, {7}), t.rationals(0xF00A, {{1, 2}})});
    // The literals are split where the text would otherwise continue a hex escape, as the c and a
    // of car would after \x03. The explicit lengths keep the zero bytes; the parts add up to 8 +
    // 16 + 29 + 13 = 66.
    const QByteArray iptc = QByteArray("\x1C\x01\x5A\x00\x03\x1B\x25\x47", 8) +
                            QByteArray("\x1C\x02\x19\x00\x03red\x1C\x02\x19\x00\x03" "car", 16) +
                            QByteArray("\x1C\x02\x37\x00\x08" "20240131\x1C\x02\x3C\x00\x0B" "143000+0100", 29) +
                            QByteArray("\x1C\x02\x78\x80\x02\x00\x06" "abcdef", 13);
    // The entry counts in LONGs, so 66 bytes are padded to 68 and its count is (66 + 3) / 4 = 17.
    // Both must round up alike.
    const auto iptcAt = t.block(iptc + QByteArray((4 - iptc.size() % 4) % 4, '\0'));
    const auto jpeg = t.block(QByteArray("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00\xFF\xD9", 22));
    const auto ifd1 = t.dir({t.longs(0x0201, {jpeg}), t.longs(0x0202, {22}), t.shorts(0x0103, {6})});
    const auto ifd0 = t.dir({t.longs(0x0100, {8}), t.longs(0x0101, {8}), t.shorts(0x0102, {8, 8, 8}),
                             t.ascii(0x010F, "Canon"), t.ascii(0x0132, "2012:05:01 10:20:30"),
                             t.rationals(0x011A, {{300, 1}}), t.doubles(0xC62A, {0.5}),
                             t.bytes(0x02BC, 1, "<x:xmpmeta/>"), t.raw(0x83BB, 4, std::uint32_t(iptc.size() + 3) / 4, iptcAt),
                             t.longs(0x8769, {exif}), t.longs(0x8825, {gps}), t.longs(0xC77F, {priv}, 13),
                             t.longs(0x014A, {sub, sub})},
                            ifd1);
    t.setFirst(ifd0);
    return t.data;
}

// Adds a file written by other programs to the hand-built ones. If a tool is missing or fails, the
// result is empty and the run goes on without it; QProcess::execute returns a negative number when
// a program can't start or crashes, so comparing with 0 covers that. The bytes are in memory
// before the temporary directory is removed on return.
QByteArray exiftoolFixture()
{
    const QString convert = QStandardPaths::findExecutable("convert-im6.q16");
    const QString exiftool = QStandardPaths::findExecutable("exiftool");
    if (convert.isEmpty() || exiftool.isEmpty())
        return QByteArray();
    QTemporaryDir dir;
    const QString path = dir.filePath("m.tif");
    if (QProcess::execute(convert, {"-size", "4x4", "xc:blue", path}) != 0)
        return QByteArray();
    if (QProcess::execute(exiftool, {"-q", "-overwrite_original", "-Make=Nikon", "-Model=D1",
                                     "-DateTimeOriginal=2020:01:02 03:04:05", "-FNumber=2.8", "-GPSLatitude=52.5",
                                     "-GPSLatitudeRef=N", "-IPTC:Keywords=a", "-IPTC:Keywords=b",
                                     "-IPTC:Caption-Abstract=Caption", "-XMP:Title=T", path}) != 0)
        return QByteArray();
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Applies one to six edits to a copy. They draw from the caller's generator, so one draw more or
// less changes every later mutant. The input must not be empty, since its size minus one is among
// the values.
QByteArray mutate(const QByteArray& in, std::mt19937& rng)
{
    QByteArray b = in;
    const int edits = 1 + int(rng() % 6);
    const std::uint32_t interesting[] = {0, 1, 4, 7, 8, 13, 14, 0x7FFF, 0x8000, 0xFFFF, 0x7FFFFFFF, 0x80000000u,
                                         0xFFFFFFFFu, std::uint32_t(in.size()), std::uint32_t(in.size() - 1)};
    // Truncating at position 0 can empty the data between edits; the check stops before a position
    // is taken modulo 0.
    for (int e = 0; e < edits && !b.isEmpty(); ++e) {
        const int pos = int(rng() % unsigned(b.size()));
        switch (rng() % 6) {
        case 0:
            b[pos] = char(rng());
            break;
        case 1:
        case 2: { // an interesting 16- or 32-bit value in either order
            // Two draws in three take a boundary value, the third a number below the current size,
            // which as an offset lands inside the data.
            const std::uint32_t v = rng() % 3 ? interesting[rng() % (sizeof interesting / sizeof *interesting)]
                                              : std::uint32_t(rng() % unsigned(b.size()));
            const int width = rng() % 2 ? 2 : 4;
            for (int i = 0; i < width && pos + i < b.size(); ++i)
                b[pos + i] = char(rng() % 2 ? v >> (8 * i) : v >> (8 * (width - 1 - i)));
            break;
        }
        case 3:
            b.truncate(pos);
            break;
        case 4: { // a run copied from elsewhere
            const int from = int(rng() % unsigned(b.size()));
            const int len = int(rng() % 32);
            // The size can change when a range reaches the end. With 100 bytes, len 20 and from
            // 90, 10 bytes replace 20; with pos 95 and from 0, 20 bytes replace the last 5.
            b.replace(pos, len, b.mid(from, len));
            break;
        }
        default:
            b[pos] = char(b[pos] ^ (1 << (rng() % 8)));
            break;
        }
    }
    return b;
}

// Takes the bytes all the way: tree, metadata, then a directory written from the tree, one from
// the converted EXIF section, and IPTC. It checks no results, as a mutant may be only half
// readable. meta is dereferenced unchecked, so the conversion has to set it whatever the tree
// holds.
void exercise(const QByteArray& bytes)
{
    const ReadResult r = readTree(bytes);
    Doc::shared_ptr<Doc::MetaData> meta;
    FF::NodeContainerToMetaData(meta, r.root);
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::ReadWrite);
    FF::TagsFileStruct writer(&buffer, 0x4D4D);
    std::vector<unsigned int> offsets;
    FF::TagsFileStruct::SaveTiffIfd(r.root.FindContainer("/TMP/IFD0"), writer, offsets, 0);
    FF::TagsFileStruct::SaveTiffIfd(meta->GetSection("EXIF"), writer, offsets, 0);
    writer.WriteIPTC(meta);
}

TEST(MutationRun, every_mutant_reads_converts_and_writes_without_fault)
{
    // The built fixtures come first and one generator runs on through all of them, so their
    // mutants are the same with or without the third.
    std::vector<QByteArray> fixtures = {builtFixture(false), builtFixture(true)};
    const QByteArray tagged = exiftoolFixture();
    if (!tagged.isEmpty())
        fixtures.push_back(tagged);
    // Unset, not a number, zero or negative, the variable gives 3,000 mutants. Another number also
    // changes the mutants of later fixtures, as the generator runs on.
    const int perFixture = qEnvironmentVariableIntValue("MATTECORE_MUTATIONS") > 0
                               ? qEnvironmentVariableIntValue("MATTECORE_MUTATIONS")
                               : 3000;
    std::mt19937 rng(20240531);
    for (const QByteArray& f : fixtures) {
        // The fixture itself reads in full.
        const ReadResult whole = readTree(f);
        ASSERT_TRUE(whole.ok);
        ASSERT_FALSE(whole.root.FindContainer("/TMP/IFD0").IsEmpty());
        for (int i = 0; i < perFixture; ++i) {
            const QByteArray m = mutate(f, rng);
            LargestAllocation::reset();
            exercise(m);
            // A fixed 16 MB for a single request. For a built fixture, the index, the seed and the
            // same number per fixture are enough to make the mutant again.
            if (LargestAllocation::tracking())
                ASSERT_LT(LargestAllocation::largest(), std::size_t(16) << 20) << "mutant " << i;
        }
    }
}

} // namespace
