// Palette files: what the reader takes from a document, the edge cases that drop single
// elements or the whole file, and the writer's canonical form read back.
#include "StyleTestSupport.h"
#include "app/style/XmlPalette.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

namespace {

using namespace Tavno::Style;
using StyleTest::paletteDocument;

// The roles palette files know: all before PlaceholderText, which came after the format.
constexpr int kFileRoles = QPalette::PlaceholderText;

// Gives each role its own green value, the same in the three groups: Window, role 10, becomes
// QColor(7, 17, 100). A kept colour can thus be told from that of another role and from those in
// the documents. NoRole lies inside the range but has no colour, so it is skipped.
QPalette startPalette()
{
    QPalette palette;
    for (int role = 0; role < kFileRoles; ++role)
        if (role != QPalette::NoRole)
            palette.setColor(QPalette::ColorRole(role), QColor(7, 7 + role, 100));
    return palette;
}

// Each call uses a new buffer and reader, so nothing carries over between documents. An exception
// from the reader passes through to the caller, which the test of refused types relies on.
QPalette readStandard(const QByteArray& document, const QPalette& start)
{
    QBuffer buffer;
    // QBuffer ignores setData while it is open, so the data has to be set before the call to open.
    buffer.setData(document);
    buffer.open(QIODevice::ReadOnly);
    XmlPaletteReader reader(&buffer);
    return reader.readStdPalette(start);
}

// The counterpart for extended palettes, with the same order of setData, open and read.
ExtendedPalette readExtended(const QByteArray& document, const ExtendedPalette& start)
{
    QBuffer buffer;
    buffer.setData(document);
    buffer.open(QIODevice::ReadOnly);
    XmlPaletteReader reader(&buffer);
    return reader.readExtPalette(start);
}

// Two elements, cut off in the middle of the second: the first was read completely.
QByteArray cutInSecondElement()
{
    const QByteArray whole = paletteDocument(
        {StyleTest::standardElement("Window", 10, 20, 30), StyleTest::standardElement("Text", 1, 2, 3)});
    // The cut falls 8 characters after the start of name="Text", leaving name="Te: inside an
    // attribute value, with the Window element complete before it. The case using this document
    // still expects the starting Window, so a later error also undoes what was read earlier.
    return whole.left(whole.indexOf("name=\"Text\"") + 8);
}

// One row of the table below. The colours stand in the order active, inactive, disabled, which
// must match the groups array in the test body.
struct StandardCase {
    const char* what;
    QByteArray document;
    // Window in the active, inactive and disabled groups; none when Window must stay as it was.
    std::optional<std::array<QColor, 3>> window;
};

// The suite carries no state of its own; each row of the table becomes a separate test.
class StandardPaletteCases : public ::testing::TestWithParam<StandardCase> {};

TEST_P(StandardPaletteCases, window_is_read_or_kept)
{
    const StandardCase& c = GetParam();
    const QPalette start = startPalette();
    const QPalette read = readStandard(c.document, start);
    const QPalette::ColorGroup groups[] = {QPalette::Active, QPalette::Inactive, QPalette::Disabled};
    for (int g = 0; g < 3; ++g) {
        // Without expected colours the starting Window is required in each group, so an element
        // dropped for one bad group must not leave the other two changed.
        const QColor expected = c.window ? (*c.window)[g] : start.color(groups[g], QPalette::Window);
        EXPECT_EQ(read.color(groups[g], QPalette::Window), expected) << c.what << " group " << g;
        // Colours in standard palettes have no alpha in the file and must come out opaque. QColor
        // equality covers alpha too, but this line reports it apart.
        EXPECT_EQ(read.color(groups[g], QPalette::Window).alpha(), 255) << c.what;
    }
    // Roles the document does not name are never touched.
    EXPECT_EQ(read.color(QPalette::Active, QPalette::Text), start.color(QPalette::Active, QPalette::Text)) << c.what;
}

const QColor k102030(10, 20, 30);

// The names a0, a1 and so on must differ: XML forbids repeating an attribute in one element, and a
// repeat would get the document rejected for that reason instead of for the number of attributes.
QString manyAttributes(int count)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += QStringLiteral(" a%1=''").arg(i);
    return text;
}

