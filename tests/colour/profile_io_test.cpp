/*
 * Checks how profiles are written and read, down to single bytes. The writing tests fill a
 * cProfile, turn it into bytes with Saved and compare fixed offsets or the entries that TagTable
 * finds. The reading tests go the other way: they assemble bytes with Profile, damage or cut them,
 * pass them to a fresh cProfile from memory or from a temporary file, and look at the tags kept or
 * at the messages logged. A MessageLog has to exist before the call whose messages it checks. No
 * test uses objects of another, so their order does not matter.
 */
#include "colour/GammaTable.h"
#include "colour/LUT.h"
#include "colour/Profile.h"

#include "IccBytes.h"
#include "ProfileTestSupport.h"
#include "TestSupport.h"

#include <QBuffer>
#include <QDataStream>
#include <QDateTime>
#include <QTemporaryDir>

using namespace Tavno::CMM;
using namespace ColourTest;

namespace {

// Two blocks of known size: desc takes 100 bytes and cprt 13. The header and table need 128 + 4 +
// 2 * 12 = 156 bytes, so desc starts at 156 and cprt at 256. Messages and cuts in the tests below
// depend on these numbers, and a longer text here would shift them.
std::vector<std::pair<std::uint32_t, QByteArray>> TwoTextTags()
{
    return {{Sig("desc"), DescTag("a profile")}, {Sig("cprt"), TextTag("free")}};
}

} // namespace

TEST(ProfileFile, header_of_a_new_profile)
{
    cProfile p;
    p.SetTag(icSigProfileDescriptionTag, QStringLiteral("sRGB"));
    const QByteArray b = Saved(p);
    // The first block starts at 128 + 4 + 12 = 144. It has 8 bytes of type header, a 4-byte count,
    // the text with its NUL (5) and 78 more bytes, 95 in all. It ends at 239, and one zero byte
    // brings the file to 240.
    ASSERT_EQ(b.size(), 240); // 144 + 95, padded
    EXPECT_EQ(BigEndian32(b, 0), 240u);
    EXPECT_EQ(BigEndian32(b, 4), Sig("TVNS"));
    EXPECT_EQ(BigEndian32(b, 8), 0x02300000u);
    EXPECT_EQ(BigEndian32(b, 12), 0xFFFFFFFFu);
    EXPECT_EQ(BigEndian32(b, 16), Sig("RGB "));
    EXPECT_EQ(BigEndian32(b, 20), Sig("XYZ "));
    // Taken from the object and not from the clock, so a second ticking over cannot fail the test.
    // The header keeps the time as six 16-bit numbers, the year at 24 and the seconds at 34.
    const QDateTime c = p.Created();
    EXPECT_EQ(BigEndian16(b, 24), c.date().year());
    EXPECT_EQ(BigEndian16(b, 26), c.date().month());
    EXPECT_EQ(BigEndian16(b, 34), c.time().second());
    EXPECT_EQ(BigEndian32(b, 36), Sig("acsp"));
    EXPECT_EQ(BigEndian32(b, 40), Sig("APPL"));
    EXPECT_EQ(BigEndian32(b, 48), Sig("TVNS"));
    // The illuminant is in 16.16 fixed point: 0xF6D6 is 63190, and 63190 / 65536 = 0.9642. The
    // next two are 1.0 and 0.8249.
    EXPECT_EQ(BigEndian32(b, 68), 0x0000F6D6u);
    EXPECT_EQ(BigEndian32(b, 72), 0x00010000u);
    EXPECT_EQ(BigEndian32(b, 76), 0x0000D32Du);
    EXPECT_EQ(BigEndian32(b, 80), Sig("TVNS"));
    EXPECT_EQ(b.mid(84, 44), QByteArray(44, '\0'));
    EXPECT_EQ(BigEndian32(b, 128), 1u);
    EXPECT_EQ(BigEndian32(b, 132), Sig("desc"));
    EXPECT_EQ(BigEndian32(b, 136), 144u);
    EXPECT_EQ(BigEndian32(b, 140), 95u);
    EXPECT_EQ(b.mid(239, 1), QByteArray(1, '\0'));

    cProfile back;
    ASSERT_TRUE(LoadBytes(back, b));
    // The header has no room for milliseconds, so the expected time is rebuilt without them;
    // comparing with c itself would fail whenever it carries a fraction of a second.
    EXPECT_EQ(back.Created(), QDateTime(c.date(), QTime(c.time().hour(), c.time().minute(), c.time().second())));
    EXPECT_EQ(*back.Tag<QString>(icSigProfileDescriptionTag), QStringLiteral("sRGB"));
}

