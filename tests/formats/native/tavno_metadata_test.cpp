// Metadata blocks of native documents: which sections are stored, the value encodings and
// what they read back as, the colour record, and the stroke channel of a project.
#include "TavnoTestSupport.h"

#include "colour/ColorExchange.h"
#include "engine/StrokesMetaType.h"
#include "formats/native/BlockFileStruct.h"
#include "formats/native/TagId.h"
#include "formats/native/TavnoFileStruct.h"

#include <QColor>
#include <QDateTime>
#include <QRect>
#include <QSettings>

#include <cmath>

using namespace TavnoTest;

namespace {

// Fixture that looks at each side by itself as well as at both together: written and valueBlock
// give the bytes the writer makes, readCrafted feeds the reader with blocks made by hand, and
// roundTrip joins the two through a real file.
class TavnoMetadata : public FormatsTestBase {
protected:
    void SetUp() override
    {
        FormatsTestBase::SetUp();
        ASSERT_TRUE(dir.isValid());
    }
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    // Runs the given function on a writer over a memory buffer and returns what it wrote. The
    // writer ends with this call, so the function must not keep a reference to it.
    QByteArray written(const std::function<void(FF::TavnoFileStruct&)>& write)
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        FF::TavnoFileStruct file(&buffer);
        write(file);
        return bytes;
    }

    // Gives the block of a single value: the name with its zero, a two-byte code, then the data.
    // The result is empty if the writer leaves the value out, which tests use to check for kinds
    // that cannot be stored.
    QByteArray valueBlock(const char* name, const QVariant& value)
    {
        return written([&](FF::TavnoFileStruct& f) { f.WriteMetaDataValue({QByteArray(name), value, QVariant()}); });
    }

    // Saves a one-state document with the metadata; returns the loaded state's metadata.
    FF::MetaDataRef roundTrip(const FF::MetaDataRef& meta)
    {
        Doc::shared_ptr<Doc::DocumentData> state = stateOf(SizeT<int>(16, 16), {{QStringLiteral("p"), photoPlane(16, 16)}});
        state->SetMetaData(meta);
        Doc::snapshots_t states = listOf({state}, 0);
        EXPECT_TRUE(saveThroughRegistry(path("m.tavno"), states, photoPlane(16, 16)));
        Doc::snapshots_t loaded;
        EXPECT_TRUE(loadThroughRegistry(path("m.tavno"), loaded));
        // A failed load is recorded above and gives a null reference here. valueAt accepts that,
        // while tests that use the result directly should assert it first.
        return loaded.snapshots.empty() ? FF::MetaDataRef() : loaded.snapshots[0].document->GetMetaData();
    }

    // The metadata a crafted metadata block (of sections) reads into.
    FF::MetaDataRef readCrafted(const std::vector<Sub>& sections)
    {
        // The header of the outer block is the section name "/" with its closing zero. The length
        // is given so that the zero is counted in.
        const QByteArray meta = block(QByteArray("/\0", 2), sections);
        const QByteArray snapshot = block(snapshotHeader(QStringLiteral("s"), 8, 8),
                                          {{FF::TAG_SnapshotMetaData, meta}, {FF::TAG_LayerGroup, rootGroup()}});
        writeFile(path("c.tavno"), nativeFile(0, {{FF::TAG_Snapshot, snapshot}}));
        Doc::snapshots_t loaded;
        QString error;
        EXPECT_TRUE(loadThroughRegistry(path("c.tavno"), loaded, &error)) << error.toStdString();
        return loaded.snapshots.empty() ? FF::MetaDataRef() : loaded.snapshots[0].document->GetMetaData();
    }

    QByteArray section(const char* name, const std::vector<Sub>& children)
    {
        return block(QByteArray(name) + QByteArray(1, '\0'), children);
    }

    // A missing metadata object, section or value ends in an invalid QVariant, so the comparison
    // in the test fails instead of the test crashing.
    QVariant valueAt(const FF::MetaDataRef& meta, const char* sectionPath, const char* name)
    {
        const auto& s = meta ? meta->GetSection(sectionPath) : Doc::MetaDataSection::emptySection();
        return s ? s->GetValue(name) : QVariant();
    }

    QTemporaryDir dir;
};

} // namespace

