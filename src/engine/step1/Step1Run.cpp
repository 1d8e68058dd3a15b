// Step 1's run: the source preparation, then the solve and the drawing, in a fixed order with
// fixed progress weights.
#include "engine/step1/MattecoreStep1.h"
#include "engine/step1/CompactGraph.h"
#include "engine/step1/OrientationEvidence.h"
#include "engine/step1/RegionBlocks.h"
#include "engine/step1/SegmentGraph.h"
#include "engine/step1/Step1Options.h"
#include "engine/step1/Step1State.h"

#include "core/channels/Channel.h"
#include "core/channels/ChannelSet.h"
#include "core/pixel/DataExchange.h"
#include "core/progress/ProgressData.h"
#include "core/progress/ProgressStage.h"
#include "document/DocumentData.h"
#include "document/Layer.h"
#include "document/workspace/WorkSpace.h"
#include "engine/DataUtils.h"
#include "engine/common/EngineStages.h"
#include "engine/common/ICalcThread.h"
#include "engine/common/StrokeObedience.h"

#include "core/tasks/ReleaseLater.h"
#include "core/tasks/TaskScheduler.h"

#include <QString>

#include <atomic>
#include <new>
#include <optional>
#include <thread>
#include <utility>

namespace DS = Tavno::DataStorage;
using Tavno::Detail::PointT;

namespace {

// Counts the messages shown during a run, so that a failed preparation can tell the user's
// cancel (nothing shown, nothing more to say) from a failure.
class MessageCountingThread : public Tavno::ICalcThread {
public:
    explicit MessageCountingThread(Tavno::ICalcThread& thread) : thread_(thread) {}
    DS::ProgressData& progressData() override { return thread_.progressData(); }
    const DS::ProgressData& progressData() const override { return thread_.progressData(); }
    int MsgCritical(const QString& errorStr, const QString& title) override
    {
        ++shown;
        return thread_.MsgCritical(errorStr, title);
    }
    int shown = 0;

private:
    Tavno::ICalcThread& thread_;
};

// Binds the running thread and a nested progress stage for the scope, also when a stage
// throws.
class RunScope {
public:
    explicit RunScope(Tavno::ICalcThread* thread) : stage_(&thread->progressData())
    {
        MattecoreStep1::SetRunningThread(thread);
    }
    ~RunScope() { MattecoreStep1::SetRunningThread(nullptr); }
    RunScope(const RunScope&) = delete;
    RunScope& operator=(const RunScope&) = delete;

private:
    // Closed after the thread is unbound.
    const DS::ProgressStage stage_;
};

bool cancelled()
{
    const DS::ProgressData* p = MattecoreStep1::ProgressBarData();
    return p && p->isCancelled();
}

// The Original layer of the work space's current document, held by the caller.
Tavno::Document::shared_ptr<Tavno::Document::Layer> originalLayer(const Tavno::DataUtils* utils)
{
    const Tavno::Document::shared_ptr<Tavno::Document::DocumentData> document = utils->workSpace->GetDocument();
    if (!document)
        return {};
    return document->GetLayer(utils->idOriginal);
}

} // namespace

bool MattecoreStep1::Run(Tavno::DataUtils* dataUtils, Tavno::ICalcThread* thread)
{
    MessageCountingThread counting(*thread);
    RunScope scope(&counting);
    cImplSolveStep1* state = WorkingState();
    DS::ProgressData& progress = counting.progressData();
    if (!state || !dataUtils || !dataUtils->workSpace) {
        SetErrMessage(QStringLiteral("Image not preprocessed"));
        return false;
    }

    // The run works on the provider it is given: the working state may outlive the provider
    // that made it, whose preparation then says nothing about this one's source.
    if (state->dataUtils != dataUtils) {
        state->dataUtils = dataUtils;
        state->flags = 0;
    }
    const bool prepared = (state->flags & cImplSolveStep1::Prepared) != 0;
    const double w = prepared ? 0.0 : 0.4;
    if (!prepared) {
        progress.setComplexity(0.4);
        state->Preprocess(dataUtils);
        if (!(state->flags & cImplSolveStep1::Prepared)) {
            // The user's cancel needs no message; a failure gets one (not translated), after
            // any message of the stage itself.
            if (!(counting.isCancel() && counting.shown == 0))
                SetErrMessage(QStringLiteral("Image not preprocessed"));
            return false;
        }
    }

    progress.setComplexity(1.0 - w);
    progress.setEstimate(int(EstimatePasses(state->regionMap, state->regions, state->edges, false)));
    state->flags &= ~std::uint32_t(cImplSolveStep1::Solved);
    state->run();
    return (state->flags & cImplSolveStep1::Solved) != 0 && !counting.isCancel();
}

