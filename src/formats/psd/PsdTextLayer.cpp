// Text layers from type-tool trees: fonts by PostScript name through fontconfig, paragraph and
// style runs into Qt formats, the text inserted run by run and placed by the type transform.
#include "formats/psd/PsdTextLayer.h"

#include "core/matrix/MatrixOperations.h"

#include <QAbstractTextDocumentLayout>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QStringList>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

namespace Tavno::Document::FileFormat {

using Detail::PointT;

namespace {

// Treats a node that is absent and one that is present but empty alike, so callers need one test
// before reading values. The null test must come first.
bool missing(const PContainerNode& c) { return !c || c.IsEmpty(); }
bool missing(const PDataNode& d) { return !d || d.IsEmpty(); }

// A position or size in whole pixels: the int range, as the layer's offset holds them.
bool fitsInt(double v) { return v >= double(INT_MIN) && v <= double(INT_MAX); }

// Qt calls a family that several foundries make "Family [foundry]"; fontconfig knows it as the
// family and the foundry apart.
QString fontconfigFamily(const QString& qtFamily, QString* foundry)
{
    // Searches from the end, so only a last bracket group counts as the foundry, and the name
    // before it must not be empty. "Sans [abc]" has its bracket at 4: the foundry is the 3
    // characters from position 6, "abc", and the family is "Sans".
    const int open = qtFamily.lastIndexOf(QLatin1String(" ["));
    if (open > 0 && qtFamily.endsWith(QLatin1Char(']'))) {
        *foundry = qtFamily.mid(open + 2, qtFamily.size() - open - 3);
        return qtFamily.left(open);
    }
    // Cleared so that a value from an earlier call cannot pass for this family's foundry.
    foundry->clear();
    return qtFamily;
}

// The families of every installed face whose PostScript name is name (fontconfig compares
// without case: a superset).
QStringList familiesWithPostScriptName(const QString& name)
{
    // Asks fontconfig's current configuration for the faces with this PostScript name and requests
    // only their family names. An empty list means that no face carries the name or that
    // fontconfig could not allocate its objects.
    QStringList families;
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    if (pattern && objects) {
        const QByteArray utf8 = name.toUtf8();
        FcPatternAddString(pattern, FC_POSTSCRIPT_NAME, reinterpret_cast<const FcChar8*>(utf8.constData()));
        if (FcFontSet* set = FcFontList(nullptr, pattern, objects)) {
            for (int f = 0; f < set->nfont; ++f) {
                FcChar8* value = nullptr;
                // One face can have several family names, for instance one per language, so the
                // index runs until there is no further match.
                for (int i = 0; FcPatternGetString(set->fonts[f], FC_FAMILY, i, &value) == FcResultMatch; ++i)
                    families.append(QString::fromUtf8(reinterpret_cast<const char*>(value)));
            }
            // The strings read above belong to the patterns in this set, so they had to be copied
            // into QStrings before it is destroyed.
            FcFontSetDestroy(set);
        }
    }
    if (objects)
        FcObjectSetDestroy(objects);
    if (pattern)
        FcPatternDestroy(pattern);
    return families;
}

} // namespace

// Finds the PostScript name of the font's family through a fontconfig match. Weight, slant and
// size are not passed on, so a bold and a regular font of one family give the same name; the
// difference is carried by syntheticFlags() on saving.
QString GetPostScriptFontName(const QFont& font)
{
    QString foundry;
    const QString family = fontconfigFamily(font.family(), &foundry);
    QString name;
    FcPattern* pattern = FcPatternCreate();
    if (pattern) {
        const QByteArray utf8 = family.toUtf8();
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(utf8.constData()));
        const QByteArray maker = foundry.toUtf8();
        // The foundry narrows the match only if Qt put one into the family name.
        if (!maker.isEmpty())
            FcPatternAddString(pattern, FC_FOUNDRY, reinterpret_cast<const FcChar8*>(maker.constData()));
        // fontconfig requires both substitutions before FcFontMatch, the configuration's rules
        // first and the defaults second.
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        FcPattern* match = FcFontMatch(nullptr, pattern, &result);
        if (match) {
            // Only a face of the family itself counts: a substitute would name another font.
            bool same = false;
            FcChar8* value = nullptr;
            // All family names of the matched face are tried, without regard to case, and the loop
            // stops at the first that equals the requested one.
            for (int i = 0; !same && FcPatternGetString(match, FC_FAMILY, i, &value) == FcResultMatch; ++i)
                same = QString::fromUtf8(reinterpret_cast<const char*>(value)).compare(family, Qt::CaseInsensitive) == 0;
            // The PostScript name is taken only from a face of the right family. It is copied
            // before the match is destroyed, since the pointer leads into it.
            if (same && FcPatternGetString(match, FC_POSTSCRIPT_NAME, 0, &value) == FcResultMatch)
                name = QString::fromUtf8(reinterpret_cast<const char*>(value));
            FcPatternDestroy(match);
        }
        FcPatternDestroy(pattern);
    }
    // Without a usable match the family name with its spaces removed serves instead: "Some Face"
    // becomes "SomeFace". PsdFontForName compares names with families spelt this way, so the
    // fallback can be found again.
    if (name.isEmpty()) {
        name = font.family();
        name.remove(QLatin1Char(' '));
    }
    return name;
}

