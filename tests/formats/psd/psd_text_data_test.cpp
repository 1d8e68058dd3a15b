// EngineData text, descriptors and the type-tool block: bytes against the published layouts
// and values, psd-tools' decoders reading what we write, and damaged input refused within its
// block.
#include "../FormatsTestSupport.h"
#include "PsdTestSupport.h"

#include "formats/FileFormatError.h"
#include "formats/psd/EngineDataText.h"

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaType>
#include <QProcess>
#include <QTemporaryDir>

#include <clocale>
#include <cstdlib>

using namespace PsdTest;

namespace {

// Builds small inputs in memory, runs the reader or writer over a QBuffer, and compares the
// resulting bytes or node trees. The helpers written(), parse() and readDescriptorBytes() each set
// up a fresh buffer and file structure, so no state passes between tests through them. Expected
// bytes come from wide(), workedExampleBytes() and Desc, which share no code with the writer they
// check. The last part joins both formats: textTree() is written as one block, read back, and also
// decoded by a Python script. The class adds nothing to its base; it gives the tests their suite
// name.
class PsdTextData : public FormatsTestBase { };

using FF::PContainerNode;
using FF::PDataNode;

// The parameter type accepts a four-letter literal with its closing zero, so a key of another
// length does not compile.
std::uint32_t code(const char (&k)[5])
{
    // Each char goes through uint8 first, because a negative char would otherwise sign-extend and
    // overwrite the higher bytes. The first letter lands in the top byte: "TEXT" becomes
    // 0x54455854, which be32 then writes in reading order.
    return (std::uint32_t(std::uint8_t(k[0])) << 24) | (std::uint32_t(std::uint8_t(k[1])) << 16) |
           (std::uint32_t(std::uint8_t(k[2])) << 8) | std::uint32_t(std::uint8_t(k[3]));
}

PDataNode node(const QByteArray& name, const QVariant& v) { return PDataNode(name, v); }

// Makes a node that is written as a bracketed list. The Type attribute here is the byte string
// "Array", unlike descriptor nodes, whose Type is a number from code().
PDataNode arrayNode(const QByteArray& name, const QVariantList& values)
{
    PDataNode d;
    d->name = name;
    // Marks the node as a list whatever its number of values, so that a list of one, such as
    // RunLengthArray in textTree(), still reaches psd-tools as something it can iterate.
    d.SetAttribute("Type", QByteArray("Array"));
    for (const QVariant& v : values)
        d.AddValue(v);
    return d;
}

// Runs f with a big-endian file structure over a fresh buffer; returns what it wrote.
template <class F>
QByteArray written(F f)
{
    // QBuffer writes straight into this array, so out must outlive buffer; declaring it first
    // ensures that.
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::ReadWrite);
    FF::PsdFileStruct psd(&buffer, 1);
    f(psd);
    buffer.close();
    return out;
}

// Parses text as EngineData named "EngineData"; the container, or an empty one.
PContainerNode parse(const QByteArray& text, std::uint32_t* consumed = nullptr, std::uint32_t length = 0)
{
    // QBuffer needs an array it can point to for its whole life, so the const argument is copied
    // into a local.
    QByteArray data = text;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    FF::PsdFileStruct psd(&buffer, 1);
    // A length of 0 stands for the whole text. A smaller length leaves further bytes in the buffer
    // behind the parser's limit, which lets a test notice reading past it.
    FF::EPSParser parser(&psd, length ? length : std::uint32_t(text.size()));
    PContainerNode root;
    parser.GetTree("EngineData", root);
    if (consumed)
        *consumed = parser.consumed();
    return root.GetSubContainer(QByteArray("EngineData"));
}

// Builds the expected form of a string: an opening bracket, the mark FE FF, the UTF-16 units high
// byte first, and a closing bracket. The escape depends on the low byte of a unit, not on the
// character. Щ is U+0429, so its low byte 29 looks like a closing bracket and it becomes 04 5C 29;
// ぜ is U+305C and becomes 30 5C 5C.
QByteArray wide(const QString& s)
{
    QByteArray b("(\xFE\xFF", 3);
    for (QChar c : s) {
        const ushort u = c.unicode();
        // The high byte goes out as it is; a backslash can come only between the two bytes of a
        // unit.
        b.append(char(u >> 8));
        if ((u & 0xFF) == 0x28 || (u & 0xFF) == 0x29 || (u & 0xFF) == 0x5C)
            b.append('\\');
        b.append(char(u & 0xFF));
    }
    return b + ")";
}

// The worked example of the format, built line by line from its table.
QByteArray workedExampleBytes()
{
    QByteArray b;
    b += "<<\n";
    b += "\t/FontSize 12.0\n";
    b += "\t/AutoLeading true\n";
    // Three number forms in one list: a float with its point, a float below one without its
    // leading zero, and an integer without a point.
    b += "\t/Values [ 1.0 .5 0 ]\n";
    b += "\t/Editor\n";
    b += "\t<<\n";
    b += "\t\t/Text (\xFE\xFF";
    // The explicit size is needed because the literal contains zero bytes, at which a plain C
    // string would end. The five bytes are the unit 00 61 for a, then 00 28 for the bracket with
    // the backslash 5C put before its low byte.
    b += QByteArray("\x00\x61\x00\x5C\x28", 5);
    b += ")\n";
    b += "\t>>\n";
    b += "\t/RunArray [\n";
    b += "\t<<\n";
    b += "\t\t/RunLength 4\n";
    b += "\t>>\n";
    b += "\t]\n";
    b += ">>\n";
    return b;
}

