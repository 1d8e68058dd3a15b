/*
 * Holds the pixels of one OpenGL texture under a name that several textures may share by reference
 * count. Init fixes the shape and makes no name; Lock then hands out a scratch buffer in the
 * texture's own format, and Unlock tests it for uniform pixels, converts it where the format needs
 * that, and uploads it. With an active context, uniform content goes to that context's monotone
 * cache instead of being uploaded. Filter changes are just noted and reach OpenGL at the next Bind
 * or upload. Smaller mipmap levels come from the driver if it has the extension, otherwise from
 * repeated halving in Unlock.
 */
#include "view/gpu/Texture2D.h"

#include "view/gpu/Context.h"
#include "view/gpu/GPUCaps.h"
#include "view/gpu/GPUWidget.h"
#include "view/gpu/GrowHeap.h"
#include "view/gpu/MonotoneCache.h"
#include "view/gpu/TexturePixels.h"

#include <QtGlobal>

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <atomic>

#ifndef GL_TEXTURE_STORAGE_HINT_APPLE
#define GL_TEXTURE_STORAGE_HINT_APPLE 0x85BC
#endif
#ifndef GL_STORAGE_CACHED_APPLE
#define GL_STORAGE_CACHED_APPLE 0x85BE
#endif

namespace Tavno::GPU {

namespace OGL {

template <unsigned Target>
void tex_object<Target>::Bind()
{
    // The name is generated lazily, so a texture that was sized but not yet filled costs nothing
    // in OpenGL. The new record starts with one reference, the one held by this object.
    if (!m_Record) {
        GLuint name = 0;
        glGenTextures(1, &name);
        m_Record = new sRecord{1, name};
    }
    glBindTexture(Target, m_Record->name);
}

template <unsigned Target>
void tex_object<Target>::Release()
{
    if (!m_Record)
        return;
    // The name goes away with the last reference, so a sharer that releases leaves the others'
    // pixels intact. The count is a plain int: sharing and releasing must not run on two threads
    // at once.
    if (--m_Record->count == 0) {
        if (m_Record->name != 0) {
            const GLuint name = m_Record->name;
            glDeleteTextures(1, &name);
        }
        delete m_Record;
    }
    m_Record = nullptr;
}

template <unsigned Target>
void tex_object<Target>::ShareFrom(const tex_object& other)
{
    // Covers sharing with itself, with an object that already has the same record, and two objects
    // without a name; the count must not change in these cases.
    if (other.m_Record == m_Record)
        return;
    // The new reference is counted before the old one is dropped. With no record on the other side
    // this amounts to a plain Release.
    if (other.m_Record)
        ++other.m_Record->count;
    Release();
    m_Record = other.m_Record;
}

template <unsigned Target>
unsigned tex_object<Target>::Name() const
{
    return m_Record ? m_Record->name : 0u;
}

template <unsigned Target>
int tex_object<Target>::References() const
{
    return m_Record ? m_Record->count : 0;
}

// The member bodies are in this source file, so the one target in use is instantiated here. It
// matches the extern declaration in the header, where 0x0DE1 is the value of GL_TEXTURE_2D;
// another target would need its own line in both places.
template class tex_object<GL_TEXTURE_2D>;

} // namespace OGL

namespace {

std::atomic<std::int64_t> g_Uploads{0};

// Without an active context the capabilities come from GPUCaps::Get(-1). Callers still test the
// result for null.
GPUCaps* ActiveCaps()
{
    OGL::cContext* context = OGL::GetActiveContext();
    return context ? context->Widget()->getGPUCaps() : GPUCaps::Get(-1);
}

// The largest power of two not above the value (1 for 1 or less).
int FloorPowerOfTwo(int v)
{
    int p = 1;
    // Comparing with v / 2 keeps p from overflowing for large values. For 300 the limit is 150:
    // 128 still passes and doubles to 256, then 256 fails and is returned.
    while (p <= v / 2)
        p *= 2;
    return p;
}

// The logarithm rounded down: 256 gives 8, 5 gives 2, and 1 or less gives 0.
int Log2(int v)
{
    int n = 0;
    while (v > 1) {
        v >>= 1;
        ++n;
    }
    return n;
}

unsigned GLFilter(eTexFilter filter, bool minification, int levels)
{
    // OpenGL accepts just the two plain filters for magnification, and a mipmap filter on a
    // texture with a single level would make no use of it. So eTexFilter_Linear becomes GL_LINEAR
    // with one level, but GL_LINEAR_MIPMAP_NEAREST when minifying with nine.
    if (levels < 2 || !minification)
        return filter == eTexFilter_Nearest ? GL_NEAREST : GL_LINEAR;
    switch (filter) {
    case eTexFilter_Nearest: return GL_NEAREST_MIPMAP_NEAREST;
    case eTexFilter_Linear: return GL_LINEAR_MIPMAP_NEAREST;
    default: return GL_LINEAR_MIPMAP_LINEAR;
    }
}

} // namespace

cTexture2D::~cTexture2D()
{
    m_Object.Release();
}

std::int64_t cTexture2D::UploadCount()
{
    return g_Uploads.load();
}

unsigned cTexture2D::GLMinFilter() const
{
    return GLFilter(m_MinFilter, true, m_Levels);
}

unsigned cTexture2D::GLMagFilter() const
{
    return GLFilter(m_MagFilter, false, m_Levels);
}

bool cTexture2D::Init(int width, int height, eTexFormat format, eTexAddr addressing, bool mipmaps, eTexFilter minFilter,
                      eTexFilter magFilter)
{
    const GPUCaps* caps = ActiveCaps();
    // An unknown maximum counts as 1, which makes the texture 1 x 1 rather than larger than the
    // driver may accept.
    const int maxSize = caps && caps->maxTextureSize > 0 ? caps->maxTextureSize : 1;
    const int w = FloorPowerOfTwo(std::min(width, maxSize));
    const int h = FloorPowerOfTwo(std::min(height, maxSize));
    // A full chain goes down to 1 x 1 along the longer side: 256 x 64 gives 1 + max(8, 6) = 9
    // levels.
    const int levels = mipmaps ? 1 + std::max(Log2(w), Log2(h)) : 1;
    // The rounded sizes are compared, so a request for 300 x 300 after one for 256 x 256 keeps the
    // uploaded pixels. Without a name there is nothing to keep and the shape is simply set again.
    if (m_Object.IsCreated() && w == m_Width && h == m_Height && format == m_Format && levels == m_Levels &&
        addressing == m_Addressing)
        return true;
    Release();
    m_Width = w;
    m_Height = h;
    m_Levels = levels;
    m_Format = format;
    m_Addressing = addressing;
    m_MinFilter = minFilter;
    m_MagFilter = magFilter;
    return true;
}

void cTexture2D::Release()
{
    // The shape stays, so the texture can be locked and filled again without another Init.
    m_Object.Release();
    m_MonotoneState = 0;
}

void cTexture2D::SetFilterMin(eTexFilter filter)
{
    if (filter == m_MinFilter)
        return;
    m_MinFilter = filter;
    // No OpenGL call is made here; Bind compares the wanted with the applied value and sets the
    // parameter while the texture is bound.
    m_GLMinWanted = GLMinFilter();
}

void cTexture2D::SetFilterMag(eTexFilter filter)
{
    if (filter == m_MagFilter)
        return;
    m_MagFilter = filter;
    m_GLMagWanted = GLMagFilter();
}

void cTexture2D::Bind(OGL::cContext*, int) const
{
    if (!m_Object.IsCreated())
        return;
    m_Object.Bind();
    if (m_GLMinWanted != m_GLMinApplied) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GLint(m_GLMinWanted));
        m_GLMinApplied = m_GLMinWanted;
    }
    if (m_GLMagWanted != m_GLMagApplied) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GLint(m_GLMagWanted));
        m_GLMagApplied = m_GLMagWanted;
    }
}