TEST(ProfileFile, tags_are_sorted_padded_and_never_share_data)
{
    cProfile p;
    // The tags are set in another order than the file must have. The table goes up by signature,
    // and capitals sort before small letters, so A2B0 comes first though it is set last.
    p.SetTag(icSigProfileDescriptionTag, QStringLiteral("same"));
    p.SetTag(icSigCopyrightTag, QStringLiteral("abcd")); // "text": 13 bytes
    p.SetTag(icSigDeviceModelDescTag, QStringLiteral("same"));
    p.SetTag(icSigAToB0Tag, cLUT(0, 3, 3, false));
    const QByteArray b = Saved(p);
    const std::vector<sTableEntry> t = TagTable(b);
    ASSERT_EQ(t.size(), 4u);
    EXPECT_EQ(t[0].sig, Sig("A2B0"));
    EXPECT_EQ(t[1].sig, Sig("cprt"));
    EXPECT_EQ(t[2].sig, Sig("desc"));
    EXPECT_EQ(t[3].sig, Sig("dmdd"));
    EXPECT_EQ(t[0].offset, 132u + 12 * 4);
    EXPECT_EQ(t[1].size, 13u);
    for (std::size_t i = 0; i + 1 < t.size(); ++i) {
        EXPECT_EQ(t[i].offset % 4, 0u);
        // A block starts where the one before ends, rounded up to 4, with no other gap. The 13
        // bytes of cprt take 16, and the three between must be zero.
        EXPECT_EQ(t[i + 1].offset, (t[i].offset + t[i].size + 3) / 4 * 4);
        for (std::uint32_t k = t[i].offset + t[i].size; k < t[i + 1].offset; ++k)
            EXPECT_EQ(b[int(k)], '\0');
    }
    EXPECT_NE(t[2].offset, t[3].offset);
    EXPECT_EQ(BigEndian32(b, 0), std::uint32_t(b.size()));
    EXPECT_EQ(b.size() % 4, 0);
}

TEST(ProfileFile, version_4_id_is_the_md5_of_the_profile)
{
    cProfile p;
    p.SetFormatVersion(0x04000000);
    p.SetTag(icSigProfileDescriptionTag, QStringLiteral("v4 test"));
    p.SetTag(icSigMediaWhitePointTag, kD50XYZ);
    const QByteArray b = Saved(p);
    EXPECT_EQ(b.mid(84, 16), IndependentId(b));
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(p.ProfileID()), 16), b.mid(84, 16));
    // Rules out that the comparisons above agree only because no ID was computed.
    EXPECT_NE(b.mid(84, 16), QByteArray(16, '\0'));

    // The ID is computed with the flags, the rendering intent and the ID field itself taken as
    // zero. Changing the first two must therefore show at offsets 44 and 64 but leave the ID
    // alone.
    p.SetHeaderFlags(3);
    p.SetRenderingIntent(icSaturation);
    const QByteArray again = Saved(p);
    EXPECT_EQ(again.mid(84, 16), b.mid(84, 16));
    EXPECT_EQ(BigEndian32(again, 44), 3u);
    EXPECT_EQ(BigEndian32(again, 64), 2u);

    // A new profile has version 2.3. For it an ID set by the caller is not written, and the field
    // stays zero.
    cProfile v2;
    const unsigned char id[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    v2.SetProfileID(id);
    v2.SetTag(icSigProfileDescriptionTag, QStringLiteral("v2"));
    EXPECT_EQ(Saved(v2).mid(84, 16), QByteArray(16, '\0'));
}

