#pragma once

// Region graphs as step 1's stages leave them for the solve, and the solve's own fields of
// every region and edge, taken and put back, so that two searches can start from the same graph
// and their results be compared field for field.

#include "Step1TestSupport.h"

#include "core/pixel/DataExchange.h"
#include "engine/step1/MattecoreStep1.h"
#include "engine/step1/SegmentGraph.h"
#include "engine/step1/Step1Options.h"

#include "engine/common/ExactDenoise.h"

#include <QImage>
#include <QString>

#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

namespace Step1Test {

// The picture as the run hands it to the segmentation: blurred with a deviation of one pixel.
inline Rgb denoised(const Rgb& img)
{
    using namespace Tavno::DataStorage;
    PixelPlane plane = makePlane(img);
    Tavno::exactDenoise(plane, nullptr);
    Rgb out(img.width, img.height);
    const RectT<int> rect{0, 0, img.width, img.height};
    getData(*plane.channelReadOnly(Red), rect, out.r.data(), unsigned(img.width));
    getData(*plane.channelReadOnly(Green), rect, out.g.data(), unsigned(img.width));
    getData(*plane.channelReadOnly(Blue), rect, out.b.data(), unsigned(img.width));
    return out;
}

// A composite of the cases: its picture and stroke codes (pure red drop, pure blue keep), at its
// own size or scaled to width x height (the picture smoothly, the strokes to the nearest pixel);
// an empty picture when the files cannot be read.
struct CaseComposite {
    Rgb image;
    std::vector<std::uint8_t> codes;
};

inline CaseComposite loadCaseComposite(const std::string& folder, int width = 0, int height = 0)
{
    CaseComposite c;
    QImage image(QString::fromStdString(folder + "/image.png"));
    QImage strokes(QString::fromStdString(folder + "/strokes.png"));
    if (image.isNull() || strokes.isNull() || image.size() != strokes.size())
        return c;
    if (width > 0 && height > 0) {
        image = image.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        strokes = strokes.scaled(width, height, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    }
    image = image.convertToFormat(QImage::Format_RGB32);
    strokes = strokes.convertToFormat(QImage::Format_RGB32);
    c.image = Rgb(image.width(), image.height());
    c.codes.assign(std::size_t(image.width()) * std::size_t(image.height()), 0);
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        const QRgb* marks = reinterpret_cast<const QRgb*>(strokes.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            c.image.set(x, y, line[x] & 0xFFFFFFu);
            const QRgb m = marks[x] & 0xFFFFFFu;
            c.codes[c.image.at(x, y)] = m == 0xFF0000u ? 1 : m == 0x0000FFu ? 2 : 0;
        }
    }
    return c;
}

// The stages before the solve, in the run's order, on a picture and its stroke codes (0 none,
// 1 drop, 2 keep).
struct Step1Graph {
    Step1Graph(const Rgb& img, const std::vector<std::uint8_t>& codes)
        : plane(makePlane(img)), strokes(makeChannel(img.width, img.height, codes))
    {
        MattecoreStep1::Options.SetDefaults();
        ok = MattecoreStep1::Segmentation(regions, map, plane, MattecoreStep1::ProgressBarData()) &&
             MattecoreStep1::GatherSegmentEdges(edges, map, MattecoreStep1::ProgressBarData());
        if (!ok)
            return;
        for (MattecoreStep1::SegmentNode& n : regions)
            n.persistent = 0;
        const std::vector<std::uint8_t> plateauStrokes = MattecoreStep1::PlateauStrokes(map, strokes, regions.size());
        ok = MattecoreStep1::CalculateEnergy(regions, plane, strokes, nullptr, nullptr, &plateauStrokes, &map) &&
             MattecoreStep1::MarkPersistent(map, strokes);
    }

    PixelPlane plane;
    DataChannel strokes;
    MattecoreStep1::RegionList regions;
    MattecoreStep1::RegionMap map;
    MattecoreStep1::EdgeList edges;
    bool ok = false;
};

// Every field the solve reads or writes, by the regions' places in the list and the edges' in
// the chains. Edges and the scan position are kept as indices (-1: none, -2: a position that is
// no edge of the graph, the mark of a whole chain scanned), floats as their bits.
class SolveState {
public:
    struct Region {
        std::int32_t terminal, tree, parentKind;
        std::uint32_t terminalCapacity; // bits
        std::uint8_t persistent, queued;
        std::int64_t parentEdge, scanFrom;
        bool hasNext;
        std::int32_t holeMark;
        bool operator==(const Region& o) const
        {
            return terminal == o.terminal && tree == o.tree && parentKind == o.parentKind &&
                   terminalCapacity == o.terminalCapacity && persistent == o.persistent && queued == o.queued &&
                   parentEdge == o.parentEdge && scanFrom == o.scanFrom && hasNext == o.hasNext &&
                   holeMark == o.holeMark;
        }
    };

