#pragma once

#include "processing/blend/CombinerFn.h"

namespace Tavno::DataStorage {

// The Divide blend mode (layer mode 43): B = Cb / Cs where Cb < Cs, else 1 (a top of 0 included).
// The frame (CombinerFn.h) does everything else.
struct internalFuncDivide;

template <int R, int Cb, int Ab, int Cs, int As>
class DataProcessing_divide : public DataProcessing_combiner_fn<internalFuncDivide, R, Cb, Ab, Cs, As> {
public:
    ~DataProcessing_divide() override;
};

// Codes R, Cb, Ab, Cs, As, each -1, -2 or -3. Unequal Cb and Ab are fatal ("Assert x1
// channelType same as a1 channelType\n"); another code logs "( %d, %d, %d ) unsupported
// parameters type\n" with R, Cb and Cs and gives null.
Tavno::SmartPtr<BaseDataProcessing> GetDataProcessing_divide(int r, int cb, int ab, int cs, int as);

} // namespace Tavno::DataStorage
