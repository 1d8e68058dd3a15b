#pragma once

#include "processing/blend/CombinerFn.h"

namespace Tavno::DataStorage {

// The Screen blend mode (layer mode 21, and Multiply's on CMYK inks):
// B = Cb + Cs - Cb Cs.
// The frame (CombinerFn.h) does everything else.
struct internalFuncScreen;

template <int R, int Cb, int Ab, int Cs, int As>
class DataProcessing_screen : public DataProcessing_combiner_fn<internalFuncScreen, R, Cb, Ab, Cs, As> {
public:
    ~DataProcessing_screen() override;
};

// Codes R, Cb, Ab, Cs, As, each -1, -2 or -3. Unequal Cb and Ab are fatal ("Assert x1
// channelType same as a1 channelType\n"); another code logs "( %d, %d, %d ) unsupported
// parameters type\n" with R, Cb and Cs and gives null.
Tavno::SmartPtr<BaseDataProcessing> GetDataProcessing_screen(int r, int cb, int ab, int cs, int as);

} // namespace Tavno::DataStorage