bool cTexture2D::Lock(sTexLockInfo& lock, bool checkMonotone)
{
    lock.clear();
    // Init gives sizes of at least 1, so a zero here means that it has not run.
    if (m_Width == 0 || m_Height == 0 || m_Levels == 0) {
        qCritical("Texture not initialized\n");
        return false;
    }
    // A shared or about-to-be-shared name is never written into.
    if (m_Object.IsCreated() && (m_MonotoneState != 0 || checkMonotone))
        Release();
    lock.texture = this;
    lock.rows = m_Height;
    lock.pitch = TexPixelSize(m_Format) * m_Width;
    lock.rect = nullptr;
    lock.uploadFormat = m_Format;
    lock.monotoneCheck = checkMonotone ? 1 : 0;
    return implLock(lock);
}

bool cTexture2D::Lock(sTexLockInfo& lock, const Detail::RectT<int>& rect, bool checkMonotone)
{
    lock.clear();
    // A shared uniform name holds no pixels of this texture to update in part (and writing
    // into it would change every sharer).
    if (!m_Object.IsCreated() || m_MonotoneState != 0) {
        qCritical("Updated texture don't created\n");
        return false;
    }
    if (rect.isEmpty() || rect.left < 0 || rect.top < 0 || rect.right > m_Width || rect.bottom > m_Height) {
        qCritical("Invalid locked rectange\n");
        return false;
    }
    const bool whole = rect.left == 0 && rect.top == 0 && rect.right == m_Width && rect.bottom == m_Height;
    lock.texture = this;
    lock.rows = rect.height();
    lock.pitch = TexPixelSize(m_Format) * rect.width();
    lock.rect = &rect;
    lock.uploadFormat = m_Format;
    // A uniform part says nothing about the pixels around it, and Unlock tests with the full
    // texture size. In a 256 x 256 texture the rectangle 0, 0, 256, 256 keeps the check, while 0,
    // 0, 128, 256 loses it.
    lock.monotoneCheck = checkMonotone && whole ? 1 : 0;
    return implLock(lock);
}

