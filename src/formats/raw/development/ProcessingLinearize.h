#pragma once

#include "processing/BaseDataProcessing.h"

#include <vector>

namespace Tavno::Document::FileFormat {

// The rule of one sample: v to max(0, table[min(v, last)] - black).
struct LinearSample {
    // The entry count as a 16-bit value: a 65,536-entry table ends at index 65535.
    LinearSample(const std::vector<float>& table, float black)
        : table(table.data()), last(static_cast<unsigned short>(table.size() - 1)), black(black)
    {
    }
    float operator()(unsigned short s) const
    {
        const float linear = table[s < last ? s : last] - black;
        return linear > 0.0f ? linear : 0.0f;
    }

    const float* table;
    unsigned short last;
    float black;
};

// Stored 16-bit sample v to max(0, table[min(v, last)] - black) as a float, last the table's
// final index; nothing limits the top. The table must hold at least one entry.
class ProcessingLinearize : public Tavno::DataStorage::BaseDataProcessing {
public:
    ProcessingLinearize(const std::vector<float>& table, float black) : table_(table), black_(black) { }

    // 0 (result) float, 1 (input) 16-bit.
    int ArgumentType(int i) const override;
    void Do(void* result, const void* input, const Tavno::Detail::SizeT<int>& size, int tile) const override;

private:
    const std::vector<float>& table_;
    float black_;
};

} // namespace Tavno::Document::FileFormat
