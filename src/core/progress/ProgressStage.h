#pragma once

namespace Tavno::DataStorage {

class ProgressData;

// A nested stage of a progress object (startIsolation ... endIsolation) for the guard's life:
// opened on construction, closed once, by close() or the destructor, also when an exception
// leaves the work, so the caller's stages stay balanced. A null progress object makes every
// call a no-op. Used on the thread that reports the progress, like the object itself.
class ProgressStage {
public:
    explicit ProgressStage(ProgressData* progress);
    // The stage's estimate of steps, set once it is open.
    ProgressStage(ProgressData* progress, int estimate);
    ~ProgressStage();
    ProgressStage(const ProgressStage&) = delete;
    ProgressStage& operator=(const ProgressStage&) = delete;

    // The share of the stage that its next piece of work takes (setComplexity).
    void share(double weight) const;
    // Closes the stage before the guard's end; later calls and the destructor do nothing.
    void close();

    ProgressData* progress() const { return progress_; }

private:
    ProgressData* progress_;
};

} // namespace Tavno::DataStorage