// The tree that must give workedExampleBytes(). The type held in each QVariant picks the written
// form, so 12.0 must stay a floating-point value and 0 an integer.
PContainerNode workedExampleTree()
{
    PContainerNode root("EngineData");
    root.AddNode(node("FontSize", 12.0));
    root.AddNode(node("AutoLeading", true));
    root.AddNode(arrayNode("Values", {QVariant::fromValue(1.0f), QVariant::fromValue(0.5f), QVariant(0)}));
    PContainerNode editor("Editor");
    editor.AddNode(node("Text", QString::fromUtf8("a(")));
    root.AddNode(editor);
    PContainerNode runs("RunArray");
    // Without this mark nothing would tell the container from a dictionary such as Editor. Its
    // children are then written as bare dictionaries: the name "0" given to the run below does not
    // appear in the bytes.
    runs.SetAttribute("Type", QByteArray("Array"));
    PContainerNode run("0");
    run.AddNode(node("RunLength", 4));
    runs.AddNode(run);
    root.AddNode(runs);
    return root;
}

TEST_F(PsdTextData, GeneratorWritesTheWorkedExampleByteForByte)
{
    const QByteArray out = written([](FF::PsdFileStruct& psd) {
        FF::EPSGenerator g(&psd);
        // The returned count has to match the bytes written, since a caller may need it for a
        // length field.
        EXPECT_EQ(g.WriteRootContainer(workedExampleTree()), std::uint32_t(workedExampleBytes().size()));
    });
    // Hex text makes a mismatch readable, as the bytes include zeros and others that do not print.
    EXPECT_EQ(out.toHex(' ').toStdString(), workedExampleBytes().toHex(' ').toStdString());
}

TEST_F(PsdTextData, ParserReadsTheWorkedExampleBackWithItsTypes)
{
    // The two newlines in front are not part of the worked example; the parser must skip them
    // before the opening brackets.
    const PContainerNode root = parse("\n\n" + workedExampleBytes());
    ASSERT_FALSE(root.IsEmpty());
    const PDataNode size = root.GetDataNode(QByteArray("FontSize"));
    // The tree held a double, yet a number with a point reads back as a float. Types are checked
    // apart from values, because QVariant may convert between numeric types when comparing.
    EXPECT_EQ(size.GetValue(0).userType(), int(QMetaType::Float));
    EXPECT_EQ(size.GetDoubleValue(0), 12.0);
    EXPECT_EQ(root.GetDataNode(QByteArray("AutoLeading")).GetValue(0).userType(), int(QMetaType::Bool));
    const PDataNode values = root.GetDataNode(QByteArray("Values"));
    ASSERT_EQ(values->values.size(), 3);
    EXPECT_EQ(values.GetValue(0).userType(), int(QMetaType::Float));
    EXPECT_EQ(values.GetDoubleValue(1), 0.5);
    EXPECT_EQ(values.GetValue(2).userType(), int(QMetaType::Int));
    EXPECT_EQ(root.FindContainer("Editor").GetDataNode(QByteArray("Text")).GetStringValue(0), QStringLiteral("a("));
    // Dictionaries in a list are named by position in square brackets, so the run written from a
    // node called "0" is found as "[0]".
    EXPECT_EQ(root.FindContainer("RunArray/[0]").GetDataNode(QByteArray("RunLength")).GetValue(0), QVariant(4));
    // Reading does not restore the Type mark, so a parsed tree is not equal to the one that was
    // written. A tree that is to be written again needs the mark set on its list containers.
    EXPECT_FALSE(root.FindContainer("RunArray").GetAttribute("Type").isValid());
}

TEST_F(PsdTextData, ValuesAreWrittenInTheirFormByType)
{
    struct Case {
        QVariant value;
        const char* text;
    };
    // Floating-point values are rounded to four decimals and lose trailing zeros, but keep one
    // digit after the point: 3.14159 gives 3.1416, and 2.00004 gives 2.0. The leading zero is
    // dropped for 0.5 but kept for -0.5. A byte string or an invalid value is written as 0, so the
    // key before it is never left without a value. The float 1.2f, which is slightly above 1.2,
    // shows that rounding hides the float's error.
    const Case cases[] = {
        {-0.5, "-0.5"},       {3.14159, "3.1416"},  {0.00001, "0.0"},     {12.0, "12.0"},
        {0.5, ".5"},          {1.25, "1.25"},       {100.0, "100.0"},     {0.25, ".25"},
        {2.00004, "2.0"},     {-1.5, "-1.5"},       {QVariant(7u), "7"},  {QVariant(false), "false"},
        {QVariant(-3), "-3"}, {QByteArray("Foo"), "0"}, {QVariant(), "0"},
        {QVariant::fromValue(1.2f), "1.2"},
    };
    for (const Case& c : cases) {
        const QByteArray out = written([&](FF::PsdFileStruct& psd) {
            FF::EPSGenerator g(&psd);
            g.WriteValue(c.value);
        });
        EXPECT_EQ(out, QByteArray(c.text)) << c.value.toString().toStdString();
    }
}

