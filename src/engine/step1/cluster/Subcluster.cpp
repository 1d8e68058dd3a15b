#include "engine/step1/cluster/Subcluster.h"

#include "core/tasks/TaskScheduler.h"
#include "engine/step1/cluster/ClusterMatrix.h"
#include "engine/step1/cluster/ClusterMemory.h"
#include "engine/step1/cluster/DistinctSamples.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <vector>

namespace Tavno::Cluster {

namespace {

// 2 pi with nine decimals, as the densities were always normalised.
constexpr double kTwoPi = 6.283185308;

// Sums over the samples are taken over fixed blocks of this many samples, each block from 0 in
// sample order, and the blocks' sums added in block order: the same bits on any thread count.
constexpr std::int64_t kSamplesPerBlock = 8192;

// Distinct sample values are evaluated and summed in fixed blocks of this many, each block's sums
// from 0 in value order, and the blocks' sums added in block order.
constexpr std::int64_t kValuesPerBlock = 256;

// The values or samples of one EM loop worth one more thread: about 0.2 ms of a thread's work
// per loop, against the few microseconds it takes to hand the loop out and collect it.
constexpr std::int64_t kValuesPerThread = 8192;

// Fits of fewer samples, or of more distinct values than this share of the samples, evaluate
// every sample on its own.
constexpr int kShareMinimumSamples = 4096;
constexpr int kShareDistinctPercent = 60;

std::atomic<bool> g_shareEqualSamples{true};

// The work records of one fit: the best class so far, the inversion work storage of the
// constant update and the merge scratch. Each fit has its own, so fits may run side by side.
class FitWork {
public:
    explicit FitWork(int nbands) : n(nbands)
    {
        I_InitSigSet(&best);
        I_SigSetNBands(&best, n);
        try {
            I_NewClassSig(&best);
            pivots = G_alloc_ivector(n);
            work = G_alloc_matrix(n, n);
            column = G_alloc_vector(n);
            I_ReserveSubSigs(&scratch, 1, n);
            scratch.subclassCount = 1;
        } catch (...) {
            release();
            throw;
        }
    }
    ~FitWork() { release(); }
    FitWork(const FitWork&) = delete;
    FitWork& operator=(const FitWork&) = delete;

