/*
 * Lends scratch memory by name, so a repeated request reuses the earlier allocation. Typed planes
 * and raw buffers live in separate sets: planes are looked up under the key from planeKey, while
 * the raw Get turns an element count into bytes for grow. Callers get plain pointers; the entries
 * keep ownership.
 */
#include "document/BufferMgr.h"

#include "core/pixel/PixelPlane.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <new>

namespace Tavno::Document {

using Tavno::DataStorage::ChannelSet;
using Tavno::DataStorage::PixelPlane;

Scriptable::sBuffer::~sBuffer()
{
    std::free(data);
}

Scriptable::tBufferMgr<PixelPlane>::tBufferMgr() = default;

Scriptable::tBufferMgr<PixelPlane>::~tBufferMgr() = default;

namespace {

QString planeKey(const QString& name, int type)
{
    switch (type) {
    case -1:
        return name + QStringLiteral("_8bit");
    case -2:
        return name + QStringLiteral("_16bit");
    case -3:
        return name + QStringLiteral("_Float");
    default:
        return name;
    }
}

} // namespace

PixelPlane* Scriptable::tBufferMgr<PixelPlane>::Get(const QString& name, int type, const Detail::SizeT<int>& size,
                                                    const ChannelSet& channels)
{
    const QString key = planeKey(name, type);
    auto it = planes_.find(key);
    if (it == planes_.end()) {
        tBufferEntry<PixelPlane> e;
        e.name = key;
        e.buffer = new PixelPlane(channels, type, size);
        return planes_.insert(std::move(e)).first->buffer.get();
    }
    PixelPlane* plane = it->buffer.get();
    // The larger of each side: a 100 x 50 plane asked for 60 x 80 becomes 100 x 80, so the result
    // can exceed the request.
    const Detail::SizeT<int> grown{std::max(plane->width(), size.width), std::max(plane->height(), size.height)};
    // A grown plane starts from zero: effects initialise only what they do not overwrite.
    if (grown != plane->size())
        plane->resize(grown, false);
    for (int c : channels)
        if (!plane->hasChannel(c))
            plane->addChannel(c, type);
    return plane;
}

void* Scriptable::tBufferMgr<PixelPlane>::grow(const QString& name, std::size_t bytes)
{
    auto it = raw_.find(name);
    if (it == raw_.end()) {
        tBufferEntry<sBuffer> e;
        e.name = name;
        e.buffer = new sBuffer;
        it = raw_.insert(std::move(e)).first;
    }
    sBuffer* b = it->buffer.get();
    // A request for 0 bytes on a new entry skips this and returns null.
    if (b->capacity < bytes) {
        // Held apart from b->data until checked: a failed realloc leaves the old block allocated,
        // and the entry must still point to it.
        void* p = std::realloc(b->data, bytes);
        if (!p)
            throw std::bad_alloc();
        b->data = p;
        b->capacity = bytes;
    }
    return b->data;
}

template <typename E>
E* Scriptable::tBufferMgr<PixelPlane>::Get(const QString& name, std::size_t count)
{
    // Checked by division, because the product could wrap round and give too short a buffer.
    if (count > std::numeric_limits<std::size_t>::max() / sizeof(E))
        throw std::bad_alloc();
    return static_cast<E*>(grow(name, count * sizeof(E)));
}

// The template body is visible in this file alone, so another element type needs its own line
// here.
template std::uint8_t* Scriptable::tBufferMgr<PixelPlane>::Get<std::uint8_t>(const QString&, std::size_t);
template std::uint16_t* Scriptable::tBufferMgr<PixelPlane>::Get<std::uint16_t>(const QString&, std::size_t);
template float* Scriptable::tBufferMgr<PixelPlane>::Get<float>(const QString&, std::size_t);

} // namespace Tavno::Document