TEST_F(PsdTextData, ParserTableOfAwkwardTexts)
{
    struct Case {
        QByteArray text;
        QVariant a; // value of "A", invalid when "A" must be absent as a data node
    };
    // These pin down how odd input is read, so a change in the parser shows here. A second value
    // after a key replaces the first, so "1 2" gives 2. An exponent is not understood, and 1e5
    // stays a byte string. A nested list leaves the single value 3. A bracketed text without the
    // FE FF mark loses its first two letters. A number that runs into a closing bracket, "12]",
    // becomes 0. An empty list adds no data node.
    const Case cases[] = {
        {"<< /A 1 2 >>", QVariant(2)},
        {"<< /A .5 >>", QVariant::fromValue(0.5f)},
        {"<< /A -3 >>", QVariant(-3)},
        {"<< /A 1e5 >>", QVariant(QByteArray("1e5"))},
        {"<< /A +5 >>", QVariant(5)},
        {"<< /A [ 1 [ 2 ] 3 ] >>", QVariant(3)},
        {"<< /A (abc) >>", QVariant(QByteArray("c)"))},
        {"<< /A [ ] >>", QVariant()},
        {"<< /Foo_Bar 1 >>", QVariant()},
        {"<< /A 12] >>", QVariant(0)},
        {"<< /A true >>", QVariant(true)},
    };
    for (const Case& c : cases) {
        const PContainerNode root = parse(c.text);
        const PDataNode a = root.GetDataNode(QByteArray("A"));
        if (!c.a.isValid()) {
            EXPECT_TRUE(a.IsEmpty()) << c.text.toStdString();
            continue;
        }
        // Exactly one value must remain, which separates replacing an earlier value from appending
        // to it.
        ASSERT_EQ(a->values.size(), 1) << c.text.toStdString();
        EXPECT_EQ(a.GetValue(0).userType(), c.a.userType()) << c.text.toStdString();
        EXPECT_EQ(a.GetValue(0), c.a) << c.text.toStdString();
    }
    // The name stops at the underscore, so the value lands under Foo. The table above could only
    // show that A was absent.
    EXPECT_EQ(parse("<< /Foo_Bar 1 >>").GetDataNode(QByteArray("Foo")).GetValue(0), QVariant(1));
    const PContainerNode dicts = parse("<< /A [ << /B 1 >> << /B 2 >> ] >>");
    EXPECT_EQ(dicts.FindContainer("A/[1]").GetDataNode(QByteArray("B")).GetValue(0), QVariant(2));
    EXPECT_EQ(parse("<< /A [ 1 2 ] >>").GetDataNode(QByteArray("A"))->values.size(), 2);
}

TEST_F(PsdTextData, StringsRoundTripIncludingUnitsWhoseLowByteIsABracketOrBackslash)
{
    // The last text also holds U+2028, whose low byte is 28, so all three special bytes occur as
    // low bytes of characters that are not themselves brackets or backslashes. The empty text
    // checks a string made of nothing but its mark.
    const QString texts[] = {QString::fromUtf8("Щ"), QString::fromUtf8("ぜ"), QStringLiteral("a\\b"),
                             QStringLiteral("(x)"), QString(), QString::fromUtf8("Щぜ\xE2\x80\xA8z")};
    for (const QString& s : texts) {
        const QByteArray out = written([&](FF::PsdFileStruct& psd) {
            FF::EPSGenerator g(&psd);
            g.WriteWideText(s);
        });
        EXPECT_EQ(out, wide(s));
        // The key placed after the string is the real probe: if an escaped byte were taken for the
        // closing bracket, or the closing bracket were missed, After would be lost or misread even
        // when T looked right.
        const PContainerNode root = parse("<< /T " + out + " /After 1 >>");
        EXPECT_EQ(root.GetDataNode(QByteArray("T")).GetStringValue(0), s) << s.toStdString();
        EXPECT_EQ(root.GetDataNode(QByteArray("After")).GetValue(0), QVariant(1)) << s.toStdString();
    }
    // The format's own example: a, backslash, b.
    EXPECT_EQ(wide(QStringLiteral("a\\b")), QByteArray("(\xFE\xFF\x00\x61\x00\x5C\x5C\x00\x62)", 11));
}

TEST_F(PsdTextData, NumbersIgnoreACommaLocale)
{
    // A German locale built for this run: its decimal separator is a comma.
    QTemporaryDir dir;
    ASSERT_EQ(QProcess::execute(QStringLiteral("localedef"),
                                {QStringLiteral("-i"), QStringLiteral("de_DE"), QStringLiteral("-f"),
                                 QStringLiteral("UTF-8"), dir.filePath(QStringLiteral("de_DE.UTF-8"))}),
              0);
    // LOCPATH has to be set before setlocale, which is when the C library looks for the freshly
    // built locale.
    qputenv("LOCPATH", dir.path().toLocal8Bit());
    const char* set = std::setlocale(LC_ALL, "de_DE.UTF-8");
    ASSERT_NE(set, nullptr);
    // Confirms that the comma is really in force. Without it the test could pass while running
    // under a locale that uses a point.
    ASSERT_EQ(std::string(std::localeconv()->decimal_point), ",");
    // Writing and parsing both run while the comma locale is active, since either could go wrong
    // by itself: 3,1416 on output, or 2.5 cut to 2 on input.
    const QByteArray out = written([](FF::PsdFileStruct& psd) {
        FF::EPSGenerator g(&psd);
        g.WriteValue(3.14159);
    });
    const PContainerNode root = parse("<< /A 2.5 /B \xE4\xB5 1 >>");
    // The locale and the environment belong to the whole process, so both are put back for the
    // tests that follow.
    std::setlocale(LC_ALL, "C");
    qunsetenv("LOCPATH");
    EXPECT_EQ(out, QByteArray("3.1416"));
    EXPECT_EQ(root.GetDataNode(QByteArray("A")).GetDoubleValue(0), 2.5);
    // Bytes from 0x80 up are no letters: the name B ends before them.
    EXPECT_EQ(root.GetDataNode(QByteArray("B")).GetValue(0), QVariant(1));
}

