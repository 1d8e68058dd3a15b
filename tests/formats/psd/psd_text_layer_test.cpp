// PSD text layers: fonts by PostScript name (fontconfig as the oracle), runs and placement read
// from type-tool trees written here as EngineData text, the tree built from a text layer, and
// the way back and forth through the type-tool block, with psd-tools reading what we write.
#include "../FormatsTestSupport.h"
#include "PsdTestSupport.h"

#include "document/DocumentData.h"
#include "document/LayerGroup.h"
#include "document/Snapshots.h"
#include "formats/registry/FileFormatManager.h"
#include "formats/psd/EngineDataText.h"
#include "formats/psd/PsdTextLayer.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QFile>
#include <QFontDatabase>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <climits>
#include <cmath>

using namespace PsdTest;

namespace {

// Checks text layers in both directions, from small pieces up to whole files. The reading tests
// change one part of a Record, have treeOf parse it into a type-tool tree, and pass that to
// PsdReadTextRuns or PsdTextHolder, which refuse what cannot be kept as text. The writing tests
// prepare a document with holderWith and format, run BuildTextEngineData and look at the resulting
// tree or its bytes. The round trip joins the two: build, write the block, read it, rebuild the
// holder, compare. The last test saves and loads a whole document with text kept and not kept.
class PsdTextLayer : public FormatsTestBase { };

using FF::PContainerNode;
using FF::PDataNode;
using Tavno::Document::TextLayer;

// Gives the EngineData form of a string: parentheses around big-endian UTF-16 with a byte order
// mark. A low byte equal to "(", ")" or "\" gets a backslash before it, or the parser would take
// it for the end of the string or an escape. Щ is U+0429, so it becomes 04 5C 29.
QByteArray wide(const QString& s)
{
    // The opening parenthesis and the two bytes of the byte order mark, FE FF.
    QByteArray b("(\xFE\xFF", 3);
    for (QChar c : s) {
        const ushort u = c.unicode();
        // Appended as a single char, so the zero high byte of Latin text stays in: "H" gives 00
        // 48.
        b.append(char(u >> 8));
        if ((u & 0xFF) == 0x28 || (u & 0xFF) == 0x29 || (u & 0xFF) == 0x5C)
            b.append('\\');
        b.append(char(u & 0xFF));
    }
    return b + ")";
}

// Asks fc-match for the family and prints the PostScript name alone, with no newline, so the
// result compares directly. fc-match answers with the nearest face when the family is not
// installed, so the name is an oracle just for families that are there.
QString fcPostScript(const QString& family)
{
    const ToolRun r = run(QStringLiteral("fc-match"), {QStringLiteral("-f"), QStringLiteral("%{postscriptname}"), family});
    EXPECT_EQ(r.code, 0);
    return QString::fromUtf8(r.out);
}

// The parts of a type-tool record as EngineData source. The defaults agree with one another and
// form a record that is accepted, so a test that changes one field knows what caused a refusal.
struct Record {
    QByteArray paragraphs = "[ << /ParagraphSheet << /Properties << /Justification 0 >> >> >> ]";
    // Counts the carriage return that ends the text: "Hello" and "\r" make 6. A test that changes
    // the text or the number of runs has to keep this in step, unless the mismatch is its subject.
    QByteArray paragraphLengths = "[ 6 ]";
    QByteArray styles = "[ << /StyleSheet << /StyleSheetData << /Font 0 /FontSize 24.0 >> >> >> ]";
    QByteArray styleLengths = "[ 6 ]";
    // Pasted as it stands into the Photoshop dictionary, so it must be one or more complete key
    // and value pairs.
    QByteArray shape = "/PointBase [ 0.0 0.0 ]";
    QString text = QStringLiteral("Hello\r");
    QByteArray ornt = "Hrzn";
    QByteArray warp = "warpNone";
    // The one entry of the FontSet, which "/Font 0" in a style sheet refers to.
    QByteArray font = "DejaVuSans";
};

// A type-tool tree as the reader sees one: EngineData parsed from text, enums as containers.
PContainerNode treeOf(const Record& r)
{
    // The nesting has to match the paths the reader follows; a dictionary closed too early or too
    // late would move the keys after it. Text and font name go through wide, as they are strings,
    // while the runs and the shape are already EngineData source.
    const QByteArray engine = "\n\n<< /EngineDict << /Editor << /Text " + wide(r.text) +
                              " >> /ParagraphRun << /RunLengthArray " + r.paragraphLengths + " /RunArray " +
                              r.paragraphs + " >> /StyleRun << /RunLengthArray " + r.styleLengths + " /RunArray " +
                              r.styles + " >> /Rendered << /Shapes << /Children [ << /Cookie << /Photoshop << " +
                              r.shape + " >> >> >> ] >> >> >> /ResourceDict << /FontSet [ << /Name " +
                              wide(QString::fromLatin1(r.font)) + " >> ] >> >>";
    PContainerNode root("7");
    PContainerNode txlr("TxLr");
    // QBuffer needs an array it may modify, and engine is const.
    QByteArray data = engine;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    FF::PsdFileStruct psd(&buffer, 1);
    FF::EPSParser parser(&psd, std::uint32_t(engine.size()));
    parser.GetTree("EngineData", txlr);
    // An enum is a container with a data node of the same name inside. Here, as for warpStyle
    // below, a node is filled before it is added to its parent, so nothing depends on whether
    // AddNode copies.
    PContainerNode ornt("Ornt");
    ornt.AddNode(PDataNode("Ornt", r.ornt));
    txlr.AddNode(ornt);
    root.AddNode(txlr);
    PContainerNode warp("warp");
    PContainerNode style("warpStyle");
    style.AddNode(PDataNode("warpStyle", r.warp));
    warp.AddNode(style);
    root.AddNode(warp);
    return root;
}

// The expected name comes from fontconfig at run time, not from a constant, so the test holds for
// whichever version of these fonts is installed.
TEST_F(PsdTextLayer, PostScriptNamesAreFontconfigsForTheFamily)
{
    for (const char* family : {"DejaVu Sans", "DejaVu Serif", "Liberation Sans", "Liberation Serif"}) {
        const QString name = FF::GetPostScriptFontName(QFont(QString::fromLatin1(family)));
        EXPECT_EQ(name, fcPostScript(QString::fromLatin1(family))) << family;
        // Every face of a family gives the family's one name.
        QFont bold(QString::fromLatin1(family));
        // 75 is bold on Qt 5's weight scale, where 50 is normal.
        bold.setWeight(75);
        EXPECT_EQ(FF::GetPostScriptFontName(bold), name) << family;
    }
    // A family fontconfig only substitutes: its name without spaces.
    EXPECT_EQ(FF::GetPostScriptFontName(QFont(QStringLiteral("No Such Family Qz"))), QStringLiteral("NoSuchFamilyQz"));
}

// Runs the derivation by itself, with no font database, so the results do not depend on installed
// fonts. The table fixes what is taken off (MT, PSMT, the style after the hyphen), where spaces go
// in, and which words raise a flag: "BoldItalicMT" raises both, while "Oblique" stays in the
// family as a word and leaves italic false.
TEST_F(PsdTextLayer, DerivedFamiliesFollowTheStoredName)
{
    struct Case {
        const char* name;
        const char* family;
        bool bold, italic;
    };
    const Case cases[] = {
        {"GridSansMT", "Grid Sans", false, false},
        {"OldBookSerifPSMT", "Old Book Serif", false, false},
        {"LineText-Regular", "Line Text", false, false},
        {"GridSans-BoldOblique", "Grid Sans Oblique", true, false},
        {"GridSans-BoldItalicMT", "Grid Sans", true, true},
        {"RegalSans", "al Sans", false, false},
        {"LiberationSans-Bold", "Liberation Sans", true, false},
    };
    for (const Case& c : cases) {
        // Fresh flags for each name, so that a true left by one case cannot pass for the result of
        // the next.
        bool bold = false, italic = false;
        EXPECT_EQ(FF::PsdDerivedFamily(QString::fromLatin1(c.name), &bold, &italic), QString::fromLatin1(c.family))
            << c.name;
        EXPECT_EQ(bold, c.bold) << c.name;
        EXPECT_EQ(italic, c.italic) << c.name;
    }
}

TEST_F(PsdTextLayer, FontsComeFromInstalledFacesOrTheDerivedFamily)
{
    // The face whose PostScript name is stored, at the first size the database lists for it.
    const QFont dejavu = FF::PsdFontForName(fcPostScript(QStringLiteral("DejaVu Sans")));
    EXPECT_EQ(dejavu.family(), QStringLiteral("DejaVu Sans"));
    QFontDatabase db;
    // The test does not know which style the lookup settled on, so the first size of any style
    // will do. The isEmpty check has to come first, because first() needs a list with an entry.
    bool listed = false;
    for (const QString& style : db.styles(QStringLiteral("DejaVu Sans")))
        listed = listed || (!db.pointSizes(QStringLiteral("DejaVu Sans"), style).isEmpty() &&
                            dejavu.pointSize() == db.pointSizes(QStringLiteral("DejaVu Sans"), style).first());
    EXPECT_TRUE(listed) << dejavu.pointSize();
    // No face carries this name: the family comes from the name, bold from "Bold".
    const QFont bold = FF::PsdFontForName(QStringLiteral("LiberationSans-Bold"));
    EXPECT_EQ(bold.family(), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(bold.weight(), 75);
    // A family nothing provides gives the application's font.
    EXPECT_EQ(FF::PsdFontForName(QStringLiteral("GridSans-BoldItalicMT")).family(), QGuiApplication::font().family());
}

// Tries style runs one property at a time to find where the reader gives up. A refusal is the
// return value false; the baseline shift is looked at just for accepted records.
TEST_F(PsdTextLayer, RunsAcceptOrRefuseTheRecord)
{
    struct Case {
        const char* what;
        QByteArray styles;
        QByteArray styleLengths;
        bool accepted;
        // The one shift expected for the whole text; it stays 0.0 in the refused cases, where it
        // is not compared.
        double shift;
    };
    // One entry of the style RunArray: font 0 plus the given keys. Entries are joined to make
    // several runs.
    auto sheet = [](const char* keys) {
        return QByteArray("<< /StyleSheet << /StyleSheetData << /Font 0 ") + keys + " >> >> >> ";
    };
    // The limits lie between neighbouring cases. A horizontal scale of 1.005 passes and 1.02 does
    // not. Shifts of 2 and 3 clash, but 2.0 and 2.00005 count as equal, and a sheet without the
    // key does not count as a shift of 0. One bad run is enough: AutoLeading false is in the
    // second of two. The number of lengths must match the number of sheets, so "[ 3 3 ]" with one
    // sheet is refused.
    const Case cases[] = {
        {"plain", "[ " + sheet("") + "]", "[ 6 ]", true, 0.0},
        {"AutoLeading false", "[ " + sheet("") + sheet("/AutoLeading false") + "]", "[ 3 3 ]", false, 0.0},
        {"HorizontalScale 1.02", "[ " + sheet("/HorizontalScale 1.02") + "]", "[ 6 ]", false, 0.0},
        {"HorizontalScale 1.005", "[ " + sheet("/HorizontalScale 1.005") + "]", "[ 6 ]", true, 0.0},
        {"VerticalScale 0.5", "[ " + sheet("/VerticalScale .5") + "]", "[ 6 ]", false, 0.0},
        {"shifts 2 and 3", "[ " + sheet("/BaselineShift 2.0") + sheet("/BaselineShift 3.0") + "]", "[ 3 3 ]", false,
         0.0},
        {"shifts 2, none, 2.00005",
         "[ " + sheet("/BaselineShift 2.0") + sheet("") + sheet("/BaselineShift 2.00005") + "]", "[ 2 2 2 ]", true,
         2.0},
        {"a run without its sheet", "[ " + sheet("") + "]", "[ 3 3 ]", false, 0.0},
    };
    const QList<QFont> fonts{QFont(QStringLiteral("DejaVu Sans"))};
    for (const Case& c : cases) {
        Record r;
        r.styles = c.styles;
        r.styleLengths = c.styleLengths;
        // New for each case, so no runs or shift remain from the one before.
        FF::PsdTextRuns runs;
        EXPECT_EQ(FF::PsdReadTextRuns(treeOf(r), fonts, 300.0, runs), c.accepted) << c.what;
        // The tolerance is tighter than the spread in the table: for shifts 2.0 and 2.00005 the
        // result must be the first, as 2.00005 is off by 5e-5.
        if (c.accepted)
            EXPECT_NEAR(runs.baselineShift, c.shift, 1e-6) << c.what;
    }
}

// Puts many properties into two paragraphs and two style runs and checks the Qt format each one
// becomes. The second entries are sparse on purpose of comparison: they show what is left unset
// when a key is missing or has no counterpart.
TEST_F(PsdTextLayer, RunFormatsCarryTheStoredValues)
{
    Record r;
    r.paragraphs = "[ << /ParagraphSheet << /Properties << /Justification 6 /FirstLineIndent 12.5 /StartIndent 3.0 "
                   "/EndIndent 4.0 >> >> >> << /ParagraphSheet << /Properties << /Justification 3 >> >> >> ]";
    r.paragraphLengths = "[ 3 3 ]";
    r.styles = "[ << /StyleSheet << /StyleSheetData << /Font 0 /FontSize 24.0 /FauxBold true /Underline true "
               "/FontCaps 2 /FontBaseline 1 /FillColor << /Type 1 /Values [ 1.0 1.0 0.0 0.0 ] >> >> >> >> "
               "<< /StyleSheet << /StyleSheetData << /Font 1 /FontCaps 1 /FauxItalic true >> >> >> ]";
    r.styleLengths = "[ 3 3 ]";
    // One font for a record that also asks for index 1, so the second style run points past the
    // end of the list.
    const QList<QFont> fonts{QFont(QStringLiteral("DejaVu Sans"))};
    FF::PsdTextRuns runs;
    // 300.0 is the resolution that turns stored pixels into points: 24 * 72 / 300 = 5.76. The
    // asserts on the sizes come before any indexing, as an index past the end would crash the test
    // program instead of failing the test.
    ASSERT_TRUE(FF::PsdReadTextRuns(treeOf(r), fonts, 300.0, runs));
    ASSERT_EQ(runs.blocks.size(), 2u);
    EXPECT_EQ(runs.blocks[0].alignment(), Qt::AlignJustify);
    EXPECT_EQ(runs.blocks[0].textIndent(), 12.5);
    EXPECT_EQ(runs.blocks[0].leftMargin(), 3.0);
    EXPECT_EQ(runs.blocks[0].rightMargin(), 4.0);
    // Justification 3 sets no alignment at all. alignment() could not show this, because Qt
    // answers left when the property is missing, so the property itself is asked for.
    EXPECT_FALSE(runs.blocks[1].hasProperty(QTextFormat::BlockAlignment));
    // The stored number of the first paragraph is kept next to the Qt alignment, which says just
    // "justify".
    EXPECT_EQ(runs.firstJustification, 6);
    ASSERT_EQ(runs.chars.size(), 2u);
    // 24 pixels at 300 dots per inch.
    EXPECT_NEAR(runs.chars[0].fontPointSize(), 5.76, 1e-9);
    EXPECT_EQ(runs.chars[0].fontWeight(), 75);
    EXPECT_TRUE(runs.chars[0].fontUnderline());
    EXPECT_EQ(runs.chars[0].fontCapitalization(), QFont::AllUppercase);
    EXPECT_EQ(runs.chars[0].verticalAlignment(), QTextCharFormat::AlignSuperScript);
    // The values are alpha first, then red, green, blue: 1 1 0 0 is opaque red. Read as red,
    // green, blue, alpha it would be a transparent yellow.
    EXPECT_EQ(runs.chars[0].foreground().color(), QColor(255, 0, 0, 255));
    // A font index past the list sets no font; small capitals read as mixed case.
    EXPECT_FALSE(runs.chars[1].hasProperty(QTextFormat::FontFamily));
    EXPECT_EQ(runs.chars[1].fontCapitalization(), QFont::MixedCase);
    EXPECT_TRUE(runs.chars[1].fontItalic());
}

// A null holder is the sign that a layer cannot be kept as editable text. The first half collects
// such records; the second shows that the unchanged record and a box are accepted, so the refusals
// come from the changed fields.
TEST_F(PsdTextLayer, RecordsTheModelCannotShowStayRaster)
{
    struct Case {
        const char* what;
        Record record;
    };
    std::vector<Case> cases;
    Record vertical;
    vertical.ornt = "Vrtc";
    cases.push_back({"vertical", vertical});
    Record warped;
    warped.warp = "warpArc";
    cases.push_back({"warped", warped});
    // Neither PointBase nor BoxBounds, so nothing says where the text stands.
    Record noAnchor;
    noAnchor.shape = "/Other 1";
    cases.push_back({"no anchor", noAnchor});
    // Just the final carriage return, and since that is dropped, no text remains.
    Record empty;
    empty.text = QStringLiteral("\r");
    cases.push_back({"empty text", empty});
    // The paragraph lengths cover "ab\rcd" and its end, 3 + 3 = 6, but the style lengths stop
    // after 2. The characters from the carriage return on have no style, and the record is
    // refused.
    Record earlyStyles;
    earlyStyles.paragraphs = "[ << /ParagraphSheet << /Properties << >> >> >> << /ParagraphSheet << /Properties << "
                             "/Justification 0 >> >> >> ]";
    earlyStyles.paragraphLengths = "[ 3 3 ]";
    earlyStyles.styleLengths = "[ 2 ]";
    earlyStyles.text = QStringLiteral("ab\rcd");
    cases.push_back({"style runs ending early", earlyStyles});
    for (const Case& c : cases) {
        Tavno::Detail::PointT<int> offset(0, 0);
        EXPECT_FALSE(FF::PsdTextHolder(treeOf(c.record), {72.0, 72.0}, offset)) << c.what;
    }
    Record plain;
    Tavno::Detail::PointT<int> offset(5, 6);
    const TextLayer::HolderPtr holder = FF::PsdTextHolder(treeOf(plain), {72.0, 72.0}, offset);
    ASSERT_TRUE(holder);
    // The final carriage return is dropped.
    EXPECT_EQ(holder->document->toPlainText(), QStringLiteral("Hello"));
    // The anchor (0, 0) is added to the offset that came in, so (5, 6) stays.
    EXPECT_EQ(offset, (Tavno::Detail::PointT<int>(5, 6)));
    // For a box, the first two numbers become the offset and the last two the size. The offset
    // goes in as (5, 6) and comes out as (10, 20), not as the sum (15, 26).
    Record box;
    box.shape = "/BoxBounds [ 10.0 20.0 300.0 120.0 ]";
    const TextLayer::HolderPtr boxed = FF::PsdTextHolder(treeOf(box), {72.0, 72.0}, offset);
    ASSERT_TRUE(boxed);
    EXPECT_EQ(boxed->box, (Tavno::Detail::SizeT<int>(300, 120)));
    EXPECT_EQ(offset, (Tavno::Detail::PointT<int>(10, 20)));
    // The document wraps its lines at the width of the box.
    EXPECT_EQ(boxed->document->textWidth(), 300.0);
}

// Checks the edge of the int range from both sides: sums and single values that do not fit are
// refused, and values right at the ends are kept.
TEST_F(PsdTextLayer, PlacesPastWholePixelsStayRaster)
{
    // Without a transform the anchor is the layer's offset: one that int cannot hold would
    // wrap round (2e9 + 2e9 to -294967296, 3e9 to -1294967296) and put the text elsewhere.
    const struct {
        const char* shape;
        // The offset before the call. In the first two cases both parts fit an int and just their
        // sum, 4e9 or -4e9, does not; in the others the stored value alone is too large.
        Tavno::Detail::PointT<int> offset;
    } cases[] = {
        {"/PointBase [ 2000000000.0 0.0 ]", {2000000000, 0}},
        {"/PointBase [ 0.0 -2000000000.0 ]", {0, -2000000000}},
        {"/PointBase [ 3000000000.0 0.0 ]", {0, 0}},
        {"/PointBase [ 0.0 -1.0e30 ]", {0, 0}},
        {"/BoxBounds [ 3000000000.0 20.0 300.0 120.0 ]", {0, 0}},
        {"/BoxBounds [ 10.0 20.0 5000000000.0 120.0 ]", {0, 0}},
    };
    for (const auto& c : cases) {
        Record r;
        r.shape = c.shape;
        Tavno::Detail::PointT<int> offset = c.offset;
        EXPECT_FALSE(FF::PsdTextHolder(treeOf(r), {72.0, 72.0}, offset)) << c.shape;
        // A refusal must leave the offset as it was, since the layer then stays raster and still
        // needs its place.
        EXPECT_EQ(offset, c.offset) << c.shape;
    }
    // At the ends of the range the text keeps its place (the values are read in single
    // precision: these two are exact).
    Record edge;
    // 147483520 + 2000000000 = 2147483520, and -147483648 - 2000000000 = INT_MIN. INT_MAX itself
    // cannot be reached this way: single precision has steps of 16 here, so 147483647 would be
    // read as 147483648, and the sum would be one too many.
    edge.shape = "/PointBase [ 147483520.0 -147483648.0 ]";
    Tavno::Detail::PointT<int> offset(2000000000, -2000000000);
    ASSERT_TRUE(FF::PsdTextHolder(treeOf(edge), {72.0, 72.0}, offset));
    EXPECT_EQ(offset, (Tavno::Detail::PointT<int>(2147483520, INT_MIN)));
}

// The transform maps the start of the baseline, not the corner of the layer. With offset (10, 30)
// and ascent 15, upright text has its anchor at y = 30 + 15 = 45. For point text the alignment
// moves x along the width of 100: 10, 60 or 110.
TEST_F(PsdTextLayer, TransformsAreBuiltFromTheLayer)
{
    struct Case {
        const char* what;
        double rotation;
        int alignment;
        bool box;
        // The two axes first, four numbers, then the anchor's x and y.
        double want[6];
    };
    // A box ignores the alignment, so right-aligned text still starts at x = 10. Alignment is
    // compared as a whole value: centre combined with a vertical flag counts as left. For the
    // quarter turn, the text of 100 by 20 covers x from -20 to 0 about its origin; moving that
    // left edge to 10 puts the origin at (30, 30), and the baseline start, 15 below it before the
    // turn, lands at (15, 30).
    const Case cases[] = {
        {"left", 0.0, Qt::AlignLeft, false, {1.0, 0.0, 0.0, 1.0, 10.0, 45.0}},
        {"centred", 0.0, Qt::AlignHCenter, false, {1.0, 0.0, 0.0, 1.0, 60.0, 45.0}},
        {"right", 0.0, Qt::AlignRight, false, {1.0, 0.0, 0.0, 1.0, 110.0, 45.0}},
        {"centred with a vertical flag", 0.0, Qt::AlignHCenter | Qt::AlignTop, false, {1.0, 0.0, 0.0, 1.0, 10.0, 45.0}},
        {"box", 0.0, Qt::AlignRight, true, {1.0, 0.0, 0.0, 1.0, 10.0, 45.0}},
        {"quarter turn", 90.0, Qt::AlignLeft, false, {6.123233995736766e-17, 1.0, -1.0, 6.123233995736766e-17, 15.0, 30.0}},
    };
    for (const Case& c : cases) {
        FF::PsdTextPlacement p;
        p.rotation = c.rotation;
        p.offset = {10, 30};
        double t[6];
        FF::PsdTextTransform(p, 100.0, 20.0, 15.0, c.alignment, c.box, t);
        // The four axis values must match exactly, so the cosine of 90 degrees has to stay 6.1e-17
        // and not be rounded to 0. The anchor has a small tolerance.
        for (int i = 0; i < 6; ++i)
            EXPECT_NEAR(t[i], c.want[i], i < 4 ? 0.0 : 1e-12) << c.what << " value " << i;
    }
}

// The reverse of the test above, for text 120 wide and 40 high with ascent 30: from the matrix
// back to rotation, scale and the top left corner of the transformed bounds.
TEST_F(PsdTextLayer, TransformsAreReadIntoPlacement)
{
    struct Case {
        const char* what;
        double t[6];
        bool ok;
        double rotation, scaleX, scaleY;
        int x, y;
    };
    // Upright, y is the anchor less the ascent: 50 - 30 = 20, and at double scale 0 - 60. In the
    // quarter turn the origin is at (130, 50) and the height of 40 extends to the left, so x is
    // 90. A mirror image gives a negative x scale, not a rotation, and its bounds start at -120.
    // The refused matrices have zero or parallel axes (1 * 1 - 1 * 1 = 0) or a value that is not a
    // number.
    const Case cases[] = {
        {"identity", {1, 0, 0, 1, 100, 50}, true, 0.0, 1.0, 1.0, 100, 20},
        {"quarter turn", {0, 1, -1, 0, 100, 50}, true, 90.0, 1.0, 1.0, 90, 50},
        {"doubled", {2, 0, 0, 2, 0, 0}, true, 0.0, 2.0, 2.0, 0, -60},
        {"mirrored", {-1, 0, 0, 1, 0, 0}, true, 0.0, -1.0, 1.0, -120, -30},
        {"degenerate", {0, 0, 0, 0, 0, 0}, false, 0, 0, 0, 0, 0},
        {"parallel axes", {1, 1, 1, 1, 0, 0}, false, 0, 0, 0, 0, 0},
        {"not finite", {NAN, 0, 0, 1, 0, 0}, false, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        FF::PsdTextPlacement p;
        // An assert, because the fields compared below mean nothing if the answer was wrong. After
        // an expected refusal they are skipped.
        ASSERT_EQ(FF::PsdTextFromTransform(c.t, 120.0, 40.0, 30.0, 0, false, p), c.ok) << c.what;
        if (!c.ok)
            continue;
        EXPECT_NEAR(p.rotation, c.rotation, 1e-9) << c.what;
        EXPECT_NEAR(p.scale.x, c.scaleX, 1e-12) << c.what;
        EXPECT_NEAR(p.scale.y, c.scaleY, 1e-12) << c.what;
        EXPECT_EQ(p.shear.x, 0.0) << c.what;
        EXPECT_EQ(p.offset, (Tavno::Detail::PointT<int>(c.x, c.y))) << c.what;
    }
}

// A text holder as the text tool leaves one: plain text, then formats per range.
TextLayer::HolderPtr holderWith(const QString& text, double dpi)
{
    TextLayer::HolderPtr holder(new TextLayer::sDataHolder);
    holder->document->setDefaultFont(QFont(QStringLiteral("DejaVu Sans"), 12));
    // Qt's default margin of 4 would move the text away from the corner and add to the measured
    // size.
    holder->document->setDocumentMargin(0);
    holder->document->setPlainText(text);
    holder->SetDPI({dpi, dpi});
    return holder;
}

// Merges f into the characters from "from" up to but not including "to"; properties f does not set
// keep their values. A paragraph break takes one position, so in "ab\ncd" the "c" is at 3.
void format(TextLayer::HolderPtr& holder, int from, int to, const QTextCharFormat& f)
{
    QTextCursor c(holder->document);
    c.setPosition(from);
    c.setPosition(to, QTextCursor::KeepAnchor);
    c.mergeCharFormat(f);
}

// Checks the tree straight from the builder, before any bytes are written. The text is "ab" in
// bold and "cd" plain, in two paragraphs.
TEST_F(PsdTextLayer, BuilderSplitsTextIntoParagraphAndStyleRuns)
{
    TextLayer::HolderPtr holder = holderWith(QStringLiteral("ab\ncd"), 300.0);
    QTextCharFormat bold;
    bold.setFontWeight(75);
    format(holder, 0, 2, bold);
    FF::PSDLayerStruct record;
    FF::BuildTextEngineData(record, holder);
    const PContainerNode tree = record.textContainer;
    // The key has four characters, the last a space. Qt's paragraph break is stored as a carriage
    // return, both here and in the Editor text below.
    EXPECT_EQ(tree.FindContainer("TxLr").GetDataNode(QByteArray("Txt ")).GetStringValue(0), QStringLiteral("ab\rcd"));
    const PContainerNode dict = tree.FindContainer("TxLr/EngineData/EngineDict");
    EXPECT_EQ(dict.FindContainer("Editor").GetDataNode(QByteArray("Text")).GetStringValue(0), QStringLiteral("ab\rcd"));
    const PDataNode paragraphs = dict.FindContainer("ParagraphRun").GetDataNode(QByteArray("RunLengthArray"));
    // "ab" and its break make 3, and "cd" and the closing return make 3, although the stored text
    // ends at "d". The lengths add up to one more than the text.
    EXPECT_EQ(paragraphs->values, (QVector<QVariant>{3, 3}));
    const PDataNode styles = dict.FindContainer("StyleRun").GetDataNode(QByteArray("RunLengthArray"));
    // The bold was set on two characters, yet its run is 3 long: the paragraph break goes with the
    // text before it.
    EXPECT_EQ(styles->values, (QVector<QVariant>{3, 3}));
    // Weight 75 on a regular face is synthetic bold; weight 50 is not: two entries, one name.
    const PContainerNode set = tree.FindContainer("TxLr/EngineData/ResourceDict/FontSet");
    // An assert, since the two entries are read by index below.
    ASSERT_EQ(set->containers.size(), 2u);
    EXPECT_EQ(set.GetSubContainer(0).GetDataNode(QByteArray("Synthetic")).GetValue(0), QVariant(2));
    EXPECT_EQ(set.GetSubContainer(1).GetDataNode(QByteArray("Synthetic")).GetValue(0), QVariant(0));
    EXPECT_EQ(set.GetSubContainer(0).GetDataNode(QByteArray("Name")).GetStringValue(0),
              fcPostScript(QStringLiteral("DejaVu Sans")));
    // 12 pt at 300 dpi is 50 pixels.
    EXPECT_EQ(dict.FindContainer("StyleRun/RunArray/0/StyleSheet/StyleSheetData")
                  .GetDataNode(QByteArray("FontSize"))
                  .GetValue(0),
              QVariant(50.0));

    // One format over both paragraphs: one run of 6.
    TextLayer::HolderPtr plain = holderWith(QStringLiteral("ab\ncd"), 72.0);
    // A record of its own, so nothing built from the first holder can show up in the run lengths.
    FF::PSDLayerStruct single;
    FF::BuildTextEngineData(single, plain);
    EXPECT_EQ(single.textContainer.FindContainer("TxLr/EngineData/EngineDict/StyleRun")
                  .GetDataNode(QByteArray("RunLengthArray"))
                  ->values,
              (QVector<QVariant>{6}));
}

// Writes the EngineData part of a built tree to bytes, so that tests can check the exact text.
// QBuffer writes straight into the array, so no flush is needed before the return.
QByteArray engineText(const PContainerNode& tree)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::ReadWrite);
    FF::PsdFileStruct psd(&buffer, 1);
    FF::EPSGenerator g(&psd);
    g.WriteRootContainer(tree.FindContainer("TxLr/EngineData"));
    return out;
}

// Compares bytes, not values, so that indentation, the order of the keys and the number format are
// checked too.
TEST_F(PsdTextLayer, BuilderWritesBoxTextShape)
{
    TextLayer::HolderPtr holder = holderWith(QStringLiteral("boxed"), 72.0);
    // A size for the box is what makes this box text; the other holders in the builder tests leave
    // it unset.
    holder->box = {300, 120};
    FF::PSDLayerStruct record;
    FF::BuildTextEngineData(record, holder);
    const QByteArray text = engineText(record.textContainer);
    // Photoshop sits seven dictionaries deep: its entries carry seven tabs.
    EXPECT_TRUE(text.contains("\t\t\t\t\t\t\t/ShapeType 1\n\t\t\t\t\t\t\t/BoxBounds [ 0.0 0.0 300.0 120.0 ]\n"))
        << text.toStdString();
    // Box text carries BoxBounds in place of the anchor point, never both.
    EXPECT_FALSE(text.contains("PointBase"));
    // Numbers below 1 lose their leading zero, and whole ones keep one decimal place.
    EXPECT_TRUE(text.contains("/WordSpacing [ .8 1.0 1.33 ]"));
}

// Sends one styled, rotated and scaled text through the writer and back through our reader, once
// as point text and once as a box, and then lets psd-tools read the same bytes. The second reader
// catches mistakes our writer and reader might share.
TEST_F(PsdTextLayer, TextLayersRoundTripThroughTheTypeToolBlock)
{
    // The characters are chosen for their bytes: Щ is U+0429 and ぜ is U+305C, whose low bytes are
    // ")" and "\", and "(x)" has real parentheses. Any of them would break the string if it were
    // written without an escape.
    const QString text = QString::fromUtf8("Bold Щ\nitalic ぜ (x)\nright");
    TextLayer::HolderPtr holder = holderWith(text, 300.0);
    QTextCharFormat bold;
    bold.setFontWeight(75);
    bold.setForeground(QColor(200, 10, 30));
    format(holder, 0, 6, bold);
    QTextCharFormat italic;
    italic.setFontItalic(true);
    italic.setForeground(QColor(0, 128, 255));
    italic.setFontPointSize(20.5);
    // Positions 7 to 14, "italic ぜ"; the " (x)" after it keeps the default format.
    format(holder, 7, 15, italic);
    // A new cursor stands at 0, so the first block becomes centred. After the move to the end the
    // last block is set, and the middle one keeps its defaults for comparison.
    QTextCursor c(holder->document);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    centred.setTextIndent(7.5);
    centred.setLeftMargin(3.0);
    c.setBlockFormat(centred);
    c.movePosition(QTextCursor::End);
    QTextBlockFormat right;
    right.setAlignment(Qt::AlignRight);
    right.setRightMargin(9.0);
    c.setBlockFormat(right);
    holder->rotation = 30.0f;
    holder->scale = {1.5, 1.5};

    // Point text goes first: h may refer to the same holder, and a box set in an earlier pass
    // would then still be there.
    for (bool box : {false, true}) {
        TextLayer::HolderPtr h = holder;
        if (box)
            h->box = {400, 300};
        FF::PSDLayerStruct record;
        record.offset = {40, 70};
        record.layerId = 3;
        FF::BuildTextEngineData(record, h);
        QByteArray body;
        {
            // Scoped so that the writing buffer and its file object are gone before body is opened
            // again for reading.
            QBuffer buffer(&body);
            buffer.open(QIODevice::ReadWrite);
            FF::PsdFileStruct psd(&buffer, 1);
            psd.WriteLayerTextData(record);
        }
        QBuffer buffer(&body);
        buffer.open(QIODevice::ReadOnly);
        FF::PsdFileStruct psd(&buffer, 1);
        FF::PSDLayerStruct read;
        read.offset = {40, 70};
        psd.ReadLayerTextData(read, std::uint32_t(body.size()));
        Tavno::Detail::PointT<int> offset = read.offset;
        // The resolution has to be the one the holder was built with. Sizes are stored in pixels,
        // so 20.5 points would come back about four times as large if read at 72.
        const TextLayer::HolderPtr back = FF::PsdTextHolder(read.textContainer, {300.0, 300.0}, offset);
        ASSERT_TRUE(back) << box;
        EXPECT_EQ(back->document->toPlainText(), text) << box;
        EXPECT_EQ(back->box, h->box) << box;
        EXPECT_NEAR(back->rotation, 30.0, 1e-4) << box;
        EXPECT_NEAR(back->scale.x, 1.5, 1e-6) << box;
        EXPECT_NEAR(back->scale.y, 1.5, 1e-6) << box;
        EXPECT_NEAR(back->shear.x, 0.0, 1e-6) << box;
        // Offsets are whole pixels while the rotated bounds are not, so rounding may move the text
        // by one.
        EXPECT_LE(std::abs(offset.x - 40), 1) << box;
        EXPECT_LE(std::abs(offset.y - 70), 1) << box;
        // Formats per character and per block.
        for (QTextBlock a = h->document->begin(), b = back->document->begin(); a.isValid() && b.isValid();
             a = a.next(), b = b.next()) {
            // The loop stops at the end of the shorter document, but the equal plain text checked
            // above means both have the same blocks.
            EXPECT_EQ(a.blockFormat().alignment(), b.blockFormat().alignment()) << box;
            EXPECT_EQ(a.blockFormat().textIndent(), b.blockFormat().textIndent()) << box;
            EXPECT_EQ(a.blockFormat().leftMargin(), b.blockFormat().leftMargin()) << box;
            EXPECT_EQ(a.blockFormat().rightMargin(), b.blockFormat().rightMargin()) << box;
        }
        // charFormat describes the character before the cursor, except at the start of a block,
        // where it takes the one after. So 1 and 5 fall in the bold text, 8 and 12 in the italic,
        // and 20 on the "r" of "right".
        for (int pos : {1, 5, 8, 12, 20}) {
            QTextCursor ca(h->document), cb(back->document);
            ca.setPosition(pos);
            cb.setPosition(pos);
            const QTextCharFormat fa = ca.charFormat(), fb = cb.charFormat();
            EXPECT_NEAR(fa.font().pointSizeF(), fb.font().pointSizeF(), 1e-3) << box << " at " << pos;
            // Compares whether the text is bold, not the exact weight; 50 is normal.
            EXPECT_EQ(fa.font().weight() > 50, fb.font().weight() > 50) << box << " at " << pos;
            EXPECT_EQ(fa.font().italic(), fb.font().italic()) << box << " at " << pos;
            EXPECT_EQ(fa.font().family(), fb.font().family()) << box << " at " << pos;
            const QColor ka = fa.foreground().color(), kb = fb.foreground().color();
            // Allows one step of an 8-bit channel.
            EXPECT_LE(std::abs(ka.redF() - kb.redF()), 1.0 / 255) << box << " at " << pos;
            EXPECT_LE(std::abs(ka.greenF() - kb.greenF()), 1.0 / 255) << box << " at " << pos;
            EXPECT_LE(std::abs(ka.blueF() - kb.blueF()), 1.0 / 255) << box << " at " << pos;
        }

        // psd-tools reads the same block: its text, run lengths and font names.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("tysh.bin"));
        writeFile(path, body);
        // Prints the parts of interest as one JSON object. Point text has no BoxBounds, so the
        // script gives an empty list for it instead of failing.
        const char* script = R"(
import sys, json
from psd_tools.psd.tagged_blocks import TypeToolObjectSetting
with open(sys.argv[1], 'rb') as f:
    t = TypeToolObjectSetting.read(f)
ed = t.text_data[b'EngineData'].value
d = ed['EngineDict']
print(json.dumps({
  'text': d['Editor']['Text'].value,
  'paragraphs': [int(x) for x in d['ParagraphRun']['RunLengthArray']],
  'styles': [int(x) for x in d['StyleRun']['RunLengthArray']],
  'fonts': [f['Name'].value for f in ed['ResourceDict']['FontSet']],
  'box': [float(x) for x in d['Rendered']['Shapes']['Children'][0]['Cookie']['Photoshop'].get('BoxBounds', [])],
}))
)";
        const ToolRun r = run(python(), {QStringLiteral("-c"), QString::fromUtf8(script), path});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        const QJsonObject o = QJsonDocument::fromJson(r.out).object();
        QString stored = text;
        stored.replace(QLatin1Char('\n'), QLatin1Char('\r'));
        EXPECT_EQ(o[QStringLiteral("text")].toString(), stored);
        int paragraphSum = 0, styleSum = 0;
        for (const QJsonValue& v : o[QStringLiteral("paragraphs")].toArray())
            paragraphSum += v.toInt();
        for (const QJsonValue& v : o[QStringLiteral("styles")].toArray())
            styleSum += v.toInt();
        // The text has 25 UTF-16 units, breaks included, and the lengths must add up to 26,
        // because the closing return is counted but not stored.
        EXPECT_EQ(paragraphSum, text.size() + 1);
        EXPECT_EQ(styleSum, text.size() + 1);
        // Bold and italic are synthetic here, so the font entries differ in their flags and share
        // one name.
        for (const QJsonValue& v : o[QStringLiteral("fonts")].toArray())
            EXPECT_EQ(v.toString(), fcPostScript(QStringLiteral("DejaVu Sans")));
        if (box)
            EXPECT_EQ(o[QStringLiteral("box")].toArray(), QJsonArray({0.0, 0.0, 400.0, 300.0}));
    }
}

