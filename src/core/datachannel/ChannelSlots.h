#pragma once

// Questions about a table of channels indexed by channel id, as planes and pyramid levels
// hold them.

#include "core/base/SmartPtr.h"
#include "core/channels/ChannelSet.h"
#include "core/datachannel/DataChannel.h"

namespace Tavno::DataStorage {

// The element type of the present channels of ids first to last; 0 when none is present or
// their types differ.
inline int sharedChannelType(const Tavno::SmartPtr<DataChannel>* slots, int first, int last)
{
    int type = 0;
    for (int id = first; id <= last; ++id) {
        if (!slots[id])
            continue;
        if (type == 0)
            type = slots[id]->type();
        else if (type != slots[id]->type())
            return 0;
    }
    return type;
}

// The ids 1 to last that hold a channel.
inline ChannelSet presentChannels(const Tavno::SmartPtr<DataChannel>* slots, int last)
{
    ChannelSet s;
    for (int id = 1; id <= last; ++id)
        if (slots[id])
            s.add(id);
    return s;
}

} // namespace Tavno::DataStorage
