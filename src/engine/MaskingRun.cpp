// The calculation thread's body: the masking run in one transaction, or the Lab working plane.
#include "engine/CalcThread.h"

#include "core/matrix/BlockReserve.h"
#include "core/progress/ProgressStage.h"
#include "core/tasks/OnFreeCores.h"
#include "core/tasks/ReleaseLater.h"
#include "core/swap/SwapFile.h"
#include "core/tiles/MemoryBudget.h"
#include "core/tiles/StorageExhausted.h"
#include "core/tiles/TileDataAllocator.h"
#include "document/DocumentData.h"
#include "document/workspace/WorkSpace.h"
#include "engine/DataUtils.h"
#include "engine/RunMemory.h"
#include "engine/common/EngineStages.h"
#include "engine/step1/MattecoreStep1.h"
#include "engine/step2/MattecoreStep2.h"

#include <QCoreApplication>
#include <QString>

#include <algorithm>
#include <memory>
#include <new>
#include <stdexcept>

namespace {

namespace DS = Tavno::DataStorage;

// On the release thread, after what was handed to it before; the large blocks kept for the
// run's stages go back with the scope.
void giveBackFreedMemoryLater(std::unique_ptr<Tavno::BlockReserve::Scope> keeping) noexcept
{
    struct EndKeeping final : Tavno::Tasks::Released {
        explicit EndKeeping(std::unique_ptr<Tavno::BlockReserve::Scope> s) noexcept : scope(std::move(s)) {}
        std::unique_ptr<Tavno::BlockReserve::Scope> scope;
    };
    try {
        Tavno::Tasks::releaseLater(std::unique_ptr<Tavno::Tasks::Released>(new EndKeeping(std::move(keeping))));
    } catch (const std::bad_alloc&) {
        keeping.reset();
    }
    struct GiveBack final : Tavno::Tasks::Released {
        ~GiveBack() override { DS::TileDataAllocator::releaseUnused(0); }
    };
    try {
        Tavno::Tasks::releaseLater(std::unique_ptr<Tavno::Tasks::Released>(new GiveBack));
    } catch (const std::bad_alloc&) {
        // The tile store keeps its reserve, as it would without the run.
    }
    Tavno::Tasks::returnFreedHeapLater();
}

// One step of a masking run: its result, or false when it threw, after cleanup. Memory that
// ran out (the heap's or the tile store's) sets outOfMemory, told after the rollback; any other
// fault is said with fault, not translated on purpose, unless that is empty.
template <class Step, class Cleanup>
bool guardedStep(CalcThread& thread, Step&& step, Cleanup&& cleanup, const QString& fault, bool& outOfMemory)
{
    try {
        return step();
    } catch (const std::bad_alloc&) {
        outOfMemory = true;
        cleanup();
    } catch (const std::logic_error& e) {
        outOfMemory = DS::IsStorageExhausted(e);
        cleanup();
        if (!outOfMemory && !fault.isEmpty())
            thread.MsgCritical(fault, QString());
    } catch (...) {
        cleanup();
        if (!fault.isEmpty())
            thread.MsgCritical(fault, QString());
    }
    return false;
}

} // namespace

void CalcThread::run()
{
    announceEnd();
    DS::ProgressStage stage(&progress);
    result.store(false, std::memory_order_relaxed);
    // The last run's memory is back before this one takes as much again.
    Tavno::Tasks::waitForReleases();
    bool ok = false;
    const int m = mode.load(std::memory_order_relaxed);
    // Nothing may leave the thread: the program would end with it.
    try {
        if (m == 2 && dataUtils)
            ok = dataUtils->makeSrcLab(&progress);
        else if (m == 1)
            ok = maskingRun();
    } catch (const std::bad_alloc&) {
        ok = false;
        MsgCritical(Tavno::RunMemory::outOfMemoryText(), QString());
    } catch (const std::exception& e) {
        ok = false;
        qCritical("CalcThread::run() : exception caught %s\n", e.what());
    }
    stage.close();
    // Last: whoever reads the result sees the run's writes.
    result.store(ok, std::memory_order_release);
}

