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

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace Tavno::Document {

namespace DS = Tavno::DataStorage;
using Tavno::GUI::ColorWidget;
using Tavno::GUI::Param;

namespace {

constexpr unsigned kRebuildQuietly = 0x100000;
constexpr unsigned kBusyEffectOptions = 18;

} // namespace

EffectPanel::EffectPanel(const LayerEffect::DataPointers& given, QWidget* parent, const char* context)
    : QWidget(parent), pointers(given), currentLayer(given.layer), context_(context)
{
    setObjectName(QString::fromLatin1(context));
    QString title = QString::fromLatin1(context);
    title.chop(5); // "...UIClass" -> "...UI"
    setWindowTitle(title);
    auto* outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout"));
    outer->setSpacing(4);
    outer->setContentsMargins(4, 4, 4, 4);
    group_ = new QGroupBox(this);
    group_->setMinimumWidth(220);
    outer->addWidget(group_);
    grid_ = new QGridLayout(group_);
    grid_->setObjectName(QStringLiteral("gridLayout_2"));
    grid_->setSpacing(4);
    grid_->setContentsMargins(4, 4, 4, 4);
    label_ = new QLabel(tr2("Blend Mode"), group_);
    label_->setObjectName(QStringLiteral("label"));
    grid_->addWidget(label_, 0, 0);
    cbBlendMode_ = new QComboBox(group_);
    cbBlendMode_->setObjectName(QStringLiteral("cbBlendMode"));
    cbBlendMode_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    cbBlendMode_->setIconSize(QSize(0, 0));
    grid_->addWidget(cbBlendMode_, 0, 1);

    const LayerEffect* e = presentEffect();
    const shared_ptr<LayerCombiner> c = e ? e->ResultCombiner() : shared_ptr<LayerCombiner>();
    LayerCombiner::ModesToComboBox(cbBlendMode_, false, true, c ? c->Mode() : LayerCombiner::Normal);
    connect(cbBlendMode_, SIGNAL(currentIndexChanged(int)), this, SLOT(OnBlendModeChanged(int)));
}

EffectPanel::~EffectPanel() = default;

QString EffectPanel::tr2(const char* text) const
{
    return QCoreApplication::translate(context_, text);
}

const LayerEffect* EffectPanel::presentEffect() const
{
    if (!currentLayer || pointers.index < 0 || pointers.index >= int(currentLayer->Effects().size()))
        return nullptr;
    return currentLayer->Effects()[std::size_t(pointers.index)].get();
}

bool EffectPanel::open() const
{
    return workSpace && workSpace->InTransaction();
}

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
    slot.ExclusiveData();
    writableLayer = slot.get();
    currentLayer = writableLayer;
}

LayerEffect* EffectPanel::writableEffect()
{
    return writableLayer ? workSpace->rwLayerEffect(writableLayer->Id(), pointers.index) : nullptr;
}

template <class E, class Same, class Write>
void EffectPanel::change(Same same, Write write)
{
    if (!open())
        return;
    const E* present = qobject_cast<const E*>(presentEffect());
    if (!present || same(*present))
        return;
    AllocLayerRW();
    E* e = qobject_cast<E*>(writableEffect());
    if (!e)
        return;
    write(*e);
    workSpace->InvalidateLayerEffects(pointers.layer->Id(), pointers.index);
    if (sendChanges)
        workSpace->SendWorkSpaceChanges(kRebuildQuietly);
}

