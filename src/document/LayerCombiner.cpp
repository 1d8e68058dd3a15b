/*
 * Blends one pixel plane over another by mode and opacity, and lists the modes in combo boxes. One
 * table maps each mode to a name and a combine function; the object keeps mode and function as a
 * matching pair, and Apply hands its arguments and opacity to that function. The combine functions
 * check their inputs before the first write, then treat the colour channels, and merge Alpha last
 * because the blend operations still read the old alpha. The combo box code takes its names from
 * the same table and remembers in a property of the box how it was filled.
 */
#include "document/LayerCombiner.h"

#include <atomic>

#include "core/channels/ChannelSet.h"
#include "core/datachannel/DataChannel.h"
#include "core/pixel/PixelPlane.h"
#include "processing/AlphaBlend.h"
#include "processing/CopyNotZero.h"
#include "processing/DataProcessing.h"
#include "processing/NormalBlend.h"
#include "processing/blend/ColorBurn.h"
#include "processing/blend/ColorDodge.h"
#include "processing/blend/Darken.h"
#include "processing/blend/Difference.h"
#include "processing/blend/Divide.h"
#include "processing/blend/Exclusion.h"
#include "processing/blend/HardLight.h"
#include "processing/blend/Lighten.h"
#include "processing/blend/Multiply.h"
#include "processing/blend/Overlay.h"
#include "processing/blend/Plus.h"
#include "processing/blend/Screen.h"
#include "processing/blend/SoftLight.h"
#include "processing/blend/Subtract.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QVariant>

