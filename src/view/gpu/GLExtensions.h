#pragma once

// Run-time lookup of OpenGL extension entry points. Each entry point lives in a process-wide
// pointer of the same name (GLEntryPoints.h), null until its extension has been found; the
// drawing code calls extensions only through those pointers.

#include "view/gpu/GPUMath.h"

namespace Tavno::GPU::OGL {

// The address of an entry point in the current context's OpenGL library, or null (also
// without a current context).
void* oglGetProcAddress(const char* name);

// Whether the blank-separated extension string holds name as a whole word. Without a match,
// unless silent, logs "OGL extention '<name>' not found\n". A null string has no words.
bool HasExtention(const char* name, const char* extensions, bool silent);

// One initialiser per extension: present in the string, then every entry point found in
// order (the ones found before a missing one stay stored).
bool init_GL_NV_blend_square(const char* extensions, bool silent);
bool init_GL_EXT_blend_color(const char* extensions, bool silent);
bool init_GL_EXT_blend_minmax(const char* extensions, bool silent);
bool init_GL_EXT_blend_subtract(const char* extensions, bool silent);
bool init_GL_EXT_secondary_color(const char* extensions, bool silent);
bool init_GL_EXT_bgra(const char* extensions, bool silent);
bool init_GL_EXT_abgr(const char* extensions, bool silent);
bool init_GL_ARB_multitexture(const char* extensions, bool silent);
bool init_GL_ARB_texture_compression(const char* extensions, bool silent);
bool init_GL_ARB_texture_border_clamp(const char* extensions, bool silent);
bool init_GL_SGIS_generate_mipmap(const char* extensions, bool silent);
bool init_GL_EXT_texture_filter_anisotropic(const char* extensions, bool silent);
bool init_GL_EXT_texture_env_add(const char* extensions, bool silent);
bool init_GL_EXT_texture_env_dot3(const char* extensions, bool silent);
bool init_GL_ARB_texture_env_dot3(const char* extensions, bool silent);
bool init_GL_ARB_texture_env_combine(const char* extensions, bool silent);
bool init_GL_EXT_texture_env_combine(const char* extensions, bool silent);
bool init_GL_ATI_texture_env_combine3(const char* extensions, bool silent);
bool init_GL_NV_texture_env_combine4(const char* extensions, bool silent);
bool init_GL_NV_register_combiners(const char* extensions, bool silent);

// The initialiser of one extension bit (eExtensions), null for a bit without one.
using ExtensionInit = bool (*)(const char*, bool);
ExtensionInit ExtensionInitFor(unsigned bit);

// Register-combiner parameters through the looked-up pointers (nothing when absent).
void combiner_parameter(unsigned name, float value);
void combiner_parameter(unsigned name, float* values);
void combiner_parameter(unsigned name, const float_ns::vec3_t& colour, float alpha);
void combiner_parameter(unsigned name, const float_ns::vec4_t& values);

} // namespace Tavno::GPU::OGL
