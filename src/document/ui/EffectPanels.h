#pragma once

#include "colour/ColorExchange.h"
#include "document/LayerEffect.h"

#include <QWidget>

#include <memory>

class QComboBox;

class Ui_ColorOverlayUIClass;
class Ui_ColorStrokeUIClass;
class Ui_DropShadowUIClass;
class Ui_EmbossUIClass;
class Ui_InnerGlowUIClass;
class Ui_InnerShadowUIClass;
class Ui_OuterGlowUIClass;
class Ui_PerspectiveShadowUIClass;
class Ui_SatinUIClass;

namespace Tavno::GUI {
class ColorWidget;
class Param;
} // namespace Tavno::GUI

namespace Tavno::Document {

class Layer;
class WorkSpace;

// What every effect panel shares: the edit "Layer Effect Options" opened by start and closed
// by accept, values compared before they are written, the layer copied once per edit. Each
// panel owns its form (ui) and binds the form's controls to the effect here.
class EffectPanel : public QWidget {
    Q_OBJECT

public:
    EffectPanel(const LayerEffect::DataPointers& pointers, QWidget* parent);
    ~EffectPanel() override;

public slots:
    void start(Tavno::Document::WorkSpace* workSpace);
    void accept(bool ok);

protected slots:
    void OnBlendModeChanged(int index);
    void OnOpacityChanged(int value);

protected:
    void AllocLayerRW();
    // The effect whose values the panel shows: entry index of the current layer.
    const LayerEffect* presentEffect() const;
    // Writes through fn into the writable effect when present differs from the new value, then
    // asks for the effect to be drawn again.
    template <class E, class Same, class Write>
    void change(Same same, Write write);
    // The one place that takes the writable effect of the edit.
    LayerEffect* writableEffect();

    // Binding the form's controls, each connected after it got its value (SLOT() signatures).
    void bindBlendMode(QComboBox* box);
    void bindOpacity(Tavno::GUI::Param* slider, bool deferred);
    void bindColour(Tavno::GUI::ColorWidget* widget, const Tavno::DataStorage::ColorExchange& colour,
                    const char* slot);
    void bindSlider(Tavno::GUI::Param* slider, int min, int max, int value, const char* slot);
    // The three positions with item data 0, 1, 2; the item at max(value, 0) selected.
    void bindPosition(QComboBox* box, const QString (&texts)[3], int value);

    WorkSpace* workSpace = nullptr;
    LayerEffect::DataPointers pointers;
    const Layer* currentLayer = nullptr;
    Layer* writableLayer = nullptr;
    // The colour overlay's panel leaves the rebuild to the next change notification.
    bool sendChanges = true;

