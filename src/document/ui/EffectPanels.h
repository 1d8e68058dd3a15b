#pragma once

#include "colour/ColorExchange.h"
#include "document/LayerEffect.h"

#include <QWidget>

class QComboBox;
class QCheckBox;
class QGridLayout;
class QGroupBox;
class QLabel;

namespace Tavno::GUI {
class ColorWidget;
class Param;
} // namespace Tavno::GUI

namespace Tavno::Document {

class Layer;
class WorkSpace;

// What every effect panel shares: the edit "Layer Effect Options" opened by start and closed
// by accept, values compared before they are written, the layer copied once per edit, and the
// controls of the form (blend mode, colours, sliders) built into one group box.
class EffectPanel : public QWidget {
    Q_OBJECT

public:
    EffectPanel(const LayerEffect::DataPointers& pointers, QWidget* parent, const char* context);
    ~EffectPanel() override;

    QGroupBox* groupBox() const { return group_; }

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

    // Form helpers: a caption translated in the panel's context.
    QString tr2(const char* text) const;
    Tavno::GUI::Param* addSlider(int row, int columns, const char* name, const char* caption, int min, int max,
                                 int value);
    Tavno::GUI::ColorWidget* addColour(int row, const char* name, const Tavno::DataStorage::ColorExchange& colour);
    void addOpacity(int row, bool deferred);
    QComboBox* addPosition(int row, int columns);
    void closeGrid(int row);

    WorkSpace* workSpace = nullptr;
    LayerEffect::DataPointers pointers;
    const Layer* currentLayer = nullptr;
    Layer* writableLayer = nullptr;
    // The colour overlay's panel leaves the rebuild to the next change notification.
    bool sendChanges = true;

    const char* context_;
    QGroupBox* group_ = nullptr;
    QGridLayout* grid_ = nullptr;
    QLabel* label_ = nullptr;
    QComboBox* cbBlendMode_ = nullptr;
    Tavno::GUI::Param* slOpacity_ = nullptr;

private:
    bool open() const;
};

class DropShadowUI : public EffectPanel {
    Q_OBJECT
public:
    DropShadowUI(const LayerEffect::DataPointers& pointers, QWidget* parent);
protected slots:
    void OnColorChanged(Tavno::DataStorage::ColorExchange color);
    void OnDistanceChanged(int value);
    void OnAngleChanged(int value);
    void OnSpreadChanged(int value);
    void OnSizeChanged(int value);
};

class InnerShadowUI : public EffectPanel {
    Q_OBJECT
public:
    InnerShadowUI(const LayerEffect::DataPointers& pointers, QWidget* parent);
protected slots:
    void OnColorChanged(Tavno::DataStorage::ColorExchange color);
    void OnDistanceChanged(int value);
    void OnAngleChanged(int value);
    void OnChokeChanged(int value);
    void OnSizeChanged(int value);
};

class OuterGlowUI : public EffectPanel {
    Q_OBJECT
public:
    OuterGlowUI(const LayerEffect::DataPointers& pointers, QWidget* parent);
protected slots:
    void OnColorChanged(Tavno::DataStorage::ColorExchange color);
    void OnRangeChanged(int value);
    void OnSpreadChanged(int value);
    void OnSizeChanged(int value);
};

class InnerGlowUI : public EffectPanel {
    Q_OBJECT
public:
    InnerGlowUI(const LayerEffect::DataPointers& pointers, QWidget* parent);
protected slots:
    void OnColorChanged(Tavno::DataStorage::ColorExchange color);
    void OnRangeChanged(int value);
    void OnChokeChanged(int value);
    void OnSizeChanged(int value);
};

class SatinUI : public EffectPanel {
    Q_OBJECT
public:
    SatinUI(const LayerEffect::DataPointers& pointers, QWidget* parent);
protected slots:
    void OnColorChanged(Tavno::DataStorage::ColorExchange color);
    void OnDistanceChanged(int value);
    void OnAngleChanged(int value);
    void OnSizeChanged(int value);
    void OnInvertChanged(int state);
};

class ColorOverlayUI : public EffectPanel {
    Q_OBJECT
public:
    ColorOverlayUI(LayerEffect::DataPointers pointers, QWidget* parent);
protected slots:
    void OnColorChanged(Tavno::DataStorage::ColorExchange color);
};

class ColorStrokeUI : public EffectPanel {
    Q_OBJECT
public:
    ColorStrokeUI(const LayerEffect::DataPointers& pointers, QWidget* parent);
protected slots:
    void OnColorChanged(Tavno::DataStorage::ColorExchange color);
    void OnSizeChanged(int value);
    void OnPositionChanged(int index);
    void OnSmoothChanged(int value);
    void OnBorderChanged(int value);
private:
    QComboBox* cbPosition_ = nullptr;
};

class PerspectiveShadowUI : public EffectPanel {
    Q_OBJECT
public:
    PerspectiveShadowUI(const LayerEffect::DataPointers& pointers, QWidget* parent);
protected slots:
    void OnColorChanged(Tavno::DataStorage::ColorExchange color);
    void OnDampChanged(int value);
    void OnAngleChanged(int value);
    void OnAltitudeChanged(int value);
    void OnSpreadChanged(int value);
    void OnSmoothChanged(int value);
};

// Emboss, bevel and scarf: no result opacity, two coloured opacities, the style row hidden.
class EmbossUI : public EffectPanel {
    Q_OBJECT
public:
    EmbossUI(const LayerEffect::DataPointers& pointers, QWidget* parent);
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
    QComboBox* cbPosition_ = nullptr;
};

// The panel of the effect entry pointers names; null for a missing entry.
QWidget* MakeEffectPanel(const LayerEffect::DataPointers& pointers);

} // namespace Tavno::Document
