/*
 * Finds OpenGL extensions in the driver's extension string and loads their entry points into the
 * process-wide pointers defined here. A caller gets an initialiser from ExtensionInitFor by bit,
 * then passes it the string; the initialiser checks the name with HasExtention and, where the
 * extension has functions, runs LookUp over a static list of names and slots. LookUp asks the
 * current context, so a context must be current at that moment. The combiner_parameter overloads
 * use the loaded pointers and do nothing while these are null.
 */
#include "view/gpu/GLExtensions.h"

#include "view/gpu/GLEntryPoints.h"
#include "view/gpu/GPUTypes.h"

#include <QOpenGLContext>
#include <QtGlobal>

#include <cstring>

namespace Tavno::GPU::OGL {

// A constant initial value means the pointers are null before any code runs, so a null test works
// even if no initialiser was ever called.
#define TAVNO_GL_DEFINE_ENTRY_POINT(type, name, bit) type name = nullptr;
TAVNO_GL_ENTRY_POINTS(TAVNO_GL_DEFINE_ENTRY_POINT)
#undef TAVNO_GL_DEFINE_ENTRY_POINT

namespace {

// Ties the name to ask for to the pointer that receives the address, so one loop can serve
// pointers of different function types.
struct sEntry {
    const char* name;
    // Views a function pointer's storage as a void pointer, which relies on both having the same
    // size and representation.
    void** slot;
};

// Looks the entry points up in order; the first missing one ends the search.
template <int N>
bool LookUp(const sEntry (&entries)[N])
{
    // Slots are written as the search goes. If the second of three names is missing, the first is
    // already set, the third is not tried and the result is false.
    for (const sEntry& e : entries) {
        void* p = oglGetProcAddress(e.name);
        if (!p)
            return false;
        *e.slot = p;
    }
    return true;
}

// The name is turned into the string and also used for the address, so the two cannot drift apart.
#define TAVNO_ENTRY(name) sEntry{#name, reinterpret_cast<void**>(&name)}

} // namespace

void* oglGetProcAddress(const char* name)
{
    // Qt keeps the current context per thread, so a lookup from a thread without one gives null
    // even while another thread has a context.
    QOpenGLContext* context = QOpenGLContext::currentContext();
    if (!context || !name)
        return nullptr;
    return reinterpret_cast<void*>(context->getProcAddress(name));
}

// Compares whole words because extension names can be prefixes of others: a plain substring search
// for GL_EXT_texture would also hit GL_EXT_texture_env_add.
bool HasExtention(const char* name, const char* extensions, bool silent)
{
    if (extensions && name) {
        const std::size_t length = std::strlen(name);
        const char* p = extensions;
        while (*p) {
            // Skips runs of blanks, so leading or doubled separators do no harm.
            while (*p == ' ')
                ++p;
            const char* end = p;
            while (*end && *end != ' ')
                ++end;
            // The equal length rules out prefixes, after which strncmp compares exactly that many
            // characters without needing a terminator in the list.
            if (std::size_t(end - p) == length && std::strncmp(p, name, length) == 0)
                return true;
            // Continues at the blank or the terminator where the word ended, so the loop always
            // advances or stops.
            p = end;
        }
    }
    if (!silent)
        qCritical("OGL extention '%s' not found\n", name ? name : "");
    return false;
}

// This extension has no row in the entry point table, so its name in the string is the whole test.
bool init_GL_NV_blend_square(const char* s, bool silent) { return HasExtention("GL_NV_blend_square", s, silent); }

bool init_GL_EXT_blend_color(const char* s, bool silent)
{
    static const sEntry entries[] = {TAVNO_ENTRY(glBlendColorEXT)};
    // The name is checked first, so an extension that is not listed leaves its pointers untouched.
    return HasExtention("GL_EXT_blend_color", s, silent) && LookUp(entries);
}

bool init_GL_EXT_blend_minmax(const char* s, bool silent)
{
    static const sEntry entries[] = {TAVNO_ENTRY(glBlendEquationEXT)};
    return HasExtention("GL_EXT_blend_minmax", s, silent) && LookUp(entries);
}

// Blend subtraction is selected through glBlendEquationEXT, which only the blend_minmax
// initialiser loads. Success here says nothing about that pointer.
bool init_GL_EXT_blend_subtract(const char* s, bool silent) { return HasExtention("GL_EXT_blend_subtract", s, silent); }

bool init_GL_EXT_secondary_color(const char* s, bool silent)
{
    static const sEntry entries[] = {TAVNO_ENTRY(glSecondaryColorPointerEXT), TAVNO_ENTRY(glSecondaryColor3fEXT),
                                     TAVNO_ENTRY(glSecondaryColor3fvEXT)};
    return HasExtention("GL_EXT_secondary_color", s, silent) && LookUp(entries);
}

bool init_GL_EXT_bgra(const char* s, bool silent) { return HasExtention("GL_EXT_bgra", s, silent); }

bool init_GL_EXT_abgr(const char* s, bool silent) { return HasExtention("GL_EXT_abgr", s, silent); }

bool init_GL_ARB_multitexture(const char* s, bool silent)
{
    // The list is static, so it is built once and reused by later calls, which look the addresses
    // up again and overwrite the slots.
    static const sEntry entries[] = {
        TAVNO_ENTRY(glActiveTextureARB),    TAVNO_ENTRY(glClientActiveTextureARB), TAVNO_ENTRY(glMultiTexCoord1fARB),
        TAVNO_ENTRY(glMultiTexCoord1fvARB), TAVNO_ENTRY(glMultiTexCoord2fARB),     TAVNO_ENTRY(glMultiTexCoord2fvARB),
        TAVNO_ENTRY(glMultiTexCoord3fARB),  TAVNO_ENTRY(glMultiTexCoord3fvARB),    TAVNO_ENTRY(glMultiTexCoord4fARB),
        TAVNO_ENTRY(glMultiTexCoord4fvARB)};
    return HasExtention("GL_ARB_multitexture", s, silent) && LookUp(entries);
}

bool init_GL_ARB_texture_compression(const char* s, bool silent)
{
    static const sEntry entries[] = {
        TAVNO_ENTRY(glCompressedTexImage3DARB),    TAVNO_ENTRY(glCompressedTexImage2DARB),
        TAVNO_ENTRY(glCompressedTexImage1DARB),    TAVNO_ENTRY(glCompressedTexSubImage3DARB),
        TAVNO_ENTRY(glCompressedTexSubImage2DARB), TAVNO_ENTRY(glCompressedTexSubImage1DARB),
        TAVNO_ENTRY(glGetCompressedTexImageARB)};
    // True needs all the listed functions, so a single missing one makes the extension count as
    // absent.
    return HasExtention("GL_ARB_texture_compression", s, silent) && LookUp(entries);
}

bool init_GL_ARB_texture_border_clamp(const char* s, bool silent)
{
    return HasExtention("GL_ARB_texture_border_clamp", s, silent);
}

bool init_GL_SGIS_generate_mipmap(const char* s, bool silent) { return HasExtention("GL_SGIS_generate_mipmap", s, silent); }

bool init_GL_EXT_texture_filter_anisotropic(const char* s, bool silent)
{
    return HasExtention("GL_EXT_texture_filter_anisotropic", s, silent);
}

bool init_GL_EXT_texture_env_add(const char* s, bool silent) { return HasExtention("GL_EXT_texture_env_add", s, silent); }

bool init_GL_EXT_texture_env_dot3(const char* s, bool silent) { return HasExtention("GL_EXT_texture_env_dot3", s, silent); }

bool init_GL_ARB_texture_env_dot3(const char* s, bool silent) { return HasExtention("GL_ARB_texture_env_dot3", s, silent); }

bool init_GL_ARB_texture_env_combine(const char* s, bool silent)
{
    return HasExtention("GL_ARB_texture_env_combine", s, silent);
}

bool init_GL_EXT_texture_env_combine(const char* s, bool silent)
{
    return HasExtention("GL_EXT_texture_env_combine", s, silent);
}

bool init_GL_ATI_texture_env_combine3(const char* s, bool silent)
{
    return HasExtention("GL_ATI_texture_env_combine3", s, silent);
}

bool init_GL_NV_texture_env_combine4(const char* s, bool silent)
{
    return HasExtention("GL_NV_texture_env_combine4", s, silent);
}

bool init_GL_NV_register_combiners(const char* s, bool silent)
{
    // Repeats the table rows of this extension by hand. A function left out here would keep a null
    // pointer although the initialiser succeeds.
    static const sEntry entries[] = {TAVNO_ENTRY(glCombinerParameterfvNV),
                                     TAVNO_ENTRY(glCombinerParameterivNV),
                                     TAVNO_ENTRY(glCombinerParameterfNV),
                                     TAVNO_ENTRY(glCombinerParameteriNV),
                                     TAVNO_ENTRY(glCombinerInputNV),
                                     TAVNO_ENTRY(glCombinerOutputNV),
                                     TAVNO_ENTRY(glFinalCombinerInputNV),
                                     TAVNO_ENTRY(glGetCombinerInputParameterfvNV),
                                     TAVNO_ENTRY(glGetCombinerInputParameterivNV),
                                     TAVNO_ENTRY(glGetCombinerOutputParameterfvNV),
                                     TAVNO_ENTRY(glGetCombinerOutputParameterivNV),
                                     TAVNO_ENTRY(glGetFinalCombinerInputParameterfvNV),
                                     TAVNO_ENTRY(glGetFinalCombinerInputParameterivNV)};
    return HasExtention("GL_NV_register_combiners", s, silent) && LookUp(entries);
}

ExtensionInit ExtensionInitFor(unsigned bit)
{
    // Matches exactly one bit. A mask that combines two extensions falls to the default and gives
    // null, so callers go bit by bit and test the result before calling it.
    switch (bit) {
    case eExt_NV_blend_square: return &init_GL_NV_blend_square;
    case eExt_EXT_blend_color: return &init_GL_EXT_blend_color;
    case eExt_EXT_blend_minmax: return &init_GL_EXT_blend_minmax;
    case eExt_EXT_blend_subtract: return &init_GL_EXT_blend_subtract;
    case eExt_EXT_secondary_color: return &init_GL_EXT_secondary_color;
    case eExt_EXT_bgra: return &init_GL_EXT_bgra;
    case eExt_EXT_abgr: return &init_GL_EXT_abgr;
    case eExt_ARB_multitexture: return &init_GL_ARB_multitexture;
    case eExt_ARB_texture_compression: return &init_GL_ARB_texture_compression;
    case eExt_ARB_texture_border_clamp: return &init_GL_ARB_texture_border_clamp;
    case eExt_SGIS_generate_mipmap: return &init_GL_SGIS_generate_mipmap;
    case eExt_EXT_texture_filter_anisotropic: return &init_GL_EXT_texture_filter_anisotropic;
    case eExt_EXT_texture_env_add: return &init_GL_EXT_texture_env_add;
    case eExt_EXT_texture_env_dot3: return &init_GL_EXT_texture_env_dot3;
    case eExt_ARB_texture_env_dot3: return &init_GL_ARB_texture_env_dot3;
    case eExt_ARB_texture_env_combine: return &init_GL_ARB_texture_env_combine;
    case eExt_EXT_texture_env_combine: return &init_GL_EXT_texture_env_combine;
    case eExt_ATI_texture_env_combine3: return &init_GL_ATI_texture_env_combine3;
    case eExt_NV_texture_env_combine4: return &init_GL_NV_texture_env_combine4;
    case eExt_NV_register_combiners: return &init_GL_NV_register_combiners;
    default: return nullptr;
    }
}

void combiner_parameter(unsigned name, float value)
{
    if (glCombinerParameterfNV)
        glCombinerParameterfNV(name, value);
}

// The array is handed on as it is, so it must hold as many floats as the parameter name calls for.
void combiner_parameter(unsigned name, float* values)
{
    if (glCombinerParameterfvNV)
        glCombinerParameterfvNV(name, values);
}

void combiner_parameter(unsigned name, const float_ns::vec3_t& colour, float alpha)
{
    // Colour and alpha arrive separately, but the vector call reads four consecutive floats, so
    // they are packed in the order red, green, blue, alpha.
    float values[4] = {colour.v[0], colour.v[1], colour.v[2], alpha};
    if (glCombinerParameterfvNV)
        glCombinerParameterfvNV(name, values);
}

void combiner_parameter(unsigned name, const float_ns::vec4_t& values)
{
    // The local copy gives the call a writable, contiguous array without casting away the const of
    // the argument.
    float copy[4] = {values.v[0], values.v[1], values.v[2], values.v[3]};
    if (glCombinerParameterfvNV)
        glCombinerParameterfvNV(name, copy);
}

} // namespace Tavno::GPU::OGL
