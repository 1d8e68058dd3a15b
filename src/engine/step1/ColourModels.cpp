#include "engine/step1/ColourModels.h"

#include "core/cursor/ChannelCursors.h"
#include "core/matrix/ZeroedAllocator.h"
#include "core/datachannel/DataChannel.h"
#include "core/pixel/PixelPlane.h"
#include "core/tasks/ReleaseLater.h"
#include "core/tasks/TaskScheduler.h"
#include "engine/step1/ClassDistance.h"
#include "engine/step1/Step1Options.h"
#include "engine/step1/cluster/ClusterMemory.h"
#include "engine/step1/cluster/SigSet.h"
#include "engine/step1/cluster/Subcluster.h"
#include "processing/PointProcessing.h"

#include <algorithm>
#include <cstdint>
#include <utility>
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

// The samples and memberships of both classes once fitted, taken out of the set. On a large
// image they are hundreds of megabytes, whose pages the kernel takes tens of milliseconds to
// take back; the run waits for the fit, so they go back on the release thread, a piece at a
// time, so that the threads still working do not queue on the address-space lock meanwhile.
class FittedSamples {
public:
    explicit FittedSamples(Cluster::SigSet& set) noexcept
        : classes_{Cluster::I_TakeClassData(&set.classes[0]), Cluster::I_TakeClassData(&set.classes[1])},
          bands_(set.nbands)
    {
    }
    FittedSamples(FittedSamples&& other) noexcept : bands_(other.bands_)
    {
        std::swap(classes_, other.classes_);
    }
    FittedSamples(const FittedSamples&) = delete;
    FittedSamples& operator=(const FittedSamples&) = delete;
    FittedSamples& operator=(FittedSamples&&) = delete;
    ~FittedSamples()
    {
        for (const Cluster::ClassData& c : classes_) {
            Cluster::G_free_matrix_paged(c.samples, c.sampleCount, bands_);
            Cluster::G_free_matrix_paged(c.memberships, c.sampleCount, c.membershipColumns);
        }
    }

private:
    Cluster::ClassData classes_[2] = {};
    int bands_ = 0;
};

int tileNumber(const DataChannel& c, const PointT<int>& tile)
{
    return tile.y * c.tilesAcross() + tile.x;
}

// Counts the stroke pixels of values 1, 2 and 3; uniform tiles are counted by area. With a
// table (two entries per tile of the channel), also the counts of values 1 and 2 of each
// tile's piece. Tiles are counted in parallel.
class cPP_CountStrokes : public SimplePointProcessingT<cPP_CountStrokes, ProgressIsolation> {
public:
    cPP_CountStrokes(const DataChannel& strokes, std::vector<std::uint32_t>* perTile)
        : strokes_(strokes), cursor_(&strokes), perTile_(perTile)
    {
        if (perTile_)
            perTile_->assign(std::size_t(strokes.tilesAcross()) * std::size_t(strokes.tilesDown()) * 2, 0);
    }
    cPP_CountStrokes(const cPP_CountStrokes& p, Tavno::DataStorage::BlockWorker)
        : strokes_(p.strokes_), cursor_(&p.strokes_), perTile_(p.perTile_)
    {
    }

    // Every tile is settled here: by its area when uniform, else pixel by pixel.
    int checkTile(const PointT<int>& tile)
    {
        const int t = tileNumber(strokes_, tile);
        const RectT<int> piece =
            RectT<int>{tile.x * 64, tile.y * 64, tile.x * 64 + 64, tile.y * 64 + 64} & processedRect();
        std::uint32_t here[3] = {0, 0, 0};
        if (strokes_.isTileMonotone(t)) {
            std::uint8_t v = 0;
            strokes_.getTileMonotoneValue(t, &v);
            if (v >= 1 && v <= 3)
                here[v - 1] = std::uint32_t(piece.width()) * std::uint32_t(piece.height());
        } else {
            cursor_.prepare(tile);
            const auto* data = static_cast<const std::uint8_t*>(cursor_.data());
            for (int y = piece.top; y < piece.bottom; ++y) {
                const std::uint8_t* row = data + (y & 63) * 64;
                for (int x = piece.left; x < piece.right; ++x) {
                    const std::uint8_t v = row[x & 63];
                    if (v >= 1 && v <= 3)
                        ++here[v - 1];
                }
            }
        }
        for (int k = 0; k < 3; ++k)
            counts[k] += here[k];
        if (perTile_) {
            (*perTile_)[std::size_t(t) * 2] = here[0];
            (*perTile_)[std::size_t(t) * 2 + 1] = here[1];
        }
        return 0;
    }
    void processPoint(unsigned) {} // every tile is settled by checkTile
    void mergeBlock(cPP_CountStrokes& worker)
    {
        for (int k = 0; k < 3; ++k)
            counts[k] += worker.counts[k];
    }

