#pragma once

#include <QObject>
#include <QPoint>

namespace Tavno::GUI {

// The event filter of a tool's context panel: turns Escape, Return, Enter and Ctrl+. (Command
// on the Mac), the panel's hiding and its loss of activation into one decision accept(bool),
// lets the panel be dragged when movable, paints its menu frame and passes status tips on to
// the filter's parent widget. The user installs it on the panel, connects accept(bool) and
// clears done before every showing. GUI thread only.
class ContextUiEvent : public QObject {
    Q_OBJECT

public:
    explicit ContextUiEvent(QObject* parent) : QObject(parent), done(false), movable(false), m_Dragging(false), m_Last(0, 0)
    {
    }

    bool eventFilter(QObject* watched, QEvent* event) override;

    // The decision has been reported (keys and hiding report once per showing).
    bool done;
    // The left button drags the panel.
    bool movable;

signals:
    // true: apply the panel's settings; false: drop them.
    void accept(bool apply);

private:
    void decide(bool apply);

    bool m_Dragging;
    QPoint m_Last;
    bool m_Forwarding = false;
};

} // namespace Tavno::GUI
