#pragma once

#include "processing/BaseDataProcessing.h"

namespace Tavno::Document::FileFormat {

// x * gain limited to 1 at the top; negative values stay. Float in and out.
class ProcessingWhiteBalance : public Tavno::DataStorage::BaseDataProcessing {
public:
    explicit ProcessingWhiteBalance(float gain) : gain_(gain) { }

    int ArgumentType(int i) const override;
    void Do(void* result, const void* input, const Tavno::Detail::SizeT<int>& size, int tile) const override;

private:
    float gain_;
};

} // namespace Tavno::Document::FileFormat