TEST_F(PsdTextData, ParserStaysInsideItsLengthAndBoundsNesting)
{
    // Unterminated dictionaries, strings, names and numbers end at the length, not past it.
    const QByteArray tails[] = {"<< /A (\xFE\xFF\x00\x61", "<< /Abc", "<< /A 123", "<< /A [ 1 2", "<< << << /A 1"};
    for (const QByteArray& t : tails) {
        std::uint32_t consumed = 0;
        // The buffer goes on with a valid key and closing brackets beyond the declared length. A
        // parser that ignored its limit would find them and report more bytes consumed than the
        // limit allows.
        parse(t + " /Z 9 >>", &consumed, std::uint32_t(t.size()));
        EXPECT_LE(consumed, std::uint32_t(t.size())) << t.toStdString();
    }
    const PContainerNode open = parse("<< /A 1 /B [ 1 2");
    // Entries finished before the text breaks off are kept. The list of B has no closing bracket,
    // so its two values are dropped and not stored half read.
    EXPECT_EQ(open.GetDataNode(QByteArray("A")).GetValue(0), QVariant(1));
    EXPECT_TRUE(open.GetDataNode(QByteArray("B")).IsEmpty());

    QByteArray deep;
    for (int i = 0; i < 5000; ++i)
        deep += "/A << ";
    try {
        // With 5000 levels the parser must give up with its own error; unbounded nesting could
        // exhaust the stack, which no catch would handle.
        parse("<< " + deep);
        FAIL() << "deep nesting accepted";
    } catch (const FF::FileFormatError& e) {
        EXPECT_EQ(e.message, QStringLiteral("Damaged file!"));
    }
    // The same limit has to hold when lists and dictionaries alternate, because each turn here
    // opens one of both.
    QByteArray arrays;
    for (int i = 0; i < 5000; ++i)
        arrays += "/A [ << ";
    EXPECT_THROW(parse("<< " + arrays), FF::FileFormatError);
    // Within the bound it is read.
    EXPECT_EQ(parse("<< /A << /B << /C 1 >> >> >>").FindContainer("A/B").GetDataNode(QByteArray("C")).GetValue(0),
              QVariant(1));
}

// Keys are found by name as they are added: a dictionary of many keys, or an array of many
// dictionaries, costs in proportion to its length, with every entry kept in the order read. A
// key given again replaces the earlier entry at the end; repeats that would move entries far
// more often than the text has bytes make it damaged.
TEST_F(PsdTextData, ManyKeysAndDictionariesKeepTheirOrderAndRepeatsAreBounded)
{
    const int n = 30000;
    QByteArray keys = "<< ", dicts = "<< /A [";
    for (int i = 0; i < n; ++i) {
        keys += "/K" + QByteArray::number(i) + " " + QByteArray::number(i) + " /L" + QByteArray::number(i) + " [ " +
            QByteArray::number(i) + " ] ";
        dicts += " << /V " + QByteArray::number(i) + " >>";
    }
    // K0 appears a second time. Its first entry at index 0 goes, the rest move down by one, and
    // the new one is appended, so the count stays 2 * 30000 = 60000.
    const PContainerNode many = parse(keys + "/K0 -7 >>");
    ASSERT_EQ(many->dataNodes.size(), std::size_t(2 * n));
    // With K0 gone from the front, L0 is at index 0, K1 at 1 and L1 at 2. So Ki is at 2i - 1 and
    // Li at 2i, and the new K0 comes last at 59999.
    for (int i = 1; i < n; ++i) {
        ASSERT_EQ(many->dataNodes[std::size_t(2 * i - 1)]->name, "K" + QByteArray::number(i)) << i;
        ASSERT_EQ(many->dataNodes[std::size_t(2 * i - 1)].GetValue(0), QVariant(i)) << i;
        ASSERT_EQ(many->dataNodes[std::size_t(2 * i)]->name, "L" + QByteArray::number(i)) << i;
    }
    EXPECT_EQ(many->dataNodes.back()->name, QByteArray("K0"));
    EXPECT_EQ(many->dataNodes.back().GetValue(0), QVariant(-7));
    const PContainerNode array = parse(dicts + " ] >>").GetSubContainer(QByteArray("A"));
    ASSERT_EQ(array->containers.size(), std::size_t(n));
    for (int i = 0; i < n; ++i) {
        ASSERT_EQ(array->containers[std::size_t(i)]->name, "[" + QByteArray::number(i) + "]") << i;
        ASSERT_EQ(array->containers[std::size_t(i)].GetDataNode(QByteArray("V")).GetValue(0), QVariant(i)) << i;
    }
    // Each key given again in turn, a hundred times: each repeat moves every other entry.
    QByteArray cycled = "<< ";
    // Each repeated key is then the oldest entry, so replacing it shifts the other 1999. Over 99
    // repeating rounds of 2000 keys that is about 396 million moves, for a text of about 1.7
    // million bytes.
    for (int round = 0; round < 100; ++round)
        for (int i = 0; i < 2000; ++i)
            cycled += "/K" + QByteArray::number(i) + " 1 ";
    try {
        parse(cycled + ">>");
        FAIL() << "cycled repeats accepted";
    } catch (const FF::FileFormatError& e) {
        EXPECT_EQ(e.message, QStringLiteral("Damaged file!"));
    }
    // A few repeats are read, the last value kept.
    const PContainerNode repeated = parse("<< /A 1 /B 2 /A 3 /C << >> /C << /D 4 >> >>");
    // The first A is removed and the new one appended, which leaves B in front of A. Containers
    // follow the same rule: the second C takes the place of the empty first one and is not merged
    // with it.
    ASSERT_EQ(repeated->dataNodes.size(), std::size_t(2));
    EXPECT_EQ(repeated->dataNodes[0]->name, QByteArray("B"));
    EXPECT_EQ(repeated.GetDataNode(QByteArray("A")).GetValue(0), QVariant(3));
    ASSERT_EQ(repeated->containers.size(), std::size_t(1));
    EXPECT_EQ(repeated.FindContainer("C").GetDataNode(QByteArray("D")).GetValue(0), QVariant(4));
}

