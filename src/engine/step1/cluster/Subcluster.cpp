#include "engine/step1/cluster/Subcluster.h"

#include "engine/step1/cluster/ClusterMatrix.h"
#include "engine/step1/cluster/ClusterMemory.h"

#include <cmath>
#include <new>
#include <stdexcept>

namespace Tavno::Cluster {

namespace {

// 2 pi with nine decimals, as the densities were always normalised.
constexpr double kTwoPi = 6.283185308;

// Process-wide work records: the best class so far, the inversion work storage of the
// constant update and the merge scratch. Made on first use; a different band count remakes
// them (they are sized by it).
struct WorkRecords {
    bool ready = false;
    int nbands = -1;
    SigSet best{};
    int* pivots = nullptr;
    double** work = nullptr;
    double* column = nullptr;
    ClassSig scratch{};
};

WorkRecords g_work;

void freeWork()
{
    if (g_work.ready || g_work.best.classCount > 0)
        I_TermSigSet(&g_work.best);
    G_free_ivector(g_work.pivots);
    G_free_matrix(g_work.work);
    G_free_vector(g_work.column);
    g_work.pivots = nullptr;
    g_work.work = nullptr;
    g_work.column = nullptr;
    I_FreeSubSigs(&g_work.scratch);
    g_work.scratch = ClassSig{};
    g_work.ready = false;
    g_work.nbands = -1;
}

void prepareWork(int nbands)
{
    if (g_work.ready && g_work.nbands == nbands)
        return;
    freeWork();
    I_InitSigSet(&g_work.best);
    I_SigSetNBands(&g_work.best, nbands);
    I_NewClassSig(&g_work.best);
    g_work.pivots = G_alloc_ivector(nbands);
    g_work.work = G_alloc_matrix(nbands, nbands);
    g_work.column = G_alloc_vector(nbands);
    I_ReserveSubSigs(&g_work.scratch, 1, nbands);
    g_work.scratch.subclassCount = 1;
    g_work.nbands = nbands;
    g_work.ready = true;
}

void updateConstant(SubSig& sub, int n)
{
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            sub.inverse[i][j] = sub.covar[i][j];
    double mantissa = 0.0;
    int exponent = 0;
    // A singular matrix reports a zero determinant; the result is not examined.
    clust_invert(sub.inverse, n, &mantissa, &exponent, g_work.pivots, g_work.work, g_work.column);
    sub.constant = -0.5 * std::log(mantissa) - (n / 2.0) * std::log(kTwoPi) - 0.5 * exponent * std::log(10.0);
}

void updateConstants(ClassSig* c, int n)
{
    for (int i = 0; i < c->subclassCount; ++i)
        updateConstant(c->subSigs[i], n);
}

void normalisePi(ClassSig* c)
{
    double sum = 0.0;
    for (int i = 0; i < c->subclassCount; ++i)
        sum += c->subSigs[i].pi;
    for (int i = 0; i < c->subclassCount; ++i)
        c->subSigs[i].pi = sum > 0.0 ? c->subSigs[i].pi / sum : 0.0;
}

// The E step: memberships of every sample; returns the log-likelihood.
double membershipStep(ClassSig* c, int n)
{
    const int K = c->subclassCount;
    if (c->sampleCount < 1 || K < 1)
        return 0.0;
    double diff[64];
    double local[64];
    double* dist = K <= 64 ? local : nullptr;
    double* heap = nullptr;
    if (!dist) {
        heap = G_alloc_vector(K);
        dist = heap;
    }
    double likelihood = 0.0;
    for (int s = 0; s < c->sampleCount; ++s) {
        const double* x = c->samples[s];
        double* p = c->memberships[s];
        double dmax = 0.0;
        bool first = true;
        for (int i = 0; i < K; ++i) {
            const SubSig& sub = c->subSigs[i];
            double q = 0.0;
            for (int b = 0; b < n; ++b)
                diff[b] = x[b] - sub.means[b];
            for (int b1 = 0; b1 < n; ++b1)
                for (int b2 = 0; b2 < n; ++b2)
                    q += diff[b1] * sub.inverse[b1][b2] * diff[b2];
            dist[i] = -0.5 * q + sub.constant;
            // The reference maximum is taken over subclasses that can carry weight, so that
            // a subclass left with pi 0 cannot drive every membership to 0.
            if (sub.pi > 0.0 && (first || dist[i] > dmax)) {
                dmax = dist[i];
                first = false;
            }
        }
        if (first) {
            dmax = dist[0];
            for (int i = 1; i < K; ++i)
                if (dist[i] > dmax)
                    dmax = dist[i];
        }
        double sum = 0.0;
        for (int i = 0; i < K; ++i) {
            p[i] = std::exp(dist[i] - dmax) * c->subSigs[i].pi;
            sum += p[i];
        }
        likelihood += std::log(sum) + dmax;
        for (int i = 0; i < K; ++i)
            p[i] /= sum;
    }
    G_free_vector(heap);
    return likelihood;
}

int parameterCount(int n, int full)
{
    return full ? n + n * (n + 1) / 2 + 1 : 2 * n + 1;
}

// EM until the log-likelihood stops rising; returns the description length.
double refine(ClassSig* c, int n, int full, double minVariance)
{
    const int K = c->subclassCount;
    const int N = c->sampleCount;
    if (K < 1)
        return 0.0;
    const double Nn = double(N) * double(n);
    const double epsilon = parameterCount(n, full) * std::log(Nn) * 0.01;
    double likelihood = membershipStep(c, n);
    double gain;
    do {
        for (int i = 0; i < K; ++i) {
            SubSig& sub = c->subSigs[i];
            double w = 0.0;
            for (int s = 0; s < N; ++s)
                w += c->memberships[s][i];
            sub.weight = w;
            sub.pi = w;
        }
        for (int i = 0; i < K; ++i) {
            SubSig& sub = c->subSigs[i];
            // A subclass that lost every sample keeps its last mean and covariance and
            // proportion 0 instead of becoming 0/0.
            if (!(sub.weight > 0.0)) {
                sub.weight = 0.0;
                sub.pi = 0.0;
                continue;
            }
            for (int b = 0; b < n; ++b) {
                double m = 0.0;
                for (int s = 0; s < N; ++s)
                    m += c->memberships[s][i] * c->samples[s][b];
                sub.means[b] = m / sub.weight;
            }
            for (int b1 = 0; b1 < n; ++b1)
                for (int b2 = b1; b2 < n; ++b2) {
                    double v = 0.0;
                    for (int s = 0; s < N; ++s)
                        v += c->memberships[s][i] * (c->samples[s][b1] - sub.means[b1]) *
                             (c->samples[s][b2] - sub.means[b2]);
                    v /= sub.weight;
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
        updateConstants(c, n);
        const double next = membershipStep(c, n);
        gain = next - likelihood;
        likelihood = next;
        // Written as "go on while the gain is above epsilon" so that a NaN gain stops.
    } while (gain > epsilon);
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

void mergeClosest(ClassSig* c, int n)
{
    const int K = c->subclassCount;
    if (K < 2)
        return;
    SubSig& m = g_work.scratch.subSigs[0];
    int bestI = 0;
    int bestJ = 1;
    double minLoss = 0.0;
    bool first = true;
    for (int i = 0; i < K - 1; ++i)
        for (int j = i + 1; j < K; ++j) {
            const SubSig& a = c->subSigs[i];
            const SubSig& b = c->subSigs[j];
            mergeInto(m, a, b, n);
            updateConstant(m, n);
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
    updateConstants(c, n);
    normalisePi(c);
}

int fit(SigSet* s, int classIndex, int desired, int full, double minVariance, int* maxSubclasses)
{
    const int n = s->nbands;
    prepareWork(n);
    ClassSig* c = &s->classes[classIndex];
    ClassSig* best = &g_work.best.classes[0];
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

    // Overall statistics of the samples.
    double mean[64] = {};
    double R[64][64] = {};
    if (N > 0) {
        for (int b = 0; b < n; ++b) {
            double m = 0.0;
            for (int k = 0; k < N; ++k)
                m += c->samples[k][b];
            mean[b] = m / N;
        }
        for (int b1 = 0; b1 < n; ++b1)
            for (int b2 = 0; b2 < n; ++b2) {
                double v = 0.0;
                for (int k = 0; k < N; ++k)
                    v += c->samples[k][b1] * c->samples[k][b2];
                R[b1][b2] = v / N - mean[b1] * mean[b2];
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
    updateConstants(c, n);
    normalisePi(c);

    double lowest = refine(c, n, full, minVariance);
    copyClass(best, c, n);

    if (desired != 0) {
        while (c->subclassCount > desired && c->subclassCount >= 1) {
            mergeClosest(c, n);
            refine(c, n, full, minVariance);
            copyClass(best, c, n);
        }
    } else {
        while (c->subclassCount > 1) {
            mergeClosest(c, n);
            const double criterion = refine(c, n, full, minVariance);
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

int subcluster(SigSet* s, int classIndex, int desired, int fullCovariance, double minVariance, int* maxSubclasses)
{
    // The fixed work arrays above hold up to 64 bands (the text reader's limit too).
    if (s->nbands < 0 || s->nbands > 64 || classIndex < 0 || classIndex >= s->classCount)
        throw std::out_of_range("subcluster: band count or class index out of range");
    try {
        return fit(s, classIndex, desired, fullCovariance, minVariance, maxSubclasses);
    } catch (...) {
        clusterReleaseWorkStorage();
        throw;
    }
}

void clusterReleaseWorkStorage()
{
    freeWork();
}

} // namespace Tavno::Cluster
