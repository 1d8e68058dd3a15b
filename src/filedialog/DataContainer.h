#pragma once

#include <QFileInfo>
#include <QString>

#include <map>
#include <memory>

namespace Tavno::Document::FileFormat {

// One queued thumbnail request: the file, the sizes wanted (and whether each has been stored)
// and whether the view painted the file in its last report. Changed under the provider's job
// mutex, or by the worker once it has left the queue.
class DataContainer {
public:
    DataContainer() = default;
    explicit DataContainer(const QString& path);

    const QFileInfo& Info() const { return info_; }
    // Fixed at creation, so that no thread asks the QFileInfo again.
    const QString& Path() const { return folder_; }
    const QString& FilePath() const { return filePath_; }
    bool Visible() const { return visible; }
    bool hasPixmap(int size) const;
    bool IsFull() const;
    // Adds `size`, or marks it not stored again.
    void AddSize(int size) { sizes[size] = false; }

    std::map<int, bool> sizes;
    bool visible = false;

private:
    QFileInfo info_;
    QString filePath_;
    QString folder_;
};

// Never null.
class PDataContainer : public std::shared_ptr<DataContainer> {
public:
    PDataContainer() : std::shared_ptr<DataContainer>(std::make_shared<DataContainer>()) { }
    explicit PDataContainer(const QString& path) : std::shared_ptr<DataContainer>(std::make_shared<DataContainer>(path))
    { }
};

// The queue order: files of the shown folder first, then those still missing the wanted size,
// then those the view painted last. True when `a` goes before `b`.
class Greater {
public:
    Greater(int wantedSize, const QString& currentFolder) : wantedSize_(wantedSize), currentFolder_(currentFolder) { }
    bool operator()(const PDataContainer& a, const PDataContainer& b) const;

private:
    int wantedSize_;
    QString currentFolder_;
};

} // namespace Tavno::Document::FileFormat