// ---- descriptors ----

// Descriptor bytes from the published layout.
struct Desc {
    // The bytes built so far. Tests append item values here directly, straight after the matching
    // item() call.
    QByteArray b;
    // A four-letter id is written as a length of 0 and then the letters; other ids carry their
    // real length. "None" gives 00000000 and four bytes, while "textGridding" gives 0000000C and
    // twelve.
    void id(const QByteArray& s)
    {
        if (s.size() == 4) {
            be32(b, 0);
        } else {
            be32(b, std::uint32_t(s.size()));
        }
        b += s;
    }
    // Starts a descriptor. The count is taken on trust from the caller, so it must equal the
    // number of item() calls that follow, unless a test wants a damaged one.
    void head(const QByteArray& classId, std::uint32_t items)
    {
        be32(b, 1);
        be16(b, 0);
        id(classId);
        be32(b, items);
    }
    // Writes the key and type code but no value; the caller must add the value in the layout of
    // that type before the next item.
    void item(const QByteArray& key, const char (&type)[5])
    {
        id(key);
        be32(b, code(type));
    }
};

// The descriptor becomes a child of the returned container, named by its class id, so callers
// first fetch that child. Errors pass through to the caller. When given, end receives the position
// where reading stopped.
PContainerNode readDescriptorBytes(const QByteArray& bytes, qint64* end = nullptr)
{
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    FF::PsdFileStruct psd(&buffer, 1);
    PContainerNode parent;
    psd.ReadDescriptor(parent);
    if (end)
        *end = qint64(psd.Position());
    return parent;
}

TEST_F(PsdTextData, DescriptorItemsReadByTheirTypes)
{
    Desc d;
    d.head("TxLr", 6);
    d.item("Txt ", "TEXT");
    // The count is in UTF-16 units and includes the closing zero: h, i and 0 make 3. The reader
    // must drop that zero, as the expected text is just "hi".
    be32(d.b, 3);
    be16(d.b, 'h');
    be16(d.b, 'i');
    be16(d.b, 0);
    // An enum becomes a container named by the key, holding one data node whose name is the enum's
    // type id and whose value is the chosen id. Here key and type have the same name, which is why
    // the lookup below names it twice.
    d.item("textGridding", "enum");
    d.id("textGridding");
    d.id("None");
    d.item("Ornt", "enum");
    d.id("Ornt");
    d.id("Hrzn");
    d.item("flag", "bool");
    d.b.append('\x01');
    d.item("TextIndex", "long");
    be32(d.b, 7);
    d.item("EngineData", "tdta");
    const QByteArray text = "\n\nnot a dictionary";
    be32(d.b, std::uint32_t(text.size()));
    d.b += text;
    // Four bytes after the last item, which the reader must leave alone. The position check at the
    // end relies on them.
    d.b += "TAIL";
    qint64 end = 0;
    const PContainerNode parent = readDescriptorBytes(d.b, &end);
    const PContainerNode txlr = parent.GetSubContainer(QByteArray("TxLr"));
    EXPECT_EQ(txlr.GetDataNode(QByteArray("Txt ")).GetStringValue(0), QStringLiteral("hi"));
    EXPECT_EQ(txlr.FindContainer("textGridding").GetDataNode(QByteArray("textGridding")).GetByteArrayValue(0),
              QByteArray("None"));
    EXPECT_EQ(txlr.FindContainer("Ornt").GetDataNode(QByteArray("Ornt")).GetByteArrayValue(0), QByteArray("Hrzn"));
    EXPECT_EQ(txlr.GetDataNode(QByteArray("flag")).GetValue(0), QVariant(1));
    EXPECT_EQ(txlr.GetDataNode(QByteArray("TextIndex")).GetValue(0), QVariant(7u));
    // Raw data that is no dictionary adds nothing; reading resumes right after it.
    EXPECT_TRUE(txlr.GetSubContainer(QByteArray("EngineData")).IsEmpty());
    EXPECT_EQ(end, d.b.size() - 4);
}

