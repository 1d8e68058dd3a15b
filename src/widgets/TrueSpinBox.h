#pragma once

#include <QDoubleSpinBox>
#include <QSpinBox>

namespace Tavno::GUI {

// Spin boxes that report with ButtonReleased every value change not made with a mouse button
// held on them at once, and a click or press-and-hold on an arrow once, within 300 ms after
// the button is let go. GUI thread only.
class TrueSpinBox : public QSpinBox {
    Q_OBJECT

public:
    explicit TrueSpinBox(QWidget* parent = nullptr);

signals:
    void ButtonReleased(int value);

protected:
    void timerEvent(QTimerEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private slots:
    void onValueChanged(int value);

private:
    int m_ReleaseTimer = 0;
    bool m_Pressed = false;
};

class TrueSpinBoxDbl : public QDoubleSpinBox {
    Q_OBJECT

public:
    explicit TrueSpinBoxDbl(QWidget* parent = nullptr);

signals:
    void ButtonReleased(double value);

protected:
    void timerEvent(QTimerEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private slots:
    void onValueChanged(double value);

private:
    int m_ReleaseTimer = 0;
    bool m_Pressed = false;
};

} // namespace Tavno::GUI
