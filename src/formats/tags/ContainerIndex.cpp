#include "formats/tags/ContainerIndex.h"

#include <algorithm>
#include <iterator>

namespace Tavno::Document::FileFormat {

namespace {
constexpr std::size_t kNotIndexed = ~std::size_t(0);
}

ContainerIndex::ContainerIndex(PContainerNode container)
    : container_(std::move(container)), containersIndexed_(kNotIndexed), dataNodesIndexed_(kNotIndexed)
{ }

void ContainerIndex::indexContainers()
{
    const std::vector<PContainerNode>& list = container_->containers;
    if (containersIndexed_ == list.size())
        return;
    containers_.clear();
    // The first of a name, as the container's own look-up finds it.
    for (std::size_t i = list.size(); i-- > 0;)
        containers_.insert(list[i]->name, i);
    containersIndexed_ = list.size();
}

void ContainerIndex::indexDataNodes()
{
    const std::vector<PDataNode>& list = container_->dataNodes;
    if (dataNodesIndexed_ == list.size())
        return;
    dataNodes_.clear();
    for (std::size_t i = list.size(); i-- > 0;)
        dataNodes_.insert(list[i]->name, list[i].get());
    dataNodesIndexed_ = list.size();
}

PContainerNode ContainerIndex::SubContainer(const QByteArray& name)
{
    indexContainers();
    auto it = containers_.constFind(name);
    if (it != containers_.constEnd() && container_->containers[it.value()]->name != name) {
        // Replaced by another reader at the same count: the places moved.
        containersIndexed_ = kNotIndexed;
        indexContainers();
        it = containers_.constFind(name);
    }
    return it == containers_.constEnd() ? PContainerNode() : container_->containers[it.value()];
}

PContainerNode ContainerIndex::AttachedContainer(const QByteArray& name)
{
    PContainerNode c = SubContainer(name);
    if (c.IsEmpty()) {
        c->name = name;
        AddContainer(c);
    }
    return c;
}

std::size_t ContainerIndex::AddContainer(const PContainerNode& node)
{
    indexContainers();
    std::vector<PContainerNode>& list = container_->containers;
    if (containers_.contains(node->name)) {
        // Rare (a named container attached while still empty): the container's own rule, and
        // the index made again at the next look-up.
        const std::size_t walked = list.size();
        container_.AddNode(node);
        containersIndexed_ = kNotIndexed;
        return walked;
    }
    containers_.insert(node->name, list.size());
    list.push_back(node);
    containersIndexed_ = list.size();
    return 0;
}

std::size_t ContainerIndex::AddDataNode(const PDataNode& node)
{
    indexDataNodes();
    std::vector<PDataNode>& list = container_->dataNodes;
    // From the end: the nodes passed are the ones that move up, which the caller charges.
    const auto placeOf = [&list](const DataNode* earlier) {
        const auto back = std::find_if(list.rbegin(), list.rend(), [earlier](const PDataNode& d) { return d.get() == earlier; });
        return back == list.rend() ? list.end() : std::prev(back.base());
    };
    auto it = dataNodes_.constFind(node->name);
    auto place = list.end();
    if (it != dataNodes_.constEnd()) {
        place = placeOf(it.value());
        if (place == list.end() || (*place)->name != node->name) {
            // Replaced by another reader at the same count.
            dataNodesIndexed_ = kNotIndexed;
            indexDataNodes();
            it = dataNodes_.constFind(node->name);
            place = it != dataNodes_.constEnd() ? placeOf(it.value()) : list.end();
        }
    }
    std::size_t moved = 0;
    if (place != list.end()) {
        // The container's own rule: the earlier one removed, the node appended.
        moved = std::size_t(list.end() - place) - 1;
        list.erase(place);
    }
    dataNodes_.insert(node->name, node.get());
    list.push_back(node);
    dataNodesIndexed_ = list.size();
    return moved;
}

bool ContainerIndex::HasDataNode(const QByteArray& name)
{
    // Another reader replacing a node keeps its name: at the same count, the names are the same.
    indexDataNodes();
    return dataNodes_.contains(name);
}

} // namespace Tavno::Document::FileFormat
