/*
 * Keeps one table of OpenGL extension entry points and expands it into extern pointer declarations
 * in the OGL namespace. GLExtensions.cpp expands the same table to define the pointers as null,
 * and its initialisers fill them once the extension string names their extension. A new row
 * therefore gets its declaration and definition together, but its pointer stays null until an
 * initialiser's entry list there names it as well. The third column groups rows by extension bit,
 * and neither expansion uses it. Calling a pointer that is still null crashes, so callers test it
 * or rely on a successful initialiser.
 */
#pragma once

// The process-wide pointers of the extension entry points, named after them. Include only
// where extension functions are called; GLExtensions.h looks them up.

#include <GL/gl.h>
#include <GL/glext.h>

// X(type, name, extension bit)
#define TAVNO_GL_ENTRY_POINTS(X)                                                                      \
    X(PFNGLBLENDCOLOREXTPROC, glBlendColorEXT, 0x2)                                                    \
    X(PFNGLBLENDEQUATIONEXTPROC, glBlendEquationEXT, 0x4)                                              \
    X(PFNGLSECONDARYCOLORPOINTEREXTPROC, glSecondaryColorPointerEXT, 0x10)                             \
    X(PFNGLSECONDARYCOLOR3FEXTPROC, glSecondaryColor3fEXT, 0x10)                                       \
    X(PFNGLSECONDARYCOLOR3FVEXTPROC, glSecondaryColor3fvEXT, 0x10)                                     \
    X(PFNGLACTIVETEXTUREARBPROC, glActiveTextureARB, 0x80)                                             \
    X(PFNGLCLIENTACTIVETEXTUREARBPROC, glClientActiveTextureARB, 0x80)                                 \
    X(PFNGLMULTITEXCOORD1FARBPROC, glMultiTexCoord1fARB, 0x80)                                         \
    X(PFNGLMULTITEXCOORD1FVARBPROC, glMultiTexCoord1fvARB, 0x80)                                       \
    X(PFNGLMULTITEXCOORD2FARBPROC, glMultiTexCoord2fARB, 0x80)                                         \
    X(PFNGLMULTITEXCOORD2FVARBPROC, glMultiTexCoord2fvARB, 0x80)                                       \
    X(PFNGLMULTITEXCOORD3FARBPROC, glMultiTexCoord3fARB, 0x80)                                         \
    X(PFNGLMULTITEXCOORD3FVARBPROC, glMultiTexCoord3fvARB, 0x80)                                       \
    X(PFNGLMULTITEXCOORD4FARBPROC, glMultiTexCoord4fARB, 0x80)                                         \
    X(PFNGLMULTITEXCOORD4FVARBPROC, glMultiTexCoord4fvARB, 0x80)                                       \
    X(PFNGLCOMPRESSEDTEXIMAGE3DARBPROC, glCompressedTexImage3DARB, 0x100)                              \
    X(PFNGLCOMPRESSEDTEXIMAGE2DARBPROC, glCompressedTexImage2DARB, 0x100)                              \
    X(PFNGLCOMPRESSEDTEXIMAGE1DARBPROC, glCompressedTexImage1DARB, 0x100)                              \
    X(PFNGLCOMPRESSEDTEXSUBIMAGE3DARBPROC, glCompressedTexSubImage3DARB, 0x100)                        \
    X(PFNGLCOMPRESSEDTEXSUBIMAGE2DARBPROC, glCompressedTexSubImage2DARB, 0x100)                        \
    X(PFNGLCOMPRESSEDTEXSUBIMAGE1DARBPROC, glCompressedTexSubImage1DARB, 0x100)                        \
    X(PFNGLGETCOMPRESSEDTEXIMAGEARBPROC, glGetCompressedTexImageARB, 0x100)                            \
    X(PFNGLCOMBINERPARAMETERFVNVPROC, glCombinerParameterfvNV, 0x80000)                                \
    X(PFNGLCOMBINERPARAMETERIVNVPROC, glCombinerParameterivNV, 0x80000)                                \
    X(PFNGLCOMBINERPARAMETERFNVPROC, glCombinerParameterfNV, 0x80000)                                  \
    X(PFNGLCOMBINERPARAMETERINVPROC, glCombinerParameteriNV, 0x80000)                                  \
    X(PFNGLCOMBINERINPUTNVPROC, glCombinerInputNV, 0x80000)                                            \
    X(PFNGLCOMBINEROUTPUTNVPROC, glCombinerOutputNV, 0x80000)                                          \
    X(PFNGLFINALCOMBINERINPUTNVPROC, glFinalCombinerInputNV, 0x80000)                                  \
    X(PFNGLGETCOMBINERINPUTPARAMETERFVNVPROC, glGetCombinerInputParameterfvNV, 0x80000)                \
    X(PFNGLGETCOMBINERINPUTPARAMETERIVNVPROC, glGetCombinerInputParameterivNV, 0x80000)                \
    X(PFNGLGETCOMBINEROUTPUTPARAMETERFVNVPROC, glGetCombinerOutputParameterfvNV, 0x80000)              \
    X(PFNGLGETCOMBINEROUTPUTPARAMETERIVNVPROC, glGetCombinerOutputParameterivNV, 0x80000)              \
    X(PFNGLGETFINALCOMBINERINPUTPARAMETERFVNVPROC, glGetFinalCombinerInputParameterfvNV, 0x80000)      \
    X(PFNGLGETFINALCOMBINERINPUTPARAMETERIVNVPROC, glGetFinalCombinerInputParameterivNV, 0x80000)

namespace Tavno::GPU::OGL {

// The first row becomes extern PFNGLBLENDCOLOREXTPROC glBlendColorEXT; with the bit dropped. As
// the names live in this namespace, an unqualified call from inside it reaches the pointer, even
// if the system header declares a global function of the same name.
#define TAVNO_GL_DECLARE_ENTRY_POINT(type, name, bit) extern type name;
// Every row brings its own semicolon, so the table needs no separators. The table macro stays
// defined after this header because GLExtensions.cpp expands it again, while the helper is removed
// at once.
TAVNO_GL_ENTRY_POINTS(TAVNO_GL_DECLARE_ENTRY_POINT)
#undef TAVNO_GL_DECLARE_ENTRY_POINT

} // namespace Tavno::GPU::OGL