// Items are found by key as they are added: a descriptor of many items costs in proportion to
// its length, every item kept in the order read, its dictionaries among them; repeats that
// would move items far more often than there are items make it damaged.
TEST_F(PsdTextData, DescriptorOfManyItemsKeepsTheirOrderAndRepeatsAreBounded)
{
    const int n = 20000;
    Desc d;
    d.head("Many", std::uint32_t(2 * n));
    for (int i = 0; i < n; ++i) {
        d.item("k" + QByteArray::number(i), "long");
        be32(d.b, std::uint32_t(i));
        d.item("t" + QByteArray::number(i), "tdta");
        const QByteArray text = "<< /V " + QByteArray::number(i) + " >>";
        be32(d.b, std::uint32_t(text.size()));
        d.b += text;
    }
    const PContainerNode many = readDescriptorBytes(d.b).GetSubContainer(QByteArray("Many"));
    // Plain items and dictionaries go into separate lists, so of the 40000 items each list gets
    // 20000, and item i is at index i in its own list.
    ASSERT_EQ(many->dataNodes.size(), std::size_t(n));
    ASSERT_EQ(many->containers.size(), std::size_t(n));
    for (int i = 0; i < n; ++i) {
        ASSERT_EQ(many->dataNodes[std::size_t(i)]->name, "k" + QByteArray::number(i)) << i;
        ASSERT_EQ(many->dataNodes[std::size_t(i)].GetValue(0), QVariant(unsigned(i))) << i;
        ASSERT_EQ(many->containers[std::size_t(i)]->name, "t" + QByteArray::number(i)) << i;
        ASSERT_EQ(many->containers[std::size_t(i)].GetDataNode(QByteArray("V")).GetValue(0), QVariant(i)) << i;
    }
    // Each key given again in turn, fifty times: each repeat moves every other item.
    Desc cycled;
    // The count must cover the repeats as well. After the first round each item shifts the other
    // 999, about 49 million moves for 50000 items.
    cycled.head("Cycl", 50 * 1000);
    for (int round = 0; round < 50; ++round)
        for (int i = 0; i < 1000; ++i) {
            cycled.item("k" + QByteArray::number(i), "long");
            be32(cycled.b, 1);
        }
    try {
        readDescriptorBytes(cycled.b);
        FAIL() << "cycled repeats accepted";
    } catch (const FF::FileFormatError& e) {
        EXPECT_EQ(e.message, QStringLiteral("Damaged file!"));
    }
}

TEST_F(PsdTextData, DescriptorWriterLaysOutIdsTextsAndItemOrder)
{
    PContainerNode desc("ABCDEF");
    PContainerNode orient("Ornt");
    orient.SetAttribute("Type", code("enum"));
    orient.AddNode(node("Ornt", QByteArray("Hrzn")));
    // The enum is added first on purpose. Its place in the expected bytes, after both data nodes,
    // shows that data nodes are written before containers whatever the order of adding.
    desc.AddNode(orient);
    // The three-letter key has to come out padded with a space to the four letters "Txt ".
    PDataNode text = node("Txt", QStringLiteral("ab"));
    text.SetAttribute("Type", code("TEXT"));
    desc.AddNode(text);
    PDataNode index = node("TextIndex", 5u);
    index.SetAttribute("Type", code("long"));
    desc.AddNode(index);
    std::uint64_t size = 0;
    const QByteArray out = written([&](FF::PsdFileStruct& psd) { size = psd.WriteDescriptor(desc); });
    Desc want;
    be32(want.b, 1);
    be16(want.b, 0);
    // The six-letter class id gets a zero byte appended, and its length counts it: 7. The
    // nine-letter key TextIndex below gets no such zero.
    be32(want.b, 7);
    want.b += QByteArray("ABCDEF\0", 7);
    be32(want.b, 3);
    want.item("Txt ", "TEXT");
    be32(want.b, 3);
    be16(want.b, 'a');
    be16(want.b, 'b');
    be16(want.b, 0);
    want.item("TextIndex", "long");
    be32(want.b, 5);
    want.item("Ornt", "enum");
    want.id("Ornt");
    want.id("Hrzn");
    EXPECT_EQ(out.toHex(' ').toStdString(), want.b.toHex(' ').toStdString());
    EXPECT_EQ(size, std::uint64_t(out.size()));
    // Read back: the six-byte class id without its zero.
    EXPECT_FALSE(readDescriptorBytes(out).GetSubContainer(QByteArray("ABCDEF")).IsEmpty());
}

