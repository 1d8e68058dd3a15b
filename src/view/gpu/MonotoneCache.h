#pragma once

// Uniform textures shared by colour: all uniform textures of one size, format, addressing and
// colour key use one OpenGL texture. One cache per context, because texture names belong to
// the context that made them.

#include <cstdint>
#include <map>

namespace Tavno::GPU {

class cTexture2D;
struct sTexLockInfo;

class cMonotoneCache {
public:
    cMonotoneCache() = default;
    ~cMonotoneCache();
    cMonotoneCache(const cMonotoneCache&) = delete;
    cMonotoneCache& operator=(const cMonotoneCache&) = delete;

    // Gives the locked texture (lock.texture) the shared texture of the key: a cached one of
    // the same width, height, level count, upload format and addressing, else a new one made
    // from the lock's pixels (zeros for a lock that found no convertible format). The texture
    // then shares that texture's name and monotone state. A current context is needed.
    void Get(std::uint32_t key, sTexLockInfo& lock);
    // Releases every cached texture (names shared with others live on in them).
    void Clear();
    bool IsEmpty() const { return m_Textures.empty(); }
    int Size() const { return int(m_Textures.size()); }

private:
    std::multimap<std::uint32_t, cTexture2D*> m_Textures;
};

} // namespace Tavno::GPU