    explicit SolveState(MattecoreStep1::RegionList& regions)
    {
        std::int64_t k = 0;
        for (MattecoreStep1::SegmentNode& n : regions) {
            nodes_.push_back(&n);
            for (MattecoreStep1::SegmentEdge* e = n.edges; e; e = e->nextEdge) {
                index_.emplace(e, k++);
                edges_.push_back(e);
            }
        }
        take();
    }

    // The fields as they stand now.
    void take()
    {
        regions_.clear();
        capacities_.clear();
        for (const MattecoreStep1::SegmentNode* n : nodes_) {
            Region r{};
            r.terminal = n->terminal;
            r.tree = n->tree;
            r.parentKind = n->parentKind;
            std::memcpy(&r.terminalCapacity, &n->terminalCapacity, sizeof r.terminalCapacity);
            r.persistent = n->persistent;
            r.queued = n->queued;
            r.parentEdge = indexOf(n->parentEdge);
            r.scanFrom = indexOf(n->scanFrom);
            r.hasNext = n->next != nullptr;
            r.holeMark = n->holeMark;
            regions_.push_back(r);
        }
        for (const MattecoreStep1::SegmentEdge* e : edges_) {
            std::uint32_t bits;
            std::memcpy(&bits, &e->capacity, sizeof bits);
            capacities_.push_back(bits);
        }
    }

    // Puts the fields taken back (a solve's start: no region queued, no whole chain scanned).
    void restore() const
    {
        for (std::size_t i = 0; i < nodes_.size(); ++i) {
            MattecoreStep1::SegmentNode* n = nodes_[i];
            const Region& r = regions_[i];
            n->terminal = r.terminal;
            n->tree = r.tree;
            n->parentKind = r.parentKind;
            std::memcpy(&n->terminalCapacity, &r.terminalCapacity, sizeof r.terminalCapacity);
            n->persistent = r.persistent;
            n->queued = r.queued;
            n->parentEdge = r.parentEdge < 0 ? nullptr : edges_[std::size_t(r.parentEdge)];
            n->scanFrom = r.scanFrom < 0 ? nullptr : edges_[std::size_t(r.scanFrom)];
            n->next = nullptr;
            n->holeMark = r.holeMark;
        }
        for (std::size_t k = 0; k < edges_.size(); ++k)
            std::memcpy(&edges_[k]->capacity, &capacities_[k], sizeof capacities_[k]);
    }

    const std::vector<std::int32_t> trees() const
    {
        std::vector<std::int32_t> t;
        for (const Region& r : regions_)
            t.push_back(r.tree);
        return t;
    }

    // The first difference to another state of the same graph, empty when there is none. The
    // solver's checks of parent chains (holeMark) are work fields and left out unless asked for.
    std::string differenceTo(const SolveState& o, bool withChecks = false) const
    {
        std::ostringstream s;
        if (regions_.size() != o.regions_.size() || capacities_.size() != o.capacities_.size())
            return "not the same graph";
        std::size_t regionDiffs = 0, edgeDiffs = 0;
        for (std::size_t i = 0; i < regions_.size(); ++i) {
            Region a = regions_[i], b = o.regions_[i];
            if (!withChecks)
                a.holeMark = b.holeMark = 0;
            if (!(a == b)) {
                if (regionDiffs++ == 0)
                    s << "region " << i << ": tree " << a.tree << "/" << b.tree << ", terminal " << a.terminal
                      << "/" << b.terminal << ", kind " << a.parentKind << "/" << b.parentKind << ", parent edge "
                      << a.parentEdge << "/" << b.parentEdge << ", scan " << a.scanFrom << "/" << b.scanFrom
                      << ", link bits " << a.terminalCapacity << "/" << b.terminalCapacity << "; ";
            }
        }
        for (std::size_t k = 0; k < capacities_.size(); ++k)
            if (capacities_[k] != o.capacities_[k] && edgeDiffs++ == 0)
                s << "edge " << k << ": capacity bits " << capacities_[k] << "/" << o.capacities_[k] << "; ";
        if (regionDiffs || edgeDiffs)
            s << regionDiffs << " regions and " << edgeDiffs << " edges differ";
        return s.str();
    }

    std::size_t regionCount() const { return nodes_.size(); }
    std::size_t edgeCount() const { return edges_.size(); }

private:
    std::int64_t indexOf(const MattecoreStep1::SegmentEdge* e) const
    {
        if (!e)
            return -1;
        const auto it = index_.find(e);
        return it == index_.end() ? -2 : it->second;
    }

    std::vector<MattecoreStep1::SegmentNode*> nodes_;
    std::vector<MattecoreStep1::SegmentEdge*> edges_;
    std::unordered_map<const MattecoreStep1::SegmentEdge*, std::int64_t> index_;
    std::vector<Region> regions_;
    std::vector<std::uint32_t> capacities_;
};

} // namespace Step1Test