void EffectPanel::accept(bool ok)
{
    if (!workSpace)
        return;
    if (!writableLayer) {
        workSpace->Rollback();
        return;
    }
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

void EffectPanel::OnBlendModeChanged(int index)
{
    if (index < 0)
        return;
    const int mode = cbBlendMode_->itemData(index).toInt();
    change<LayerEffect>([mode](const LayerEffect& e) { return int(e.ResultCombiner()->Mode()) == mode; },
                        [mode](LayerEffect& e) {
                            e.rwResultCombiner().ExclusiveData();
                            e.rwResultCombiner()->SetMode(LayerCombiner::eMode(mode));
                        });
}

void EffectPanel::OnOpacityChanged(int value)
{
    if (!slOpacity_)
        return;
    const float v = std::clamp(float(value) / float(slOpacity_->maximum()), 0.0f, 1.0f);
    change<LayerEffect>([v](const LayerEffect& e) { return e.ResultCombiner()->OpacityCoeff() == v; },
                        [v](LayerEffect& e) {
                            e.rwResultCombiner().ExclusiveData();
                            e.rwResultCombiner()->SetOpacityCoeff(v);
                        });
}

Param* EffectPanel::addSlider(int row, int columns, const char* name, const char* caption, int min, int max,
                              int value)
{
    auto* p = new Param(group_);
    p->setObjectName(QString::fromLatin1(name));
    p->setText(tr2(caption));
    p->setRange(min, max);
    p->setValue(value);
    grid_->addWidget(p, row, 0, 1, columns);
    return p;
}

ColorWidget* EffectPanel::addColour(int row, const char* name, const DS::ColorExchange& colour)
{
    auto* w = new ColorWidget(group_);
    w->setObjectName(QString::fromLatin1(name));
    w->setMinimumSize(40, 20);
    w->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    w->setCursor(Qt::PointingHandCursor);
    w->setStatusTip(tr2("HINT_ComponentCurrentColor"));
    w->clickMode = 0;
    w->setColor(colour);
    w->emptyAllowed = false;
    grid_->addWidget(w, row, 2);
    return w;
}

void EffectPanel::addOpacity(int row, bool deferred)
{
    const LayerEffect* e = presentEffect();
    const float o = e ? e->ResultCombiner()->OpacityCoeff() : 1.0f;
    slOpacity_ = new Param(group_);
    slOpacity_->setObjectName(QStringLiteral("slOpacity"));
    slOpacity_->setText(tr2("Opacity"));
    if (deferred)
        slOpacity_->setUsedDefferedValueChanged(true);
    slOpacity_->setRange(0, 100);
    const float q = float(slOpacity_->maximum()) * o;
    slOpacity_->setValue(int(std::trunc(q + 0.5f)));
    grid_->addWidget(slOpacity_, row, 0, 1, 3);
    if (deferred)
        connect(slOpacity_, SIGNAL(defferedValueChanged(int)), this, SLOT(OnOpacityChanged(int)));
    else
        connect(slOpacity_, SIGNAL(valueChanged(int)), this, SLOT(OnOpacityChanged(int)));
}

QComboBox* EffectPanel::addPosition(int row, int columns)
{
    auto* label = new QLabel(tr2("Position"), group_);
    label->setObjectName(QStringLiteral("label_2"));
    grid_->addWidget(label, row, 0);
    auto* box = new QComboBox(group_);
    box->setObjectName(QStringLiteral("cbPosition"));
    box->setIconSize(QSize(0, 0));
    grid_->addWidget(box, row, 1, 1, columns);
    return box;
}

void EffectPanel::closeGrid(int row)
{
    grid_->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), row, 0);
}

// ---- the kinds ------------------------------------------------------------------------------

#define MC_INT_SLOT(Panel, Effect, Slot, Field)                                                                      \
    void Panel::Slot(int value)                                                                                      \
    {                                                                                                                \
        change<Effect>([value](const Effect& e) { return e.Params().Field == value; },                             \
                       [value](Effect& e) { e.rwParams().Field = value; });                                        \
    }
#define MC_COLOUR_SLOT(Panel, Effect, Slot, Field)                                                                   \
    void Panel::Slot(DS::ColorExchange color)                                                                        \
    {                                                                                                                \
        change<Effect>([&color](const Effect& e) { return e.Params().Field.IsEqual(color, false); },               \
                       [&color](Effect& e) { e.rwParams().Field = color; });                                       \
    }

template <class E>
const typename E::EffectParams& paramsOf(const LayerEffect* e)
{
    static const E fallback;
    const E* k = qobject_cast<const E*>(e);
    return (k ? *k : fallback).Params();
}

