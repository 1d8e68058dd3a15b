#pragma once

#include "engine/step1/cluster/SigSet.h"

#include <cstddef>

namespace Tavno::Cluster {

// Fits the subclasses of class classIndex of s to its samples by expectation-maximisation.
// On entry the class holds its samples and its starting subclasses (the most tried).
// desired: the subclass count wanted (0: chosen by the description length); fullCovariance
// non-zero keeps full covariance matrices, zero their diagonals; minVariance is added to every
// diagonal element. *maxSubclasses gets the largest count the samples support. Returns 0, or
// -2 when the class had more starting subclasses than the samples support (the count is then
// lowered and the fit still done).
//
// Each call owns its work records, so different classes (of one set or of several) may be
// fitted at the same time; one class is fitted by one call at a time. The sums over the
// samples run on the task scheduler's threads in fixed blocks added in block order: the fit is
// the same on any thread count. Throws std::bad_alloc when memory runs out; the set is then
// left for I_TermSigSet.
int subcluster(SigSet* s, int classIndex, int desired, int fullCovariance, double minVariance, int* maxSubclasses);

// Whether fits evaluate the E step and the sums once per distinct sample value, weighted by its
// sample count (the default), where the samples repeat a lot, or once per sample. The two agree
// up to rounding; for tests and benchmarks. Precondition: no fit is running.
void setEqualSampleSharing(bool on);

// e^x for x[0 .. count) into out, as the fits compute the memberships: within 1 ulp of the
// exact value, +0 below -746, the same bits on every machine.
void fitExponentials(const double* x, double* out, std::size_t count);

// ln x for x[0 .. count) into out, as the fits compute the log-likelihood: within 1 ulp, the
// same bits on every machine.
void fitLogarithms(const double* x, double* out, std::size_t count);

} // namespace Tavno::Cluster