TEST(ProfileFile, refused_headers_and_tables_report_their_messages)
{
    const QByteArray good = Profile(sHeader(), TwoTextTags());
    // Copies the good profile and overwrites one big-endian field, so that a refusal can only come
    // from this change. Offset 128 is the tag count, 136 the offset of the first entry, 152 the
    // size of the second, and 156 the type signature of the first block.
    auto with = [&](int at, std::uint32_t value) {
        QByteArray b = good;
        Set32(b, at, value);
        return b;
    };
    // 127 is one byte less than a header. 0x80000000 is negative as a signed 32-bit count. 1000
    // entries would need 132 + 12000 bytes. Offset 100 lies before the end of the table at 156.
    // The case without tags also sets the size field to its real 132 bytes, which leaves the count
    // as the only thing to refuse.
    const struct {
        const char* what;
        QByteArray bytes;
        QStringList messages;
    } cases[] = {
        {"size 127", with(0, 127), {"Invalid 'MemoryBlock' profile header\n"}},
        {"no acsp", with(36, Sig("acsq")), {"Corrupted profile header\n", "Invalid 'MemoryBlock' profile header\n"}},
        {"short header", good.left(100), {"Corrupted profile header\n", "Invalid 'MemoryBlock' profile header\n"}},
        {"no tags", [&] { QByteArray b = good.left(132); Set32(b, 128, 0); Set32(b, 0, 132); return b; }(), {"Corrupted 'MemoryBlock' profile structure\n"}},
        {"negative count", with(128, 0x80000000u), {"Corrupted 'MemoryBlock' profile structure\n"}},
        {"table beyond size", with(128, 1000), {"Corrupted 'MemoryBlock' profile structure\n"}},
        {"offset 100", with(136, 100), {"Invalid icTags1[64657363], offset: 100, size: 100\n", "Corrupted 'MemoryBlock' profile structure\n"}},
        {"size 0", with(152, 0), {"Invalid icTags2[63707274], offset: 256, size: 0\n", "Corrupted 'MemoryBlock' profile structure\n"}},
        {"bad type", with(156, Sig("ABCD")), {"Bad tag signature 41424344 found\n"}},
        {"zero type", with(156, 0), {"Bad icTagBase\n"}},
    };
    for (const auto& c : cases) {
        MessageLog log;
        cProfile p;
        EXPECT_FALSE(LoadBytes(p, c.bytes)) << c.what;
        // The whole list is compared, so an extra or reordered message fails too. A bad type
        // signature, for instance, must give its own message and no structure message after it.
        EXPECT_EQ(log.Critical(), c.messages) << c.what << ": " << qPrintable(log.Critical().join(QLatin1Char('|')));
    }
}

TEST(ProfileFile, a_refused_header_leaves_the_object_and_names_the_file)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("short.icc"));
    QByteArray b = Profile(sHeader(), TwoTextTags());
    Set32(b, 0, 127);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(b);
    f.close();
    MessageLog log;
    cProfile p;
    EXPECT_FALSE(p.Load(path));
    EXPECT_EQ(log.Critical(), QStringList{QStringLiteral("Invalid '%1' profile header\n").arg(path)});
    // The refusal comes at the header, so neither its device class nor a tag may have reached the
    // object.
    EXPECT_EQ(p.DeviceClass(), icMaxEnumClass);
    EXPECT_TRUE(p.Tags().empty());

    // Otherwise the message of the first load would be counted below.
    log.Clear();
    EXPECT_FALSE(p.Load(dir.filePath(QStringLiteral("missing.icc"))));
    ASSERT_EQ(log.Critical().size(), 1);
    EXPECT_TRUE(log.Critical()[0].startsWith(QStringLiteral("Failed to open file %1: ").arg(dir.filePath(QStringLiteral("missing.icc")))));
}

TEST(ProfileFile, later_duplicates_win_and_shared_data_is_read_twice)
{
    const QByteArray dup = Profile(sHeader(), {{Sig("desc"), DescTag("first")}, {Sig("desc"), DescTag("second")}});
    cProfile p;
    ASSERT_TRUE(LoadBytes(p, dup));
    EXPECT_EQ(*p.Tag<QString>(icSigProfileDescriptionTag), QStringLiteral("second"));

    // The third argument adds table entries that point at an existing block: here dmdd uses the
    // data of block 0.
    const QByteArray shared = Profile(sHeader(), {{Sig("desc"), DescTag("shared")}}, {{Sig("dmdd"), 0}});
    cProfile s;
    ASSERT_TRUE(LoadBytes(s, shared));
    EXPECT_EQ(*s.Tag<QString>(icSigDeviceModelDescTag), QStringLiteral("shared"));
    // Two entries over one block give two separate objects, and saving then writes the text twice,
    // at different offsets.
    EXPECT_NE(s.FindTag(icSigDeviceModelDescTag), s.FindTag(icSigProfileDescriptionTag));
    const std::vector<sTableEntry> t = TagTable(Saved(s));
    ASSERT_EQ(t.size(), 2u);
    EXPECT_NE(t[0].offset, t[1].offset);
}

