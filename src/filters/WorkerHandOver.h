#pragma once

#include <functional>

class QObject;

namespace Tavno::Filters {

class FilterWorker;

// The hand-over between a filter panel and its worker thread: one pass at a time, the worker's
// blocking end handled before the next start, a change that came after the worker's last check
// queued as one more start (the panel's slot "restartPending"), and the close that waits for the
// last pass. GUI thread only.
class WorkerHandOver {
public:
    explicit WorkerHandOver(FilterWorker* worker = nullptr) : worker_(worker) {}

    // A new connection: no close going on, no start queued.
    void reset();
    // No pass runs, none is queued and the last end has been handled.
    bool idle() const;
    // Starts a pass, after waiting (events except user input) until the last end is handled.
    void start();
    // The worker's end has been handled. While the edit is open and no close is going on, a
    // result behind the requested parameters (behind() is asked only then) queues one start.
    void endHandled(QObject* panel, bool open, const std::function<bool()>& behind);
    // The queued start arrived: true when it is still due (the caller starts when the result
    // is still behind).
    bool takeQueued(bool open);
    // Closing the edit: Cancel stops the running pass; OK lets it, and one for a change it
    // missed, end and be handled. Returns with the worker ended and nothing queued.
    void close(bool accept);
    // The close is complete: the next connection may start passes.
    void closed() { cancelling_ = false; }
    // The panel goes away: a running pass is stopped and waited for.
    void stop();

private:
    FilterWorker* worker_;
    bool finishHandled_ = true;
    // A finished pass left newer requested parameters behind: a start is queued.
    bool restartQueued_ = false;
    // Cancel is closing the panel: nothing new is started.
    bool cancelling_ = false;
};

} // namespace Tavno::Filters
