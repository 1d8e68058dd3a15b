/*
 * Implements the handles of the metadata tree and its conversion to and from the document
 * metadata. Handle methods work on the shared node, so a change through one handle shows in all
 * its copies, and even const methods hand out children that can be changed. Lookups scan the child
 * lists in order, and the typed getters go through GetValue. Towards the document, a section is
 * made exclusive before it is written and sub-containers are followed recursively; the way back
 * fills the container the caller passes in.
 */
#include "formats/MetaDataNodes.h"

#include "document/MetaData.h"
#include "document/MetaDataSection.h"

#include <QList>

namespace Tavno::Document::FileFormat {

// ---- data nodes -----------------------------------------------------------------------------

PDataNode::PDataNode() : boost::shared_ptr<DataNode>(new DataNode)
{ }

PDataNode::PDataNode(const QByteArray& name, const QVariant& value) : boost::shared_ptr<DataNode>(new DataNode)
{
    get()->name = name;
    get()->values.append(value);
}

PDataNode::PDataNode(DataNode* node) : boost::shared_ptr<DataNode>(node)
{ }

void PDataNode::SetAttribute(const QByteArray& name, const QVariant& value)
{
    get()->attributes.insert(name, value);
}

QVariant PDataNode::GetAttribute(const QByteArray& name) const
{
    return get()->attributes.value(name);
}

void PDataNode::AddValue(const QVariant& value)
{
    get()->values.append(value);
}

void PDataNode::SetValue(const QVariant& value)
{
    get()->values.clear();
    get()->values.append(value);
}

QVariant PDataNode::GetValue(int i) const
{
    const QVector<QVariant>& v = get()->values;
    return i >= 0 && i < v.size() ? v.at(i) : QVariant();
}

QString PDataNode::GetStringValue(int i) const
{
    return GetValue(i).toString();
}

int PDataNode::GetIntValue(int i) const
{
    // A missing value and one that does not convert both come out as 0; GetValue tells them apart.
    return GetValue(i).toInt();
}

unsigned int PDataNode::GetUIntValue(int i) const
{
    return GetValue(i).toUInt();
}

double PDataNode::GetDoubleValue(int i) const
{
    return GetValue(i).toDouble();
}

bool PDataNode::GetBoolValue(int i) const
{
    return GetValue(i).toBool();
}

QByteArray PDataNode::GetByteArrayValue(int i) const
{
    return GetValue(i).toByteArray();
}

unsigned char PDataNode::GetUCharValue(int i) const
{
    // Here i counts bytes, and the value index is fixed at 0. A number is first converted to its
    // decimal text: for the int 65, byte 0 is the character '6' (54), not 65.
    const QByteArray bytes = GetValue(0).toByteArray();
    return i >= 0 && i < bytes.size() ? static_cast<unsigned char>(bytes.at(i)) : 0;
}

signed char PDataNode::GetCharValue(int i) const
{
    const QByteArray bytes = GetValue(0).toByteArray();
    return i >= 0 && i < bytes.size() ? static_cast<signed char>(bytes.at(i)) : 0;
}

bool PDataNode::IsEmpty() const
{
    return get()->attributes.isEmpty() && get()->values.isEmpty();
}

// ---- containers -----------------------------------------------------------------------------

PContainerNode::PContainerNode() : boost::shared_ptr<ContainerNode>(new ContainerNode)
{ }

PContainerNode::PContainerNode(const QByteArray& name) : boost::shared_ptr<ContainerNode>(new ContainerNode(name))
{ }

PContainerNode::PContainerNode(ContainerNode* node) : boost::shared_ptr<ContainerNode>(node)
{ }

void PContainerNode::SetAttribute(const QByteArray& name, const QVariant& value)
{
    get()->attributes.insert(name, value);
}

QVariant PContainerNode::GetAttribute(const QByteArray& name) const
{
    return get()->attributes.value(name);
}

PDataNode PContainerNode::GetDataNode(int i) const
{
    const std::vector<PDataNode>& list = get()->dataNodes;
    return i >= 0 && std::size_t(i) < list.size() ? list[std::size_t(i)] : PDataNode();
}

PContainerNode PContainerNode::GetSubContainer(int i) const
{
    const std::vector<PContainerNode>& list = get()->containers;
    return i >= 0 && std::size_t(i) < list.size() ? list[std::size_t(i)] : PContainerNode();
}

PDataNode PContainerNode::GetDataNode(const QByteArray& name) const
{
    // The handle returned shares the stored node, so setting a value on it changes the tree; on
    // the fallback below, the same call leaves the tree as it was.
    for (const PDataNode& n : get()->dataNodes)
        if (n->name == name)
            return n;
    return PDataNode();
}

PContainerNode PContainerNode::GetSubContainer(const QByteArray& name) const
{
    for (const PContainerNode& c : get()->containers)
        if (c->name == name)
            return c;
    return PContainerNode();
}

PDataNode PContainerNode::GetDataNode(const QByteArray& attribute, const QVariant& value) const
{
    for (const PDataNode& n : get()->dataNodes) {
        // Looked up with constFind so that a node without the attribute cannot match: value()
        // would give an invalid QVariant for it, which equals an invalid search value.
        const auto it = n->attributes.constFind(attribute);
        if (it != n->attributes.constEnd() && it.value() == value)
            return n;
    }
    return PDataNode();
}

// For "/TMP/IFD0" start moves to 1, part is "TMP" and start becomes 5; no slash follows, so "IFD0"
// is the last part and its container is returned. After a miss the walk goes on in the new empty
// container, where the later names miss too. Only leading slashes are skipped: an empty path, a
// doubled slash further in or a slash at the end looks up a container with an empty name.
PContainerNode PContainerNode::FindContainer(const QByteArray& path) const
{
    // Walked level by level rather than recursively, so a long path costs no stack.
    int start = 0;
    while (start < path.size() && path.at(start) == '/')
        ++start;
    PContainerNode node = *this;
    for (;;) {
        const int slash = path.indexOf('/', start);
        const QByteArray part = path.mid(start, slash < 0 ? -1 : slash - start);
        node = node.GetSubContainer(part);
        if (slash < 0)
            return node;
        start = slash + 1;
    }
}

void PContainerNode::AddNode(const PDataNode& node)
{
    std::vector<PDataNode>& list = get()->dataNodes;
    // A replaced node gives up its place: adding b to a, b, c leaves a, c, b. Unnamed nodes share
    // the empty name, so adding a second one replaces the first.
    for (auto it = list.begin(); it != list.end(); ++it)
        if ((*it)->name == node->name) {
            list.erase(it);
            break;
        }
    list.push_back(node);
}

void PContainerNode::AddNode(const PContainerNode& node)
{
    std::vector<PContainerNode>& list = get()->containers;
    for (auto it = list.begin(); it != list.end(); ++it)
        if ((*it)->name == node->name) {
            list.erase(it);
            break;
        }
    list.push_back(node);
}

void PContainerNode::RemoveDataNode(const QByteArray& name)
{
    std::vector<PDataNode>& list = get()->dataNodes;
    for (auto it = list.begin(); it != list.end(); ++it)
        if ((*it)->name == name) {
            list.erase(it);
            return;
        }
}

void PContainerNode::RemoveContainer(const QByteArray& name)
{
    std::vector<PContainerNode>& list = get()->containers;
    for (auto it = list.begin(); it != list.end(); ++it)
        if ((*it)->name == name) {
            list.erase(it);
            return;
        }
}

bool PContainerNode::IsEmpty() const
{
    return get()->attributes.isEmpty() && get()->dataNodes.empty() && get()->containers.empty();
}

// ---- conversions ----------------------------------------------------------------------------

void NodeContainerToMetaData(Tavno::Document::shared_ptr<Tavno::Document::MetaData>& meta, PContainerNode root)
{
    if (!meta)
        meta = new Tavno::Document::MetaData;
    // The metadata is made exclusive before the section is fetched, so that the section taken for
    // writing belongs to this copy and not to one that other holders still see.
    meta.ExclusiveData();
    Tavno::Document::shared_ptr<Tavno::Document::MetaDataSection>& section = meta->rwGetSection("/");
    if (!section)
        return;
    section.ExclusiveData();
    NodeContainerToMetaDataSection(*section, root);
}

void NodeContainerToMetaDataSection(Tavno::Document::MetaDataSection& section, PContainerNode container)
{
    if (container.IsEmpty())
        return;
    for (const PContainerNode& sub : container->containers) {
        if (sub->name.isEmpty())
            continue; // no section path: nothing to write
        // Bound by reference: ExclusiveData then acts on the very handle rwGetSection returned,
        // while a local copy would itself be one more share of the data.
        Tavno::Document::shared_ptr<Tavno::Document::MetaDataSection>& target =
            section.rwGetSection(sub->name.constData());
        if (!target)
            continue;
        target.ExclusiveData();
        NodeContainerToMetaDataSection(*target, sub);
    }
    for (const PDataNode& node : container->dataNodes) {
        const QVector<QVariant>& values = node->values;
        QVariant value;
        // The count picks the form: no values leave the variant invalid, 7 alone stays a plain 7,
        // and 1 and 2 become a list. A one-element list that came from a section therefore goes
        // back as the plain element.
        if (values.size() == 1)
            value = values.first();
        else if (values.size() > 1)
            value = QVariant(QList<QVariant>(values.begin(), values.end()));
        section.SetValue(node->name.constData(), value);
    }
}

void MetaDataSectionToNodeContainer(PContainerNode container,
                                    const Tavno::Document::shared_ptr<Tavno::Document::MetaDataSection>& section)
{
    if (!section)
        return;
    for (const auto& sub : section->Subsections()) {
        PContainerNode child(sub ? sub->Name() : QByteArray());
        MetaDataSectionToNodeContainer(child, sub);
        container.AddNode(child);
    }
    for (const Tavno::Document::MetaDataSection::Entry& entry : section->Values()) {
        PDataNode node(new DataNode);
        node->name = entry.name;
        // Only a QVariantList is spread over several values; a QStringList, for one, stays whole
        // as a single value. An empty QVariantList gives a node without values, which converts
        // back to an invalid QVariant.
        if (qstrcmp(entry.value.typeName(), "QVariantList") == 0) {
            for (const QVariant& v : entry.value.toList())
                node.AddValue(v);
        } else {
            node.SetValue(entry.value);
        }
        container.AddNode(node);
    }
}

void MetaDataToNodeContainer(PContainerNode container,
                             const Tavno::Document::shared_ptr<Tavno::Document::MetaData>& meta)
{
    if (!meta)
        return;
    MetaDataSectionToNodeContainer(container, meta->Root());
}

} // namespace Tavno::Document::FileFormat