bool MattecoreStep1::cImplSolveStep1::Preprocess(Tavno::DataUtils* utils)
{
    DS::ProgressData* progress = MattecoreStep1::ProgressBarData();
    const DS::ProgressStage stage(progress);

    stage.share(0.1);
    Tavno::EngineStage("step1.copy");
    const Tavno::Document::shared_ptr<Tavno::Document::Layer> original = originalLayer(utils);
    if (!original)
        return false;
    const DS::PixelPlane& source = original->RasterPlane();
    plane = DS::PixelPlane(DS::ChannelSet::standardChannels(DS::CS_RGB, false), DS::CT_UInt8, source.size());
    DS::copy(plane, source, source.rect(), PointT<int>(0, 0));

    if (cancelled())
        return false;
    stage.share(0.1);
    Tavno::EngineStage("step1.denoise");
    if (!utils->makeDenoise(plane, progress))
        return false;

    if (cancelled())
        return false;

    // The regions are made from this thread, the colour models beside them: the models need
    // only the denoised plane and the strokes (with one thread, the models after the regions).
    // Both share the threads at one priority: on a large picture with many colours under the
    // strokes the fit, hundreds of rounds of two short loops each, takes longer than the regions,
    // and left to the threads the regions leave free it runs on one thread until they are made.
    // A fit that fails here is left to the run, which fits again and meets the failure where it
    // always has.
    models.release();
    directions.release();
    plateauKinds = {};
    const DS::DataChannel* strokes = utils->StrokesForRun();
    const std::thread::id driver = std::this_thread::get_id();
    std::atomic<bool> regionsTaken{false};
    std::atomic<bool> fitTaken{false};
    std::atomic<bool> regionsFailed{false};
    bool made = false;
    const auto makeRegions = [&] {
        stage.share(0.3);
        flags = 0;
        Tavno::EngineStage("step1.segmentation");
        if (MattecoreStep1::Segmentation(regions, regionMap, plane, progress, &blocks) && !cancelled()) {
            if (strokes) {
                Tavno::EngineStage("step1.split");
                MattecoreStep1::SplitMixedRegions(regions, regionMap, plane, *strokes, &blocks);
                directions = OrientationEvidence::decide(regionMap, plane, *strokes);
                OrientationEvidence::split(regions, regionMap, plane, directions, &blocks);
                // The regions stand from here on, and from the edges on the freed heap goes back
                // to the system, which an allocation then waits for: the room is taken now.
                try {
                    plateauKinds.assign(regions.size() + 1, 0);
                } catch (const std::bad_alloc&) {
                    plateauKinds = {};
                }
            }
            stage.share(0.5);
            Tavno::EngineStage("step1.edges");
            made = MattecoreStep1::GatherSegmentEdges(edges, regionMap, progress);
        }
        if (!made)
            regionsFailed.store(true, std::memory_order_relaxed);
    };
    const auto fitModels = [&] {
        if (regionsFailed.load(std::memory_order_relaxed) || cancelled())
            return;
        try {
            models.count(*strokes);
            if (models.dropPixels() > 0 && models.keepPixels() > 0 && !cancelled())
                models.fit(plane, *strokes);
        } catch (const std::bad_alloc&) {
            models.release();
        }
    };
    Tavno::Tasks::parallelForEach(strokes ? 2 : 1, [&](std::int64_t) {
        const bool onDriver = std::this_thread::get_id() == driver;
        if (onDriver && !regionsTaken.exchange(true))
            makeRegions();
        else if (!fitTaken.exchange(true))
            fitModels();
        else if (!regionsTaken.exchange(true))
            makeRegions();
    });
    // The colour models' samples and the bands' pair lists go on the release thread, hundreds
    // of megabytes freed in the threads' heaps: those pages go back to the system too, while
    // the energy is made, so that the solve's copy does not find them beside it.
    Tavno::Tasks::returnFreedHeapLater();
    if (!made || cancelled()) {
        models.release();
        plateauKinds = {};
        return false;
    }
    flags = Prepared;
    return true;
}

