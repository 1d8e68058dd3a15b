#pragma once

// The vocabulary of the OpenGL layer: texture formats, addressing and filters, the wanted
// framebuffer of a GPU widget and the optional extensions. Plain values, no OpenGL header.

#include <QFlags>

namespace Tavno::GPU {

// Texture formats; the OpenGL triple of each is glGetColorFormat's (GPUCaps.h). 6 is the
// 32-bit layout of 7 whose alpha byte is ignored: it counts as a format without alpha.
enum eTexFormat : int {
    eTexFmt_A8 = 0,
    eTexFmt_L8 = 1,
    eTexFmt_A8L8 = 2,
    eTexFmt_R5G6B5 = 3,
    eTexFmt_A1R5G5B5 = 4,
    eTexFmt_A4R4G4B4 = 5,
    eTexFmt_X8R8G8B8 = 6,
    eTexFmt_A8R8G8B8 = 7,
    eTexFmt_None = 8,
};

enum eTexAddr : int {
    eTexAddr_Repeat = 0,
    eTexAddr_Clamp = 1,
};

// 3 is "not set" (a grid's filters before its first update).
enum eTexFilter : int {
    eTexFilter_Nearest = 0,
    eTexFilter_Linear = 1,
    eTexFilter_LinearMip = 2,
    eTexFilter_None = 3,
};

// Bytes per pixel: 1 for 0 and 1, 2 for 2 to 5, 4 for 6 and 7, 0 otherwise.
int TexPixelSize(eTexFormat format);
// True for 0, 2, 4, 5 and 7.
bool HasTextureAlpha(eTexFormat format);

// A wanted framebuffer. Width, height and colour bits of -1 are taken from the screen;
// windowed makes the back buffer follow the widget's size; vertical sync is honoured only
// when windowed is false; depth -1 lets CheckDepthStencil choose, stencil -1 is none.
struct sDisplayMode {
    int width = -1;
    int height = -1;
    int colorBits = -1;
    int redBits = 0;
    int greenBits = 0;
    int blueBits = 0;
    int alphaBits = 0;
    bool windowed = true;
    bool doubleBuffer = true;
    bool verticalSync = true;
    int depthBits = 0;
    int stencilBits = 0;
};

// Settles the depth and stencil sizes in place (logs the sizes it lowers).
void CheckDepthStencil(sDisplayMode& mode);

namespace OGL {

// One flag per optional extension. 0x2000000 is never probed: wanted, it stays set.
enum eExtensions : unsigned {
    eExt_NV_blend_square = 0x1,
    eExt_EXT_blend_color = 0x2,
    eExt_EXT_blend_minmax = 0x4,
    eExt_EXT_blend_subtract = 0x8,
    eExt_EXT_secondary_color = 0x10,
    eExt_EXT_bgra = 0x20,
    eExt_EXT_abgr = 0x40,
    eExt_ARB_multitexture = 0x80,
    eExt_ARB_texture_compression = 0x100,
    eExt_ARB_texture_border_clamp = 0x200,
    eExt_SGIS_generate_mipmap = 0x400,
    eExt_EXT_texture_filter_anisotropic = 0x800,
    eExt_EXT_texture_env_add = 0x1000,
    eExt_EXT_texture_env_dot3 = 0x2000,
    eExt_ARB_texture_env_dot3 = 0x4000,
    eExt_ARB_texture_env_combine = 0x8000,
    eExt_EXT_texture_env_combine = 0x10000,
    eExt_ATI_texture_env_combine3 = 0x20000,
    eExt_NV_texture_env_combine4 = 0x40000,
    eExt_NV_register_combiners = 0x80000,
    eExt_APPLE_texture_storage_hint = 0x2000000,
};
Q_DECLARE_FLAGS(Extensions, eExtensions)

} // namespace OGL

} // namespace Tavno::GPU

Q_DECLARE_OPERATORS_FOR_FLAGS(Tavno::GPU::OGL::Extensions)
