#pragma once

#include "engine/step1/MattecoreStep1.h"
#include "engine/step1/cluster/SigSet.h"

#include <cstdint>
#include <vector>

// The drop and keep colour models of a run: Gaussian mixtures fitted to the plane's colours
// under the drop (1) and keep (2) strokes. They depend on nothing but the plane and the strokes,
// so a first run fits them while the regions are still being made.
class MattecoreStep1::ColourModels {
public:
    ColourModels();
    ~ColourModels();
    ColourModels(const ColourModels&) = delete;
    ColourModels& operator=(const ColourModels&) = delete;

    // Counts the stroke pixels of the channel, tile by tile in parallel.
    void count(const Tavno::DataStorage::DataChannel& strokes);
    // Fits both models to the plane's pixels under the strokes last counted (the same channel),
    // each to its samples in the order of their colours, so that the models do not depend on
    // where the pixels lie; the two fits side by side on the task scheduler. Throws
    // std::bad_alloc.
    void fit(const Tavno::DataStorage::PixelPlane& plane, const Tavno::DataStorage::DataChannel& strokes);

    // Forgets the fit and frees its models; fittedFor is false until the next fit.
    void release();

    std::uint32_t dropPixels() const { return counts_[0]; }
    std::uint32_t keepPixels() const { return counts_[1]; }
    // After fit: whether it was fitted for this plane and channel.
    bool fittedFor(const Tavno::DataStorage::PixelPlane& plane, const Tavno::DataStorage::DataChannel& strokes) const
    {
        return fitted_ && plane_ == &plane && strokes_ == &strokes;
    }
    // 0 drop, 1 keep: the fit's result (0, or the complaint of too few distinct samples), the
    // model and its subclass constants.
    int result(int index) const { return results_[index]; }
    const Tavno::Cluster::ClassSig& model(int index) const { return set_.classes[index]; }
    const float* constants(int index) const { return constants_[index].data(); }

private:
    Tavno::Cluster::SigSet set_;
    std::uint32_t counts_[3] = {0, 0, 0};
    // Counts of values 1 and 2 of each tile's piece of the rectangle last counted.
    std::vector<std::uint32_t> perTile_;
    int results_[2] = {0, 0};
    std::vector<float> constants_[2];
    bool fitted_ = false;
    const Tavno::DataStorage::PixelPlane* plane_ = nullptr;
    const Tavno::DataStorage::DataChannel* strokes_ = nullptr;
};
