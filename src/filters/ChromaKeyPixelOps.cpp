/*
 * Derives a matte from the distance of Lab pixels to a set of key colours, takes the key colour
 * out of partly transparent pixels, and supplies the arithmetic steps of a guided filter. Each
 * operation works by tile: checkTile positions the input cursors and settles a tile whole where it
 * can, prepareForProcessing fetches raw pointers for the other tiles, and processPoint computes
 * one pixel from them. calcAlpha_PP writes the alpha and the index of the nearest key, and
 * calcColor_PP reads both, so the alpha run comes first. The cursors and pointers are per-object
 * state, which is why workers get their own copies.
 */
#include "filters/ChromaKeyPixelOps.h"

#include "core/pixel/PixelFormat.h"
#include "filters/FilterMath.h"

#include <cfloat>
#include <cmath>
#include <cstring>

namespace ns_ChromaKey {

using Tavno::Filters::clampRound;
using Tavno::Filters::fullValue;
using Tavno::Filters::storeUnit;

namespace {

int tileNumber(const DS::DataChannel* c, const PointT<int>& tile)
{
    // Tiles are numbered row by row: with 5 tiles across, tile (2, 3) is 3 * 5 + 2 = 17.
    return tile.y * c->tilesAcross() + tile.x;
}

// The uniform value of a reading cursor's tile, after positioning it.
template <typename T>
bool uniform(DS::RODataChannelPositionHolder& c, const PointT<int>& tile, T& value)
{
    // The cursor is moved even when the result is false. Several prepareForProcessing methods rely
    // on that and read data() without preparing their inputs again.
    c.prepare(tile);
    if (!c.valid() || !c.isMonotone())
        return false;
    c.getMonotoneValue(&value);
    return true;
}

} // namespace

// Finds the nearest key by squared distance, then maps the distance to a ramp that is 0 at
// threshold and 1 at transition; the two must differ. The result is not clamped: with threshold
// 1000 and transition 3000, distance 2000 gives 0.5 and distance 500 gives -0.25. Without keys,
// key is 0 and the distance stays enormous.
float s_envCalc::alphaOf(float L, float a, float b, int& key) const
{
    float best = FLT_MAX;
    key = 0;
    for (int k = 0; k < keyCount; ++k) {
        const float da = a - keyA[k];
        const float db = b - keyB[k];
        float d2 = da * da + db * db;
        if (useLumen) {
            const float dl = 0.4f * (L - keyL[k]);
            d2 = dl * dl + d2;
        }
        // Of equal distances the earlier key stays.
        if (d2 < best) {
            best = d2;
            key = k;
        }
    }
    float d = std::sqrt(best);
    // Scales the distance that includes lightness: differences of 1000 in L and 300 in a give
    // sqrt(400 * 400 + 300 * 300) = 500, then 420.
    if (useLumen)
        d *= 0.84f;
    return (d - threshold) / (transition - threshold);
}

// ---- calcAlpha_PP ----

template <typename L, typename X>
calcAlpha_PP<L, X>::calcAlpha_PP(const DS::PixelPlane& lab, DS::DataChannel& alpha, DS::DataChannel& keyIndex,
                                 const s_envCalc& env)
    : l_(lab.channelReadOnly(DS::L)), a_(lab.channelReadOnly(DS::A)), b_(lab.channelReadOnly(DS::B)), alpha_(&alpha),
      key_(&keyIndex), env_(&env)
{
}

// Makes a worker's copy with fresh cursors on the same channels, so that workers do not move each
// other's position. The settings are shared by pointer and must outlive the copies.
template <typename L, typename X>
calcAlpha_PP<L, X>::calcAlpha_PP(const calcAlpha_PP& p, DS::BlockWorker)
    : l_(p.l_.channel()), a_(p.a_.channel()), b_(p.b_.channel()), alpha_(p.alpha_.channel()),
      key_(p.key_.channel()), env_(p.env_)
{
}

template <typename L, typename X>
X calcAlpha_PP<L, X>::store(float t)
{
    // The ramp from alphaOf can lie below 0 or above 1, so the conversion has to take such values.
    return storeUnit<X>(t);
}

template <typename L, typename X>
int calcAlpha_PP<L, X>::checkTile(const PointT<int>& tile)
{
    L vl{}, va{}, vb{};
    // All three calls run before the test, without short-circuiting, because a tile that returns 1
    // needs each cursor in place.
    const bool ul = uniform(l_, tile, vl);
    const bool ua = uniform(a_, tile, va);
    const bool ub = uniform(b_, tile, vb);
    DS::DataChannel* alpha = alpha_.channel();
    const int n = tileNumber(alpha, tile);
    // A tile is settled whole only when the run covers all of its pixels.
    const Tavno::Detail::RectT<int> whole = alpha->tileRect(n) & alpha->rect();
    if (!ul || !ua || !ub || (whole & this->processedRect()) != whole)
        return 1;
    int k = 0;
    const X v = store(env_->alphaOf(float(vl), float(va), float(vb), k));
    const std::uint8_t idx = std::uint8_t(k);
    alpha_.channel()->tileFill(tileNumber(alpha_.channel(), tile), &v);
    key_.channel()->tileFill(tileNumber(key_.channel(), tile), &idx);
    return 0;
}

// Must follow checkTile on the same tile: the Lab cursors were positioned there, and just the two
// outputs are prepared here.
template <typename L, typename X>
void calcAlpha_PP<L, X>::prepareForProcessing(const PointT<int>& tile)
{
    alpha_.prepare(tile);
    key_.prepare(tile);
    pl_ = static_cast<const L*>(l_.data());
    pa_ = static_cast<const L*>(a_.data());
    pb_ = static_cast<const L*>(b_.data());
    out_ = static_cast<X*>(alpha_.data());
    idx_ = static_cast<std::uint8_t*>(key_.data());
}

template <typename L, typename X>
void calcAlpha_PP<L, X>::processPoint(unsigned i)
{
    int k = 0;
    out_[i] = store(env_->alphaOf(float(pl_[i]), float(pa_[i]), float(pb_[i]), k));
    idx_[i] = std::uint8_t(k);
}

// ---- calcColor_PP ----

template <typename L, typename A, typename B>
calcColor_PP<L, A, B>::calcColor_PP(const DS::PixelPlane& lab, const DS::DataChannel& alpha, DS::DataChannel& keyIndex,
                                    DS::PixelPlane& colour, const s_envCalc& env)
    : lab_(&lab), colour_(&colour), alpha_(&alpha), key_(&keyIndex), env_(&env)
{
    bind();
}

template <typename L, typename A, typename B>
calcColor_PP<L, A, B>::calcColor_PP(const calcColor_PP& p, DS::BlockWorker)
    : lab_(p.lab_), colour_(p.colour_), alpha_(p.alpha_.channel()), key_(p.key_.channel()), env_(p.env_)
{
    bind();
}

// Builds the cursors and scratch buffers from the stored planes. Both constructors call it, so a
// worker's copy shares neither with its source.
template <typename L, typename A, typename B>
void calcColor_PP<L, A, B>::bind()
{
    l_.setChannel(lab_->channelReadOnly(DS::L));
    a_.setChannel(lab_->channelReadOnly(DS::A));
    b_.setChannel(lab_->channelReadOnly(DS::B));
    const DS::PixelFormat format = colour_->pixelFormat(DS::CF_Color);
    count_ = format.count();
    out_.clear();
    outOffset_.clear();
    for (int c = 0; c < count_; ++c) {
        out_.emplace_back(colour_->channelReadWrite(format.channel(c)));
        outOffset_.push_back(format.offset(c));
    }
    pOut_.assign(std::size_t(count_), nullptr);
    // Without a colour converter, the Lab values go straight to the output channels at these
    // indices. The loop needs the L, A and B identifiers to be consecutive; a negative index marks
    // a channel that processPoint skips.
    if (!env_->colorProc)
        for (int k = 0; k < 3; ++k)
            pos_[k] = format.channelIndex(DS::L + k);
    // Working values run to 65535: dividing by 257 maps that to 255 for bytes, and dividing by
    // 65535 maps it to 1 for floats.
    if constexpr (std::is_same_v<B, unsigned char>)
        scale_ = 1.0f / 257.0f;
    else if constexpr (std::is_same_v<B, float>)
        scale_ = 1.0f / 65535.0f;
    else
        scale_ = 1.0f;
    // Sized by the highest position: positions 1, 2 and 3 give four entries, of which entry 0
    // stays 0.
    labPixel_.assign(std::size_t(std::max({env_->labPos[0], env_->labPos[1], env_->labPos[2]}) + 1), 0);
    outPixel_.assign(std::size_t(std::max(format.pixelSize(), 1)), 0);
}

// Returns 0 where the colour is left as it is: no valid alpha tile, or a uniform alpha of zero or
// full. A uniform value in between gives 1 and a varying tile 2. It also positions alpha_, whose
// data prepareForProcessing reads.
template <typename L, typename A, typename B>
int calcColor_PP<L, A, B>::checkTile(const PointT<int>& tile)
{
    alpha_.prepare(tile);
    if (!alpha_.valid())
        return 0;
    if (alpha_.isMonotone()) {
        A v{};
        alpha_.getMonotoneValue(&v);
        if (float(v) == 0.0f || float(v) == fullValue<A>())
            return 0;
        return 1;
    }
    return 2;
}

template <typename L, typename A, typename B>
void calcColor_PP<L, A, B>::prepareForProcessing(const PointT<int>& tile)
{
    l_.prepare(tile);
    a_.prepare(tile);
    b_.prepare(tile);
    key_.prepare(tile);
    pl_ = static_cast<const L*>(l_.data());
    pa_ = static_cast<const L*>(a_.data());
    pb_ = static_cast<const L*>(b_.data());
    pAlpha_ = static_cast<const A*>(alpha_.data());
    pKey_ = static_cast<const std::uint8_t*>(key_.data());
    for (int c = 0; c < count_; ++c) {
        out_[std::size_t(c)].prepare(tile);
        pOut_[std::size_t(c)] = static_cast<B*>(out_[std::size_t(c)].data());
    }
}

// Removes the key colour, scales a and b by the table, brings the values into range, and stores
// them through the converter or directly. The order matters because each step works on the result
// of the one before.
template <typename L, typename A, typename B>
void calcColor_PP<L, A, B>::processPoint(unsigned i)
{
    const s_envCalc& env = *env_;
    const float alpha = float(pAlpha_[i]) / fullValue<A>();
    float v[3] = {float(pl_[i]), float(pa_[i]), float(pb_[i])};
    // Without keys every alpha is full and there is no key colour to take out.
    if (env.decontame > 0 && alpha > 0 && env.keyCount > 0) {
        // Keeps the stored index inside the current key list, so an index of 5 with 3 keys uses
        // key 2.
        const int k = std::min<int>(pKey_[i], env.keyCount - 1);
        const float key[3] = {env.keyL[k], env.keyA[k], env.keyB[k]};
        // Solves v = alpha * c + (1 - alpha) * key for c and moves v towards it by decontame. With
        // v = 30000, key = 50000 and alpha = 0.5, c is 10000; decontame = 0.5 then gives 20000.
        // The alpha > 0 test above protects the division.
        for (int c = 0; c < 3; ++c)
            v[c] = v[c] + ((v[c] - (1 - alpha) * key[c]) / alpha - v[c]) * env.decontame;
    }
    if (env.gamma > 1 && env.tableSize > 0) {
        const int n = env.tableSize;
        // Looks alpha up with linear interpolation: 256 entries and alpha 0.4 give x = 102.4, so w
        // is 0.6 of entry 102 plus 0.4 of entry 103. Full alpha gives j = 256, past the last pair,
        // and takes the last entry.
        const float x = float(n) * alpha;
        const int j = int(x);
        float w;
        if (j < 0 || !(x == x))
            w = env.table[0];
        else if (j < n - 1)
            w = (1 - (x - float(j))) * env.table[std::size_t(j)] + (x - float(j)) * env.table[std::size_t(j) + 1];
        else
            w = env.table[std::size_t(n) - 1];
        // Scales the distance from neutral_, so w = 1 changes nothing and w = 0 leaves exactly
        // neutral_. Lightness is not touched.
        v[1] = (v[1] - neutral_) * w + neutral_;
        v[2] = (v[2] - neutral_) * w + neutral_;
    }
    // Needed before the integer conversions below, since the key removal can push a value far
    // outside 16 bits.
    for (float& c : v)
        c = clampRound(c, 65535.0f);
    if (env.colorProc) {
        for (int c = 0; c < 3; ++c)
            labPixel_[std::size_t(env.labPos[c])] = std::uint16_t(v[c]);
        env.colorProc->Do(labPixel_.data(), outPixel_.data(), 1);
        for (int c = 0; c < count_; ++c) {
            B e;
            // Copying the bytes avoids any need for the offset to be aligned for B.
            std::memcpy(&e, outPixel_.data() + outOffset_[std::size_t(c)], sizeof(B));
            pOut_[std::size_t(c)][i] = e;
        }
        return;
    }
    for (int c = 0; c < 3; ++c) {
        if (pos_[c] < 0)
            continue;
        B e;
        if constexpr (std::is_same_v<B, unsigned char>)
            e = B(clampRound(v[c] * scale_, 255.0f));
        else if constexpr (std::is_same_v<B, float>)
            e = v[c] * scale_;
        else
            e = B(v[c]);
        pOut_[std::size_t(pos_[c])][i] = e;
    }
}

// ---- guided-filter steps ----

MakeMulti_PP::MakeMulti_PP(const DS::DataChannel& factor, DS::DataChannel& target) : f_(&factor), t_(&target) {}

// The target is both input and output, so a second run would multiply by the factor again. The
// shortcut needs both tiles uniform; otherwise the product is formed for each pixel.
int MakeMulti_PP::checkTile(const PointT<int>& tile)
{
    float f = 0;
    DS::DataChannel* t = t_.channel();
    const int n = tileNumber(t, tile);
    if (uniform(f_, tile, f) && t->isTileMonotone(n)) {
        float v = 0;
        t->getTileMonotoneValue(n, &v);
        v = v * f;
        t->tileFill(n, &v);
        return 0;
    }
    return 1;
}

void MakeMulti_PP::prepareForProcessing(const PointT<int>& tile)
{
    f_.prepare(tile);
    t_.prepare(tile);
    pf_ = static_cast<const float*>(f_.data());
    pt_ = static_cast<float*>(t_.data());
}

MakeSquare_PP::MakeSquare_PP(const DS::DataChannel& source, DS::DataChannel& target) : s_(&source), t_(&target) {}

// The source cursor is positioned here, and prepareForProcessing reads its data without moving it.
int MakeSquare_PP::checkTile(const PointT<int>& tile)
{
    float s = 0;
    if (uniform(s_, tile, s)) {
        const float v = s * s;
        t_.channel()->tileFill(tileNumber(t_.channel(), tile), &v);
        return 0;
    }
    return 1;
}

void MakeSquare_PP::prepareForProcessing(const PointT<int>& tile)
{
    t_.prepare(tile);
    ps_ = static_cast<const float*>(s_.data());
    pt_ = static_cast<float*>(t_.data());
}

MakeVariation_PP::MakeVariation_PP(const DS::DataChannel& meanOfSquares, const DS::DataChannel& mean,
                                   DS::DataChannel& variance, float epsilon)
    : sq_(&meanOfSquares), m_(&mean), v_(&variance), eps_(epsilon)
{
}

// Variance as the mean of squares minus the squared mean: 0.29 and 0.5 give 0.04, plus eps_.
// Rounding can make the difference slightly negative, hence the floor at 0; with a positive eps_
// the result can then serve as a divisor.
float MakeVariation_PP::value(float sq, float m) const
{
    return std::max(sq - m * m, 0.0f) + eps_;
}

int MakeVariation_PP::checkTile(const PointT<int>& tile)
{
    float sq = 0, m = 0;
    const bool u1 = uniform(sq_, tile, sq);
    const bool u2 = uniform(m_, tile, m);
    if (u1 && u2) {
        const float v = value(sq, m);
        v_.channel()->tileFill(tileNumber(v_.channel(), tile), &v);
        return 0;
    }
    return 1;
}

void MakeVariation_PP::prepareForProcessing(const PointT<int>& tile)
{
    v_.prepare(tile);
    psq_ = static_cast<const float*>(sq_.data());
    pm_ = static_cast<const float*>(m_.data());
    pv_ = static_cast<float*>(v_.data());
}

MakeTemps_PP::MakeTemps_PP(const DS::DataChannel& meanP, const DS::DataChannel& meanI, const DS::DataChannel& meanIP,
                           const DS::DataChannel& variance, DS::DataChannel& a, DS::DataChannel& b)
    : mp_(&meanP), mi_(&meanI), mip_(&meanIP), v_(&variance), a_(&a), b_(&b)
{
}

namespace {
// Fits the line p = a * i + b from local means; v must not be 0. With mp = 0.5, mi = 0.4, mip =
// 0.24 and v = 0.08, a is 0.5 and b is 0.3. Where the covariance is 0, a is 0 and b is mp, so the
// guide has no influence.
inline void temps(float mp, float mi, float mip, float v, float& a, float& b)
{
    a = (mip - mp * mi) / v;
    b = mp - a * mi;
}
} // namespace

int MakeTemps_PP::checkTile(const PointT<int>& tile)
{
    float mp = 0, mi = 0, mip = 0, v = 0;
    // Separate calls rather than one && chain, so that all four inputs are positioned even if the
    // first is not uniform.
    const bool u1 = uniform(mp_, tile, mp);
    const bool u2 = uniform(mi_, tile, mi);
    const bool u3 = uniform(mip_, tile, mip);
    const bool u4 = uniform(v_, tile, v);
    if (u1 && u2 && u3 && u4) {
        float a = 0, b = 0;
        temps(mp, mi, mip, v, a, b);
        a_.channel()->tileFill(tileNumber(a_.channel(), tile), &a);
        b_.channel()->tileFill(tileNumber(b_.channel(), tile), &b);
        return 0;
    }
    return 1;
}

void MakeTemps_PP::prepareForProcessing(const PointT<int>& tile)
{
    a_.prepare(tile);
    b_.prepare(tile);
    pmp_ = static_cast<const float*>(mp_.data());
    pmi_ = static_cast<const float*>(mi_.data());
    pmip_ = static_cast<const float*>(mip_.data());
    pv_ = static_cast<const float*>(v_.data());
    pa_ = static_cast<float*>(a_.data());
    pb_ = static_cast<float*>(b_.data());
}

void MakeTemps_PP::processPoint(unsigned i)
{
    temps(pmp_[i], pmi_[i], pmip_[i], pv_[i], pa_[i], pb_[i]);
}

template <typename T>
MakeResult_PP<T>::MakeResult_PP(const DS::DataChannel& meanA, const DS::DataChannel& meanB, const DS::DataChannel& guide,
                                DS::DataChannel& result)
    : ma_(&meanA), mb_(&meanB), g_(&guide), r_(&result)
{
}

template <typename T>
T MakeResult_PP<T>::store(float q)
{
    return storeUnit<T>(q);
}

// Evaluates a * g + b once for a uniform tile: a = 0.5, b = 0.3 and g = 0.4 give 0.5.
template <typename T>
int MakeResult_PP<T>::checkTile(const PointT<int>& tile)
{
    float a = 0, b = 0, g = 0;
    const bool u1 = uniform(ma_, tile, a);
    const bool u2 = uniform(mb_, tile, b);
    const bool u3 = uniform(g_, tile, g);
    if (u1 && u2 && u3) {
        const T v = store(a * g + b);
        r_.channel()->tileFill(tileNumber(r_.channel(), tile), &v);
        return 0;
    }
    return 1;
}

template <typename T>
void MakeResult_PP<T>::prepareForProcessing(const PointT<int>& tile)
{
    r_.prepare(tile);
    pma_ = static_cast<const float*>(ma_.data());
    pmb_ = static_cast<const float*>(mb_.data());
    pg_ = static_cast<const float*>(g_.data());
    pr_ = static_cast<T*>(r_.data());
}

// The template bodies live in this source file, so other sources can link just the combinations
// listed here. Lab input is 16-bit throughout; for calcColor_PP, 8-bit alpha is paired with all
// three colour types, while 16-bit and float alpha go with colour of their own type.
template class calcAlpha_PP<unsigned short, unsigned char>;
template class calcAlpha_PP<unsigned short, unsigned short>;
template class calcAlpha_PP<unsigned short, float>;
template class calcColor_PP<unsigned short, unsigned short, unsigned short>;
template class calcColor_PP<unsigned short, float, float>;
template class calcColor_PP<unsigned short, unsigned char, unsigned char>;
template class calcColor_PP<unsigned short, unsigned char, unsigned short>;
template class calcColor_PP<unsigned short, unsigned char, float>;
template class MakeResult_PP<unsigned char>;
template class MakeResult_PP<unsigned short>;
template class MakeResult_PP<float>;

} // namespace ns_ChromaKey
