#pragma once

#include "processing/blend/CombinerFn.h"

namespace Tavno::DataStorage {

// The Color Dodge blend mode (layer mode 22, and Color Burn's on CMYK inks):
// B = min(1, Cb / (1 - Cs)); for a full top, 0 over a base of 0 and 1 over any other.
// The frame (CombinerFn.h) does everything else.
struct internalFuncColorDodge;

template <int R, int Cb, int Ab, int Cs, int As>
class DataProcessing_color_dodge : public DataProcessing_combiner_fn<internalFuncColorDodge, R, Cb, Ab, Cs, As> {
public:
    ~DataProcessing_color_dodge() override;
};

// Codes R, Cb, Ab, Cs, As, each -1, -2 or -3. Unequal Cb and Ab are fatal ("Assert x1
// channelType same as a1 channelType\n"); another code logs "( %d, %d, %d ) unsupported
// parameters type\n" with R, Cb and Cs and gives null.
Tavno::SmartPtr<BaseDataProcessing> GetDataProcessing_color_dodge(int r, int cb, int ab, int cs, int as);

} // namespace Tavno::DataStorage
