#include "document/workspace/DataCursor.h"

namespace Tavno::Document {

DataCursor::DataCursor() = default;

DataCursor::DataCursor(const WorkSpace* workspace, const shared_ptr<DocumentData>& document, unsigned selection,
                       const Tavno::DataStorage::ChannelSet& channels, const ActiveLayers& activeLayers)
    : workspace(workspace), document(document), selection(selection), channels(channels), activeLayers(activeLayers)
{
}

DataCursor::DataCursor(const DataCursor& other) = default;
DataCursor& DataCursor::operator=(const DataCursor& other) = default;
DataCursor::~DataCursor() = default;

} // namespace Tavno::Document