void MattecoreStep1::cImplSolveStep1::run()
{
    // The models belong to this run's strokes only.
    struct Release {
        ColourModels& models;
        DirectionModels& directions;
        ~Release()
        {
            models.release();
            directions.release();
        }
    } release{models, directions};
    const DS::DataChannel* strokes = dataUtils->StrokesForRun();
    if (!strokes)
        return;
    if (!(flags & Solved)) {
        std::optional<RegionBlocks> own;
        RegionBlocks::of(regions, &blocks, own).run([](std::size_t, RegionList::iterator it, RegionList::iterator end) {
            for (; it != end; ++it)
                it->persistent = 0;
        });
        Tavno::EngineStage("step1.plateaus");
        std::vector<std::uint8_t> plateauStrokes = std::move(plateauKinds);
        plateauKinds = {};
        MattecoreStep1::PlateauStrokes(regionMap, *strokes, regions.size(), plateauStrokes);
        Tavno::EngineStage("step1.energy");
        if (!MattecoreStep1::CalculateEnergy(regions, plane, *strokes, &models, &blocks, &plateauStrokes, &regionMap,
                                             &directions))
            return;
        Tavno::EngineStage("step1.persistent");
        if (!MattecoreStep1::MarkPersistent(regionMap, *strokes))
            return;
        Tavno::EngineStage("step1.solve");
        // Hole removal works on the solve's compact copy when there is one; it goes with it.
        // Nothing after the solve reads the edges: they go once copied, and with them the
        // preparation.
        std::unique_ptr<CompactGraph> solved;
        flags &= ~std::uint32_t(Prepared);
        if (!MattecoreStep1::SolveSystem(regions, &blocks, Options.eliminateHoles ? &solved : nullptr, &edges, &regionMap))
            return;
        if (Options.eliminateHoles) {
            Tavno::EngineStage("step1.holes");
            const bool done = MattecoreStep1::EliminateHoles(regions, &blocks, solved.get());
            Tavno::Tasks::releaseLater(std::move(solved));
            if (!done)
                return;
        }
        flags |= Solved;
    }

    // Written through the work space, inside the calculation thread's transaction; the
    // accessor hands out the layer's own mask after the owner has settled the copies.
    Tavno::Document::WorkSpace* ws = dataUtils->workSpace;
    Tavno::EngineStage("step1.draw");
    DS::DataChannel* mask = ws->rwLayerMask(dataUtils->idForeground);
    // The outline's refinement reads the colours as they are: the denoised plane's are blurred
    // across the outline it looks for.
    std::optional<DS::PixelPlane> sharp;
    if (directions.apart)
        if (const Tavno::Document::shared_ptr<Tavno::Document::Layer> original = originalLayer(dataUtils)) {
            const DS::PixelPlane& source = original->RasterPlane();
            sharp.emplace(DS::ChannelSet::standardChannels(DS::CS_RGB, false), DS::CT_UInt8, source.size());
            DS::copy(*sharp, source, source.rect(), PointT<int>(0, 0));
        }
    if (!mask || !MattecoreStep1::DrawMask(*mask, regionMap, sharp ? &*sharp : &plane, strokes, &directions)) {
        flags &= ~std::uint32_t(Solved);
        return;
    }
    // A region under both kinds of strokes, or the smoothing, may have put a stroked pixel on
    // the other side: the stroke decides it.
    Tavno::obeyStrokes(*mask, *strokes, 0, 255);

    // The Foreground shows the source colours again under the new mask.
    Tavno::EngineStage("step1.colours");
    const Tavno::Document::shared_ptr<Tavno::Document::Layer> original = originalLayer(dataUtils);
    DS::ChannelSet changed(1, DS::Mask);
    if (DS::PixelPlane* colours = ws->rwRasterLayerPlane(dataUtils->idForeground, -1))
        if (original) {
            *colours = original->RasterPlane();
            // Told whatever is edited: while the mask is, the picture would keep the old colours.
            changed |= colours->channelSet(DS::CF_Color | DS::CF_AlphaMask | DS::CF_User);
        }
    changed |= ws->WorkingChannels();
    ws->InvalidateLayer(dataUtils->idForeground, changed, true);
}
