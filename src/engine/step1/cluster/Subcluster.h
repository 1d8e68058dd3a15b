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
// Uses process-wide work records: one caller at a time. Throws std::bad_alloc when memory
// runs out; the work records are then freed and the set is left for I_TermSigSet.
int subcluster(SigSet* s, int classIndex, int desired, int fullCovariance, double minVariance, int* maxSubclasses);

// Frees the process-wide work records (they are made again on the next call).
void clusterReleaseWorkStorage();

} // namespace Tavno::Cluster