DropShadowUI::DropShadowUI(const LayerEffect::DataPointers& p, QWidget* parent)
    : EffectPanel(p, parent, "DropShadowUIClass")
{
    resize(250, 154);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    group_->setObjectName(QStringLiteral("groupBox_DropShadow"));
    group_->setTitle(tr2("Drop Shadow"));
    const auto& v = paramsOf<DropShadow>(presentEffect());
    ColorWidget* colour = addColour(0, "shadowColor", v.Color);
    connect(colour, SIGNAL(colorChanged(Tavno::DataStorage::ColorExchange)), this,
            SLOT(OnColorChanged(Tavno::DataStorage::ColorExchange)));
    addOpacity(3, false);
    connect(addSlider(4, 3, "slDistance", "Distance", 0, 300, v.Distance), SIGNAL(valueChanged(int)), this,
            SLOT(OnDistanceChanged(int)));
    connect(addSlider(5, 3, "slAngle", "Angle", 0, 360, v.Angle), SIGNAL(valueChanged(int)), this,
            SLOT(OnAngleChanged(int)));
    connect(addSlider(6, 3, "slSpread", "Spread", 0, 100, v.Spread), SIGNAL(valueChanged(int)), this,
            SLOT(OnSpreadChanged(int)));
    connect(addSlider(7, 3, "slSize", "Size", 0, 300, v.Size), SIGNAL(valueChanged(int)), this,
            SLOT(OnSizeChanged(int)));
    closeGrid(10);
}
MC_COLOUR_SLOT(DropShadowUI, DropShadow, OnColorChanged, Color)
MC_INT_SLOT(DropShadowUI, DropShadow, OnDistanceChanged, Distance)
MC_INT_SLOT(DropShadowUI, DropShadow, OnAngleChanged, Angle)
MC_INT_SLOT(DropShadowUI, DropShadow, OnSpreadChanged, Spread)
MC_INT_SLOT(DropShadowUI, DropShadow, OnSizeChanged, Size)

InnerShadowUI::InnerShadowUI(const LayerEffect::DataPointers& p, QWidget* parent)
    : EffectPanel(p, parent, "InnerShadowUIClass")
{
    resize(248, 152);
    group_->setObjectName(QStringLiteral("groupBox_DropShadow"));
    group_->setTitle(tr2("Inner Shadow"));
    const auto& v = paramsOf<InnerShadow>(presentEffect());
    connect(addColour(0, "shadowColor", v.Color), SIGNAL(colorChanged(Tavno::DataStorage::ColorExchange)), this,
            SLOT(OnColorChanged(Tavno::DataStorage::ColorExchange)));
    addOpacity(3, false);
    connect(addSlider(4, 3, "slDistance", "Distance", 0, 300, v.Distance), SIGNAL(valueChanged(int)), this,
            SLOT(OnDistanceChanged(int)));
    connect(addSlider(5, 3, "slAngle", "Angle", 0, 360, v.Angle), SIGNAL(valueChanged(int)), this,
            SLOT(OnAngleChanged(int)));
    connect(addSlider(6, 3, "slChoke", "Choke", 0, 100, v.Choke), SIGNAL(valueChanged(int)), this,
            SLOT(OnChokeChanged(int)));
    connect(addSlider(7, 3, "slSize", "Size", 0, 300, v.Size), SIGNAL(valueChanged(int)), this,
            SLOT(OnSizeChanged(int)));
    closeGrid(10);
}
MC_COLOUR_SLOT(InnerShadowUI, InnerShadow, OnColorChanged, Color)
MC_INT_SLOT(InnerShadowUI, InnerShadow, OnDistanceChanged, Distance)
MC_INT_SLOT(InnerShadowUI, InnerShadow, OnAngleChanged, Angle)
MC_INT_SLOT(InnerShadowUI, InnerShadow, OnChokeChanged, Choke)
MC_INT_SLOT(InnerShadowUI, InnerShadow, OnSizeChanged, Size)

