#pragma once

// The scratch buffers of texture uploads: four slots that grow to the largest request and are
// kept until the process ends. Process-wide and unlocked: GUI thread only.

#include <cstddef>

namespace Tavno::GPU {

class cGrowHeap {
public:
    static constexpr int kSlots = 4;

    cGrowHeap() = default;
    ~cGrowHeap();
    cGrowHeap(const cGrowHeap&) = delete;
    cGrowHeap& operator=(const cGrowHeap&) = delete;

    // A free buffer of at least size bytes, locked. Fatal "Heap is full\n" when all four
    // slots are locked.
    unsigned char* Lock(std::size_t size);
    // Frees the slot that holds the buffer; fatal "Invalid heap pointer\n" for any other pointer.
    void Unlock(const void* buffer);

    std::size_t Capacity(int slot) const { return m_Slots[slot].capacity; }
    bool IsLocked(int slot) const { return m_Slots[slot].locked; }
    const unsigned char* Buffer(int slot) const { return m_Slots[slot].buffer; }

private:
    struct sSlot {
        std::size_t capacity = 0;
        unsigned char* buffer = nullptr;
        bool locked = false;
    };
    sSlot m_Slots[kSlots];
};

// The process-wide heap.
cGrowHeap& GrowHeap();
unsigned char* LockTmpBuffer(std::size_t size);
void UnlockTmpBuffer(const void* buffer);

} // namespace Tavno::GPU
