#pragma once

// A 2D OpenGL texture of power-of-two size in one of the texture formats, filled by a lock
// (a scratch buffer in the texture's own format) and an unlock (the upload). Uniform pixels
// can be shared through the context's monotone cache. Every operation needs a current context
// (GPUWidget::MakeCurrentGPU); the active context supplies the capabilities and the cache.

#include "core/geometry/Rect.h"
#include "view/gpu/GPUTypes.h"

#include <cstdint>

namespace Tavno::GPU {

class cTexture2D;

namespace OGL {

class cContext;

// A texture name shared by reference count: made by the first Bind, deleted with the last
// reference.
template <unsigned Target>
class tex_object {
public:
    tex_object() = default;
    ~tex_object() { Release(); }
    tex_object(const tex_object&) = delete;
    tex_object& operator=(const tex_object&) = delete;

    // Binds the name to the target, making it first when there is none.
    void Bind();
    void Release();
    // Drops the own reference and takes one on other's name (nothing when other has none).
    void ShareFrom(const tex_object& other);
    bool IsCreated() const { return m_Record != nullptr; }
    unsigned Name() const;
    int References() const;

private:
    struct sRecord {
        int count;
        unsigned name;
    };
    sRecord* m_Record = nullptr;
};

extern template class tex_object<0x0DE1>;

} // namespace OGL

// The record a lock fills and the unlock consumes.
struct sTexLockInfo {
    int rows = 0;
    // Bytes per row: bytes per pixel of the texture's format times the locked width.
    int pitch = 0;
    unsigned char* data = nullptr;
    // The part being replaced (the caller's, alive until the unlock); null: the whole texture.
    const Detail::RectT<int>* rect = nullptr;
    cTexture2D* texture = nullptr;
    eTexFormat uploadFormat = eTexFmt_None;
    // 0 upload without test; non-zero test for uniform pixels first; -666 no supported format.
    int monotoneCheck = 0;

    void clear() { *this = sTexLockInfo(); }
};

class cTexture2D {
public:
    static constexpr int kNoConversion = -666;

    cTexture2D() = default;
    ~cTexture2D();
    cTexture2D(const cTexture2D&) = delete;
    cTexture2D& operator=(const cTexture2D&) = delete;

    // Sizes become the largest powers of two not above the request and the maximum texture
    // size; an unchanged shape keeps the pixels. Always true.
    bool Init(int width, int height, eTexFormat format, eTexAddr addressing, bool mipmaps, eTexFilter minFilter,
              eTexFilter magFilter);
    // Releases the name (monotone state 0).
    void Release();
    void SetFilterMin(eTexFilter filter);
    void SetFilterMag(eTexFilter filter);
    // Binds to the active unit and applies changed filters; nothing without a name.
    void Bind(OGL::cContext* context, int unit) const;

    // The whole texture; "Texture not initialized\n" without a size.
    bool Lock(sTexLockInfo& lock, bool checkMonotone);
    // A part of an existing texture: "Updated texture don't created\n" without a name,
    // "Invalid locked rectange\n" for a rectangle that is empty or leaves the texture. The
    // monotone check stays only for the whole texture.
    bool Lock(sTexLockInfo& lock, const Detail::RectT<int>& rect, bool checkMonotone);
    // Uploads the buffer and clears the record.
    void Unlock(sTexLockInfo& lock);

    int Width() const { return m_Width; }
    int Height() const { return m_Height; }
    int Levels() const { return m_Levels; }
    // 0 own pixels, 1 shared uniform, -1 uniform transparent, -2 transparent with differing
    // colours or no supported format.
    int MonotoneState() const { return m_MonotoneState; }
    eTexFormat Format() const { return m_Format; }
    eTexAddr Addressing() const { return m_Addressing; }
    eTexFilter FilterMin() const { return m_MinFilter; }
    eTexFilter FilterMag() const { return m_MagFilter; }
    bool HasObject() const { return m_Object.IsCreated(); }
    // The OpenGL name, 0 without one.
    unsigned GLName() const { return m_Object.Name(); }

    // Level-0 uploads (glTexImage2D and glTexSubImage2D) made by all textures so far.
    static std::int64_t UploadCount();

private:
    friend class cMonotoneCache;

    bool implLock(sTexLockInfo& lock);
    void UploadLevel(int level, const Detail::RectT<int>& area, bool partial, const void* pixels,
                     eTexFormat uploadFormat) const;
    unsigned GLMinFilter() const;
    unsigned GLMagFilter() const;

    int m_Width = 0;
    int m_Height = 0;
    int m_Levels = 0;
    int m_MonotoneState = 0;
    mutable OGL::tex_object<0x0DE1> m_Object;
    eTexFormat m_Format = eTexFmt_None;
    eTexAddr m_Addressing = eTexAddr_Clamp;
    eTexFilter m_MinFilter = eTexFilter_Nearest;
    eTexFilter m_MagFilter = eTexFilter_Nearest;
    mutable unsigned m_GLMinWanted = 0;
    mutable unsigned m_GLMinApplied = 0;
    mutable unsigned m_GLMagWanted = 0;
    mutable unsigned m_GLMagApplied = 0;
};

} // namespace Tavno::GPU