TEST_F(PsdTextData, DamagedDescriptorsAreRefusedWithinTheirBlock)
{
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    std::vector<Case> cases;
    {
        Desc d; // a text count far past the data
        d.head("TxLr", 1);
        d.item("Txt ", "TEXT");
        // The count is in units of two bytes, so the size it asks for is nearly 4 GB. It must be
        // checked against the data before anything is allocated or read.
        be32(d.b, 0x7FFFFFFF);
        cases.push_back({"text count", d.b});
    }
    {
        Desc d; // a key length past the data
        d.head("TxLr", 1);
        // A length this close to the top of 32 bits would wrap around if added to a position in
        // 32-bit arithmetic and could then seem to fit.
        be32(d.b, 0xFFFFFFF0u);
        cases.push_back({"key length", d.b});
    }
    {
        Desc d; // raw data longer than the data
        d.head("TxLr", 1);
        d.item("EngineData", "tdta");
        // Declares 268435456 bytes where ten follow. The ten form a valid dictionary, so the
        // length itself must cause the refusal.
        be32(d.b, 0x10000000u);
        d.b += "<< /A 1 >>";
        cases.push_back({"raw length", d.b});
    }
    {
        Desc d; // a huge item count
        d.head("TxLr", 0xFFFFFFFFu);
        cases.push_back({"item count", d.b});
    }
    {
        Desc d; // Objc nested without end
        // Each level's only item is another descriptor, 2000 deep, and the innermost has no value.
        for (int i = 0; i < 2000; ++i) {
            d.head("Objc", 1);
            d.item("next", "Objc");
        }
        cases.push_back({"nesting", d.b});
    }
    for (const Case& c : cases) {
        try {
            readDescriptorBytes(c.bytes);
            ADD_FAILURE() << c.what << " accepted";
        } catch (const FF::FileFormatError& e) {
            const QString m = e.message;
            // Either message will do: some cases can be caught by a limit check and others by
            // running out of data. Any other exception type is not caught here and fails the test.
            EXPECT_TRUE(m == QStringLiteral("Damaged file!") || m == QStringLiteral("Read error!"))
                << c.what << ": " << m.toStdString();
        }
    }
}

// ---- the type-tool block ----

PContainerNode textTree()
{
    // Holds what one text layer needs: the two number lists at the top, the TxLr descriptor with
    // the EngineData text inside it, and the warp descriptor.
    PContainerNode tree;
    PDataNode transform;
    transform->name = "Transform";
    for (double v : {1.0, 0.0, 0.0, 1.0, 10.0, 45.0})
        transform.AddValue(v);
    tree.AddNode(transform);
    PDataNode rect;
    rect->name = "Rectangle";
    // These values are exact in a float, so the test can compare them without a tolerance after
    // the round trip.
    for (double v : {10.5, 20.0, 110.5, 60.0})
        rect.AddValue(QVariant::fromValue(float(v)));
    tree.AddNode(rect);

    PContainerNode txlr("TxLr");
    PDataNode text = node("Txt ", QString::fromUtf8("Щ ぜ (x)"));
    text.SetAttribute("Type", code("TEXT"));
    txlr.AddNode(text);
    PDataNode index = node("TextIndex", 0u);
    index.SetAttribute("Type", code("long"));
    txlr.AddNode(index);
    PContainerNode orient("Ornt");
    orient.SetAttribute("Type", code("enum"));
    orient.AddNode(node("Ornt", QByteArray("Hrzn")));
    txlr.AddNode(orient);
    PContainerNode engine("EngineData");
    // Here the tree changes format. Items above this container carry numeric type codes for the
    // descriptor, while nodes below it are written as EngineData text, where the type held in the
    // value decides the form.
    engine.SetAttribute("Type", code("tdta"));
    PContainerNode dict("EngineDict");
    PContainerNode editor("Editor");
    editor.AddNode(node("Text", QString::fromUtf8("Щ ぜ (x)\r")));
    dict.AddNode(editor);
    PContainerNode style("StyleRun");
    style.AddNode(arrayNode("RunLengthArray", {QVariant(9)}));
    PContainerNode runs("RunArray");
    runs.SetAttribute("Type", QByteArray("Array"));
    PContainerNode run("0");
    PContainerNode sheet("StyleSheet");
    PContainerNode data("StyleSheetData");
    data.AddNode(node("FontSize", 50.0));
    data.AddNode(node("FauxBold", true));
    sheet.AddNode(data);
    run.AddNode(sheet);
    runs.AddNode(run);
    style.AddNode(runs);
    dict.AddNode(style);
    engine.AddNode(dict);
    txlr.AddNode(engine);
    tree.AddNode(txlr);

    PContainerNode warp("warp");
    PContainerNode ws("warpStyle");
    ws.SetAttribute("Type", code("enum"));
    ws.AddNode(node("warpStyle", QByteArray("warpNone")));
    warp.AddNode(ws);
    PDataNode wv = node("warpValue", 0.0);
    wv.SetAttribute("Type", code("doub"));
    warp.AddNode(wv);
    tree.AddNode(warp);
    return tree;
}

