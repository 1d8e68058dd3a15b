#pragma once

#include "core/matrix/ZeroedAllocator.h"

#include <cstdint>
#include <vector>

// A flat area under both kinds of strokes whose colour runs on past a drop loop (an object and
// a bar of its colour): no colour edge shows where the object ends inside the loop. The loop
// keeps a roughly steady distance from the object's outline where that outline is seen, against
// other colours; the object's outline inside the area is taken to keep it too. The pixels of the
// area on the keep strokes' side of the loop that lie nearer the drop strokes than that
// distance go with them.
class DropMargin {
public:
    // A box's cells and distances, over an area's box and its reach (on a backdrop or a striped
    // picture, most of the picture for each of its areas): taken zeroed from the system, so that
    // only the cells written are touched, in parallel where they are written in parallel.
    using Cells = std::vector<std::uint8_t, Tavno::ZeroedAllocator<std::uint8_t>>;
    using Distances = std::vector<float, Tavno::ZeroedAllocator<float>>;

    // The cells of a box of `width` x `height` pixels: `area` 1 for the area's pixels, `strokes`
    // 0 none, 1 drop, 2 keep (the box reaches `reach` pixels past the area where the picture
    // goes on, so that the drop strokes that near are in it). Returns 1 for every unstroked
    // pixel of the area that goes with the drop strokes: 4-connected without crossing a drop
    // stroke to a keep stroke, nearer a drop stroke than the median distance of the area's seen
    // outline there (its pixels beside pixels of neither the area nor a drop stroke), when at
    // least half of that outline lies within `reach` of a drop stroke. Euclidean distances:
    // the same in every mirrored or turned copy.
    static Cells held(int width, int height, const Cells& area, const Cells& strokes, int reach);

    // Squared Euclidean distances to the nearest pixel marked 1 in `from`, exact below
    // (reach + 1)^2, at least that elsewhere.
    static Distances squaredDistances(int width, int height, const Cells& from, int reach);
};