OuterGlowUI::OuterGlowUI(const LayerEffect::DataPointers& p, QWidget* parent)
    : EffectPanel(p, parent, "OuterGlowUIClass")
{
    resize(243, 140);
    group_->setObjectName(QStringLiteral("groupBox_DropShadow"));
    group_->setTitle(tr2("Outer Glow"));
    const auto& v = paramsOf<OuterGlow>(presentEffect());
    connect(addColour(0, "glowColor", v.Color), SIGNAL(colorChanged(Tavno::DataStorage::ColorExchange)), this,
            SLOT(OnColorChanged(Tavno::DataStorage::ColorExchange)));
    addOpacity(3, false);
    connect(addSlider(4, 3, "slRange", "Range", 0, 100, v.Range), SIGNAL(valueChanged(int)), this,
            SLOT(OnRangeChanged(int)));
    connect(addSlider(5, 3, "slSpread", "Spread", 0, 100, v.Spread), SIGNAL(valueChanged(int)), this,
            SLOT(OnSpreadChanged(int)));
    connect(addSlider(6, 3, "slSize", "Size", 0, 300, v.Size), SIGNAL(valueChanged(int)), this,
            SLOT(OnSizeChanged(int)));
    closeGrid(9);
}
MC_COLOUR_SLOT(OuterGlowUI, OuterGlow, OnColorChanged, Color)
MC_INT_SLOT(OuterGlowUI, OuterGlow, OnRangeChanged, Range)
MC_INT_SLOT(OuterGlowUI, OuterGlow, OnSpreadChanged, Spread)
MC_INT_SLOT(OuterGlowUI, OuterGlow, OnSizeChanged, Size)

InnerGlowUI::InnerGlowUI(const LayerEffect::DataPointers& p, QWidget* parent)
    : EffectPanel(p, parent, "InnerGlowUIClass")
{
    resize(274, 152);
    group_->setObjectName(QStringLiteral("groupBox_DropShadow"));
    group_->setTitle(tr2("Inner Glow"));
    const auto& v = paramsOf<InnerGlow>(presentEffect());
    connect(addColour(0, "glowColor", v.Color), SIGNAL(colorChanged(Tavno::DataStorage::ColorExchange)), this,
            SLOT(OnColorChanged(Tavno::DataStorage::ColorExchange)));
    addOpacity(3, false);
    connect(addSlider(4, 3, "slRange", "Range", 0, 100, v.Range), SIGNAL(valueChanged(int)), this,
            SLOT(OnRangeChanged(int)));
    connect(addSlider(5, 3, "slChoke", "Choke", 0, 100, v.Choke), SIGNAL(valueChanged(int)), this,
            SLOT(OnChokeChanged(int)));
    connect(addSlider(6, 3, "slSize", "Size", 0, 300, v.Size), SIGNAL(valueChanged(int)), this,
            SLOT(OnSizeChanged(int)));
    closeGrid(9);
}
MC_COLOUR_SLOT(InnerGlowUI, InnerGlow, OnColorChanged, Color)
MC_INT_SLOT(InnerGlowUI, InnerGlow, OnRangeChanged, Range)
MC_INT_SLOT(InnerGlowUI, InnerGlow, OnChokeChanged, Choke)
MC_INT_SLOT(InnerGlowUI, InnerGlow, OnSizeChanged, Size)

