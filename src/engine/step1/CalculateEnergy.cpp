#include "engine/step1/MattecoreStep1.h"
#include "engine/step1/SegmentGraph.h"
#include "engine/step1/Step1Options.h"

#include "core/cursor/ChannelCursors.h"
#include "core/datachannel/DataChannel.h"
#include "core/pixel/PixelPlane.h"
#include "engine/step1/ClassDistance.h"
#include "engine/step1/cluster/SigSet.h"
#include "engine/step1/cluster/Subcluster.h"
#include "processing/PointProcessing.h"

#include <QCoreApplication>

#include <cstdint>
#include <vector>

using Tavno::DataStorage::DataChannel;
using Tavno::DataStorage::PixelPlane;
using Tavno::DataStorage::ProgressIsolation;
using Tavno::DataStorage::RODataChannelPositionHolder;
using Tavno::DataStorage::SimplePointProcessingT;
using Tavno::Detail::PointT;
using Tavno::Detail::RectT;
namespace Cluster = Tavno::Cluster;

namespace {

int tileNumber(const DataChannel& c, const PointT<int>& tile)
{
    return tile.y * c.tilesAcross() + tile.x;
}

// Counts the stroke pixels of values 1, 2 and 3; uniform tiles are counted by area.
class cPP_CountStrokes : public SimplePointProcessingT<cPP_CountStrokes, ProgressIsolation> {
public:
    explicit cPP_CountStrokes(const DataChannel& strokes) : strokes_(strokes), cursor_(&strokes) {}

    int checkTile(const PointT<int>& tile)
    {
        const int t = tileNumber(strokes_, tile);
        if (strokes_.isTileMonotone(t)) {
            std::uint8_t v = 0;
            strokes_.getTileMonotoneValue(t, &v);
            if (v >= 1 && v <= 3) {
                const RectT<int> piece = RectT<int>{tile.x * 64, tile.y * 64, tile.x * 64 + 64, tile.y * 64 + 64} &
                                         processedRect();
                counts[v - 1] += std::uint32_t(piece.width()) * std::uint32_t(piece.height());
            }
            return 0;
        }
        return 1;
    }
    void prepareForProcessing(const PointT<int>& tile)
    {
        cursor_.prepare(tile);
        data_ = static_cast<const std::uint8_t*>(cursor_.data());
    }
    void processPoint(unsigned i)
    {
        const std::uint8_t v = data_[i];
        if (v >= 1 && v <= 3)
            ++counts[v - 1];
    }

    std::uint32_t counts[3] = {0, 0, 0};

private:
    const DataChannel& strokes_;
    RODataChannelPositionHolder cursor_;
    const std::uint8_t* data_ = nullptr;
};

// Copies the blue, green and red values of every pixel under strokes of value V, in tile
// order, into the samples of a class.
template <std::uint8_t V>
class tPP_FillCluster : public SimplePointProcessingT<tPP_FillCluster<V>, ProgressIsolation> {
public:
    tPP_FillCluster(const DataChannel& strokes, const PixelPlane& plane, double** samples, int sampleCount)
        : strokes_(strokes), strokeCursor_(&strokes), red_(plane.channelReadOnly(Tavno::DataStorage::Red)),
          green_(plane.channelReadOnly(Tavno::DataStorage::Green)),
          blue_(plane.channelReadOnly(Tavno::DataStorage::Blue)), samples_(samples), sampleCount_(sampleCount)
    {
    }

    int checkTile(const PointT<int>& tile)
    {
        const int t = tileNumber(strokes_, tile);
        if (strokes_.isTileMonotone(t)) {
            std::uint8_t v = 0;
            strokes_.getTileMonotoneValue(t, &v);
            return v == V ? 1 : 0;
        }
        return 2;
    }
    void prepareForProcessing(const PointT<int>& tile)
    {
        strokeCursor_.prepare(tile);
        red_.prepare(tile);
        green_.prepare(tile);
        blue_.prepare(tile);
        s_ = static_cast<const std::uint8_t*>(strokeCursor_.data());
        r_ = static_cast<const std::uint8_t*>(red_.data());
        g_ = static_cast<const std::uint8_t*>(green_.data());
        b_ = static_cast<const std::uint8_t*>(blue_.data());
    }
    bool checkPoint(unsigned i) { return s_[i] == V; }
    void processPoint(unsigned i)
    {
        // The count came from the same channel; the bound only guards the matrix.
        if (index_ >= sampleCount_)
            return;
        double* x = samples_[index_++];
        x[0] = b_[i];
        x[1] = g_[i];
        x[2] = r_[i];
    }

    int filled() const { return index_; }

private:
    const DataChannel& strokes_;
    RODataChannelPositionHolder strokeCursor_;
    RODataChannelPositionHolder red_;
    RODataChannelPositionHolder green_;
    RODataChannelPositionHolder blue_;
    const std::uint8_t* s_ = nullptr;
    const std::uint8_t* r_ = nullptr;
    const std::uint8_t* g_ = nullptr;
    const std::uint8_t* b_ = nullptr;
    double** samples_;
    int sampleCount_;
    int index_ = 0;
};

// Ends the signature set on every way out (an allocation failure included).
class SigSetGuard {
public:
    SigSetGuard() { Cluster::I_InitSigSet(&set); }
    ~SigSetGuard() { Cluster::I_TermSigSet(&set); }
    SigSetGuard(const SigSetGuard&) = delete;
    SigSetGuard& operator=(const SigSetGuard&) = delete;
    Cluster::SigSet set;
};

QString tr(const char* text)
{
    return QCoreApplication::translate("STEP1", text);
}

} // namespace

