#include "engine/step2/MattecoreStep2.h"

#include "core/channels/Channel.h"
#include "core/channels/ChannelSet.h"
#include "core/cursor/ChannelCursors.h"
#include "core/datachannel/DataChannel.h"
#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelFormat.h"
#include "core/pixel/PixelPlane.h"
#include "core/tiles/TileRefBatch.h"
#include "engine/step2/ColourPropagation.h"
#include "engine/step2/UniformTile.h"
#include "processing/PointProcessing.h"

#include <algorithm>
#include <cstdint>
#include <optional>

using Tavno::DataStorage::DataChannel;
using Tavno::DataStorage::PixelPlane;
using Tavno::DataStorage::ProgressOnlyStep;
using Tavno::DataStorage::RODataChannelPositionHolder;
using Tavno::DataStorage::RWDataChannelPositionHolder;
using Tavno::DataStorage::SimplePointProcessingT;
using Tavno::Detail::PointT;
using Tavno::Detail::RectT;
using Tavno::Detail::SizeT;
using namespace Tavno::Step2Estimation;

namespace {

const Tavno::DataStorage::Channel kLab[3] = {Tavno::DataStorage::L, Tavno::DataStorage::A, Tavno::DataStorage::B};

// Below this alpha the foreground is too faint to be separated from the background.
constexpr float kMinAlpha = 0.05f;

// Known-background pixels (tags 0, alpha exactly 0.0) take their image colour as background
// and become known. Tiles run in parallel.
class EstimationBackgroundInit : public SimplePointProcessingT<EstimationBackgroundInit, ProgressOnlyStep> {
public:
    EstimationBackgroundInit(const PixelPlane* image, const DataChannel* tags, const DataChannel* alpha,
                             PixelPlane* background, DataChannel* known)
        : tags_(tags), alpha_(alpha), known_(known), tagsChannel_(tags), alphaChannel_(alpha), knownChannel_(known)
    {
        for (int c = 0; c < 3; ++c) {
            imageChannel_[c] = image->channelReadOnly(kLab[c]);
            bChannel_[c] = background->channelReadWrite(kLab[c]);
            image_[c].setChannel(imageChannel_[c]);
            b_[c].setChannel(bChannel_[c]);
        }
    }
    EstimationBackgroundInit(const EstimationBackgroundInit& p, Tavno::DataStorage::BlockWorker)
        : tags_(p.tagsChannel_), alpha_(p.alphaChannel_), known_(p.knownChannel_), tagsChannel_(p.tagsChannel_),
          alphaChannel_(p.alphaChannel_), knownChannel_(p.knownChannel_)
    {
        // Most of a picture is known background: every such tile gives up the grey tile that
        // all of the background's slots share and takes the flag's uniform tile. In the
        // block's own hands those cost no trip to the shared counts and the cache's lock, on
        // which sixteen threads queued.
        batch_.emplace();
        for (int c = 0; c < 3; ++c) {
            imageChannel_[c] = p.imageChannel_[c];
            bChannel_[c] = p.bChannel_[c];
            image_[c].setChannel(imageChannel_[c]);
            b_[c].setChannel(bChannel_[c]);
        }
    }

