#pragma once

// Text layers of PSD files: the PostScript name that stands for a font, the fonts a type-tool
// tree lists, its paragraph and style runs, and the text holder built from all of it.

#include "core/geometry/Point.h"
#include "document/TextLayer.h"
#include "formats/MetaDataNodes.h"

#include <QFont>
#include <QList>
#include <QString>
#include <QTextBlockFormat>
#include <QTextCharFormat>

#include <vector>

class QFontDatabase;

namespace Tavno::Document::FileFormat {

// The PostScript name of the face fontconfig matches for the font's family (of its foundry, for
// Qt's "Family [foundry]"), when that face belongs to the family; else the family name without
// spaces.
QString GetPostScriptFontName(const QFont& font);

// The one font database of the process, made on first use.
QFontDatabase& PsdFontDatabase();

// The fonts of "/TxLr/EngineData/ResourceDict/FontSet", in order; empty without a font set.
QList<QFont> PsdFontList(const PContainerNode& tree);
// The font of one stored PostScript name (installed face, else a family derived from the name).
QFont PsdFontForName(const QString& name);
// The family, bold and italic a stored name gives when no installed face carries it.
QString PsdDerivedFamily(const QString& name, bool* bold, bool* italic);

struct PsdTextRuns {
    std::vector<int> paragraphLengths;
    std::vector<QTextBlockFormat> blocks;
    int firstJustification = 0;
    std::vector<int> styleLengths;
    std::vector<QTextCharFormat> chars;
    double baselineShift = 0.0;
};

// The runs of the tree; false when the record cannot be shown as text. dpiY: the file's
// vertical resolution in dots per inch.
bool PsdReadTextRuns(const PContainerNode& tree, const QList<QFont>& fonts, double dpiY, PsdTextRuns& runs);

// The holder of a type-tool tree, laid out at dpi, with offset moved to where the text lies;
// null when the record cannot be shown as editable text (vertical, warped, no anchor, no font,
// empty text, refused runs, a transform without finite rotation, scale or shear).
TextLayer::HolderPtr PsdTextHolder(const PContainerNode& tree, const Detail::PointT<double>& dpi,
                                   Detail::PointT<int>& offset);

// The type transform of a text layer (xx, xy, yx, yy, tx, ty): rotation x shear x scale, moved so
// the mapped text box (size, first baseline at baseline, anchored by alignment for point text)
// starts at offset.
struct PsdTextPlacement {
    double rotation = 0.0; // degrees
    Detail::PointT<double> scale{1, 1};
    Detail::PointT<double> shear{0, 0};
    Detail::PointT<int> offset{0, 0};
};
void PsdTextTransform(const PsdTextPlacement& placement, double width, double height, double baseline,
                      int alignment, bool boxText, double out[6]);
// The inverse: rotation, scales, horizontal shear and offset of a stored transform; false when
// they are not finite. firstJustification: the file's code of the first paragraph.
bool PsdTextFromTransform(const double t[6], double width, double height, double firstLine, int firstJustification,
                          bool boxText, PsdTextPlacement& placement);

struct PSDLayerStruct;

// Fills the record's text container with the type-tool tree of a text layer: transform,
// rectangle, the "TxLr" descriptor with its EngineData, the "warp" descriptor.
void BuildTextEngineData(PSDLayerStruct& record, const TextLayer::HolderPtr& holder);

} // namespace Tavno::Document::FileFormat
