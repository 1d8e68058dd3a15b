#include "engine/step1/MattecoreStep1.h"
#include "engine/step1/ColourModels.h"
#include "engine/step1/SegmentGraph.h"
#include "engine/step1/Step1Options.h"

#include "core/datachannel/DataChannel.h"
#include "core/pixel/PixelPlane.h"
#include "core/progress/ProgressData.h"
#include "engine/common/PassCounter.h"
#include "engine/step1/ClassDistance.h"
#include "engine/step1/DirectionModels.h"
#include "engine/step1/NearestStrokes.h"
#include "engine/step1/RegionBlocks.h"
#include "engine/step1/OrientationEvidence.h"
#include "engine/step1/RegionEvidence.h"
#include "engine/step1/Side.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <vector>

using Tavno::DataStorage::DataChannel;
using Tavno::DataStorage::PixelPlane;
namespace Cluster = Tavno::Cluster;

namespace {

// Not named tr: lupdate would take a call of it for a lookup and miss the text inside.
QString step1Text(const char* text)
{
    return QCoreApplication::translate("STEP1", text);
}

} // namespace

bool MattecoreStep1::CalculateEnergy(RegionList& regions, const PixelPlane& plane, const DataChannel& strokes,
                                     const ColourModels* fitted, const RegionBlocks* known,
                                     const std::vector<std::uint8_t>* plateauStrokes, const RegionMap* regionMap,
                                     const DirectionModels* directionModels)
{
    const float lambda = Options.energyLambda;
    Tavno::DataStorage::ProgressData* progress = ProgressBarData();

    // 1. Both kinds of strokes must be there; red is asked for first. Models fitted beforehand
    // for this plane and these strokes are taken as they are.
    const bool given = fitted && fitted->fittedFor(plane, strokes);
    ColourModels own;
    if (!given)
        own.count(strokes);
    const ColourModels& models = given ? *fitted : own;
    const std::uint32_t red = models.dropPixels();
    const std::uint32_t blue = models.keepPixels();
    if (red == 0) {
        SetErrMessage(step1Text(QT_TRANSLATE_NOOP("STEP1", "Please, define excluded(red) strokes")));
        return false;
    }
    if (blue == 0) {
        SetErrMessage(step1Text(QT_TRANSLATE_NOOP("STEP1", "Please, define included(blue) strokes")));
        return false;
    }

    // 2. Edge capacities from the colour difference of the two regions' means, times the length
    // of their border where the edge gathering measured it: a pair is cut along every pixel of
    // its border, as the terminal links below weigh every pixel of a region. Each region sets
    // its own edges; the twin gets the same value from its own region.
    //
    // The walks cut a flattened area into several regions where its faint gradient rises, and
    // the means of such regions differ only by where the cuts fell (a soft shading across a long
    // region gives it another mean than its neighbour's): the graph would separate them there, along
    // lines of the pixel grid, wherever the colour models lean the other way. The flattening
    // counts the area as uniform, so the regions of an area that strokes of one kind mark are
    // joined as regions of one colour, and the stroke decides the whole area. Where strokes of
    // both kinds lie on an area, it holds an outline too faint for the flattening, and an area
    // no stroke touches may too: their regions keep the capacities of their means. Means a
    // level apart in every channel count as one colour there too: they differ by the rounding
    // and a few blended pixels at the area's edge, and a cut between them follows no colour.
    std::optional<RegionBlocks> ownBlocks;
    const RegionBlocks& blocks = RegionBlocks::of(regions, known, ownBlocks);
    // The texture's direction first, where the strokes' directions tell the sides apart: it
    // also loosens the pairs of regions that lie on opposite directions.
    bool directions = false;
    if (regionMap) {
        DirectionModels own;
        const DirectionModels& decided = OrientationEvidence::of(*regionMap, plane, strokes, directionModels, own);
        if (decided.apart) {
            blocks.run([](std::size_t, RegionList::iterator it, RegionList::iterator end) {
                for (; it != end; ++it)
                    it->evidence = 0;
            });
            directions = OrientationEvidence::add(*regionMap, plane, decided);
        }
    }
    {
        Tavno::PassCounter passes(progress);
        const std::vector<std::uint8_t>* const kinds = plateauStrokes;
        auto joined = [kinds](std::uint32_t plateau) {
            return plateau != 0 && plateau < kinds->size() && ((*kinds)[plateau] == 1 || (*kinds)[plateau] == 2);
        };
        auto setCapacity = [&](const SegmentNode* a, std::uint32_t colour, std::uint32_t plateau, SegmentEdge* e) {
            const SegmentNode* b = e->node;
            if (!b)
                return;
            const int dB = int(colour & 0xFFu) - int(b->color & 0xFFu);
            const int dG = int((colour >> 8) & 0xFFu) - int((b->color >> 8) & 0xFFu);
            const int dR = int((colour >> 16) & 0xFFu) - int((b->color >> 16) & 0xFFu);
            const bool level = plateau != 0 && std::abs(dB) <= 1 && std::abs(dG) <= 1 && std::abs(dR) <= 1;
            const bool one = kinds && plateau == b->plateau && (joined(plateau) || level);
            const float perPixel = lambda / (3.0f * float(one ? 0 : dB * dB + dG * dG + dR * dR) + 0.1f);
            float capacity = e->length > 0 ? float(e->length) * perPixel : perPixel;
            if (directions)
                capacity *= OrientationEvidence::pairFactor(*a, *b);
            e->capacity = capacity;
            // A twin whose own far end is missing is not reached from its side.
            if (e->twin && !e->twin->node)
                e->twin->capacity = capacity;
        };
        blocks.run([&](std::size_t, RegionList::iterator it, RegionList::iterator end) {
            // Every edge's capacity depends on its two regions alone, so chains are followed
            // kChase at a time, a step of each in turn: the next edge of a chain is a miss that
            // waits for the last, and several chains keep several in flight.
            constexpr int kChase = 8;
            SegmentEdge* at[kChase];
            std::uint32_t colour[kChase];
            std::uint32_t plateau[kChase];
            const SegmentNode* own[kChase];
            std::int64_t done = 0;
            while (it != end && !passes.cancelled()) {
                int chasing = 0;
                for (; chasing < kChase && it != end; ++it, ++done) {
                    at[chasing] = it->edges;
                    colour[chasing] = it->color;
                    plateau[chasing] = it->plateau;
                    own[chasing] = &*it;
                    ++chasing;
                }
                for (bool moved = true; moved;) {
                    moved = false;
                    // The far regions and the twins of this step are asked for first, so that
                    // their misses overlap instead of each edge waiting for its own.
                    for (int c = 0; c < chasing; ++c)
                        if (const SegmentEdge* e = at[c]) {
                            __builtin_prefetch(e->node);
                            __builtin_prefetch(e->twin);
                        }
                    for (int c = 0; c < chasing; ++c)
                        if (SegmentEdge* e = at[c]) {
                            at[c] = e->nextEdge;
                            setCapacity(own[c], colour[c], plateau[c], e);
                            moved = true;
                        }
                }
            }
            passes.add(4 * done);
        });
        passes.finish();
        if (passes.cancelled())
            return false;
    }

    // 3, 4. The drop and keep colour models; the messages are the drop model's first.
    if (!given)
        own.fit(plane, strokes);
    const char* fewMarks[2] = {QT_TRANSLATE_NOOP("STEP1", "Few excluded(red) marks"),
                               QT_TRANSLATE_NOOP("STEP1", "Few included(blue) marks")};
    for (int index = 0; index < 2; ++index) {
        if (PassesDone(unsigned(plane.height())))
            return false;
        if (models.result(index) != 0) {
            SetErrMessage(step1Text(fewMarks[index]));
            return false;
        }
    }

    // 5. The models and their subclass constants.
    const Cluster::ClassSig& dropModel = models.model(0);
    const Cluster::ClassSig& keepModel = models.model(1);
    const float* dropConstants = models.constants(0);
    const float* keepConstants = models.constants(1);

    // 6. Terminal links: the side whose model explains the colour better, by how much. With the
    // region map, from the region's pixels (their evidence), else from its mean colour.
    // 5.1262336e-6 is 1 / (3 * 255^2) as a float.
    const float scale = (1.0f - lambda) * 5.1262336e-6f;
    // The colours' evidence is gathered afresh; the directions' is added back to it.
    std::vector<std::int64_t> directionSay;
    if (directions) {
        directionSay.resize(regions.size());
        blocks.run([&](std::size_t b, RegionList::iterator it, RegionList::iterator end) {
            for (std::size_t k = b * RegionBlocks::kRegionsPerBlock; it != end; ++it, ++k)
                directionSay[k] = it->evidence;
        });
    }
    if (regionMap && !RegionEvidence::gather(blocks, *regionMap, plane, dropModel, dropConstants, keepModel,
                                             keepConstants, progress))
        return false;
    // A drop stroke across a flattened area whose colours the keep model explains (at least e^0.5
    // to one a pixel) marks where the object ends: the pieces beside it are not held to it, and
    // their colours and other neighbours decide. Pieces smaller than kLeastLoosePiece of the
    // picture stay held where only drop strokes lie on the area, but for those that reach
    // kLongLoosePiece of its side past the stroke (a stripe's band, a few rows across a whole
    // object, which a hold would cut the object with). On an area under both kinds the keep strokes say the
    // surface is the object's, so its pieces of any size are let go (the walks cut a striped
    // surface into short pieces). Only a drop-stroked piece's side sets the pair (its twin's
    // region, unstroked, never does), so blocks write no edge twice.
    if (regionMap) {
        constexpr double least = 1.0;
        const double leastPiece = kLeastLoosePiece * double(regionMap->width()) * double(regionMap->height());
        auto mixedArea = [plateauStrokes](std::uint32_t plateau) {
            return plateauStrokes && plateau < plateauStrokes->size() && (*plateauStrokes)[plateau] == 3;
        };
        // Whether the link between a drop-stroked piece and an unstroked piece of its area goes.
        auto letGo = [&](const SegmentNode& stroked, const SegmentNode& beside) {
            return stroked.strokePiece && !beside.strokePiece && stroked.plateau != 0 &&
                   beside.plateau == stroked.plateau && beside.evidence > 0 &&
                   (mixedArea(stroked.plateau) || double(beside.pixelCount) >= leastPiece || beside.longPiece) &&
                   double(beside.evidence) / RegionEvidence::kEvidenceUnit >= least * double(beside.pixelCount);
        };
        blocks.run([&](std::size_t, RegionList::iterator it, RegionList::iterator end) {
            for (; it != end; ++it) {
                if (!it->strokePiece)
                    continue;
                for (SegmentEdge* e = it->edges; e; e = e->nextEdge)
                    if (e->node && letGo(*it, *e->node)) {
                        e->capacity = 0.0f;
                        if (e->twin)
                            e->twin->capacity = 0.0f;
                    }
            }
        });
    }
    // The directions' evidence joins the colours' after the rule above, which asks the colours alone.
    if (directions)
        blocks.run([&](std::size_t b, RegionList::iterator it, RegionList::iterator end) {
            for (std::size_t k = b * RegionBlocks::kRegionsPerBlock; it != end; ++it, ++k)
                it->evidence += directionSay[k];
        });
    // A region's lean as a share of a sure one, where its pixels' evidence sets its link and the
    // texture's direction has no say: below 1 the lean is weak.
    auto leanShare = [&](const SegmentNode& n) {
        const double evidence = double(n.evidence) / RegionEvidence::kEvidenceUnit;
        return std::fabs(evidence) / double(n.pixelCount) / RegionEvidence::kSureLean;
    };
    auto leansWeakly = [&](const SegmentNode& n) {
        return regionMap && !directions && !n.persistent && n.evidence != 0 && n.pixelCount > 0 && leanShare(n) < 1.0;
    };
    // Which kind of stroke lies nearest each region that leans weakly, for the rule below.
    NearestStrokes::Sides nearest;
    NearestStrokes::Squared nearestSquared;
    if (regionMap && !directions)
        nearest = NearestStrokes::of(blocks, *regionMap, strokes, leansWeakly, &nearestSquared);
    // How near a stroke must lie to pull a weak lean's region, by the picture's size: the same
    // part of the same picture at any resolution.
    const double pullReach =
        regionMap ? RegionEvidence::kNearStrokeReach * std::sqrt(double(regionMap->width()) * double(regionMap->height()))
                  : 0.0;
    Tavno::PassCounter passes(progress);
    blocks.run([&](std::size_t b, RegionList::iterator it, RegionList::iterator end) {
        std::int64_t done = 0;
        for (std::size_t k = b * RegionBlocks::kRegionsPerBlock; it != end && !passes.cancelled(); ++it, ++k) {
            SegmentNode& n = *it;
            ++done;
            if (n.persistent)
                continue;
            float t;
            if (regionMap && n.evidence != 0) {
                const double evidence = double(n.evidence) / RegionEvidence::kEvidenceUnit;
                t = float(double(scale) * evidence);
                // Where the texture's direction has a say, its evidence and loosened pairs were
                // weighed against the colours' whole: the lean stays as it is there.
                if (leansWeakly(n)) {
                    const double share = leanShare(n);
                    const Side toward = evidence > 0 ? Side::Keep : Side::Drop;
                    const Side nearSide = k < nearest.size() ? sideOf(nearest[k]) : Side::None;
                    const bool nearStrokes = nearSide == toward;
                    if (!nearStrokes) {
                        t *= float(share * share);
                        // What the lean gives up goes to the side of the strokes lying near.
                        if (nearSide != Side::None && k < nearestSquared.size() &&
                            double(nearestSquared[k]) <= pullReach * pullReach) {
                            const double pull = double(scale) * (1.0 - share * share) *
                                                (nearSide == Side::Drop ? RegionEvidence::kNearDropStrokePull
                                                                        : RegionEvidence::kNearStrokePull) *
                                                std::sqrt(double(n.pixelCount));
                            t += float(nearSide == Side::Keep ? pull : -pull);
                        }
                    }
                }
            } else {
                const float dDrop = ClassDistance(dropModel, n.color, dropConstants);
                const float dKeep = ClassDistance(keepModel, n.color, keepConstants);
                t = scale * (dDrop - dKeep);
                // Pixels that balance exactly (two at the bound, one each way) leave the side to
                // the mean colour, with the weight of one pixel: a region is then left unlinked
                // no more often than by its mean alone, and the mean of a blend, which a narrow
                // model finds very unlikely, does not pull its neighbours over.
                if (regionMap) {
                    const float most = scale * RegionEvidence::kMostEvidence;
                    t = std::clamp(t, -most, most);
                }
            }
            const Side side = t > 0.0f ? Side::Keep : t < 0.0f ? Side::Drop : Side::None;
            n.terminalCapacity = side == Side::Keep ? t : side == Side::Drop ? -t : 0.0f;
            n.terminal = valueOf(side);
            n.tree = valueOf(side);
        }
        passes.add(done);
    });
    passes.finish();
    return !passes.cancelled();
}