    std::uint32_t counts[3] = {0, 0, 0};

private:
    const DataChannel& strokes_;
    RODataChannelPositionHolder cursor_;
    std::vector<std::uint32_t>* perTile_;
};

// Copies the blue, green and red values of every pixel under strokes of value V, in tile
// order, into the samples of a class. Each tile starts at the sample index that the counts
// of the tiles before it give, so that tiles are filled in parallel.
template <std::uint8_t V>
class tPP_FillCluster : public SimplePointProcessingT<tPP_FillCluster<V>, ProgressIsolation> {
public:
    tPP_FillCluster(const DataChannel& strokes, const PixelPlane& plane, double** samples, int sampleCount,
                    const std::vector<std::uint32_t>* firstSample)
        : strokes_(strokes), plane_(plane), strokeCursor_(&strokes), red_(plane.channelReadOnly(Tavno::DataStorage::Red)),
          green_(plane.channelReadOnly(Tavno::DataStorage::Green)),
          blue_(plane.channelReadOnly(Tavno::DataStorage::Blue)), samples_(samples), sampleCount_(sampleCount),
          firstSample_(firstSample)
    {
    }
    tPP_FillCluster(const tPP_FillCluster& p, Tavno::DataStorage::BlockWorker)
        : tPP_FillCluster(p.strokes_, p.plane_, p.samples_, p.sampleCount_, p.firstSample_)
    {
    }

    int checkTile(const PointT<int>& tile)
    {
        const int t = tileNumber(strokes_, tile);
        index_ = std::int64_t((*firstSample_)[std::size_t(t)]);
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
        // The counts came from the same channel; the bound only guards the matrix.
        if (index_ >= sampleCount_)
            return;
        double* x = samples_[index_++];
        x[0] = b_[i];
        x[1] = g_[i];
        x[2] = r_[i];
    }

private:
    const DataChannel& strokes_;
    const PixelPlane& plane_;
    RODataChannelPositionHolder strokeCursor_;
    RODataChannelPositionHolder red_;
    RODataChannelPositionHolder green_;
    RODataChannelPositionHolder blue_;
    const std::uint8_t* s_ = nullptr;
    const std::uint8_t* r_ = nullptr;
    const std::uint8_t* g_ = nullptr;
    const std::uint8_t* b_ = nullptr;
    double** samples_;
    std::int64_t sampleCount_;
    const std::vector<std::uint32_t>* firstSample_;
    std::int64_t index_ = 0;
};


// The samples of the stroke pixels of value V (1 or 2) of a class: allocated for the counted
// pixels of rect and filled in tile order. perTile holds the counts of values 1 and 2 of every
// tile's piece of rect.
template <std::uint8_t V>
void fillSamples(Cluster::SigSet& set, int index, const DataChannel& strokes, const PixelPlane& plane,
                        const RectT<int>& rect, const std::vector<std::uint32_t>& perTile)
{
    // Where each tile's samples begin: the counts of the tiles before it, in tile order.
    std::vector<std::uint32_t> first(perTile.size() / 2, 0);
    std::uint64_t total = 0;
    if (!rect.isEmpty()) {
        for (int ty = rect.top / 64; ty < (rect.bottom + 63) / 64; ++ty)
            for (int tx = rect.left / 64; tx < (rect.right + 63) / 64; ++tx) {
                const std::size_t t = std::size_t(tileNumber(strokes, {tx, ty}));
                first[t] = std::uint32_t(std::min<std::uint64_t>(total, 0x7fffffffu));
                total += perTile[t * 2 + (V - 1)];
            }
    }
    const int n = total > 0x7fffffffu ? 0x7fffffff : int(total);
    Cluster::ClassSig* c = &set.classes[index];
    Cluster::I_AllocClassData(&set, c, n);
    tPP_FillCluster<V> fill(strokes, plane, c->samples, n, &first);
    fill.processRectImpl(rect, nullptr);
}

