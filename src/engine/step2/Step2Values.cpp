#include "engine/step2/MattecoreStep2.h"
#include "engine/step2/Step2Options.h"

#include "core/progress/ProgressData.h"
#include "engine/common/ICalcThread.h"

#include <cmath>

float MattecoreStep2::epsilon2 = 1e-7f;
int MattecoreStep2::window_size = 3;
int MattecoreStep2::new_window_size = 5;
int MattecoreStep2::kol_weights = 24;
float MattecoreStep2::gamma = 1.0f;
int MattecoreStep2::kol_passes = 0;
Tavno::ICalcThread* MattecoreStep2::calcThread = nullptr;

void MattecoreStep2::SetWorkingValues()
{
    // Single precision on purpose: the solver's regularisation is a float.
    epsilon2 = std::pow(10.0f, float(Options.epsilonExponent));
    window_size = Options.windowSize | 1;
    new_window_size = 2 * window_size - 1;
    kol_weights = new_window_size * new_window_size - 1;
    gamma = Options.gamma;
}

bool MattecoreStep2::Preprocess(Tavno::DataUtils*)
{
    // Unlike step 1, the options go back to the defaults on every call.
    Options.SetDefaults();
    return true;
}

void MattecoreStep2::Cleanup() {}

Tavno::DataStorage::ProgressData* MattecoreStep2::ProgressBarData()
{
    return calcThread ? &calcThread->progressData() : nullptr;
}

bool MattecoreStep2::PassesDone(int n)
{
    if (!calcThread)
        return false;
    // One atomic addition, then the done fraction: the GUI reads the progress meanwhile.
    calcThread->progressData().addStep(n);
    return calcThread->isCancel();
}