SatinUI::SatinUI(const LayerEffect::DataPointers& p, QWidget* parent) : EffectPanel(p, parent, "SatinUIClass")
{
    resize(250, 154);
    group_->setObjectName(QStringLiteral("groupBox_DropShadow"));
    group_->setTitle(tr2("Satin"));
    const auto& v = paramsOf<Satin>(presentEffect());
    connect(addColour(0, "satinColor", v.Color), SIGNAL(colorChanged(Tavno::DataStorage::ColorExchange)), this,
            SLOT(OnColorChanged(Tavno::DataStorage::ColorExchange)));
    addOpacity(3, false);
    connect(addSlider(4, 3, "slDistance", "Distance", 0, 300, v.Distance), SIGNAL(valueChanged(int)), this,
            SLOT(OnDistanceChanged(int)));
    connect(addSlider(5, 3, "slAngle", "Angle", 0, 180, v.Angle), SIGNAL(valueChanged(int)), this,
            SLOT(OnAngleChanged(int)));
    connect(addSlider(6, 3, "slSize", "Size", 0, 300, v.Size), SIGNAL(valueChanged(int)), this,
            SLOT(OnSizeChanged(int)));
    auto* invert = new QCheckBox(tr2("Invert"), group_);
    invert->setObjectName(QStringLiteral("checkBoxInvert"));
    invert->setCheckState(v.Invert ? Qt::Checked : Qt::Unchecked);
    grid_->addWidget(invert, 7, 0);
    connect(invert, SIGNAL(stateChanged(int)), this, SLOT(OnInvertChanged(int)));
    closeGrid(9);
}
MC_COLOUR_SLOT(SatinUI, Satin, OnColorChanged, Color)
MC_INT_SLOT(SatinUI, Satin, OnDistanceChanged, Distance)
MC_INT_SLOT(SatinUI, Satin, OnAngleChanged, Angle)
MC_INT_SLOT(SatinUI, Satin, OnSizeChanged, Size)
void SatinUI::OnInvertChanged(int state)
{
    const bool on = state == Qt::Checked;
    change<Satin>([on](const Satin& e) { return bool(e.Params().Invert) == on; },
                  [on](Satin& e) { e.rwParams().Invert = on; });
}

ColorOverlayUI::ColorOverlayUI(LayerEffect::DataPointers p, QWidget* parent)
    : EffectPanel(p, parent, "ColorOverlayUIClass")
{
    sendChanges = false;
    resize(250, 100);
    setMinimumSize(220, 100);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    group_->setObjectName(QStringLiteral("groupBox_ColorOpacity"));
    group_->setTitle(tr2("Color Overlay"));
    const auto& v = paramsOf<ColorOverlay>(presentEffect());
    connect(addColour(0, "overlayColor", v.Color), SIGNAL(colorChanged(Tavno::DataStorage::ColorExchange)), this,
            SLOT(OnColorChanged(Tavno::DataStorage::ColorExchange)));
    addOpacity(3, true);
    closeGrid(4);
}
MC_COLOUR_SLOT(ColorOverlayUI, ColorOverlay, OnColorChanged, Color)

ColorStrokeUI::ColorStrokeUI(const LayerEffect::DataPointers& p, QWidget* parent)
    : EffectPanel(p, parent, "ColorStrokeUIClass")
{
    resize(252, 165);
    group_->setMinimumWidth(0);
    group_->setObjectName(QStringLiteral("groupBox_ColorStroke"));
    group_->setTitle(tr2("Color Stroke"));
    const auto& v = paramsOf<ColorStroke>(presentEffect());
    connect(addColour(0, "satinColor", v.Color), SIGNAL(colorChanged(Tavno::DataStorage::ColorExchange)), this,
            SLOT(OnColorChanged(Tavno::DataStorage::ColorExchange)));
    addOpacity(3, true);
    connect(addSlider(4, 3, "slSize", "Size", 1, 200, v.Size), SIGNAL(valueChanged(int)), this,
            SLOT(OnSizeChanged(int)));
    connect(addSlider(5, 3, "slSmooth", "Smooth", 0, 50, v.Smooth), SIGNAL(valueChanged(int)), this,
            SLOT(OnSmoothChanged(int)));
    connect(addSlider(6, 3, "slBorder", "Border", 1, 99, v.Border), SIGNAL(valueChanged(int)), this,
            SLOT(OnBorderChanged(int)));
    cbPosition_ = addPosition(7, 1);
    cbPosition_->blockSignals(true);
    cbPosition_->clear();
    // Not translated: the same words in every language.
    cbPosition_->addItem(QStringLiteral("Inner"), 0);
    cbPosition_->addItem(QStringLiteral("Center"), 1);
    cbPosition_->addItem(QStringLiteral("Outer"), 2);
    cbPosition_->blockSignals(false);
    cbPosition_->setCurrentIndex(std::clamp(v.Position, 0, 2));
    connect(cbPosition_, SIGNAL(currentIndexChanged(int)), this, SLOT(OnPositionChanged(int)));
    closeGrid(8);
}
MC_COLOUR_SLOT(ColorStrokeUI, ColorStroke, OnColorChanged, Color)
MC_INT_SLOT(ColorStrokeUI, ColorStroke, OnSizeChanged, Size)
MC_INT_SLOT(ColorStrokeUI, ColorStroke, OnSmoothChanged, Smooth)
MC_INT_SLOT(ColorStrokeUI, ColorStroke, OnBorderChanged, Border)
void ColorStrokeUI::OnPositionChanged(int index)
{
    if (index < 0)
        return;
    const int value = cbPosition_->itemData(index).toInt();
    change<ColorStroke>([value](const ColorStroke& e) { return e.Params().Position == value; },
                        [value](ColorStroke& e) { e.rwParams().Position = value; });
}

