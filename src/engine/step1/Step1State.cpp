#include "engine/step1/Step1State.h"

#include "core/geometry/Point.h"
#include "core/progress/ProgressData.h"
#include "core/tasks/ReleaseLater.h"
#include "engine/common/ICalcThread.h"
#include "engine/step1/Step1Options.h"

#include <QString>

#include <atomic>
#include <utility>

namespace {

MattecoreStep1::cImplSolveStep1* g_state = nullptr;
std::atomic<Tavno::ICalcThread*> g_thread{nullptr};

// The node pools exist from start-up: regions, region edges, the segmentation's walk paths
// and the point lists of flood fills.
const bool g_poolsReady = [] {
    MattecoreStep1::RegionList::allocator();
    MattecoreStep1::EdgeList::allocator();
    MattecoreStep1::PathList::allocator();
    Tavno::fast_alloc::list<Tavno::Detail::PointT<int>>::allocator();
    return true;
}();

} // namespace

bool MattecoreStep1::Preprocess(Tavno::DataUtils* dataUtils)
{
    (void)g_poolsReady;
    if (!g_state) {
        g_state = new cImplSolveStep1(dataUtils);
        Options.SetDefaults();
    }
    return true;
}

void MattecoreStep1::Cleanup()
{
    if (!g_state)
        return;
    // The map and both pools go back to the system on the release thread, while step 2 runs;
    // the lists forget their nodes rather than walk them.
    Tavno::Tasks::releaseLater(std::move(g_state->regionMap));
    g_state->edges.abandon();
    g_state->regions.abandon();
    delete g_state;
    g_state = nullptr;
    Tavno::Tasks::releaseLater(RegionList::allocator().detach());
    Tavno::Tasks::releaseLater(EdgeList::allocator().detach());
}

MattecoreStep1::cImplSolveStep1* MattecoreStep1::WorkingState()
{
    return g_state;
}

void MattecoreStep1::SetRunningThread(Tavno::ICalcThread* thread)
{
    g_thread.store(thread, std::memory_order_release);
}

Tavno::ICalcThread* MattecoreStep1::RunningThread()
{
    return g_thread.load(std::memory_order_acquire);
}

Tavno::DataStorage::ProgressData* MattecoreStep1::ProgressBarData()
{
    Tavno::ICalcThread* t = RunningThread();
    return t ? &t->progressData() : nullptr;
}

bool MattecoreStep1::PassesDone(unsigned n)
{
    Tavno::ICalcThread* t = RunningThread();
    if (!t)
        return false;
    // One atomic addition, then the done fraction.
    t->progressData().addStep(int(n));
    return t->isCancel();
}

void MattecoreStep1::SetErrMessage(const QString& message)
{
    Tavno::ICalcThread* t = RunningThread();
    if (!t)
        return;
    t->MsgCritical(message, QString());
    // The run's transaction is rolled back.
    t->setCancel();
}

unsigned MattecoreStep1::EstimatePasses(const RegionMap& regionMap, const RegionList& regions, const EdgeList&,
                                        bool drawOnly)
{
    const unsigned W = unsigned(regionMap.width());
    const unsigned H = unsigned(regionMap.height());
    const unsigned T = ((W + 63) / 64) * ((H + 63) / 64);
    const unsigned N = unsigned(regions.size());
    unsigned base = 0;
    if (!drawOnly) {
        base = 2 * H + T + 14 * N;
        if (Options.eliminateHoles)
            base += 5 * N;
    }
    if (Options.alphaBlur == 0 && Options.alphaContrast == 0)
        return T + base;
    unsigned sum = base + H;
    if (Options.alphaBlur >= 1) {
        sum += W + H;
        if (Options.alphaContrast != 0)
            sum += H;
    }
    return T + sum;
}