// Created on the first call and then shared by all callers. That first call must come after the
// QGuiApplication exists, as Qt's font database needs it.
QFontDatabase& PsdFontDatabase()
{
    static QFontDatabase database;
    return database;
}

// Guesses a family from a PostScript name when no installed font answers to it.
// "MyFont-BoldItalic" loses its hyphen, then "Bold" and "Italic", and the rest is split at the
// capitals into "My Font" with both flags set. Either flag pointer may be null.
QString PsdDerivedFamily(const QString& name, bool* bold, bool* italic)
{
    QString s = name;
    s.remove(QLatin1Char('-'));
    // Removes the first occurrence of the word, wherever it stands and with exact case, and
    // reports whether there was one.
    auto take = [&s](const char* word) {
        const int at = s.indexOf(QLatin1String(word));
        if (at < 0)
            return false;
        s.remove(at, int(qstrlen(word)));
        return true;
    };
    // The longer word goes first; taking "Reg" out of "Regular" would leave "ular" in the family.
    take("Regular");
    take("Reg");
    const bool b = take("Bold");
    const bool i = take("Italic");
    if (bold)
        *bold = b;
    if (italic)
        *italic = i;
    QString family;
    // A capital followed by a non-capital starts a new word. In "AbcXYZDef" the letters X, Y and Z
    // each stand before another capital and are dropped, D starts a word, and the result is "Abc
    // Def". The first character is kept in any case.
    for (int k = 0; k < s.size(); ++k) {
        const QChar c = s.at(k);
        if (k == 0 || c.category() != QChar::Letter_Uppercase) {
            family.append(c);
            continue;
        }
        // An uppercase letter before another (or at the end) belongs to an abbreviation: dropped.
        if (k + 1 >= s.size() || s.at(k + 1).category() == QChar::Letter_Uppercase)
            continue;
        family.append(QLatin1Char(' '));
        family.append(c);
    }
    return family;
}

