#pragma once

namespace Tavno {
namespace Style {

// Dynamic properties by which widgets ask the skinned style for a look, and their values.
extern const char tavnoShapeProperty[]; // "tavnoShape"
extern const char tavnoIconProperty[];  // "tavnoIcon"
extern const char tavnoShapeNone[];        // "None"
extern const char tavnoShapeTool[];        // "ToolType"
extern const char tavnoShapeToolBtn[];     // "ToolButton"
extern const char tavnoShapeLeft[];        // "PushLeft"
extern const char tavnoShapeRight[];       // "PushRight"
extern const char tavnoShapeTopBar[];      // "TopBar"
extern const char tavnoShapeToolBar[];     // "ToolBar"
extern const char tavnoShapeScrollOver[];  // "ScrollOver"
extern const char tavnoShapeBorderOver[];  // "BorderOver"
extern const char tavnoShapeScrollMini[];  // "ScrollMini"
extern const char tavnoShapeScrollMidi[];  // "ScrollMidi"
extern const char* const tavnoShapeSmall;  // the same text as tavnoShapeScrollMini
extern const char* const tavnoShapeMiddle; // the same text as tavnoShapeScrollMidi
extern const char tavnoIconMenu[];         // "IconMenu"

// Sizes taken from the skin when a skinned style is built, shared with the painting code. Every
// construction of a skinned style writes them again; GUI thread only.
extern int skinScrollCapWidth;
extern int skinScrollCapHeight;
extern int skinProgressHeight;
extern int skinProgressLeftWidth;
extern int skinProgressRightWidth;
extern int skinToolIconSize;
extern int skinMenuIconSize;
// Whether drawn pieces are kept in QPixmapCache; off for good once QT_STYLE_NO_PIXMAPCACHE is
// seen. Skin images are cached regardless.
extern bool skinUsePixmapCache;

// Registers the resource bundle of the built-in skin and the dark style, once per process.
void registerSkinResources();

} // namespace Style
} // namespace Tavno
