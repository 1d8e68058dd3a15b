// Step 2's run: the unknown pixels from step 1's mask and the transition strokes, their alpha
// solved on a pyramid, the colours behind them, and the Foreground layer's colours and mask.
#include "engine/step2/MattecoreStep2.h"
#include "engine/step2/Step2Options.h"

#include "core/channels/Channel.h"
#include "core/channels/ChannelSet.h"
#include "core/datachannel/DataChannel.h"
#include "core/geometry/Region.h"
#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelPlane.h"
#include "core/progress/ProgressData.h"
#include "core/progress/ProgressStage.h"
#include "core/tasks/ReleaseLater.h"
#include "core/tasks/TaskScheduler.h"
#include "document/DocumentData.h"
#include "document/Layer.h"
#include "document/workspace/WorkSpace.h"
#include "engine/DataUtils.h"
#include "engine/common/EngineStages.h"
#include "engine/common/ICalcThread.h"
#include "engine/common/MaskSmoothing.h"
#include "engine/common/StrokeObedience.h"
#include "core/matrix/MatrixDynamic.h"
#include "engine/step2/ChannelBuffers.h"
#include "engine/step2/ClampAlphaValue.h"
#include "engine/step2/Step2RunProcessors.h"

#include <QCoreApplication>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace DS = Tavno::DataStorage;
using Tavno::Detail::PointT;
using Tavno::Detail::RectT;
using Tavno::Detail::SizeT;
using Tavno::Document::shared_ptr;

namespace {

// The run's working images. A run that ends well hands them to the release thread: giving a
// gigabyte of tiles back need not hold up the result.
struct WorkingImages {
    WorkingImages(int width, int height)
        : tags(SizeT<int>{width, height}, DS::CT_UInt8), problem(SizeT<int>{width, height}, DS::CT_Float)
    {
    }
    DS::DataChannel tags;
    DS::DataChannel problem;
    std::optional<DS::PixelPlane> image;
    std::optional<DS::PixelPlane> foreground;
    std::optional<DS::PixelPlane> background;
};

// Binds the thread and a nested progress stage for the run, also when a stage throws.
class RunScope {
public:
    explicit RunScope(Tavno::ICalcThread* thread) : stage_(&thread->progressData())
    {
        MattecoreStep2::calcThread = thread;
    }
    ~RunScope() { MattecoreStep2::calcThread = nullptr; }
    RunScope(const RunScope&) = delete;
    RunScope& operator=(const RunScope&) = delete;

private:
    // Opened before the thread is bound, closed after it is unbound.
    const DS::ProgressStage stage_;
};

template <typename T>
void restoreKnown(DS::DataChannel* destination, const DS::DataChannel* source, const DS::DataChannel& tags)
{
    Tavno::tilePP_restore<T> restore(destination, source, &tags);
    restore.processRectImpl(source->rect() & destination->rect() & tags.rect(), nullptr);
}

// The tiles that hold an unknown pixel (tag not 0), as runs along each row of tiles; a tile
// that does not hold one value counts as holding one. Only these tiles need the converted
// colours: restoring the known pixels gives every other tile the source's values again.
Tavno::Detail::tRegion<int> unknownTiles(const DS::DataChannel& tags)
{
    const int across = tags.tilesAcross();
    const int down = tags.tilesDown();
    std::vector<std::uint8_t> unknown(std::size_t(tags.tileCount()), 0);
    Tavno::Tasks::parallelFor(0, tags.tileCount(), 64, [&](std::int64_t b, std::int64_t e) {
        DS::DataChannel::TileReadOnly tile(&tags, -1);
        for (std::int64_t n = b; n < e; ++n) {
            std::uint8_t value = 0;
            unknown[std::size_t(n)] = !tile.switchToUnlessUniform(int(n), &value) || value != 0;
        }
    });
    Tavno::Detail::tRegion<int> region;
    for (int ty = 0; ty < down; ++ty) {
        for (int tx = 0; tx < across;) {
            if (!unknown[std::size_t(ty) * std::size_t(across) + std::size_t(tx)]) {
                ++tx;
                continue;
            }
            const int first = tx;
            while (tx < across && unknown[std::size_t(ty) * std::size_t(across) + std::size_t(tx)])
                ++tx;
            region.Include(RectT<int>(first * 64, ty * 64, tx * 64, ty * 64 + 64) & tags.rect());
        }
    }
    return region;
}

// A float source of the working space (a Lab document) is copied without a conversion, which
// would take NaN as 0 and infinities as the ends of the range: its non-finite samples are
// brought there here, or the solve spreads them over the edge. Finite samples stay.
void finiteSamples(DS::PixelPlane& image)
{
    auto finite = [](float v) { return std::isfinite(v) ? v : v > 0.0f ? 1.0f : 0.0f; };
    std::vector<float> values(std::size_t(64) * 64);
    for (int c : image.channelSet(DS::CF_Color)) {
        DS::DataChannel* channel = image.channelReadWrite(c);
        if (!channel || channel->type() != DS::CT_Float)
            continue;
        for (int n = 0; n < channel->tileCount(); ++n) {
            const RectT<int> r = channel->tileRect(n) & channel->rect();
            if (r.isEmpty())
                continue;
            if (channel->isTileMonotone(n)) {
                float u = 0;
                channel->getTileMonotoneValue(n, &u);
                if (!std::isfinite(u)) {
                    const float w = finite(u);
                    channel->tileFill(n, &w);
                }
                continue;
            }
            const unsigned stride = unsigned(r.width()) * unsigned(sizeof(float));
            DS::getData(*channel, r, values.data(), stride);
            bool changed = false;
            for (std::size_t i = 0; i < std::size_t(r.width()) * std::size_t(r.height()); ++i)
                if (!std::isfinite(values[i])) {
                    values[i] = finite(values[i]);
                    changed = true;
                }
            if (changed)
                DS::setData(*channel, r, values.data(), stride);
        }
    }
}

} // namespace