TEST_F(TavnoMetadata, values_have_the_stated_bytes)
{
    EXPECT_EQ(valueBlock("a", 5), hex("6100 0600 05000000"));
    EXPECT_EQ(valueBlock("t", true), hex("7400 0100 01"));
    EXPECT_EQ(valueBlock("s", QStringLiteral("ab")), hex("7300 0E00 61006200 0000"));
    // The code of a list is that of its elements with the top bit set: 0x8006 for integers of code
    // 6. Then come a two-byte count and the bare elements, with no code for each.
    EXPECT_EQ(valueBlock("l", QVariantList{1, 2, 3}), hex("6C00 0680 0300 01000000 02000000 03000000"));
    EXPECT_EQ(valueBlock("f", QVariant(0.5f)), hex("6600 0A00 0000003F"));
    // A list has room for one code, and the first element sets it. The text "a" is then stored as
    // an integer too, and as it is no number it becomes 0.
    EXPECT_EQ(valueBlock("m", QVariantList{7, QStringLiteral("a")}), hex("6D00 0680 0200 07000000 00000000"));
    // A red QColor is RGB without alpha: a 14-byte colour record.
    EXPECT_EQ(valueBlock("c", QColor(255, 0, 0)), hex("6300 0F00 0E02 0000803F 00000000 00000000"));
    // For these kinds nothing is written, not even the name, so no half-filled value can reach the
    // file.
    for (const QVariant& nothing : {QVariant(QVariantList()), QVariant(QStringList{"x"}), QVariant(QRect(1, 2, 3, 4)),
                                    QVariant(QDateTime::currentDateTime()), QVariant()})
        EXPECT_EQ(valueBlock("x", nothing), QByteArray()) << nothing.typeName();
}

TEST_F(TavnoMetadata, values_read_back_as_the_types_the_codes_give)
{
    FF::MetaDataRef meta(new Doc::MetaData);
    auto& s = meta->rwGetSection("/Mine");
    s->SetValue("int", -7);
    // Four billion is above the largest signed 32-bit number, 2147483647, and would come back
    // negative if the sign were mixed up. The two 64-bit values below likewise do not fit the next
    // smaller type.
    s->SetValue("uint", 4000000000u);
    s->SetValue("long", qlonglong(-5000000000LL));
    s->SetValue("ulong", qulonglong(18000000000000000000ULL));
    s->SetValue("float", QVariant(0.5f));
    s->SetValue("double", 0.1);
    s->SetValue("bool", true);
    s->SetValue("char", QChar(0xE9));
    s->SetValue("string", QStringLiteral("Grüße"));
    s->SetValue("bytes", QByteArray("plain"));
    s->SetValue("list", QVariantList{1, 2, 3});
    s->SetValue("one", QVariantList{QStringLiteral("only")});
    s->SetValue("colour", QColor(10, 200, 30));
    s->SetValue("rect", QRect(1, 2, 3, 4));
    // The section's single value is a date, which has no stored form. The section would be empty
    // and is expected to be missing after loading.
    meta->rwGetSection("/Empty")->SetValue("when", QDateTime::currentDateTime());
    const FF::MetaDataRef back = roundTrip(meta);
    ASSERT_TRUE(back);
    EXPECT_EQ(valueAt(back, "/Mine", "int"), QVariant(-7));
    EXPECT_EQ(valueAt(back, "/Mine", "uint"), QVariant(4000000000u));
    EXPECT_EQ(valueAt(back, "/Mine", "long"), QVariant(qlonglong(-5000000000LL)));
    EXPECT_EQ(valueAt(back, "/Mine", "ulong"), QVariant(qulonglong(18000000000000000000ULL)));
    // The type is checked apart from the value, because toFloat would also convert a double and
    // hide a wrong code.
    EXPECT_EQ(valueAt(back, "/Mine", "float").userType(), int(QMetaType::Float));
    EXPECT_EQ(valueAt(back, "/Mine", "float").toFloat(), 0.5f);
    EXPECT_EQ(valueAt(back, "/Mine", "double"), QVariant(0.1));
    EXPECT_EQ(valueAt(back, "/Mine", "bool"), QVariant(true));
    // The character comes back as a number and not as a QChar. Its code 0xE9 is 233, read as a
    // signed byte: 233 - 256 = -23.
    EXPECT_EQ(valueAt(back, "/Mine", "char"), QVariant(-23));
    EXPECT_EQ(valueAt(back, "/Mine", "string"), QVariant(QStringLiteral("Grüße")));
    EXPECT_EQ(valueAt(back, "/Mine", "bytes"), QVariant(QByteArray("plain")));
    EXPECT_EQ(valueAt(back, "/Mine", "list"), QVariant(QVariantList{1, 2, 3}));
    // A list of one element is not told apart from a plain value, so it comes back without its
    // list. Code that stores lists has to accept both forms when reading.
    EXPECT_EQ(valueAt(back, "/Mine", "one"), QVariant(QStringLiteral("only")));
    EXPECT_EQ(valueAt(back, "/Mine", "colour").value<QColor>(), QColor(10, 200, 30));
    EXPECT_FALSE(back->GetSection("/Mine")->IsExistValue("rect"));
    EXPECT_FALSE(back->IsExistSection("/Empty"));
}

