#pragma once

#include "processing/blend/CombinerFn.h"

namespace Tavno::DataStorage {

// The Linear Dodge blend mode (layer mode 23, blended as complements on CMYK inks):
// B = min(1, Cb + Cs).
// The frame (CombinerFn.h) does everything else.
struct internalFuncPlus;

template <int R, int Cb, int Ab, int Cs, int As>
class DataProcessing_plus : public DataProcessing_combiner_fn<internalFuncPlus, R, Cb, Ab, Cs, As> {
public:
    ~DataProcessing_plus() override;
};

// Codes R, Cb, Ab, Cs, As, each -1, -2 or -3. Unequal Cb and Ab are fatal ("Assert x1
// channelType same as a1 channelType\n"); another code logs "( %d, %d, %d ) unsupported
// parameters type\n" with R, Cb and Cs and gives null.
Tavno::SmartPtr<BaseDataProcessing> GetDataProcessing_plus(int r, int cb, int ab, int cs, int as);

} // namespace Tavno::DataStorage
