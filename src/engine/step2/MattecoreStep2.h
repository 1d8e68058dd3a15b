#pragma once

#include "core/geometry/Size.h"

#include <cstdint>

namespace Tavno {
class DataUtils;
class ICalcThread;
namespace DataStorage {
class DataChannel;
class PixelPlane;
class ProgressData;
} // namespace DataStorage
} // namespace Tavno

// Step 2 of the engine: from a float Lab plane (channels L, A, B, values 0 to 1, neutral chroma
// near 0.5), a tags channel (8-bit: 0 known pixel, non-zero unknown) and a problem channel
// (float: the fixed alpha of known pixels) to a soft alpha of the unknown pixels, solved on a
// pyramid of at most two levels, and the background and foreground colours behind them.
//
// Static members only. The options, the process-wide values and the running thread are
// process-wide and unlocked: one engine run at a time, driven from one thread (the GUI writes
// the options and calls Preprocess / Cleanup only while no run is going on). Tile work runs on
// the task scheduler's threads with results independent of the thread count; the relaxation
// sweeps keep their tile order (waves of independent tiles); progress reaches the running
// thread's progress object from the driving thread only.
//
// Progress: the stages count steps on the running thread's progress (PassesDone,
// ProgressBarData) and stop when its cancel flag is set; without a thread they count nothing
// and never stop.
class MattecoreStep2 {
public:
    struct sOptions; // Step2Options.h

    static sOptions Options;

    // ---- process-wide values, set from Options at the start of every run (Step2Values.cpp) ----
    static float epsilon2;       // covariance regularisation: 10 ^ epsilonExponent, in float
    static int window_size;      // colour window side: windowSize with its lowest bit set
    static int new_window_size;  // side of the square a weight record covers: 2 * window_size - 1
    static int kol_weights;      // weights per record: new_window_size ^ 2 - 1
    static float gamma;          // exponent of the solved alpha
    static int kol_passes;       // pass total of the last TileEstimatePasses
    // The thread of the running run, null outside a run (the run sets and clears it).
    static Tavno::ICalcThread* calcThread;

    // Sets epsilon2, window_size, new_window_size, kol_weights and gamma from Options.
    static void SetWorkingValues();

    // The step-2 run on the calculation thread, inside its transaction, after a successful step 1
    // (Step2Run.cpp): true when the Foreground layer got its colours and alpha, or nothing was
    // unknown; false when cancelled or strokes are missing (after the message). Frees its
    // working objects on every way out.
    static bool Run(Tavno::DataUtils* dataUtils, Tavno::ICalcThread* thread);

    // The result mask's smoothing (Step2Run.cpp): a Gaussian of radius r (2r + 1 taps, width
    // 3) along rows, then columns, edges clamped, each pass rounded to 8 bits; then, when
    // contrast is not 0, the contrast table of contrast limited to -100 .. 100. One progress
    // step per row and column (and per row of the contrast); false when cancelled, the mask then
    // as it was. An 8-bit mask and r > 0.
    static bool SmoothMask(Tavno::DataStorage::DataChannel& mask, int r, int contrast);

    // Resets Options to the defaults (on every call). Always true.
    static bool Preprocess(Tavno::DataUtils* dataUtils);
    // Nothing to release: a run frees its own working objects.
    static void Cleanup();
    // The running thread's progress object; null outside a run.
    static Tavno::DataStorage::ProgressData* ProgressBarData();
    // Adds n steps to the running thread's progress in one atomic addition; true when the run is
    // cancelled. Outside a run: false.
    static bool PassesDone(int n);

    // ---- matting weights (MattingWeights.cpp) ----
    // Replaces coefficients by a channel of image's size whose element is one record of
    // kol_weights floats: the normalised matting affinities of every unknown pixel to its
    // neighbours in the new_window_size square (centre left out, raster order); known pixels
    // keep all-zero records. Returns early (partly computed) when cancelled. Throws
    // std::invalid_argument when a record would not fit a tile element (kol_weights outside
    // 1 to 31).
    static void TileCalculateCoef(Tavno::DataStorage::DataChannel& coefficients,
                                  const Tavno::DataStorage::PixelPlane& image,
                                  const Tavno::DataStorage::DataChannel& tags);

