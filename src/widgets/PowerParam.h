#pragma once

#include <QFrame>
#include <QTimer>

class QSlider;
class QSpinBox;
class Ui_PowerParamClass;

// A parameter with a wide range where small values need fine control: below the middle value
// the slider moves ten steps per unit, above it every doubling of the value takes half the
// travel of the doubling before, the maximum at the slider's end. The value lives in the spin
// box. Reports sliderChanged while editing and valueChanged at the end of editing (spin box
// finished, slider released, or the repeat time after the last change when it is above
// 100 ms); setters never emit valueChanged. GUI thread only.
class PowerParam : public QFrame {
    Q_OBJECT

public:
    explicit PowerParam(QWidget* parent = nullptr);
    ~PowerParam() override;

    // The spin box range and the slider scale; middle <= min keeps the slider linear.
    void setRange(int min, int max, int middle);
    // middle is min - 1 before the first setRange.
    void getRange(int& min, int& max, int& middle) const;
    int intValue() const;
    void setRepeatTime(int ms);

    void setText(const QString& text);
    QString getText() const;
    void setFont(const QFont& font);

    QSpinBox* spinBox() const;
    QSlider* sliderBox() const;

    // Stops the timer and reports the spin box value as final.
    void emitValueChanged();
    // Starts the timer (repeat time above 100 ms) and reports the spin box value as passing.
    void emitSliderChanged();

    // The mapping between values and slider positions.
    int sboxToSlider(int value) const;
    int sliderToSbox(int position) const;

public slots:
    void setValue(int value);
    void ParamBoxEndEditing();

signals:
    void valueChanged(int value);
    void sliderChanged(int value);

private slots:
    void sboxChanged(int value);
    void lineChanged(int position);

private:
    void startTimerIfTimed();

    Ui_PowerParamClass* ui;
    int m_Linear = -1;
    int m_SliderLength = 0;
    int m_LastReported = 0;
    int m_RepeatTime = 0;
    QTimer m_Timer;
};
