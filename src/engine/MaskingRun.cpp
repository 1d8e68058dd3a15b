// The calculation thread's body: the masking run in one transaction, or the Lab working plane.
#include "engine/CalcThread.h"

#include "core/tasks/ReleaseLater.h"
#include "document/workspace/WorkSpace.h"
#include "engine/DataUtils.h"
#include "engine/common/EngineStages.h"
#include "engine/step1/MattecoreStep1.h"
#include "engine/step2/MattecoreStep2.h"

#include <QCoreApplication>
#include <QString>

void CalcThread::run()
{
    announceEnd();
    progress.startIsolation();
    result.store(false, std::memory_order_relaxed);
    // The last run's memory is back before this one takes as much again.
    Tavno::Tasks::waitForReleases();
    bool ok = false;
    const int m = mode.load(std::memory_order_relaxed);
    if (m == 2 && dataUtils)
        ok = dataUtils->makeSrcLab(&progress);
    else if (m == 1)
        ok = maskingRun();
    progress.endIsolation();
    // Last: whoever reads the result sees the run's writes.
    result.store(ok, std::memory_order_release);
}

bool CalcThread::maskingRun()
{
    if (!dataUtils || !dataUtils->workSpace)
        return false;
    Tavno::Document::WorkSpace* ws = dataUtils->workSpace;
    // Stored untranslated, shown translated (context "UndoRedo", the history's default).
    ws->BeginTransaction(QLatin1String(QT_TRANSLATE_NOOP("UndoRedo", "Process Mattecore")), QString(),
                         Tavno::Document::bmComputation);
    // Every way out of here ends the transaction.
    bool ok = false;
    try {
        Tavno::EngineStage("run.transaction");
        progress.setComplexity(0.5);
        ok = MattecoreStep1::Run(dataUtils, this);
        MattecoreStep1::Cleanup();
    } catch (...) {
        ok = false;
        MattecoreStep1::Cleanup();
        // Not translated, on purpose.
        MsgCritical(QStringLiteral("Step1::Run() exception throwed"), QString());
    }
    if (ok) {
        try {
            progress.setComplexity(0.5);
            ok = MattecoreStep2::Run(dataUtils, this);
            MattecoreStep2::Cleanup();
        } catch (...) {
            ok = false;
            MattecoreStep2::Cleanup();
            MsgCritical(QStringLiteral("Step2::Run() exception throwed"), QString());
        }
    }
    try {
        Tavno::EngineStage("run.close");
    } catch (...) {
        ok = false;
    }
    // A cancel rolls back even when both steps succeeded.
    if (isCancel())
        ok = false;
    if (ok)
        ws->Commit();
    else
        ws->Rollback();
    try {
        Tavno::EngineStage("run.end");
    } catch (...) {
    }
    return ok;
}
