/*
 * Declares the per-pixel passes of the chroma key: distance to the nearest key becomes alpha,
 * partly transparent pixels get their colours corrected, and a guided filter smooths the mask. The
 * caller fills one s_envCalc and passes it to calcAlpha_PP, whose key index calcColor_PP reads
 * afterwards, so the alpha pass has to come first. The float classes are the arithmetic between
 * the box means of the guided filter, and MakeResult_PP turns its outcome back into the mask's
 * type. In each class prepareForProcessing comes before processPoint, which indexes raw pointers
 * that start out null.
 */
#pragma once

#include "core/base/SharedPtr.h"
#include "core/cursor/ChannelCursors.h"
#include "core/pixel/PixelPlane.h"
#include "core/pixel/ProcessingHook.h"
#include "processing/PointProcessing.h"

#include <cstdint>
#include <vector>

namespace ns_ChromaKey {

namespace DS = Tavno::DataStorage;
using Tavno::Detail::PointT;

// One computation's environment: the keys in 16-bit Lab units and the correction settings.
struct s_envCalc {
    // Positions of L, A and B inside one pixel of the Lab format; the caller looks them up, as the
    // format may order its channels differently or carry more of them.
    int labPos[3] = {0, 1, 2};
    // Number of leading entries in use in keyL, keyA and keyB, 0 to 3. Transparent key colours are
    // skipped and the rest packed, so with only the second and third colours in use the keys have
    // indexes 0 and 1.
    int keyCount = 0;
    float keyL[3] = {0, 0, 0};
    float keyA[3] = {0, 0, 0};
    float keyB[3] = {0, 0, 0};
    // Both distances are in the same 16-bit units as the keys, not percentages: a setting of 2
    // arrives here as 327.675.
    float threshold = 0;
    float transition = 0;
    float decontame = 0;
    // Exponent made from the desaturation setting; 1 means no desaturation, and then no table is
    // built.
    float gamma = 1;
    bool useLumen = false;
    Tavno::SmartPtr<Tavno::CMM::cProcessing> colorProc;
    std::vector<std::uint16_t> labPixel;
    std::vector<std::uint8_t> outPixel;
    // Stays 0 unless gamma is above 1; otherwise it equals the length of table and must be set
    // together with it.
    int tableSize = 0;
    std::vector<float> table;

    // Alpha on the 0..1 scale (unclamped) of one Lab pixel, and the nearest key.
    float alphaOf(float L, float a, float b, int& key) const;
};

// Alpha of every pixel from its distance to the nearest key, and that key's index.
template <typename L, typename X>
class calcAlpha_PP : public DS::SimplePointProcessingT<calcAlpha_PP<L, X>, DS::ProgressIsolation> {
public:
    calcAlpha_PP(const DS::PixelPlane& lab, DS::DataChannel& alpha, DS::DataChannel& keyIndex, const s_envCalc& env);
    // Makes a block worker's own copy, so that the position holders and tile pointers are not
    // shared between blocks.
    calcAlpha_PP(const calcAlpha_PP& p, DS::BlockWorker);

    int checkTile(const PointT<int>& tile);
    void prepareForProcessing(const PointT<int>& tile);
    void processPoint(unsigned i);

    // Converts an alpha to the mask's type. The input can lie outside 0..1, because alphaOf does
    // not clamp.
    static X store(float t);

private:
    DS::RODataChannelPositionHolder l_, a_, b_;
    DS::RWDataChannelPositionHolder alpha_, key_;
    // Points to the caller's environment, which must outlive the pass and stay unchanged while
    // blocks run.
    const s_envCalc* env_;
    const L* pl_ = nullptr;
    const L* pa_ = nullptr;
    const L* pb_ = nullptr;
    X* out_ = nullptr;
    std::uint8_t* idx_ = nullptr;
};

// Decontamination and desaturation of partly transparent pixels, into the colour plane.
template <typename L, typename A, typename B>
class calcColor_PP : public DS::SimplePointProcessingT<calcColor_PP<L, A, B>, DS::ProgressIsolation> {
public:
    calcColor_PP(const DS::PixelPlane& lab, const DS::DataChannel& alpha, DS::DataChannel& keyIndex,
                 DS::PixelPlane& colour, const s_envCalc& env);
    calcColor_PP(const calcColor_PP& p, DS::BlockWorker);