// Faults come in two sizes. A bad value, such as 300, -1 or two numbers instead of three, drops
// its element while reading goes on. A document that is cut off, malformed, too deeply nested or
// has declarations gives the whole start palette back. Some oddities are accepted: "10;;20;30"
// skips the empty part, and "x;20;30" reads as 0, 20, 30. In the nesting case the 64 inner
// elements plus the root make 65, one over the limit, and the valid Window before them is lost as
// well.
INSTANTIATE_TEST_SUITE_P(
    Reader, StandardPaletteCases,
    ::testing::Values(
        StandardCase{"plain", paletteDocument({StyleTest::standardElement("Window", 10, 20, 30)}),
                     std::array<QColor, 3>{k102030, k102030, k102030}},
        StandardCase{"groups differ",
                     paletteDocument({"name=\"Window\" active=\"1;2;3\" inactive=\"4;5;6\" disabled=\"7;8;9\""}),
                     std::array<QColor, 3>{QColor(1, 2, 3), QColor(4, 5, 6), QColor(7, 8, 9)}},
        StandardCase{"no document type", paletteDocument({StyleTest::standardElement("Window", 10, 20, 30)}, ""),
                     std::array<QColor, 3>{k102030, k102030, k102030}},
        StandardCase{"another root",
                     "<?xml version=\"1.0\"?><!DOCTYPE palette><colours><color name=\"Window\" active=\"10;20;30\" "
                     "inactive=\"10;20;30\" disabled=\"10;20;30\"/></colours>",
                     std::array<QColor, 3>{k102030, k102030, k102030}},
        StandardCase{"empty part between semicolons",
                     paletteDocument({"name=\"Window\" active=\"10;;20;30\" inactive=\"10;20;30\" disabled=\"10;20;30\""}),
                     std::array<QColor, 3>{k102030, k102030, k102030}},
        StandardCase{"two numbers drop the element",
                     paletteDocument({"name=\"Window\" active=\"10;20\" inactive=\"10;20;30\" disabled=\"10;20;30\""}),
                     std::nullopt},
        StandardCase{"five numbers read as three",
                     paletteDocument({"name=\"Window\" active=\"10;20;30;40;50\" inactive=\"10;20;30\" disabled=\"10;20;30\""}),
                     std::array<QColor, 3>{k102030, k102030, k102030}},
        StandardCase{"a missing group drops the element",
                     paletteDocument({"name=\"Window\" active=\"10;20;30\" disabled=\"10;20;30\""}), std::nullopt},
        StandardCase{"text that is no number counts as zero",
                     paletteDocument({"name=\"Window\" active=\"x;20;30\" inactive=\"10;20;30\" disabled=\"10;20;30\""}),
                     std::array<QColor, 3>{QColor(0, 20, 30), k102030, k102030}},
        StandardCase{"a number above 255 drops the element",
                     paletteDocument({"name=\"Window\" active=\"300;20;30\" inactive=\"10;20;30\" disabled=\"10;20;30\""}),
                     std::nullopt},
        StandardCase{"a huge number drops the element",
                     paletteDocument({"name=\"Window\" active=\"10;20;30\" inactive=\"10;99999999999999999999;30\" "
                                      "disabled=\"10;20;30\""}),
                     std::nullopt},
        StandardCase{"a negative number drops the element",
                     paletteDocument({"name=\"Window\" active=\"10;-1;30\" inactive=\"10;20;30\" disabled=\"10;20;30\""}),
                     std::nullopt},
        StandardCase{"blanks around the name", paletteDocument({StyleTest::standardElement("  Window ", 10, 20, 30)}),
                     std::array<QColor, 3>{k102030, k102030, k102030}},
        StandardCase{"names are case-sensitive", paletteDocument({StyleTest::standardElement("window", 10, 20, 30)}),
                     std::nullopt},
        StandardCase{"the later element wins",
                     paletteDocument({StyleTest::standardElement("Window", 1, 1, 1), StyleTest::standardElement("Window", 10, 20, 30)}),
                     std::array<QColor, 3>{k102030, k102030, k102030}},
        StandardCase{"a cut-off document gives the start back", cutInSecondElement(), std::nullopt},
        StandardCase{"malformed XML gives the start back",
                     "<?xml version=\"1.0\"?><palette><color name=\"Window\" active=\"10;20;30\" inactive=\"10;20;30\" "
                     "disabled=\"10;20;30\"/></pallete>",
                     std::nullopt},
        StandardCase{"an empty file gives the start back", QByteArray(), std::nullopt},
        // Declarations expand at every use: a few kilobytes of them make gigabytes.
        StandardCase{"a declared entity gives the start back",
                     "<?xml version=\"1.0\"?><!DOCTYPE palette [<!ENTITY c \"10;20;30\">]><palette>"
                     "<color name=\"Window\" active=\"&c;\" inactive=\"&c;\" disabled=\"&c;\"/></palette>",
                     std::nullopt},
        StandardCase{"a declared attribute default gives the start back",
                     "<?xml version=\"1.0\"?><!DOCTYPE palette [<!ATTLIST color disabled CDATA \"10;20;30\">]>"
                     "<palette><color name=\"Window\" active=\"10;20;30\" inactive=\"10;20;30\"/></palette>",
                     std::nullopt},
        // Each open element costs the XML reader memory: 30 MB of them took 1.2 GB.
        // Each attribute is compared with all before it in its element: a million took hours.
        StandardCase{"an element of too many attributes gives the start back",
                     paletteDocument({StyleTest::standardElement("Window", 10, 20, 30) + manyAttributes(5790)}),
                     std::nullopt},
        StandardCase{"elements nested more than 64 deep give the start back",
                     "<palette><color " + StyleTest::standardElement("Window", 10, 20, 30).toUtf8() + "/>" +
                         QByteArray("<e>").repeated(64) + QByteArray("</e>").repeated(64) + "</palette>",
                     std::nullopt}));

