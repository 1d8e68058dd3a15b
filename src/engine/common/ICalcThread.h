#pragma once

class QString;

namespace Tavno {

namespace DataStorage {
class ProgressData;
}

// What the engine steps need of the thread that runs them: the run's progress object (whose
// cancel flag is the run's cancel flag) and the blocking error message to the user. The
// calculation thread implements it; tests fake it.
class ICalcThread {
public:
    virtual ~ICalcThread() = default;

    virtual DataStorage::ProgressData& progressData() = 0;
    virtual const DataStorage::ProgressData& progressData() const = 0;

    // Shows the message on the GUI thread and blocks until the user acknowledged it; an empty
    // title shows "Error". Returns the button code of the answer.
    virtual int MsgCritical(const QString& errorStr, const QString& title) = 0;

    bool isCancel() const;
    void setCancel();
};

} // namespace Tavno