    int checkTile(const PointT<int>& tile);
    void prepareForProcessing(const PointT<int>& tile);
    void processPoint(unsigned i);

private:
    void bind();

    const DS::PixelPlane* lab_;
    DS::PixelPlane* colour_;
    DS::RODataChannelPositionHolder l_, a_, b_, alpha_, key_;
    // A vector, because the number of colour channels depends on the plane's format; pOut_ holds
    // the matching raw pointers.
    std::vector<DS::RWDataChannelPositionHolder> out_;
    const s_envCalc* env_;
    int pos_[3] = {-1, -1, -1};
    int count_ = 0;
    float neutral_ = 32767.5f;
    float scale_ = 1;
    // Per worker, so that blocks convert side by side.
    std::vector<std::uint16_t> labPixel_;
    std::vector<std::uint8_t> outPixel_;
    std::vector<int> outOffset_;
    const L* pl_ = nullptr;
    const L* pa_ = nullptr;
    const L* pb_ = nullptr;
    const A* pAlpha_ = nullptr;
    const std::uint8_t* pKey_ = nullptr;
    std::vector<B*> pOut_;
};

// Guided-filter steps over float channels (0..1 scale).
class MakeMulti_PP : public DS::SimplePointProcessingT<MakeMulti_PP, DS::ProgressIsolation> {
public:
    MakeMulti_PP(const DS::DataChannel& factor, DS::DataChannel& target);
    // Binds new holders to the same channels instead of copying p's position; the tile pointers
    // are null again until the copy is prepared.
    MakeMulti_PP(const MakeMulti_PP& p, DS::BlockWorker) : MakeMulti_PP(*p.f_.channel(), *p.t_.channel()) {}
    int checkTile(const PointT<int>& tile);
    void prepareForProcessing(const PointT<int>& tile);
    // The target is also an input: it must already hold the other factor, and a second run would
    // multiply it again. For 0.5 in the target and a factor of 0.4 it leaves 0.2.
    void processPoint(unsigned i) { pt_[i] = pt_[i] * pf_[i]; }

private:
    DS::RODataChannelPositionHolder f_;
    DS::RWDataChannelPositionHolder t_;
    const float* pf_ = nullptr;
    float* pt_ = nullptr;
};

// Squares a channel into another one. The target's old content is not read, so a channel whose
// values are used up can be reused for it.
class MakeSquare_PP : public DS::SimplePointProcessingT<MakeSquare_PP, DS::ProgressIsolation> {
public:
    MakeSquare_PP(const DS::DataChannel& source, DS::DataChannel& target);
    MakeSquare_PP(const MakeSquare_PP& p, DS::BlockWorker) : MakeSquare_PP(*p.s_.channel(), *p.t_.channel()) {}
    int checkTile(const PointT<int>& tile);
    void prepareForProcessing(const PointT<int>& tile);
    void processPoint(unsigned i) { pt_[i] = ps_[i] * ps_[i]; }

private:
    DS::RODataChannelPositionHolder s_;
    DS::RWDataChannelPositionHolder t_;
    const float* ps_ = nullptr;
    float* pt_ = nullptr;
};

// Turns the mean of squares and the mean into the guide's variance. Epsilon enters at this step,
// as MakeTemps_PP takes none.
class MakeVariation_PP : public DS::SimplePointProcessingT<MakeVariation_PP, DS::ProgressIsolation> {
public:
    MakeVariation_PP(const DS::DataChannel& meanOfSquares, const DS::DataChannel& mean, DS::DataChannel& variance,
                     float epsilon);
    // Hands eps_ on as well, so that every block uses the same epsilon.
    MakeVariation_PP(const MakeVariation_PP& p, DS::BlockWorker)
        : MakeVariation_PP(*p.sq_.channel(), *p.m_.channel(), *p.v_.channel(), p.eps_)
    {
    }
    int checkTile(const PointT<int>& tile);
    void prepareForProcessing(const PointT<int>& tile);
    void processPoint(unsigned i) { pv_[i] = value(psq_[i], pm_[i]); }
    float value(float sq, float m) const;

private:
    DS::RODataChannelPositionHolder sq_, m_;
    DS::RWDataChannelPositionHolder v_;
    float eps_;
    const float* psq_ = nullptr;
    const float* pm_ = nullptr;
    float* pv_ = nullptr;
};

// Solves the linear model of the guided filter, mask = a * guide + b, for the window around each
// pixel, from the four statistics computed before it. Its outputs still have to be averaged before
// MakeResult_PP uses them.
class MakeTemps_PP : public DS::SimplePointProcessingT<MakeTemps_PP, DS::ProgressIsolation> {
public:
    MakeTemps_PP(const DS::DataChannel& meanP, const DS::DataChannel& meanI, const DS::DataChannel& meanIP,
                 const DS::DataChannel& variance, DS::DataChannel& a, DS::DataChannel& b);
    MakeTemps_PP(const MakeTemps_PP& p, DS::BlockWorker)
        : MakeTemps_PP(*p.mp_.channel(), *p.mi_.channel(), *p.mip_.channel(), *p.v_.channel(), *p.a_.channel(),
                       *p.b_.channel())
    {
    }
    int checkTile(const PointT<int>& tile);
    void prepareForProcessing(const PointT<int>& tile);
    void processPoint(unsigned i);

private:
    DS::RODataChannelPositionHolder mp_, mi_, mip_, v_;
    DS::RWDataChannelPositionHolder a_, b_;
    const float *pmp_ = nullptr, *pmi_ = nullptr, *pmip_ = nullptr, *pv_ = nullptr;
    float *pa_ = nullptr, *pb_ = nullptr;
};

template <typename T>
class MakeResult_PP : public DS::SimplePointProcessingT<MakeResult_PP<T>, DS::ProgressIsolation> {
public:
    MakeResult_PP(const DS::DataChannel& meanA, const DS::DataChannel& meanB, const DS::DataChannel& guide,
                  DS::DataChannel& result);
    MakeResult_PP(const MakeResult_PP& p, DS::BlockWorker)
        : MakeResult_PP(*p.ma_.channel(), *p.mb_.channel(), *p.g_.channel(), *p.r_.channel())
    {
    }
    int checkTile(const PointT<int>& tile);
    void prepareForProcessing(const PointT<int>& tile);
    // Applies the averaged model to the unaveraged guide, which brings the guide's edges into the
    // mask: 0.5 * 0.6 + 0.2 gives 0.5. The sum can leave 0..1, as 0.9 * 1 + 0.3 = 1.2 does, so it
    // goes through store.
    void processPoint(unsigned i) { pr_[i] = store(pma_[i] * pg_[i] + pmb_[i]); }
    static T store(float q);

private:
    DS::RODataChannelPositionHolder ma_, mb_, g_;
    DS::RWDataChannelPositionHolder r_;
    const float *pma_ = nullptr, *pmb_ = nullptr, *pg_ = nullptr;
    T* pr_ = nullptr;
};

// These declarations stop implicit instantiation, so a new type combination needs a line here and
// an explicit instantiation beside the member definitions.
extern template class calcAlpha_PP<unsigned short, unsigned char>;
extern template class calcAlpha_PP<unsigned short, unsigned short>;
extern template class calcAlpha_PP<unsigned short, float>;
// The second type is the mask's, the third the plane's. They are equal, or the mask is 8-bit;
// calcThread converts other masks to 8 bits first.
extern template class calcColor_PP<unsigned short, unsigned short, unsigned short>;
extern template class calcColor_PP<unsigned short, float, float>;
extern template class calcColor_PP<unsigned short, unsigned char, unsigned char>;
extern template class calcColor_PP<unsigned short, unsigned char, unsigned short>;
extern template class calcColor_PP<unsigned short, unsigned char, float>;
extern template class MakeResult_PP<unsigned char>;
extern template class MakeResult_PP<unsigned short>;
extern template class MakeResult_PP<float>;

} // namespace ns_ChromaKey
