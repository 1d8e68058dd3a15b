#pragma once

// The fixed-format processors: one class for each pair of the 24 standard pixel-format words
// (four colour spaces, float, 8-bit and 16-bit, without and with one extra channel after the
// colours) whose element types are both float or both integer, 320 in all. Both words are
// template arguments, so the per-pixel loop makes no call but the transform's routine.
// Instantiated in FixedProcessingFloat.cpp and FixedProcessingInteger.cpp.

#include "colour/BridgeConverters.h"
#include "colour/BridgeProcessing.h"
#include "colour/BridgeSampleRules.h"
#include "colour/PixelFormatWord.h"
#include "colour/PrecalculatedRun.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

namespace Tavno::CMM {

// A word's properties as compile-time constants.
template <CMM_PF W>
struct tColorFormat {
    static constexpr CMM_PF kFormat = W;
    static constexpr int kColours = PF::Colours(W);
    static constexpr int kExtras = PF::Extras(W);
    static constexpr int kElement = PF::ElementType(W);
    static constexpr int kSpace = PF::SpaceCode(W);
};

} // namespace Tavno::CMM

namespace Tavno::DataStorage::Detail {

template <Tavno::CMM::CMM_PF W>
struct tCommonConv : Tavno::CMM::tColorFormat<W> {
    using Base = Tavno::CMM::tColorFormat<W>;
    using sample_t = std::conditional_t<Base::kElement == Tavno::CMM::PF::k8Bit, std::uint8_t,
                                        std::conditional_t<Base::kElement == Tavno::CMM::PF::k16Bit, std::uint16_t, float>>;
    static constexpr bool kLab = Base::kSpace == 4;
    static constexpr int kSamples = Base::kColours + Base::kExtras;
    static constexpr int kPixelSize = kSamples * int(sizeof(sample_t));

    static sample_t Load(const unsigned char* p, int i)
    {
        sample_t v;
        std::memcpy(&v, p + sizeof(sample_t) * unsigned(i), sizeof v);
        return v;
    }
    static void Store(unsigned char* p, int i, sample_t v) { std::memcpy(p + sizeof(sample_t) * unsigned(i), &v, sizeof v); }
};

// One pixel of W into input words: colours from word 0 (a gray into words 0, 1 and 2), the
// extra at word max(colours, 3).
template <Tavno::CMM::CMM_PF W>
struct tInputConv : tCommonConv<W>, InputConvDo {
    using C = tCommonConv<W>;
    using R = Rule::tRules<typename C::sample_t>;
    static constexpr int kExtraWord = C::kColours > 3 ? C::kColours : 3;

    static void Unpack(const unsigned char* s, std::uint16_t* words)
    {
        if constexpr (C::kColours == 1) {
            words[0] = words[1] = words[2] = R::In(C::Load(s, 0));
        } else {
            for (int k = 0; k < C::kColours; ++k)
                words[k] = C::kLab ? R::InLab(C::Load(s, k)) : R::In(C::Load(s, k));
        }
        if constexpr (C::kExtras == 1)
            words[kExtraWord] = R::In(C::Load(s, C::kColours));
    }
};

// Output words into one pixel of W: colours from word 0 (a gray from word 0 alone), the extra
// from word colours.
template <Tavno::CMM::CMM_PF W>
struct tOutputConv : tCommonConv<W>, OutputConvDo {
    using C = tCommonConv<W>;
    using R = Rule::tRules<typename C::sample_t>;

    static void Pack(const std::uint16_t* words, unsigned char* d)
    {
        for (int k = 0; k < C::kColours; ++k)
            C::Store(d, k, C::kLab ? R::OutLab(words[k]) : R::Out(words[k]));
        if constexpr (C::kExtras == 1)
            C::Store(d, C::kColours, R::Out(words[C::kColours]));
    }
};

} // namespace Tavno::DataStorage::Detail

namespace Tavno::CMM {

// The kernel of one word pair: every pixel is unpacked, run through the transform's routine
// once, its extra carried (or filled with full scale when the input has none) and packed.
template <class InputConv, class OutputConv>
struct tStaticProcessor : InputConv, OutputConv {
    void _Do(const void* source, void* destination, int count, const cXForm* transform) const
    {
        if (count <= 0)
            return;
        const cXForm::Routine routine = transform->MainRoutine();
        if (!routine)
            return;
        constexpr int nOut = OutputConv::kColours;
        constexpr int extraIn = InputConv::kExtraWord;
        // Every routine may write four words whatever the output.
        std::uint16_t in[8] = {};
        std::uint16_t out[8] = {};
        if constexpr (OutputConv::kExtras == 1 && InputConv::kExtras == 0)
            in[extraIn] = 65535;
        const auto* s = static_cast<const unsigned char*>(source);
        auto* d = static_cast<unsigned char*>(destination);
        for (int i = 0; i < count; ++i) {
            InputConv::Unpack(s, in);
            (transform->*routine)(in, out);
            if constexpr (OutputConv::kExtras == 1)
                out[nOut] = in[extraIn];
            OutputConv::Pack(out, d);
            s += InputConv::kPixelSize;
            d += OutputConv::kPixelSize;
        }
    }
};

} // namespace Tavno::CMM

namespace Tavno::DataStorage {

template <Tavno::CMM::CMM_PF In, Tavno::CMM::CMM_PF Out>
class tDefCMMProcessing : public cBridgeProcessing,
                          private Tavno::CMM::tStaticProcessor<Detail::tInputConv<In>, Detail::tOutputConv<Out>> {
public:
    explicit tDefCMMProcessing(const Tavno::CMM::cXForm* transform) : cBridgeProcessing(transform) {}

    // A precalculated transform may take the engine's dedicated loop under the bridge's sample
    // rules, which gives the same bytes.
    void Do(const void* source, void* destination, int count) const override
    {
        const Tavno::CMM::cPrecalculatedRun* run = DedicatedLoop();
        if (!run || !run->Run(source, destination, count))
            this->_Do(source, destination, count, m_Transform.get());
    }
    bool HasDedicatedLoop() const override { return DedicatedLoop() != nullptr; }
};

// The fixed-format processor of the transform's word pair, or null when the pair has none.
Tavno::CMM::cProcessing* MakeFixedFloatProcessing(const Tavno::CMM::cXForm* transform);
Tavno::CMM::cProcessing* MakeFixedIntegerProcessing(const Tavno::CMM::cXForm* transform);

} // namespace Tavno::DataStorage
