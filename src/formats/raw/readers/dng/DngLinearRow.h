#pragma once

#include "formats/raw/development/ProcessingLinearize.h"

namespace Tavno::Document::FileFormat {

// A row piece of a mosaic of one sample a pixel, stored straight into the rows of N float
// channels: each sample less its black deltas (clamped to 0 .. 65535) through the rule of its
// colour at its colour's site, every other channel the rule of 0 there, as LinearSample gives
// them bit for bit; and each sample counted by colour and table index. Samples past the table's
// last entry share its count, as they share its value.
//
// The rules share one table and differ in black only. Eight samples at a time where the
// processor has AVX2, one by one otherwise, with the same float operations; the entries of a
// table that holds the plain ramp (as most files have) are computed there instead of gathered.
template <int N>
class DngLinearRow {
public:
    // rules: N rules of one table.
    explicit DngLinearRow(const LinearSample* rules);

    // Counts a colour has: bins [c * binsPerColour(), (c + 1) * binsPerColour()) are colour c's,
    // by table index.
    unsigned int binsPerColour() const { return last_ + 1u; }

    // The w samples from in, colours[i] (below N) the channel of sample i; deltaH: w column
    // deltas, each less deltaV too, or null when the image has no deltas (deltaV unused).
    // out[k] receives w floats of channel k, past the caches when stream is set (where w is a
    // multiple of 8 and out[k] 32-byte aligned; the caller fences). bins: the counts above.
    void store(const unsigned short* in, const short* deltaH, int deltaV, const unsigned char* colours, unsigned int w,
               float* const* out, bool stream, unsigned int* bins) const;

    // The channels (bit k for channel k) whose rows store ends up holding two different values
    // for these w samples: a site of another colour (the rule of 0) and a site of k whose
    // value is not that. Arguments as store's.
    unsigned int mixedChannels(const unsigned short* in, const short* deltaH, int deltaV, const unsigned char* colours,
                               unsigned int w) const;

    // Tests compare both paths: false keeps every N to the one-by-one one.
    static void setVectorAllowed(bool allowed);

private:
    void storeScalar(const unsigned short* in, const short* deltaH, int deltaV, const unsigned char* colours,
                     unsigned int from, unsigned int to, float* const* out, unsigned int* bins) const;
    void storeVector(const unsigned short* in, const short* deltaH, int deltaV, const unsigned char* colours,
                     unsigned int w, float* const* out, bool stream, unsigned int* bins) const;

    const float* table_;
    unsigned int last_;
    // The table is the ramp i / last, each entry float(i * ramp_) in double: computed, not looked up.
    bool ramp_ = false;
    double rampScale_ = 0.0;
    float black_[8] = {};
    float zero_[N] = {};
};

} // namespace Tavno::Document::FileFormat
