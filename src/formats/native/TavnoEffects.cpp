/*
 * Stores layer effects as tagged table entries and rebuilds them. WriteEffect emits one effect's
 * fields and returns its tag with the number of bytes, which is what a table entry needs;
 * ReadLayerEffects picks the effect entries out of a block's table and has ReadEffect decode each
 * through a view of its own. The fields carry no names or lengths, so the tag and the place in the
 * entry alone give a byte its meaning, and a layout change on one side needs the same change on
 * the other. Every entry starts alike: disabled flag, blend mode, opacity, colour.
 */
#include "formats/native/BlockFileStruct.h"
#include "formats/native/TagId.h"
#include "formats/native/TavnoFileStruct.h"

#include "colour/ColorExchange.h"
#include "document/LayerCombiner.h"
#include "document/LayerEffect.h"
#include "document/effects/BaseEmboss.h"
#include "document/effects/ColorOverlay.h"
#include "document/effects/ColorStroke.h"
#include "document/effects/DropShadow.h"
#include "document/effects/InnerGlow.h"
#include "document/effects/InnerShadow.h"
#include "document/effects/OuterGlow.h"
#include "document/effects/ProjectedShadow.h"
#include "document/effects/Satin.h"

#include <cstdint>

namespace Tavno::Document::FileFormat {

namespace Doc = Tavno::Document;
using Tavno::DataStorage::ColorExchange;

namespace {

// Stored position code: the value plus 1.
unsigned char positionCode(int position)
{
    // Positions 0, 1 and 2 are stored as 1, 2 and 3. ReadEffect takes the 1 off again and treats
    // other bytes by kind: a stroke falls back to 0, the emboss family keeps its default.
    return static_cast<unsigned char>(position + 1);
}

} // namespace

// ---- writing --------------------------------------------------------------------------------

std::pair<std::uint32_t, std::uint64_t> TavnoFileStruct::WriteEffect(const Doc::shared_ptr<LayerEffect>& effect)
{
    LayerEffect* e = effect.get();
    const Doc::shared_ptr<LayerCombiner> combiner = e->ResultCombiner();
    // Writes the part common to all kinds and returns its byte count. An effect without a combiner
    // is stored as Normal at full opacity, so the reader still finds a mode and an opacity in
    // their places.
    auto head = [&](const ColorExchange& colour) -> std::uint64_t {
        PutChar(e->IsDisabled() ? 1 : 0);
        std::uint64_t n = 1;
        n += WriteLong(static_cast<std::uint32_t>(combiner ? combiner->Mode() : LayerCombiner::Normal));
        n += WriteFloat(combiner ? combiner->OpacityCoeff() : 1.0f);
        n += WriteColor(colour);
        return n;
    };
    // Signed values go out as their 32-bit pattern: -30 is stored as 4294967266, and the reader's
    // cast to int32 restores -30.
    auto i32 = [&](int v) -> std::uint64_t { return std::uint64_t(WriteLong(static_cast<std::uint32_t>(v))); };
    auto u8 = [&](unsigned char v) -> std::uint64_t {
        PutChar(v);
        return 1;
    };
    // The static casts below rest on the type code naming the object's real class; a kind
    // reporting another's code would have its parameters read through the wrong type.
    switch (e->GetLayerEffectType()) {
    case LayerEffect::ET_ColorOverlay: {
        const auto& p = static_cast<ColorOverlay*>(e)->Params();
        return {TAG_EffectColorOverlay, head(p.Color)};
    }
    case LayerEffect::ET_ColorStroke: {
        const auto& p = static_cast<ColorStroke*>(e)->Params();
        std::uint64_t n = head(p.Color);
        n += i32(p.Size) + i32(p.Spare) + i32(p.Smooth) + i32(p.Border) + u8(positionCode(p.Position));
        return {TAG_EffectColorStroke, n};
    }
    case LayerEffect::ET_DropShadow: {
        const auto& p = static_cast<DropShadow*>(e)->Params();
        std::uint64_t n = head(p.Color);
        n += i32(p.Distance) + i32(p.Angle) + i32(p.Spread) + i32(p.Size);
        return {TAG_EffectDropShadow, n};
    }
    case LayerEffect::ET_InnerShadow: {
        const auto& p = static_cast<InnerShadow*>(e)->Params();
        std::uint64_t n = head(p.Color);
        n += i32(p.Distance) + i32(p.Angle) + i32(p.Choke) + i32(p.Size);
        return {TAG_EffectInnerShadow, n};
    }
    case LayerEffect::ET_OuterGlow: {
        const auto& p = static_cast<OuterGlow*>(e)->Params();
        std::uint64_t n = head(p.Color);
        n += i32(p.Spread) + i32(p.Range) + i32(p.Size);
        return {TAG_EffectOuterGlow, n};
    }
    case LayerEffect::ET_InnerGlow: {
        const auto& p = static_cast<InnerGlow*>(e)->Params();
        std::uint64_t n = head(p.Color);
        n += i32(p.Choke) + i32(p.Range) + i32(p.Size);
        return {TAG_EffectInnerGlow, n};
    }
    case LayerEffect::ET_PerspectiveShadow: {
        const auto& p = static_cast<PerspectiveShadow*>(e)->Params();
        std::uint64_t n = head(p.Color);
        n += i32(p.Damp) + i32(p.Angle) + i32(p.Altitude) + i32(p.Spread) + i32(p.Smooth);
        return {TAG_EffectPerspectiveShadow, n};
    }
    case LayerEffect::ET_Satin: {
        const auto& p = static_cast<Satin*>(e)->Params();
        std::uint64_t n = head(p.Color);
        n += i32(p.Distance) + i32(p.Angle) + i32(p.Size) + u8(p.Invert ? 1 : 0);
        return {TAG_EffectSatin, n};
    }
    case LayerEffect::ET_Emboss:
    case LayerEffect::ET_Bevel:
    case LayerEffect::ET_Scarf: {
        // The three kinds share the BaseEmboss parameters and one field layout, so only the tag
        // tells them apart. HlColor fills the common colour slot and ShColor follows it directly.
        const auto& p = static_cast<BaseEmboss*>(e)->Params();
        std::uint64_t n = head(p.HlColor);
        n += WriteColor(p.ShColor);
        n += i32(p.HlOpacity) + i32(p.ShOpacity) + i32(p.Size) + i32(p.Smooth) + i32(p.Angle) + i32(p.Altitude) +
             i32(p.Depth) + i32(p.Border) + i32(p.Spare) + u8(positionCode(p.Position));
        // The case labels admit just three types here, so what is neither Emboss nor Bevel is
        // Scarf.
        const int type = e->GetLayerEffectType();
        const std::uint32_t tag = type == LayerEffect::ET_Emboss  ? TAG_EffectEmboss
                                  : type == LayerEffect::ET_Bevel ? TAG_EffectBevel
                                                                  : TAG_EffectScarf;
        return {tag, n};
    }
    // The zero tag and size tell the caller that nothing was written, as head has not run on this
    // path. No TAGID value is 0, so the pair cannot be taken for a real entry.
    default:
        // A kind the format does not know is left out.
        return {0u, 0u};
    }
}

// ---- reading --------------------------------------------------------------------------------

void BlockFileStruct::ReadLayerEffects(std::vector<Doc::shared_ptr<LayerEffect>>& effects)
{
    // Effects are appended in table order, and whatever the vector already holds stays in front.
    const std::vector<TableElement> table = ReadTable();
    Seek(0);
    for (const TableElement& entry : table) {
        // The effect tags form one unbroken run, 0x0E to 0x18, so two comparisons pick them out.
        // 0x19 is already TAG_DataChannel, so a tag for a further kind cannot extend the run and
        // would need its own test here.
        if (entry.tag < TAG_EffectColorOverlay || entry.tag > TAG_EffectSatin)
            continue;
        // Each view comes from the entry's own table element, so where one decode stops has no
        // bearing on where the next begins.
        std::unique_ptr<BlockFileStruct> view = OpenEntry(0, entry);
        Doc::shared_ptr<LayerEffect> effect = view->ReadEffect(entry.tag);
        if (effect)
            effects.push_back(effect);
    }
}

// Goes over the tag twice: the first switch creates the object, the second fills its parameters,
// and the common head is read in between. The view must stand at the start of the entry.
Doc::shared_ptr<LayerEffect> BlockFileStruct::ReadEffect(std::uint32_t tag)
{
    Doc::shared_ptr<LayerEffect> effect;
    switch (tag) {
    case TAG_EffectColorOverlay:
        effect = new ColorOverlay;
        break;
    case TAG_EffectColorStroke:
        effect = new ColorStroke;
        break;
    case TAG_EffectDropShadow:
        effect = new DropShadow;
        break;
    case TAG_EffectBevel:
        effect = new Bevel;
        break;
    case TAG_EffectEmboss:
        effect = new Emboss;
        break;
    case TAG_EffectScarf:
        effect = new Scarf;
        break;
    case TAG_EffectInnerGlow:
        effect = new InnerGlow;
        break;
    case TAG_EffectInnerShadow:
        effect = new InnerShadow;
        break;
    case TAG_EffectOuterGlow:
        effect = new OuterGlow;
        break;
    case TAG_EffectPerspectiveShadow:
        effect = new PerspectiveShadow;
        break;
    case TAG_EffectSatin:
        effect = new Satin;
        break;
    // Returns before any byte is read, so past this switch effect is set and the tag is one of
    // those listed above.
    default:
        return {};
    }
    LayerEffect* e = effect.get();
    e->SetDisabled(GetChar() != 0);
    // The new combiner is of the class the kind owns (the stroke's keeps its own drawing).
    Doc::shared_ptr<LayerCombiner> combiner(static_cast<LayerCombiner*>(e->ResultCombiner()->Clone()));
    combiner->SetMode(static_cast<LayerCombiner::eMode>(ReadLong()));
    combiner->SetOpacityCoeff(ReadFloat());
    // The clone is installed with its mode and opacity already set, replacing the combiner the new
    // effect was created with.
    e->rwResultCombiner() = combiner;

    auto i32 = [&]() { return static_cast<int>(static_cast<std::int32_t>(ReadLong())); };
    switch (tag) {
    case TAG_EffectColorOverlay:
        ReadColor(static_cast<ColorOverlay*>(e)->rwParams().Color);
        break;
    case TAG_EffectColorStroke: {
        auto& p = static_cast<ColorStroke*>(e)->rwParams();
        // Each read moves the view on, so the order of these statements is the layout; swapping
        // two of them would exchange their values without any error.
        ReadColor(p.Color);
        p.Size = i32();
        p.Spare = i32();
        p.Smooth = i32();
        p.Border = i32();
        const unsigned char code = GetChar();
        // Code 2 gives 1 and code 3 gives 2; code 1 and all other bytes give 0, so a stray value
        // cannot produce a position out of range.
        p.Position = (code == 2 || code == 3) ? code - 1 : 0;
        break;
    }
    case TAG_EffectDropShadow: {
        auto& p = static_cast<DropShadow*>(e)->rwParams();
        ReadColor(p.Color);
        p.Distance = i32();
        p.Angle = i32();
        p.Spread = i32();
        p.Size = i32();
        break;
    }
    // Choke stands where the drop shadow has Spread; the inner and outer glow differ in the same
    // way.
    case TAG_EffectInnerShadow: {
        auto& p = static_cast<InnerShadow*>(e)->rwParams();
        ReadColor(p.Color);
        p.Distance = i32();
        p.Angle = i32();
        p.Choke = i32();
        p.Size = i32();
        break;
    }
    case TAG_EffectOuterGlow: {
        auto& p = static_cast<OuterGlow*>(e)->rwParams();
        ReadColor(p.Color);
        p.Spread = i32();
        p.Range = i32();
        p.Size = i32();
        break;
    }
    case TAG_EffectInnerGlow: {
        auto& p = static_cast<InnerGlow*>(e)->rwParams();
        ReadColor(p.Color);
        p.Choke = i32();
        p.Range = i32();
        p.Size = i32();
        break;
    }
    case TAG_EffectPerspectiveShadow: {
        auto& p = static_cast<PerspectiveShadow*>(e)->rwParams();
        ReadColor(p.Color);
        p.Damp = i32();
        p.Angle = i32();
        p.Altitude = i32();
        p.Spread = i32();
        p.Smooth = i32();
        break;
    }
    case TAG_EffectSatin: {
        auto& p = static_cast<Satin*>(e)->rwParams();
        ReadColor(p.Color);
        p.Distance = i32();
        p.Angle = i32();
        p.Size = i32();
        // Any nonzero byte counts as set, as with the disabled flag; the writer stores 1 or 0.
        p.Invert = GetChar() != 0;
        break;
    }
    // Only Bevel, Emboss and Scarf arrive here, which is what makes the cast to BaseEmboss valid.
    // A kind added to the first switch needs its own case in this one too, or it would be cast to
    // the wrong class.
    default: {
        auto& p = static_cast<BaseEmboss*>(e)->rwParams();
        ReadColor(p.HlColor);
        ReadColor(p.ShColor);
        p.HlOpacity = i32();
        p.ShOpacity = i32();
        p.Size = i32();
        p.Smooth = i32();
        p.Angle = i32();
        p.Altitude = i32();
        p.Depth = i32();
        p.Border = i32();
        p.Spare = i32();
        // A byte outside 1..3 keeps the kind's own Position.
        const unsigned char code = GetChar();
        // Byte 3 gives Position 2, while byte 0, which positionCode makes from -1, changes
        // nothing.
        if (code >= 1 && code <= 3)
            p.Position = code - 1;
        break;
    }
    }
    return effect;
}

} // namespace Tavno::Document::FileFormat
