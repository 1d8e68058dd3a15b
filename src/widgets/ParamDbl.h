#pragma once

#include <QWidget>

class QColor;
class Ui_ParamDblClass;

namespace Tavno::GUI {

class GeneralSlider;
class TrueSpinBoxDbl;

// The real-valued compact parameter: as Param, with double values and a precision. The
// slider's end-of-edit report reaches the control queued, so finalizedValue for a slider
// release follows when the event loop turns again. GUI thread only.
class ParamDbl : public QWidget {
    Q_OBJECT

public:
    class DrawingScaleBase {
    public:
        DrawingScaleBase() = default;
        DrawingScaleBase(int width, double min, double max);
        virtual ~DrawingScaleBase() = default;
        virtual int toSliderValue(double value);
        virtual double fromSliderValue(int position);
        void setSliderWidth(int width) { w = width; }
        void setSliderRange(double min, double max);

    protected:
        int w = 0;
        double c = 0.0;
        double m = 0.0;
    };

    explicit ParamDbl(QWidget* parent = nullptr);
    ~ParamDbl() override;

    void setRange(double min, double max);
    void setRange(double min, double max, double mid);
    void setValue(double value);
    double value() const;
    double minimum() const;
    double maximum() const;
    // Decimals clamped into [0, 16]; the single step becomes 10^-p.
    void setPrecision(int p);
    void setText(QString text);
    void setColors(const QColor* colors, int count);
    void set2Colors(const QColor& c0, const QColor& c1);
    void set3Colors(const QColor& c0, const QColor& c1, const QColor& c2);
    void setColor(const QColor& c);
    bool usedDefferedValueChanged() const { return m_Deferred; }
    void setUsedDefferedValueChanged(bool on) { m_Deferred = on; }
    bool Captured() const;
    void startDefferedTimer();
    void stopDefferedTimer();

    TrueSpinBoxDbl* spinBox() const;
    GeneralSlider* slider() const;

signals:
    void valueChanged(double value);
    void finalizedValue(double value);
    void defferedValueChanged(double value);
    void resized();

protected:
    void timerEvent(QTimerEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private slots:
    void OnSliderChanged(int position);
    void OnSliderFinalized(int position);
    void OnSpinBoxChanged(double value);
    void OnSpinBoxEditingFinished();
    void OnResized();

private:
    Ui_ParamDblClass* ui;
    int m_Timer = 0;
    int m_Ticks = 0;
    double m_LastDeferred = -777777.0;
    bool m_Deferred = false;
    DrawingScaleBase* m_Scale;
};

class NonLinearDbl : public ParamDbl::DrawingScaleBase {
public:
    NonLinearDbl(int width, double min, double max, double mid);
    int toSliderValue(double value) override;
    double fromSliderValue(int position) override;
    double exponent() const { return g; }

private:
    double g = 1.0;
};

} // namespace Tavno::GUI
