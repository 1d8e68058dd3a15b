#pragma once

#include "core/base/RefCounted.h"
#include "core/base/SmartPtr.h"
#include "core/channels/ChannelSet.h"
#include "core/geometry/Size.h"
#include "document/Scriptable.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <set>

namespace Tavno::DataStorage {
class PixelPlane;
}

namespace Tavno::Document {

// A raw scratch buffer that only grows (realloc), freed with its last reference.
struct Scriptable::sBuffer : public Tavno::RefCounted<Tavno::MultiThreadedLocks> {
    sBuffer() = default;
    sBuffer(const sBuffer&) = delete;
    sBuffer& operator=(const sBuffer&) = delete;
    ~sBuffer() override;

    std::uint64_t capacity = 0;
    void* data = nullptr;
};

// One named entry of the scratch cache.
template <typename T>
struct Scriptable::tBufferEntry {
    QString name;
    Tavno::SmartPtr<T> buffer;
};

// Named scratch planes and raw buffers that the compositor lends to layer effects. Entries
// only grow and are released together when the manager goes. No lock of its own: one manager
// is used by one thread at a time.
template <>
class Scriptable::tBufferMgr<Tavno::DataStorage::PixelPlane> {
public:
    tBufferMgr();
    tBufferMgr(const tBufferMgr&) = delete;
    tBufferMgr& operator=(const tBufferMgr&) = delete;
    ~tBufferMgr();

    // The plane named name plus "_8bit", "_16bit" or "_Float" (types -1, -2, -3; nothing for
    // other types): made with the channels, type and size when missing, otherwise grown (and cleared) to the
    // larger width and height and given each requested channel it lacks. Never null; the
    // manager keeps ownership.
    Tavno::DataStorage::PixelPlane* Get(const QString& name, int type, const Detail::SizeT<int>& size,
                                        const Tavno::DataStorage::ChannelSet& channels);

    // The raw buffer named name (shared by every element type), grown to at least count
    // elements of E (std::uint8_t, std::uint16_t or float); contents are kept, not cleared.
    // Valid until the entry grows again or the manager goes. Throws std::bad_alloc when the
    // memory cannot be had.
    template <typename E>
    E* Get(const QString& name, std::size_t count);

private:
    struct ByName {
        using is_transparent = void;
        template <typename A, typename B>
        bool operator()(const A& a, const B& b) const
        {
            return key(a) < key(b);
        }
        static const QString& key(const QString& s) { return s; }
        template <typename T>
        static const QString& key(const tBufferEntry<T>& e)
        {
            return e.name;
        }
    };

    void* grow(const QString& name, std::size_t bytes);

    std::set<tBufferEntry<Tavno::DataStorage::PixelPlane>, ByName> planes_;
    std::set<tBufferEntry<sBuffer>, ByName> raw_;
};

} // namespace Tavno::Document
