#include "engine/step1/RegionEvidence.h"

#include "core/channels/Channel.h"
#include "core/cursor/ChannelCursors.h"
#include "core/pixel/PixelPlane.h"
#include "core/progress/ProgressData.h"
#include "engine/step1/RegionBlocks.h"
#include "engine/step1/SegmentGraph.h"
#include "engine/step1/cluster/SigSet.h"
#include "processing/PointProcessing.h"

#include <algorithm>
#include <cmath>
#include <vector>

using Tavno::DataStorage::PixelPlane;
using Tavno::DataStorage::ProgressIsolation;
using Tavno::DataStorage::RODataChannelPositionHolder;
using Tavno::DataStorage::SimplePointProcessingT;
using Tavno::Detail::PointT;
using Tavno::Detail::RectT;

namespace {

using Node = MattecoreStep1::SegmentNode;

// A three-band class scored in single precision: -2 ln of the weighted density of its best
// subclass, as ClassDistance gives it, from the subclass constants, the means and the symmetric
// inverse (its off-diagonal elements doubled). Every pixel of a picture is scored, so the sums
// stay in floats; the same operations in the same order on every thread.
class FloatClass {
public:
    FloatClass(const Tavno::Cluster::ClassSig& c, const float* constants)
    {
        for (int k = 0; k < c.subclassCount; ++k) {
            const Tavno::Cluster::SubSig& sub = c.subSigs[k];
            double* const* a = sub.inverse;
            subs_.push_back({constants[k],
                             {float(sub.means[0]), float(sub.means[1]), float(sub.means[2])},
                             {float(a[0][0]), float(a[1][1]), float(a[2][2]), float(a[0][1] + a[1][0]),
                              float(a[0][2] + a[2][0]), float(a[1][2] + a[2][1])}});
        }
    }
    // Colour bands as ClassDistance takes them: 0 blue, 1 green, 2 red.
    float operator()(float b, float g, float r) const
    {
        float best = 0.0f;
        for (std::size_t k = 0; k < subs_.size(); ++k) {
            const Sub& s = subs_[k];
            const float d0 = b - s.mean[0], d1 = g - s.mean[1], d2 = r - s.mean[2];
            const float q = s.constant + s.a[0] * d0 * d0 + s.a[1] * d1 * d1 + s.a[2] * d2 * d2 + s.a[3] * d0 * d1 +
                            s.a[4] * d0 * d2 + s.a[5] * d1 * d2;
            if (k == 0 || q < best)
                best = q;
        }
        return best;
    }

private:
    struct Sub {
        float constant;
        float mean[3];
        float a[6];
    };
    std::vector<Sub> subs_;
};

// Scores the pixels of a tile and adds them to their regions. A worker keeps the scores of the
// colours it met last (a picture repeats its colours), sums a tile's runs per region in a small
// table, and adds each region's sum once a tile, by an atomic integer addition.
class cPP_RegionEvidence : public SimplePointProcessingT<cPP_RegionEvidence, ProgressIsolation> {
public:
    struct Models {
        FloatClass drop;
        FloatClass keep;
    };

    cPP_RegionEvidence(const PixelPlane& plane, const MattecoreStep1::RegionMap& regionMap, const Models& models)
        : regionMap_(regionMap), models_(models), red_(plane.channelReadOnly(Tavno::DataStorage::Red)),
          green_(plane.channelReadOnly(Tavno::DataStorage::Green)),
          blue_(plane.channelReadOnly(Tavno::DataStorage::Blue))
    {
    }
    cPP_RegionEvidence(const cPP_RegionEvidence& p, Tavno::DataStorage::BlockWorker)
        : regionMap_(p.regionMap_), models_(p.models_), red_(p.red_.channel()), green_(p.green_.channel()),
          blue_(p.blue_.channel())
    {
    }