TEST_F(TavnoMetadata, byte_arrays_with_zero_bytes_come_back_whole)
{
    FF::MetaDataRef meta(new Doc::MetaData);
    // The length is passed because a QByteArray made from the literal alone would end at the zero
    // and hold just "A".
    meta->rwGetSection("/Mine")->SetValue("zero", QByteArray("A\0B", 3));
    meta->rwGetSection("/Mine")->SetValue("list", QVariantList{QByteArray("x"), QByteArray("\0\0", 2)});
    const FF::MetaDataRef back = roundTrip(meta);
    EXPECT_EQ(valueAt(back, "/Mine", "zero"), QVariant(QByteArray("A\0B", 3)));
    EXPECT_EQ(valueAt(back, "/Mine", "list"), QVariant(QVariantList{QByteArray("x"), QByteArray("\0\0", 2)}));
    // A code-13 value holding the same bytes still reads up to its zero byte; a code unknown to
    // the format (17) is dropped, and its section's other values read.
    const FF::MetaDataRef crafted = readCrafted(
        {{FF::TAG_MetaDataSection,
          section("Mine", {{FF::TAG_MetaDataValue, hex("6200 0D00 410042 00")},
                           {FF::TAG_MetaDataValue, hex("7800 1100 0102030405")},
                           {FF::TAG_MetaDataValue, hex("7900 0600 09000000")}})}});
    EXPECT_EQ(valueAt(crafted, "/Mine", "b"), QVariant(QByteArray("A")));
    EXPECT_FALSE(crafted->GetSection("/Mine")->IsExistValue("x"));
    // The value after the unknown one is still read correctly. The reader can step over data it
    // does not understand because each value lies in a block of its own.
    EXPECT_EQ(valueAt(crafted, "/Mine", "y"), QVariant(9));
}

TEST_F(TavnoMetadata, tmp_and_std_are_never_stored_and_exif_sections_only_when_kept)
{
    FF::MetaDataRef onlyOwn(new Doc::MetaData);
    onlyOwn->rwGetSection("/TMP/FileHints")->SetValue("FileFormat", QStringLiteral("PNG"));
    onlyOwn->rwGetSection("/STD")->SetValue("Width", 16);
    // With nothing left to store, the writer returns 0 and produces no bytes at all, not even an
    // empty metadata block.
    EXPECT_EQ(written([&](FF::TavnoFileStruct& f) { EXPECT_EQ(f.WriteMetaData(onlyOwn, true), 0u); }), QByteArray());

    FF::MetaDataRef meta(new Doc::MetaData);
    meta->rwGetSection("/EXIF")->SetValue("Make", QStringLiteral("Maker"));
    meta->rwGetSection("/Mine/EXIF")->SetValue("nested", 2);
    FF::MetaDataRef back = roundTrip(meta);
    EXPECT_EQ(valueAt(back, "/EXIF", "Make"), QVariant(QStringLiteral("Maker")));
    // The option takes effect on saving, so changing it between two round trips of the same
    // metadata is enough to see the difference.
    QSettings().setValue(QStringLiteral("FileOptions/Tavno/UsedExif"), false);
    back = roundTrip(meta);
    EXPECT_FALSE(back->IsExistSection("/EXIF"));
    // The option concerns the section directly under the root. One of the same name deeper down
    // belongs to its parent and stays.
    EXPECT_EQ(valueAt(back, "/Mine/EXIF", "nested"), QVariant(2));
    // The names are compared byte for byte: a root section "exif" is another section.
    FF::MetaDataRef lower(new Doc::MetaData);
    lower->rwGetSection("/exif")->SetValue("lower", 1);
    lower->rwGetSection("/EXIF")->SetValue("upper", 1);
    // The lower-case section was made first and keeps its name, which shows that the second call
    // made another section and did not find this one. The option is still off, so the lower-case
    // section has to pass the filter that drops "/EXIF".
    EXPECT_EQ(lower->Root()->Subsections().front()->Name(), QByteArray("exif"));
    back = roundTrip(lower);
    EXPECT_EQ(valueAt(back, "/exif", "lower"), QVariant(1));
}

