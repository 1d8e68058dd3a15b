#pragma once

// The cells of a closed outline's box, in the box's own coordinates: on the outline, inside it
// (not reached from the box's edge by 4-connected steps over cells off the outline) or outside.
// Bytes are kept only over a window, the part of the box the image covers; every other cell is
// told by the outline's rows and the runs of cells between them, and what is written there is
// kept apart. A lasso drawn around a small image at a small zoom has a box of billions of
// cells but an outline of a few thousand: the memory follows the outline and the window.

#include "core/geometry/Rect.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace Tavno {

class OutlineCells {
public:
    // A box of width x height cells whose edge cells are off the outline, and the window
    // (within the box) whose bytes are kept.
    OutlineCells(int width, int height, const Detail::RectT<int>& window);

    // Outline cells, in any order and repeated at will; then resolve once.
    void reserve(std::size_t cells) { keys_.reserve(cells); }
    void addOutline(int x, int y);
    // Decides inside and outside; the window's bytes then hold 255 on and inside the outline,
    // 0 outside.
    void resolve();

    std::uint8_t get(int x, int y) const;
    void set(int x, int y, std::uint8_t value);

    const Detail::RectT<int>& window() const { return window_; }
    const std::uint8_t* windowBytes() const { return bytes_.data(); }

private:
    static std::uint64_t key(int x, int y) { return std::uint64_t(std::uint32_t(y)) << 32 | std::uint32_t(x); }
    bool inWindow(int x, int y) const { return window_.contains(x, y); }
    // The index of row y among the outline's rows; -1 when the outline does not cross it.
    int rowIndex(int y) const;
    // Before any write: 255 on the outline or in an enclosed run, else 0.
    std::uint8_t resolved(int x, int y) const;
    int find(int run);
    void unite(int a, int b);

    int width_;
    Detail::RectT<int> window_;
    // The outline's cells as (y, x) keys, sorted and unique once resolved.
    std::vector<std::uint64_t> keys_;
    // The outline's rows, and where each begins in keys_ (one more entry at the end). Row i
    // has keys k = rowBegin_[i] ... and the runs k + i ... (one before each cell, one after the
    // last; a run between neighbouring cells may be empty).
    std::vector<int> rows_;
    std::vector<std::size_t> rowBegin_;
    std::vector<std::uint8_t> enclosed_;
    std::vector<std::uint32_t> parent_;
    std::vector<std::uint8_t> bytes_;
    std::unordered_map<std::uint64_t, std::uint8_t> written_;
};

} // namespace Tavno