TEST(ProfileFile, a_memory_block_keeps_the_tags_before_its_end)
{
    const QByteArray b = Profile(sHeader(), TwoTextTags());
    const std::vector<sTableEntry> t = TagTable(b);
    const int lastOffset = int(t[1].offset);

    cProfile before;
    // Cut to 252 bytes, the data ends before cprt starts at 256, and the load must succeed with
    // the tags in front of it. The cut also takes the last four bytes of desc, which must not cost
    // that tag.
    ASSERT_TRUE(LoadBytes(before, b.left(lastOffset - 4)));
    EXPECT_TRUE(before.HasTag(icSigProfileDescriptionTag));
    EXPECT_FALSE(before.HasTag(icSigCopyrightTag));

    cProfile exact;
    // With exactly 256 bytes cprt starts right at the end of the data, not beyond it, and the load
    // must fail.
    EXPECT_FALSE(LoadBytes(exact, b.left(lastOffset)));

    // The tolerance holds for memory only: the same 252 bytes are refused when they come from a
    // file.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("cut.icc"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(b.left(lastOffset - 4));
    f.close();
    cProfile file;
    EXPECT_FALSE(file.Load(path));
}

TEST(ProfileFile, illuminant_scale_repair)
{
    // The first illuminant is on a scale of 100 and must come back divided by 100. The second also
    // has Y above 1 but must stay as it is, so a rule that simply divided by Y, giving 0.5 for X,
    // would fail here.
    for (const auto& c : {std::pair<sCIEXYZ, sCIEXYZ>{{96.42f, 100.0f, 82.49f}, {0.9642f, 1.0f, 0.8249f}},
                          std::pair<sCIEXYZ, sCIEXYZ>{{1.5f, 3.0f, 2.5f}, {1.5f, 3.0f, 2.5f}}}) {
        sHeader h;
        h.illuminant[0] = c.first.X, h.illuminant[1] = c.first.Y, h.illuminant[2] = c.first.Z;
        cProfile p;
        ASSERT_TRUE(LoadBytes(p, Profile(h, TwoTextTags())));
        EXPECT_NEAR(p.Illuminant().X, c.second.X, 1e-4);
        EXPECT_NEAR(p.Illuminant().Y, c.second.Y, 1e-4);
        EXPECT_NEAR(p.Illuminant().Z, c.second.Z, 1e-4);
    }
}

TEST(ProfileFile, memory_blocks_of_two_gigabytes_are_refused_unread)
{
    MessageLog log;
    // The claimed length, 2147483648, is one more than a signed 32-bit integer holds. Only four
    // bytes exist, so a copy would run past the array.
    const unsigned char few[4] = {0, 0, 0, 0};
    cProfile p;
    // The length is refused before anything is copied.
    EXPECT_FALSE(p.Load(few, 1ul << 31));
    EXPECT_TRUE(log.Has(QStringLiteral("Invalid 'MemoryBlock' profile header\n")));
}

TEST(ProfileFile, saving_to_files)
{
    QTemporaryDir dir;
    cProfile p;
    p.SetTag(icSigProfileDescriptionTag, QStringLiteral("file"));
    {
        MessageLog log;
        EXPECT_FALSE(p.Save(QString()));
        EXPECT_EQ(log.Critical(), QStringList{QStringLiteral("File name not defined\n")});
    }
    {
        MessageLog log;
        const QString bad = dir.filePath(QStringLiteral("no/such/dir/p.icc"));
        EXPECT_FALSE(p.Save(bad));
        ASSERT_EQ(log.Critical().size(), 1);
        EXPECT_TRUE(log.Critical()[0].startsWith(QStringLiteral("Failed to create file %1: ").arg(bad)));
        EXPECT_FALSE(QFile::exists(bad));
    }
    const QString path = dir.filePath(QStringLiteral("p.icc"));
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // Longer than the new profile, so old bytes would remain at the end if saving did not shorten
    // the file.
    old.write(QByteArray(5000, 'x'));
    old.close();
    ASSERT_TRUE(p.Save(path));
    // Also needs two saves of one object to give the same bytes, creation time included.
    EXPECT_EQ(ReadFile(path), Saved(p));
}