namespace Tavno::Document {

namespace DS = Tavno::DataStorage;
using Detail::PointT;
using Detail::tRegion;

namespace {

using BlendFactory = Tavno::SmartPtr<DS::BaseDataProcessing> (*)(int, int, int, int, int);

bool supportedType(int type)
{
    return type == DS::CT_UInt8 || type == DS::CT_UInt16 || type == DS::CT_Float;
}

// What every combine function needs, checked once: the destination's Alpha, the element
// types and where the top alpha is read.
struct Inputs {
    // Set last by prepare; when prepare returns false the other fields may be only partly filled
    // and must not be used.
    DS::DataChannel* destinationAlpha = nullptr;
    int destinationColour = 0;
    int sourceColour = 0;
    int topAlphaType = 0;
    PointT<int> alphaOffset;
};

// False (nothing may be written) when the preconditions of Apply do not hold.
bool prepare(DS::PixelPlane& destination, const DS::PixelPlane& source, const PointT<int>& offset,
             const DS::DataChannel* topAlpha, bool topAlphaAtSourceOffset, Inputs& in)
{
    if (!topAlpha || !destination.hasChannel(DS::Alpha))
        return false;
    const int alphaType = destination.channelType(DS::Alpha);
    in.destinationColour = destination.colorChannelType();
    in.sourceColour = source.colorChannelType();
    in.topAlphaType = topAlpha->type();
    if (!supportedType(alphaType) || !supportedType(in.topAlphaType))
        return false;
    // The destination's colours and alpha must share one type, while source and top alpha may each
    // have their own: an 8-bit source with a float top alpha can go onto a 16-bit destination, but
    // 8-bit colours beside a 16-bit alpha are refused.
    if (in.destinationColour != alphaType || !supportedType(in.sourceColour))
        return false;
    // A top alpha that belongs to the source moves with it: at offset (10, 5) its element (0, 0)
    // falls on destination (10, 5). Otherwise it is already laid out in destination coordinates.
    in.alphaOffset = topAlphaAtSourceOffset ? offset : PointT<int>{0, 0};
    in.destinationAlpha = destination.channelReadWrite(DS::Alpha);
    return in.destinationAlpha != nullptr;
}

// The colour ids of channels that both planes hold, ascending; the walk ends at the first
// such id above the colour range.
template <typename F>
void forEachColour(const DS::PixelPlane& destination, const DS::PixelPlane& source, const DS::ChannelSet& channels,
                   F&& f)
{
    for (int id : channels) {
        // This test comes before the range test, so an id above the colours ends the walk only
        // when both planes hold it.
        if (!destination.hasChannel(id) || !source.hasChannel(id))
            continue;
        if (id > DS::Indexed)
            break;
        f(id);
    }
}

// The destination's alpha becomes the union a + b k - a b k with the top alpha b.
void mergeAlpha(const Inputs& in, const tRegion<int>& region, const DS::DataChannel* topAlpha, float k)
{
    // In fractions of full, a = 0.5, b = 0.5 and k = 0.5 give 0.5 + 0.25 - 0.125 = 0.625. With k
    // or b at 0 the old alpha stays.
    const int t = in.destinationAlpha->type();
    Tavno::SmartPtr<DS::BaseDataProcessing> op = DS::GetDataProcessing_alpha_blend(t, t, in.topAlphaType);
    if (!op)
        return;
    op->SetMasterCoeff(k);
    DS::DataProcessingResult result;
    result.channel = in.destinationAlpha;
    result.region = region;
    DS::DataProcessing(*op, result, {in.destinationAlpha, {0, 0}}, {topAlpha, in.alphaOffset});
}

// Whether the destination's colours are CMYK inks.
bool holdsInks(const DS::PixelPlane& destination)
{
    const DS::ChannelSet all = destination.channelSet(DS::CF_Color | DS::CF_AlphaMask | DS::CF_User);
    return all.incompleteColorSpace() == DS::CS_CMYK;
}

// Colour by a blend operation over base colour and alpha and top colour and alpha (the
// destination's alpha read as it was before the call), then the alpha union. invertOnInks: the
// operation works on complemented colours when the destination holds CMYK inks.
void combineByBlend(BlendFactory factory, bool invertOnInks, DS::PixelPlane& destination,
                    const tRegion<int>& region, const DS::PixelPlane& source, const PointT<int>& offset,
                    const DS::ChannelSet& channels, const DS::DataChannel* topAlpha, bool topAlphaAtSourceOffset,
                    float k)
{
    Inputs in;
    if (!prepare(destination, source, offset, topAlpha, topAlphaAtSourceOffset, in))
        return;
    // The types stand in the order result, base colour, base alpha, top colour, top alpha, the
    // same as the arguments of DataProcessing below; the two lists must change together.
    Tavno::SmartPtr<DS::BaseDataProcessing> op =
        factory(in.destinationColour, in.destinationColour, in.destinationAlpha->type(), in.sourceColour,
                in.topAlphaType);
    if (!op)
        return;
    op->SetMasterCoeff(k);
    if (invertOnInks)
        op->inverted = holdsInks(destination);
    forEachColour(destination, source, channels, [&](int id) {
        DS::DataChannel* target = destination.channelReadWrite(id);
        DS::DataProcessingResult result;
        result.channel = target;
        result.region = region;
        DS::DataProcessing(*op, result, {target, {0, 0}}, {in.destinationAlpha, {0, 0}},
                           {source.channelReadOnly(id), offset}, {topAlpha, in.alphaOffset});
    });
    // Alpha has to wait for the last colour. With old alpha 0.5, top alpha 0.5 and k = 1 the union
    // is 0.75; merged first, it would replace 0.5 as the base alpha in the colour blend. When
    // channels leaves Alpha out, only the colours change.
    if (channels.contains(DS::Alpha))
        mergeAlpha(in, region, topAlpha, k);
}

// Inks need no inversion here, since a weighted mean of complements is the complement of the mean:
// inks 0.2 and 0.6 mixed half and half give 0.4, and their complements 0.8 and 0.4 give 0.6, which
// is ink 0.4 again.
void combineNormal(DS::PixelPlane& destination, const tRegion<int>& region, const DS::PixelPlane& source,
                   const PointT<int>& offset, const DS::ChannelSet& channels, const DS::DataChannel* topAlpha,
                   bool topAlphaAtSourceOffset, float k)
{
    combineByBlend(&DS::GetDataProcessing_blend, false, destination, region, source, offset, channels, topAlpha,
                   topAlphaAtSourceOffset, k);
}

// The separable modes that blend inks as their complements on a CMYK destination.
template <BlendFactory Factory>
void combineSeparable(DS::PixelPlane& destination, const tRegion<int>& region, const DS::PixelPlane& source,
                      const PointT<int>& offset, const DS::ChannelSet& channels, const DS::DataChannel* topAlpha,
                      bool topAlphaAtSourceOffset, float k)
{
    // Difference shows why inversion matters: two equal inks of 0.3 differ by 0, which as ink is
    // white. Their complements of 0.7 also differ by 0, but turned back that is full ink, the dark
    // result equal colours give in RGB.
    combineByBlend(Factory, true, destination, region, source, offset, channels, topAlpha, topAlphaAtSourceOffset, k);
}

// The caller has already dissolved the top alpha to 0 or full: where it is not 0 the source
// colour replaces the destination's, and the alpha merges at full strength. The opacity does
// not enter here.
void combineDissolve(DS::PixelPlane& destination, const tRegion<int>& region, const DS::PixelPlane& source,
                     const PointT<int>& offset, const DS::ChannelSet& channels, const DS::DataChannel* topAlpha,
                     bool topAlphaAtSourceOffset, float)
{
    // The preparation by the caller matters: a partial top alpha of 0.3 would still replace the
    // colour completely, yet over an alpha of 0.5 it would merge to only 0.65.
    Inputs in;
    if (!prepare(destination, source, offset, topAlpha, topAlphaAtSourceOffset, in))
        return;
    Tavno::SmartPtr<DS::BaseDataProcessing> op =
        DS::GetDataProcessing_copy_not_zero(in.destinationColour, in.sourceColour, in.topAlphaType);
    if (!op)
        return;
    forEachColour(destination, source, channels, [&](int id) {
        DS::DataProcessingResult result;
        result.channel = destination.channelReadWrite(id);
        result.region = region;
        DS::DataProcessing(*op, result, {source.channelReadOnly(id), offset}, {topAlpha, in.alphaOffset});
    });
    // At strength 1 a top alpha of 0 keeps the old alpha and a full one makes it full, in step
    // with the colours kept or replaced above.
    if (channels.contains(DS::Alpha))
        mergeAlpha(in, region, topAlpha, 1.0f);
}

// The modes that blend stored values as they are, inks included.
template <BlendFactory Factory>
void combineAsStored(DS::PixelPlane& destination, const tRegion<int>& region, const DS::PixelPlane& source,
                     const PointT<int>& offset, const DS::ChannelSet& channels, const DS::DataChannel* topAlpha,
                     bool topAlphaAtSourceOffset, float k)
{
    combineByBlend(Factory, false, destination, region, source, offset, channels, topAlpha, topAlphaAtSourceOffset,
                   k);
}

// The darkening and lightening modes: on CMYK inks, where more ink is darker, each is blended
// by its dual (Darken and Lighten, Multiply and Screen, Color Burn and Color Dodge), on stored
// values.
template <BlendFactory Factory, BlendFactory OnInks>
void combineExchangedOnInks(DS::PixelPlane& destination, const tRegion<int>& region, const DS::PixelPlane& source,
                            const PointT<int>& offset, const DS::ChannelSet& channels,
                            const DS::DataChannel* topAlpha, bool topAlphaAtSourceOffset, float k)
{
    // Screening inks equals multiplying the light they leave: inks 0.5 and 0.5 leave 0.5 each, the
    // product is 0.25, so the ink is 0.75, and Screen gives 1 - 0.5 * 0.5 = 0.75. The flag stays
    // false because inverting as well would undo the exchange.
    combineByBlend(holdsInks(destination) ? OnInks : Factory, false, destination, region, source, offset, channels,
                   topAlpha, topAlphaAtSourceOffset, k);
}

struct ModeRecord {
    LayerCombiner::eMode mode;
    const char* name;
    LayerCombiner::CombineFunction combine;
};

// The table, in its order; names are translated in the context "Combiners".
constexpr int kModeCount = 17;
// A new mode needs a row here, a higher kModeCount and a place in ModesToComboBox. Too many rows
// fail to compile, but too few leave zeroed rows with a null name. The macro only marks the text;
// ModeName translates it at each call.
const ModeRecord kModes[kModeCount] = {
    {LayerCombiner::PassThrough, QT_TRANSLATE_NOOP("Combiners", "Pass Through"), nullptr},
    {LayerCombiner::Normal, QT_TRANSLATE_NOOP("Combiners", "Normal"), &combineNormal},
    {LayerCombiner::Dissolve, QT_TRANSLATE_NOOP("Combiners", "Dissolve"), &combineDissolve},
    {LayerCombiner::Darken, QT_TRANSLATE_NOOP("Combiners", "Darken"),
     &combineExchangedOnInks<&DS::GetDataProcessing_darken, &DS::GetDataProcessing_lighten>},
    {LayerCombiner::Multiply, QT_TRANSLATE_NOOP("Combiners", "Multiply"),
     &combineExchangedOnInks<&DS::GetDataProcessing_multiply, &DS::GetDataProcessing_screen>},
    {LayerCombiner::ColorBurn, QT_TRANSLATE_NOOP("Combiners", "Color Burn"),
     &combineExchangedOnInks<&DS::GetDataProcessing_color_burn, &DS::GetDataProcessing_color_dodge>},
    {LayerCombiner::Lighten, QT_TRANSLATE_NOOP("Combiners", "Lighten"),
     &combineExchangedOnInks<&DS::GetDataProcessing_lighten, &DS::GetDataProcessing_darken>},
    {LayerCombiner::Screen, QT_TRANSLATE_NOOP("Combiners", "Screen"),
     &combineExchangedOnInks<&DS::GetDataProcessing_screen, &DS::GetDataProcessing_multiply>},
    {LayerCombiner::ColorDodge, QT_TRANSLATE_NOOP("Combiners", "Color Dodge"),
     &combineExchangedOnInks<&DS::GetDataProcessing_color_dodge, &DS::GetDataProcessing_color_burn>},
    {LayerCombiner::LinearDodge, QT_TRANSLATE_NOOP("Combiners", "Linear Dodge"),
     &combineSeparable<&DS::GetDataProcessing_plus>},
    {LayerCombiner::Overlay, QT_TRANSLATE_NOOP("Combiners", "Overlay"),
     &combineAsStored<&DS::GetDataProcessing_overlay>},
    {LayerCombiner::SoftLight, QT_TRANSLATE_NOOP("Combiners", "Soft Light"),
     &combineAsStored<&DS::GetDataProcessing_soft_light>},
    {LayerCombiner::HardLight, QT_TRANSLATE_NOOP("Combiners", "Hard Light"),
     &combineAsStored<&DS::GetDataProcessing_hard_light>},
    {LayerCombiner::Difference, QT_TRANSLATE_NOOP("Combiners", "Difference"),
     &combineSeparable<&DS::GetDataProcessing_difference>},
    {LayerCombiner::Exclusion, QT_TRANSLATE_NOOP("Combiners", "Exclusion"),
     &combineSeparable<&DS::GetDataProcessing_exclusion>},
    {LayerCombiner::Subtract, QT_TRANSLATE_NOOP("Combiners", "Subtract"),
     &combineSeparable<&DS::GetDataProcessing_subtract>},
    {LayerCombiner::Divide, QT_TRANSLATE_NOOP("Combiners", "Divide"), &combineSeparable<&DS::GetDataProcessing_divide>},
};

const ModeRecord* findMode(int mode)
{
    for (const ModeRecord& r : kModes)
        if (r.mode == mode)
            return &r;
    return nullptr;
}

const char kTagPassThrough[] = "BLEND_PassThrough";
const char kTagStandard[] = "BLEND_Standard";

void addMode(QComboBox* box, LayerCombiner::eMode mode)
{
    box->addItem(QIcon(), LayerCombiner::ModeName(mode), QVariant(int(mode)));
}

// The current item becomes the one whose user data is mode, or the first.
void selectMode(QComboBox* box, LayerCombiner::eMode mode)
{
    // findData gives -1 for a mode that is not listed, such as Pass Through in a standard box,
    // where the first item is Normal.
    const int index = box->findData(QVariant(int(mode)));
    box->setCurrentIndex(index >= 0 ? index : 0);
}

} // namespace

// combine_ has no initialiser in the class, so each constructor must set it to match the mode.
LayerCombiner::LayerCombiner() : combine_(&combineNormal) {}

LayerCombiner::LayerCombiner(const LayerCombiner& other)
    : Scriptable(other), opacity_(other.opacity_), mode_(other.mode_), combine_(other.combine_)
{
}

LayerCombiner::~LayerCombiner() = default;

Scriptable* LayerCombiner::Clone() const
{
    return new LayerCombiner(*this);
}

// Mode and function must change hands together, or a combiner would report one mode and blend by
// another.
void LayerCombiner::swap(LayerCombiner& other)
{
    std::swap(opacity_, other.opacity_);
    std::swap(mode_, other.mode_);
    std::swap(combine_, other.combine_);
}

void LayerCombiner::SetMode(eMode mode)
{
    if (mode == mode_)
        return;
    mode_ = mode;
    const ModeRecord* r = findMode(mode);
    // The test is on the record, not on its function: Pass Through has a record with a null
    // function and writes nothing, while an unknown number such as 5 has no record and gets
    // Normal's function.
    combine_ = r ? r->combine : &combineNormal;
}

void LayerCombiner::SetOpacityCoeff(float k)
{
    // Written so that a NaN ends at 0, not inside the stored value.
    opacity_ = k >= 1.0f ? 1.0f : (k > 0.0f ? k : 0.0f);
}

// combine_ is left out because it follows from the mode. The exact comparison relies on
// SetOpacityCoeff keeping NaN out, which would make a combiner unequal to itself.
bool LayerCombiner::IsEqualParameters(const LayerCombiner* other) const
{
    return mode_ == other->mode_ && opacity_ == other->opacity_;
}

void LayerCombiner::Apply(DS::PixelPlane& destination, const tRegion<int>& region, const DS::PixelPlane& source,
                          const PointT<int>& offset, const DS::ChannelSet& channels, const DS::DataChannel* topAlpha,
                          bool topAlphaAtSourceOffset) const
{
    if (!combine_)
        return;
    combine_(destination, region, source, offset, channels, topAlpha, topAlphaAtSourceOffset, opacity_);
}

// k is handed on as given, so the caller must keep it within 0..1. In Dissolve it has no effect,
// as the opacity belongs in the prepared top alpha.
void LayerCombiner::CombineAt(DS::PixelPlane& destination, const tRegion<int>& region, const DS::PixelPlane& source,
                              const PointT<int>& offset, const DS::ChannelSet& channels,
                              const DS::DataChannel* topAlpha, bool topAlphaAtSourceOffset, float k) const
{
    if (!combine_ || mode_ == PassThrough)
        return;
    combine_(destination, region, source, offset, channels, topAlpha, topAlphaAtSourceOffset, k);
}

void LayerCombiner::ApplyNormal(DS::PixelPlane& destination, const tRegion<int>& region, const DS::PixelPlane& source,
                                const PointT<int>& offset, const DS::ChannelSet& channels,
                                const DS::DataChannel* topAlpha, bool topAlphaAtSourceOffset, float k)
{
    const float opacity = k >= 1.0f ? 1.0f : (k > 0.0f ? k : 0.0f);
    combineNormal(destination, region, source, offset, channels, topAlpha, topAlphaAtSourceOffset, opacity);
}

QString LayerCombiner::ModeName(eMode mode)
{
    const ModeRecord* r = findMode(mode);
    return r ? QCoreApplication::translate("Combiners", r->name) : QString();
}

void LayerCombiner::ModesToComboBox(QComboBox* box, bool passThrough, eMode mode)
{
    ModesToComboBox(box, passThrough, false, mode);
}

// A box already filled for this variant only gets a new selection, one filled for the other
// variant gains or loses its first two entries, and any other box is filled from scratch.
// noDissolve plays a part only in that last case.
void LayerCombiner::ModesToComboBox(QComboBox* box, bool passThrough, bool noDissolve, eMode mode)
{
    const QString tag = QString::fromLatin1(passThrough ? kTagPassThrough : kTagStandard);
    const QString filled = box->property("typeTag").toString();
    // The count is tested too, because a box cleared elsewhere still carries the property.
    if (filled == tag && box->count() > 0) {
        const int current = box->currentIndex();
        if (current >= 0 && box->itemData(current).toInt() == int(mode))
            return;
        selectMode(box, mode);
        return;
    }
    box->blockSignals(true);
    if ((filled == QLatin1String(kTagPassThrough) || filled == QLatin1String(kTagStandard)) && box->count() > 0) {
        // Filled for the other variant: only Pass Through and its separator differ.
        if (!passThrough) {
            // Pass Through is item 0 and its separator item 1; once the first is gone the
            // separator moves up to 0, so the same call removes it.
            box->removeItem(0);
            box->removeItem(0);
        }
    } else {
        box->clear();
        addMode(box, Normal);
        if (!noDissolve)
            addMode(box, Dissolve);
        // Inserting at count appends. With Dissolve the list runs Normal 0, Dissolve 1, separator
        // 2, Darken 3, and ends with 16 modes and 4 separators.
        box->insertSeparator(box->count());
        for (eMode m : {Darken, Multiply, ColorBurn})
            addMode(box, m);
        box->insertSeparator(box->count());
        for (eMode m : {Lighten, Screen, ColorDodge, LinearDodge})
            addMode(box, m);
        box->insertSeparator(box->count());
        for (eMode m : {Overlay, SoftLight, HardLight})
            addMode(box, m);
        box->insertSeparator(box->count());
        for (eMode m : {Difference, Exclusion, Subtract, Divide})
            addMode(box, m);
    }
    box->setProperty("typeTag", tag);
    // Whether just built or kept from the standard variant, the list starts with Normal here, so
    // both entries go on top and Normal moves from 0 to 2.
    if (passThrough) {
        box->insertItem(0, QIcon(), ModeName(PassThrough), QVariant(int(PassThrough)));
        box->insertSeparator(1);
    }
    // Every item visible: the list never scrolls.
    box->setMaxVisibleItems(box->count());
    // Signals pass again before the selection, so listeners miss the refill but hear of a change
    // made by selectMode.
    box->blockSignals(false);
    selectMode(box, mode);
}

void LayerCombiner::Retranslate(QComboBox* box)
{
    // A separator has no user data, so toInt gives 0, which is no mode, and its text becomes
    // empty. Items and numbers stay, so the selection holds.
    for (int i = 0; i < box->count(); ++i)
        box->setItemText(i, ModeName(eMode(box->itemData(i).toInt())));
}

namespace {
// Atomic, so one thread may register a factory while another asks for a panel.
std::atomic<LayerCombiner::PanelFactory> g_combinerPanelFactory{nullptr};
} // namespace

QWidget* LayerCombiner::MakePropertyUI(const void* context) const
{
    // Loaded once, so the pointer tested is the pointer called even if another factory is
    // registered in between.
    const PanelFactory factory = g_combinerPanelFactory.load();
    // The cast goes straight from void, so context must have been made from a Layer pointer, not
    // from a pointer to some other base of the object.
    return factory && context ? factory(static_cast<const Layer*>(context)) : nullptr;
}

void LayerCombiner::SetPanelFactory(PanelFactory factory)
{
    g_combinerPanelFactory.store(factory);
}

} // namespace Tavno::Document
