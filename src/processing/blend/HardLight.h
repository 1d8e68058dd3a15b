#pragma once

#include "processing/blend/CombinerFn.h"

namespace Tavno::DataStorage {

// The Hard Light blend mode (layer mode 32): B = 2 Cb Cs where Cs <= 1/2, else
// 1 - 2 (1 - Cb)(1 - Cs), the side chosen on the premultiplied top.
// The frame (CombinerFn.h) does everything else.
struct internalFuncHardLight;

template <int R, int Cb, int Ab, int Cs, int As>
class DataProcessing_hard_light : public DataProcessing_combiner_fn<internalFuncHardLight, R, Cb, Ab, Cs, As> {
public:
    ~DataProcessing_hard_light() override;
};

// Codes R, Cb, Ab, Cs, As, each -1, -2 or -3. Unequal Cb and Ab are fatal ("Assert x1
// channelType same as a1 channelType\n"); another code logs "( %d, %d, %d ) unsupported
// parameters type\n" with R, Cb and Cs and gives null.
Tavno::SmartPtr<BaseDataProcessing> GetDataProcessing_hard_light(int r, int cb, int ab, int cs, int as);

} // namespace Tavno::DataStorage
