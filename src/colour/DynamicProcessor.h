#pragma once

#include "colour/PixelFormatWord.h"
#include "colour/XForm.h"

#include <cstdint>

namespace Tavno::CMM {

// Runs a transform over packed pixels with the sample adapters of two converters, chosen
// from the two pixel-format words: unpack to 16-bit words, the transform's routine, carry
// the extra channels, pack.
template <class InputConv, class OutputConv>
class tDynamicProcessor : public InputConv, public OutputConv {
public:
    // Room for the largest word (15 colours, 7 extras) and the four words every routine
    // may write.
    static constexpr int kWords = 32;

    tDynamicProcessor(CMM_PF inputFormat, CMM_PF outputFormat)
        : InputConv(inputFormat)
        , OutputConv(outputFormat)
    {
    }

    // The transform must be valid. A converter without an adapter converts nothing; so
    // does a count of 0 or less.
    void _Do(const void* source, void* destination, int count, const cXForm* transform) const
    {
        if (count <= 0 || !InputConv::Adapter() || !OutputConv::Adapter() || !transform || !transform->IsValid())
            return;
        const int nIn = PF::Colours(InputConv::Format()), eIn = PF::Extras(InputConv::Format());
        const int nOut = PF::Colours(OutputConv::Format()), eOut = PF::Extras(OutputConv::Format());
        const int bIn = nIn > 3 ? nIn : 3;
        std::uint16_t in[kWords] = {};
        std::uint16_t out[kWords] = {};
        for (int k = bIn + eIn; k < bIn + eOut; ++k)
            in[k] = 65535;
        const cXForm::Routine routine = transform->MainRoutine();
        const void* s = source;
        void* d = destination;
        for (int i = 0; i < count; ++i) {
            s = InputConv::Unpack(s, in, nIn + eIn);
            (transform->*routine)(in, out);
            for (int k = 0; k < eOut; ++k)
                out[nOut + k] = in[bIn + k];
            d = OutputConv::Pack(out, d, nOut + eOut);
        }
    }
};

} // namespace Tavno::CMM
