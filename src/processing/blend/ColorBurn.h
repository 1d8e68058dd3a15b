#pragma once

#include "processing/blend/CombinerFn.h"

namespace Tavno::DataStorage {

// The Color Burn blend mode (layer mode 12): B = 1 - min(1, (1 - Cb) / Cs); for a top of 0,
// 1 over a full base and 0 over any other.
// The frame (CombinerFn.h) does everything else.
struct internalFuncColorBurn;

template <int R, int Cb, int Ab, int Cs, int As>
class DataProcessing_color_burn : public DataProcessing_combiner_fn<internalFuncColorBurn, R, Cb, Ab, Cs, As> {
public:
    ~DataProcessing_color_burn() override;
};

// Codes R, Cb, Ab, Cs, As, each -1, -2 or -3. Unequal Cb and Ab are fatal ("Assert x1
// channelType same as a1 channelType\n"); another code logs "( %d, %d, %d ) unsupported
// parameters type\n" with R, Cb and Cs and gives null.
Tavno::SmartPtr<BaseDataProcessing> GetDataProcessing_color_burn(int r, int cb, int ab, int cs, int as);

} // namespace Tavno::DataStorage