bool MattecoreStep2::SmoothMask(DS::DataChannel& mask, int r, int contrast)
{
    if (PassesDone(0))
        return false;
    if (r <= 0 || mask.type() != DS::CT_UInt8)
        return true;
    const int W = mask.width();
    const int H = mask.height();
    Tavno::MatrixDynamic<unsigned char> m(SizeT<int>{W, H});
    m.preferSmallPages(); // written and read tile by tile and row by row
    Tavno::ChannelToBuf<unsigned char>(&mask, mask.rect(), m);
    // One pass per row and per column (and per row of the contrast); the mask is written only
    // when all of it is done.
    if (!Tavno::smoothMask(m, r, ProgressBarData()))
        return false;
    if (contrast != 0 && !Tavno::contrastMask(m, contrast, ProgressBarData()))
        return false;
    Tavno::BufToChannel<unsigned char>(&mask, mask.rect(), m);
    return true;
}

bool MattecoreStep2::Run(Tavno::DataUtils* dataUtils, Tavno::ICalcThread* thread)
{
    if (!dataUtils || !dataUtils->workSpace)
        return false;
    Tavno::Document::WorkSpace* ws = dataUtils->workSpace;
    // The Original layer is held for the whole run.
    shared_ptr<Tavno::Document::Layer> original;
    if (const shared_ptr<Tavno::Document::DocumentData> document = ws->GetDocument())
        original = document->GetLayer(dataUtils->idOriginal);
    if (!original)
        return false;
    const DS::PixelPlane& P = original->RasterPlane();
    const int W = P.width();
    const int H = P.height();

    SetWorkingValues();
    RunScope scope(thread);
    DS::ProgressData& progress = thread->progressData();
    auto cancelled = [thread] { return thread->isCancel(); };

    const int T = ((W + 63) / 64) * ((H + 63) / 64);
    int estimate = TileEstimatePasses(SizeT<int>{W, H}) + 2 * T;
    if (Options.resultBlur > 0) {
        estimate += W + H;
        if (Options.resultContrast != 0)
            estimate += H;
    }
    progress.setEstimate(estimate);

    // The working objects live until the run returns, whichever way; one that ends well hands
    // them to the release thread.
    auto working = std::make_unique<WorkingImages>(W, H);
    DS::DataChannel& tags = working->tags;
    DS::DataChannel& problem = working->problem;

    Tavno::EngineStage("step2.problem");
    DS::DataChannel::shared_ptr_t mask;
    if (const shared_ptr<Tavno::Document::DocumentData> document = ws->GetDocument())
        if (const shared_ptr<Tavno::Document::Layer> foreground = document->GetLayer(dataUtils->idForeground))
            mask = foreground->Mask();
    const DS::DataChannel* strokes = dataUtils->StrokesForRun();
    if (!mask || !strokes || mask->type() != DS::CT_UInt8)
        return false;
    std::int64_t foregroundCount = 0;
    std::int64_t backgroundCount = 0;
    std::int64_t unknownCount = 0;
    {
        Tavno::tilePP_InitAlg<float> init(strokes, mask.get(), &tags, &problem);
        // Only where all four channels have pixels (they normally share the document's size).
        init.processRectImpl(strokes->rect() & mask->rect() & tags.rect(), &progress);
        if (cancelled())
            return false;
        foregroundCount = init.foregroundCount;
        backgroundCount = init.backgroundCount;
        unknownCount = init.unknownCount;
    }
    mask = DS::DataChannel::shared_ptr_t();

    // Nothing unknown: step 1's mask and colours stay.
    if (unknownCount == 0)
        return true;
    if (backgroundCount == 0) {
        thread->MsgCritical(QCoreApplication::translate("STEP2", "Please, define excluded(red) strokes"), QString());
        return false;
    }
    if (foregroundCount == 0) {
        thread->MsgCritical(QCoreApplication::translate("STEP2", "Please, define included(blue) strokes"), QString());
        return false;
    }

    Tavno::EngineStage("step2.lab");
    const DS::ChannelSet lab(3, DS::L, DS::A, DS::B);
    DS::PixelPlane& image = working->image.emplace(lab, DS::CT_Float, SizeT<int>{W, H});
    DS::copy(image, P, P.rect(), PointT<int>(0, 0));
    // Only a float Lab source is copied as it stands; every other one went through a conversion.
    if (P.colorChannelType() == DS::CT_Float && P.channelSet(DS::CF_Color).colorSpace() == DS::CS_Lab)
        finiteSamples(image);
    if (cancelled())
        return false;
    DS::PixelPlane& foreground = working->foreground.emplace(image);
    DS::PixelPlane& background = working->background.emplace(image);

    Tavno::EngineStage("step2.solve");
    TileBuildPyramidAndGetAlpha(image, tags, problem);
    if (cancelled())
        return false;

    Tavno::EngineStage("step2.sensitivity");
    {
        DS::ClampAlphaValue<float> clamp(&problem, gamma);
        clamp.processRectImpl(problem.rect(), nullptr);
    }

    Tavno::EngineStage("step2.background");
    TileGetEstimationBackground(image, tags, problem, background, unknownCount);
    if (cancelled())
        return false;
    Tavno::EngineStage("step2.foreground");
    TileGetEstimationForeground(image, tags, problem, background, foreground);
    if (cancelled())
        return false;

    // Written through the work space inside the calculation thread's transaction; each
    // accessor hands out the layer's own object after the owner has settled the copies.
    Tavno::EngineStage("step2.result");
    DS::PixelPlane* D = ws->rwRasterLayerPlane(dataUtils->idForeground, -1);
    if (!D)
        return false;
    *D = P;
    {
        Tavno::tilePP_MakeResultImage<float> result(&image, &foreground, &tags);
        result.processRectImpl(image.rect(), &progress);
    }
    if (cancelled())
        return false;

    Tavno::EngineStage("step2.write");
    DS::copy(*D, image, unknownTiles(tags) & D->rect(), PointT<int>(0, 0));

    // Known pixels keep their exact source values in every colour space; only unknown pixels
    // carry converted colours.
    Tavno::EngineStage("step2.restore");
    for (int c : P.channelSet(DS::CF_Color | DS::CF_AlphaMask | DS::CF_User)) {
        const DS::DataChannel* source = P.channelReadOnly(c);
        DS::DataChannel* destination = D->channelReadWrite(c);
        if (!source || !destination || source->type() != destination->type())
            continue;
        switch (source->type()) {
        case DS::CT_UInt8:
            restoreKnown<unsigned char>(destination, source, tags);
            break;
        case DS::CT_UInt16:
            restoreKnown<unsigned short>(destination, source, tags);
            break;
        case DS::CT_Float:
            restoreKnown<float>(destination, source, tags);
            break;
        default:
            break;
        }
    }

    Tavno::EngineStage("step2.mask");
    DS::DataChannel* K = ws->rwLayerMask(dataUtils->idForeground);
    if (!K)
        return false;
    K->copy(problem, RectT<int>(0, 0, K->width(), K->height()), PointT<int>(0, 0));
    if (Options.resultBlur > 0) {
        Tavno::EngineStage("step2.smooth");
        if (!SmoothMask(*K, Options.resultBlur, Options.resultContrast))
            return false;
    }
    // The soft edge may reach over a stroke; it stays on the stroke's side.
    Tavno::obeyStrokes(*K, *strokes, 127, 128);

    Tavno::EngineStage("step2.invalidate");
    if (cancelled())
        return false;
    DS::ChannelSet changed(1, DS::Mask);
    // The colours were written too: told whatever is edited, or the picture keeps the old ones
    // while the mask is.
    changed |= P.channelSet(DS::CF_Color | DS::CF_AlphaMask | DS::CF_User);
    changed |= ws->WorkingChannels();
    ws->InvalidateLayer(dataUtils->idForeground, changed, true);
    Tavno::Tasks::releaseLater(std::move(working));
    return true;
}
