// Drivers on several threads at once over shared inputs (tiles shared between channels and
// the uniform-tile cache), each thread with its own operation and result.
#include "processing/AlphaBlend.h"
#include "processing/DataProcessing.h"
#include "processing/NormalBlend.h"

#include "ChannelFixtures.h"

#include "core/progress/ProgressData.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace Tavno::DataStorage;
using namespace ProcessingTest;

namespace {

// Runs the blend and then the alpha union with fresh operation objects and result descriptors on
// each call, so threads that call it together share just the channels and the progress object
// passed in. The blend works in place: base is the first argument and also the destination, while
// alpha, top and topAlpha are read through const references.
void compose(DataChannel& base, const DataChannel& alpha, const DataChannel& top, const DataChannel& topAlpha,
             DataChannel& alphaOut, BaseProgressData* progress)
{
    auto blend = GetDataProcessing_blend(-1, -1, -1, -1, -1);
    blend->SetMasterCoeff(0.7f);
    DataProcessingResult res;
    res.channel = &base;
    res.region = Rect{0, 0, base.width(), base.height()};
    DataProcessing(*blend, res, DataProcessingArgument{&base, {0, 0}}, DataProcessingArgument{&alpha, {0, 0}},
                   DataProcessingArgument{&top, {5, 9}}, DataProcessingArgument{&topAlpha, {5, 9}}, progress);
    // The union reads alpha and topAlpha at the same offsets as the blend and takes nothing from
    // the base just written, so its output goes to a channel of its own.
    auto unite = GetDataProcessing_alpha_blend(-1, -1, -1);
    unite->SetMasterCoeff(0.7f);
    DataProcessingResult ra;
    ra.channel = &alphaOut;
    ra.region = res.region;
    DataProcessing(*unite, ra, DataProcessingArgument{&alpha, {0, 0}}, DataProcessingArgument{&topAlpha, {5, 9}},
                   progress);
}

TEST(DriverThreads, concurrent_compositions_over_shared_inputs_match_a_single_thread)
{
#ifdef TAVNO_SLOW_SANITIZER
    // The smaller size cuts the work from 208000 to 32000 elements per channel.
    const int W = 200, H = 160;
#else
    const int W = 520, H = 400;
#endif
    std::vector<std::uint8_t> f;
    const DataChannel base = patchyChannel<std::uint8_t>(W, H, -1, 1, f);
    const DataChannel alpha = patchyChannel<std::uint8_t>(W, H, -1, 2, f);
    const DataChannel top = patchyChannel<std::uint8_t>(W, H, -1, 3, f);
    const DataChannel topAlpha = patchyChannel<std::uint8_t>(W, H, -1, 4, f);

    // The reference is composed into a copy before any thread starts, which leaves base unchanged
    // as the starting point for the thread copies.
    DataChannel refBase(base);
    DataChannel refAlpha(Size(W, H), -1);
    compose(refBase, alpha, top, topAlpha, refAlpha, nullptr);
    const std::vector<std::uint8_t> wantBase = readAll<std::uint8_t>(refBase);
    const std::vector<std::uint8_t> wantAlpha = readAll<std::uint8_t>(refAlpha);

    const std::vector<std::uint8_t> baseBefore = readAll<std::uint8_t>(base);
    constexpr int kThreads = 4;
    // Both vectors reach their full size before the first thread starts and are not resized
    // afterwards, so the element references held by running threads stay valid.
    std::vector<DataChannel> bases(kThreads, base);
    std::vector<DataChannel> alphas(kThreads, DataChannel(Size(W, H), -1));
    ProgressData progress; // shared: steps only
    std::vector<std::thread> threads;
    // The index is captured by value because the loop changes it while earlier threads run;
    // everything else is captured by reference and must outlive the joins below.
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&, i] { compose(bases[std::size_t(i)], alpha, top, topAlpha, alphas[std::size_t(i)], &progress); });
    // Joining comes before any result is read, and a std::thread destroyed while still joinable
    // would terminate the process.
    for (std::thread& t : threads)
        t.join();
    for (int i = 0; i < kThreads; ++i) {
        EXPECT_EQ(readAll<std::uint8_t>(bases[std::size_t(i)]), wantBase) << i;
        EXPECT_EQ(readAll<std::uint8_t>(alphas[std::size_t(i)]), wantAlpha) << i;
    }
    // The results were copies of base sharing its tiles: writing them left base as it was.
    EXPECT_EQ(readAll<std::uint8_t>(base), baseBefore);
}

} // namespace
