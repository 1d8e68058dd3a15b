#pragma once

#include "processing/blend/CombinerFn.h"

namespace Tavno::DataStorage {

// The Overlay blend mode (layer mode 30): B = 2 Cb Cs where Cb <= 1/2, else
// 1 - 2 (1 - Cb)(1 - Cs), the side chosen on the premultiplied base. Hard light with the two
// layers exchanged.
// The frame (CombinerFn.h) does everything else.
struct internalFuncOverlay;

template <int R, int Cb, int Ab, int Cs, int As>
class DataProcessing_overlay : public DataProcessing_combiner_fn<internalFuncOverlay, R, Cb, Ab, Cs, As> {
public:
    ~DataProcessing_overlay() override;
};

// Codes R, Cb, Ab, Cs, As, each -1, -2 or -3. Unequal Cb and Ab are fatal ("Assert x1
// channelType same as a1 channelType\n"); another code logs "( %d, %d, %d ) unsupported
// parameters type\n" with R, Cb and Cs and gives null.
Tavno::SmartPtr<BaseDataProcessing> GetDataProcessing_overlay(int r, int cb, int ab, int cs, int as);

} // namespace Tavno::DataStorage
