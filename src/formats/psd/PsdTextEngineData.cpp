// The type-tool tree of a text layer for saving: transform, text descriptor with its EngineData
// (paragraph and style runs, grid, rendered shape, resources, fonts) and the warp descriptor.
#include "formats/psd/PsdTextLayer.h"

#include "core/matrix/MatrixOperations.h"
#include "formats/psd/PSDLayerStruct.h"

#include <QFontMetricsF>
#include <QRawFont>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace Tavno::Document::FileFormat {

using Detail::PointT;

namespace {

constexpr int kTEXT = 0x54455854;
constexpr int kLong = 0x6C6F6E67;
constexpr int kDoub = 0x646F7562;
constexpr int kEnum = 0x656E756D;
constexpr int kTdta = 0x74647461;

// Shared by array() and arrayContainer(), so a list written as one data node and a list written as
// a container of entries carry the same "Type" attribute.
const QByteArray kArray("Array");

PDataNode value(const char* name, const QVariant& v) { return PDataNode(QByteArray(name), v); }

// Builds a data node that holds several values under one key. With an empty list it still gets its
// name and "Type", which is how the RunLengthArray nodes start before their lengths are added one
// by one.
PDataNode array(const char* name, std::initializer_list<QVariant> values)
{
    PDataNode d;
    d->name = name;
    d.SetAttribute("Type", kArray);
    for (const QVariant& v : values)
        d.AddValue(v);
    return d;
}

// Keeps the number a float inside the QVariant. A bare literal such as 0.0 would make a double
// variant, so calls with and without f() store different types.
QVariant f(float v) { return QVariant::fromValue(v); }

// The entries added to this container are themselves containers named "0", "1" and so on;
// PsdFontList and PsdReadTextRuns look them up by that position, as in "RunArray/[0]".
PContainerNode arrayContainer(const char* name)
{
    PContainerNode c{QByteArray(name)};
    c.SetAttribute("Type", kArray);
    return c;
}

// An enumeration takes two levels: a container under the key, and in it one data node whose name
// is the enumeration's type and whose value is the choice. PsdTextHolder reads it back the same
// way, for example "/TxLr/Ornt" and then the node "Ornt".
PContainerNode enumItem(const char* key, const char* type, const char* v)
{
    PContainerNode c{QByteArray(key)};
    c.SetAttribute("Type", kEnum);
    c.AddNode(value(type, QByteArray(v)));
    return c;
}

// Alpha comes first in "Values", before red, green and blue. PsdReadTextRuns relies on that order:
// index 0 is its alpha and 1 to 3 are the colour. The container has no name until named() gives it
// one.
PContainerNode colour(double a, double r, double g, double b)
{
    PContainerNode c;
    c.AddNode(value("Type", 1));
    c.AddNode(array("Values", {a, r, g, b}));
    return c;
}

PContainerNode named(const char* name, PContainerNode c)
{
    c->name = name;
    return c;
}

// The paragraph attributes every sheet shares after the first four.
void paragraphTail(PContainerNode& p, bool floatIndents)
{
    (void)floatIndents;
    p.AddNode(value("SpaceBefore", f(0.0f)));
    p.AddNode(value("SpaceAfter", f(0.0f)));
    p.AddNode(value("AutoHyphenate", true));
    p.AddNode(value("HyphenatedWordSize", 6));
    p.AddNode(value("PreHyphen", 2));
    p.AddNode(value("PostHyphen", 2));
    p.AddNode(value("ConsecutiveHyphens", 8));
    p.AddNode(value("Zone", f(36.0f)));
    p.AddNode(array("WordSpacing", {f(0.8f), f(1.0f), f(1.33f)}));
    p.AddNode(array("LetterSpacing", {f(0.0f), f(0.0f), f(0.0f)}));
    p.AddNode(array("GlyphSpacing", {f(1.0f), f(1.0f), f(1.0f)}));
    p.AddNode(value("AutoLeading", f(1.2f)));
    p.AddNode(value("LeadingType", 0));
    p.AddNode(value("Hanging", false));
    p.AddNode(value("Burasagari", false));
    p.AddNode(value("KinsokuOrder", 0));
    p.AddNode(value("EveryLineComposer", false));
}

// Goes both into the default run data and into each paragraph element, so the two stay alike.
PContainerNode adjustments()
{
    PContainerNode a{QByteArray("Adjustments")};
    a.AddNode(array("Axis", {f(1.0f), f(0.0f), f(1.0f)}));
    a.AddNode(array("XY", {f(0.0f), f(0.0f)}));
    return a;
}

// The style sheet keys after "Font" .. "FauxItalic" up to the colours, with the two that differ.
void styleTail(PContainerNode& s, double leading, int baselineDirection, int caps, int baseline, bool underline,
               bool strike)
{
    // Several of these constants keep the text readable by PsdReadTextRuns: it refuses a run whose
    // AutoLeading is false, whose horizontal or vertical scale is more than 0.01 away from 1, or
    // whose BaselineShift differs from that of the first run.
    s.AddNode(value("AutoLeading", true));
    s.AddNode(value("Leading", leading));
    s.AddNode(value("HorizontalScale", 1.0));
    s.AddNode(value("VerticalScale", 1.0));
    s.AddNode(value("Tracking", 0));
    s.AddNode(value("AutoKerning", true));
    s.AddNode(value("Kerning", 0));
    s.AddNode(value("BaselineShift", 0.0));
    s.AddNode(value("FontCaps", caps));
    s.AddNode(value("FontBaseline", baseline));
    s.AddNode(value("Underline", underline));
    s.AddNode(value("Strikethrough", strike));
    s.AddNode(value("Ligatures", true));
    s.AddNode(value("DLigatures", false));
    s.AddNode(value("BaselineDirection", baselineDirection));
    s.AddNode(value("Tsume", 0.0));
    s.AddNode(value("StyleRunAlignment", 2));
    s.AddNode(value("Language", 0));
    s.AddNode(value("NoBreak", false));
    s.AddNode(value("FillFlag", true));
    s.AddNode(value("StrokeFlag", false));
    s.AddNode(value("FillFirst", false));
    s.AddNode(value("YUnderline", 1));
    s.AddNode(value("OutlineWidth", 1.0));
}

// Each number becomes one UTF-16 unit, so a list can hold only characters up to 0xFFFF.
QString units(std::initializer_list<ushort> list)
{
    QString s;
    for (ushort u : list)
        s.append(QChar(u));
    return s;
}

// Synthetic flags of a run: weight and style the face of the family does not carry itself
// (bit 0 of the head table's macStyle: bold, bit 1: italic).
int syntheticFlags(const QFont& font)
{
    // Starts from what the format asks for, on the scale where 50 is normal and 75 is bold; any
    // weight above 50 counts as bold. The head table below can only clear these flags, never set
    // them.
    bool bold = font.weight() > 50;
    bool italic = font.style() != QFont::StyleNormal;
    // The raw font is made from the family name alone, without weight or style, so it is the
    // family's default face whose own flags are checked.
    const QRawFont raw = QRawFont::fromFont(QFont(font.family()));
    const QByteArray head = raw.isValid() ? raw.fontTable("head") : QByteArray();
    // macStyle is a big-endian 16-bit field at bytes 44 and 45 of the head table, so its low bits
    // sit in byte 45 and the table must have at least 46 bytes. Without a readable table the
    // requested flags stand as they are.
    if (head.size() > 45) {
        const unsigned char macStyle = static_cast<unsigned char>(head.at(45));
        if (macStyle & 1)
            bold = false;
        if (macStyle & 2)
            italic = false;
    }
    // Bold is bit 2 and italic bit 1 here, the reverse of macStyle, where bold is 1 and italic 2.
    // Bold italic text on a plain face gives 3; if the face is already bold, 1 is left.
    // PsdFontList decodes the same bits.
    return (bold ? 2 : 0) | (italic ? 1 : 0);
}

} // namespace

