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
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Tavno::Cluster {

namespace {

// 2 pi with nine decimals, as the densities were always normalised.
constexpr double kTwoPi = 6.283185308;

// Sums over the samples are taken over fixed blocks of this many samples, each block from 0 in
// sample order, and the blocks' sums added in block order: the same bits on any thread count.
constexpr std::int64_t kSamplesPerBlock = 8192;

// Distinct sample values are evaluated in blocks of this many (each value on its own, so the
// partition changes nothing).
constexpr std::int64_t kValuesPerBlock = 256;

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

// The memberships of equal samples are equal to the bit: with the distinct values of the
// samples at hand, the E step evaluates each value once (v: K memberships per value, l: its
// log-likelihood term) and the sums take each sample's terms from the value's, in sample order.
// v and l are aligned and padded to whole lanes of values, so that the E step writes each lane
// of values as whole cache lines.
class SampleColumns;

struct SharedValues {
    const DistinctSamples* distinct = nullptr;
    const SampleColumns* values = nullptr; // the values band by band
    double* v = nullptr; // U x K: value by value, its membership of every subclass
    double* l = nullptr; // U
    int K = 0;           // subclasses of v
    std::int64_t U = 0;  // values
    bool stream = false; // the E step streams v and l past the caches (one thread keeps them cached)
    const double* row(std::int64_t u) const { return v + std::size_t(u) * std::size_t(K); }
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
#define CLUSTER_LANES __attribute__((target_clones("avx512f", "avx2", "default")))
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

// exp, without the call where the result is known: 1 at 0 (the largest term of every sample)
// and +0 below -746 (every double there underflows); a NaN still goes through exp.
inline double expOrZero(double x)
{
    if (x == 0.0)
        return 1.0;
    return x < -746.0 ? 0.0 : std::exp(x);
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
    sum = Lane{};
    for (int i = 0; i < K; ++i) {
        const double pi = params[std::size_t(i) * std::size_t(per) + std::size_t(n + n * n + 1)];
        for (int j = 0; j < kLanes; ++j)
            p[i][j] = j < len ? expOrZero(dist[i][j] - dmax[j]) * pi : 0.0;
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
        for (int j = 0; j < len; ++j)
            likelihood += std::log(sum[j]) + dmax[j];
        for (int j = len; j < kLanes; ++j)
            sum[j] = 1.0; // lanes without a sample add nothing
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

// The memberships of subclass i of the samples [s, s + len) as lanes (0 past len): from the
// membership matrix, or from the values' memberships.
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

CLUSTER_INLINE MembershipRows sharedRows(const SharedValues& shared, std::int64_t s, int len)
{
    const std::int32_t* index = shared.distinct->index() + s;
    MembershipRows r;
    for (int j = 0; j < kLanes; ++j)
        r.row[j] = shared.row(index[j < len ? j : 0]);
    return r;
}

// The sample loops ask for the rows of their values this many samples ahead: the rows are
// gathered at random, from lines the E step has just written on other threads.
constexpr int kPrefetchSamples = 32;

// Asks for the rows (and with `terms` the log-likelihood terms) of the samples [s, s + kLanes)
// when they lie before e.
CLUSTER_INLINE void prefetchRows(const SharedValues& shared, bool terms, std::int64_t s, std::int64_t e)
{
    if (s + kLanes > e)
        return;
    const std::int32_t* index = shared.distinct->index() + s;
    for (int j = 0; j < kLanes; ++j) {
        const double* row = shared.row(index[j]);
        __builtin_prefetch(row);
        __builtin_prefetch(row + shared.K - 1); // a row may end on the next line
        if (terms)
            __builtin_prefetch(shared.l + index[j]);
    }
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

// The memberships of the subclasses i0 .. i0 + G - 1 from rows of the values' memberships
// (each row readable for kLanes doubles from i0): each row is loaded whole and the eight are
// transposed, in place of gathering every membership on its own. Lanes past len are 0.
template <int G>
CLUSTER_INLINE void transposedMemberships(const MembershipRows& r, int i0, int len, Lane* v)
{
    static_assert(G >= 1 && G <= kLanes, "a group is at most one lane of subclasses");
    Lane R[kLanes];
    for (int j = 0; j < kLanes; ++j)
        std::memcpy(&R[j], r.row[j] + i0, sizeof(Lane));
    // Pairs of rows interleaved, then pairs of pairs, then the halves: lane g of the result
    // holds element g of every row.
    Lane a[kLanes], c[kLanes];
    for (int j = 0; j < kLanes; j += 2) {
        a[j] = __builtin_shufflevector(R[j], R[j + 1], 0, 8, 2, 10, 4, 12, 6, 14);
        a[j + 1] = __builtin_shufflevector(R[j], R[j + 1], 1, 9, 3, 11, 5, 13, 7, 15);
    }
    for (int j = 0; j < kLanes; j += 4) {
        c[j] = __builtin_shufflevector(a[j], a[j + 2], 0, 1, 8, 9, 4, 5, 12, 13);
        c[j + 1] = __builtin_shufflevector(a[j + 1], a[j + 3], 0, 1, 8, 9, 4, 5, 12, 13);
        c[j + 2] = __builtin_shufflevector(a[j], a[j + 2], 2, 3, 10, 11, 6, 7, 14, 15);
        c[j + 3] = __builtin_shufflevector(a[j + 1], a[j + 3], 2, 3, 10, 11, 6, 7, 14, 15);
    }
    // c[j] holds element j of rows 0-3 then element j + 4 of rows 0-3 (j < 4), of rows 4-7 (j >= 4).
#pragma GCC unroll 8
    for (int g = 0; g < G; ++g) {
        const int q = g & 3;
        v[g] = g < 4 ? __builtin_shufflevector(c[q], c[q + 4], 0, 1, 2, 3, 8, 9, 10, 11)
                     : __builtin_shufflevector(c[q], c[q + 4], 4, 5, 6, 7, 12, 13, 14, 15);
    }
    if (len < kLanes)
        for (int g = 0; g < G; ++g)
            for (int j = len; j < kLanes; ++j)
                v[g][j] = 0.0;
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

// The membership-weighted scatter of the samples [b, e) about the given means (K x n): per
// subclass the upper triangle b1 <= b2, row by row. Each subclass's sums take the samples in
// the same lanes and order as a loop over the samples would. With a fixed band count, the
// subclasses go a few at a time (scatterGroupsT); otherwise one at a time.
template <int NB, bool Shared, int G>
CLUSTER_INLINE void scatterGroupT(const Samples& S, const SampleColumns& columns, const SharedValues* shared,
                                  const double* means, int i0, std::int64_t b, std::int64_t e, double* out)
{
    constexpr int n = NB;
    constexpr int tri = n * (n + 1) / 2;
    alignas(64) Lane acc[G][tri] = {};
    auto lanes = [&](std::int64_t s, int len) CLUSTER_INLINE_LAMBDA {
        if constexpr (Shared)
            prefetchRows(*shared, false, s + kPrefetchSamples, e);
        const MembershipRows rows = Shared ? sharedRows(*shared, s, len) : storedRows(S, s, len);
        alignas(64) Lane xs[n];
        columns.load<n>(s, xs);
        alignas(64) Lane vs[G];
        if constexpr (Shared)
            transposedMemberships<G>(rows, i0, len, vs);
#pragma GCC unroll 16
        for (int g = 0; g < G; ++g) {
            const Lane v = Shared ? vs[g] : rowMemberships(rows, i0 + g, len);
            alignas(64) Lane d[n];
#pragma GCC unroll 16
            for (int k = 0; k < n; ++k)
                d[k] = xs[k] - means[(i0 + g) * n + k];
#pragma GCC unroll 16
            for (int b1 = 0; b1 < n; ++b1)
#pragma GCC unroll 16
                for (int b2 = b1; b2 < n; ++b2)
                    acc[g][b1 * n - b1 * (b1 - 1) / 2 + (b2 - b1)] += v * d[b1] * d[b2];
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

template <int NB, bool Shared>
CLUSTER_INLINE void scatterGroupsT(const Samples& S, const SampleColumns& columns, const SharedValues* shared,
                                   const double* means, int part, std::int64_t b, std::int64_t e, double* out)
{
    forGroups<kScatterGroup>(S.K, [&](auto G, int i0) CLUSTER_INLINE_LAMBDA {
        if (part < 0 || i0 == part * kScatterGroup)
            scatterGroupT<NB, Shared, decltype(G)::value>(S, columns, shared, means, i0, b, e, out);
    });
}

template <int NB, bool Shared>
CLUSTER_INLINE void scatterBlockT(const Samples& S, const SampleColumns& columns, const SharedValues* shared,
                                  const double* means, int part, std::int64_t b, std::int64_t e, double* out)
{
    if constexpr (NB > 0) {
        scatterGroupsT<NB, Shared>(S, columns, shared, means, part, b, e, out);
        return;
    }
    const int n = NB > 0 ? NB : S.n;
    const int K = S.K;
    const int tri = n * (n + 1) / 2;
    constexpr int kTri = NB > 0 ? NB * (NB + 1) / 2 : 1;
    LaneBuffer work(NB > 0 ? 0 : std::size_t(n + tri));
    alignas(64) Lane fixed[NB > 0 ? kTri + 2 * NB : 1];
    Lane* acc = NB > 0 ? fixed : work.data();
    Lane* d = NB > 0 ? fixed + kTri : work.data() + tri;
    for (int i = 0; i < K; ++i) {
        for (int t = 0; t < tri; ++t)
            acc[t] = Lane{};
        const double* mean = means + i * n;
        for (std::int64_t s = b; s < e; s += kLanes) {
            const int len = int(std::min<std::int64_t>(kLanes, e - s));
            const Lane v = Shared ? rowMemberships(sharedRows(*shared, s, len), i, len) : storedMemberships(S, i, s, len);
            for (int k = 0; k < n; ++k)
                d[k] = columns.lanes(k, s) - mean[k];
            for (int b1 = 0, t = 0; b1 < n; ++b1)
                for (int b2 = b1; b2 < n; ++b2, ++t)
                    acc[t] += v * d[b1] * d[b2];
        }
        foldLanes(acc, tri, out + i * tri);
    }
}

// Stores the lanes [0, count) at out (aligned) as whole cache lines, past the cache where the
// machine can.
CLUSTER_INLINE void streamLanes(const Lane* from, int count, double* out)
{
#if defined(__SSE2__)
    const double* f = reinterpret_cast<const double*>(from);
    for (int t = 0; t < count * kLanes; t += 2)
        _mm_stream_pd(out + t, _mm_load_pd(f + t));
#else
    Lane* to = reinterpret_cast<Lane*>(out);
    for (int t = 0; t < count; ++t)
        to[t] = from[t];
#endif
}

// The E step of the distinct values [b, e), b a multiple of kLanes: the operations of
// membershipBlockT, lane by lane, on the values in place of the samples, into v and l. With the
// sums on other threads next, a lane's memberships are put together value by value in scratch
// and streamed into v as K whole lines: each line was last read by other threads, and fetching
// it back for single stores would hold the loop up line by line.
template <int NB>
CLUSTER_INLINE void distinctBlockT(int nbands, const SharedValues& shared, const double* params, std::int64_t b,
                                   std::int64_t e)
{
    const int n = NB > 0 ? NB : nbands;
    const int K = shared.K;
    LaneBuffer work(std::size_t(2 * n + 3 * K + 1));
    Lane* xs = work.data();
    Lane* d = xs + n;
    Lane* dist = d + n;
    Lane* p = dist + K;
    Lane* rows = p + K; // K lanes: the lane's memberships, value by value
    Lane& terms = rows[K];
    for (std::int64_t u = b; u < e; u += kLanes) {
        const int len = int(std::min<std::int64_t>(kLanes, e - u));
        for (int k = 0; k < n; ++k)
            xs[k] = shared.values->lanes(k, u);
        Lane dmax, sum;
        laneTerms<NB>(params, n, K, len, xs, d, dist, p, dmax, sum);
        for (int j = 0; j < kLanes; ++j)
            terms[j] = j < len ? std::log(sum[j]) + dmax[j] : 0.0;
        for (int j = len; j < kLanes; ++j)
            sum[j] = 1.0;
        double* v = shared.v + std::size_t(u) * std::size_t(K);
        if (!shared.stream) {
            for (int i = 0; i < K; ++i) {
                const Lane m = p[i] / sum;
                for (int j = 0; j < kLanes; ++j)
                    v[j * K + i] = m[j];
            }
            *reinterpret_cast<Lane*>(shared.l + u) = terms;
            continue;
        }
        for (int i = 0; i < K; ++i) {
            const Lane m = p[i] / sum;
            for (int j = 0; j < kLanes; ++j) {
                const int f = j * K + i;
                rows[f / kLanes][f % kLanes] = m[j];
            }
        }
        streamLanes(rows, K, v);
        streamLanes(&terms, 1, shared.l + u);
    }
#if defined(__SSE2__)
    if (shared.stream)
        _mm_sfence(); // the streamed stores are seen before the block's end is
#endif
}

// The sums of membershipBlockT over the samples [b, e) from their values' terms (memberships
// are not written), each sum in the lanes and order of the sample loop: with a fixed band count
// up to five subclasses in one pass over the samples, otherwise subclass by subclass.
template <int NB, int G>
CLUSTER_INLINE void sharedSumsGroupT(const Samples& S, const SampleColumns& columns, const SharedValues& shared, int i0,
                                     std::int64_t b, std::int64_t e, double* out)
{
    constexpr int n = NB;
    const int K = S.K;
    alignas(64) Lane sums[G][n + 1] = {}; // per subclass: the weight, then the n moments
#pragma GCC unroll 16
    for (int g = 0; g < G; ++g)
#pragma GCC unroll 16
        for (int k = 0; k <= n; ++k)
            sums[g][k] = Lane{};
    // The first group also adds the log-likelihood terms, in sample order.
    const bool first = i0 == 0;
    const std::int32_t* index = shared.distinct->index();
    double likelihood = 0.0;
    auto lanes = [&](std::int64_t s, int len) CLUSTER_INLINE_LAMBDA {
        prefetchRows(shared, first, s + kPrefetchSamples, e);
        const MembershipRows rows = sharedRows(shared, s, len);
        if (first)
            for (int j = 0; j < len; ++j)
                likelihood += shared.l[index[s + j]];
        alignas(64) Lane xs[n];
        columns.load<n>(s, xs);
        alignas(64) Lane vs[G];
        transposedMemberships<G>(rows, i0, len, vs);
#pragma GCC unroll 16
        for (int g = 0; g < G; ++g) {
            const Lane v = vs[g];
            sums[g][0] += v;
#pragma GCC unroll 16
            for (int k = 0; k < n; ++k)
                sums[g][1 + k] += v * xs[k];
        }
    };
    forLanes(b, e, lanes);
    if (first)
        out[0] += likelihood;
    for (int g = 0; g < G; ++g) {
        foldLanes(sums[g], 1, out + 1 + i0 + g);
        foldLanes(sums[g] + 1, n, out + 1 + K + (i0 + g) * n);
    }
}

template <int NB>
CLUSTER_INLINE void sharedSumsBlockT(const Samples& S, const SampleColumns& columns, const SharedValues& shared,
                                     std::int64_t b, std::int64_t e, double* out)
{
    if constexpr (NB > 0) {
        forGroups<5>(S.K, [&](auto G, int i0) CLUSTER_INLINE_LAMBDA {
            sharedSumsGroupT<NB, decltype(G)::value>(S, columns, shared, i0, b, e, out);
        });
        return;
    }
    const int n = NB > 0 ? NB : S.n;
    const int K = S.K;
    LaneBuffer work(NB > 0 ? 0 : std::size_t(n + 1));
    alignas(64) Lane fixed[NB > 0 ? NB + 1 : 1];
    Lane* sums = NB > 0 ? fixed : work.data(); // the weight, then the n moments
    const std::int32_t* index = shared.distinct->index();
    double likelihood = 0.0;
    for (std::int64_t s = b; s < e; ++s)
        likelihood += shared.l[index[s]];
    out[0] += likelihood;
    for (int i = 0; i < K; ++i) {
        for (int k = 0; k <= n; ++k)
            sums[k] = Lane{};
        for (std::int64_t s = b; s < e; s += kLanes) {
            const int len = int(std::min<std::int64_t>(kLanes, e - s));
            const Lane v = rowMemberships(sharedRows(shared, s, len), i, len);
            sums[0] += v;
            for (int k = 0; k < n; ++k)
                sums[1 + k] += v * columns.lanes(k, s);
        }
        foldLanes(sums, 1, out + 1 + i);
        foldLanes(sums + 1, n, out + 1 + K + i * n);
    }
}

CLUSTER_LANES void distinctBlock3(int nbands, const SharedValues& shared, const double* params, std::int64_t b,
                                  std::int64_t e)
{
    distinctBlockT<3>(nbands, shared, params, b, e);
}
CLUSTER_LANES void distinctBlockN(int nbands, const SharedValues& shared, const double* params, std::int64_t b,
                                  std::int64_t e)
{
    distinctBlockT<0>(nbands, shared, params, b, e);
}
CLUSTER_LANES void sharedSumsBlock3(const Samples& S, const SampleColumns& columns, const SharedValues& shared,
                                    std::int64_t b, std::int64_t e, double* out)
{
    sharedSumsBlockT<3>(S, columns, shared, b, e, out);
}
CLUSTER_LANES void sharedSumsBlockN(const Samples& S, const SampleColumns& columns, const SharedValues& shared,
                                    std::int64_t b, std::int64_t e, double* out)
{
    sharedSumsBlockT<0>(S, columns, shared, b, e, out);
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
CLUSTER_LANES void scatterBlock3(const Samples& S, const SampleColumns& columns, const SharedValues* shared,
                                 const double* means, int part, std::int64_t b, std::int64_t e, double* out)
{
    if (shared)
        scatterBlockT<3, true>(S, columns, shared, means, part, b, e, out);
    else
        scatterBlockT<3, false>(S, columns, shared, means, part, b, e, out);
}
CLUSTER_LANES void scatterBlockN(const Samples& S, const SampleColumns& columns, const SharedValues* shared,
                                 const double* means, std::int64_t b, std::int64_t e, double* out)
{
    if (shared)
        scatterBlockT<0, true>(S, columns, shared, means, -1, b, e, out);
    else
        scatterBlockT<0, false>(S, columns, shared, means, -1, b, e, out);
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

void scatterBlock(const Samples& S, const SampleColumns& columns, const SharedValues* shared, const double* means,
                  int part, std::int64_t b, std::int64_t e, double* out)
{
    if (S.n == 3)
        scatterBlock3(S, columns, shared, means, part, b, e, out);
    else
        scatterBlockN(S, columns, shared, means, b, e, out);
}

// Runs block(b, e, part, partial) for every part of every fixed sample block in parallel, each
// partial starting at 0 (the parts of a block add to disjoint sums of its partial), and adds
// the partials (width doubles each) into total in block order.
template <class Block>
void blockSums(int N, int width, int parts, std::vector<double>& total, Block&& block)
{
    total.assign(std::size_t(width), 0.0);
    if (N <= 0)
        return;
    const std::int64_t blocks = (N + kSamplesPerBlock - 1) / kSamplesPerBlock;
    std::vector<double> partial(std::size_t(blocks) * std::size_t(width), 0.0);
    Tasks::parallelFor(0, blocks * parts, 1, [&](std::int64_t first, std::int64_t last) {
        for (std::int64_t item = first; item < last; ++item) {
            const std::int64_t k = item / parts;
            const std::int64_t b = k * kSamplesPerBlock;
            block(b, std::min<std::int64_t>(N, b + kSamplesPerBlock), int(item % parts),
                  partial.data() + std::size_t(k) * std::size_t(width));
        }
    });
    for (std::int64_t k = 0; k < blocks; ++k)
        for (int j = 0; j < width; ++j)
            total[std::size_t(j)] += partial[std::size_t(k) * std::size_t(width) + std::size_t(j)];
}

template <class Block>
void blockSums(int N, int width, std::vector<double>& total, Block&& block)
{
    blockSums(N, width, 1, total, [&](std::int64_t b, std::int64_t e, int, double* out) { block(b, e, out); });
}

// The E step over all samples: memberships, and into `sums` the log-likelihood, the weight
// sums and the weighted sample sums (layout of membershipBlock). The log-likelihood is 0 when
// there are no samples or subclasses.
void membershipStep(ClassSig* c, int n, const SampleColumns& columns, std::vector<double>& sums,
                    SharedValues* shared)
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
        Tasks::parallelFor(0, shared->U, kValuesPerBlock, [&](std::int64_t b, std::int64_t e) {
            if (n == 3)
                distinctBlock3(n, *shared, params.data(), b, e);
            else
                distinctBlockN(n, *shared, params.data(), b, e);
        });
        blockSums(S.N, width, sums, [&](std::int64_t b, std::int64_t e, double* out) {
            if (n == 3)
                sharedSumsBlock3(S, columns, *shared, b, e, out);
            else
                sharedSumsBlockN(S, columns, *shared, b, e, out);
        });
        return;
    }
    blockSums(S.N, width, sums, [&](std::int64_t b, std::int64_t e, double* out) {
        membershipBlock(S, params.data(), b, e, out);
    });
}

// The memberships of the last E step of shared values into the class data, where an E step
// sample by sample leaves them: each refinement writes the columns of its subclasses.
void storeMemberships(ClassSig* c, const SharedValues& shared)
{
    const int K = shared.K;
    if (K < 1 || c->sampleCount < 1)
        return;
    double* m = c->memberships[0];
    const int stride = c->membershipColumns;
    const std::int32_t* index = shared.distinct->index();
    Tasks::parallelFor(0, c->sampleCount, kSamplesPerBlock, [&](std::int64_t b, std::int64_t e) {
        for (std::int64_t s = b; s < e; ++s)
            for (int i = 0; i < K; ++i)
                m[s * stride + i] = shared.row(index[s])[i];
    });
}

// EM until the log-likelihood stops rising; returns the description length.
double refine(ClassSig* c, int n, int full, double minVariance, FitWork& w, const SampleColumns& columns,
              SharedValues* shared)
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
    membershipStep(c, n, columns, sums, shared);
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
        const Samples S(c, n);
        blockSums(N, K * tri, scatterParts(n, K), scatter, [&](std::int64_t b, std::int64_t e, int part, double* out) {
            scatterBlock(S, columns, shared, means.data(), part, b, e, out);
        });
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
        membershipStep(c, n, columns, sums, shared);
        const double next = sums[0];
        gain = next - likelihood;
        likelihood = next;
        // Written as "go on while the gain is above epsilon" so that a NaN gain stops.
    } while (gain > epsilon);
    if (shared)
        storeMemberships(c, *shared);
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
    std::unique_ptr<LaneBuffer> terms;
    if (distinct && !distinct->empty()) {
        shared.distinct = distinct.get();
        shared.U = distinct->count();
        valueColumns = std::make_unique<SampleColumns>(distinct->values(), shared.U, n);
        shared.values = valueColumns.get();
        // Whole lanes of values (the E step fills them).
        const std::size_t lanes = std::size_t((shared.U + kLanes - 1) / kLanes);
        // One lane more, cleared: the sample loops load kLanes doubles from any membership.
        memberships = std::make_unique<LaneBuffer>(lanes * std::size_t(K) + 1, false);
        memberships->data()[lanes * std::size_t(K)] = Lane{};
        terms = std::make_unique<LaneBuffer>(lanes, false);
        shared.v = memberships->doubles();
        shared.l = terms->doubles();
        shared.stream = Tasks::threadCount() > 1;
    }
    SharedValues* sharing = shared.distinct ? &shared : nullptr;
    const SampleColumns columns(N > 0 ? c->samples[0] : nullptr, N, n);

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

    double lowest = refine(c, n, full, minVariance, w, columns, sharing);
    copyClass(best, c, n);

    if (desired != 0) {
        while (c->subclassCount > desired && c->subclassCount >= 1) {
            mergeClosest(c, w);
            refine(c, n, full, minVariance, w, columns, sharing);
            copyClass(best, c, n);
        }
    } else {
        while (c->subclassCount > 1) {
            mergeClosest(c, w);
            const double criterion = refine(c, n, full, minVariance, w, columns, sharing);
            if (criterion < lowest) {
                lowest = criterion;
                copyClass(best, c, n);
            }
        }
    }
    copyClass(c, best, n);
    return result;
}

} // namespace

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
