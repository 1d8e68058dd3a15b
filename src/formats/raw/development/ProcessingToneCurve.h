#pragma once

#include "processing/BaseDataProcessing.h"

#include <vector>

namespace Tavno::Document::FileFormat {

// Float x to 16 bits through the curve: x limited to 0 .. 1 by the branch-free clamp, entry
// x * (n - 1) truncated (no interpolation), times 65535 truncated and limited to 0 .. 65535. An
// input that is not a number reads entry 0. The curve must hold at least one entry.
class ProcessingToneCurve : public Tavno::DataStorage::BaseDataProcessing {
public:
    explicit ProcessingToneCurve(const std::vector<float>& curve) : curve_(curve) { }

    // 0 (result) 16-bit, 1 (input) float.
    int ArgumentType(int i) const override;
    void Do(void* result, const void* input, const Tavno::Detail::SizeT<int>& size, int tile) const override;

private:
    const std::vector<float>& curve_;
};

} // namespace Tavno::Document::FileFormat