// A document of two text layers (a layered save needs two), rendered as the text tool renders.
Doc::snapshots_t textDocument(const QString& text)
{
    Doc::shared_ptr<Doc::DocumentData> d(new Doc::DocumentData);
    const SizeT<int> size(160, 60);
    d->SetChannelSet(DS::ChannelSet::standardChannels(DS::CS_RGB, true));
    d->SetChannelType(DS::CT_UInt8);
    d->SetSize(size);
    Doc::ActiveLayers active;
    for (const QString& name : {QStringLiteral("words"), QStringLiteral("more")}) {
        TextLayer::HolderPtr holder = holderWith(text, 72.0);
        // The plane gets the document's channels and size before UpdateRasterPlane is called, so
        // that the raster matches the document it goes into.
        holder->plane = DS::PixelPlane(d->GetChannelSet(), DS::CT_UInt8, size);
        holder->UpdateRasterPlane(Tavno::Detail::tRegion<int>(), size, QAbstractTextDocumentLayout::PaintContext());
        Doc::shared_ptr<Doc::Layer> made(new TextLayer);
        // The pointer has the base type that internalAddLayer works with; the cast is valid
        // because the object was created as a TextLayer just above.
        static_cast<TextLayer*>(made.get())->SetDataHolder(holder);
        made->SetName(name);
        made->SetOffset({12, 9});
        // Called for both layers, so the one added last, "more", ends up active.
        active.SetSingleActiveLayer(d->internalAddLayer(made, 0, 0, Doc::IM_Above));
    }
    Doc::snapshots_t states;
    Doc::SnapshotInfo info(d, QString());
    // The active layers are set before the info goes into the list, which holds its own copy.
    info.SetActiveLayers(active);
    states.snapshots.push_back(info);
    return states;
}

