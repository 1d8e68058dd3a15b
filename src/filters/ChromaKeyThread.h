#pragma once

#include "core/datachannel/DataChannel.h"
#include "core/pixel/PixelPlane.h"
#include "core/progress/ProgressData.h"
#include "filters/FilterWorker.h"

#include <QColor>
#include <QMutex>
#include <QThread>

#include <atomic>
#include <functional>
#include <vector>

namespace Tavno {
class DataUtils;
}

namespace ns_ChromaKey {

struct s_envCalc;

// The chroma key's parameters, exchanged whole between the panel and its worker.
struct sParams {
    sParams();
    bool operator==(const sParams& o) const;
    bool operator!=(const sParams& o) const { return !(*this == o); }
    // No key colour in use.
    bool isNull() const;
    bool usesCorrection() const { return decontame > 0 || desaturate > 0; }

    QColor keyColors[3];
    int threshold;
    int transition;
    int decontame;
    int desaturate;
    int blurRadius;
    int smartBlur;
    bool useLumen;
};

// The chroma key's worker: one start computes at most one result on working copies of the
// source (resultMask, resultPlane), restarting itself when the panel raises the stop flag
// (progress's cancel flag) and requests other parameters meanwhile. It never touches the
// document. The panel reads and writes the fields directly, under paramsLock for the three
// records; the working copies only while the worker is not computing.
class calcThread : public Tavno::Filters::FilterWorker {
public:
    explicit calcThread(QObject* parent = nullptr);
    ~calcThread() override;

    QMutex paramsLock;
    sParams requestParams;
    sParams currentParams;
    sParams resultParams;
    Tavno::DataUtils* dataUtils = nullptr;
    bool sourceHasAlpha = false;
    Tavno::DataStorage::PixelPlane labPlane;
    Tavno::DataStorage::DataChannel resultMask;
    Tavno::DataStorage::DataChannel keyIndex;
    Tavno::DataStorage::PixelPlane resultPlane;
    bool resultReady = false;
    // 0 unconnected, 1 to prepare, 2 in its passes; the panel asks while the worker runs.
    std::atomic<int> state{0};

    // The source's level 0 as the first start after connecting took it (the colours that
    // resultPlane is refreshed from); emptied with the other working copies.
    Tavno::DataStorage::PixelPlane sourcePlane;
    // Tests only: called on the worker after its last stop check of a start with a result.
    std::function<void()> beforeEnd;
    // Tests only: called on the worker once a pass has taken its parameters.
    std::function<void()> atPassStart;
    // Tests only: called on the worker as a pass begins its colour step.
    std::function<void()> atColourStep;
    // Tests only: the stages the last finished computation ran ('A' alpha, 'B' blur, 'S' smart
    // blur, 'K' colours).
    std::vector<char> stages;

private:
    void compute() override;
    enum Outcome { Done, Restart, Abort };
    Outcome computeMask(const sParams& p, s_envCalc& env, double alphaW, double blurW, double smartW);
    Outcome smartBlur(int r);
    Outcome computeColour(s_envCalc& env, double colourW);
    void refreshColours();

    std::vector<char> ran;
    // resultMask and keyIndex hold the whole alpha of maskParams (not a stage abandoned midway).
    // A pass whose colour step is stopped keeps its new mask, so these need not be the
    // parameters of the last result.
    bool maskValid = false;
    sParams maskParams;
    // resultPlane was partly rewritten by an abandoned colour step.
    bool planeDirty = false;
};

} // namespace ns_ChromaKey
