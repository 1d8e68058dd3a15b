#include "formats/tags/ContainerIndex.h"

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
        dataNodes_.insert(list[i]->name, i);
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

void ContainerIndex::AddContainer(const PContainerNode& node)
{
    indexContainers();
    std::vector<PContainerNode>& list = container_->containers;
    if (containers_.contains(node->name)) {
        // Rare (a named container attached while still empty): the container's own rule.
        container_.AddNode(node);
        containersIndexed_ = kNotIndexed;
        return;
    }
    containers_.insert(node->name, list.size());
    list.push_back(node);
    containersIndexed_ = list.size();
}

void ContainerIndex::AddDataNode(const PDataNode& node)
{
    indexDataNodes();
    std::vector<PDataNode>& list = container_->dataNodes;
    auto it = dataNodes_.constFind(node->name);
    if (it != dataNodes_.constEnd() && list[it.value()]->name != node->name) {
        dataNodesIndexed_ = kNotIndexed;
        indexDataNodes();
        it = dataNodes_.constFind(node->name);
    }
    if (it != dataNodes_.constEnd()) {
        // The container's own rule: the earlier one removed, the node appended; the places of
        // those after it move up by one.
        const std::size_t at = it.value();
        list.erase(list.begin() + std::ptrdiff_t(at));
        list.push_back(node);
        for (std::size_t i = list.size(); i-- > at;)
            dataNodes_.insert(list[i]->name, i);
        dataNodesIndexed_ = list.size();
        return;
    }
    dataNodes_.insert(node->name, list.size());
    list.push_back(node);
    dataNodesIndexed_ = list.size();
}

} // namespace Tavno::Document::FileFormat