// Tries the installed families first and falls back on a family derived from the name, then on the
// application's font, so the caller gets a font for every name. Size, weight and style are
// provisional: PsdFontList and PsdReadTextRuns set them from the tree.
QFont PsdFontForName(const QString& name)
{
    QFontDatabase& db = PsdFontDatabase();
    // A match per installed family takes seconds with thousands of fonts: only the families that
    // can give the name are asked, those of a face carrying it and the one spelt like it.
    const QStringList carriers = familiesWithPostScriptName(name);
    for (const QString& family : db.families()) {
        QString bare = QFont(family).family();
        QString foundry;
        // Taken before the spaces are removed: fontconfig's family names contain spaces, while the
        // comparison with the PostScript name needs the spelling without them.
        const QString asked = fontconfigFamily(bare, &foundry);
        bare.remove(QLatin1Char(' '));
        const bool candidate =
            bare == name || std::any_of(carriers.begin(), carriers.end(), [&asked](const QString& c) {
                return c.compare(asked, Qt::CaseInsensitive) == 0;
            });
        // The name depends on the family alone: one lookup per family.
        if (!candidate || GetPostScriptFontName(QFont(family)) != name)
            continue;
        for (const QString& style : db.styles(family)) {
            // A style without sizes cannot be made into a font, so the next one is tried. The
            // first usable style is returned, which need not be the regular one.
            const QList<int> sizes = db.pointSizes(family, style);
            if (sizes.isEmpty())
                continue;
            QFont font = db.font(family, style, sizes.first());
            // Qt reads a family as a list split at commas, quotes taken off: such a one is given
            // as the one name it is.
            if (font.family().contains(QLatin1Char(',')) || font.family().contains(QLatin1Char('"')) ||
                font.family().contains(QLatin1Char('\'')) || font.family().trimmed() != font.family())
                font.setFamilies(QStringList(font.family()));
            return font;
        }
    }
    bool bold = false, italic = false;
    const QString family = PsdDerivedFamily(name, &bold, &italic);
    // The value -1 leaves size and weight at Qt's defaults; the style and weight derived from the
    // name are set next.
    QFont font(family, -1, -1, false);
    font.setStyle(italic ? QFont::StyleItalic : QFont::StyleNormal);
    font.setWeight(bold ? 75 : 50);
    // Without a face of that family, fontconfig substitutes one: the application's font instead.
    if (QFontInfo(font).family().compare(family, Qt::CaseInsensitive) != 0)
        font = QGuiApplication::font();
    return font;
}

// Returns one font per FontSet entry, in order, because "Font" in a style run is an index into
// this list. Skipping an entry would shift the fonts of all later ones.
QList<QFont> PsdFontList(const PContainerNode& tree)
{
    QList<QFont> fonts;
    // The entries are counted through the containers below the set but fetched by position,
    // matching the names "0", "1" and so on that BuildTextEngineData writes.
    const PContainerNode set = tree.FindContainer("/TxLr/EngineData/ResourceDict/FontSet");
    if (missing(set))
        return fonts;
    const int count = int(set->containers.size());
    for (int i = 0; i < count; ++i) {
        const PContainerNode entry = set.FindContainer("[" + QByteArray::number(i) + "]");
        QFont font = PsdFontForName(entry.GetDataNode(QByteArray("Name")).GetStringValue(0));
        const PDataNode synthetic = entry.GetDataNode(QByteArray("Synthetic"));
        if (!missing(synthetic)) {
            const unsigned v = synthetic.GetUIntValue(0);
            // A style name outranks weight and italic: it goes first.
            font.setStyleName(QString());
            // The flags decide in both directions: 3 gives bold italic, while 0 sets normal weight
            // and upright style and so overrides whatever face PsdFontForName happened to pick.
            font.setWeight((v & 2) ? 75 : 50);
            font.setStyle((v & 1) ? QFont::StyleItalic : QFont::StyleNormal);
        }
        fonts.append(font);
    }
    return fonts;
}

