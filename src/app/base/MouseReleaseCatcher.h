#pragma once

#include <QObject>

class QEvent;

// A one-shot, application-wide hook on the next release of the left mouse button: that
// release, anywhere in the application, is consumed (no widget receives it) and the callback
// runs once with its context, on the GUI thread, from inside the event dispatch; then the hook
// is disarmed. One waiting slot: a new request replaces a pending one. The callback must stay
// valid until it runs or is replaced. GUI thread only; needs the application object.
void catch_mouse_release(void (*callback)(void*), void* context);
// Drops a pending request. The main function calls it before running its event loop, so a
// request made during start-up never fires.
void reset_mouse_release_catch();

namespace Tavno {

// The application event filter behind catch_mouse_release. Arming installs it again, which
// puts it first of all the application's filters.
class MouseReleaseCatcher : public QObject {
    Q_OBJECT

public:
    // The catcher of the running application, made on first use as its child; null without
    // an application.
    static MouseReleaseCatcher* instance();

    void arm(void (*callback)(void*), void* context);
    void disarm();
    bool isArmed() const { return m_Callback != nullptr; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit MouseReleaseCatcher(QObject* application);

    void (*m_Callback)(void*) = nullptr;
    void* m_Context = nullptr;
};

} // namespace Tavno