    const int n;
    SigSet best{};
    int* pivots = nullptr;
    double** work = nullptr;
    double* column = nullptr;
    ClassSig scratch{};

private:
    void release()
    {
        I_TermSigSet(&best);
        G_free_ivector(pivots);
        G_free_matrix(work);
        G_free_vector(column);
        I_FreeSubSigs(&scratch);
        pivots = nullptr;
        work = nullptr;
        column = nullptr;
    }
};

void updateConstant(SubSig& sub, FitWork& w)
{
    const int n = w.n;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            sub.inverse[i][j] = sub.covar[i][j];
    double mantissa = 0.0;
    int exponent = 0;
    // A singular matrix reports a zero determinant; the result is not examined.
    clust_invert(sub.inverse, n, &mantissa, &exponent, w.pivots, w.work, w.column);
    sub.constant = -0.5 * std::log(mantissa) - (n / 2.0) * std::log(kTwoPi) - 0.5 * exponent * std::log(10.0);
}

void updateConstants(ClassSig* c, FitWork& w)
{
    for (int i = 0; i < c->subclassCount; ++i)
        updateConstant(c->subSigs[i], w);
}

void normalisePi(ClassSig* c)
{
    double sum = 0.0;
    for (int i = 0; i < c->subclassCount; ++i)
        sum += c->subSigs[i].pi;
    for (int i = 0; i < c->subclassCount; ++i)
        c->subSigs[i].pi = sum > 0.0 ? c->subSigs[i].pi / sum : 0.0;
}

int parameterCount(int n, int full)
{
    return full ? n + n * (n + 1) / 2 + 1 : 2 * n + 1;
}

// The samples and memberships of a class as flat row-major arrays (the matrices of the class
// data are one block each), and the subclasses' parameters gathered for the sample loops.
struct Samples {
    Samples(const ClassSig* c, int nbands)
        : n(nbands), N(c->sampleCount), K(c->subclassCount), stride(c->membershipColumns),
          x(N > 0 ? c->samples[0] : nullptr), m(N > 0 ? c->memberships[0] : nullptr)
    {
    }
    const int n;
    const int N;
    const int K;
    const int stride; // memberships per row
    const double* x;
    double* m;
};

// Per subclass: means (n), inverse (n x n, row by row), constant and pi.
std::vector<double> gatherParameters(const ClassSig* c, int n)
{
    const int per = n + n * n + 2;
    std::vector<double> p(std::size_t(c->subclassCount) * std::size_t(per));
    for (int i = 0; i < c->subclassCount; ++i) {
        const SubSig& sub = c->subSigs[i];
        double* q = p.data() + std::size_t(i) * std::size_t(per);
        for (int b = 0; b < n; ++b)
            q[b] = sub.means[b];
        for (int b1 = 0; b1 < n; ++b1)
            for (int b2 = 0; b2 < n; ++b2)
                q[n + b1 * n + b2] = sub.inverse[b1][b2];
        q[n + n * n] = sub.constant;
        q[n + n * n + 1] = sub.pi;
    }
    return p;
}

// The sample loops take kLanes samples at a time in the lanes of vector registers (the
// compiler's generic vectors: element-wise IEEE operations, the same on every instruction set).
// Every per-sample value is computed in the order of the scalar formula; a block's sums are kept
// per lane (lane j adds the samples j, j + kLanes, ... of the block in order) and the lanes are
// added in lane order at the block's end.
constexpr int kLanes = 8;
typedef double Lane __attribute__((vector_size(kLanes * sizeof(double))));
static_assert(kValuesPerBlock % kLanes == 0, "the values' E step takes whole lanes of values");

// Machine-specific copies of the block loops; they do the same IEEE operations in the same
// order (no contraction), so every copy gives the same bits.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_THREAD__) &&              \
    !defined(__SANITIZE_ADDRESS__)
#define CLUSTER_LANES __attribute__((target_clones("arch=x86-64-v4", "avx2", "default")))
#else
#define CLUSTER_LANES
#endif
#define CLUSTER_INLINE inline __attribute__((always_inline))
// Lambdas of the block loops are inlined too: out of line they would be built for the base
// machine only, not for the machine-specific copy that calls them.
#define CLUSTER_INLINE_LAMBDA __attribute__((always_inline))

// Lanes on the heap, aligned for the widest vector registers (the machine-specific copies
// assume the lanes' full size as their alignment, whatever alignof says on the base machine).
// Cleared, unless the caller fills them.
class LaneBuffer {
public:
    explicit LaneBuffer(std::size_t count, bool clear = true) : raw_(new double[(count + 1) * kLanes])
    {
        void* p = raw_.get();
        std::size_t space = (count + 1) * sizeof(Lane);
        lanes_ = static_cast<Lane*>(std::align(sizeof(Lane), count * sizeof(Lane), p, space));
        if (clear)
            for (std::size_t t = 0; t < count; ++t)
                lanes_[t] = Lane{};
    }
    Lane* data() { return lanes_; }
    double* doubles() { return reinterpret_cast<double*>(lanes_); }

private:
    std::unique_ptr<double[]> raw_;
    Lane* lanes_;
};

// Samples [s, s + len) into lanes (band by band); lanes past len hold 0.
CLUSTER_INLINE void loadLanes(const Samples& S, int n, std::int64_t s, int len, Lane* xs)
{
    for (int k = 0; k < n; ++k)
        for (int j = 0; j < kLanes; ++j)
            xs[k][j] = j < len ? S.x[(s + j) * n + k] : 0.0;
}

// Adds the lanes of `count` lane sums into out, lane by lane.
CLUSTER_INLINE void foldLanes(const Lane* lanes, int count, double* out)
{
    for (int t = 0; t < count; ++t) {
        double sum = 0.0;
        for (int j = 0; j < kLanes; ++j)
            sum += lanes[t][j];
        out[t] += sum;
    }
}

typedef std::int64_t LaneBits __attribute__((vector_size(kLanes * sizeof(double))));

// e^x in every lane from IEEE operations alone, so that every machine-specific copy gives the
// same bits: x = k ln 2 + r with |r| <= ln 2 / 2 (ln 2 in two parts, the first exact in k times
// it), e^r = 1 + r + r^2 (1/2! + r/3! + ... + r^11/13!), and the scaling by 2^k in two halves, so
// that results down to the subnormals and up to infinity take one rounding. Within 1 ulp of the
// exact value; +0 below -746, where every double underflows; NaN stays NaN.
// G lanes at a time, each step for all of them, so that their chains overlap.
template <int G>
CLUSTER_INLINE void laneExps(Lane* x)
{
    constexpr double kLog2e = 1.4426950408889634;
    constexpr double kLn2Hi = 6.93147180369123816490e-01;
    constexpr double kLn2Lo = 1.90821492927058770002e-10;
    constexpr double kShift = 6755399441055744.0; // 1.5 * 2^52: adding it rounds to an integer
    constexpr double c[] = {1.0 / 2,          1.0 / 6,           1.0 / 24,           1.0 / 120,
                            1.0 / 720,        1.0 / 5040,        1.0 / 40320,        1.0 / 362880,
                            1.0 / 3628800,    1.0 / 39916800,    1.0 / 479001600,    1.0 / 6227020800};
    LaneBits ki[G];
    Lane r[G], q[G];
#pragma GCC unroll 8
    for (int g = 0; g < G; ++g) {
        // Clamped, so that k stays in range: e^-746 still rounds to +0 and e^710 to infinity.
        Lane v = x[g] < -746.0 ? Lane{} - 746.0 : x[g];
        v = v > 710.0 ? Lane{} + 710.0 : v;
        const Lane t = v * kLog2e + kShift;
        const Lane k = t - kShift;
        ki[g] = (LaneBits)t - (LaneBits)(Lane{} + kShift);
        r[g] = (v - k * kLn2Hi) - k * kLn2Lo;
        q[g] = Lane{} + c[11];
    }
#pragma GCC unroll 16
    for (int m = 10; m >= 0; --m)
#pragma GCC unroll 8
        for (int g = 0; g < G; ++g)
            q[g] = q[g] * r[g] + c[m];
#pragma GCC unroll 8
    for (int g = 0; g < G; ++g) {
        const Lane y = 1.0 + (r[g] + (r[g] * r[g]) * q[g]);
        const LaneBits k1 = ki[g] >> 1;
        const LaneBits k2 = ki[g] - k1;
        const Lane s1 = (Lane)((k1 + 1023) << 52);
        const Lane s2 = (Lane)((k2 + 1023) << 52);
        x[g] = (y * s1) * s2;
    }
}

CLUSTER_INLINE Lane laneExp(Lane x)
{
    laneExps<1>(&x);
    return x;
}

// ln x in every lane from IEEE and integer operations alone: x = 2^k m with m in
// [sqrt(2)/2, sqrt(2)), f = m - 1, s = f / (2 + f), ln(1 + f) = f - f^2/2 + s (f^2/2 + R(s^2))
// with R the series of the classic fdlibm logarithm, plus k ln 2 in two parts. Within 1 ulp;
// subnormals are scaled first; ln 0 = -inf, ln of a negative is NaN, +inf and NaN stay.
CLUSTER_INLINE Lane laneLog(Lane x)
{
    constexpr double kLn2Hi = 6.93147180369123816490e-01;
    constexpr double kLn2Lo = 1.90821492927058770002e-10;
    constexpr double kTwo54 = 18014398509481984.0;
    constexpr double kShift = 6755399441055744.0;
    constexpr double kLg1 = 6.666666666666735130e-01, kLg2 = 3.999999999940941908e-01,
                     kLg3 = 2.857142874366239149e-01, kLg4 = 2.222219843214978396e-01,
                     kLg5 = 1.818357216161805012e-01, kLg6 = 1.531383769920937332e-01,
                     kLg7 = 1.479819860511658591e-01;
    constexpr double kTiny = 2.2250738585072014e-308; // the least normal double
    const Lane v = x < kTiny ? x * kTwo54 : x;
    const LaneBits bits = (LaneBits)v;
    LaneBits hx = (bits >> 32) + (0x3ff00000 - 0x3fe6a09e);
    const LaneBits k = (hx >> 20) - 0x3ff;
    hx = (hx & 0x000fffff) + 0x3fe6a09e;
    const Lane m = (Lane)((hx << 32) | (bits & 0xffffffff));
    const Lane dk = ((Lane)((LaneBits)(Lane{} + kShift) + k) - kShift) - (x < kTiny ? Lane{} + 54.0 : Lane{});
    const Lane f = m - 1.0;
    const Lane hfsq = 0.5 * f * f;
    const Lane sv = f / (2.0 + f);
    const Lane z = sv * sv;
    const Lane w = z * z;
    const Lane t1 = w * (kLg2 + w * (kLg4 + w * kLg6));
    const Lane t2 = z * (kLg1 + w * (kLg3 + w * (kLg5 + w * kLg7)));
    const Lane R = t2 + t1;
    Lane y = sv * (hfsq + R) + dk * kLn2Lo - hfsq + f + dk * kLn2Hi;
    y = x == 0.0 ? Lane{} - __builtin_inf() : y;
    y = x < 0.0 ? Lane{} + __builtin_nan("") : y;
    return x <= 1.7976931348623157e308 ? y : x; // NaN and +inf stay
}

// f(std::integral_constant<int, G>, i0) for the subclasses i0 .. i0 + G - 1 of K, taken Max at a
// time (the last group the rest), G fixed at compile time so that a group's sums stay in
// registers.
template <int G, class F>
CLUSTER_INLINE void groupOf(int g, int i0, F& f)
{
    if constexpr (G > 1) {
        if (g < G) {
            groupOf<G - 1>(g, i0, f);
            return;
        }
    }
    f(std::integral_constant<int, G>{}, i0);
}

template <int Max, class F>
CLUSTER_INLINE void forGroups(int K, F&& f)
{
    for (int i0 = 0; i0 < K; i0 += Max)
        groupOf<Max>(std::min(Max, K - i0), i0, f);
}

// The E step's core for one block of lanes, shared by the sample and the distinct-value loops:
// each subclass's log density at the lanes' points (dist), the reference maximum (dmax), the
// weighted terms (p; lanes past len 0) and their sum. d is scratch of n lanes.
template <int NB>
CLUSTER_INLINE void laneTerms(const double* params, int nbands, int K, int len, const Lane* xs, Lane* d, Lane* dist,
                              Lane* p, Lane& dmax, Lane& sum)
{
    const int n = NB > 0 ? NB : nbands;
    const int per = n + n * n + 2;
    for (int i = 0; i < K; ++i) {
        const double* q = params + std::size_t(i) * std::size_t(per);
        for (int k = 0; k < n; ++k)
            d[k] = xs[k] - q[k];
        const double* inv = q + n;
        Lane acc = Lane{};
        for (int b1 = 0; b1 < n; ++b1)
            for (int b2 = 0; b2 < n; ++b2)
                acc += d[b1] * inv[b1 * n + b2] * d[b2];
        dist[i] = -0.5 * acc + q[n + n * n];
    }
    // The reference maximum is taken over subclasses that can carry weight, so that a
    // subclass left with pi 0 cannot drive every membership to 0.
    dmax = dist[0];
    bool first = true;
    for (int i = 0; i < K; ++i) {
        if (!(params[std::size_t(i) * std::size_t(per) + std::size_t(n + n * n + 1)] > 0.0))
            continue;
        dmax = first ? dist[i] : (dist[i] > dmax ? dist[i] : dmax);
        first = false;
    }
    if (first)
        for (int i = 1; i < K; ++i)
            dmax = dist[i] > dmax ? dist[i] : dmax;
    // The exponentials of up to kExpGroup subclasses at once, exactly as many as there are: each
    // is a long chain of dependent steps, and the chains of one group overlap.
    constexpr int kExpGroup = 8;
    forGroups<kExpGroup>(K, [&](auto G, int i0) CLUSTER_INLINE_LAMBDA {
        constexpr int g = decltype(G)::value;
        alignas(64) Lane e[g];
#pragma GCC unroll 8
        for (int j = 0; j < g; ++j)
            e[j] = dist[i0 + j] - dmax;
        laneExps<g>(e);
#pragma GCC unroll 8
        for (int j = 0; j < g; ++j)
            p[i0 + j] = e[j] * params[std::size_t(i0 + j) * std::size_t(per) + std::size_t(n + n * n + 1)];
    });
    sum = Lane{};
    for (int i = 0; i < K; ++i) {
        for (int j = len; j < kLanes; ++j)
            p[i][j] = 0.0;
        sum += p[i];
    }
}

// The E step of the samples [b, e): their memberships, and the block's log-likelihood (in
// sample order), weight sums (K) and membership-weighted sample sums (K x n). NB: the band count
// when fixed, else 0 (S.n).
template <int NB>
CLUSTER_INLINE void membershipBlockT(const Samples& S, const double* params, std::int64_t b, std::int64_t e,
                                     double* out)
{
    const int n = NB > 0 ? NB : S.n;
    const int K = S.K;
    LaneBuffer work(std::size_t(n + 3 * K + K * n));
    Lane* xs = work.data();
    Lane* dist = xs + n;
    Lane* p = dist + K;
    Lane* weight = p + K;
    Lane* moment = weight + K; // K x n
    Lane d[NB > 0 ? NB : 64];
    double likelihood = 0.0;
    for (std::int64_t s = b; s < e; s += kLanes) {
        const int len = int(std::min<std::int64_t>(kLanes, e - s));
        loadLanes(S, n, s, len, xs);
        Lane dmax, sum;
        laneTerms<NB>(params, n, K, len, xs, d, dist, p, dmax, sum);
        for (int j = len; j < kLanes; ++j)
            sum[j] = 1.0; // lanes without a sample add nothing
        const Lane terms = laneLog(sum) + dmax;
        for (int j = 0; j < len; ++j)
            likelihood += terms[j];
        for (int i = 0; i < K; ++i) {
            const Lane v = p[i] / sum;
            weight[i] += v;
            for (int k = 0; k < n; ++k)
                moment[i * n + k] += v * xs[k];
            for (int j = 0; j < len; ++j)
                S.m[(s + j) * S.stride + i] = v[j];
        }
    }
    out[0] += likelihood;
    foldLanes(weight, K, out + 1);
    foldLanes(moment, K * n, out + 1 + K);
}

// The samples band by band (n columns of lanes, padded with zeros to whole lanes), so that the
// sample loops load a band of kLanes samples at once.
class SampleColumns {
public:
    // Filled in parallel straight into fresh memory: the pages are first touched (and cleared)
    // by the threads that fill them, not once over on the calling thread.
    SampleColumns(const double* x, std::int64_t N, int n)
        : lanes_((N + kLanes - 1) / kLanes), raw_(new double[(std::size_t(lanes_) * std::size_t(n) + 1) * kLanes])
    {
        void* p = raw_.get();
        std::size_t space = (std::size_t(lanes_) * std::size_t(n) + 1) * sizeof(Lane);
        buffer_ = static_cast<Lane*>(std::align(sizeof(Lane), std::size_t(lanes_) * std::size_t(n) * sizeof(Lane), p, space));
        Tasks::parallelFor(0, lanes_, kSamplesPerBlock / kLanes, [&](std::int64_t b, std::int64_t e) {
            for (int k = 0; k < n; ++k) {
                Lane* column = buffer_ + std::size_t(k) * std::size_t(lanes_);
                for (std::int64_t t = b; t < e; ++t)
                    for (int j = 0; j < kLanes; ++j) {
                        const std::int64_t s = t * kLanes + j;
                        column[t][j] = s < N ? x[s * n + k] : 0.0;
                    }
            }
        });
    }
    // Band k of the samples [s, s + kLanes), s a multiple of kLanes; past the last sample 0.
    CLUSTER_INLINE const Lane& lanes(int k, std::int64_t s) const
    {
        return buffer_[std::size_t(k) * std::size_t(lanes_) + std::size_t(s / kLanes)];
    }
    // Bands 0 .. NB - 1 of the samples [s, s + kLanes) into xs.
    template <int NB>
    CLUSTER_INLINE void load(std::int64_t s, Lane* xs) const
    {
#pragma GCC unroll 16
        for (int k = 0; k < NB; ++k)
            xs[k] = lanes(k, s);
    }

private:
    std::int64_t lanes_;
    std::unique_ptr<double[]> raw_;
    Lane* buffer_ = nullptr;
};

// Equal samples have equal memberships: with the distinct values of the samples at hand, the E
// step evaluates each value once, and every sum over the samples is taken over the values, each
// value's term weighted by the number of samples that hold it. v: per lane of kLanes values, the
// K subclasses' memberships of those values; counts: per lane of values, their sample counts
// (0 past the last value).
struct SharedValues {
    const SampleColumns* values = nullptr; // the values band by band
    const Lane* counts = nullptr;
    Lane* v = nullptr;
    int K = 0;          // subclasses of v
    std::int64_t U = 0; // values
    // The K lanes of memberships of the values [u, u + kLanes), u a multiple of kLanes.
    CLUSTER_INLINE Lane* lanes(std::int64_t u) const { return v + std::size_t(u / kLanes) * std::size_t(K); }
    CLUSTER_INLINE const Lane& count(std::int64_t u) const { return counts[std::size_t(u / kLanes)]; }
    double membership(std::int64_t u, int i) const
    {
        return v[std::size_t(u / kLanes) * std::size_t(K) + std::size_t(i)][u % kLanes];
    }
};

// The memberships of subclass i of the samples [s, s + len) as lanes (0 past len), from the
// membership matrix.
CLUSTER_INLINE Lane storedMemberships(const Samples& S, int i, std::int64_t s, int len)
{
    Lane v;
    for (int j = 0; j < kLanes; ++j)
        v[j] = j < len ? S.m[(s + j) * S.stride + i] : 0.0;
    return v;
}

// Where the memberships of the samples [s, s + kLanes) begin (row j: lane j's sample; rows past
// len repeat row 0 and are masked by the caller). Subclass i's membership is row[j][i].
struct MembershipRows {
    const double* row[kLanes];
};

CLUSTER_INLINE MembershipRows storedRows(const Samples& S, std::int64_t s, int len)
{
    MembershipRows r;
    for (int j = 0; j < kLanes; ++j)
        r.row[j] = S.m + (s + (j < len ? j : 0)) * S.stride;
    return r;
}

// Subclass i's memberships from the rows (0 past len).
CLUSTER_INLINE Lane rowMemberships(const MembershipRows& r, int i, int len)
{
    Lane v;
    if (len == kLanes) {
        for (int j = 0; j < kLanes; ++j)
            v[j] = r.row[j][i];
    } else {
        for (int j = 0; j < kLanes; ++j)
            v[j] = j < len ? r.row[j][i] : 0.0;
    }
    return v;
}

// body(s, len) for the lanes of the samples [b, e): whole lanes, then the partial last one.
template <class Body>
CLUSTER_INLINE void forLanes(std::int64_t b, std::int64_t e, Body&& body)
{
    const std::int64_t full = b + (e - b) / kLanes * kLanes;
    for (std::int64_t s = b; s < full; s += kLanes)
        body(s, kLanes);
    if (full < e)
        body(full, int(e - full));
}

// One subclass's terms of a lane of values xs weighed by w: the upper triangle of
// w (x - mean)(x - mean)^T, row by row, added to acc.
template <int n>
CLUSTER_INLINE void addScatter(Lane* acc, Lane w, const Lane* xs, const double* mean)
{
    alignas(64) Lane d[n];
#pragma GCC unroll 16
    for (int k = 0; k < n; ++k)
        d[k] = xs[k] - mean[k];
#pragma GCC unroll 16
    for (int b1 = 0; b1 < n; ++b1)
#pragma GCC unroll 16
        for (int b2 = b1; b2 < n; ++b2)
            acc[b1 * n - b1 * (b1 - 1) / 2 + (b2 - b1)] += w * d[b1] * d[b2];
}

// The membership-weighted scatter of the samples [b, e) about the given means (K x n): per
// subclass the upper triangle b1 <= b2, row by row. Each subclass's sums take the samples in
// the same lanes and order as a loop over the samples would. With a fixed band count, the
// subclasses go a few at a time (scatterBlockT); otherwise one at a time.
template <int NB, int G>
CLUSTER_INLINE void scatterGroupT(const Samples& S, const SampleColumns& columns, const double* means, int i0,
                                  std::int64_t b, std::int64_t e, double* out)
{
    constexpr int n = NB;
    constexpr int tri = n * (n + 1) / 2;
    alignas(64) Lane acc[G][tri] = {};
    auto lanes = [&](std::int64_t s, int len) CLUSTER_INLINE_LAMBDA {
        const MembershipRows rows = storedRows(S, s, len);
        alignas(64) Lane xs[n];
        columns.load<n>(s, xs);
#pragma GCC unroll 16
        for (int g = 0; g < G; ++g) {
            addScatter<n>(acc[g], rowMemberships(rows, i0 + g, len), xs, means + (i0 + g) * n);
        }
    };
    forLanes(b, e, lanes);
    for (int g = 0; g < G; ++g)
        foldLanes(acc[g], tri, out + (i0 + g) * tri);
}

// Subclasses are taken a few at a time, so that each pass over the samples reads their bands
// and memberships once for the group; each subclass's sums keep their lanes and order. part:
// the one group to sum (a group's sums need no other's), or -1 for all.
constexpr int kScatterGroup = 3;

template <int NB>
CLUSTER_INLINE void scatterBlockT(const Samples& S, const SampleColumns& columns, const double* means, int part,
                                  std::int64_t b, std::int64_t e, double* out)
{
    if constexpr (NB > 0) {
        forGroups<kScatterGroup>(S.K, [&](auto G, int i0) CLUSTER_INLINE_LAMBDA {
            if (part < 0 || i0 == part * kScatterGroup)
                scatterGroupT<NB, decltype(G)::value>(S, columns, means, i0, b, e, out);
        });
        return;
    }
    const int n = S.n;
    const int K = S.K;
    const int tri = n * (n + 1) / 2;
    LaneBuffer work(std::size_t(n + tri));
    Lane* acc = work.data();
    Lane* d = work.data() + tri;
    for (int i = 0; i < K; ++i) {
        for (int t = 0; t < tri; ++t)
            acc[t] = Lane{};
        const double* mean = means + i * n;
        for (std::int64_t s = b; s < e; s += kLanes) {
            const int len = int(std::min<std::int64_t>(kLanes, e - s));
            const Lane v = storedMemberships(S, i, s, len);
            for (int k = 0; k < n; ++k)
                d[k] = columns.lanes(k, s) - mean[k];
            for (int b1 = 0, t = 0; b1 < n; ++b1)
                for (int b2 = b1; b2 < n; ++b2, ++t)
                    acc[t] += v * d[b1] * d[b2];
        }
        foldLanes(acc, tri, out + i * tri);
    }
}

// The E step of the distinct values [b, e), b a multiple of kLanes: the operations of
// membershipBlockT, lane by lane, on the values in place of the samples, into v; and the
// block's sums in the layout of membershipBlockT, each value's terms times its count.
template <int NB>
CLUSTER_INLINE void valueBlockT(int nbands, const SharedValues& shared, const double* params, std::int64_t b,
                                std::int64_t e, double* out)
{
    const int n = NB > 0 ? NB : nbands;
    const int K = shared.K;
    // With a fixed band count the lanes fit the stack (values are shared for up to 64
    // subclasses): a block costs microseconds, a heap block for it a good share of that.
    constexpr std::size_t kFixedLanes = NB > 0 ? std::size_t(2 * NB + 3 * 64 + 64 * NB + 1) : 1;
    alignas(64) Lane fixed[kFixedLanes];
    std::unique_ptr<LaneBuffer> work;
    if constexpr (NB == 0)
        work = std::make_unique<LaneBuffer>(std::size_t(2 * n + 3 * K + K * n + 1));
    Lane* xs = NB > 0 ? fixed : work->data();
    Lane* d = xs + n;
    Lane* dist = d + n;
    Lane* p = dist + K;
    Lane* weight = p + K;
    Lane* moment = weight + K; // K x n
    Lane& likelihood = moment[K * n];
    if constexpr (NB > 0)
        for (Lane* t = weight; t <= &likelihood; ++t)
            *t = Lane{};
    for (std::int64_t u = b; u < e; u += kLanes) {
        const int len = int(std::min<std::int64_t>(kLanes, e - u));
        for (int k = 0; k < n; ++k)
            xs[k] = shared.values->lanes(k, u);
        Lane dmax, sum;
        laneTerms<NB>(params, n, K, len, xs, d, dist, p, dmax, sum);
        const Lane count = shared.count(u);
        for (int j = len; j < kLanes; ++j)
            sum[j] = 1.0; // lanes without a value add nothing
        likelihood += count * (laneLog(sum) + dmax);
        Lane* v = shared.lanes(u);
        for (int i = 0; i < K; ++i) {
            const Lane m = p[i] / sum;
            v[i] = m;
            const Lane w = count * m;
            weight[i] += w;
            for (int k = 0; k < n; ++k)
                moment[i * n + k] += w * xs[k];
        }
    }
    foldLanes(&likelihood, 1, out);
    foldLanes(weight, K, out + 1);
    foldLanes(moment, K * n, out + 1 + K);
}

// The scatter of the subclasses i0 .. i0 + G - 1 over the distinct values [b, e): each lane of
// values, its count and memberships loaded once for the group, each subclass's sums in the lanes
// and order of a loop over that subclass alone.
template <int NB, int G>
CLUSTER_INLINE void valueScatterGroupT(const SharedValues& shared, const double* means, int i0, std::int64_t b,
                                       std::int64_t e, double* out)
{
    constexpr int n = NB;
    constexpr int tri = n * (n + 1) / 2;
    alignas(64) Lane acc[G][tri] = {};
    for (std::int64_t u = b; u < e; u += kLanes) {
        alignas(64) Lane xs[n];
#pragma GCC unroll 16
        for (int k = 0; k < n; ++k)
            xs[k] = shared.values->lanes(k, u);
        const Lane count = shared.count(u);
        const Lane* m = shared.lanes(u);
#pragma GCC unroll 16
        for (int g = 0; g < G; ++g) {
            addScatter<n>(acc[g], count * m[i0 + g], xs, means + (i0 + g) * n);
        }
    }
    for (int g = 0; g < G; ++g)
        foldLanes(acc[g], tri, out + (i0 + g) * tri);
}

// The scatter of scatterBlockT over the distinct values [b, e), b a multiple of kLanes, each
// value's terms times its count; with a fixed band count, the subclasses a few at a time.
template <int NB>
CLUSTER_INLINE void valueScatterT(int nbands, const SharedValues& shared, const double* means, std::int64_t b,
                                  std::int64_t e, double* out)
{
    if constexpr (NB > 0) {
        forGroups<kScatterGroup>(shared.K, [&](auto G, int i0) CLUSTER_INLINE_LAMBDA {
            valueScatterGroupT<NB, decltype(G)::value>(shared, means, i0, b, e, out);
        });
        return;
    }
    const int n = nbands;
    const int tri = n * (n + 1) / 2;
    LaneBuffer work(std::size_t(n + tri));
    Lane* acc = work.data();
    Lane* d = work.data() + tri;
    for (int i = 0; i < shared.K; ++i) {
        for (int t = 0; t < tri; ++t)
            acc[t] = Lane{};
        const double* mean = means + i * n;
        for (std::int64_t u = b; u < e; u += kLanes) {
            const Lane w = shared.count(u) * shared.lanes(u)[i];
            for (int k = 0; k < n; ++k)
                d[k] = shared.values->lanes(k, u) - mean[k];
            for (int b1 = 0, t = 0; b1 < n; ++b1)
                for (int b2 = b1; b2 < n; ++b2, ++t)
                    acc[t] += w * d[b1] * d[b2];
        }
        foldLanes(acc, tri, out + i * tri);
    }
}

// The values' loops, three bands fixed or any count.
CLUSTER_LANES void valueBlock(int nbands, const SharedValues& shared, const double* params, std::int64_t b,
                              std::int64_t e, double* out)
{
    if (nbands == 3)
        valueBlockT<3>(nbands, shared, params, b, e, out);
    else
        valueBlockT<0>(nbands, shared, params, b, e, out);
}
CLUSTER_LANES void valueScatter(int nbands, const SharedValues& shared, const double* means, std::int64_t b,
                                std::int64_t e, double* out)
{
    if (nbands == 3)
        valueScatterT<3>(nbands, shared, means, b, e, out);
    else
        valueScatterT<0>(nbands, shared, means, b, e, out);
}

CLUSTER_LANES void membershipBlock3(const Samples& S, const double* params, std::int64_t b, std::int64_t e,
                                    double* out)
{
    membershipBlockT<3>(S, params, b, e, out);
}
CLUSTER_LANES void membershipBlockN(const Samples& S, const double* params, std::int64_t b, std::int64_t e,
                                    double* out)
{
    membershipBlockT<0>(S, params, b, e, out);
}
CLUSTER_LANES void scatterBlock3(const Samples& S, const SampleColumns& columns, const double* means, int part,
                                 std::int64_t b, std::int64_t e, double* out)
{
    scatterBlockT<3>(S, columns, means, part, b, e, out);
}
CLUSTER_LANES void scatterBlockN(const Samples& S, const SampleColumns& columns, const double* means, std::int64_t b,
                                 std::int64_t e, double* out)
{
    scatterBlockT<0>(S, columns, means, -1, b, e, out);
}

void membershipBlock(const Samples& S, const double* params, std::int64_t b, std::int64_t e, double* out)
{
    if (S.n == 3)
        membershipBlock3(S, params, b, e, out);
    else
        membershipBlockN(S, params, b, e, out);
}

// The parts a block's scatter is split into: its groups of subclasses with a fixed band count,
// else one.
int scatterParts(int n, int K)
{
    return n == 3 ? (K + kScatterGroup - 1) / kScatterGroup : 1;
}

void scatterBlock(const Samples& S, const SampleColumns& columns, const double* means, int part, std::int64_t b,
                  std::int64_t e, double* out)
{
    if (S.n == 3)
        scatterBlock3(S, columns, means, part, b, e, out);
    else
        scatterBlockN(S, columns, means, b, e, out);
}

// Runs block(b, e, part, partial) for every part of every fixed block of `per` items of
// [0, count) in parallel, each partial starting at 0 (the parts of a block add to disjoint sums
// of its partial), and adds the partials (width doubles each) into total in block order.
// With affinity, the blocks go to the threads that had them in the last loop given it.
template <class Block>
void blockSums(std::int64_t count, std::int64_t per, int width, int parts, std::vector<double>& total, Block&& block,
               Tasks::LoopAffinity* affinity = nullptr)
{
    total.assign(std::size_t(width), 0.0);
    if (count <= 0)
        return;
    const std::int64_t blocks = (count + per - 1) / per;
    std::vector<double> partial(std::size_t(blocks) * std::size_t(width), 0.0);
    const auto items = [&](std::int64_t first, std::int64_t last) {
        for (std::int64_t item = first; item < last; ++item) {
            const std::int64_t k = item / parts;
            const std::int64_t b = k * per;
            block(b, std::min<std::int64_t>(count, b + per), int(item % parts),
                  partial.data() + std::size_t(k) * std::size_t(width));
        }
    };
    if (affinity)
        Tasks::parallelFor(0, blocks * parts, 1, *affinity, items);
    else
        Tasks::parallelFor(0, blocks * parts, 1, items);
    for (std::int64_t k = 0; k < blocks; ++k)
        for (int j = 0; j < width; ++j)
            total[std::size_t(j)] += partial[std::size_t(k) * std::size_t(width) + std::size_t(j)];
}

// The same over the fixed sample blocks, in one part each.
template <class Block>
void blockSums(int N, int width, std::vector<double>& total, Block&& block)
{
    blockSums(N, kSamplesPerBlock, width, 1, total,
              [&](std::int64_t b, std::int64_t e, int, double* out) { block(b, e, out); });
}

// The E step over all samples: memberships, and into `sums` the log-likelihood, the weight
// sums and the weighted sample sums (layout of membershipBlock). The log-likelihood is 0 when
// there are no samples or subclasses. With shared values the memberships are the values'.
void membershipStep(ClassSig* c, int n, std::vector<double>& sums, SharedValues* shared,
                    Tasks::LoopAffinity* affinity = nullptr)
{
    const Samples S(c, n);
    const int width = 1 + S.K + S.K * n;
    if (S.N < 1 || S.K < 1) {
        sums.assign(std::size_t(width), 0.0);
        if (shared)
            shared->K = 0;
        return;
    }
    const std::vector<double> params = gatherParameters(c, n);
    if (shared) {
        shared->K = S.K;
        blockSums(shared->U, kValuesPerBlock, width, 1, sums, [&](std::int64_t b, std::int64_t e, int, double* out) {
            valueBlock(n, *shared, params.data(), b, e, out);
        }, affinity);
        return;
    }
    blockSums(S.N, width, sums, [&](std::int64_t b, std::int64_t e, double* out) {
        membershipBlock(S, params.data(), b, e, out);
    });
}

// The membership-weighted scatter about the means (K x n) into `scatter` (layout of
// scatterBlock): over the shared values, or over the samples band by band (columns).
void scatterStep(ClassSig* c, int n, const SampleColumns* columns, const SharedValues* shared, const double* means,
                 std::vector<double>& scatter, Tasks::LoopAffinity* affinity = nullptr)
{
    const Samples S(c, n);
    const int width = S.K * (n * (n + 1) / 2);
    if (shared) {
        blockSums(shared->U, kValuesPerBlock, width, 1, scatter, [&](std::int64_t b, std::int64_t e, int, double* out) {
            valueScatter(n, *shared, means, b, e, out);
        }, affinity);
        return;
    }
    blockSums(S.N, kSamplesPerBlock, width, scatterParts(n, S.K), scatter,
              [&](std::int64_t b, std::int64_t e, int part, double* out) {
                  scatterBlock(S, *columns, means, part, b, e, out);
              });
}

// The memberships of the last E step of shared values into the class data, where an E step
// sample by sample leaves them: each refinement writes the columns of its subclasses.
void storeMemberships(ClassSig* c, const SharedValues& shared, const std::int32_t* index)
{
    const int K = shared.K;
    if (K < 1 || c->sampleCount < 1)
        return;
    double* m = c->memberships[0];
    const int stride = c->membershipColumns;
    Tasks::parallelFor(0, c->sampleCount, kSamplesPerBlock, [&](std::int64_t b, std::int64_t e) {
        for (std::int64_t s = b; s < e; ++s)
            for (int i = 0; i < K; ++i)
                m[s * stride + i] = shared.membership(index[s], i);
    });
}

// EM until the log-likelihood stops rising; returns the description length.
double refine(ClassSig* c, int n, int full, double minVariance, FitWork& w, const SampleColumns* columns,
              SharedValues* shared, const std::int32_t* index)
{
    const int K = c->subclassCount;
    const int N = c->sampleCount;
    if (K < 1)
        return 0.0;
    const double Nn = double(N) * double(n);
    const double epsilon = parameterCount(n, full) * std::log(Nn) * 0.01;
    const int tri = n * (n + 1) / 2;
    std::vector<double> sums;
    std::vector<double> scatter;
    std::vector<double> means(std::size_t(K) * std::size_t(n));
    // Each round's two sweeps over the shared values go block for block to the same threads,
    // which then find the values and the memberships the E step wrote in their own caches.
    Tasks::LoopAffinity affinity;
    membershipStep(c, n, sums, shared, &affinity);
    double likelihood = sums[0];
    double gain;
    do {
        // The weights and first moments come with the memberships; the scatter about the new
        // means takes a second pass.
        for (int i = 0; i < K; ++i) {
            SubSig& sub = c->subSigs[i];
            sub.weight = sums[std::size_t(1 + i)];
            sub.pi = sub.weight;
            // A subclass that lost every sample keeps its last mean and covariance and
            // proportion 0 instead of becoming 0/0.
            if (!(sub.weight > 0.0)) {
                sub.weight = 0.0;
                sub.pi = 0.0;
                continue;
            }
            for (int b = 0; b < n; ++b)
                sub.means[b] = sums[std::size_t(1 + K + i * n + b)] / sub.weight;
        }
        for (int i = 0; i < K; ++i)
            for (int b = 0; b < n; ++b)
                means[std::size_t(i * n + b)] = c->subSigs[i].means[b];
        scatterStep(c, n, columns, shared, means.data(), scatter, &affinity);
        for (int i = 0; i < K; ++i) {
            SubSig& sub = c->subSigs[i];
            if (!(sub.weight > 0.0))
                continue;
            for (int b1 = 0, t = 0; b1 < n; ++b1)
                for (int b2 = b1; b2 < n; ++b2, ++t) {
                    const double v = scatter[std::size_t(i * tri + t)] / sub.weight;
                    sub.covar[b1][b2] = v;
                    sub.covar[b2][b1] = v;
                }
            for (int b = 0; b < n; ++b)
                sub.covar[b][b] += minVariance;
            if (!full)
                for (int b1 = 0; b1 < n; ++b1)
                    for (int b2 = 0; b2 < n; ++b2)
                        if (b1 != b2)
                            sub.covar[b1][b2] = 0.0;
        }
        normalisePi(c);
        updateConstants(c, w);
        membershipStep(c, n, sums, shared, &affinity);
        const double next = sums[0];
        gain = next - likelihood;
        likelihood = next;
        // Written as "go on while the gain is above epsilon" so that a NaN gain stops.
    } while (gain > epsilon);
    if (shared)
        storeMemberships(c, *shared, index);
    return 0.5 * (K * parameterCount(n, full) - 1) * std::log(Nn) - likelihood;
}

void copyClass(ClassSig* to, const ClassSig* from, int n)
{
    I_ReserveSubSigs(to, from->subclassCount, n);
    to->classnum = from->classnum;
    I_SetClassTitle(to, from->title);
    to->used = from->used;
    to->classtype = from->classtype;
    for (int i = 0; i < from->subclassCount; ++i)
        I_CopySubSig(&to->subSigs[i], &from->subSigs[i], n);
    to->subclassCount = from->subclassCount;
}

void mergeInto(SubSig& m, const SubSig& a, const SubSig& b, int n)
{
    const double total = a.weight + b.weight;
    // Two empty subclasses have no weights to compare: they count alike.
    const double w = total > 0.0 ? a.weight / total : 0.5;
    for (int k = 0; k < n; ++k)
        m.means[k] = w * a.means[k] + (1.0 - w) * b.means[k];
    for (int b1 = 0; b1 < n; ++b1)
        for (int b2 = b1; b2 < n; ++b2) {
            const double v =
                w * ((a.means[b1] - m.means[b1]) * (a.means[b2] - m.means[b2]) + a.covar[b1][b2]) +
                (1.0 - w) * ((b.means[b1] - m.means[b1]) * (b.means[b2] - m.means[b2]) + b.covar[b1][b2]);
            m.covar[b1][b2] = v;
            m.covar[b2][b1] = v;
        }
    m.weight = total;
    m.pi = a.pi + b.pi;
    m.used = 1;
}

void mergeClosest(ClassSig* c, FitWork& w)
{
    const int n = w.n;
    const int K = c->subclassCount;
    if (K < 2)
        return;
    SubSig& m = w.scratch.subSigs[0];
    int bestI = 0;
    int bestJ = 1;
    double minLoss = 0.0;
    bool first = true;
    for (int i = 0; i < K - 1; ++i)
        for (int j = i + 1; j < K; ++j) {
            const SubSig& a = c->subSigs[i];
            const SubSig& b = c->subSigs[j];
            mergeInto(m, a, b, n);
            updateConstant(m, w);
            const double loss = a.weight * a.constant + b.weight * b.constant - m.weight * m.constant;
            if (first || loss < minLoss) {
                minLoss = loss;
                bestI = i;
                bestJ = j;
                first = false;
            }
        }
    mergeInto(m, c->subSigs[bestI], c->subSigs[bestJ], n);
    I_CopySubSig(&c->subSigs[bestI], &m, n);
    for (int k = bestJ; k < K - 1; ++k)
        I_CopySubSig(&c->subSigs[k], &c->subSigs[k + 1], n);
    c->subclassCount = K - 1;
    updateConstants(c, w);
    normalisePi(c);
}

int fit(SigSet* s, int classIndex, int desired, int full, double minVariance, int* maxSubclasses)
{
    const int n = s->nbands;
    FitWork w(n);
    ClassSig* c = &s->classes[classIndex];
    ClassSig* best = &w.best.classes[0];
    const int N = c->sampleCount;

    const int p = parameterCount(n, full);
    const long long supportedWide = (static_cast<long long>(N) * n + 1) / p - 1;
    const int supported = supportedWide > 0x7fffffff ? 0x7fffffff : int(supportedWide);
    *maxSubclasses = supported;
    int result = 0;
    if (c->subclassCount > supported / 2) {
        c->subclassCount = supported / 2 > 0 ? supported / 2 : 0;
        result = -2;
    }
    const int K = c->subclassCount;
    if (K > c->membershipColumns) {
        // Subclasses were added after the class data: the memberships need more columns.
        double** wider = G_alloc_matrix(N, K);
        G_free_matrix(c->memberships);
        c->memberships = wider;
        c->membershipColumns = K;
    }
    I_ReserveSubSigs(best, K, n);

    // Equal samples share their E step when they are many.
    std::unique_ptr<DistinctSamples> distinct;
    SharedValues shared;
    if (g_shareEqualSamples.load(std::memory_order_relaxed) && N >= kShareMinimumSamples && K >= 1 && K <= 64) {
        distinct = std::make_unique<DistinctSamples>(c->samples[0], N, n,
                                                     std::int64_t(N) * kShareDistinctPercent / 100);
    }
    std::unique_ptr<SampleColumns> valueColumns;
    std::unique_ptr<LaneBuffer> memberships;
    std::unique_ptr<LaneBuffer> counts;
    if (distinct && !distinct->empty()) {
        shared.U = distinct->count();
        valueColumns = std::make_unique<SampleColumns>(distinct->values(), shared.U, n);
        shared.values = valueColumns.get();
        // Whole lanes of values (the E step fills them).
        const std::size_t lanes = std::size_t((shared.U + kLanes - 1) / kLanes);
        memberships = std::make_unique<LaneBuffer>(lanes * std::size_t(K), false);
        counts = std::make_unique<LaneBuffer>(lanes);
        double* held = counts->doubles();
        for (std::int64_t u = 0; u < shared.U; ++u)
            held[u] = double(distinct->counts()[u]);
        shared.v = memberships->data();
        shared.counts = counts->data();
    }
    SharedValues* sharing = shared.U > 0 ? &shared : nullptr;
    const std::int32_t* index = sharing ? distinct->index() : nullptr;
    // The samples band by band, for the sums sample by sample.
    std::unique_ptr<SampleColumns> columns;
    if (!sharing)
        columns = std::make_unique<SampleColumns>(N > 0 ? c->samples[0] : nullptr, N, n);

    // Overall statistics of the samples: sums of each band and of each product of two bands.
    double mean[64] = {};
    double R[64][64] = {};
    if (N > 0) {
        const double* x = c->samples[0];
        std::vector<double> sums;
        blockSums(N, n + n * n, sums, [&](std::int64_t b, std::int64_t e, double* out) {
            for (std::int64_t k = b; k < e; ++k) {
                const double* v = x + k * n;
                for (int b1 = 0; b1 < n; ++b1) {
                    out[b1] += v[b1];
                    double* row = out + n + b1 * n;
                    for (int b2 = 0; b2 < n; ++b2)
                        row[b2] += v[b1] * v[b2];
                }
            }
        });
        for (int b = 0; b < n; ++b)
            mean[b] = sums[std::size_t(b)] / N;
        for (int b1 = 0; b1 < n; ++b1)
            for (int b2 = 0; b2 < n; ++b2) {
                R[b1][b2] = sums[std::size_t(n + b1 * n + b2)] / N - mean[b1] * mean[b2];
                if (!full && b1 != b2)
                    R[b1][b2] = 0.0;
            }
    }

    const double period = K > 1 ? double(N - 1) / double(K - 1) : 0.0;
    for (int k = 0; k < K; ++k) {
        SubSig& sub = c->subSigs[k];
        const int sample = int(k * period);
        for (int b = 0; b < n; ++b)
            sub.means[b] = N > 0 ? c->samples[sample][b] : 0.0;
        for (int b1 = 0; b1 < n; ++b1)
            for (int b2 = 0; b2 < n; ++b2)
                sub.covar[b1][b2] = R[b1][b2] + (b1 == b2 ? minVariance : 0.0);
        sub.pi = 1.0 / K;
    }
    updateConstants(c, w);
    normalisePi(c);

    // Each round of EM is two short loops, each ending with its slowest thread: a small fit
    // takes only as many threads as its loops keep busy.
    const std::int64_t perLoop = sharing ? shared.U : std::int64_t(N);
    const int threads =
        int(std::min<std::int64_t>(Tasks::threadCount(), std::max<std::int64_t>(1, perLoop / kValuesPerThread)));
    Tasks::withThreadLimit(threads, [&] {
        double lowest = refine(c, n, full, minVariance, w, columns.get(), sharing, index);
        copyClass(best, c, n);
        if (desired != 0) {
            while (c->subclassCount > desired && c->subclassCount >= 1) {
                mergeClosest(c, w);
                refine(c, n, full, minVariance, w, columns.get(), sharing, index);
                copyClass(best, c, n);
            }
        } else {
            while (c->subclassCount > 1) {
                mergeClosest(c, w);
                const double criterion = refine(c, n, full, minVariance, w, columns.get(), sharing, index);
                if (criterion < lowest) {
                    lowest = criterion;
                    copyClass(best, c, n);
                }
            }
        }
    });
    copyClass(c, best, n);
    return result;
}

// f over x[0 .. count) into out, a lane at a time (the last one partial).
template <class F>
CLUSTER_INLINE void mapLanes(const double* x, double* out, std::size_t count, F&& f)
{
    for (std::size_t b = 0; b < count; b += kLanes) {
        Lane v{};
        const std::size_t len = std::min<std::size_t>(kLanes, count - b);
        for (std::size_t j = 0; j < len; ++j)
            v[j] = x[b + j];
        const Lane y = f(v);
        for (std::size_t j = 0; j < len; ++j)
            out[b + j] = y[j];
    }
}

} // namespace

// The machine-specific copies, as the fits run them.
CLUSTER_LANES void fitExponentials(const double* x, double* out, std::size_t count)
{
    mapLanes(x, out, count, [](Lane v) CLUSTER_INLINE_LAMBDA { return laneExp(v); });
}

CLUSTER_LANES void fitLogarithms(const double* x, double* out, std::size_t count)
{
    mapLanes(x, out, count, [](Lane v) CLUSTER_INLINE_LAMBDA { return laneLog(v); });
}

void setEqualSampleSharing(bool on)
{
    g_shareEqualSamples.store(on, std::memory_order_relaxed);
}

int subcluster(SigSet* s, int classIndex, int desired, int fullCovariance, double minVariance, int* maxSubclasses)
{
    // The fixed work arrays above hold up to 64 bands (the text reader's limit too).
    if (s->nbands < 0 || s->nbands > 64 || classIndex < 0 || classIndex >= s->classCount)
        throw std::out_of_range("subcluster: band count or class index out of range");
    return fit(s, classIndex, desired, fullCovariance, minVariance, maxSubclasses);
}

} // namespace Tavno::Cluster
