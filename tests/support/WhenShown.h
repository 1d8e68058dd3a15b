#pragma once

// Runs `script` on the first modal window (or popup) that is a `T`, once it is shown; polls, so
// that a script may also wait for what the window does.

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <utility>

namespace TestSupport {

template <class T>
class WhenShown {
public:
    explicit WhenShown(std::function<void(T*)> script) : script_(std::move(script))
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* widget = qobject_cast<T*>(QApplication::activeModalWidget());
            if (!widget)
                widget = qobject_cast<T*>(QApplication::activePopupWidget());
            if (!widget || !widget->isVisible() || done_)
                return;
            done_ = true;
            timer_.stop();
            script_(widget);
        });
        timer_.start(20);
    }
    bool ran() const { return done_; }

private:
    std::function<void(T*)> script_;
    QTimer timer_;
    bool done_ = false;
};

} // namespace TestSupport