    int checkTile(const PointT<int>& tile)
    {
        const int n = tile.y * tagsChannel_->tilesAcross() + tile.x;
        std::uint8_t t = 0;
        float a = 0.0f;
        const bool tagsUniform = uniformByte(*tagsChannel_, n, t);
        if (tagsUniform && t != 0)
            return 0;
        const bool alphaUniform = uniformFloat(*alphaChannel_, n, a);
        if (alphaUniform && !(a == 0.0f))
            return 0; // a NaN too
        if (tagsUniform && alphaUniform) {
            const RectT<int> whole = tagsChannel_->tileRect(n) & tagsChannel_->rect();
            if ((whole & processedRect()) != whole)
                return 1;
            // The whole tile is known background: share the image's tiles.
            const std::uint8_t one = 1;
            for (int c = 0; c < 3; ++c)
                bChannel_[c]->tileCopy(n, *imageChannel_[c], n);
            knownChannel_->tileFill(n, &one);
            return 0;
        }
        return 2;
    }
    void prepareForProcessing(const PointT<int>& tile)
    {
        for (int c = 0; c < 3; ++c) {
            image_[c].prepare(tile);
            b_[c].prepare(tile);
            in_[c] = static_cast<const float*>(image_[c].data());
            out_[c] = static_cast<float*>(b_[c].data());
        }
        tags_.prepare(tile);
        alpha_.prepare(tile);
        known_.prepare(tile);
        t_ = static_cast<const std::uint8_t*>(tags_.data());
        a_ = static_cast<const float*>(alpha_.data());
        k_ = static_cast<std::uint8_t*>(known_.data());
    }
    bool checkPoint(unsigned i) const { return t_[i] == 0 && a_[i] == 0.0f; }
    void processPoint(unsigned i)
    {
        for (int c = 0; c < 3; ++c)
            out_[c][i] = in_[c][i];
        k_[i] = 1;
    }

private:
    // A block worker's, first so that the cursors' tiles go into it too.
    std::optional<Tavno::DataStorage::TileRefBatch> batch_;
    RODataChannelPositionHolder image_[3];
    RODataChannelPositionHolder tags_;
    RODataChannelPositionHolder alpha_;
    RWDataChannelPositionHolder b_[3];
    RWDataChannelPositionHolder known_;
    const DataChannel* tagsChannel_;
    const DataChannel* alphaChannel_;
    DataChannel* knownChannel_;
    const DataChannel* imageChannel_[3] = {};
    DataChannel* bChannel_[3] = {};
    const float* in_[3] = {};
    float* out_[3] = {};
    const std::uint8_t* t_ = nullptr;
    const float* a_ = nullptr;
    std::uint8_t* k_ = nullptr;
};

float clamp01(float v)
{
    return std::min(1.0f, std::max(0.0f, v));
}

// Solves I = alpha F + (1 - alpha) B for F at the unknown pixels with 0.05 <= alpha < 1; the
// chroma channels around their neutral 0.5. Tiles run in parallel.
class EstimationForegroundCalc : public SimplePointProcessingT<EstimationForegroundCalc, ProgressOnlyStep> {
public:
    EstimationForegroundCalc(const DataChannel* tags, const DataChannel* alpha, const PixelPlane* background,
                             PixelPlane* foreground)
        : tags_(tags), alpha_(alpha), tagsChannel_(tags)
    {
        for (int c = 0; c < 3; ++c) {
            b_[c].setChannel(background->channelReadOnly(kLab[c]));
            f_[c].setChannel(foreground->channelReadWrite(kLab[c]));
        }
    }
    EstimationForegroundCalc(const EstimationForegroundCalc& p, Tavno::DataStorage::BlockWorker)
        : tags_(p.tagsChannel_), alpha_(p.alpha_.channel()), tagsChannel_(p.tagsChannel_)
    {
        for (int c = 0; c < 3; ++c) {
            b_[c].setChannel(p.b_[c].channel());
            f_[c].setChannel(p.f_[c].channel());
        }
    }

