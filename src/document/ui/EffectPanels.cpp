/*
 * Provides the option panels of the layer effects, with one shared base that does the editing.
 * MakeEffectPanel picks the panel for an effect's kind; its constructor builds the form and binds
 * each control to a slot, and start opens the transaction without which no slot writes. Every slot
 * goes through change, which skips a value the effect already has, makes the layer writable on the
 * first real edit, writes, and invalidates the effect. The given layer is kept as it was, so
 * accept can compare the effect before and after and choose between commit and rollback.
 */
#include "document/ui/EffectPanels.h"

#include "document/Layer.h"
#include "document/LayerCombiner.h"
#include "document/effects/BaseEmboss.h"
#include "document/effects/ColorOverlay.h"
#include "document/effects/ColorStroke.h"
#include "document/effects/DropShadow.h"
#include "document/effects/InnerGlow.h"
#include "document/effects/InnerShadow.h"
#include "document/effects/OuterGlow.h"
#include "document/effects/ProjectedShadow.h"
#include "document/effects/Satin.h"
#include "document/workspace/WorkSpace.h"
#include "widgets/ColorWidget.h"
#include "widgets/Param.h"

#include "ui_ColorOverlayUI.h"
#include "ui_ColorStrokeUI.h"
#include "ui_DropShadowUI.h"
#include "ui_EmbossUI.h"
#include "ui_InnerGlowUI.h"
#include "ui_InnerShadowUI.h"
#include "ui_OuterGlowUI.h"
#include "ui_PerspectiveShadowUI.h"
#include "ui_SatinUI.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>

#include <algorithm>
#include <cmath>

