/*
 * Hands out scratch memory from a fixed set of slots: Lock takes a free buffer that is large
 * enough or allocates one, and its slot stays taken until Unlock gets the same pointer back. The
 * free functions forward to one heap made on first use. Unlock keeps the buffer, so later requests
 * that fit it allocate nothing.
 */
#include "view/gpu/GrowHeap.h"

#include "view/gpu/ProcessWide.h"

#include <QtGlobal>

namespace Tavno::GPU {

namespace {
std::atomic<cGrowHeap*> g_Heap{nullptr};
}

cGrowHeap::~cGrowHeap()
{
    for (sSlot& s : m_Slots)
        delete[] s.buffer;
}

unsigned char* cGrowHeap::Lock(std::size_t size)
{
    // A buffer is never empty, so that every locked slot holds a pointer of its own.
    if (size == 0)
        size = 1;
    int chosen = -1;
    int smallest = -1;
    for (int i = 0; i < kSlots; ++i) {
        sSlot& s = m_Slots[i];
        if (s.locked)
            continue;
        if (s.capacity >= size) {
            s.locked = true;
            return s.buffer;
        }
        // Slots fill from the front and none becomes empty again, so no buffer lies behind the
        // first empty slot.
        if (s.capacity == 0) {
            chosen = i;
            break;
        }
        if (smallest < 0 || s.capacity < m_Slots[smallest].capacity)
            smallest = i;
    }
    // With no empty slot, free buffers of 100, 400 and 200 bytes and a request for 500, the
    // 100-byte buffer is replaced.
    if (chosen < 0)
        chosen = smallest;
    if (chosen < 0)
        qFatal("Heap is full\n");
    sSlot& slot = m_Slots[chosen];
    if (slot.buffer) {
        // A smaller buffer stays for later requests when an empty slot can take it.
        sSlot* empty = nullptr;
        for (sSlot& s : m_Slots)
            if (!s.buffer && &s != &slot) {
                empty = &s;
                break;
            }
        if (empty)
            *empty = slot;
        else
            delete[] slot.buffer;
    }
    slot.buffer = new unsigned char[size];
    slot.capacity = size;
    slot.locked = true;
    return slot.buffer;
}

void cGrowHeap::Unlock(const void* buffer)
{
    for (sSlot& s : m_Slots)
        if (s.buffer && s.buffer == buffer) {
            s.locked = false;
            return;
        }
    qFatal("Invalid heap pointer\n");
}

cGrowHeap& GrowHeap()
{
    return Private::ProcessWide(g_Heap);
}

unsigned char* LockTmpBuffer(std::size_t size)
{
    return GrowHeap().Lock(size);
}

void UnlockTmpBuffer(const void* buffer)
{
    GrowHeap().Unlock(buffer);
}

} // namespace Tavno::GPU