// Chooses the format for the upload. The buffer itself stays in the texture's own format, so
// callers write the same bytes whatever the driver supports, and Unlock does the conversion.
bool cTexture2D::implLock(sTexLockInfo& lock)
{
    const GPUCaps* caps = ActiveCaps();
    const eTexFormat f = lock.uploadFormat;
    // The range test protects the table index; the cast turns a negative value into a large one
    // that fails it too.
    const bool supported = caps && unsigned(f) < 8u && caps->formatSupported[f];
    if (!supported) {
        switch (f) {
        case eTexFmt_A8:
        case eTexFmt_L8:
            lock.uploadFormat = caps && caps->formatSupported[eTexFmt_A8L8] ? eTexFmt_A8L8 : eTexFmt_A8R8G8B8;
            break;
        case eTexFmt_A8L8:
        case eTexFmt_X8R8G8B8: lock.uploadFormat = eTexFmt_A8R8G8B8; break;
        default:
            qCritical("Convertion not found for texture format: %d\n", int(f));
            lock.uploadFormat = eTexFmt_A8R8G8B8;
            // The caller still gets a buffer to write into, and Unlock then discards the pixels
            // instead of uploading them.
            lock.monotoneCheck = kNoConversion;
            break;
        }
    }
    lock.data = LockTmpBuffer(std::size_t(lock.rows) * std::size_t(lock.pitch));
    return true;
}

void cTexture2D::UploadLevel(int level, const Detail::RectT<int>& area, bool partial, const void* pixels,
                             eTexFormat uploadFormat) const
{
    unsigned internal = 0, format = 0, type = 0;
    int bytes = 0;
    OGL::glGetColorFormat(uploadFormat, internal, format, type, bytes);
    // A partial upload needs a level that exists already; the full one allocates it. Level 7 of a
    // 256 x 64 texture is 2 x 1, since 64 >> 7 is 0 and is raised to 1.
    if (partial)
        glTexSubImage2D(GL_TEXTURE_2D, level, area.left, area.top, area.width(), area.height(), format, type, pixels);
    else
        glTexImage2D(GL_TEXTURE_2D, level, GLint(internal), std::max(1, m_Width >> level), std::max(1, m_Height >> level),
                     0, format, type, pixels);
    if (level == 0)
        ++g_Uploads;
}