PerspectiveShadowUI::PerspectiveShadowUI(const LayerEffect::DataPointers& p, QWidget* parent)
    : EffectPanel(p, parent, "PerspectiveShadowUIClass")
{
    resize(247, 196);
    group_->setObjectName(QStringLiteral("groupBox_PerspectiveShadow"));
    group_->setTitle(tr2("Perspective Shadow"));
    const auto& v = paramsOf<PerspectiveShadow>(presentEffect());
    connect(addColour(0, "shadowColor", v.Color), SIGNAL(colorChanged(Tavno::DataStorage::ColorExchange)), this,
            SLOT(OnColorChanged(Tavno::DataStorage::ColorExchange)));
    addOpacity(3, false);
    connect(addSlider(4, 3, "slDamp", "Damp", 0, 100, v.Damp), SIGNAL(valueChanged(int)), this,
            SLOT(OnDampChanged(int)));
    connect(addSlider(5, 3, "slAngle", "Angle", 0, 360, v.Angle), SIGNAL(valueChanged(int)), this,
            SLOT(OnAngleChanged(int)));
    connect(addSlider(6, 3, "slAltitude", "Altitude", 0, 90, v.Altitude), SIGNAL(valueChanged(int)), this,
            SLOT(OnAltitudeChanged(int)));
    connect(addSlider(7, 3, "slSpread", "Spread", 0, 100, v.Spread), SIGNAL(valueChanged(int)), this,
            SLOT(OnSpreadChanged(int)));
    connect(addSlider(8, 3, "slSmooth", "Smooth", 0, 100, v.Smooth), SIGNAL(valueChanged(int)), this,
            SLOT(OnSmoothChanged(int)));
    closeGrid(11);
}
MC_COLOUR_SLOT(PerspectiveShadowUI, PerspectiveShadow, OnColorChanged, Color)
MC_INT_SLOT(PerspectiveShadowUI, PerspectiveShadow, OnDampChanged, Damp)
MC_INT_SLOT(PerspectiveShadowUI, PerspectiveShadow, OnAngleChanged, Angle)
MC_INT_SLOT(PerspectiveShadowUI, PerspectiveShadow, OnAltitudeChanged, Altitude)
MC_INT_SLOT(PerspectiveShadowUI, PerspectiveShadow, OnSpreadChanged, Spread)
MC_INT_SLOT(PerspectiveShadowUI, PerspectiveShadow, OnSmoothChanged, Smooth)

