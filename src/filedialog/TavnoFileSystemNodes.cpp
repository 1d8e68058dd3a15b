/*
 * Keeps the model's tree: each folder owns its children in slots and reaches them through a hash
 * from name key to slot, and through the list of those that have rows. Adding, removing and
 * renaming keep the hash in step with the slots, and compaction squeezes out the slots that
 * removals leave empty. Places in the visible list come from a second map, which is dropped when
 * rows shift and rebuilt at the next lookup. Except for a replacement in AddChildNode(), callers
 * keep a node's `visible` flag in agreement with that list.
 */
#include "filedialog/TavnoFileSystemNodes.h"

#include "filedialog/EqualFiles.h"

#include <QFile>

#include <sys/stat.h>

namespace Tavno::Document::FileFormat {

namespace {

// Whether both paths name existing files on one device (a mount point is on another).
bool sameDevice(const QString& a, const QString& b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    struct stat sa {};
    struct stat sb {};
    // stat() follows links, so a linked folder counts as being on its target's device. A path that
    // cannot be examined gives false, and the caller then asks the volume itself.
    return ::stat(QFile::encodeName(a).constData(), &sa) == 0 && ::stat(QFile::encodeName(b).constData(), &sb) == 0 &&
           sa.st_dev == sb.st_dev;
}

} // namespace

using Node = TavnoFileSystemModel::TavnoFileSystemNode;
using Folder = TavnoFileSystemModel::TavnoFolderNode;

// ---- any node ----------------------------------------------------------------------------

Node::TavnoFileSystemNode(const QFileInfo& info, TavnoFolderNode* parentFolder)
    : parent(parentFolder), info_(info, QIcon())
{
    // info_ is set already; the call is there to derive fileName_ from it.
    setInfo(info_);
}

Node::~TavnoFileSystemNode() = default;

Node* Node::Child(const QString&) const
{
    return nullptr;
}

QString Node::VisibleChildren(int) const
{
    return QString();
}

bool Node::Contains(const QString&) const
{
    return false;
}

QString Node::FilePath() const
{
    QString path = info_->fileInfo().absoluteFilePath();
    // A leading double slash becomes two backslashes: //host/share turns into \\host/share.
    if (path.startsWith(QLatin1String("//")))
        path.replace(0, 2, QStringLiteral("\\\\"));
    return path;
}

void Node::setInfo(const PFileExtInfo& info)
{
    info_ = info;
    const QString path = FilePath();
    // Splitting "/" gives no parts, so without this case the root would have an empty name.
    if (path == QLatin1String("/") && info_->fileInfo().isRoot()) {
        fileName_ = path;
        return;
    }
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    fileName_ = parts.isEmpty() ? QString() : parts.last();
}

// ---- folders -----------------------------------------------------------------------------

Folder::TavnoFolderNode(const QFileInfo& info, TavnoFolderNode* parentFolder) : TavnoFileSystemNode(info, parentFolder)
{ }

Folder::~TavnoFolderNode() = default;

bool Folder::caseSensitive() const
{
    // -1 means not asked yet. The answer is kept for good because the keys in childIndex_ are made
    // with it; under another answer Child() could miss entries already stored.
    if (caseSensitive_ < 0) {
        // A folder on its parent's device is on its volume: asking the volume again for every
        // level of a deep path resolves the whole path each time.
        if (parent && sameDevice(parent->FilePath(), FilePath()))
            caseSensitive_ = parent->caseSensitive() ? 1 : 0;
        else
            caseSensitive_ = info()->isCaseSensitive() ? 1 : 0;
    }
    return caseSensitive_ == 1;
}

QString Folder::key(const QString& name) const
{
    return EqualFiles::Key(name, caseSensitive());
}

Node* Folder::Child(const QString& name) const
{
    const auto it = childIndex_.constFind(key(name));
    return it == childIndex_.constEnd() ? nullptr : children_[std::size_t(*it)].node.get();
}

QString Folder::VisibleChildren(int i) const
{
    if (i < 0 || i >= visibleList_.size())
        return QString();
    return visibleList_[i]->FileName();
}

int Folder::VisibleLocation(const QString& name) const
{
    // Child() also finds a name that is equal only by the folder's rule, such as one in another
    // letter case; a row is reported only for the exact spelling.
    const Node* child = Child(name);
    if (!child || child->FileName() != name)
        return -1;
    return VisibleLocation(child);
}

int Folder::VisibleLocation(const Node* child) const
{
    if (!visiblePositionsValid_) {
        visiblePositions_.clear();
        visiblePositions_.reserve(visibleList_.size());
        for (int i = 0; i < visibleList_.size(); ++i)
            visiblePositions_.insert(visibleList_[i], i);
        visiblePositionsValid_ = true;
    }
    return visiblePositions_.value(child, -1);
}

Node* Folder::VisibleNode(int i) const
{
    return i >= 0 && i < visibleList_.size() ? visibleList_[i] : nullptr;
}

void Folder::AddChildNode(Node* node)
{
    std::unique_ptr<Node> owned(node);
    const QString k = key(node->FileName());
    const auto it = childIndex_.constFind(k);
    if (it != childIndex_.constEnd()) {
        Entry& old = children_[std::size_t(*it)];
        // The new node inherits the old one's row, so the visible list never points at a
        // destroyed node.
        const int position = old.node->visible ? VisibleLocation(old.node.get()) : -1;
        if (position >= 0) {
            // The new node is put into the list before the old one is destroyed. The position map
            // is keyed by address, so it has to be rebuilt for the new node.
            visibleList_[position] = node;
            visiblePositionsValid_ = false;
            node->visible = true;
        }
        old.node.reset();
        --liveChildren_;
        childIndex_.erase(it);
    }
    childIndex_.insert(k, int(children_.size()));
    children_.push_back(Entry{std::move(owned)});
    ++liveChildren_;
    // Compacts once fewer than half of more than 64 slots are live: 65 slots with 32 nodes are
    // squeezed, while with 33 (66 is not below 65) they stay.
    if (children_.size() > 64 && std::size_t(liveChildren_) * 2 < children_.size())
        compact();
}

void Folder::RemoveChildNode(const QString& name)
{
    const auto it = childIndex_.constFind(key(name));
    if (it == childIndex_.constEnd())
        return;
    Entry& entry = children_[std::size_t(*it)];
    childIndex_.erase(it);
    // The emptied slot stays in place, so the positions the hash holds for the other children
    // remain right.
    entry.node.reset();
    --liveChildren_;
    if (children_.size() > 64 && std::size_t(liveChildren_) * 2 < children_.size())
        compact();
}

// Only the hash entry changes; the node keeps its slot. compact() makes its keys from FileName(),
// so the caller must replace the record before the folder compacts again, or the child goes back
// to its old name.
bool Folder::RenameChild(const QString& oldName, const QString& newName)
{
    const auto it = childIndex_.constFind(key(oldName));
    if (it == childIndex_.constEnd())
        return false;
    const int position = *it;
    childIndex_.erase(it);
    childIndex_.insert(key(newName), position);
    return true;
}

void Folder::compact()
{
    std::vector<Entry> kept;
    kept.reserve(std::size_t(liveChildren_));
    childIndex_.clear();
    // Children after an empty slot move down, so the hash is built anew: with a, empty, c, the
    // position of c goes from 2 to 1. The nodes keep their addresses, so the visible list stays
    // valid.
    for (Entry& entry : children_) {
        if (!entry.node)
            continue;
        childIndex_.insert(key(entry.node->FileName()), int(kept.size()));
        kept.push_back(std::move(entry));
    }
    children_.swap(kept);
}

std::vector<Node*> Folder::Children() const
{
    std::vector<Node*> nodes;
    nodes.reserve(std::size_t(liveChildren_));
    for (const Entry& entry : children_)
        if (entry.node)
            nodes.push_back(entry.node.get());
    return nodes;
}

void Folder::AppendVisible(Node* child)
{
    // A row added at the end shifts no other, so a valid map just takes it in; insertions and
    // removals may shift rows and drop the map instead.
    if (visiblePositionsValid_)
        visiblePositions_.insert(child, visibleList_.size());
    visibleList_.append(child);
}

void Folder::InsertVisible(int position, Node* child)
{
    visibleList_.insert(position, child);
    visiblePositionsValid_ = false;
}

void Folder::RemoveVisibleAt(int position)
{
    visibleList_.remove(position);
    visiblePositionsValid_ = false;
}

void Folder::ClearVisible()
{
    visibleList_.clear();
    visiblePositions_.clear();
    visiblePositionsValid_ = true;
}

// ---- the top -----------------------------------------------------------------------------

TavnoFileSystemModel::TavnoRootNode::TavnoRootNode() : TavnoFolderNode(QFileInfo(QStringLiteral("/")), nullptr)
{ }

} // namespace Tavno::Document::FileFormat
