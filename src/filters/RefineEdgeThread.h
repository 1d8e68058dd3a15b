#pragma once

#include "core/base/SharedPtr.h"
#include "core/cursor/ChannelCursors.h"
#include "core/datachannel/DataChannel.h"
#include "core/pixel/PixelPlane.h"
#include "core/pixel/ProcessingHook.h"
#include "core/progress/ProgressData.h"
#include "filters/FilterWorker.h"
#include "processing/PointProcessing.h"

#include <QMutex>
#include <QThread>

#include <cstdint>
#include <functional>
#include <vector>

namespace ns_RefineEdge {

namespace DS = Tavno::DataStorage;
using Tavno::Detail::PointT;

// The refine edge's parameters, copied whole.
struct sParams {
    int feather = 0; // tenths of a pixel
    int contrast = 0;
    int shift = 0;
    int desaturate = 0;
    bool useMask = false;

    // Desaturate counts only for the mask: the selection has no colours.
    bool sameParameters(const sParams& o) const
    {
        return feather == o.feather && contrast == o.contrast && shift == o.shift && useMask == o.useMask &&
               (!useMask || desaturate == o.desaturate);
    }
};

// The tone curve of Shift s and Contrast k (both / 100) on a value of the 0..255 scale, before
// rounding.
float shiftContrastCurve(float v, float s, float k);

// Shift and Contrast through the tone curve: a 256-entry table for 8-bit masks, the same curve
// on v * 255 / max for the other element types. Uniform tiles are settled whole.
template <typename T>
class ShiftContrast_PP : public DS::SimplePointProcessingT<ShiftContrast_PP<T>, DS::ProgressIsolation> {
public:
    ShiftContrast_PP(DS::DataChannel* mask, float shift, float contrast);
    ShiftContrast_PP(const ShiftContrast_PP& p, DS::BlockWorker);

    int checkTile(const PointT<int>& tile);
    void processPoint(unsigned i) { data_[i] = map(data_[i]); }
    T map(T v) const;

    std::uint8_t lut[256];

private:
    DS::RWDataChannelPositionHolder cursor_;
    float s_;
    float k_;
    T* data_ = nullptr;
};

// One colour stage's environment.
struct s_envCalc {
    int labPos[3] = {0, 1, 2};
    float gamma = 1;
    Tavno::SmartPtr<Tavno::CMM::cProcessing> colorProc;
    std::vector<std::uint16_t> labPixel;
    std::vector<std::uint8_t> outPixel;
    int tableSize = 1000;
    std::vector<float> table;
};

// Desaturation of the partly transparent pixels of the colour plane, by the mask.
template <typename L, typename M, typename P>
class calcColor_PP : public DS::SimplePointProcessingT<calcColor_PP<L, M, P>, DS::ProgressIsolation> {
public:
    calcColor_PP(const DS::PixelPlane& lab, const DS::DataChannel& mask, DS::PixelPlane& result, const s_envCalc& env);
    calcColor_PP(const calcColor_PP& p, DS::BlockWorker) : calcColor_PP(*p.lab_, *p.mask_.channel(), *p.result_, *p.env_) {}

    int checkTile(const PointT<int>& tile);
    void prepareForProcessing(const PointT<int>& tile);
    bool checkPoint(unsigned i) const;
    void processPoint(unsigned i);

private:
    const DS::PixelPlane* lab_;
    DS::PixelPlane* result_;
    DS::RODataChannelPositionHolder l_, a_, b_, mask_;
    std::vector<DS::RWDataChannelPositionHolder> out_;
    const s_envCalc* env_;
    int pos_[3] = {-1, -1, -1};
    int count_ = 0;
    float centre_ = 32767.5f;
    float scale_ = 1;
    std::vector<std::uint16_t> labPixel_;
    std::vector<std::uint8_t> outPixel_;
    std::vector<int> outOffset_;
    const L *pl_ = nullptr, *pa_ = nullptr, *pb_ = nullptr;
    const M* pm_ = nullptr;
    std::vector<P*> pOut_;
};

// The refine edge's worker: passes over working copies of the target and of the layer's
// colours, restarting with the newest parameters when the stop flag (progress's cancel flag)
// is raised. Never touches the document. srcMask is replaced and read under paramsLock.
class calcThread : public Tavno::Filters::FilterWorker {
public:
    explicit calcThread(QObject* parent = nullptr);
    ~calcThread() override;

    QMutex paramsLock;
    sParams requestParams;
    sParams currentParams;
    sParams resultParams;
    DS::PixelPlane srcPlane;
    DS::PixelPlane labPlane;
    DS::DataChannel srcMask;
    DS::DataChannel resultMask;
    DS::PixelPlane resultPlane;
    bool resultReady = false;
    DS::DataChannel blurCache;
    bool blurCacheUseMask = false;
    int blurCacheFeather = 0;

    // Tests only: called on the worker after its last stop check of a pass with a result.
    std::function<void()> beforeEnd;
    // Tests only: called on the worker once a pass has taken its parameters.
    std::function<void()> atPassStart;
    // Tests only: the stages the last finished pass ran ('B' blur, 'C' cached blur, 'T' tone
    // curve, 'L' Lab copy, 'K' colours).
    std::vector<char> stages;

private:
    void compute() override;
    bool planeDirty = false;
};

extern template class ShiftContrast_PP<unsigned char>;
extern template class ShiftContrast_PP<unsigned short>;
extern template class ShiftContrast_PP<float>;
extern template class calcColor_PP<unsigned short, unsigned char, unsigned char>;
extern template class calcColor_PP<unsigned short, unsigned short, unsigned short>;
extern template class calcColor_PP<unsigned short, float, float>;
extern template class calcColor_PP<unsigned short, unsigned char, unsigned short>;
extern template class calcColor_PP<unsigned short, unsigned char, float>;

} // namespace ns_RefineEdge