// Reads the two run lists into Qt formats. False means the text uses something the formats here
// cannot hold, or that runs are lacking, and the caller then drops the text. Results are appended,
// so runs must come in fresh, and after false it may be partly filled.
bool PsdReadTextRuns(const PContainerNode& tree, const QList<QFont>& fonts, double dpiY, PsdTextRuns& runs)
{
    const PContainerNode paragraphs = tree.FindContainer("/TxLr/EngineData/EngineDict/ParagraphRun");
    const PDataNode paragraphLengths = paragraphs.GetDataNode(QByteArray("RunLengthArray"));
    if (!missing(paragraphs) && !missing(paragraphLengths)) {
        for (int i = 0; i < paragraphLengths->values.size(); ++i) {
            // The length is stored before its properties are checked, but a missing sheet ends the
            // whole read, so on success lengths and blocks have the same count.
            runs.paragraphLengths.push_back(paragraphLengths.GetIntValue(i));
            const PContainerNode p =
                paragraphs.FindContainer("RunArray/[" + QByteArray::number(i) + "]/ParagraphSheet/Properties");
            if (missing(p))
                return false;
            QTextBlockFormat block;
            const PDataNode justification = p.GetDataNode(QByteArray("Justification"));
            if (!missing(justification)) {
                switch (justification.GetIntValue(0)) {
                case 0:
                    block.setAlignment(Qt::AlignLeft);
                    break;
                case 1:
                    block.setAlignment(Qt::AlignRight);
                    break;
                case 2:
                    block.setAlignment(Qt::AlignHCenter);
                    break;
                case 6:
                    block.setAlignment(Qt::AlignJustify);
                    break;
                // Any other code leaves the alignment unset, so the paragraph follows the
                // document's default, which PsdTextHolder sets to left.
                default:
                    break;
                }
                // The raw code of the first paragraph is kept because PsdTextFromTransform needs
                // it for the anchor. It knows 1 and 2 and takes every other value as left.
                if (i == 0)
                    runs.firstJustification = justification.GetIntValue(0);
            }
            const PDataNode first = p.GetDataNode(QByteArray("FirstLineIndent"));
            if (!missing(first))
                block.setTextIndent(first.GetDoubleValue(0));
            const PDataNode start = p.GetDataNode(QByteArray("StartIndent"));
            if (!missing(start))
                block.setLeftMargin(start.GetDoubleValue(0));
            const PDataNode end = p.GetDataNode(QByteArray("EndIndent"));
            if (!missing(end))
                block.setRightMargin(end.GetDoubleValue(0));
            runs.blocks.push_back(block);
        }
    }
    if (runs.blocks.empty())
        return false;

    // Without a positive resolution 72 is used, at which one pixel is one point and the font sizes
    // pass unchanged.
    const double dpi = dpiY > 0.0 ? dpiY : 72.0;
    const PContainerNode styles = tree.FindContainer("/TxLr/EngineData/EngineDict/StyleRun");
    const PDataNode styleLengths = styles.GetDataNode(QByteArray("RunLengthArray"));
    bool shiftSet = false;
    if (!missing(styles) && !missing(styleLengths)) {
        for (int i = 0; i < styleLengths->values.size(); ++i) {
            runs.styleLengths.push_back(styleLengths.GetIntValue(i));
            const PContainerNode s =
                styles.FindContainer("RunArray/[" + QByteArray::number(i) + "]/StyleSheet/StyleSheetData");
            if (missing(s))
                return false;
            auto node = [&s](const char* key) { return s.GetDataNode(QByteArray(key)); };
            // Only an explicit false refuses the text; a run that lacks the key is accepted.
            const PDataNode autoLeading = node("AutoLeading");
            if (!missing(autoLeading) && !autoLeading.GetBoolValue(0))
                return false;
            for (const char* key : {"HorizontalScale", "VerticalScale"}) {
                const PDataNode scale = node(key);
                // Written as a negated "<=" so that NaN is refused too. A scale of 1.005 passes
                // and is treated as 1, while 1.05 ends the read.
                if (!missing(scale) && !(std::fabs(scale.GetDoubleValue(0) - 1.0) <= 0.01))
                    return false;
            }
            QTextCharFormat format;
            const PDataNode font = node("Font");
            // setFont() replaces all font properties of the format, so it has to come before the
            // size, weight, italic and other settings below. An index past the list leaves the run
            // without a font of its own.
            if (!missing(font) && font.GetUIntValue(0) < unsigned(fonts.size()))
                format.setFont(fonts.at(int(font.GetUIntValue(0))));
            const PDataNode size = node("FontSize");
            // The stored size is in pixels at the layer's resolution: 24 at 144 dpi becomes 12
            // points.
            if (!missing(size))
                format.setFontPointSize(size.GetDoubleValue(0) * 72.0 / dpi);
            // The faux flags only switch bold and italic on. When they are false, the weight and
            // style that PsdFontList took from "Synthetic" remain.
            if (node("FauxBold").GetBoolValue(0))
                format.setFontWeight(75);
            if (node("FauxItalic").GetBoolValue(0))
                format.setFontItalic(true);
            if (node("Underline").GetBoolValue(0))
                format.setUnderlineStyle(QTextCharFormat::SingleUnderline);
            if (node("Strikethrough").GetBoolValue(0))
                format.setFontStrikeOut(true);
            format.setFontCapitalization(node("FontCaps").GetUIntValue(0) == 2 ? QFont::AllUppercase
                                                                             : QFont::MixedCase);
            const PDataNode baseline = node("FontBaseline");
            if (!missing(baseline)) {
                if (baseline.GetIntValue(0) == 1)
                    format.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
                else if (baseline.GetIntValue(0) == 2)
                    format.setVerticalAlignment(QTextCharFormat::AlignSubScript);
            }
            const PDataNode values = s.FindContainer("FillColor").GetDataNode(QByteArray("Values"));
            if (!missing(values)) {
                // Clamped because QColor::fromRgbF accepts only components from 0 to 1. Index 0 is
                // alpha, so it is passed last.
                auto unit = [&values](int k) { return std::clamp(values.GetDoubleValue(k), 0.0, 1.0); };
                format.setForeground(QBrush(QColor::fromRgbF(unit(1), unit(2), unit(3), unit(0)), Qt::SolidPattern));
                format.setTextOutline(QPen(QColor(0, 0, 0, 0)));
            }
            const PDataNode shift = node("BaselineShift");
            // There is a single shift for the whole text, so the first run that has one sets it
            // and later ones must agree within 0.0001. Shifts of 2.0 and 2.00005 pass; 2.0 and 3.0
            // end the read. Runs without the key are not compared.
            if (!missing(shift)) {
                const double v = shift.GetDoubleValue(0);
                if (!shiftSet) {
                    runs.baselineShift = v;
                    shiftSet = true;
                } else if (!(std::fabs(v - runs.baselineShift) <= 0.0001)) {
                    return false;
                }
            }
            runs.chars.push_back(format);
        }
    }
    return !runs.chars.empty();
}

