#pragma once

#include "core/matrix/ZeroedAllocator.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Tavno::Tasks {
class ParallelProgress;
}

// The walks that cut the gradient map into regions, and the cells they run on. Every pixel's
// cell holds its walk key (the gradient, flattened) and later its label. From every pixel the
// scan reaches unlabelled, a walk descends the gradient: it joins the region of the labelled
// pixel it reaches, or founds a region where it stops. Regions are numbered in the order of
// their first pixels, as one scan of the whole map from the top numbers them.
//
// On several threads the rows are cut into bands that are walked side by side, each as if the
// band above had been walked already. That holds unless walks of the band above came down into
// it: then the band's first rows are walked again, with those pixels labelled, until the
// pixels labelled below the scan are the same as in the first walk (from there on every walk
// takes the same steps), or the whole band is. The result is that of one scan.
class RegionWalks {
public:
    struct Bands {
        int rows = 0;   // own rows of every band but the last, which takes the rest; 0: one band
        int reach = 0;  // rows below its own a band's walks may enter
        int window = 0; // rows a band walks again before it walks again all of its rows
        int depth = 0;  // rows below those that the walks walked again may enter
    };
    // One band on one thread and for maps too small to share out.
    static Bands bandsFor(int width, int height, int threads);

    RegionWalks(int width, int height, const Bands& bands);
    RegionWalks(const RegionWalks&) = delete;
    RegionWalks& operator=(const RegionWalks&) = delete;
    ~RegionWalks();

    static std::uint64_t key(int gradient);
    // Row y (-1 ... height) of the framed map, from x = -1; the keys of rows 0 ... height - 1
    // go to x = 0 ... width - 1 before prepare().
    std::uint64_t* row(int y) { return rows_[std::size_t(y + 1)]; }
    const std::uint64_t* row(int y) const { return rows_[std::size_t(y + 1)]; }

    // Frames, and the rows each band holds of its neighbours, once the keys are in.
    void prepare();
    // The walks; false when cancelled (the labels are then incomplete). One step a row.
    bool run(Tavno::Tasks::ParallelProgress& steps);
    std::uint64_t regionCount() const { return regions_; }
    // How the last run came to its result.
    struct Repairs {
        int untouched = 0;  // bands the bands above did not reach into
        int firstRows = 0;  // bands whose first rows were walked again
        int whole = 0;      // bands walked again whole
        bool oneScan = false; // walks went below a band's reach rows: one scan of the whole map
    };
    const Repairs& repairs() const { return repairs_; }
    // The regions of row y's pixels after run() into out[0 ... width - 1]: a region's number,
    // or -1 for a pixel left unlabelled (a run cancelled or failed). Several threads may ask
    // for rows side by side. The pixels' own cells are read only: a map made from these rows
    // is then the one pass over the cells that turns labels into regions.
    // With `flat`, also whether each pixel lies on the flattened level (its gradient counted as
    // 0), into flat[0 ... width - 1] as 1 or 0.
    void regionsOfRow(int y, std::int64_t* out, std::uint8_t* flat = nullptr);

private:
    struct Band;
    struct Span;

    bool runOne(Tavno::Tasks::ParallelProgress& steps);
    bool walkBand(std::size_t k, Tavno::Tasks::ParallelProgress& steps);
    enum class Repair { None, Done, Whole };
    std::vector<std::uint64_t> reachedFromAbove(std::size_t k) const;
    Repair rewalkFirstRows(std::size_t k, std::vector<std::uint64_t>& again, std::vector<std::uint8_t>& marks);
    bool rewalkWhole(std::size_t k);
    void number();
    bool oneScanInstead(Tavno::Tasks::ParallelProgress& steps);
    Span spanOf(const Band& b) const;

    int width_;
    int height_;
    std::size_t stride_;
    Bands layout_;
    std::vector<Band> bands_;
    std::vector<std::uint64_t, Tavno::ZeroedAllocator<std::uint64_t>> cells_;
    std::vector<std::uint64_t*> rows_;
    std::uint64_t regions_ = 0;
    bool numbered_ = false; // the bands' stops carry their numbers: pointers lead to them
    Repairs repairs_;
};
