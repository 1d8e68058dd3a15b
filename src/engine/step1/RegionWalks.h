#pragma once

#include "core/matrix/ZeroedAllocator.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Tavno::Tasks {
class ParallelProgress;
}

// The walks that cut the gradient map into regions, and the cells they run on. Every pixel's
// cell holds its walk key (the gradient; on the flattened level, gradients up to 10, only its
// coarse steps) and later its label. From every pixel a walk descends to the lowest of its four
// neighbours below it; the pixels whose walks end in one place form a region. Where a choice
// ties or a walk meets no lower neighbour:
// - of lower neighbours of one key, it takes the one whose own neighbours' keys add up lowest,
//   and joins all of them when those sums tie too;
// - a pixel beside others of its own key, none lower, goes on over them to the nearest that has
//   a lower neighbour, joining every one as near;
// - any other pixel is a region's bottom, and pixels of one key that lead nowhere lower are one.
// Every rule looks at the keys around a pixel, never at the order in which pixels are met, so a
// mirrored, upside-down or transposed map gives the same regions, turned. Regions are numbered
// in the order of their first pixels, as one scan of the whole map from the top meets them; any
// thread count gives the same numbers.
class RegionWalks {
public:
    RegionWalks(int width, int height);
    RegionWalks(const RegionWalks&) = delete;
    RegionWalks& operator=(const RegionWalks&) = delete;
    ~RegionWalks();

    // On the flattened level a near-uniform area is parted where its faint gradient rises by a
    // step of kFlatStep: its regions' means then stay near the colours at their borders (one
    // region for a whole shaded area has a mean that its edges are far from), while noise of a
    // level or so does not cut it up.
    static constexpr int kFlatStep = 2;
    static std::uint64_t key(int gradient)
    {
        return gradient <= 10 ? std::uint64_t(gradient / kFlatStep) : std::uint64_t(gradient) << 4;
    }
    // Row y (-1 ... height) of the framed map, from x = -1; the keys of rows 0 ... height - 1
    // go to x = 0 ... width - 1 before prepare().
    std::uint64_t* row(int y) { return cells_.data() + std::size_t(y + 1) * stride_; }
    const std::uint64_t* row(int y) const { return cells_.data() + std::size_t(y + 1) * stride_; }

    // The frame, once the keys are in.
    void prepare();
    // The walks; false when cancelled (the labels are then incomplete). One step a row.
    bool run(Tavno::Tasks::ParallelProgress& steps);
    std::uint64_t regionCount() const { return regions_; }
    // The regions of row y's pixels after run() into out[0 ... width - 1]: a region's number,
    // or -1 for a pixel left unlabelled (a run cancelled). Several threads may ask for rows side
    // by side. With `flat`, also whether each pixel lies on the flattened level (its gradient
    // counted as 0), into flat[0 ... width - 1] as 1 or 0.
    void regionsOfRow(int y, std::int64_t* out, std::uint8_t* flat = nullptr) const;

private:
    struct Tie {
        std::size_t pixel;
        std::size_t other; // a neighbour as good as its parent: the two are one region
    };
    bool link(Tavno::Tasks::ParallelProgress& steps, std::vector<std::vector<Tie>>& ties,
              std::vector<std::vector<std::size_t>>& waiting);
    // `waiting`: link's pixels left for these walks, a list a block of rows; used up. Their ties
    // go to `ties` beside link's, a list a block of rows.
    void walkLevelAreas(std::vector<std::vector<std::size_t>>& waiting, std::vector<std::vector<Tie>>& ties);
    bool resolve(Tavno::Tasks::ParallelProgress& steps, std::vector<std::vector<std::size_t>>& bottoms);
    void number(const std::vector<std::vector<std::size_t>>& bottoms);

    int width_;
    int height_;
    std::size_t stride_;
    std::vector<std::uint64_t, Tavno::ZeroedAllocator<std::uint64_t>> cells_;
    std::uint64_t regions_ = 0;
};
