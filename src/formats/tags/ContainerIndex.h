#pragma once

// Internal to the directory readers: the children of one container looked up by name while a
// walk fills it. A chain of many directories, or a directory of many entries, would otherwise
// scan every child before it for each one, and a file of a few megabytes keep a load busy for
// many seconds.

#include "formats/MetaDataNodes.h"

#include <QByteArray>
#include <QHash>

#include <cstddef>

namespace Tavno::Document::FileFormat {

// Follows what others add to the container meanwhile: the index is made again whenever the
// number of children is not the one it left.
class ContainerIndex {
public:
    explicit ContainerIndex(PContainerNode container);

    // As GetSubContainer: the first sub-container of that name, else a new unattached one.
    PContainerNode SubContainer(const QByteArray& name);
    // The first sub-container of that name, added anew when there is none or only an empty one.
    PContainerNode AttachedContainer(const QByteArray& name);
    // As AddNode for a sub-container. The containers walked to replace an earlier one of the
    // same name, for the caller to charge (0 for a new name).
    std::size_t AddContainer(const PContainerNode& node);
    // As AddNode for a data node: an earlier one of the same name (a directory listing a tag
    // twice, or one read again into the same container) is removed and the node appended.
    // The number of nodes that moved up a place, for the caller to charge.
    std::size_t AddDataNode(const PDataNode& node);
    // Whether the container holds a data node of that name.
    bool HasDataNode(const QByteArray& name);

private:
    void indexContainers();
    void indexDataNodes();

    PContainerNode container_;
    QHash<QByteArray, std::size_t> containers_;
    // The first data node of each name, by identity: a replacement moves the places of all
    // after it, which an index of places would have to write again each time.
    QHash<QByteArray, const DataNode*> dataNodes_;
    std::size_t containersIndexed_;
    std::size_t dataNodesIndexed_;
};

} // namespace Tavno::Document::FileFormat