TEST(PaletteReader, a_file_over_16_megabytes_gives_the_start_back_unread)
{
    // The file is read whole to be measured: a palette is a few kilobytes.
    const QByteArray document = paletteDocument({StyleTest::standardElement("Window", 10, 20, 30)});
    const QPalette start = startPalette();
    // The two sizes stand on either side of the limit: 16777216 bytes are still read, one byte
    // more is not.
    for (const int size : {16 << 20, (16 << 20) + 1}) {
        // Blanks after the root element are legal XML, so the padding changes the size and nothing
        // else.
        const QByteArray padded = document + QByteArray(size - document.size(), ' ');
        // Being over the limit raises no exception; the caller gets the start palette, just as for
        // malformed XML.
        const QColor expected = size > (16 << 20) ? start.color(QPalette::Window) : k102030;
        EXPECT_EQ(readStandard(padded, start).color(QPalette::Window), expected) << size;
    }
}

// Unlike malformed XML, a document type with another name throws instead of giving the start back.
// The comparison is case-sensitive, as "Palette" shows. A document without any type is read
// normally, which the table above covers.
TEST(PaletteReader, a_document_of_another_type_is_refused)
{
    for (const char* type : {"colors", "Palette"}) {
        try {
            readStandard(paletteDocument({StyleTest::standardElement("Window", 1, 2, 3)}, type), startPalette());
            // Reached when the read returns without throwing. ADD_FAILURE does not end the test,
            // so the second type is still tried.
            ADD_FAILURE() << "no exception for " << type;
        } catch (const std::runtime_error& error) {
            // The exact wording is checked, so changing the message in the reader means changing
            // it here.
            EXPECT_STREQ(error.what(), "Type of document is not a palette");
        }
    }
    // The extended reader refuses foreign types too; its element is otherwise valid, so the type
    // is the cause.
    EXPECT_THROW(readExtended(paletteDocument({"name=\"HintText\" active=\"1;2;3\""}, "other"), ExtendedPalette()),
                 std::runtime_error);
}

// Extended elements are judged by their active colour alone, and more strictly than standard ones:
// five numbers drop the element here, whereas the standard reader takes the first three.
TEST(PaletteReader, extended_elements_need_three_or_four_numbers)
{
    ExtendedPalette start;
    start.setColor(Skin::HintText, QColor(1, 1, 1, 1));
    start.setColor(Skin::TabBorder, QColor(2, 2, 2, 2));
    start.setColor(Skin::WindowTitle, QColor(3, 3, 3, 3));
    // HintText has three numbers and gets alpha 255. TabBorder has five and keeps its start
    // colour. WindowTitle has four, the last being its alpha, and its broken inactive value does
    // no harm. None is not stored even with a valid colour, RulersMarks has too few numbers, and
    // the 256 of NavigatorTicks is out of range.
    const ExtendedPalette read = readExtended(
        paletteDocument({"name=\"HintText\" active=\"10;20;30\"", "name=\"TabBorder\" active=\"10;20;30;40;50\"",
                         "name=\"WindowTitle\" active=\"10;20;30;40\" inactive=\"1;1\"", "name=\"None\" active=\"5;5;5\"",
                         "name=\"RulersMarks\" active=\"10;20\"", "name=\"NavigatorTicks\" active=\"1;2;3;256\""}),
        start);
    // Qt::red equals none of the expected colours, so a result that merely handed back the second
    // argument would fail.
    EXPECT_EQ(read.getColor(Skin::HintText, Qt::red).rgba(), qRgba(10, 20, 30, 255));
    EXPECT_EQ(read.getColor(Skin::TabBorder, Qt::red).rgba(), qRgba(2, 2, 2, 2));
    EXPECT_EQ(read.getColor(Skin::WindowTitle, Qt::red).rgba(), qRgba(10, 20, 30, 40));
    // These three are not in the start palette, so finding one would mean that a dropped element
    // had been stored after all.
    EXPECT_FALSE(read.contains(Skin::None));
    EXPECT_FALSE(read.contains(Skin::RulersMarks));
    EXPECT_FALSE(read.contains(Skin::NavigatorTicks));
    // The start palette passed by value is not changed by the reading.
    EXPECT_EQ(start.getColor(Skin::HintText, Qt::red).rgba(), qRgba(1, 1, 1, 1));
}