// Recovers offset, rotation, scale and shear from the six transform numbers, given the text size
// and first baseline. The shear is put wholly on x, so shear.y is always 0. On false, placement is
// left untouched.
bool PsdTextFromTransform(const double t[6], double w, double hh, double firstLine, int firstJustification,
                          bool boxText, PsdTextPlacement& placement)
{
    const double xx = t[0], xy = t[1], yx = t[2], yy = t[3], tx = t[4], ty = t[5];
    MatrixDynamic<double> m(Detail::SizeT<int>(2, 2));
    // The numbers come column by column, so t[1] belongs in the second row and t[2] in the first,
    // the reverse of how PsdTextTransform writes them out.
    m.row(0)[0] = xx;
    m.row(0)[1] = yx;
    m.row(1)[0] = xy;
    m.row(1)[1] = yy;
    // Lengths and atan alone lose the sign, so mirroring is carried by the scales. The matrix (-1,
    // 0, 0, -1), a half turn, comes back as scale (-1, -1) with rotation 0, which draws the same.
    const double sx = xx < 0 ? -1.0 : 1.0;
    const double sy = yy < 0 ? -1.0 : 1.0;
    double anchor = 0.0;
    // The same anchor as in PsdTextTransform, but tested against the file's codes, 2 for centre
    // and 1 for right, and not against Qt's alignment values.
    if (!boxText)
        anchor = firstJustification == 2 ? w * 0.5 : firstJustification == 1 ? w : 0.0;
    const PointT<double> corners[] = {m * PointT<double>(-anchor, hh - firstLine), m * PointT<double>(-anchor, -firstLine),
                                      m * PointT<double>(w - anchor, -firstLine),
                                      m * PointT<double>(w - anchor, hh - firstLine)};
    double minX = corners[0].x, minY = corners[0].y;
    for (const PointT<double>& c : corners) {
        minX = std::min(minX, c.x);
        minY = std::min(minY, c.y);
    }
    const double ox = std::round(tx + minX), oy = std::round(ty + minY);
    const PointT<double> q0 = m * PointT<double>(0, 0), q1 = m * PointT<double>(0, 1);
    const PointT<double> q2 = m * PointT<double>(1, 1), q3 = m * PointT<double>(1, 0);
    auto dist = [](const PointT<double>& a, const PointT<double>& b) { return std::hypot(b.x - a.x, b.y - a.y); };
    double scaleX, scaleY, shearX = 0.0;
    // q0 to q3 are the images of the unit square's corners. Its diagonals stay equally long
    // exactly when the axes remain at a right angle, so equal diagonals mean no shear; the small
    // tolerance absorbs rounding.
    if (std::fabs(dist(q0, q2) - dist(q1, q3)) < 0.00001) {
        scaleX = sx * std::sqrt(xx * xx + yx * yx);
        scaleY = sy * std::sqrt(xy * xy + yy * yy);
    } else {
        const double a1 = dist(q0, q3), b1 = dist(q0, q1), c1 = dist(q1, q3);
        // Law of cosines for the angle between the transformed axes. For (2, 0, 1.5, 3) the
        // squared sides are 4 and 11.25 and the squared diagonal 9.25, so cosT is about 0.447 and
        // sinT 0.894. That gives shear 0.5, scaleX 2 and scaleY 3.354 * 0.894 = 3, the values
        // PsdTextTransform would start from.
        const double cosT = (b1 * b1 + a1 * a1 - c1 * c1) / (2.0 * b1 * a1);
        const double sinT = std::sqrt(1.0 - cosT * cosT);
        shearX = cosT / sinT;
        scaleX = sx * a1;
        scaleY = sy * b1 * sinT;
    }
    const double rotation = std::atan((xy * sy / scaleY) / (xx * sx / scaleX)) * 180.0 / 3.141592653589793;
    // A transform without a finite rotation, scale or shear cannot be drawn.
    if (!std::isfinite(rotation) || !std::isfinite(scaleX) || !std::isfinite(scaleY) || !std::isfinite(shearX) ||
        scaleX == 0.0 || scaleY == 0.0 || !std::isfinite(ox) || !std::isfinite(oy) || std::fabs(ox) > 2e9 ||
        std::fabs(oy) > 2e9)
        return false;
    placement.rotation = rotation;
    placement.scale = PointT<double>(scaleX, scaleY);
    placement.shear = PointT<double>(shearX, 0.0);
    // The limit of 2e9 checked above lies below the largest int, so these conversions cannot
    // overflow.
    placement.offset = PointT<int>(int(ox), int(oy));
    return true;
}