// A colour model of the stroke pixels of value V: class index `index` of the set, fitted with
// `subclasses` starting subclasses. False (after the message) when the strokes are too few.
template <std::uint8_t V>
static bool fitModel(Cluster::SigSet& set, const char* title, int index, std::uint32_t count, const DataChannel& strokes,
                     const PixelPlane& plane, const char* fewMarks)
{
    const int K = MattecoreStep1::Options.subclasses;
    Cluster::ClassSig* c = Cluster::I_NewClassSig(&set);
    Cluster::I_SetClassTitle(c, title);
    for (int k = 0; k < K; ++k)
        Cluster::I_NewSubSig(&set, &set.classes[index]);
    c = &set.classes[index];
    const int n = count > 0x7fffffffu ? 0x7fffffff : int(count);
    Cluster::I_AllocClassData(&set, c, n);
    {
        tPP_FillCluster<V> fill(strokes, plane, c->samples, n);
        fill.processRectImpl(strokes.rect() & plane.rect(), nullptr);
        // Pixels outside the plane (a stroke channel larger than the image) are not samples.
        c->sampleCount = fill.filled();
    }
    int supported = 0;
    const int result = Cluster::subcluster(&set, index, K, 1, double(MattecoreStep1::Options.minVariance), &supported);
    Cluster::I_DeallocClassData(&set, &set.classes[index]);
    if (MattecoreStep1::PassesDone(unsigned(plane.height())))
        return false;
    if (result != 0) {
        MattecoreStep1::SetErrMessage(tr(fewMarks));
        return false;
    }
    return true;
}

bool MattecoreStep1::CalculateEnergy(RegionList& regions, const PixelPlane& plane, const DataChannel& strokes)
{
    const float lambda = Options.energyLambda;

    // 1. Both kinds of strokes must be there; red is asked for first.
    cPP_CountStrokes counter(strokes);
    counter.processRectImpl(strokes.rect(), nullptr);
    const std::uint32_t red = counter.counts[0];
    const std::uint32_t blue = counter.counts[1];
    if (red == 0) {
        SetErrMessage(tr(QT_TRANSLATE_NOOP("STEP1", "Please, define excluded(red) strokes")));
        return false;
    }
    if (blue == 0) {
        SetErrMessage(tr(QT_TRANSLATE_NOOP("STEP1", "Please, define included(blue) strokes")));
        return false;
    }

    // 2. Edge capacities from the colour difference of the two regions' means.
    for (SegmentNode& a : regions) {
        for (SegmentEdge* e = a.edges; e; e = e->nextEdge) {
            const SegmentNode* b = e->node;
            if (!b)
                continue;
            const int dB = int(a.color & 0xFFu) - int(b->color & 0xFFu);
            const int dG = int((a.color >> 8) & 0xFFu) - int((b->color >> 8) & 0xFFu);
            const int dR = int((a.color >> 16) & 0xFFu) - int((b->color >> 16) & 0xFFu);
            const float capacity = lambda / (3.0f * float(dB * dB + dG * dG + dR * dR) + 0.1f);
            e->capacity = capacity;
            if (e->twin)
                e->twin->capacity = capacity;
        }
        if (PassesDone(4))
            return false;
    }

    // 3, 4. The drop and keep colour models.
    SigSetGuard guard;
    Cluster::SigSet& set = guard.set;
    Cluster::I_SigSetNBands(&set, 3);
    Cluster::I_SetSigTitle(&set, "1st pass");
    if (!fitModel<1>(set, "red", 0, red, strokes, plane, QT_TRANSLATE_NOOP("STEP1", "Few excluded(red) marks")))
        return false;
    if (!fitModel<2>(set, "blue", 1, blue, strokes, plane, QT_TRANSLATE_NOOP("STEP1", "Few included(blue) marks")))
        return false;

    // 5. Subclass constants.
    const Cluster::ClassSig& dropModel = set.classes[0];
    const Cluster::ClassSig& keepModel = set.classes[1];
    std::vector<float> dropConstants(std::size_t(dropModel.subclassCount) + 1);
    std::vector<float> keepConstants(std::size_t(keepModel.subclassCount) + 1);
    ClassConstants(dropModel, dropConstants.data());
    ClassConstants(keepModel, keepConstants.data());

    // 6. Terminal links: the side whose model explains the colour better, by how much.
    // 5.1262336e-6 is 1 / (3 * 255^2) as a float.
    const float scale = (1.0f - lambda) * 5.1262336e-6f;
    for (SegmentNode& n : regions) {
        if (PassesDone(1))
            return false;
        if (n.persistent)
            continue;
        const float dDrop = ClassDistance(dropModel, n.color, dropConstants.data());
        const float dKeep = ClassDistance(keepModel, n.color, keepConstants.data());
        const float t = scale * (dDrop - dKeep);
        if (t > 0.0f) {
            n.terminalCapacity = t;
            n.terminal = 2;
            n.tree = 2;
        } else if (t < 0.0f) {
            n.terminalCapacity = -t;
            n.terminal = 1;
            n.tree = 1;
        } else {
            n.terminalCapacity = 0.0f;
            n.terminal = 0;
            n.tree = 0;
        }
    }
    return true;
}