    QComboBox* cbBlendMode = nullptr;
    Tavno::GUI::Param* slOpacity = nullptr;

private:
    bool open() const;
};

class DropShadowUI : public EffectPanel {
    Q_OBJECT
public:
    DropShadowUI(const LayerEffect::DataPointers& pointers, QWidget* parent);
    ~DropShadowUI() override;
protected slots:
    void OnColorChanged(Tavno::DataStorage::ColorExchange color);
    void OnDistanceChanged(int value);
    void OnAngleChanged(int value);
    void OnSpreadChanged(int value);
    void OnSizeChanged(int value);
private:
    std::unique_ptr<Ui_DropShadowUIClass> ui;
};

class InnerShadowUI : public EffectPanel {
    Q_OBJECT
public:
    InnerShadowUI(const LayerEffect::DataPointers& pointers, QWidget* parent);
    ~InnerShadowUI() override;
protected slots:
    void OnColorChanged(Tavno::DataStorage::ColorExchange color);
    void OnDistanceChanged(int value);
    void OnAngleChanged(int value);
    void OnChokeChanged(int value);
    void OnSizeChanged(int value);
private:
    std::unique_ptr<Ui_InnerShadowUIClass> ui;
};

class OuterGlowUI : public EffectPanel {
    Q_OBJECT
public:
    OuterGlowUI(const LayerEffect::DataPointers& pointers, QWidget* parent);
    ~OuterGlowUI() override;
protected slots:
    void OnColorChanged(Tavno::DataStorage::ColorExchange color);
    void OnRangeChanged(int value);
    void OnSpreadChanged(int value);
    void OnSizeChanged(int value);
private:
    std::unique_ptr<Ui_OuterGlowUIClass> ui;
};

class InnerGlowUI : public EffectPanel {
    Q_OBJECT
public:
    InnerGlowUI(const LayerEffect::DataPointers& pointers, QWidget* parent);
    ~InnerGlowUI() override;
protected slots:
    void OnColorChanged(Tavno::DataStorage::ColorExchange color);
    void OnRangeChanged(int value);
    void OnChokeChanged(int value);
    void OnSizeChanged(int value);
private:
    std::unique_ptr<Ui_InnerGlowUIClass> ui;
};

class SatinUI : public EffectPanel {
    Q_OBJECT
public:
    SatinUI(const LayerEffect::DataPointers& pointers, QWidget* parent);
    ~SatinUI() override;
protected slots:
    void OnColorChanged(Tavno::DataStorage::ColorExchange color);
    void OnDistanceChanged(int value);
    void OnAngleChanged(int value);
    void OnSizeChanged(int value);
    void OnInvertChanged(int state);
private:
    std::unique_ptr<Ui_SatinUIClass> ui;
};

class ColorOverlayUI : public EffectPanel {
    Q_OBJECT
public:
    ColorOverlayUI(LayerEffect::DataPointers pointers, QWidget* parent);
    ~ColorOverlayUI() override;
protected slots:
    void OnColorChanged(Tavno::DataStorage::ColorExchange color);
private:
    std::unique_ptr<Ui_ColorOverlayUIClass> ui;
};

class ColorStrokeUI : public EffectPanel {
    Q_OBJECT
public:
    ColorStrokeUI(const LayerEffect::DataPointers& pointers, QWidget* parent);
    ~ColorStrokeUI() override;
protected slots:
    void OnColorChanged(Tavno::DataStorage::ColorExchange color);
    void OnSizeChanged(int value);
    void OnPositionChanged(int index);
    void OnSmoothChanged(int value);
    void OnBorderChanged(int value);
private:
    std::unique_ptr<Ui_ColorStrokeUIClass> ui;
};

class PerspectiveShadowUI : public EffectPanel {
    Q_OBJECT
public:
    PerspectiveShadowUI(const LayerEffect::DataPointers& pointers, QWidget* parent);
    ~PerspectiveShadowUI() override;
protected slots:
    void OnColorChanged(Tavno::DataStorage::ColorExchange color);
    void OnDampChanged(int value);
    void OnAngleChanged(int value);
    void OnAltitudeChanged(int value);
    void OnSpreadChanged(int value);
    void OnSmoothChanged(int value);
private:
    std::unique_ptr<Ui_PerspectiveShadowUIClass> ui;
};

// Emboss, bevel and scarf: no result opacity, two coloured opacities, the style row hidden.
class EmbossUI : public EffectPanel {
    Q_OBJECT
public:
    EmbossUI(const LayerEffect::DataPointers& pointers, QWidget* parent);
    ~EmbossUI() override;
protected slots:
    void OnHlOpacityChanged(int value);
    void OnHlColorChanged(Tavno::DataStorage::ColorExchange color);
    void OnShOpacityChanged(int value);
    void OnShColorChanged(Tavno::DataStorage::ColorExchange color);
    void OnSizeChanged(int value);
    void OnSmoothChanged(int value);
    void OnAngleChanged(int value);
    void OnAltitudeChanged(int value);
    void OnDepthChanged(int value);
    void OnBorderChanged(int value);
    void OnPositionChanged(int index);
private:
    std::unique_ptr<Ui_EmbossUIClass> ui;
};

// The panel of the effect entry pointers names; null for a missing entry.
QWidget* MakeEffectPanel(const LayerEffect::DataPointers& pointers);

} // namespace Tavno::Document