// One capability flag, set before the save, decides both ways: with it the file has a type-tool
// block and opens as text layers, without it there is no such block and the layers open as raster.
TEST_F(PsdTextLayer, SavedTextLayersOpenAsTextOnlyWhenTextIsKept)
{
    QTemporaryDir dir;
    const QString text = QString::fromUtf8("Two words\nЩ ぜ");
    for (bool keep : {true, false}) {
        FF::FileFormatManager registry(false, true, false, false, false);
        registry.SetLoadingCapabilities(keep ? FF::LoadCapabilityFlags(FF::KeepTextLayers) : FF::LoadCapabilityFlags());
        // The flag becomes a number in the name, text1.psd and text0.psd, so the second pass
        // cannot read the first one's file.
        const QString path = dir.filePath(QStringLiteral("text%1.psd").arg(keep));
        Doc::snapshots_t states = textDocument(text);
        DS::PixelPlane merged(DS::ChannelSet::standardChannels(DS::CS_RGB, false), DS::CT_UInt8, SizeT<int>(160, 60));
        FF::FileSaveOptionsBase::ptr_t options = registry.GetNativeSaveOptions(path, states, merged);
        ASSERT_TRUE(options);
        ASSERT_TRUE(registry.Save(options, nullptr)) << registry.LastError().toStdString();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // Looks for the signature and key of the type-tool block in the raw file, which tests the
        // save separately from the load.
        EXPECT_EQ(file.readAll().contains("8BIMTySh"), keep);
        Doc::snapshots_t back;
        ASSERT_TRUE(registry.LoadData(path, back, nullptr)) << registry.LastError().toStdString();
        ASSERT_EQ(back.snapshots.size(), 1u);
        const auto& children = back.snapshots[0].document->GetRootGroup()->Children();
        ASSERT_EQ(children.size(), 2u);
        for (const auto& child : children) {
            const Doc::Layer& layer = *child;
            // Asserted, because the cast to TextLayer below is valid just for text layers.
            ASSERT_EQ(layer.LayerType(), keep ? Doc::LT_Text : Doc::LT_Raster);
            // Accepts either name, as the order of the children is not the subject here.
            EXPECT_TRUE(layer.Name() == QStringLiteral("words") || layer.Name() == QStringLiteral("more"));
            if (!keep)
                continue;
            const auto& holder = static_cast<const TextLayer&>(layer).DataHolder();
            ASSERT_TRUE(holder);
            EXPECT_EQ(holder->document->toPlainText(), text);
            // The offset set in textDocument was (12, 9); one pixel is allowed for rounding when
            // the place is worked out from the stored transform.
            EXPECT_LE(std::abs(layer.Offset().x - 12), 1);
            EXPECT_LE(std::abs(layer.Offset().y - 9), 1);
        }
    }
}

} // namespace