// The samples of a class in the order of their colours: by the sum of the bands, then by blue,
// then by green. The fit starts its subclasses from samples at fixed places of the list and
// sums in its order, so the tiles' order made the models of a picture and of its mirror image
// differ, and with them the sides of whole areas. Two passes of a radix sort over 26-bit keys.
void sortByColour(Cluster::ClassSig& c)
{
    const std::int64_t n = c.sampleCount;
    if (n < 2)
        return;
    constexpr int kBits = 13;
    constexpr std::uint32_t kBuckets = 1u << kBits;
    constexpr std::int64_t kGrain = 1 << 15;
    // Sized without writing: the parallel pass fills the keys whole, each sorting pass all of its
    // output, and the pages are first touched there.
    std::vector<std::uint32_t, Tavno::ZeroedAllocator<std::uint32_t>> keys(static_cast<std::size_t>(n)),
        sorted(static_cast<std::size_t>(n));
    Tavno::Tasks::parallelFor(0, n, kGrain, [&](std::int64_t b, std::int64_t e) {
        for (std::int64_t i = b; i < e; ++i) {
            const double* x = c.samples[i];
            const std::uint32_t blue = std::uint32_t(x[0]), green = std::uint32_t(x[1]), red = std::uint32_t(x[2]);
            keys[std::size_t(i)] = (blue + green + red) << 16 | blue << 8 | green;
        }
    });
    std::vector<std::int64_t> start(kBuckets);
    for (const int shift : {0, kBits}) {
        std::fill(start.begin(), start.end(), 0);
        for (const std::uint32_t k : keys)
            ++start[(k >> shift) & (kBuckets - 1)];
        std::int64_t at = 0;
        for (std::int64_t& s : start) {
            const std::int64_t count = s;
            s = at;
            at += count;
        }
        for (const std::uint32_t k : keys)
            sorted[std::size_t(start[(k >> shift) & (kBuckets - 1)]++)] = k;
        keys.swap(sorted);
    }
    Tavno::Tasks::parallelFor(0, n, kGrain, [&](std::int64_t b, std::int64_t e) {
        for (std::int64_t i = b; i < e; ++i) {
            const std::uint32_t k = keys[std::size_t(i)];
            const std::uint32_t blue = (k >> 8) & 0xFFu, green = k & 0xFFu;
            double* x = c.samples[i];
            x[0] = blue;
            x[1] = green;
            x[2] = (k >> 16) - blue - green;
        }
    });
}

// A class of the set for a colour model: title and `subclasses` starting subclasses.
void newModel(Cluster::SigSet& set, const char* title, int subclasses)
{
    Cluster::ClassSig* c = Cluster::I_NewClassSig(&set);
    Cluster::I_SetClassTitle(c, title);
    const int index = set.classCount - 1;
    for (int k = 0; k < subclasses; ++k)
        Cluster::I_NewSubSig(&set, &set.classes[index]);
}

} // namespace

MattecoreStep1::ColourModels::ColourModels()
{
    Cluster::I_InitSigSet(&set_);
}

MattecoreStep1::ColourModels::~ColourModels()
{
    Cluster::I_TermSigSet(&set_);
}

void MattecoreStep1::ColourModels::release()
{
    fitted_ = false;
    plane_ = nullptr;
    strokes_ = nullptr;
    Cluster::I_TermSigSet(&set_);
    Cluster::I_InitSigSet(&set_);
    for (std::vector<float>& c : constants_)
        c = std::vector<float>();
    perTile_ = std::vector<std::uint32_t>();
}

void MattecoreStep1::ColourModels::count(const DataChannel& strokes)
{
    cPP_CountStrokes counter(strokes, &perTile_);
    counter.processRectImpl(strokes.rect(), nullptr);
    std::copy(counter.counts, counter.counts + 3, counts_);
}

void MattecoreStep1::ColourModels::fit(const PixelPlane& plane, const DataChannel& strokes)
{
    // The two fits run side by side, each spread over the task scheduler's threads: while one
    // waits for the last block of a loop, the other's blocks keep the threads busy. The results
    // are those of fits one after the other.
    fitted_ = false;
    plane_ = nullptr;
    strokes_ = nullptr;
    Cluster::I_TermSigSet(&set_);
    Cluster::I_InitSigSet(&set_);
    Cluster::I_SigSetNBands(&set_, 3);
    Cluster::I_SetSigTitle(&set_, "1st pass");
    const int K = Options.subclasses;
    newModel(set_, "red", K);
    newModel(set_, "blue", K);
    // Pixels outside the plane (a stroke channel larger than the image) are not samples.
    const RectT<int> sampled = strokes.rect() & plane.rect();
    if (sampled != strokes.rect()) {
        cPP_CountStrokes inside(strokes, &perTile_);
        inside.processRectImpl(sampled, nullptr);
    }
    fillSamples<1>(set_, 0, strokes, plane, sampled, perTile_);
    fillSamples<2>(set_, 1, strokes, plane, sampled, perTile_);
    // The two classes' sorts side by side: their passes over the keys are serial.
    Tavno::Tasks::parallelForEach(2, [&](std::int64_t index) { sortByColour(set_.classes[index]); });
    int results[2] = {0, 0};
    Tavno::Tasks::parallelForEach(2, [&](std::int64_t index) {
        int supported = 0;
        results[index] = Cluster::subcluster(&set_, int(index), K, 1, double(Options.minVariance), &supported);
    });
    Tavno::Tasks::releaseLater(FittedSamples(set_));
    perTile_ = std::vector<std::uint32_t>();
    for (int index = 0; index < 2; ++index) {
        results_[index] = results[index];
        const Cluster::ClassSig& c = set_.classes[index];
        constants_[index].assign(std::size_t(c.subclassCount) + 1, 0.0f);
        ClassConstants(c, constants_[index].data());
    }
    plane_ = &plane;
    strokes_ = &strokes;
    fitted_ = true;
}
