/*
 * Tracks which thumbnail sizes of a file are stored and ranks requests for the queue.
 */
#include "filedialog/DataContainer.h"

namespace Tavno::Document::FileFormat {

// The paths are taken from info_, which works because info_ is declared before them.
DataContainer::DataContainer(const QString& path)
    : info_(path), filePath_(info_.absoluteFilePath()), folder_(info_.absolutePath())
{ }

bool DataContainer::hasPixmap(int size) const
{
    const auto it = sizes.find(size);
    return it != sizes.end() && it->second;
}

bool DataContainer::IsFull() const
{
    // A request without sizes is not full.
    if (sizes.empty())
        return false;
    for (const auto& entry : sizes)
        if (!entry.second)
            return false;
    return true;
}

bool Greater::operator()(const PDataContainer& a, const PDataContainer& b) const
{
    const bool aHere = a->Path() == currentFolder_;
    const bool bHere = b->Path() == currentFolder_;
    if (aHere != bHere)
        return aHere;
    const bool aHas = a->hasPixmap(wantedSize_);
    const bool bHas = b->hasPixmap(wantedSize_);
    // The request lacking the wanted size wins: if only b has it, a goes first.
    if (aHas != bHas)
        return bHas;
    if (a->visible != b->visible)
        return a->visible;
    // Equal requests must give false both ways, as sorting requires a strict order.
    return false;
}

} // namespace Tavno::Document::FileFormat