    // ---- pyramid level transfer (LevelTransfer.cpp) ----
    // dst becomes the half-size tags of src: a coarse pixel is unknown only when its whole
    // 3 x 3 block is.
    static void TileRestrictTags(Tavno::DataStorage::DataChannel& dst, const Tavno::DataStorage::DataChannel& src);
    // dst becomes the half-size problem: the binomial mean of the known values of each block,
    // or of its estimates when the block has no known pixel.
    static void TileRestrictProblem(Tavno::DataStorage::DataChannel& dst,
                                    const Tavno::DataStorage::DataChannel& problem,
                                    const Tavno::DataStorage::DataChannel& tags);
    // Writes into the unknown pixels of fine (by fineTags) the coarse values interpolated
    // bilinearly between the coarse centres (2x' + 1, 2y' + 1).
    static void TileProlongateProblem(Tavno::DataStorage::DataChannel& fine,
                                      const Tavno::DataStorage::DataChannel& fineTags,
                                      const Tavno::DataStorage::DataChannel& coarse);

    // ---- initial estimate (InitialEstimate.cpp) ----
    // Writes a first alpha into every unknown pixel of problem, from the background and
    // foreground colours spread inward from the known pixels; known pixels stay untouched.
    // No progress, no cancellation.
    static void TileGetEstimationsForForeAndBackground(const Tavno::DataStorage::PixelPlane& image,
                                                       const Tavno::DataStorage::DataChannel& tags,
                                                       Tavno::DataStorage::DataChannel& problem);

    // ---- pyramid solve (PyramidSolve.cpp) ----
    // Progress steps of a solve of that size; stores the pass total in kol_passes.
    static int TileEstimatePasses(const Tavno::Detail::SizeT<int>& size);
    // Solves the alpha of every unknown pixel: on return problem holds every pixel's alpha in
    // [0, 1] and tags is unchanged. When cancelled, both are left empty (0 x 0).
    static void TileBuildPyramidAndGetAlpha(const Tavno::DataStorage::PixelPlane& image,
                                            Tavno::DataStorage::DataChannel& tags,
                                            Tavno::DataStorage::DataChannel& problem);
    // sweeps over-relaxed Gauss-Seidel sweeps over the unknown pixels of one level, one after
    // the other (their tiles overlap in time, the values are those of the sweeps in turn).
    static void TileSmoother(Tavno::DataStorage::DataChannel& problem,
                             const Tavno::DataStorage::DataChannel& coefficients,
                             const Tavno::DataStorage::DataChannel& tags, int sweeps = 1);

    // ---- final colours (FinalColours.cpp) ----
    // Overwrites background (L, A, B, float; made anew when it does not match image) with I at
    // known-background pixels, the spread estimate at the unknown pixels reached, and
    // (0.5, 0.5, 0.5) elsewhere. unknownCount only paces the progress. A cancel leaves the
    // last committed pass.
    static void TileGetEstimationBackground(const Tavno::DataStorage::PixelPlane& image,
                                            const Tavno::DataStorage::DataChannel& tags,
                                            const Tavno::DataStorage::DataChannel& alpha,
                                            Tavno::DataStorage::PixelPlane& background, std::int64_t unknownCount);
    // foreground becomes image, then the unknown pixels with 0.05 <= alpha < 1 get the colour
    // solved from I = alpha F + (1 - alpha) B, clamped to [0, 1].
    static void TileGetEstimationForeground(const Tavno::DataStorage::PixelPlane& image,
                                            const Tavno::DataStorage::DataChannel& tags,
                                            const Tavno::DataStorage::DataChannel& alpha,
                                            const Tavno::DataStorage::PixelPlane& background,
                                            Tavno::DataStorage::PixelPlane& foreground);
};
