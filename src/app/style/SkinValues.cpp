#include "app/style/SkinValues.h"

namespace Tavno {
namespace Style {

const char tavnoShapeProperty[] = "tavnoShape";
const char tavnoIconProperty[] = "tavnoIcon";
const char tavnoShapeNone[] = "None";
const char tavnoShapeTool[] = "ToolType";
const char tavnoShapeToolBtn[] = "ToolButton";
const char tavnoShapeLeft[] = "PushLeft";
const char tavnoShapeRight[] = "PushRight";
const char tavnoShapeTopBar[] = "TopBar";
const char tavnoShapeToolBar[] = "ToolBar";
const char tavnoShapeScrollOver[] = "ScrollOver";
const char tavnoShapeBorderOver[] = "BorderOver";
const char tavnoShapeScrollMini[] = "ScrollMini";
const char tavnoShapeScrollMidi[] = "ScrollMidi";
const char* const tavnoShapeSmall = tavnoShapeScrollMini;
const char* const tavnoShapeMiddle = tavnoShapeScrollMidi;
const char tavnoIconMenu[] = "IconMenu";

int skinScrollCapWidth = 6;
int skinScrollCapHeight = 6;
int skinProgressHeight = 20;
int skinProgressLeftWidth = 5;
int skinProgressRightWidth = 5;
int skinToolIconSize = 27;
int skinMenuIconSize = 20;
bool skinUsePixmapCache = true;

} // namespace Style
} // namespace Tavno
