#pragma once

#include <QFlags>

namespace Tavno::Document {

// State bits of a layer. 8 to 64 describe its cached bounds.
enum eLayerState : unsigned {
    LS_Visible = 1,
    LS_MaskLinked = 2,
    LS_EffectsDisabled = 4,
    LS_MaskBoundsNone = 8,   // no base for an incremental update (no mask, or never computed)
    LS_MaskBoundsDirty = 16,
    LS_BoundsNone = 32,
    LS_BoundsDirty = 64,
    LS_Default = LS_Visible | LS_MaskLinked | LS_MaskBoundsNone | LS_BoundsNone, // 43
};
Q_DECLARE_FLAGS(LayerStates, eLayerState)

// Lock bits. Bit 1 is kept and combined like the others; nothing tests it.
enum eLayerLocks : unsigned {
    LL_None = 0,
    LL_Bit1 = 1,
    LL_Color = 2,
    LL_Alpha = 4,
    LL_Mask = 8,
    LL_All = 16,
};
Q_DECLARE_FLAGS(LayerLocks, eLayerLocks)

// No kind has type 2.
enum eLayerType : int {
    LT_Group = 0,
    LT_Raster = 1,
    LT_Text = 3,
    LT_Adjust = 4,
    LT_Vector = 5,
    LT_Artistic = 6,
};

// Capability bits of LayerCaps.
enum eLayerCaps : unsigned {
    LC_DirectPixels = 1, // pixels are edited directly (raster layers)
    LC_Bit2 = 2,
    LC_Rasterizable = 4, // content generated into a plane that Rasterize hands out
    LC_Bit8 = 8,
};

// Where AddChild puts a layer relative to the reference child; index 0 is the top.
enum eInsertMode : int {
    IM_Above = 0,
    IM_Below = 1,
};

enum eXFormStrategy : unsigned {
    XS_None = 0,
    XS_ClipToDocument = 1,
    XS_Fast = 2,
    XS_Bilinear = 0x800,
};
Q_DECLARE_FLAGS(XFormStrategies, eXFormStrategy)

enum eThumbnailType : int {
    TT_Layer = 0,
    TT_Mask = 1,
    TT_Selection = 2,
};

} // namespace Tavno::Document

Q_DECLARE_OPERATORS_FOR_FLAGS(Tavno::Document::LayerStates)
Q_DECLARE_OPERATORS_FOR_FLAGS(Tavno::Document::LayerLocks)
Q_DECLARE_OPERATORS_FOR_FLAGS(Tavno::Document::XFormStrategies)
