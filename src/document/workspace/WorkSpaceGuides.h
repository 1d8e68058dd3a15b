#pragma once

// Guides stored in the document: the metadata section "/TAVNO" holds the horizontal guides
// under "GuidelinesHorz" (y positions) and the vertical ones under "GuidelinesVert" (x
// positions), each value a text of positions in the order they were added, each followed by
// ";" and written with QString::arg for a double ('g', 6 significant digits): "120;45.5;".

#include "document/workspace/WorkSpaceView.h"

#include <QString>

class QVariant;

namespace Tavno::Document {

constexpr const char* kGuidesSection = "/TAVNO";
constexpr const char* kGuidesHorizontal = "GuidelinesHorz";
constexpr const char* kGuidesVertical = "GuidelinesVert";

// Appends the guides of one stored value (orientation 1 horizontal, 2 vertical): nothing for
// an invalid value; empty parts, parts that do not convert and non-finite ones are skipped.
void _InvokeGuides(int orientation, const QVariant& value, GuideList& out);

// The stored text with one more position.
QString AppendGuidePosition(const QString& text, double position);

} // namespace Tavno::Document