TEST(ProfileFile, writing_needs_an_empty_seekable_device)
{
    cProfile p;
    p.SetTag(icSigProfileDescriptionTag, QStringLiteral("x"));
    QByteArray bytes("already here");
    QBuffer used(&bytes);
    used.open(QIODevice::ReadWrite);
    // The stream stands at position 12, behind other data, while offsets inside a profile count
    // from its own first byte.
    used.seek(used.size());
    QDataStream s(&used);
    EXPECT_FALSE(p.Save(s));
}

TEST(ProfileFile, tags_sharing_data_cannot_ask_for_unbounded_memory_or_time)
{
    // One block of about 200 KB, listed under many signatures: each entry is read on its
    // own. Some blocks keep their size in memory (an unknown tag); others keep next to
    // nothing but are read through whole each time (texts of zeros, a text whose records
    // never choose one, identity tables).
    constexpr int kBlock = 200000;
    const QByteArray mluc = [] {
        QByteArray b = TypeHeader("mluc");
        const int records = kBlock / 12;
        Put32(b, std::uint32_t(records));
        Put32(b, 12);
        for (int i = 0; i < records; ++i) {
            b.append("frFR", 4);
            Put32(b, 0);
            Put32(b, 0);
        }
        return b;
    }();
    // Sixteen input and sixteen output channels make 32 tables of 3125 16-bit entries, 200000
    // bytes. The grid has zero points, and the matrix has 65536, which is 1.0, at places 0, 4 and
    // 8, its diagonal.
    const QByteArray identity = [] {
        QByteArray b = TypeHeader("mft2");
        const int entries = kBlock / (2 * 32);
        Put8(b, 16), Put8(b, 16), Put8(b, 0), Put8(b, 0);
        for (int i = 0; i < 9; ++i)
            Put32(b, i % 4 == 0 ? 65536 : 0);
        Put16(b, std::uint16_t(entries)), Put16(b, std::uint16_t(entries));
        // Entry k is k * 65535 / 3124, rounded to nearest by adding half the divisor first: k = 1
        // gives 134194 / 6248 = 21, and the last entry gives exactly 65535.
        for (int c = 0; c < 32; ++c)
            for (int k = 0; k < entries; ++k)
                Put16(b, std::uint16_t((std::int64_t(k) * 65535 * 2 + entries - 1) / (2 * (entries - 1))));
        return b;
    }();
    const struct {
        const char* what;
        const char* signature;
        std::uint32_t first; // the signatures of the other entries count up from here
        QByteArray block;
    } cases[] = {
        {"unknown tag", "zzzz", Sig("aa00"), TypeHeader("zzzz") + QByteArray(kBlock, 'x')},
        {"text of zeros", "cprt", Sig("cprt"), TypeHeader("text") + QByteArray(kBlock, '\0')},
        {"description of zeros", "desc", Sig("desc"), [] {
             QByteArray b = TypeHeader("desc");
             Put32(b, kBlock);
             return b + QByteArray(kBlock + 78, '\0');
         }()},
        {"records that choose no text", "desc", Sig("desc"), mluc},
        {"identity tables", "A2B0", Sig("A2B0"), identity},
    };
    for (const auto& c : cases) {
        std::vector<std::pair<std::uint32_t, std::uint32_t>> few, many;
        // Only the unknown tag gets different signatures, so all its objects stay: zzzz and 8 more
        // make 9. The others repeat one signature, later entries replace earlier ones, and a
        // single tag is left however many were read.
        const bool distinct = c.first == Sig("aa00");
        for (std::uint32_t i = 0; i < 8; ++i)
            few.emplace_back(distinct ? c.first + i : c.first, 0);
        // With the first entry, 3001 reads of 200 KB come to about 600 MB from a file of some 236
        // KB. The 9 reads above need less than 2 MB and must pass, so sharing as such is allowed
        // and only its total is limited.
        for (std::uint32_t i = 0; i < 3000; ++i)
            many.emplace_back(distinct ? c.first + i : c.first, 0);
        cProfile ok;
        EXPECT_TRUE(LoadBytes(ok, Profile(sHeader(), {{SigOf(c.signature), c.block}}, few))) << c.what;
        EXPECT_EQ(ok.Tags().size(), distinct ? 9u : 1u) << c.what;

        MessageLog log;
        cProfile refused;
        EXPECT_FALSE(LoadBytes(refused, Profile(sHeader(), {{SigOf(c.signature), c.block}}, many))) << c.what;
        EXPECT_TRUE(log.Has(QStringLiteral("Corrupted 'MemoryBlock' profile structure\n"))) << c.what;
    }
}
