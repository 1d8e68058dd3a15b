/*
 * Turns a channel id into a static name by indexing a table laid out in the enum's order.
 */
#include "core/channels/Channel.h"

namespace Tavno::DataStorage {

const char* channelName(int id)
{
    static const char* const names[kChannelIdCount] = {
        "(None)", "Gray", "Red", "Green", "Blue", "Cyan", "Magenta", "Yellow", "Black",
        "L", "A", "B", "Indexed", "Alpha", "Mask", "Selection", "Extra",
        "(UserType0)", "(UserType1)", "(UserType2)", "(UserType3)",
        "(UserType4)", "(UserType5)", "(UserType6)", "(UserType7)",
    };
    // Also catches ChannelListEnd, whose -1 would index before the table.
    if (id < 0 || id >= kChannelIdCount)
        return "(wrong channel id)";
    return names[id];
}

} // namespace Tavno::DataStorage
