/*
 * Finds or makes the shared texture for a key and lets the caller's texture share its OpenGL
 * object. Get searches the entries of the key, and on a miss builds a texture of its own from the
 * locked pixels, unlocks it and stores it. The map owns these textures; Clear and the destructor
 * free them.
 */
#include "view/gpu/MonotoneCache.h"

#include "view/gpu/Texture2D.h"
#include "view/gpu/TexturePixels.h"

#include <algorithm>
#include <cstring>

namespace Tavno::GPU {

cMonotoneCache::~cMonotoneCache()
{
    Clear();
}

void cMonotoneCache::Get(std::uint32_t key, sTexLockInfo& lock)
{
    cTexture2D* target = lock.texture;
    if (!target)
        return;
    const auto range = m_Textures.equal_range(key);
    for (auto it = range.first; it != range.second; ++it) {
        cTexture2D* cached = it->second;
        // The key alone does not settle a match. The cached format is compared with the upload
        // format because new entries are made in that format, not in the target's.
        if (cached->m_Width == target->m_Width && cached->m_Height == target->m_Height &&
            cached->m_Levels == target->m_Levels && cached->m_Format == lock.uploadFormat &&
            cached->m_Addressing == target->m_Addressing) {
            target->m_Object.ShareFrom(cached->m_Object);
            target->m_MonotoneState = cached->m_MonotoneState;
            return;
        }
    }

    auto* fresh = new cTexture2D;
    fresh->Init(target->m_Width, target->m_Height, lock.uploadFormat, target->m_Addressing, target->m_Levels >= 2,
                target->m_MinFilter, eTexFilter_Nearest);
    sTexLockInfo inner;
    if (!fresh->Lock(inner, false)) {
        delete fresh;
        return;
    }
    int state = lock.monotoneCheck;
    if (lock.monotoneCheck != cTexture2D::kNoConversion) {
        const Detail::SizeT<int> size{target->m_Width, target->m_Height};
        if (target->m_Format != fresh->m_Format) {
            ConvertTexture(inner.data, fresh->m_Format, inner.pitch, lock.data, size, target->m_Format);
        } else {
            // The two pitches can differ, so each row is copied separately and only as far as both
            // rows reach.
            const int rowBytes = std::min(inner.pitch, lock.pitch);
            for (int y = 0; y < size.height; ++y)
                std::memcpy(inner.data + std::ptrdiff_t(y) * inner.pitch, lock.data + std::ptrdiff_t(y) * lock.pitch,
                            std::size_t(rowBytes));
        }
    } else {
        // Without a convertible format the source is not read: the entry is zeroed and its state
        // becomes -2.
        std::memset(inner.data, 0, std::size_t(inner.rows) * std::size_t(inner.pitch));
        state = -2;
    }
    fresh->Unlock(inner);
    fresh->m_MonotoneState = state;

    target->m_Object.ShareFrom(fresh->m_Object);
    target->m_MonotoneState = state;
    m_Textures.emplace(key, fresh);
}

void cMonotoneCache::Clear()
{
    for (auto& entry : m_Textures) {
        entry.second->Release();
        delete entry.second;
    }
    m_Textures.clear();
}

} // namespace Tavno::GPU