// Turns a placement into the six transform numbers. The linear part is rotation, shear and scale
// multiplied together; the translation is chosen so that the transformed text bounds start at
// placement.offset. PsdTextFromTransform goes the other way, so the anchor, the corners and the
// order of out must match in both.
void PsdTextTransform(const PsdTextPlacement& placement, double w, double h, double baseline, int alignment,
                      bool boxText, double out[6])
{
    // The angle in radians as the product first, then the quotient; cos 90 degrees stays 6.1e-17.
    const double radians = placement.rotation * 3.141592653589793 / 180.0;
    const double c = std::cos(radians), s = std::sin(radians);
    MatrixDynamic<double> r(Detail::SizeT<int>(2, 2)), sh(Detail::SizeT<int>(2, 2)), k(Detail::SizeT<int>(2, 2));
    r.row(0)[0] = c;
    r.row(0)[1] = -s;
    r.row(1)[0] = s;
    r.row(1)[1] = c;
    sh.row(0)[0] = 1.0;
    sh.row(0)[1] = placement.shear.x;
    sh.row(1)[0] = placement.shear.y;
    sh.row(1)[1] = 1.0;
    k.row(0)[0] = placement.scale.x;
    k.row(1)[1] = placement.scale.y;
    // A point is scaled first, then sheared, then rotated, and the order matters. With no
    // rotation, shear.x 0.5 and scale (2, 3), the rows of m are (2, 1.5) and (0, 3); scaling after
    // the shear would give 1 instead of 1.5.
    const MatrixDynamic<double> m = (r * sh) * k;
    // For point text the origin lies on the alignment point of the line: the left edge, the middle
    // or the right edge. Box text is measured from its left edge whatever the alignment. At a
    // width of 200, centred point text runs from -100 to 100.
    double anchor = 0.0;
    if (!boxText)
        anchor = alignment == Qt::AlignHCenter ? w * 0.5 : alignment == Qt::AlignRight ? w : 0.0;
    // The local origin is on the first baseline with y pointing down, so the top edge is at
    // -baseline and the bottom edge at h - baseline.
    const PointT<double> corners[] = {m * PointT<double>(-anchor, h - baseline), m * PointT<double>(-anchor, -baseline),
                                      m * PointT<double>(w - anchor, -baseline),
                                      m * PointT<double>(w - anchor, h - baseline)};
    // After a rotation or a mirroring any corner can be the leftmost or topmost one, so all four
    // are compared.
    double minX = corners[0].x, minY = corners[0].y;
    for (const PointT<double>& p : corners) {
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
    }
    // The matrix goes out column by column: first the image of the x axis, then that of the y
    // axis. Swapping out[1] and out[2] would turn a rotation the opposite way.
    out[0] = m.row(0)[0];
    out[1] = m.row(1)[0];
    out[2] = m.row(0)[1];
    out[3] = m.row(1)[1];
    // Example: no rotation, scale 1, size 200 by 50, baseline 40, centred, offset (10, 20). The
    // smallest corner is (-100, -40), so the translation is (110, 60), the point where the middle
    // of the first baseline lies.
    out[4] = placement.offset.x - minX;
    out[5] = placement.offset.y - minY;
}

