#pragma once

#include "processing/blend/CombinerFn.h"

namespace Tavno::DataStorage {

// The Lighten blend mode (layer mode 20, and Darken's on CMYK inks): B = max(Cb, Cs).
// The frame (CombinerFn.h) does everything else.
struct internalFuncLighten;

template <int R, int Cb, int Ab, int Cs, int As>
class DataProcessing_lighten : public DataProcessing_combiner_fn<internalFuncLighten, R, Cb, Ab, Cs, As> {
public:
    ~DataProcessing_lighten() override;
};

// Codes R, Cb, Ab, Cs, As, each -1, -2 or -3. Unequal Cb and Ab are fatal ("Assert x1
// channelType same as a1 channelType\n"); another code logs "( %d, %d, %d ) unsupported
// parameters type\n" with R, Cb and Cs and gives null.
Tavno::SmartPtr<BaseDataProcessing> GetDataProcessing_lighten(int r, int cb, int ab, int cs, int as);

} // namespace Tavno::DataStorage
