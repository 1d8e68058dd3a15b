#pragma once

#include "processing/blend/CombinerFn.h"

namespace Tavno::DataStorage {

// Plus without the clip of the blend value: the two alpha-weighted colours are added and only
// their sum is limited to full, N = min(1, Ab Cb + As' Cs). No layer mode uses it.
// The frame (CombinerFn.h) does everything else.
struct internalFuncPlusNoclip;

template <int R, int Cb, int Ab, int Cs, int As>
class DataProcessing_plus_noclip : public DataProcessing_combiner_fn<internalFuncPlusNoclip, R, Cb, Ab, Cs, As> {
public:
    ~DataProcessing_plus_noclip() override;
};

// Codes R, Cb, Ab, Cs, As, each -1, -2 or -3. Unequal Cb and Ab are fatal ("Assert x1
// channelType same as a1 channelType\n"); another code logs "( %d, %d, %d ) unsupported
// parameters type\n" with R, Cb and Cs and gives null.
Tavno::SmartPtr<BaseDataProcessing> GetDataProcessing_plus_noclip(int r, int cb, int ab, int cs, int as);

} // namespace Tavno::DataStorage
