#pragma once

namespace Tavno::DataStorage {
class DataChannel;
class PixelPlane;
} // namespace Tavno::DataStorage

// What the drop and keep strokes say about the texture's direction (OrientationEvidence.h),
// decided once for a run's plane and strokes: the split and the energy both ask, and the strokes
// cannot change between them.
struct DirectionModels {
    // One side's model of the direction: a mean and one spread for both axes.
    struct Model {
        float a = 0.0f, b = 0.0f;
        float spread = 1.0f; // squared, per axis
        float constant = 0.0f;
    };

    // Whether the strokes' directions tell the sides apart; only then do the models count.
    bool apart = false;
    Model models[2]; // drop, keep

    bool decidedFor(const Tavno::DataStorage::PixelPlane& p, const Tavno::DataStorage::DataChannel& s, int w,
                    int h) const
    {
        return plane == &p && strokes == &s && width == w && height == h;
    }
    // Forgets the decision; decidedFor is false until the next one.
    void release() { *this = DirectionModels{}; }

    // What it was decided for.
    const Tavno::DataStorage::PixelPlane* plane = nullptr;
    const Tavno::DataStorage::DataChannel* strokes = nullptr;
    int width = 0;
    int height = 0;
};