TEST_F(TavnoMetadata, two_sections_of_one_name_read_as_one)
{
    const FF::MetaDataRef crafted =
        readCrafted({{FF::TAG_MetaDataSection, section("A", {{FF::TAG_MetaDataValue, hex("7000 0600 01000000")}})},
                     {FF::TAG_MetaDataSection, section("A", {{FF::TAG_MetaDataValue, hex("7100 0600 02000000")}})}});
    ASSERT_TRUE(crafted);
    // Counts the matching sections under the root, since a lookup by path would find one of them
    // and hide a second. Both values must then be reachable through the merged section.
    int named = 0;
    for (const auto& s : crafted->Root()->Subsections())
        named += s->Name() == "A";
    EXPECT_EQ(named, 1);
    EXPECT_EQ(valueAt(crafted, "/A", "p"), QVariant(1));
    EXPECT_EQ(valueAt(crafted, "/A", "q"), QVariant(2));
}

TEST_F(TavnoMetadata, the_stroke_channel_of_a_project_survives)
{
    FF::MetaDataRef meta(new Doc::MetaData);
    // A pattern of patches with the values 0 to 3: at (25, 15) it is (2 + 2) % 4 = 0. As it varies
    // in both directions, rows or tiles put in the wrong place change the bytes.
    DS::DataChannel::shared_ptr_t strokes(
        new DS::DataChannel(channelOf(150, 100, [](int x, int y) { return std::uint8_t((x / 10 + y / 7) % 4); })));
    meta->rwGetSection("/Mattecore")->SetValue("Strokes", QVariant::fromValue(strokes));
    // A channel without tiles has no stored form: left out.
    meta->rwGetSection("/Mattecore")->SetValue("Empty", QVariant::fromValue(DS::DataChannel::shared_ptr_t(new DS::DataChannel)));
    const FF::MetaDataRef back = roundTrip(meta);
    const QVariant v = valueAt(back, "/Mattecore", "Strokes");
    // The variant must hold exactly the registered type for strokes, or the conversion on the next
    // line would give an empty pointer.
    ASSERT_EQ(v.userType(), Tavno::StrokesMetaTypeId());
    const DS::DataChannel::shared_ptr_t channel = v.value<DS::DataChannel::shared_ptr_t>();
    ASSERT_TRUE(channel);
    EXPECT_EQ(channel->size(), strokes->size());
    EXPECT_EQ(channel->type(), strokes->type());
    EXPECT_EQ(bytesOf(*channel), bytesOf(*strokes));
    EXPECT_FALSE(back->GetSection("/Mattecore")->IsExistValue("Empty"));
}