void cTexture2D::Unlock(sTexLockInfo& lock)
{
    // A consumed record has a null buffer, so a second Unlock with it does nothing.
    if (lock.texture != this || !lock.data) {
        lock.clear();
        return;
    }
    OGL::cContext* context = OGL::GetActiveContext();
    if (lock.monotoneCheck == kNoConversion) {
        if (context)
            context->MonotoneCache().Get(0, lock);
        UnlockTmpBuffer(lock.data);
        lock.clear();
        return;
    }
    const bool partial = lock.rect != nullptr;
    Detail::RectT<int> area = partial ? *lock.rect : Detail::RectT<int>(0, 0, m_Width, m_Height);
    const Detail::SizeT<int> areaSize{area.width(), area.height()};

    // Done in place with one pitch for source and destination, and for partial locks as well. This
    // is why the general conversion further down leaves X8R8G8B8 out.
    if (m_Format == eTexFmt_X8R8G8B8 && lock.uploadFormat == eTexFmt_A8R8G8B8)
        ConvertTexture(lock.data, eTexFmt_A8R8G8B8, lock.pitch, lock.data, areaSize, eTexFmt_X8R8G8B8);

    if (lock.monotoneCheck != 0) {
        std::uint32_t key = 0;
        // The full size is right here because Lock drops the check for parts of the texture.
        // Without a context there is no cache to share from, and the pixels are uploaded normally
        // even if uniform.
        lock.monotoneCheck = CheckMonotone(key, lock.data, {m_Width, m_Height}, m_Format);
        if (lock.monotoneCheck != 0 && context) {
            context->MonotoneCache().Get(key, lock);
            UnlockTmpBuffer(lock.data);
            lock.clear();
            return;
        }
    }

    const GPUCaps* caps = ActiveCaps();
    const OGL::Extensions found = caps ? caps->extensions : OGL::Extensions();
    const bool hardwareMips = found & OGL::eExt_SGIS_generate_mipmap;
    const bool manualMips = m_Levels >= 2 && !hardwareMips;

    unsigned char* buffer = lock.data;
    int pitch = lock.pitch;
    if (lock.uploadFormat != m_Format && m_Format != eTexFmt_X8R8G8B8) {
        pitch = TexPixelSize(lock.uploadFormat) * areaSize.width;
        unsigned char* converted = LockTmpBuffer(std::size_t(pitch) * std::size_t(areaSize.height));
        ConvertTexture(converted, lock.uploadFormat, pitch, buffer, areaSize, m_Format);
        // Freed after the conversion, which reads from it; both scratch buffers are in use at once
        // until then.
        UnlockTmpBuffer(buffer);
        buffer = converted;
    }
    const eTexFormat uploadFormat = lock.uploadFormat;
    unsigned internal = 0, format = 0, type = 0;
    int bytes = 0;
    OGL::glGetColorFormat(uploadFormat, internal, format, type, bytes);

    m_Object.Bind();
    const GLuint name = m_Object.Name();
    const GLclampf priority = 0.9f;
    glPrioritizeTextures(1, &name, &priority);
    if (found & OGL::eExt_APPLE_texture_storage_hint)
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_STORAGE_HINT_APPLE, GL_STORAGE_CACHED_APPLE);
    const GLint wrap = m_Addressing == eTexAddr_Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    // Wanted and applied are set together because the parameters are sent right below, so the next
    // Bind need not repeat them.
    m_GLMinWanted = m_GLMinApplied = GLMinFilter();
    m_GLMagWanted = m_GLMagApplied = GLMagFilter();
    // The driver rebuilds the smaller levels when level 0 changes, so this must be switched on
    // before the upload.
    if (m_Levels >= 2 && hardwareMips) {
        glHint(GL_GENERATE_MIPMAP_HINT_SGIS, GL_NICEST);
        glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP_SGIS, GL_TRUE);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GLint(m_GLMinApplied));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GLint(m_GLMagApplied));
    // Rows lie in the buffer without padding. Four-byte pixels give alignment 4, two-byte pixels
    // 2, and an odd pixel size 1, so OpenGL expects no padding either.
    const GLint alignment = bytes % 2 == 0 ? bytes : 1;
    glPixelStorei(GL_PACK_ALIGNMENT, alignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    if (!partial) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GLint(m_GLMagApplied));
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
        // Without this limit OpenGL would expect a chain down to 1 x 1, and a texture with one
        // level would be incomplete under a mipmap filter.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, m_Levels - 1);
    }
    UploadLevel(0, area, partial, buffer, uploadFormat);

    if (manualMips) {
        Detail::SizeT<int> size = areaSize;
        for (int level = 1; level < m_Levels; ++level) {
            // Follows the replaced part down the chain: columns 64 to 128 of level 0 become 32 to
            // 64 on level 1.
            area = {area.left >> 1, area.top >> 1, std::max(1, area.right / 2), std::max(1, area.bottom / 2)};
            const Detail::SizeT<int> next{size.width >= 2 ? size.width / 2 : 1, size.height >= 2 ? size.height / 2 : 1};
            const int nextPitch = bytes * next.width;
            unsigned char* reduced = LockTmpBuffer(std::size_t(nextPitch) * std::size_t(next.height));
            GenMipMap(reduced, nextPitch, buffer, size, uploadFormat);
            UnlockTmpBuffer(buffer);
            buffer = reduced;
            size = next;
            // Rounding can make the halved rectangle wider than the reduced buffer. Columns 3 to 6
            // halve to 1 to 3, but three columns reduce to one, so the right edge becomes 2 and
            // the upload reads no more than the buffer holds.
            area.right = std::min(area.right, area.left + size.width);
            area.bottom = std::min(area.bottom, area.top + size.height);
            UploadLevel(level, area, partial, buffer, uploadFormat);
        }
    }
    UnlockTmpBuffer(buffer);
    lock.clear();
}

} // namespace Tavno::GPU
