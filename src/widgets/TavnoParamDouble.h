#pragma once

#include <QFrame>
#include <QTimer>

class QDoubleSpinBox;
class TavnoSlider;
class Ui_TavnoParamDoubleClass;

// A real-valued parameter over integer slider steps: the slider's real range mirrors the spin
// box's range, the slider positions are the steps and the spin box shows the real value of
// the current position. Reports as TavnoParam does (int, then double, then text at the end of
// editing). GUI thread only.
class TavnoParamDouble : public QFrame {
    Q_OBJECT

public:
    explicit TavnoParamDouble(QWidget* parent = nullptr);
    ~TavnoParamDouble() override;

    // The slider position (the step index).
    int intValue() const;
    // The real value of the position; 0.0 without a real range.
    double doubleValue() const;

    // The range of steps; the spin box's arrow step follows.
    void setIntRange(int min, int max);
    // The shown range of the spin box and the slider; decimals > 0 also set the decimals.
    void setDoubleRange(double realMin, double realMax, int decimals);
    // Both reals 0.0 keep the real range as it is.
    void setRange(int min, int max, double realMin, double realMax);
    void setRepeatTime(int ms);

    void setText(QString text);
    QString getText() const;
    QFont font() const;
    // The caption takes the font's weight and 1.4 times its point size, and the caption and
    // spin box the mini widget size.
    void setFont(const QFont& font);
    void setPrefix(const QString& prefix);
    void setSuffix(const QString& suffix);
    void setSpinBoxFixedWidth(int width);
    void setLineEditFixedWidth(int width);

    QDoubleSpinBox* spinBox() const;
    TavnoSlider* sliderBox() const;

public slots:
    void setIntValue(int value);
    void setDoubleValue(double value);
    void setSteps(int step);
    void ParamBoxEndEditing();

signals:
    void valueChanged(int value);
    void valueChanged(double value);
    void valueChanged(const QString& value);
    void sliderChanged(int value);

private slots:
    void sliderValueChanged(int value);
    void sliderRealChanged(double value);
    void calculateNowSignal();

private:
    // One arrow click of the spin box moves one step of the slider.
    void updateSteps();

    Ui_TavnoParamDoubleClass* ui;
    int m_Step = 1;
    int m_LastReported = 0;
    int m_RepeatTime = 0;
    QTimer m_Timer;
};
