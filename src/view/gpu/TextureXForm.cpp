/*
 * Picks the converter that turns a transform's pixels into blue, green, red and optional alpha
 * bytes. A table maps each standard input word to a function that creates a processor compiled for
 * that input and its matching output. GetXFormForTextures first rejects unusable transforms, then
 * searches the table, and otherwise hands the transform to the pixel bridge.
 */
#include "view/gpu/TextureXForm.h"

#include "colour/FixedProcessing.h"
#include "colour/ProcessingCMM.h"

namespace Tavno::DataStorage::Detail {

// Output words into blue, green, red and, with an extra, alpha bytes: the reversed layouts
// that the bridge's packer does not write.
template <Tavno::CMM::CMM_PF W>
struct tBGROutputConv : tCommonConv<W>, OutputConvDo {
    using C = tCommonConv<W>;
    // Pack writes one byte per sample at fixed positions, so a wider element or another colour
    // count must not compile.
    static_assert(C::kColours == 3 && C::kElement == Tavno::CMM::PF::k8Bit, "8-bit BGR(A) words only");

    static void Pack(const std::uint16_t* words, unsigned char* d)
    {
        d[0] = Rule::Out8(words[2]);
        d[1] = Rule::Out8(words[1]);
        d[2] = Rule::Out8(words[0]);
        if constexpr (C::kExtras == 1)
            d[3] = Rule::Out8(words[3]);
    }
};

} // namespace Tavno::DataStorage::Detail

namespace Tavno::GPU {

namespace {

using Tavno::CMM::CMM_PF;
using Tavno::CMM::cProcessing;
using Tavno::CMM::cXForm;

template <CMM_PF In, CMM_PF Out>
class tTextureProcessing : public DataStorage::cBridgeProcessing,
                           private Tavno::CMM::tStaticProcessor<DataStorage::Detail::tInputConv<In>,
                                                                DataStorage::Detail::tBGROutputConv<Out>> {
public:
    explicit tTextureProcessing(const cXForm* transform) : cBridgeProcessing(transform) {}

    // The virtual call is made once for a run of count pixels, while the conversion inside is
    // bound at compile time. this-> is required because _Do comes from a base that depends on the
    // template arguments.
    void Do(const void* source, void* destination, int count) const override
    {
        this->_Do(source, destination, count, m_Transform.get());
    }
};

// An input with one extra gets the four-byte output, any other the three-byte one.
// GetXFormForTextures repeats this choice in its check, so the two must change together. The
// caller takes over the new object.
template <CMM_PF In>
cProcessing* Make(const cXForm* transform)
{
    constexpr CMM_PF out = Tavno::CMM::PF::Extras(In) == 1 ? kTextureWordBGRA : kTextureWordBGR;
    return new tTextureProcessing<In, out>(transform);
}

struct sMaker {
    CMM_PF input;
    cProcessing* (*make)(const cXForm*);
};

#define TAVNO_TEXTURE_MAKER(word) sMaker{word, &Make<word>}
// Each entry instantiates its own processor class. An input word missing here still converts,
// through the bridge's general processor.
constexpr sMaker kMakers[] = {
    // Lab
    TAVNO_TEXTURE_MAKER(262297), TAVNO_TEXTURE_MAKER(262298), TAVNO_TEXTURE_MAKER(262296),
    TAVNO_TEXTURE_MAKER(262169), TAVNO_TEXTURE_MAKER(262170), TAVNO_TEXTURE_MAKER(262168),
    // Gray
    TAVNO_TEXTURE_MAKER(327817), TAVNO_TEXTURE_MAKER(327818), TAVNO_TEXTURE_MAKER(327816),
    TAVNO_TEXTURE_MAKER(327689), TAVNO_TEXTURE_MAKER(327690), TAVNO_TEXTURE_MAKER(327688),
    // RGB
    TAVNO_TEXTURE_MAKER(393369), TAVNO_TEXTURE_MAKER(393370), TAVNO_TEXTURE_MAKER(393368),
    TAVNO_TEXTURE_MAKER(393241), TAVNO_TEXTURE_MAKER(393242), TAVNO_TEXTURE_MAKER(393240),
    // CMYK
    TAVNO_TEXTURE_MAKER(524449), TAVNO_TEXTURE_MAKER(524450), TAVNO_TEXTURE_MAKER(524448),
    TAVNO_TEXTURE_MAKER(524321), TAVNO_TEXTURE_MAKER(524322), TAVNO_TEXTURE_MAKER(524320),
};
#undef TAVNO_TEXTURE_MAKER

} // namespace

Tavno::SmartPtr<cProcessing> GetXFormForTextures(const cXForm* transform)
{
    if (!transform || !transform->IsValid())
        return {};
    const CMM_PF in = transform->InputFormat();
    const int space = Tavno::CMM::PF::SpaceCode(in);
    // This test comes before both routes, so another colour model gets an empty pointer and does
    // not reach the bridge either.
    if (space != 4 && space != 5 && space != 6 && space != 8)
        return {};
    const CMM_PF expected = Tavno::CMM::PF::Extras(in) == 1 ? kTextureWordBGRA : kTextureWordBGR;
    // The table's processors write a fixed layout, so the transform's own output word must agree:
    // an input with one extra whose output is kTextureWordBGR skips the table and goes to the
    // bridge.
    if (transform->OutputFormat() == expected)
        for (const sMaker& m : kMakers)
            if (m.input == in)
                return Tavno::SmartPtr<cProcessing>(m.make(transform));
    // A layout the fixed converters do not read: the bridge places samples by the layout bits.
    return DataStorage::GetXFormProcessing(transform);
}

} // namespace Tavno::GPU
