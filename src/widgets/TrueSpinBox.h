#pragma once

#include <QDoubleSpinBox>
#include <QSpinBox>

class QEvent;
class QMouseEvent;
class QTimerEvent;
class QWidget;

namespace Tavno::GUI {

// The press-and-release timing both spin boxes share: a press (re)starts a 300 ms timer, and
// its tick reports once the button is up, or starts again while it is held.
class ButtonReleaseWatch {
public:
    void pressed(QObject& box);
    void released() { m_Pressed = false; }
    bool held() const { return m_Pressed; }
    // True when the event shows that a held button's release went elsewhere (a modal window took
    // it, the window was minimised): a move without a button, a new press, or the deactivation
    // of the box's window.
    bool lostRelease(const QWidget& box, const QEvent& event) const;
    // True when the tick is this watch's and the release is to be reported now.
    bool due(QObject& box, QTimerEvent* event);
    // True for another button's press or release while the left holds an arrow: the hold goes
    // on to the left's own release, and the base, which stops the arrow at any release, must
    // not see it.
    static bool besideHold(const QMouseEvent& event);
    // Whether the base is to see the press (false beside a hold); a left press starts the hold.
    bool takePress(QObject& box, const QMouseEvent& event);
    // Whether the base is to see the release (false beside a hold); the left's ends the hold.
    bool takeRelease(const QMouseEvent& event);
    // True for a context menu asked for during a hold: the menu would take the left's release.
    bool refusesMenu(QEvent& event) const;

private:
    int m_ReleaseTimer = 0;
    bool m_Pressed = false;
};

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
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private slots:
    void onValueChanged(int value);

private:
    // Ends the hold as the release that went elsewhere would have.
    void releaseLostButton();

    ButtonReleaseWatch m_Watch;
};

class TrueSpinBoxDbl : public QDoubleSpinBox {
    Q_OBJECT

public:
    explicit TrueSpinBoxDbl(QWidget* parent = nullptr);

signals:
    void ButtonReleased(double value);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private slots:
    void onValueChanged(double value);

private:
    // Ends the hold as the release that went elsewhere would have.
    void releaseLostButton();

    ButtonReleaseWatch m_Watch;
};

} // namespace Tavno::GUI
