#pragma once

// The nodes of the file system model's tree. Each folder owns its children; a node taken out
// of its folder goes with its subtree.

#include "filedialog/FileExtInfo.h"
#include "filedialog/TavnoFileSystemModel.h"

#include <QDateTime>
#include <QHash>
#include <QVector>

#include <memory>
#include <vector>

namespace Tavno::Document::FileFormat {

class TavnoFileSystemModel::TavnoFileSystemNode {
public:
    // A plain record of `info` (empty kind, null icon) until the gatherer's replaces it.
    TavnoFileSystemNode(const QFileInfo& info, TavnoFolderNode* parent);
    virtual ~TavnoFileSystemNode();
    TavnoFileSystemNode(const TavnoFileSystemNode&) = delete;
    TavnoFileSystemNode& operator=(const TavnoFileSystemNode&) = delete;

    virtual bool IsDir() const { return false; }
    virtual int NumChildren() const { return 0; }
    virtual TavnoFileSystemNode* Child(const QString& name) const;
    virtual QString VisibleChildren(int i) const;
    virtual int VisibleChildrenCount() const { return 0; }
    virtual bool Contains(const QString& name) const;
    // A file's facts record (shared); a folder's is a new all-zero record.
    virtual PImageInfoStruct ImageInfo() const { return info_->imageInfo(); }
    virtual qint64 size() const { return info_->fileInfo().size(); }
    QIcon icon() const { return info_->icon(); }
    QString type() const { return info_->type(); }
    const QDateTime& lastModified() const { return info_->lastModified(); }

    QString FilePath() const;
    const QString& FileName() const { return fileName_; }

    const PFileExtInfo& info() const { return info_; }
    void setInfo(const PFileExtInfo& info);

    TavnoFolderNode* parent;
    // Whether the node has a row in its parent's visible list.
    bool visible = false;

private:
    PFileExtInfo info_;
    QString fileName_;
};

class TavnoFileSystemModel::TavnoFileNode : public TavnoFileSystemNode {
public:
    using TavnoFileSystemNode::TavnoFileSystemNode;
};

// Children are kept in insertion order and found through a hash of the equality rule's key;
// the visible list holds the children that have rows, in row order of the ascending sort.
class TavnoFileSystemModel::TavnoFolderNode : public TavnoFileSystemNode {
public:
    TavnoFolderNode(const QFileInfo& info, TavnoFolderNode* parent);
    ~TavnoFolderNode() override;

    bool IsDir() const override { return true; }
    int NumChildren() const override { return liveChildren_; }
    TavnoFileSystemNode* Child(const QString& name) const override;
    QString VisibleChildren(int i) const override;
    int VisibleChildrenCount() const override { return int(visibleList_.size()); }
    bool Contains(const QString& name) const override { return Child(name) != nullptr; }
    PImageInfoStruct ImageInfo() const override { return PImageInfoStruct(); }
    qint64 size() const override { return 0; }

    // Position of exactly this name in the visible list, -1 when absent.
    int VisibleLocation(const QString& name) const;
    int VisibleLocation(const TavnoFileSystemNode* child) const;
    TavnoFileSystemNode* VisibleNode(int i) const;

    // Takes the node; a child with an equal name is dropped (and destroyed) first, and the new
    // node takes its place in the visible list when the old one had a row there.
    void AddChildNode(TavnoFileSystemNode* node);
    // Destroys the child equal to `name` (its visible entry must be gone already).
    void RemoveChildNode(const QString& name);
    // The child equal to `oldName` is found under `newName` from now on (its record, which
    // gives its FileName(), is the caller's to replace); false when there is none.
    bool RenameChild(const QString& oldName, const QString& newName);
    // Every child in insertion order.
    std::vector<TavnoFileSystemNode*> Children() const;

    void AppendVisible(TavnoFileSystemNode* child);
    void InsertVisible(int position, TavnoFileSystemNode* child);
    void RemoveVisibleAt(int position);
    void ClearVisible();

    bool populated = false;
    // Visible rows already sorted when further names were appended unsorted; -1 when all are.
    int dirtyChildrenIndex = -1;

private:
    bool caseSensitive() const;
    QString key(const QString& name) const;
    void compact();

    struct Entry {
        std::unique_ptr<TavnoFileSystemNode> node;
    };
    // Removed entries leave a null node until the next compaction.
    std::vector<Entry> children_;
    int liveChildren_ = 0;
    QHash<QString, int> childIndex_;
    QVector<TavnoFileSystemNode*> visibleList_;
    mutable QHash<const TavnoFileSystemNode*, int> visiblePositions_;
    mutable bool visiblePositionsValid_ = true;
    mutable int caseSensitive_ = -1;
};

class TavnoFileSystemModel::TavnoRootNode : public TavnoFolderNode {
public:
    TavnoRootNode();
};

} // namespace Tavno::Document::FileFormat
