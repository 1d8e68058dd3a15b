#pragma once

// The tree in which readers collect a file's metadata before it is merged into the document
// metadata, and writers receive a metadata section to write: containers for directories and
// groups, data nodes for single entries. Names are byte strings compared exactly (case
// matters), unlike the document metadata. Attributes carry what belongs to an entry's file
// encoding ("Id", "Type", ...) and stay in the tree: the conversions carry names and values.
//
// Nodes are held through shared handles: copying a handle shares the node. No lookup returns
// an empty handle: a miss gives a handle to a new, empty node that belongs to no container.
// Nothing here throws or reports. A tree belongs to the thread that builds it.

#include "document/ScriptablePtr.h"

#include <QByteArray>
#include <QMap>
#include <QVariant>
#include <QVector>

#include <boost/shared_ptr.hpp>

#include <vector>

namespace Tavno::Document {
class MetaData;
class MetaDataSection;
} // namespace Tavno::Document

namespace Tavno::Document::FileFormat {

struct DataNode;
struct ContainerNode;

// A handle to a data node; the default handle holds a new empty node.
class PDataNode : public boost::shared_ptr<DataNode> {
public:
    PDataNode();
    // A new node with this name and exactly this one value (also an invalid one).
    PDataNode(const QByteArray& name, const QVariant& value);
    explicit PDataNode(DataNode* node);

    void SetAttribute(const QByteArray& name, const QVariant& value);
    // An invalid QVariant when the node has no such attribute.
    QVariant GetAttribute(const QByteArray& name) const;
    void AddValue(const QVariant& value);
    // Replaces all values by this one.
    void SetValue(const QVariant& value);
    // Value i; an invalid QVariant when i is outside the list.
    QVariant GetValue(int i) const;
    QString GetStringValue(int i) const;
    int GetIntValue(int i) const;
    unsigned int GetUIntValue(int i) const;
    double GetDoubleValue(int i) const;
    bool GetBoolValue(int i) const;
    QByteArray GetByteArrayValue(int i) const;
    // Byte i of value 0 taken as a byte string, unsigned or signed; 0 outside the string.
    unsigned char GetUCharValue(int i) const;
    signed char GetCharValue(int i) const;
    // No attributes and no values.
    bool IsEmpty() const;
};

// A handle to a container; the default handle holds a new empty, unnamed container.
class PContainerNode : public boost::shared_ptr<ContainerNode> {
public:
    PContainerNode();
    explicit PContainerNode(const QByteArray& name);
    explicit PContainerNode(ContainerNode* node);

    void SetAttribute(const QByteArray& name, const QVariant& value);
    QVariant GetAttribute(const QByteArray& name) const;
    // The child at index i of its list, or a new empty unattached node.
    PDataNode GetDataNode(int i) const;
    PContainerNode GetSubContainer(int i) const;
    // The first child of that list with exactly this name, or a new empty unattached node.
    PDataNode GetDataNode(const QByteArray& name) const;
    PContainerNode GetSubContainer(const QByteArray& name) const;
    // The first data node whose attribute of that name equals the value.
    PDataNode GetDataNode(const QByteArray& attribute, const QVariant& value) const;
    // The container at a slash path below this one ("/TMP/IFD0"); leading slashes are
    // ignored; a missing level gives a new empty unattached container.
    PContainerNode FindContainer(const QByteArray& path) const;
    // Removes the first child of the same kind and name, then appends the node (shared).
    void AddNode(const PDataNode& node);
    void AddNode(const PContainerNode& node);
    // Remove the first child of that kind and name, if any.
    void RemoveDataNode(const QByteArray& name);
    void RemoveContainer(const QByteArray& name);
    // No attributes, data nodes or sub-containers.
    bool IsEmpty() const;
};

// What both kinds share.
struct TreeNode {
    QByteArray name;
    QMap<QByteArray, QVariant> attributes;
};

struct DataNode : TreeNode {
    QVector<QVariant> values;
};

struct ContainerNode : TreeNode {
    ContainerNode() = default;
    explicit ContainerNode(const QByteArray& n) { name = n; }
    std::vector<PDataNode> dataNodes;
    std::vector<PContainerNode> containers;
};

// Merges the tree into the metadata's root section (the metadata is made exclusive first, or
// created when null): top-level containers become top-level sections, data nodes values.
// Sections and values the tree does not mention stay. A data node gives an invalid value
// without values, its value with one, a QVariantList of them with more.
void NodeContainerToMetaData(Tavno::Document::shared_ptr<Tavno::Document::MetaData>& meta, PContainerNode root);
// The same into a section the caller holds for writing. A sub-container whose name is no
// section path writes nothing.
void NodeContainerToMetaDataSection(Tavno::Document::MetaDataSection& section, PContainerNode container);
// Adds the section's content to the container: sub-sections as containers, entries as data
// nodes (a list value as one value per element). A null section adds nothing.
void MetaDataSectionToNodeContainer(PContainerNode container,
                                    const Tavno::Document::shared_ptr<Tavno::Document::MetaDataSection>& section);
void MetaDataToNodeContainer(PContainerNode container,
                             const Tavno::Document::shared_ptr<Tavno::Document::MetaData>& meta);

} // namespace Tavno::Document::FileFormat
