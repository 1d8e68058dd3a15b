#pragma once

#include <QFile>

#include <atomic>

namespace Tavno::Files {

// A file to read that keeps the system's reason of its first failed read (an errno value; 0
// while none failed). A reader that meets a failed read may take it for the end of the data
// and go on with what it has, and the next read or seek clears QFile's own error: this one
// stays, so the caller can refuse a picture read only in part.
class ReadCheckedFile : public QFile {
public:
    explicit ReadCheckedFile(const QString& name) : QFile(name) { }

    int readError() const { return readError_.load(std::memory_order_acquire); }

    // The reason of a failed read of `device` when it is such a file, else 0.
    static int readErrorOf(const QIODevice* device);
    // For a reader that reads the file's descriptor itself, on any thread: its failed read
    // counts as one of the file's (when `device` is such a file and none failed before).
    static void noteReadError(QIODevice* device, int error);

protected:
    qint64 readData(char* data, qint64 maxSize) override;

private:
    void note(int error);

    std::atomic<int> readError_{0};
};

} // namespace Tavno::Files
