#pragma once

#include "core/geometry/Rect.h"

#include <cstdint>
#include <vector>

namespace Tavno::DataStorage {

class DataChannel;

// The outline of the area of an 8-bit mask whose elements exceed a threshold: axis-parallel
// segments along the pixel edges (Make), joined into polylines (PolylineSegments), and a
// reduced copy of the polylines (Simplify).
namespace Vectorizer {

// Flags of a segment.
enum : std::uint32_t {
    InsideLeftOrAbove = 1,  // the area lies left of this vertical, or above this horizontal, segment
    Horizontal = 2,         // y0 == y1 (a zero-length segment counts as horizontal)
    Used = 0x40000000u,     // joined into a polyline
    PolylineHeader = 0x80000000u,
};

constexpr std::int32_t kHeaderX = -777;

// End points in pixel-edge coordinates (the edge between columns x - 1 and x is x).
struct sSegment {
    std::int32_t x0, y0, x1, y1;
    // Joining marks segments used in a list it otherwise only reads.
    mutable std::uint32_t flags;
};

// A polyline list holds per polyline a header (x = -777, flags = 0x80000000, y = index of the
// next header) followed by its points; a point carries the flags of the segment that leaves it.
struct sPolyPoint {
    std::int32_t x, y;
    std::uint32_t flags;
};

// By y, then x, then flags.
struct fnPolyPointLess {
    bool operator()(const sPolyPoint& a, const sPolyPoint& b) const
    {
        if (a.y != b.y)
            return a.y < b.y;
        if (a.x != b.x)
            return a.x < b.x;
        return a.flags < b.flags;
    }
};

// The scanner of one Make call, or of one band of its tile rows where Make traces bands side by
// side: reads the channel tile band by tile band, keeping per row the columns where the
// inside/outside state changes, and compares each row with its neighbours.
class Maker {
public:
    Maker(const DataChannel& channel, const Detail::RectT<int>& rect, unsigned char threshold,
          std::vector<sSegment>& out);
    void Do();
    void MakeHorizontalSegs(int a, int b, int y, const std::vector<int>& neighbour, int dir);
    void AddSegment_Clip(int x0, int y0, int x1, int y1, std::uint32_t flags);

private:
    static constexpr int kSlots = 67;
    // A column table entry of a vertical segment opened before the first row this scanner
    // traced: one scanner per band of tile rows, the bands traced side by side.
    static constexpr int kOpenedBefore = -2;

    // The tile rows firstTy to lastTy of the scan box S, as the one scan over all of them
    // would trace them; a later band begins with the two rows above it read again and the
    // columns whose vertical segments run into it marked kOpenedBefore.
    void traceRows(const Detail::RectT<int>& S, int firstTy, int lastTy);
    void openColumnsAbove();
    void scanBand(const Detail::RectT<int>& scan, int ty, int firstSlot, int py0, int py1);
    // MakeHorizontalSegs from the neighbour's run at from, which it advances past the runs
    // that end at or before a.
    void horizontalSegs(int a, int b, int y, const std::vector<int>& neighbour, int dir, std::size_t& from);
    void closeVertical(int x, int y, std::uint32_t flags);

    const DataChannel& channel_;
    Detail::RectT<int> rect_;
    unsigned char threshold_;
    std::vector<sSegment>& out_;
    std::vector<int> rows_[kSlots];
    int states_[kSlots] = {};
    std::vector<int> columns_;
    int columnBase_ = 0;
    // Where in the output the vertical segments opened before the band stand, their start
    // row still to be filled in.
    std::vector<std::size_t> openedBefore_;
};

// Clears out and fills it with the outline segments inside rect (clipped to the channel).
// Elements above threshold are inside; rows and columns just outside rect count as read.
// Bands of tile rows are traced on the task scheduler; the segments and their order are those
// of one scan from the top, on any thread count.
void Make(const DataChannel& channel, const Detail::RectT<int>& rect, unsigned char threshold,
          std::vector<sSegment>& out);

// Joins the segments into polylines moved one pixel toward the inside; returns their number.
int PolylineSegments(const std::vector<sSegment>& segments, std::vector<sPolyPoint>& points);

// Appends to out (empty on entry) a reduced copy of count polylines of in (count <= 0: all);
// returns the number of polylines walked.
int Simplify(std::vector<sPolyPoint>& out, const std::vector<sPolyPoint>& in, int count);

} // namespace Vectorizer

} // namespace Tavno::DataStorage
