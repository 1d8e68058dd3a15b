#pragma once

#include <QWidget>

class QColor;
class Ui_ParamClass;

namespace Tavno::GUI {

class GeneralSlider;
class TrueSpinBox;

// A compact integer parameter: caption and spin box on one row, a gradient slider below with
// one position per pixel. Reports a change three ways: valueChanged at once (live),
// defferedValueChanged (spelled so; only when switched on) at rest during a drag and at once
// for spin-box changes, and finalizedValue when an edit ends. GUI thread only.
class Param : public QWidget {
    Q_OBJECT

public:
    // Value <-> slider position, linear. A width of one pixel or less, or a one-value range,
    // maps every value to position 0 and every position to the minimum.
    class DrawingScaleBase {
    public:
        DrawingScaleBase() = default;
        DrawingScaleBase(int width, int min, int max);
        virtual ~DrawingScaleBase() = default;
        virtual int toSliderValue(int value);
        virtual int fromSliderValue(int position);
        void setSliderWidth(int width) { w = width; }
        void setSliderRange(int min, int max);

    protected:
        int w = 0;
        int c = 0;
        int m = 0;
    };

    explicit Param(QWidget* parent = nullptr);
    ~Param() override;

    void setRange(int min, int max);
    // Non-linear: a mid in the lower half of the range sits at the middle position.
    void setRange(int min, int max, int mid);
    void setValue(int value);
    int value() const;
    int minimum() const;
    int maximum() const;
    void setText(QString text);
    void setColors(const QColor* colors, int count);
    void set2Colors(const QColor& c0, const QColor& c1);
    void set3Colors(const QColor& c0, const QColor& c1, const QColor& c2);
    void setColor(const QColor& c);
    bool usedDefferedValueChanged() const { return m_Deferred; }
    void setUsedDefferedValueChanged(bool on) { m_Deferred = on; }
    // A mouse button is held on the slider.
    bool Captured() const;
    void startDefferedTimer();
    void stopDefferedTimer();

    TrueSpinBox* spinBox() const;
    GeneralSlider* slider() const;

signals:
    void valueChanged(int value);
    void finalizedValue(int value);
    void defferedValueChanged(int value);
    void resized();

protected:
    void timerEvent(QTimerEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private slots:
    void OnSliderChanged(int position);
    void OnSliderFinalized(int position);
    void OnSpinBoxChanged(int value);
    void OnSpinBoxEditingFinished();
    void OnResized();

private:
    Ui_ParamClass* ui;
    int m_Timer = 0;
    int m_Ticks = 0;
    // Starts at a value no control holds, so that the first deferred report always comes.
    int m_LastDeferred = -777777;
    bool m_Deferred = false;
    DrawingScaleBase* m_Scale;
};

class NonLinear : public Param::DrawingScaleBase {
public:
    NonLinear(int width, int min, int max, int mid);
    int toSliderValue(int value) override;
    int fromSliderValue(int position) override;
    double exponent() const { return g; }

private:
    double g = 1.0;
};

} // namespace Tavno::GUI