namespace Tavno::Document {

namespace DS = Tavno::DataStorage;
using Tavno::GUI::ColorWidget;
using Tavno::GUI::Param;

namespace {

// Sent by change after a write, unless the panel has switched sendChanges off.
constexpr unsigned kRebuildQuietly = 0x100000;
constexpr unsigned kBusyEffectOptions = 18;

} // namespace

// Builds no controls. The derived constructors call the bind methods from their own bodies, and
// that matters: the slots are looked up by name through the virtual metaObject(), which does not
// yet know the derived slots while this constructor runs.
EffectPanel::EffectPanel(const LayerEffect::DataPointers& given, QWidget* parent)
    : QWidget(parent), pointers(given), currentLayer(given.layer)
{
}

EffectPanel::~EffectPanel() = default;

// Gives the effect as it stands now: from the given layer before the first write, from the
// writable layer afterwards. Null when there is no layer or the index is outside its effect list,
// so callers must check.
const LayerEffect* EffectPanel::presentEffect() const
{
    if (!currentLayer || pointers.index < 0 || pointers.index >= int(currentLayer->Effects().size()))
        return nullptr;
    return currentLayer->Effects()[std::size_t(pointers.index)].get();
}

// workSpace stays set after accept, so the transaction itself is asked about each time.
bool EffectPanel::open() const
{
    return workSpace && workSpace->InTransaction();
}

// Without a work space no transaction begins; the controls still move, but change and accept do
// nothing.
void EffectPanel::start(WorkSpace* ws)
{
    workSpace = ws;
    if (workSpace)
        workSpace->BeginTransaction(QStringLiteral("Layer Effect Options"), QString(), kBusyEffectOptions);
}

void EffectPanel::AllocLayerRW()
{
    if (writableLayer || !pointers.layer)
        return;
    shared_ptr<DocumentData>& doc = workSpace->rwDocument();
    shared_ptr<Layer>& slot = workSpace->rwGetLayer(doc, pointers.layer->Id(), 0);
    if (!slot)
        return;
    // Must come before the pointer is taken: the layer written to may not be the object that
    // pointers.layer names, or before and after would be the same effect in accept.
    slot.ExclusiveData();
    writableLayer = slot.get();
    currentLayer = writableLayer;
}

// Null until AllocLayerRW has obtained a layer. The effect is asked for again on each write and no
// pointer to it is kept between edits.
LayerEffect* EffectPanel::writableEffect()
{
    return writableLayer ? workSpace->rwLayerEffect(writableLayer->Id(), pointers.index) : nullptr;
}

// The one path by which the slots write. same tells whether the effect already has the value,
// write stores it, and both run before the call returns. For a Size of 10, a report of 12 is
// written; a second report of 12, such as the final one after a drag, stops at same. An effect
// that is not an E is left alone.
template <class E, class Same, class Write>
void EffectPanel::change(Same same, Write write)
{
    if (!open())
        return;
    // Tested before AllocLayerRW, so that a report without a change does not make the layer
    // writable; accept would otherwise have to compare effects nobody edited.
    const E* present = qobject_cast<const E*>(presentEffect());
    if (!present || same(*present))
        return;
    AllocLayerRW();
    // Fetched anew, because present may still point into the given layer, which must not be
    // written.
    E* e = qobject_cast<E*>(writableEffect());
    if (!e)
        return;
    write(*e);
    workSpace->InvalidateLayerEffects(pointers.layer->Id(), pointers.index);
    if (sendChanges)
        workSpace->SendWorkSpaceChanges(kRebuildQuietly);
}

// Ends the transaction in each case where there is a work space. A commit needs both ok and a real
// difference, so a slider dragged from 10 to 40 and back to 10 is rolled back even when the user
// confirms.
void EffectPanel::accept(bool ok)
{
    if (!workSpace)
        return;
    // No slot has written anything, so there is nothing to compare.
    if (!writableLayer) {
        workSpace->Rollback();
        return;
    }
    // Only the upper bound is tested here: change makes the layer writable only after
    // presentEffect has accepted the index, so it is not negative at this point.
    const LayerEffect* before = pointers.layer && pointers.index < int(pointers.layer->Effects().size())
        ? pointers.layer->Effects()[std::size_t(pointers.index)].get()
        : nullptr;
    const LayerEffect* after = presentEffect();
    const bool differs = before && after && !after->IsEqualParameters(before);
    if (ok && differs)
        workSpace->Commit();
    else
        workSpace->Rollback();
}

// The index is -1 when the box has no current item. The mode comes from the item's data, not its
// position, so the list may be ordered freely.
void EffectPanel::OnBlendModeChanged(int index)
{
    if (index < 0 || !cbBlendMode)
        return;
    const int mode = cbBlendMode->itemData(index).toInt();
    change<LayerEffect>([mode](const LayerEffect& e) { return int(e.ResultCombiner()->Mode()) == mode; },
                        [mode](LayerEffect& e) {
                            // The combiner sits behind its own shared pointer, so a writable
                            // effect alone is not enough: a write to a combiner still shared with
                            // the given effect would change both, and accept would see no
                            // difference.
                            e.rwResultCombiner().ExclusiveData();
                            e.rwResultCombiner()->SetMode(LayerCombiner::eMode(mode));
                        });
}

void EffectPanel::OnOpacityChanged(int value)
{
    if (!slOpacity)
        return;
    const float v = std::clamp(float(value) / float(slOpacity->maximum()), 0.0f, 1.0f);
    // Exact comparison of floats is enough for repeats, since the same slider value and maximum
    // give the same quotient: 40 of 100 is the same 0.4f each time.
    change<LayerEffect>([v](const LayerEffect& e) { return e.ResultCombiner()->OpacityCoeff() == v; },
                        [v](LayerEffect& e) {
                            e.rwResultCombiner().ExclusiveData();
                            e.rwResultCombiner()->SetOpacityCoeff(v);
                        });
}

// Keeps the box for OnBlendModeChanged, which reads the item data from it. Without an effect or
// combiner the list opens on Normal. The signal is connected after the list is filled, so filling
// it writes nothing.
void EffectPanel::bindBlendMode(QComboBox* box)
{
    cbBlendMode = box;
    const LayerEffect* e = presentEffect();
    const shared_ptr<LayerCombiner> c = e ? e->ResultCombiner() : shared_ptr<LayerCombiner>();
    LayerCombiner::ModesToComboBox(box, false, true, c ? c->Mode() : LayerCombiner::Normal);
    connect(box, SIGNAL(currentIndexChanged(int)), this, SLOT(OnBlendModeChanged(int)));
}

// With deferred set, the slot listens to the slider's deferred signal in place of valueChanged.
// Without an effect the slider shows full opacity.
void EffectPanel::bindOpacity(Param* slider, bool deferred)
{
    slOpacity = slider;
    const LayerEffect* e = presentEffect();
    const float o = e ? e->ResultCombiner()->OpacityCoeff() : 1.0f;
    if (deferred)
        slider->setUsedDefferedValueChanged(true);
    slider->setRange(0, 100);
    // Needs the range set above, as it scales by the maximum. Adding 0.5 before truncating rounds
    // to the nearest step: 0.666 of 100 is 66.6, then 67.1, and so 67.
    const float q = float(slider->maximum()) * o;
    slider->setValue(int(std::trunc(q + 0.5f)));
    if (deferred)
        connect(slider, SIGNAL(defferedValueChanged(int)), this, SLOT(OnOpacityChanged(int)));
    else
        connect(slider, SIGNAL(valueChanged(int)), this, SLOT(OnOpacityChanged(int)));
    // A value on the slider's current pixel is reported as final only; the slot skips a repeat.
    connect(slider, SIGNAL(finalizedValue(int)), this, SLOT(OnOpacityChanged(int)));
}

// slot is a SLOT() string whose parameter type must be spelled with its full namespace, as in the
// signal. A mismatch still compiles and only fails when connect runs.
void EffectPanel::bindColour(ColorWidget* widget, const DS::ColorExchange& colour, const char* slot)
{
    widget->clickMode = 0;
    widget->setColor(colour);
    widget->emptyAllowed = false;
    connect(widget, SIGNAL(colorChanged(Tavno::DataStorage::ColorExchange)), this, slot);
}

// Range and value are set before the connections, so showing the effect's value does not call the
// slot. One user step may call the slot twice with the same value, which is why slots bound here
// must go through change.
void EffectPanel::bindSlider(Param* slider, int min, int max, int value, const char* slot)
{
    slider->setRange(min, max);
    slider->setValue(value);
    connect(slider, SIGNAL(valueChanged(int)), this, slot);
    // Neighbouring values share a pixel where the range is wider than the slider: a step to
    // one of them comes as the final report alone. The slots leave an unchanged value alone.
    connect(slider, SIGNAL(finalizedValue(int)), this, slot);
}

// Each item's data is its index, so the texts must stand in the order of the effect's Position
// values 0, 1 and 2. Only panels that declare OnPositionChanged may call this.
void EffectPanel::bindPosition(QComboBox* box, const QString (&texts)[3], int value)
{
    // Keeps any listener from seeing the empty list or the first item becoming current while the
    // list is rebuilt.
    box->blockSignals(true);
    box->clear();
    for (int i = 0; i < 3; ++i)
        box->addItem(texts[i], i);
    box->blockSignals(false);
    // A stored value outside the list is shown as the nearest item, 7 as the last and -1 as the
    // first; the effect itself keeps its value until the user picks another.
    box->setCurrentIndex(std::clamp(value, 0, 2));
    connect(box, SIGNAL(currentIndexChanged(int)), this, SLOT(OnPositionChanged(int)));
}

// ---- the kinds ------------------------------------------------------------------------------

#define MC_INT_SLOT(Panel, Effect, Slot, Field)                                                                      \
    void Panel::Slot(int value)                                                                                      \
    {                                                                                                                \
        change<Effect>([value](const Effect& e) { return e.Params().Field == value; },                             \
                       [value](Effect& e) { e.rwParams().Field = value; });                                        \
    }
// Like the macro above, this defines a slot that compares through Params() and writes through
// rwParams(). Capturing the colour by reference is fine because change runs both lambdas before
// the slot returns. A new parameter needs one such line plus a bind call in its panel's
// constructor.
#define MC_COLOUR_SLOT(Panel, Effect, Slot, Field)                                                                   \
    void Panel::Slot(DS::ColorExchange color)                                                                        \
    {                                                                                                                \
        change<Effect>([&color](const Effect& e) { return e.Params().Field.IsEqual(color, false); },               \
                       [&color](Effect& e) { e.rwParams().Field = color; });                                       \
    }

// Lets a constructor fill its controls even when the effect is missing or of another kind: it then
// reads a default-built E, one per effect class. Both arms of the conditional are const E objects,
// so no temporary copy is made and the returned reference stays valid as long as the effect does.
template <class E>
const typename E::EffectParams& paramsOf(const LayerEffect* e)
{
    static const E fallback;
    const E* k = qobject_cast<const E*>(e);
    return (k ? *k : fallback).Params();
}

// The pattern the other panels follow: setupUi first, since it creates the controls, then the bind
// calls with the effect's present values. v refers to the effect's own parameters; nothing is
// written during construction.
DropShadowUI::DropShadowUI(const LayerEffect::DataPointers& p, QWidget* parent)
    : EffectPanel(p, parent), ui(new Ui_DropShadowUIClass)
{
    ui->setupUi(this);
    bindBlendMode(ui->cbBlendMode);
    const auto& v = paramsOf<DropShadow>(presentEffect());
    bindOpacity(ui->slOpacity, false);
    bindColour(ui->shadowColor, v.Color, SLOT(OnColorChanged(Tavno::DataStorage::ColorExchange)));
    bindSlider(ui->slDistance, 0, 300, v.Distance, SLOT(OnDistanceChanged(int)));
    bindSlider(ui->slAngle, 0, 360, v.Angle, SLOT(OnAngleChanged(int)));
    bindSlider(ui->slSpread, 0, 100, v.Spread, SLOT(OnSpreadChanged(int)));
    bindSlider(ui->slSize, 0, 300, v.Size, SLOT(OnSizeChanged(int)));
}
DropShadowUI::~DropShadowUI() = default;
// The class named here is the one change casts to, so these slots do nothing for an effect of
// another kind.
MC_COLOUR_SLOT(DropShadowUI, DropShadow, OnColorChanged, Color)
MC_INT_SLOT(DropShadowUI, DropShadow, OnDistanceChanged, Distance)
MC_INT_SLOT(DropShadowUI, DropShadow, OnAngleChanged, Angle)
MC_INT_SLOT(DropShadowUI, DropShadow, OnSpreadChanged, Spread)
MC_INT_SLOT(DropShadowUI, DropShadow, OnSizeChanged, Size)

InnerShadowUI::InnerShadowUI(const LayerEffect::DataPointers& p, QWidget* parent)
    : EffectPanel(p, parent), ui(new Ui_InnerShadowUIClass)
{
    ui->setupUi(this);
    bindBlendMode(ui->cbBlendMode);
    const auto& v = paramsOf<InnerShadow>(presentEffect());
    bindOpacity(ui->slOpacity, false);
    bindColour(ui->shadowColor, v.Color, SLOT(OnColorChanged(Tavno::DataStorage::ColorExchange)));
    bindSlider(ui->slDistance, 0, 300, v.Distance, SLOT(OnDistanceChanged(int)));
    bindSlider(ui->slAngle, 0, 360, v.Angle, SLOT(OnAngleChanged(int)));
    // Choke takes the place that Spread has in the drop shadow, with the same 0..100 range.
    bindSlider(ui->slChoke, 0, 100, v.Choke, SLOT(OnChokeChanged(int)));
    bindSlider(ui->slSize, 0, 300, v.Size, SLOT(OnSizeChanged(int)));
}
InnerShadowUI::~InnerShadowUI() = default;
MC_COLOUR_SLOT(InnerShadowUI, InnerShadow, OnColorChanged, Color)
MC_INT_SLOT(InnerShadowUI, InnerShadow, OnDistanceChanged, Distance)
MC_INT_SLOT(InnerShadowUI, InnerShadow, OnAngleChanged, Angle)
MC_INT_SLOT(InnerShadowUI, InnerShadow, OnChokeChanged, Choke)
MC_INT_SLOT(InnerShadowUI, InnerShadow, OnSizeChanged, Size)

OuterGlowUI::OuterGlowUI(const LayerEffect::DataPointers& p, QWidget* parent)
    : EffectPanel(p, parent), ui(new Ui_OuterGlowUIClass)
{
    ui->setupUi(this);
    bindBlendMode(ui->cbBlendMode);
    const auto& v = paramsOf<OuterGlow>(presentEffect());
    bindOpacity(ui->slOpacity, false);
    bindColour(ui->glowColor, v.Color, SLOT(OnColorChanged(Tavno::DataStorage::ColorExchange)));
    // A glow has no distance or angle; Range is offered in their place.
    bindSlider(ui->slRange, 0, 100, v.Range, SLOT(OnRangeChanged(int)));
    bindSlider(ui->slSpread, 0, 100, v.Spread, SLOT(OnSpreadChanged(int)));
    bindSlider(ui->slSize, 0, 300, v.Size, SLOT(OnSizeChanged(int)));
}
OuterGlowUI::~OuterGlowUI() = default;
MC_COLOUR_SLOT(OuterGlowUI, OuterGlow, OnColorChanged, Color)
MC_INT_SLOT(OuterGlowUI, OuterGlow, OnRangeChanged, Range)
MC_INT_SLOT(OuterGlowUI, OuterGlow, OnSpreadChanged, Spread)
MC_INT_SLOT(OuterGlowUI, OuterGlow, OnSizeChanged, Size)

InnerGlowUI::InnerGlowUI(const LayerEffect::DataPointers& p, QWidget* parent)
    : EffectPanel(p, parent), ui(new Ui_InnerGlowUIClass)
{
    ui->setupUi(this);
    bindBlendMode(ui->cbBlendMode);
    const auto& v = paramsOf<InnerGlow>(presentEffect());
    bindOpacity(ui->slOpacity, false);
    bindColour(ui->glowColor, v.Color, SLOT(OnColorChanged(Tavno::DataStorage::ColorExchange)));
    bindSlider(ui->slRange, 0, 100, v.Range, SLOT(OnRangeChanged(int)));
    // As in the outer glow, but with Choke instead of Spread.
    bindSlider(ui->slChoke, 0, 100, v.Choke, SLOT(OnChokeChanged(int)));
    bindSlider(ui->slSize, 0, 300, v.Size, SLOT(OnSizeChanged(int)));
}
InnerGlowUI::~InnerGlowUI() = default;
MC_COLOUR_SLOT(InnerGlowUI, InnerGlow, OnColorChanged, Color)
MC_INT_SLOT(InnerGlowUI, InnerGlow, OnRangeChanged, Range)
MC_INT_SLOT(InnerGlowUI, InnerGlow, OnChokeChanged, Choke)
MC_INT_SLOT(InnerGlowUI, InnerGlow, OnSizeChanged, Size)

SatinUI::SatinUI(const LayerEffect::DataPointers& p, QWidget* parent)
    : EffectPanel(p, parent), ui(new Ui_SatinUIClass)
{
    ui->setupUi(this);
    bindBlendMode(ui->cbBlendMode);
    const auto& v = paramsOf<Satin>(presentEffect());
    bindOpacity(ui->slOpacity, false);
    bindColour(ui->satinColor, v.Color, SLOT(OnColorChanged(Tavno::DataStorage::ColorExchange)));
    bindSlider(ui->slDistance, 0, 300, v.Distance, SLOT(OnDistanceChanged(int)));
    // Half a turn here, where the shadow panels allow 0..360.
    bindSlider(ui->slAngle, 0, 180, v.Angle, SLOT(OnAngleChanged(int)));
    bindSlider(ui->slSize, 0, 300, v.Size, SLOT(OnSizeChanged(int)));
    ui->checkBoxInvert->setCheckState(v.Invert ? Qt::Checked : Qt::Unchecked);
    connect(ui->checkBoxInvert, SIGNAL(stateChanged(int)), this, SLOT(OnInvertChanged(int)));
}
SatinUI::~SatinUI() = default;
MC_COLOUR_SLOT(SatinUI, Satin, OnColorChanged, Color)
MC_INT_SLOT(SatinUI, Satin, OnDistanceChanged, Distance)
MC_INT_SLOT(SatinUI, Satin, OnAngleChanged, Angle)
MC_INT_SLOT(SatinUI, Satin, OnSizeChanged, Size)
void SatinUI::OnInvertChanged(int state)
{
    // Only a full check counts as on. The stored value is turned into a bool for the comparison,
    // so a nonzero Invert equals a checked box and is not rewritten.
    const bool on = state == Qt::Checked;
    change<Satin>([on](const Satin& e) { return bool(e.Params().Invert) == on; },
                  [on](Satin& e) { e.rwParams().Invert = on; });
}

ColorOverlayUI::ColorOverlayUI(LayerEffect::DataPointers p, QWidget* parent)
    : EffectPanel(p, parent), ui(new Ui_ColorOverlayUIClass)
{
    // Edits in this panel still write and invalidate the effect, but change does not send the
    // work-space message after them.
    sendChanges = false;
    ui->setupUi(this);
    bindBlendMode(ui->cbBlendMode);
    const auto& v = paramsOf<ColorOverlay>(presentEffect());
    bindOpacity(ui->slOpacity, true);
    bindColour(ui->overlayColor, v.Color, SLOT(OnColorChanged(Tavno::DataStorage::ColorExchange)));
}
ColorOverlayUI::~ColorOverlayUI() = default;
MC_COLOUR_SLOT(ColorOverlayUI, ColorOverlay, OnColorChanged, Color)

ColorStrokeUI::ColorStrokeUI(const LayerEffect::DataPointers& p, QWidget* parent)
    : EffectPanel(p, parent), ui(new Ui_ColorStrokeUIClass)
{
    ui->setupUi(this);
    bindBlendMode(ui->cbBlendMode);
    const auto& v = paramsOf<ColorStroke>(presentEffect());
    bindOpacity(ui->slOpacity, true);
    bindColour(ui->satinColor, v.Color, SLOT(OnColorChanged(Tavno::DataStorage::ColorExchange)));
    // Size starts at 1, so the panel cannot set a stroke of width zero; Border likewise stays
    // within 1..99 and reaches neither end of a percentage scale.
    bindSlider(ui->slSize, 1, 200, v.Size, SLOT(OnSizeChanged(int)));
    bindSlider(ui->slSmooth, 0, 50, v.Smooth, SLOT(OnSmoothChanged(int)));
    bindSlider(ui->slBorder, 1, 99, v.Border, SLOT(OnBorderChanged(int)));
    // Not translated: the same words in every language.
    const QString positions[3] = {QStringLiteral("Inner"), QStringLiteral("Center"), QStringLiteral("Outer")};
    bindPosition(ui->cbPosition, positions, v.Position);
}
ColorStrokeUI::~ColorStrokeUI() = default;
MC_COLOUR_SLOT(ColorStrokeUI, ColorStroke, OnColorChanged, Color)
MC_INT_SLOT(ColorStrokeUI, ColorStroke, OnSizeChanged, Size)
MC_INT_SLOT(ColorStrokeUI, ColorStroke, OnSmoothChanged, Smooth)
MC_INT_SLOT(ColorStrokeUI, ColorStroke, OnBorderChanged, Border)
void ColorStrokeUI::OnPositionChanged(int index)
{
    // The index is -1 when no item is current, and there is then no data to read.
    if (index < 0)
        return;
    const int value = ui->cbPosition->itemData(index).toInt();
    change<ColorStroke>([value](const ColorStroke& e) { return e.Params().Position == value; },
                        [value](ColorStroke& e) { e.rwParams().Position = value; });
}

PerspectiveShadowUI::PerspectiveShadowUI(const LayerEffect::DataPointers& p, QWidget* parent)
    : EffectPanel(p, parent), ui(new Ui_PerspectiveShadowUIClass)
{
    ui->setupUi(this);
    bindBlendMode(ui->cbBlendMode);
    const auto& v = paramsOf<PerspectiveShadow>(presentEffect());
    bindOpacity(ui->slOpacity, false);
    bindColour(ui->shadowColor, v.Color, SLOT(OnColorChanged(Tavno::DataStorage::ColorExchange)));
    // The ranges differ by meaning: Angle covers a full turn, Altitude only 0..90, and the
    // remaining values run from 0 to 100.
    bindSlider(ui->slDamp, 0, 100, v.Damp, SLOT(OnDampChanged(int)));
    bindSlider(ui->slAngle, 0, 360, v.Angle, SLOT(OnAngleChanged(int)));
    bindSlider(ui->slAltitude, 0, 90, v.Altitude, SLOT(OnAltitudeChanged(int)));
    bindSlider(ui->slSpread, 0, 100, v.Spread, SLOT(OnSpreadChanged(int)));
    bindSlider(ui->slSmooth, 0, 100, v.Smooth, SLOT(OnSmoothChanged(int)));
}
PerspectiveShadowUI::~PerspectiveShadowUI() = default;
MC_COLOUR_SLOT(PerspectiveShadowUI, PerspectiveShadow, OnColorChanged, Color)
MC_INT_SLOT(PerspectiveShadowUI, PerspectiveShadow, OnDampChanged, Damp)
MC_INT_SLOT(PerspectiveShadowUI, PerspectiveShadow, OnAngleChanged, Angle)
MC_INT_SLOT(PerspectiveShadowUI, PerspectiveShadow, OnAltitudeChanged, Altitude)
MC_INT_SLOT(PerspectiveShadowUI, PerspectiveShadow, OnSpreadChanged, Spread)
MC_INT_SLOT(PerspectiveShadowUI, PerspectiveShadow, OnSmoothChanged, Smooth)

EmbossUI::EmbossUI(const LayerEffect::DataPointers& p, QWidget* parent)
    : EffectPanel(p, parent), ui(new Ui_EmbossUIClass)
{
    // This panel serves three kinds of effect, Emboss, Bevel and Scarf, and binds no overall
    // opacity slider.
    ui->setupUi(this);
    bindBlendMode(ui->cbBlendMode);
    const LayerEffect* present = presentEffect();
    const auto& v = paramsOf<Emboss>(present);
    // The two opacities are the effect's own parameters, set before the colours.
    bindSlider(ui->slShadowOpacity, 0, 100, v.ShOpacity, SLOT(OnShOpacityChanged(int)));
    bindSlider(ui->slHighlightOpacity, 0, 100, v.HlOpacity, SLOT(OnHlOpacityChanged(int)));
    bindColour(ui->shadowColor, v.ShColor, SLOT(OnShColorChanged(Tavno::DataStorage::ColorExchange)));
    bindColour(ui->highlightColor, v.HlColor, SLOT(OnHlColorChanged(Tavno::DataStorage::ColorExchange)));
    bindSlider(ui->slSmooth, 0, 50, v.Smooth, SLOT(OnSmoothChanged(int)));
    bindSlider(ui->slSize, 1, 200, v.Size, SLOT(OnSizeChanged(int)));
    bindSlider(ui->slAngle, 0, 360, v.Angle, SLOT(OnAngleChanged(int)));
    bindSlider(ui->slAltitude, 0, 90, v.Altitude, SLOT(OnAltitudeChanged(int)));
    bindSlider(ui->slDepth, 1, 150, v.Depth, SLOT(OnDepthChanged(int)));
    bindSlider(ui->slBorder, 1, 99, v.Border, SLOT(OnBorderChanged(int)));
    // The style follows the kind; the row is built for the form's sake and never shown.
    ui->label_2->hide();
    ui->cbPosition->hide();
    const QString styles[3] = {QCoreApplication::translate("EmbossEffect", "Bevel"),
                               QCoreApplication::translate("EmbossEffect", "BaseEmboss"),
                               QCoreApplication::translate("EmbossEffect", "Scarf")};
    // The box is filled and bound although hidden, so its slot stays usable like that of the
    // visible position row in the stroke panel.
    bindPosition(ui->cbPosition, styles, v.Position);
    // Without an effect the type is -1, no case matches, and the group box keeps the title the
    // form gave it.
    const int type = present ? present->GetLayerEffectType() : -1;
    if (type == LayerEffect::ET_Emboss)
        ui->groupBox->setTitle(styles[1]);
    else if (type == LayerEffect::ET_Bevel)
        ui->groupBox->setTitle(styles[0]);
    else if (type == LayerEffect::ET_Scarf)
        ui->groupBox->setTitle(styles[2]);
}
EmbossUI::~EmbossUI() = default;
// These slots cast to BaseEmboss, not to a single kind, because the same panel is opened for all
// three.
MC_INT_SLOT(EmbossUI, BaseEmboss, OnHlOpacityChanged, HlOpacity)
MC_COLOUR_SLOT(EmbossUI, BaseEmboss, OnHlColorChanged, HlColor)
MC_INT_SLOT(EmbossUI, BaseEmboss, OnShOpacityChanged, ShOpacity)
MC_COLOUR_SLOT(EmbossUI, BaseEmboss, OnShColorChanged, ShColor)
MC_INT_SLOT(EmbossUI, BaseEmboss, OnSizeChanged, Size)
MC_INT_SLOT(EmbossUI, BaseEmboss, OnSmoothChanged, Smooth)
MC_INT_SLOT(EmbossUI, BaseEmboss, OnAngleChanged, Angle)
MC_INT_SLOT(EmbossUI, BaseEmboss, OnAltitudeChanged, Altitude)
MC_INT_SLOT(EmbossUI, BaseEmboss, OnDepthChanged, Depth)
MC_INT_SLOT(EmbossUI, BaseEmboss, OnBorderChanged, Border)
void EmbossUI::OnPositionChanged(int index)
{
    if (index < 0)
        return;
    const int value = ui->cbPosition->itemData(index).toInt();
    change<BaseEmboss>([value](const BaseEmboss& e) { return e.Params().Position == value; },
                       [value](BaseEmboss& e) { e.rwParams().Position = value; });
}

#undef MC_INT_SLOT
#undef MC_COLOUR_SLOT

// Returns a panel without a parent, so the caller owns it and must call start before edits take
// effect. Null means that the layer, the index or the effect is missing, or that the kind has no
// panel.
QWidget* MakeEffectPanel(const LayerEffect::DataPointers& p)
{
    if (!p.layer || p.index < 0 || p.index >= int(p.layer->Effects().size()))
        return nullptr;
    const LayerEffect* e = p.layer->Effects()[std::size_t(p.index)].get();
    if (!e)
        return nullptr;
    switch (e->GetLayerEffectType()) {
    // The three kinds share one panel, which tells them apart only by its title.
    case LayerEffect::ET_Emboss:
    case LayerEffect::ET_Bevel:
    case LayerEffect::ET_Scarf:
        return new EmbossUI(p, nullptr);
    case LayerEffect::ET_ColorOverlay:
        return new ColorOverlayUI(p, nullptr);
    case LayerEffect::ET_DropShadow:
        return new DropShadowUI(p, nullptr);
    case LayerEffect::ET_InnerShadow:
        return new InnerShadowUI(p, nullptr);
    case LayerEffect::ET_Satin:
        return new SatinUI(p, nullptr);
    case LayerEffect::ET_OuterGlow:
        return new OuterGlowUI(p, nullptr);
    case LayerEffect::ET_InnerGlow:
        return new InnerGlowUI(p, nullptr);
    case LayerEffect::ET_ColorStroke:
        return new ColorStrokeUI(p, nullptr);
    case LayerEffect::ET_PerspectiveShadow:
        return new PerspectiveShadowUI(p, nullptr);
    default:
        return nullptr;
    }
}

} // namespace Tavno::Document
