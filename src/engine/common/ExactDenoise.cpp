#include "engine/common/ExactDenoise.h"

#include "core/channels/ChannelSet.h"
#include "core/datachannel/DataChannel.h"
#include "core/pixel/PixelPlane.h"
#include "core/progress/ProgressData.h"
#include "core/tasks/ParallelProgress.h"
#include "core/tasks/TaskScheduler.h"
#include "resample/PlaneBoxBlur.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace DS = Tavno::DataStorage;
using Tavno::Detail::PointT;
using Tavno::Detail::RectT;

namespace {

constexpr int kPasses = 3;
constexpr std::int32_t kPassWhole = 6;               // 1 + 4 + 1
constexpr std::int32_t kAxisWhole = 6 * 6 * 6;       // three passes
constexpr std::int32_t kWhole = kAxisWhole * kAxisWhole; // both axes: at most 255 * 46656
constexpr int kBandRows = 64;

// One pass along a row of n elements, the end elements repeated beyond the ends.
template <class In>
void passAlong(const In* in, std::int32_t* out, int n)
{
    if (n == 1) {
        out[0] = std::int32_t(in[0]) * kPassWhole;
        return;
    }
    out[0] = 5 * std::int32_t(in[0]) + std::int32_t(in[1]);
    for (int x = 1; x + 1 < n; ++x)
        out[x] = std::int32_t(in[x - 1]) + 4 * std::int32_t(in[x]) + std::int32_t(in[x + 1]);
    out[n - 1] = std::int32_t(in[n - 2]) + 5 * std::int32_t(in[n - 1]);
}

// Rows y0 ... y1 - 1 of one channel, blurred, into the destination. Each vertical pass needs one
// row more on either side than the next; its input repeats the picture's first and last rows.
void blurBand(const DS::DataChannel& source, DS::DataChannel& destination, int y0, int y1)
{
    const int W = source.width(), H = source.height();
    const std::size_t w = std::size_t(W);
    const int top = std::max(0, y0 - kPasses), bottom = std::min(H, y1 + kPasses);
    std::vector<std::uint8_t> rows(w * std::size_t(bottom - top));
    DS::getData(source, RectT<int>(0, top, W, bottom), rows.data(), unsigned(W));

    // Horizontal: three passes along every row read.
    std::vector<std::int32_t> a(rows.size()), b(rows.size());
    for (int r = 0; r < bottom - top; ++r) {
        const std::size_t o = std::size_t(r) * w;
        passAlong(rows.data() + o, a.data() + o, W);
        passAlong(a.data() + o, b.data() + o, W);
        passAlong(b.data() + o, a.data() + o, W);
    }
    // Vertical: pass p holds rows top ... bottom - 1 of its result where its reach allows.
    std::vector<std::int32_t>* in = &a;
    std::vector<std::int32_t>* out = &b;
    for (int p = 1; p <= kPasses; ++p) {
        const int from = std::max(0, y0 - (kPasses - p)), to = std::min(H, y1 + (kPasses - p));
        for (int y = from; y < to; ++y) {
            const std::int32_t* up = in->data() + std::size_t(std::max(y - 1, 0) - top) * w;
            const std::int32_t* mid = in->data() + std::size_t(y - top) * w;
            const std::int32_t* down = in->data() + std::size_t(std::min(y + 1, H - 1) - top) * w;
            std::int32_t* o = out->data() + std::size_t(y - top) * w;
            for (int x = 0; x < W; ++x)
                o[x] = up[x] + 4 * mid[x] + down[x];
        }
        std::swap(in, out);
    }
    std::vector<std::uint8_t> result(w * std::size_t(y1 - y0));
    const std::int32_t* sums = in->data() + std::size_t(y0 - top) * w;
    for (std::size_t i = 0; i < result.size(); ++i)
        result[i] = std::uint8_t((sums[i] + kWhole / 2) / kWhole);
    DS::setData(destination, RectT<int>(0, y0, W, y1), result.data(), unsigned(W));
}

} // namespace

namespace Tavno {

bool exactDenoise(DS::PixelPlane& plane, DS::ProgressData* progress)
{
    const DS::ChannelSet channels = plane.channelSet(DS::CF_Color | DS::CF_AlphaMask | DS::CF_User);
    const int W = plane.width(), H = plane.height();
    if (W <= 0 || H <= 0)
        return true;
    std::vector<int> ids;
    bool others = false;
    for (int c : channels) {
        if (!plane.channelReadOnly(c))
            continue;
        if (plane.channelType(c) == DS::CT_UInt8)
            ids.push_back(c);
        else
            others = true;
    }
    if (others) {
        DS::Bluring_CLT<unsigned char, DS::PixelPlane, DS::PixelPlane>(&plane, &plane, PointT<float>(1.0f, 1.0f),
                                                                        plane.rect(), channels, progress, true);
        return !(progress && progress->isCancelled());
    }
    const std::int64_t bands = (H + kBandRows - 1) / kBandRows;
    if (progress)
        progress->setEstimate(int(std::min<std::int64_t>(bands * std::int64_t(ids.size()), 1 << 30)));
    Tavno::Tasks::ParallelProgress steps(progress);
    // One channel at a time: the blurred copy of one is all the memory it takes beside the plane.
    for (const int id : ids) {
        DS::DataChannel blurred(Tavno::Detail::SizeT<int>{W, H}, DS::CT_UInt8);
        const DS::DataChannel& source = *plane.channelReadOnly(id);
        Tavno::Tasks::parallelFor(0, bands, 1, [&](std::int64_t b, std::int64_t e) {
            for (std::int64_t n = b; n < e && !steps.cancelled(); ++n) {
                const int y0 = int(n) * kBandRows;
                blurBand(source, blurred, y0, std::min(H, y0 + kBandRows));
                steps.step();
            }
        });
        if (steps.cancelled())
            return false;
        plane.channelWriteOnly(id)->swap(blurred);
    }
    steps.finish();
    return !steps.cancelled();
}

} // namespace Tavno