// Collects runs and fonts from the document in one pass, works out the transform, and then writes
// the tree from these lists. holderPtr and its document are used without a check, so the caller
// must pass a filled holder. Keys and paths are the ones that PsdTextHolder, PsdFontList and
// PsdReadTextRuns look up; a name changed here must change there too.
void BuildTextEngineData(PSDLayerStruct& record, const TextLayer::HolderPtr& holderPtr)
{
    const TextLayer::sDataHolder& holder = *holderPtr;
    const QTextDocument& doc = *holder.document;
    // Both sides must be positive for box text; anything else is point text. PsdTextHolder applies
    // the same test after reading.
    const bool boxText = holder.box.width > 0 && holder.box.height > 0;

    // Layer text, paragraph runs, style runs and fonts.
    QString text = doc.toPlainText();
    // One character replaces one character, so the run lengths counted from the document still fit
    // the string.
    text.replace(QLatin1Char('\n'), QLatin1Char('\r'));
    // Two groups of parallel lists: paragraphLengths goes with blocks, and styleLengths goes with
    // chars and fontIndex. An entry added to one list of a group must be added to the others,
    // since they are later read by the same index.
    std::vector<int> paragraphLengths;
    std::vector<QTextBlockFormat> blocks;
    std::vector<int> styleLengths;
    std::vector<QTextCharFormat> chars;
    std::vector<int> fontIndex;
    std::vector<PSDFont> fonts;
    for (QTextBlock b = doc.begin(); b != doc.end(); b = b.next()) {
        // A block's length includes its separator, also for the last block, whose separator
        // toPlainText() leaves out. "ab" and "cd" give lengths 3 and 3, a sum of 6, while the
        // string has 5 characters.
        paragraphLengths.push_back(b.length());
        blocks.push_back(b.blockFormat());
        // What remains after subtracting the fragments is the block's separator, which belongs to
        // no fragment but must still be counted in a style run.
        int rest = b.length();
        for (QTextBlock::iterator it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const int n = fragment.length();
            const QTextCharFormat format = fragment.charFormat();
            rest -= n;
            // Equal neighbours are merged, even across a paragraph border. For "ab" and "cd" in
            // one format the run grows 2, 3, 5, 6 and ends at the same sum as the paragraph
            // lengths.
            if (!chars.empty() && format == chars.back()) {
                styleLengths.back() += n;
                continue;
            }
            PSDFont entry;
            entry.postScriptName = GetPostScriptFontName(format.font());
            entry.syntheticStyle = syntheticFlags(format.font());
            // Fonts are kept once each, in order of first use. A new entry gets its index only
            // after the search, and that index is its position in the list.
            auto found = std::find(fonts.begin(), fonts.end(), entry);
            if (found == fonts.end()) {
                entry.index = int(fonts.size());
                fonts.push_back(entry);
                // push_back may move the vector's storage, which would leave the iterator from the
                // search dangling, so it is taken anew.
                found = fonts.end() - 1;
            }
            styleLengths.push_back(n);
            chars.push_back(format);
            fontIndex.push_back(found->index);
        }
        if (rest != 0) {
            // A first paragraph without text has no run yet: its separator opens one.
            if (chars.empty()) {
                const QTextCharFormat format = b.charFormat();
                PSDFont entry;
                entry.postScriptName = GetPostScriptFontName(format.font());
                entry.syntheticStyle = syntheticFlags(format.font());
                fonts.push_back(entry);
                // Opened with length 0 because the line after this block adds the separator. A
                // document with one empty paragraph so ends up with paragraph lengths {1} and
                // style lengths {1}.
                styleLengths.push_back(0);
                chars.push_back(format);
                fontIndex.push_back(0);
            }
            // The separator goes to the last open run, so an empty paragraph further down
            // lengthens the run before it and opens none of its own.
            styleLengths.back() += 1;
        }
    }

    double baseline = 0.0;
    // For box text the first baseline is ascent plus leading less the height of the "^" glyph, the
    // same formula as in PsdTextHolder. The two must agree, or a saved layer would move vertically
    // when it is read again.
    if (boxText && !chars.empty()) {
        const QFontMetricsF metrics(chars.front().font(), const_cast<QImage*>(&holder.device));
        baseline = metrics.ascent() + metrics.leading() - metrics.tightBoundingRect(QStringLiteral("^")).height();
    } else if (doc.begin().isValid() && doc.begin().layout() && doc.begin().layout()->lineCount() > 0) {
        // Point text takes the first line as the layout has placed it, so this needs a document
        // that is already laid out; with no line in the layout the baseline stays 0.
        const QTextLine line = doc.begin().layout()->lineAt(0);
        baseline = line.ascent() + line.leading();
    }
    baseline = std::max(baseline, 0.0);

    PContainerNode root = record.textContainer;

    PsdTextPlacement placement;
    placement.rotation = double(holder.rotation);
    placement.scale = holder.scale;
    placement.shear = holder.shear;
    placement.offset = record.offset;
    // The size is that of the text before rotation, shear and scale; PsdTextTransform applies
    // those to its corners.
    const Detail::SizeT<int> size = holder.BoundsSize();
    double t[6];
    // A paragraph without an alignment property gives 0 here, which matches neither centre nor
    // right and so anchors at the left edge. Only the first paragraph decides the anchor.
    PsdTextTransform(placement, size.width, size.height, baseline,
                     blocks.empty() ? 0 : blocks.front().intProperty(QTextFormat::BlockAlignment), boxText, t);
    PDataNode transform;
    transform->name = "Transform";
    for (double v : t)
        transform.AddValue(v);
    PDataNode rectangle;
    rectangle->name = "Rectangle";
    for (int i = 0; i < 4; ++i)
        rectangle.AddValue(0.0);
    root.AddNode(transform);
    root.AddNode(rectangle);

    // Each container from here on is filled completely before it is added to its parent, so keep
    // additions to a node above the line that hands it over.
    PContainerNode txlr{QByteArray("TxLr")};
    PDataNode txt = value("Txt ", text);
    txt.SetAttribute("Type", kTEXT);
    txlr.AddNode(txt);
    PDataNode index = value("TextIndex", 0);
    index.SetAttribute("Type", kLong);
    txlr.AddNode(index);
    txlr.AddNode(enumItem("textGridding", "textGridding", "None"));
    // PsdTextHolder accepts only "Hrzn" as the orientation when one is given.
    txlr.AddNode(enumItem("Ornt", "Ornt", "Hrzn"));
    txlr.AddNode(enumItem("AntA", "Annt", "antiAliasSharp"));
    PContainerNode engineData{QByteArray("EngineData")};
    engineData.SetAttribute("Type", kTdta);
    PContainerNode engineDict{QByteArray("EngineDict")};
    engineDict.AddNode(value("AntiAlias", 4));
    engineDict.AddNode(value("UseFractionalGlyphWidths", true));
    PContainerNode editor{QByteArray("Editor")};
    // The same string as in "Txt " above. The run lengths count characters of this text, and this
    // is the copy PsdTextHolder reads.
    editor.AddNode(value("Text", text));
    engineDict.AddNode(editor);

    // Paragraph runs.
    PContainerNode paragraphRun{QByteArray("ParagraphRun")};
    {
        PDataNode lengths = array("RunLengthArray", {});
        for (int n : paragraphLengths)
            lengths.AddValue(n);
        paragraphRun.AddNode(lengths);
        paragraphRun.AddNode(value("IsJoinable", 1));
        PContainerNode defaults{QByteArray("DefaultRunData")};
        PContainerNode sheet{QByteArray("ParagraphSheet")};
        sheet.AddNode(value("DefaultStyleSheet", 0));
        sheet.AddNode(PContainerNode(QByteArray("Properties")));
        defaults.AddNode(sheet);
        defaults.AddNode(adjustments());
        paragraphRun.AddNode(defaults);
        PContainerNode runArray = arrayContainer("RunArray");
        // One element per paragraph length, named by its position. PsdReadTextRuns gives up on the
        // whole text if a length has no element with properties.
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            const QTextBlockFormat& b = blocks[i];
            // Without the property the value is 0 and counts as left. The codes 0, 1, 2 and 6 for
            // left, right, centre and justified are those that PsdReadTextRuns turns back into Qt
            // alignments.
            int alignment = b.intProperty(QTextFormat::BlockAlignment);
            if (alignment == 0)
                alignment = Qt::AlignLeft;
            const int justification = alignment == Qt::AlignRight     ? 1
                                      : alignment == Qt::AlignHCenter ? 2
                                      : alignment == Qt::AlignJustify ? 6
                                                                      : 0;
            PContainerNode element{QByteArray::number(int(i))};
            PContainerNode elementSheet{QByteArray("ParagraphSheet")};
            elementSheet.AddNode(value("DefaultStyleSheet", 0));
            PContainerNode properties{QByteArray("Properties")};
            properties.AddNode(value("Justification", justification));
            properties.AddNode(value("FirstLineIndent", b.doubleProperty(QTextFormat::TextIndent)));
            properties.AddNode(value("StartIndent", b.doubleProperty(QTextFormat::BlockLeftMargin)));
            properties.AddNode(value("EndIndent", b.doubleProperty(QTextFormat::BlockRightMargin)));
            paragraphTail(properties, false);
            elementSheet.AddNode(properties);
            element.AddNode(elementSheet);
            element.AddNode(adjustments());
            runArray.AddNode(element);
        }
        paragraphRun.AddNode(runArray);
    }
    engineDict.AddNode(paragraphRun);

    // Style runs.
    PContainerNode styleRun{QByteArray("StyleRun")};
    {
        PDataNode lengths = array("RunLengthArray", {});
        for (int n : styleLengths)
            lengths.AddValue(n);
        styleRun.AddNode(lengths);
        styleRun.AddNode(value("IsJoinable", 2));
        PContainerNode defaults{QByteArray("DefaultRunData")};
        PContainerNode sheet{QByteArray("StyleSheet")};
        sheet.AddNode(PContainerNode(QByteArray("StyleSheetData")));
        defaults.AddNode(sheet);
        styleRun.AddNode(defaults);
        PContainerNode runArray = arrayContainer("RunArray");
        // One element per style length, in the same order as the lengths written above.
        for (std::size_t i = 0; i < chars.size(); ++i) {
            const QTextCharFormat& format = chars[i];
            const QFont font = format.font();
            const int flags = fonts[std::size_t(fontIndex[i])].syntheticStyle;
            PContainerNode data{QByteArray("StyleSheetData")};
            data.AddNode(value("Font", fontIndex[i]));
            // Points become pixels at the vertical resolution: 12 points at 144 dpi are written as
            // 24. PsdReadTextRuns multiplies by 72 / dpi and gets 12 again.
            data.AddNode(value("FontSize", font.pointSizeF() * holder.dpi.y / 72.0));
            // Set only if the run asks for bold and its font entry says the face does not bring
            // it; a family whose default face is bold itself gets false. Italic follows the same
            // rule.
            data.AddNode(value("FauxBold", font.weight() > 50 && (flags & 2)));
            data.AddNode(value("FauxItalic", font.style() != QFont::StyleNormal && (flags & 1)));
            const int capitalization = format.intProperty(QTextFormat::FontCapitalization);
            const int vertical = format.intProperty(QTextFormat::TextVerticalAlignment);
            styleTail(data, 0.01, 1,
                      capitalization == QFont::AllUppercase ? 2 : capitalization == QFont::SmallCaps ? 1 : 0,
                      vertical == QTextCharFormat::AlignSuperScript ? 1
                      : vertical == QTextCharFormat::AlignSubScript ? 2
                                                                    : 0,
                      font.underline(), font.strikeOut());
            // A format without a foreground yields Qt's default brush, whose colour is opaque
            // black, so a run with no colour of its own is written as black.
            const QColor fill = format.brushProperty(QTextFormat::ForegroundBrush).color();
            data.AddNode(named("FillColor", colour(fill.alphaF(), fill.redF(), fill.greenF(), fill.blueF())));
            data.AddNode(named("StrokeColor", colour(1.0, 0.0, 0.0, 0.0)));
            PContainerNode runSheet{QByteArray("StyleSheet")};
            runSheet.AddNode(data);
            PContainerNode element{QByteArray::number(int(i))};
            element.AddNode(runSheet);
            runArray.AddNode(element);
        }
        styleRun.AddNode(runArray);
    }
    engineDict.AddNode(styleRun);

    // Grid and rendered shape.
    PContainerNode grid{QByteArray("GridInfo")};
    grid.AddNode(value("GridIsOn", false));
    grid.AddNode(value("ShowGrid", false));
    grid.AddNode(value("GridSize", 18.0));
    grid.AddNode(value("GridLeading", 22.0));
    grid.AddNode(value("AlignLineHeightToGridFlags", false));
    // Alpha comes first in colour(), so the last argument, 1.0, is blue and not opacity.
    grid.AddNode(named("GridColor", colour(0.0, 0.0, 0.0, 1.0)));
    grid.AddNode(named("GridLeadingFillColor", colour(0.0, 0.0, 0.0, 1.0)));
    engineDict.AddNode(grid);
    // Written in the shape, the "Photoshop" node and its "Base", and it has to agree with the
    // choice between BoxBounds and PointBase below.
    const int shapeType = boxText ? 1 : 0;
    PContainerNode rendered{QByteArray("Rendered")};
    rendered.AddNode(value("Version", 1));
    PContainerNode shapes{QByteArray("Shapes")};
    shapes.AddNode(value("WritingDirection", 0));
    PContainerNode children = arrayContainer("Children");
    // The name "0" is part of the path by which PsdTextHolder finds the "Photoshop" node; without
    // that node the layer is not read as text.
    PContainerNode shape{QByteArray("0")};
    shape.AddNode(value("ShapeType", shapeType));
    shape.AddNode(value("Procession", 0));
    PContainerNode lines{QByteArray("Lines")};
    lines.AddNode(value("WritingDirection", 0));
    lines.AddNode(array("Children", {}));
    shape.AddNode(lines);
    PContainerNode cookie{QByteArray("Cookie")};
    PContainerNode photoshop{QByteArray("Photoshop")};
    photoshop.AddNode(value("ShapeType", shapeType));
    PContainerNode base{QByteArray("Base")};
    base.AddNode(value("ShapeType", shapeType));
    base.AddNode(array("TransformPoint0", {1.0, 0.0}));
    base.AddNode(array("TransformPoint1", {0.0, 1.0}));
    base.AddNode(array("TransformPoint2", {0.0, 0.0}));
    photoshop.AddNode(base);
    // Exactly one of the two is written, and PsdTextHolder tells box text from point text by it.
    // The box starts at (0, 0), so its last two values are width and height. The position itself
    // is in the "Transform" node.
    if (boxText)
        photoshop.AddNode(array("BoxBounds", {0.0, 0.0, double(holder.box.width), double(holder.box.height)}));
    else
        photoshop.AddNode(array("PointBase", {0.0, 0.0}));
    cookie.AddNode(photoshop);
    shape.AddNode(cookie);
    children.AddNode(shape);
    shapes.AddNode(children);
    rendered.AddNode(shapes);
    engineDict.AddNode(rendered);
    engineData.AddNode(engineDict);

    // Resources.
    PContainerNode resources{QByteArray("ResourceDict")};
    // Index 0 matches the single entry named "0" that the style sheet set and the paragraph sheet
    // set each get below.
    resources.AddNode(value("TheNormalStyleSheet", 0));
    resources.AddNode(value("TheNormalParagraphSheet", 0));
    resources.AddNode(value("SuperscriptSize", 0.583));
    resources.AddNode(value("SuperscriptPosition", 0.333));
    resources.AddNode(value("SubscriptSize", 0.583));
    resources.AddNode(value("SubscriptPosition", 0.333));
    resources.AddNode(value("SmallCapSize", 0.7));
    {
        const QString hardStart = units(
            {0x3001, 0x3002, 0xFF0C, 0xFF0E, 0x30FB, 0xFF1A, 0xFF1B, 0xFF1F, 0xFF01, 0x30FC, 0x2015, 0x2019, 0x201D,
             0xFF09, 0x3015, 0xFF3D, 0xFF5D, 0x3009, 0x300B, 0x300D, 0x300F, 0x3011, 0x30FD, 0x30FE, 0x309D, 0x309E,
             0x3005, 0x3041, 0x3043, 0x3045, 0x3047, 0x3049, 0x3063, 0x3083, 0x3085, 0x3087, 0x308E, 0x30A1, 0x30A3,
             0x30A5, 0x30A7, 0x30A9, 0x30C3, 0x30E3, 0x30E5, 0x30E7, 0x30EE, 0x30F5, 0x30F6, 0x309B, 0x309C, 0x003F,
             0x0021, 0x0029, 0x005D, 0x007D, 0x002C, 0x002E, 0x003A, 0x003B, 0x2103, 0x2109, 0x00A2, 0xFF05, 0x2030});
        const QString hardEnd = units({0x2018, 0x201C, 0xFF08, 0x3014, 0xFF3B, 0xFF5B, 0x3008, 0x300A, 0x300C, 0x300E,
                                       0x3010, 0x0028, 0x005B, 0x007B, 0xFFE5, 0xFF04, 0x00A3, 0xFF20, 0x00A7, 0x3012,
                                       0xFF03});
        const QString softStart =
            units({0x3001, 0x3002, 0xFF0C, 0xFF0E, 0x30FB, 0xFF1A, 0xFF1B, 0xFF1F, 0xFF01, 0x2019, 0x201D, 0xFF09, 0x3015,
                   0xFF3D, 0xFF5D, 0x3009, 0x300B, 0x300D, 0x300F, 0x3011, 0x30FD, 0x30FE, 0x309D, 0x309E, 0x3005});
        // Takes the first 11 units of hardEnd, up to and including 0x3010. Reordering hardEnd or
        // inserting near its front changes the soft set as well.
        const QString softEnd = hardEnd.left(11);
        const QString keep = units({0x2015, 0x2025});
        const QString hanging = units({0x3001, 0x3002, 0x002E, 0x002C});
        PContainerNode kinsoku = arrayContainer("KinsokuSet");
        const struct {
            const char* name;
            QString start, end;
        } sets[] = {{"PhotoshopKinsokuHard", hardStart, hardEnd}, {"PhotoshopKinsokuSoft", softStart, softEnd}};
        int n = 0;
        for (const auto& set : sets) {
            PContainerNode entry{QByteArray::number(n++)};
            entry.AddNode(value("Name", QString::fromLatin1(set.name)));
            entry.AddNode(value("NoStart", set.start));
            entry.AddNode(value("NoEnd", set.end));
            entry.AddNode(value("Keep", keep));
            entry.AddNode(value("Hanging", hanging));
            kinsoku.AddNode(entry);
        }
        resources.AddNode(kinsoku);
        PContainerNode mojikumi = arrayContainer("MojiKumiSet");
        // Entries are named from 0 but the internal names count from 1, so entry "0" holds the
        // name ending in 1 and entry "3" the one ending in 4.
        for (int i = 0; i < 4; ++i) {
            PContainerNode entry{QByteArray::number(i)};
            entry.AddNode(value("InternalName", QStringLiteral("Photoshop6MojiKumiSet%1").arg(i + 1)));
            mojikumi.AddNode(entry);
        }
        resources.AddNode(mojikumi);
        PContainerNode paragraphSheets = arrayContainer("ParagraphSheetSet");
        PContainerNode entry{QByteArray("0")};
        entry.AddNode(value("Name", QStringLiteral("Normal RGB")));
        entry.AddNode(value("DefaultStyleSheet", 0));
        PContainerNode properties{QByteArray("Properties")};
        properties.AddNode(value("Justification", 0));
        properties.AddNode(value("FirstLineIndent", f(0.0f)));
        properties.AddNode(value("StartIndent", f(0.0f)));
        properties.AddNode(value("EndIndent", f(0.0f)));
        paragraphTail(properties, true);
        entry.AddNode(properties);
        paragraphSheets.AddNode(entry);
        resources.AddNode(paragraphSheets);
    }
    {
        // The document's default font, not a run's, supplies the weight, style, underline and
        // strikeout of the default sheet, while "Font" 0 refers to the first font met in the text.
        const QFont font = doc.defaultFont();
        PContainerNode styleSheets = arrayContainer("StyleSheetSet");
        PContainerNode entry{QByteArray("0")};
        entry.AddNode(value("Name", QStringLiteral("Normal RGB")));
        PContainerNode data{QByteArray("StyleSheetData")};
        data.AddNode(value("Font", 0));
        data.AddNode(value("FontSize", font.pointSizeF()));
        data.AddNode(value("FauxBold", font.weight() > 50));
        data.AddNode(value("FauxItalic", font.style() != QFont::StyleNormal));
        styleTail(data, 0.0, 2, 0, 0, font.underline(), font.strikeOut());
        data.AddNode(named("FillColor", colour(1.0, 0.0, 0.0, 0.0)));
        data.AddNode(named("StrokeColor", colour(1.0, 0.0, 0.0, 0.0)));
        entry.AddNode(data);
        styleSheets.AddNode(entry);
        resources.AddNode(styleSheets);
        PContainerNode fontSet = arrayContainer("FontSet");
        // The loop variable is a PSDFont and hides the QFont above. The entry's name is the index
        // that "Font" in the style runs refers to, and PsdFontList asks for the entries as "[0]",
        // "[1]" and so on.
        for (const PSDFont& font : fonts) {
            PContainerNode e{QByteArray::number(font.index)};
            e.AddNode(value("Name", font.postScriptName));
            e.AddNode(value("Script", 0));
            e.AddNode(value("FontType", 1));
            e.AddNode(value("Synthetic", font.syntheticStyle));
            fontSet.AddNode(e);
        }
        resources.AddNode(fontSet);
    }
    engineData.AddNode(resources);
    txlr.AddNode(engineData);
    root.AddNode(txlr);

    PContainerNode warp{QByteArray("warp")};
    for (const char* key : {"warpValue", "warpPerspective", "warpPerspectiveOther"}) {
        PDataNode d = value(key, 0.0);
        d.SetAttribute("Type", kDoub);
        warp.AddNode(d);
    }
    // PsdTextHolder refuses any other warp style, so this value keeps the layer readable as text.
    warp.AddNode(enumItem("warpStyle", "warpStyle", "warpNone"));
    warp.AddNode(enumItem("warpRotate", "Ornt", "Hrzn"));
    root.AddNode(warp);
}

} // namespace Tavno::Document::FileFormat