TEST_F(TavnoMetadata, colour_records_hold_space_components_and_an_alpha_other_than_one)
{
    using DS::ColorExchange;
    const float halfAlpha[4] = {0.2f, 0.4f, 0.6f, 0.5f};
    const ColorExchange translucent(DS::PixelFormat(DS::ChannelSet::standardChannels(DS::CS_RGB, true), DS::CT_Float),
                                    Tavno::CMM::cProfile::ptr_t(), halfAlpha);
    const float mask = 0.25f;
    // The channel list has no length of its own and is closed by the end marker, which must stay
    // last.
    const DS::Channel maskList[2] = {DS::Mask, DS::Channel(DS::ChannelListEnd)};
    const ColorExchange onMask(DS::PixelFormat(maskList, DS::CT_Float), Tavno::CMM::cProfile::ptr_t(), &mask);
    const ColorExchange wide = [] {
        const float v[4] = {0.9f, 0.3f, 0.1f, 1.0f};
        return ColorExchange(DS::PixelFormat(DS::ChannelSet::standardChannels(DS::CS_RGB, true), DS::CT_Float),
                             ownRgbProfile(), v);
    }();
    QByteArray bytes = written([&](FF::TavnoFileStruct& f) {
        // A record is a length byte, a space byte and four bytes for each component. With the
        // alpha of 0.5 that is 2 + 4 * 4 = 18, and an alpha of one is left out, giving 2 + 3 * 4 =
        // 14. A single channel needs a byte for its number: 2 + 1 + 4 = 7.
        EXPECT_EQ(f.WriteColor(translucent), 18u);
        EXPECT_EQ(f.WriteColor(ColorExchange(QColor(0, 0, 255))), 14u);
        EXPECT_EQ(f.WriteColor(onMask), 7u);
        EXPECT_EQ(f.WriteColor(wide), 14u);
    });
    // The first two records take 18 + 14 = 32 bytes, so the mask's starts at 32 and the wide
    // colour's at 39.
    EXPECT_EQ(bytes.mid(32, 7), hex("07 00 0E 0000803E"));
    EXPECT_EQ(std::uint8_t(bytes[39 + 1]), 4); // another profile: stored as Lab

    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    FF::TavnoFileStruct file(&buffer);
    // The view covers all four records, and each read moves it on by one, so they have to be read
    // in the order they were written.
    FF::BlockFileStruct view(&file, 0, std::uint64_t(bytes.size()));
    ColorExchange c;
    view.ReadColor(c);
    EXPECT_TRUE(c.IsEqual(translucent, false));
    view.ReadColor(c);
    EXPECT_TRUE(c.IsEqual(ColorExchange(QColor(0, 0, 255)), false));
    view.ReadColor(c);
    EXPECT_EQ(c.colorSpace(), DS::CS_None);
    EXPECT_EQ(c.channel(), DS::Mask);
    EXPECT_EQ(c.values()[0], 0.25f);
    view.ReadColor(c);
    EXPECT_EQ(c.colorSpace(), DS::CS_Lab);
    // The colour is now in Lab and belongs to no profile. Code that needs the original numbers has
    // to convert it, as the next lines do.
    EXPECT_FALSE(c.profile());
    // Converted back into the wide profile it is the same colour.
    const float zero[4] = {0, 0, 0, 1};
    ColorExchange again(DS::PixelFormat(DS::ChannelSet::standardChannels(DS::CS_RGB, true), DS::CT_Float), ownRgbProfile(), zero);
    // The target decides the format and profile of the result, so it is set up completely
    // beforehand. Going through Lab in floats is not exact, hence the tolerance of 0.01.
    c.ConvertTo(again);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(again.values()[i], wide.values()[i], 0.01f) << i;

    // Two records have a correct length but a space or channel that is refused: 0x0C fails where
    // 0x0E was read above. The third claims 0x20 = 32 bytes while the block has 6, and gets a
    // different message.
    for (const auto& [name, record, message] :
         std::vector<std::tuple<const char*, QByteArray, QString>>{
             {"indexed", hex("06 05 0000803F"), QStringLiteral("Damaged file!")},
             {"channel_13_to_16_only", hex("07 00 0C 0000803E"), QStringLiteral("Damaged file!")},
             {"longer_than_the_block", hex("20 02 0000803F"), QStringLiteral("Read beyond of file!")}}) {
        SCOPED_TRACE(name);
        QByteArray data = record;
        QBuffer b(&data);
        b.open(QIODevice::ReadOnly);
        FF::TavnoFileStruct f(&b);
        FF::BlockFileStruct v(&f, 0, std::uint64_t(data.size()));
        try {
            v.ReadColor(c);
            // Reached only if the read did not throw, which is the failure here.
            ADD_FAILURE() << "read";
        } catch (const FF::FileFormatError& e) {
            EXPECT_EQ(e.message, message);
        }
    }
}

TEST_F(TavnoMetadata, lists_over_65535_elements_are_left_out)
{
    // The count has two bytes, so 65535 is the most it can hold. A list with one element more is
    // left out as a whole rather than cut short, which would lose data unnoticed.
    QVariantList many;
    for (int i = 0; i < 65536; ++i)
        many.append(i);
    EXPECT_EQ(valueBlock("n", many), QByteArray());
    many.removeLast();
    // Name, code and count take two bytes each and every integer four: 6 + 262140 = 262146 bytes.
    EXPECT_EQ(valueBlock("n", many).size(), 2 + 2 + 2 + 65535 * 4);
}