bool CalcThread::maskingRun()
{
    if (!dataUtils || !dataUtils->workSpace)
        return false;
    Tavno::Document::WorkSpace* ws = dataUtils->workSpace;
    // A run that cannot fit in the memory this machine gives, even with the swap file, is
    // refused before anything changes, with what it would need.
    std::uint64_t pixels = std::uint64_t(dataUtils->srcLab.width()) * std::uint64_t(dataUtils->srcLab.height());
    if (const Tavno::Document::shared_ptr<Tavno::Document::DocumentData> document = ws->GetDocument())
        pixels = std::max(pixels, std::uint64_t(document->GetSize().width) * std::uint64_t(document->GetSize().height));
    DS::SwapFile& swap = DS::TileDataAllocator::swapFile();
    const QString refusal = Tavno::RunMemory::refusal(pixels, swap.folder());
    if (!refusal.isEmpty()) {
        MsgCritical(refusal, QString());
        return false;
    }
    // Beside other processes' work the run's hundreds of short loops each wait for whichever
    // thread is off its core: it keeps to the cores they leave free.
    const Tavno::Tasks::OnFreeCores freeCores;
    // The engine's buffers are counted against the budget from the start, and a run that needs
    // more than reserved is watched: the tile store gives way, and a run that outgrows the
    // budget stops (rolled back) before the system would end the program.
    const DS::MemoryBudget::Reservation reservation(Tavno::RunMemory::engineBytes(pixels));
    const DS::MemoryBudget::RunWatch watch(Tavno::RunMemory::tileMinimum(pixels), [this] { progress.cancel(); });
    // The stages' large blocks keep their pages for the stages after them.
    auto keeping = std::make_unique<Tavno::BlockReserve::Scope>();
    bool outOfMemory = false;
    // A swap file that cannot grow leaves the tiles in memory until the store is exhausted: the
    // run then ends for the disk's reason, which is told instead.
    const int swapFailures = swap.writeFailures();

    // Stored untranslated, shown translated (context "UndoRedo", the history's default).
    ws->BeginTransaction(QLatin1String(QT_TRANSLATE_NOOP("UndoRedo", "Process Mattecore")), QString(),
                         Tavno::Document::bmComputation);
    // Every way out of here ends the transaction.
    bool ok = guardedStep(
        *this,
        [this] {
            Tavno::EngineStage("run.transaction");
            progress.setComplexity(0.5);
            const bool done = MattecoreStep1::Run(dataUtils, this);
            MattecoreStep1::Cleanup();
            return done;
        },
        &MattecoreStep1::Cleanup, QStringLiteral("Step1::Run() exception throwed"), outOfMemory);
    if (ok)
        ok = guardedStep(
            *this,
            [this] {
                progress.setComplexity(0.5);
                const bool done = MattecoreStep2::Run(dataUtils, this);
                MattecoreStep2::Cleanup();
                return done;
            },
            &MattecoreStep2::Cleanup, QStringLiteral("Step2::Run() exception throwed"), outOfMemory);
    // Anything thrown after both steps, before the commit, rolls the run back; only running out
    // of memory is told.
    const auto close = [] {
        Tavno::EngineStage("run.close");
        return true;
    };
    if (!guardedStep(*this, close, [] {}, QString(), outOfMemory))
        ok = false;
    // A cancel rolls back even when both steps succeeded.
    if (isCancel())
        ok = false;
    if (ok)
        ws->Commit();
    else
        ws->Rollback();
    // The disk space the run's swapped tiles took goes back once they are let go of.
    DS::MemoryBudget::releaseSwapLater();
    // The tile memory the run freed and the heap's go back to the system once the run's
    // working images are gone, while the user looks at the result: the next run on this
    // document then starts as the first did, with only what the history keeps beside it.
    giveBackFreedMemoryLater(std::move(keeping));
    // Said after the rollback: the document is as it was when the user reads it.
    if (outOfMemory || watch.outgrown()) {
        if (swap.writeFailures() != swapFailures)
            MsgCritical(Tavno::RunMemory::swapFailureText(swap.folder(), swap.lastWriteError()), QString());
        else
            MsgCritical(Tavno::RunMemory::outOfMemoryText(), QString());
    }
    try {
        Tavno::EngineStage("run.end");
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::logic_error&) {
        throw;
    } catch (...) {
        // The transaction has ended and been reported: any other fault changes nothing now.
    }
    return ok;
}