EmbossUI::EmbossUI(const LayerEffect::DataPointers& p, QWidget* parent) : EffectPanel(p, parent, "EmbossUIClass")
{
    resize(249, 254);
    group_->setObjectName(QStringLiteral("groupBox"));
    group_->setTitle(tr2("Emboss"));
    grid_->addWidget(cbBlendMode_, 0, 1, 1, 2);
    const LayerEffect* present = presentEffect();
    const auto& v = paramsOf<Emboss>(present);
    connect(addSlider(1, 2, "slShadowOpacity", "Shadow Opacity", 0, 100, v.ShOpacity), SIGNAL(valueChanged(int)),
            this, SLOT(OnShOpacityChanged(int)));
    connect(addSlider(3, 2, "slHighlightOpacity", "Highlight Opacity", 0, 100, v.HlOpacity),
            SIGNAL(valueChanged(int)), this, SLOT(OnHlOpacityChanged(int)));
    connect(addColour(1, "shadowColor", v.ShColor), SIGNAL(colorChanged(Tavno::DataStorage::ColorExchange)), this,
            SLOT(OnShColorChanged(Tavno::DataStorage::ColorExchange)));
    connect(addColour(3, "highlightColor", v.HlColor), SIGNAL(colorChanged(Tavno::DataStorage::ColorExchange)),
            this, SLOT(OnHlColorChanged(Tavno::DataStorage::ColorExchange)));
    connect(addSlider(4, 3, "slSmooth", "Smooth", 0, 50, v.Smooth), SIGNAL(valueChanged(int)), this,
            SLOT(OnSmoothChanged(int)));
    connect(addSlider(5, 3, "slSize", "Size", 1, 200, v.Size), SIGNAL(valueChanged(int)), this,
            SLOT(OnSizeChanged(int)));
    connect(addSlider(6, 3, "slAngle", "Angle", 0, 360, v.Angle), SIGNAL(valueChanged(int)), this,
            SLOT(OnAngleChanged(int)));
    connect(addSlider(7, 3, "slAltitude", "Altitude", 0, 90, v.Altitude), SIGNAL(valueChanged(int)), this,
            SLOT(OnAltitudeChanged(int)));
    connect(addSlider(8, 3, "slDepth", "Depth", 1, 150, v.Depth), SIGNAL(valueChanged(int)), this,
            SLOT(OnDepthChanged(int)));
    connect(addSlider(9, 3, "slBorder", "Border", 1, 99, v.Border), SIGNAL(valueChanged(int)), this,
            SLOT(OnBorderChanged(int)));
    cbPosition_ = addPosition(10, 2);
    // The style follows the kind; the row is built for the form's sake and never shown.
    group_->findChild<QLabel*>(QStringLiteral("label_2"))->hide();
    cbPosition_->hide();
    cbPosition_->blockSignals(true);
    cbPosition_->clear();
    cbPosition_->addItem(QCoreApplication::translate("EmbossEffect", "Bevel"), 0);
    cbPosition_->addItem(QCoreApplication::translate("EmbossEffect", "BaseEmboss"), 1);
    cbPosition_->addItem(QCoreApplication::translate("EmbossEffect", "Scarf"), 2);
    cbPosition_->blockSignals(false);
    cbPosition_->setCurrentIndex(std::clamp(v.Position, 0, 2));
    connect(cbPosition_, SIGNAL(currentIndexChanged(int)), this, SLOT(OnPositionChanged(int)));
    const int type = present ? present->GetLayerEffectType() : -1;
    if (type == LayerEffect::ET_Emboss)
        group_->setTitle(QCoreApplication::translate("EmbossEffect", "BaseEmboss"));
    else if (type == LayerEffect::ET_Bevel)
        group_->setTitle(QCoreApplication::translate("EmbossEffect", "Bevel"));
    else if (type == LayerEffect::ET_Scarf)
        group_->setTitle(QCoreApplication::translate("EmbossEffect", "Scarf"));
    closeGrid(13);
}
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
    const int value = cbPosition_->itemData(index).toInt();
    change<BaseEmboss>([value](const BaseEmboss& e) { return e.Params().Position == value; },
                       [value](BaseEmboss& e) { e.rwParams().Position = value; });
}

#undef MC_INT_SLOT
#undef MC_COLOUR_SLOT

QWidget* MakeEffectPanel(const LayerEffect::DataPointers& p)
{
    if (!p.layer || p.index < 0 || p.index >= int(p.layer->Effects().size()))
        return nullptr;
    const LayerEffect* e = p.layer->Effects()[std::size_t(p.index)].get();
    if (!e)
        return nullptr;
    switch (e->GetLayerEffectType()) {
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
