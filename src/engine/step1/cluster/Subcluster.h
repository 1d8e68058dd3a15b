#pragma once

#include "engine/step1/cluster/SigSet.h"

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

// Whether fits evaluate the E step once per distinct sample value (the default) where the
// samples repeat a lot, or once per sample. Both give the same bits; for tests and benchmarks.
// Precondition: no fit is running.
void setEqualSampleSharing(bool on);

} // namespace Tavno::Cluster