TEST(PaletteWriter, standard_palette_round_trips_in_the_canonical_form)
{
    QPalette written = startPalette();
    for (int role = 0; role < kFileRoles; ++role) {
        if (role == QPalette::NoRole)
            continue;
        // The three groups use different patterns, so groups swapped in writing or reading would
        // show. The highest role is 19, which keeps all values within 0 to 255: 2 * 19 is 38 and
        // 255 - 19 is 236.
        written.setColor(QPalette::Active, QPalette::ColorRole(role), QColor(role, 2 * role, 255 - role));
        written.setColor(QPalette::Inactive, QPalette::ColorRole(role), QColor(role + 1, 0, 0));
        written.setColor(QPalette::Disabled, QPalette::ColorRole(role), QColor(0, 0, role + 2));
    }
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    XmlPaletteWriter writer(&buffer);
    writer.writeStdPalette(written);
    const QByteArray text = buffer.data();
    EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE palette>\n<palette version=\"1.0\">\n"))
        << text.toStdString();
    // Role 0 is WindowText, so the formulas above give 0;0;255, 1;0;0 and 0;0;2. The match
    // includes indentation, attribute order and line ends.
    EXPECT_TRUE(text.contains("\n    <color name=\"WindowText\" active=\"0;0;255\" inactive=\"1;0;0\" disabled=\"0;0;2\"/>\n"))
        << text.toStdString();
    // Elements follow the order of the role numbers. The second pair are the neighbours on either
    // side of NoRole, where the sequence has its gap.
    EXPECT_LT(text.indexOf("\"WindowText\""), text.indexOf("\"Button\""));
    EXPECT_LT(text.indexOf("\"AlternateBase\""), text.indexOf("\"ToolTipBase\""));
    // Roles 0 to 19 are 20 numbers, less NoRole makes 19 elements.
    EXPECT_EQ(text.count("<color "), 19);

    // Reading starts from a palette unrelated to the written one, so a role lost on the way would
    // show its own colour instead of quietly passing.
    const QPalette read = readStandard(text, QPalette(Qt::black));
    for (int role = 0; role < kFileRoles; ++role) {
        if (role == QPalette::NoRole)
            continue;
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            EXPECT_EQ(read.color(group, QPalette::ColorRole(role)), written.color(group, QPalette::ColorRole(role)))
                << role << " " << group;
    }
}

TEST(PaletteWriter, extended_palette_leaves_out_absent_roles_which_keep_the_readers_values)
{
    ExtendedPalette written;
    // Alpha values of 4 and 253 show that the fourth number is written and read back, not replaced
    // by 255.
    written.setColor(Skin::Button1, QColor(1, 2, 3, 4));
    written.setColor(Skin::IndicatorArrowDisabled, QColor(250, 251, 252, 253));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    XmlPaletteWriter writer(&buffer);
    writer.writeExtPalette(written);
    const QByteArray text = buffer.data();
    EXPECT_EQ(text.count("<color "), 2);
    EXPECT_TRUE(text.contains("<color name=\"Button1\" active=\"1;2;3;4\"/>")) << text.toStdString();

    // Button2 is absent from the file and must survive, while Button1 is in both and must take the
    // file's colour: reading lays the file over the start palette instead of replacing it.
    ExtendedPalette other;
    other.setColor(Skin::Button2, QColor(9, 9, 9, 9));
    other.setColor(Skin::Button1, QColor(8, 8, 8, 8));
    const ExtendedPalette read = readExtended(text, other);
    EXPECT_EQ(read.getColor(Skin::Button1, Qt::red).rgba(), qRgba(1, 2, 3, 4));
    EXPECT_EQ(read.getColor(Skin::IndicatorArrowDisabled, Qt::red).rgba(), qRgba(250, 251, 252, 253));
    EXPECT_EQ(read.getColor(Skin::Button2, Qt::red).rgba(), qRgba(9, 9, 9, 9));
}

} // namespace
