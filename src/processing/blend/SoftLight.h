#pragma once

#include "processing/blend/CombinerFn.h"

namespace Tavno::DataStorage {

// The Soft Light blend mode (layer mode 31): the soft light of the W3C compositing model,
// darkening under a top below 1/2 and lightening above it; N is evaluated in single precision
// on every scale.
// The frame (CombinerFn.h) does everything else.
struct internalFuncSoftLight;

template <int R, int Cb, int Ab, int Cs, int As>
class DataProcessing_soft_light : public DataProcessing_combiner_fn<internalFuncSoftLight, R, Cb, Ab, Cs, As> {
public:
    ~DataProcessing_soft_light() override;
};

// Codes R, Cb, Ab, Cs, As, each -1, -2 or -3. Unequal Cb and Ab are fatal ("Assert x1
// channelType same as a1 channelType\n"); another code logs "( %d, %d, %d ) unsupported
// parameters type\n" with R, Cb and Cs and gives null.
Tavno::SmartPtr<BaseDataProcessing> GetDataProcessing_soft_light(int r, int cb, int ab, int cs, int as);

} // namespace Tavno::DataStorage
