#include "engine/step1/MattecoreStep1.h"
#include "engine/step1/SegmentGraph.h"
#include "engine/step1/Step1Options.h"

#include "core/cursor/ChannelCursors.h"
#include "core/datachannel/DataChannel.h"
#include "core/progress/ProgressData.h"
#include "engine/common/GaussKernel1D.h"
#include "engine/common/MaskSmoothing.h"
#include "processing/PointProcessing.h"

#include <algorithm>
#include <cstdint>
#include <vector>

using Tavno::DataStorage::DataChannel;
using Tavno::DataStorage::ProgressOnlyStep;
using Tavno::DataStorage::RWDataChannelPositionHolder;
using Tavno::DataStorage::SimplePointProcessingT;
using Tavno::Detail::PointT;
using Tavno::Detail::RectT;

namespace {

// Writes the hard mask: keep 255, drop 0, undecided 128.
class cPP_MarkBySegmentation : public SimplePointProcessingT<cPP_MarkBySegmentation, ProgressOnlyStep> {
public:
    cPP_MarkBySegmentation(DataChannel& mask, const MattecoreStep1::RegionMap& regionMap)
        : cursor_(&mask), regionMap_(regionMap)
    {
    }
    void prepareForProcessing(const PointT<int>& tile)
    {
        cursor_.prepare(tile);
        data_ = static_cast<std::uint8_t*>(cursor_.data());
        originX_ = tile.x * 64;
        originY_ = tile.y * 64;
    }
    void processPoint(unsigned i)
    {
        const MattecoreStep1::SegmentNode* n = regionMap_(originX_ + int(i & 63), originY_ + int(i >> 6));
        const std::int32_t tree = n ? n->tree : 0;
        data_[i] = tree == 2 ? 255 : tree == 1 ? 0 : 128;
    }

private:
    RWDataChannelPositionHolder cursor_;
    const MattecoreStep1::RegionMap& regionMap_;
    std::uint8_t* data_ = nullptr;
    int originX_ = 0;
    int originY_ = 0;
};

// Writes 255 minus the matrix (which holds the mask inverted: drop 255).
class cPP_ReplicateBytes : public SimplePointProcessingT<cPP_ReplicateBytes, ProgressOnlyStep> {
public:
    cPP_ReplicateBytes(DataChannel& mask, const Tavno::MatrixDynamic<unsigned char>& matrix)
        : cursor_(&mask), matrix_(matrix)
    {
    }
    void prepareForProcessing(const PointT<int>& tile)
    {
        cursor_.prepare(tile);
        data_ = static_cast<std::uint8_t*>(cursor_.data());
        originX_ = tile.x * 64;
        originY_ = tile.y * 64;
    }
    void processPoint(unsigned i)
    {
        data_[i] = std::uint8_t(255 - matrix_(originX_ + int(i & 63), originY_ + int(i >> 6)));
    }

private:
    RWDataChannelPositionHolder cursor_;
    const Tavno::MatrixDynamic<unsigned char>& matrix_;
    std::uint8_t* data_ = nullptr;
    int originX_ = 0;
    int originY_ = 0;
};

bool cancelled()
{
    const Tavno::DataStorage::ProgressData* p = MattecoreStep1::ProgressBarData();
    return p && p->isCancelled();
}

} // namespace

bool MattecoreStep1::MarkBySegmentation(Tavno::MatrixDynamic<unsigned char>& matrix, const RegionMap& regionMap)
{
    const int W = regionMap.width();
    const int H = regionMap.height();
    matrix.resize({W, H});
    for (int y = 0; y < H; ++y) {
        const SegmentNode* const* in = regionMap.row(y);
        unsigned char* out = matrix.row(y);
        for (int x = 0; x < W; ++x) {
            const std::int32_t tree = in[x] ? in[x]->tree : 0;
            out[x] = tree == 2 ? 0 : tree == 1 ? 255 : 128;
        }
        if (PassesDone(1))
            return false;
    }
    return true;
}

bool MattecoreStep1::DrawMask(DataChannel& mask, const RegionMap& regionMap)
{
    // Pixels of the mask beyond the region map have no region: they are left alone.
    const RectT<int> rect = mask.rect() & RectT<int>{0, 0, regionMap.width(), regionMap.height()};
    if (Options.alphaBlur == 0 && Options.alphaContrast == 0) {
        cPP_MarkBySegmentation marker(mask, regionMap);
        marker.processRectImpl(rect, ProgressBarData());
        return !cancelled();
    }

    // The mask is smoothed and sharpened inverted (drop 255) and turned back when written, so
    // an undecided region comes out as 127 here.
    Tavno::MatrixDynamic<unsigned char> m;
    if (!MarkBySegmentation(m, regionMap))
        return false;
    const int W = m.width();
    const int H = m.height();

    // A negative radius draws like 0 (neither blur nor contrast).
    const int r = Options.alphaBlur;
    if (r > 0 && W > 0 && H > 0) {
        const Tavno::GaussKernel1D kernel(2 * r + 1, 3.0f);
        std::vector<float> buffer(std::size_t(std::max(W, H)));
        for (int y = 0; y < H; ++y) {
            Tavno::smoothLine(m.row(y), 1, W, kernel, r, buffer);
            if (PassesDone(1))
                return false;
        }
        for (int x = 0; x < W; ++x) {
            Tavno::smoothLine(m.data() + x, W, H, kernel, r, buffer);
            if (PassesDone(1))
                return false;
        }
        if (Options.alphaContrast != 0) {
            unsigned char table[256];
            Tavno::contrastTable(std::min(std::max(int(Options.alphaContrast), -100), 100), table);
            for (int y = 0; y < H; ++y) {
                unsigned char* row = m.row(y);
                for (int x = 0; x < W; ++x)
                    row[x] = table[row[x]];
                if (PassesDone(1))
                    return false;
            }
        }
    }

    cPP_ReplicateBytes writer(mask, m);
    writer.processRectImpl(rect, ProgressBarData());
    return !cancelled();
}