// Builds the text holder from a type-tool tree. An empty pointer means the layer cannot be kept as
// text: not horizontal, warped, without a shape, fonts or text, or with runs or a transform that
// are refused. offset is read as the starting position and changed only on success.
TextLayer::HolderPtr PsdTextHolder(const PContainerNode& tree, const PointT<double>& dpi, PointT<int>& offset)
{
    if (missing(tree))
        return TextLayer::HolderPtr();
    // A missing orientation is accepted as horizontal and a missing warp style as none; only a
    // different value refuses the layer.
    const PDataNode orientation = tree.FindContainer("/TxLr/Ornt").GetDataNode(QByteArray("Ornt"));
    if (!missing(orientation) && orientation.GetByteArrayValue(0) != "Hrzn")
        return TextLayer::HolderPtr();
    const PDataNode warp = tree.FindContainer("/warp/warpStyle").GetDataNode(QByteArray("warpStyle"));
    if (!missing(warp) && warp.GetByteArrayValue(0) != "warpNone")
        return TextLayer::HolderPtr();
    const PContainerNode shape =
        tree.FindContainer("/TxLr/EngineData/EngineDict/Rendered/Shapes/Children/[0]/Cookie/Photoshop");
    if (missing(shape))
        return TextLayer::HolderPtr();

    TextLayer::HolderPtr holder(new TextLayer::sDataHolder);
    TextLayer::sDataHolder& h = *holder;
    QTextDocument& doc = *h.document;
    // Undo is off while the document is being filled, so the loading steps are not recorded as
    // something the user could undo. It is switched on again just before the holder is returned.
    doc.setUndoRedoEnabled(false);
    QTextOption option;
    option.setAlignment(Qt::AlignLeft);
    option.setWrapMode(QTextOption::WordWrap);
    doc.setDefaultTextOption(option);
    doc.setIndentWidth(40.0);
    // Qt's default margin would move the text inwards and enlarge its bounds, and the placement is
    // computed from those bounds.
    doc.setDocumentMargin(0);

    // Works on a copy, so the early returns below leave the caller's offset alone.
    PointT<int> at = offset;
    const PDataNode boxBounds = shape.GetDataNode(QByteArray("BoxBounds"));
    const PDataNode pointBase = shape.GetDataNode(QByteArray("PointBase"));
    // A place past whole pixels would wrap round: such a record stays raster.
    if (!missing(boxBounds)) {
        // NaN fails both comparisons in fitsInt and is refused along with values that are too
        // large.
        for (int i = 0; i < 4; ++i)
            if (!fitsInt(boxBounds.GetDoubleValue(i)))
                return TextLayer::HolderPtr();
        at = PointT<int>(boxBounds.GetIntValue(0), boxBounds.GetIntValue(1));
        h.box = Detail::SizeT<int>(std::min(boxBounds.GetIntValue(2), TextLayer::sDataHolder::kMaxSide),
                                   std::min(boxBounds.GetIntValue(3), TextLayer::sDataHolder::kMaxSide));
    } else if (!missing(pointBase)) {
        if (!fitsInt(pointBase.GetDoubleValue(0)) || !fitsInt(pointBase.GetDoubleValue(1)))
            return TextLayer::HolderPtr();
        // Added in 64 bits so that a sum beyond the int range can be detected before it is
        // narrowed.
        const std::int64_t x = std::int64_t(at.x) + pointBase.GetIntValue(0);
        const std::int64_t y = std::int64_t(at.y) + pointBase.GetIntValue(1);
        if (!fitsInt(double(x)) || !fitsInt(double(y)))
            return TextLayer::HolderPtr();
        at = PointT<int>(int(x), int(y));
    } else {
        return TextLayer::HolderPtr();
    }
    const bool boxText = h.box.width > 0 && h.box.height > 0;
    // The width makes long lines wrap. Point text gets no width and breaks only at its own
    // paragraph ends.
    if (boxText)
        doc.setTextWidth(h.box.width);
    h.SetDPI(dpi);

    const QList<QFont> fonts = PsdFontList(tree);
    if (fonts.isEmpty())
        return TextLayer::HolderPtr();
    doc.setDefaultFont(fonts.first());

    QString text =
        tree.FindContainer("/TxLr/EngineData/EngineDict/Editor").GetDataNode(QByteArray("Text")).GetStringValue(0);
    // One final separator is dropped, as inserting it would open an extra empty paragraph at the
    // end. The run lengths may still count it; the loop below allows for that.
    if (text.endsWith(QLatin1Char('\r')) || text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    if (text.isEmpty())
        return TextLayer::HolderPtr();

    PsdTextRuns runs;
    if (!PsdReadTextRuns(tree, fonts, dpi.y, runs))
        return TextLayer::HolderPtr();

    QTextCursor cursor(&doc);
    const std::size_t styleCount = runs.chars.size();
    std::size_t s = 0;
    // All three are absolute character positions. They are 64-bit because the lengths come from
    // the file and their sum may exceed an int. front() is valid here because PsdReadTextRuns
    // succeeds only with at least one style run.
    long long pos = 0, paragraphEnd = 0, styleEnd = runs.styleLengths.front();
    double firstLine = 0.0;
    for (std::size_t p = 0; p < runs.blocks.size(); ++p) {
        // Style runs that end before the paragraphs leave no format for the rest: not text.
        if (s >= styleCount)
            return TextLayer::HolderPtr();
        // The cursor stands in paragraph p: insertText() turned the separator at the end of the
        // previous piece into a new block.
        cursor.setBlockFormat(runs.blocks[p]);
        cursor.setBlockCharFormat(runs.chars[s]);
        paragraphEnd += runs.paragraphLengths[p];
        for (;;) {
            // Each piece ends at the nearer of the two run ends. Paragraphs {3, 3} with styles {4,
            // 2} give the pieces 0-3, 3-4 and 4-6. The loop ends when no progress is possible,
            // which also covers zero or negative lengths.
            const long long end = std::min(paragraphEnd, styleEnd);
            if (end <= pos)
                break;
            // Runs may reach past the text, such as over the final separator dropped above; mid()
            // then returns what is left, and beyond the end the piece is empty.
            const QString piece = pos < text.size() ? text.mid(int(pos), int(std::min<long long>(end - pos, text.size())))
                                                    : QString();
            // Only the first paragraph counts for the first baseline. The largest value among its
            // runs wins, as with a small and a large font in one line, and the start at 0 keeps it
            // from going negative.
            if (p == 0) {
                const QFontMetricsF metrics(runs.chars[s].font(), &h.device);
                double v = metrics.ascent() + metrics.leading();
                if (boxText)
                    v -= metrics.tightBoundingRect(QStringLiteral("^")).height();
                firstLine = std::max(firstLine, v);
            }
            cursor.insertText(piece, runs.chars[s]);
            // The style run is used up, so the next one begins where it ended. Since styleEnd is a
            // running total, the new length is added to it.
            if (styleEnd <= end) {
                ++s;
                if (s < styleCount)
                    styleEnd += runs.styleLengths[s];
            }
            pos = end;
            if (s >= styleCount && styleEnd <= pos)
                break;
        }
    }
    firstLine += runs.baselineShift;

    // Without a transform the position from BoxBounds or PointBase stands, and rotation, scale and
    // shear keep the holder's initial values.
    const PDataNode transform = tree.GetDataNode(QByteArray("Transform"));
    if (!missing(transform)) {
        double t[6];
        for (int i = 0; i < 6; ++i)
            t[i] = transform.GetDoubleValue(i);
        // Must come after the text is inserted, because the bounds depend on the finished
        // document.
        const Detail::SizeT<int> size = h.BoundsSize();
        PsdTextPlacement placement;
        if (!PsdTextFromTransform(t, size.width, size.height, firstLine, runs.firstJustification, boxText, placement))
            return TextLayer::HolderPtr();
        // The transform's position replaces the one from BoxBounds or PointBase; the two are not
        // added.
        at = placement.offset;
        h.rotation = float(placement.rotation);
        h.scale = placement.scale;
        h.shear = placement.shear;
    }
    offset = at;
    doc.setUndoRedoEnabled(true);
    return holder;
}

} // namespace Tavno::Document::FileFormat
