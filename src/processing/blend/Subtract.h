#pragma once

#include "processing/blend/CombinerFn.h"

namespace Tavno::DataStorage {

// The Subtract blend mode (layer mode 42): B = Cb - Cs where the base is the greater, else 0.
// The frame (CombinerFn.h) does everything else.
struct internalFuncSubtract;

template <int R, int Cb, int Ab, int Cs, int As>
class DataProcessing_subtract : public DataProcessing_combiner_fn<internalFuncSubtract, R, Cb, Ab, Cs, As> {
public:
    ~DataProcessing_subtract() override;
};

// Codes R, Cb, Ab, Cs, As, each -1, -2 or -3. Unequal Cb and Ab are fatal ("Assert x1
// channelType same as a1 channelType\n"); another code logs "( %d, %d, %d ) unsupported
// parameters type\n" with R, Cb and Cs and gives null.
Tavno::SmartPtr<BaseDataProcessing> GetDataProcessing_subtract(int r, int cb, int ab, int cs, int as);

} // namespace Tavno::DataStorage