    int checkTile(const PointT<int>& tile)
    {
        std::uint8_t t = 0;
        if (uniformByte(*tagsChannel_, tile.y * tagsChannel_->tilesAcross() + tile.x, t))
            return t == 0 ? 0 : 1;
        return 2;
    }
    void prepareForProcessing(const PointT<int>& tile)
    {
        tags_.prepare(tile);
        alpha_.prepare(tile);
        for (int c = 0; c < 3; ++c) {
            b_[c].prepare(tile);
            f_[c].prepare(tile);
            bd_[c] = static_cast<const float*>(b_[c].data());
            fd_[c] = static_cast<float*>(f_[c].data());
        }
        t_ = static_cast<const std::uint8_t*>(tags_.data());
        a_ = static_cast<const float*>(alpha_.data());
    }
    bool checkPoint(unsigned i) const { return t_[i] != 0; }
    void processPoint(unsigned i)
    {
        const float alpha = a_[i];
        if (!(alpha >= kMinAlpha) || !(alpha < 1.0f))
            return; // a NaN too: the image colour stays
        const float beta = 1.0f - alpha;
        fd_[0][i] = clamp01((fd_[0][i] - beta * bd_[0][i]) / alpha);
        for (int c = 1; c < 3; ++c)
            fd_[c][i] = clamp01(((fd_[c][i] - 0.5f) - beta * (bd_[c][i] - 0.5f)) / alpha + 0.5f);
    }

private:
    RODataChannelPositionHolder tags_;
    RODataChannelPositionHolder alpha_;
    RODataChannelPositionHolder b_[3];
    RWDataChannelPositionHolder f_[3];
    const DataChannel* tagsChannel_;
    const std::uint8_t* t_ = nullptr;
    const float* a_ = nullptr;
    const float* bd_[3] = {};
    float* fd_[3] = {};
};

bool holdsLab(const PixelPlane& plane, const SizeT<int>& size)
{
    if (plane.size() != size)
        return false;
    for (const Tavno::DataStorage::Channel c : kLab)
        if (plane.channelType(c) != Tavno::DataStorage::CT_Float)
            return false;
    return true;
}

Tavno::DataStorage::ChannelSet labSet()
{
    return Tavno::DataStorage::ChannelSet(3, Tavno::DataStorage::L, Tavno::DataStorage::A, Tavno::DataStorage::B);
}

// Sets L, a and b of the whole plane to the neutral grey.
void fillGrey(PixelPlane& plane)
{
    const float grey[3] = {0.5f, 0.5f, 0.5f};
    Tavno::DataStorage::fill(plane, plane.rect(), grey,
                             Tavno::DataStorage::PixelFormat(labSet(), Tavno::DataStorage::CT_Float));
}

} // namespace

void MattecoreStep2::TileGetEstimationBackground(const PixelPlane& image, const DataChannel& tags,
                                                 const DataChannel& alpha, PixelPlane& background,
                                                 std::int64_t unknownCount)
{
    const SizeT<int> size = image.size();
    // Every channel is overwritten below; a plane that cannot take the result is made anew.
    if (!holdsLab(background, size))
        background = PixelPlane(labSet(), Tavno::DataStorage::CT_Float, size);
    if (size.isEmpty())
        return;

    PixelPlane T(image);
    DataChannel K(alpha.size(), Tavno::DataStorage::CT_UInt8);
    DataChannel N(alpha.size(), Tavno::DataStorage::CT_UInt8);
    fillGrey(background);
    {
        EstimationBackgroundInit init(&image, &tags, &alpha, &background, &K);
        init.processRectImpl(RectT<int>{0, 0, size.width, size.height}, nullptr);
    }

    const int passes = kol_passes > 0 ? kol_passes : 1;
    PassPace pace;
    pace.every = std::max<std::int64_t>(1, unknownCount / passes);
    PassFront front(tags);
    for (;;) {
        const std::int64_t estimated = backgroundPass(tags, background, K, T, N, &pace, &front);
        if (estimated <= 0)
            break; // nothing new, or cancelled (the pass was dropped)
    }
}

void MattecoreStep2::TileGetEstimationForeground(const PixelPlane& image, const DataChannel& tags,
                                                 const DataChannel& alpha, const PixelPlane& background,
                                                 PixelPlane& foreground)
{
    foreground = image;
    if (foreground.size().isEmpty())
        return;
    // Without a usable background every pixel is solved against the neutral grey, as the
    // pixels that no background pass reaches are.
    PixelPlane neutral;
    const PixelPlane* behind = &background;
    if (!holdsLab(background, image.size())) {
        neutral = PixelPlane(labSet(), Tavno::DataStorage::CT_Float, image.size());
        fillGrey(neutral);
        behind = &neutral;
    }
    EstimationForegroundCalc calc(&tags, &alpha, behind, &foreground);
    calc.processRectImpl(foreground.rect(), ProgressBarData());
}
