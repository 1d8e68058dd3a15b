#pragma once

#include <QFrame>
#include <QTimer>

class QSpinBox;
class TavnoSlider;
class Ui_TavnoParamClass;

// An integer parameter: caption, spin box and slider, kept in step. While the user drags,
// turns the wheel or types, each intermediate position is reported with sliderChanged; the
// final value with the three valueChanged signals only when the editing ends (mouse release,
// half a second after the last wheel step, Return or focus loss, or the repeat time after the
// last change). Setters never emit valueChanged. GUI thread only.
class TavnoParam : public QFrame {
    Q_OBJECT

public:
    explicit TavnoParam(QWidget* parent = nullptr);
    ~TavnoParam() override;

    // The slider position.
    int intValue() const;
    // The real value of the position; 0.0 without a real range.
    double doubleValue() const;

    // Keeps the position clamped into the new range; the next end of editing reports.
    void setIntRange(int min, int max);
    void setDoubleRange(double realMin, double realMax);
    // Both reals 0.0 keep the real range as it is.
    void setRange(int min, int max, double realMin, double realMax);
    // The end-of-editing timer: 0 waits for the end of editing, 1 reports every change at
    // once, more reports that many milliseconds after the last change.
    void setRepeatTime(int ms);

    void setText(QString text);
    QString getText() const;
    // The caption's font; setting a font has no effect on this control.
    QFont font() const;
    void setFont(const QFont& font);
    void setPrefix(const QString& prefix);
    void setSuffix(const QString& suffix);
    void setSpinBoxFixedWidth(int width);
    void setLineEditFixedWidth(int width);

    QSpinBox* spinBox() const;
    TavnoSlider* sliderBox() const;

public slots:
    void setIntValue(int value);
    void setDoubleValue(double value);
    // Final values snap to multiples of the step; also the arrow and key step.
    void setSteps(int step);
    void ParamBoxEndEditing();

signals:
    void valueChanged(int value);
    void valueChanged(double value);
    void valueChanged(const QString& value);
    void sliderChanged(int value);

private slots:
    void sliderValueChanged(int value);
    void calculateNowSignal();

private:
    Ui_TavnoParamClass* ui;
    int m_Step = 1;
    int m_LastReported = 0;
    int m_RepeatTime = 0;
    QTimer m_Timer;
};