    int checkTile(const PointT<int>& tile)
    {
        red_.prepare(tile);
        green_.prepare(tile);
        blue_.prepare(tile);
        const auto* r = static_cast<const std::uint8_t*>(red_.data());
        const auto* g = static_cast<const std::uint8_t*>(green_.data());
        const auto* b = static_cast<const std::uint8_t*>(blue_.data());
        const RectT<int> piece =
            RectT<int>{tile.x * 64, tile.y * 64, tile.x * 64 + 64, tile.y * 64 + 64} & processedRect();
        if (slots_.empty()) {
            slots_.resize(kSlots);
            scores_.resize(kScores);
        }
        for (int y = piece.top; y < piece.bottom; ++y) {
            Node* const* row = regionMap_.row(y);
            const int o = (y & 63) * 64;
            Node* current = nullptr;
            std::int64_t run = 0;
            for (int x = piece.left; x < piece.right; ++x) {
                Node* n = row[x];
                if (n != current) {
                    add(current, run);
                    current = n;
                    run = 0;
                }
                const int i = o + (x & 63);
                run += score(0xFF000000u | (std::uint32_t(r[i]) << 16) | (std::uint32_t(g[i]) << 8) | b[i]);
            }
            add(current, run);
        }
        flushAll();
        return 0;
    }
    void processPoint(unsigned) {} // every tile is settled by checkTile

private:
    struct Score {
        std::uint32_t colour = 0; // 0: none (every colour has alpha 255)
        std::int32_t value = 0;
    };
    struct Slot {
        Node* node = nullptr;
        std::int64_t sum = 0;
    };
    static constexpr std::size_t kScores = 4096;
    // Open addressing, kept under half full: it is emptied once it holds kMostUsed regions.
    static constexpr std::size_t kSlots = 1024;
    static constexpr std::size_t kMostUsed = kSlots / 2;

    std::int32_t score(std::uint32_t colour)
    {
        Score& s = scores_[std::size_t((colour * 0x9E3779B1u) >> 20)];
        if (s.colour != colour) {
            const float b = float(colour & 0xFFu), g = float((colour >> 8) & 0xFFu), r = float((colour >> 16) & 0xFFu);
            const float toDrop = models_.drop(b, g, r), toKeep = models_.keep(b, g, r);
            // A colour far from both models says nothing of its side: the difference of two such
            // distances only tells which model spreads wider. NaN (a model without weight)
            // counts for neither side either.
            const float d = toDrop > RegionEvidence::kFarFromBoth && toKeep > RegionEvidence::kFarFromBoth
                                ? 0.0f
                                : toDrop - toKeep;
            const float bounded = d > 0.0f   ? std::min(d, RegionEvidence::kMostEvidence)
                                  : d < 0.0f ? std::max(d, -RegionEvidence::kMostEvidence)
                                             : 0.0f;
            s = {colour, std::int32_t(std::lround(double(bounded) * RegionEvidence::kEvidenceUnit))};
        }
        return s.value;
    }

    void add(Node* n, std::int64_t sum)
    {
        if (!n || sum == 0)
            return;
        const std::size_t mask = kSlots - 1;
        for (std::size_t i = std::size_t(regionHash(n) >> 40) & mask;; i = (i + 1) & mask) {
            Slot& s = slots_[i];
            if (s.node == n) {
                s.sum += sum;
                return;
            }
            if (!s.node) {
                s = {n, sum};
                used_.push_back(std::uint16_t(i));
                if (used_.size() >= kMostUsed)
                    flushAll();
                return;
            }
        }
    }

    void flushAll()
    {
        for (const std::uint16_t i : used_) {
            Slot& s = slots_[i];
            __atomic_fetch_add(&s.node->evidence, s.sum, __ATOMIC_RELAXED);
            s.node = nullptr;
        }
        used_.clear();
    }

    const MattecoreStep1::RegionMap& regionMap_;
    const Models& models_;
    RODataChannelPositionHolder red_;
    RODataChannelPositionHolder green_;
    RODataChannelPositionHolder blue_;
    std::vector<Slot> slots_;
    std::vector<std::uint16_t> used_;
    std::vector<Score> scores_;
};

} // namespace

bool RegionEvidence::gather(const RegionBlocks& blocks, const MattecoreStep1::RegionMap& regionMap,
                            const PixelPlane& plane,
                            const Tavno::Cluster::ClassSig& drop, const float* dropConstants,
                            const Tavno::Cluster::ClassSig& keep, const float* keepConstants,
                            Tavno::DataStorage::ProgressData* progress)
{
    blocks.run([](std::size_t, MattecoreStep1::RegionList::iterator it, MattecoreStep1::RegionList::iterator end) {
        for (; it != end; ++it)
            it->evidence = 0;
    });
    const RectT<int> rect = plane.rect() & RectT<int>{0, 0, regionMap.width(), regionMap.height()};
    if (rect.isEmpty())
        return true;
    for (int id : {Tavno::DataStorage::Red, Tavno::DataStorage::Green, Tavno::DataStorage::Blue})
        if (!plane.channelReadOnly(id) || plane.channelType(id) != Tavno::DataStorage::CT_UInt8)
            return true; // not an 8-bit RGB plane: no pixel says anything
    const cPP_RegionEvidence::Models models{FloatClass(drop, dropConstants), FloatClass(keep, keepConstants)};
    cPP_RegionEvidence scorer(plane, regionMap, models);
    scorer.processRectImpl(rect, nullptr);
    return !(progress && progress->isCancelled());
}
