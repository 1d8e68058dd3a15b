#pragma once

#include "core/channels/ChannelSet.h"
#include "document/DocumentData.h"
#include "document/MetaData.h"
#include "document/workspace/DefaultProfile.h"

namespace BenchSupport {

// An empty 8-bit RGBA document of `size` with the default profile and an empty metadata tree, as
// the layered benchmarks fill it with their layers.
inline Tavno::Document::shared_ptr<Tavno::Document::DocumentData> emptyRgba8Document(Tavno::Detail::SizeT<int> size)
{
    namespace Doc = Tavno::Document;
    namespace DS = Tavno::DataStorage;
    Doc::shared_ptr<Doc::DocumentData> state(new Doc::DocumentData);
    state->SetChannelSet(DS::ChannelSet::standardChannels(DS::CS_RGB, true));
    state->SetChannelType(DS::CT_UInt8);
    state->SetSize(size);
    state->SetProfile(Doc::DefaultDocumentProfile(DS::CS_RGB));
    state->SetMetaData(Doc::shared_ptr<Doc::MetaData>(new Doc::MetaData));
    return state;
}

} // namespace BenchSupport
