#pragma once

#include <QWidget>

class QSpinBox;
class TavnoDualSlider;
class Ui_TavnoDualParamClass;

// A pair of limits: a spin box for each and a two-thumb slider. Keeps a smallest distance
// between the two, can show the upper value inverted (as the distance from the maximum) and
// reports sliderChanged(lower, upper) while the user drags and valueChanged(lower, upper) when
// the editing ends; setters never emit valueChanged. The upper value is never inverted in the
// signals. GUI thread only.
class TavnoDualParam : public QWidget {
    Q_OBJECT

public:
    explicit TavnoDualParam(QWidget* parent = nullptr);
    ~TavnoDualParam() override;

    // Both reals 0.0 make the real range the integer range. The next end of editing reports.
    void setRange(int min, int max, double realMin, double realMax);
    void getRange(int& min, int& max, double* realMin, double* realMax) const;
    void setValues(int lower, int upper);
    void setValues(double lower, double upper);
    void getValues(int& lower, int& upper) const;
    void getValues(double& lower, double& upper) const;
    void setMinDelta(int delta);
    int getMinDelta() const { return m_MinDelta; }
    void setMaxInvert(bool invert);
    bool getMaxInvert() const { return m_MaxInvert; }

    // The lower and upper captions and the name between them (empty without one).
    void setText(const QString& lowerText, const QString& upperText, const QString* name);
    void getText(QString& lowerText, QString& upperText, QString* name) const;
    void setPrefix(const QString& prefix);
    void setSuffix(const QString& suffix);

    QSpinBox* lowerSpinBox() const;
    QSpinBox* upperSpinBox() const;
    TavnoDualSlider* slider() const;

signals:
    void valueChanged(int lower, int upper);
    void sliderChanged(int lower, int upper);

private slots:
    void MinValueChanged(int value);
    void MaxValueChanged(int value);
    void setMinValue(int value);
    void setMaxValue(int value);
    void emitValueChanged();
    void emitSliderChanged();

private:
    // The slider's real distance for a user distance from the lower minimum.
    double realDelta(int delta) const;
    void giveFocus(QSpinBox* box);

    Ui_TavnoDualParamClass* ui;
    int m_MinDelta = 0;
    bool m_MaxInvert = false;
    int m_LastLower = 0;
    int m_LastUpper = 0;
};