TEST_F(PsdTextData, TypeToolBlockRoundTripsAndPsdToolsDecodesIt)
{
    FF::PSDLayerStruct record;
    record.textContainer = textTree();
    std::uint64_t size = 0;
    const QByteArray body = written([&](FF::PsdFileStruct& psd) { size = psd.WriteLayerTextData(record); });
    ASSERT_EQ(size, std::uint64_t(body.size()));
    // The block must have an even length, and the returned size includes any padding byte.
    EXPECT_EQ(size % 2, 0u);

    // Ours: a record with layer id 12 gets a tree named "12".
    QByteArray data = body + QByteArray(8, '\x7F');
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    FF::PsdFileStruct psd(&buffer, 1);
    FF::PSDLayerStruct read;
    read.layerId = 12;
    // The declared length covers eight filler bytes after the content. The reader must still end
    // at the block's end, or whatever follows in a file would be read from the wrong place.
    psd.ReadLayerTextData(read, std::uint32_t(body.size() + 8));
    EXPECT_EQ(psd.Position(), std::uint64_t(body.size() + 8));
    const PContainerNode tree = read.textContainer;
    EXPECT_EQ(tree->name, QByteArray("12"));
    EXPECT_EQ(tree.GetDataNode(QByteArray("Transform"))->values.size(), 6);
    EXPECT_EQ(tree.GetDataNode(QByteArray("Transform")).GetDoubleValue(5), 45.0);
    const PDataNode rect = tree.GetDataNode(QByteArray("Rectangle"));
    ASSERT_EQ(rect->values.size(), 4);
    EXPECT_EQ(rect.GetValue(0).userType(), int(QMetaType::Float));
    EXPECT_EQ(rect.GetDoubleValue(2), 110.5);
    EXPECT_FALSE(tree.GetSubContainer(QByteArray("warp")).IsEmpty());
    EXPECT_EQ(tree.FindContainer("TxLr").GetDataNode(QByteArray("Txt ")).GetStringValue(0),
              QString::fromUtf8("Щ ぜ (x)"));
    EXPECT_EQ(tree.FindContainer("TxLr/EngineData/EngineDict/Editor").GetDataNode(QByteArray("Text")).GetStringValue(0),
              QString::fromUtf8("Щ ぜ (x)\r"));
    EXPECT_EQ(tree.FindContainer("TxLr/EngineData/EngineDict/StyleRun/RunArray/[0]/StyleSheet/StyleSheetData")
                  .GetDataNode(QByteArray("FontSize"))
                  .GetDoubleValue(0),
              50.0);

    // psd-tools decodes the same body.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tysh.bin"));
    writeFile(path, body);
    // Prints the decoded values as one JSON object. A missing key or a failed decode raises an
    // exception, so Python exits with a nonzero code and the check on r.code reports its error
    // text. The trailing zero of the text is stripped here.
    const char* script = R"(
import sys, json
from psd_tools.psd.tagged_blocks import TypeToolObjectSetting
with open(sys.argv[1], 'rb') as f:
    t = TypeToolObjectSetting.read(f)
e = t.text_data[b'EngineData']
ed = e.value if not hasattr(e, 'value') or not isinstance(e.value, (bytes, bytearray)) else None
d = ed['EngineDict']
run = d['StyleRun']['RunArray'][0]['StyleSheet']['StyleSheetData']
print(json.dumps({
  'transform': list(t.transform),
  'classId': t.text_data.classID.decode('latin-1'),
  'txt': t.text_data[b'Txt '].value.rstrip('\x00'),
  'ornt': t.text_data[b'Ornt'].enum.decode('latin-1'),
  'editor': d['Editor']['Text'].value,
  'runs': [int(x) for x in d['StyleRun']['RunLengthArray']],
  'fontSize': float(run['FontSize']),
  'fauxBold': bool(run['FauxBold']),
  'warp': t.warp[b'warpStyle'].enum.decode('latin-1'),
}))
)";
    const ToolRun r = run(python(), {QStringLiteral("-c"), QString::fromUtf8(script), path});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QJsonObject o = QJsonDocument::fromJson(r.out).object();
    EXPECT_EQ(o[QStringLiteral("transform")].toArray(), QJsonArray({1.0, 0.0, 0.0, 1.0, 10.0, 45.0}));
    EXPECT_EQ(o[QStringLiteral("classId")].toString(), QStringLiteral("TxLr"));
    EXPECT_EQ(o[QStringLiteral("txt")].toString(), QString::fromUtf8("Щ ぜ (x)"));
    EXPECT_EQ(o[QStringLiteral("ornt")].toString(), QStringLiteral("Hrzn"));
    EXPECT_EQ(o[QStringLiteral("editor")].toString(), QString::fromUtf8("Щ ぜ (x)\r"));
    EXPECT_EQ(o[QStringLiteral("runs")].toArray(), QJsonArray({9}));
    EXPECT_EQ(o[QStringLiteral("fontSize")].toDouble(), 50.0);
    EXPECT_TRUE(o[QStringLiteral("fauxBold")].toBool());
    EXPECT_EQ(o[QStringLiteral("warp")].toString(), QStringLiteral("warpNone"));
}

TEST_F(PsdTextData, TypeToolBlockShorterThanItsContentIsDamaged)
{
    FF::PSDLayerStruct record;
    record.textContainer = textTree();
    const QByteArray body = written([&](FF::PsdFileStruct& psd) { psd.WriteLayerTextData(record); });
    // Declared lengths short of the content (the last byte may be padding), at a few cuts.
    for (int cut : {2, 17, body.size() / 2, body.size() - 1}) {
        // The buffer keeps the whole body and just the declared length is cut. The refusal must
        // therefore come from the block's limit, not from reaching the end of the data.
        QByteArray data = body;
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        FF::PsdFileStruct psd(&buffer, 1);
        FF::PSDLayerStruct read;
        try {
            psd.ReadLayerTextData(read, std::uint32_t(body.size() - cut));
            ADD_FAILURE() << "cut " << cut << " accepted";
        } catch (const FF::FileFormatError& e) {
            EXPECT_EQ(e.message, QStringLiteral("Damaged file!")) << cut;
        }
    }
    // An empty tree writes nothing.
    FF::PSDLayerStruct empty;
    // A record without a text tree yields neither bytes nor a size, so its caller gets 0 for such
    // a layer.
    EXPECT_EQ(written([&](FF::PsdFileStruct& psd) { EXPECT_EQ(psd.WriteLayerTextData(empty), 0u); }).size(), 0);
}

} // namespace
