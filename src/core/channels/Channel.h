#pragma once

#include <cstdint>

namespace Tavno::DataStorage {

// Channel ids. 1 to 12 are colour channels; -1 ends a channel list.
enum Channel : std::int32_t {
    NoChannel = 0,
    Gray = 1,
    Red = 2,
    Green = 3,
    Blue = 4,
    Cyan = 5,
    Magenta = 6,
    Yellow = 7,
    Black = 8,
    L = 9,
    A = 10,
    B = 11,
    Indexed = 12,
    Alpha = 13,
    Mask = 14,
    Selection = 15,
    Extra = 16,
    UserType0 = 17,
    UserType1 = 18,
    UserType2 = 19,
    UserType3 = 20,
    UserType4 = 21,
    UserType5 = 22,
    UserType6 = 23,
    UserType7 = 24,
    ChannelListEnd = -1,
};

constexpr int kChannelIdCount = 25;

// Element type codes. A code of 0 or more stands for a raw element of that many bytes.
enum ChannelType : std::int32_t {
    CT_UInt8 = -1,
    CT_UInt16 = -2,
    CT_Float = -3,
    CT_Double = -4,
};

// Size in bytes of one element of a type code: 1, 2, 4, 8 for the negative codes,
// the code itself for raw elements.
constexpr int elementSize(int type)
{
    return type < 0 ? (1 << (-type - 1)) : type;
}

enum ColorSpace : std::int32_t {
    CS_None = 0,
    CS_Gray = 1,
    CS_RGB = 2,
    CS_CMYK = 3,
    CS_Lab = 4,
    CS_Indexed = 5,
};

// Filter bits over channel ids; id 0 passes no filter.
enum ChannelFilter : std::int32_t {
    CF_Color = 1,     // ids 1 to 12
    CF_AlphaMask = 2, // Alpha, Mask, Selection, Extra
    CF_User = 4,      // ids 17 to 24
};

constexpr bool isColorChannel(int id)
{
    return id >= Gray && id <= Indexed;
}

// "(wrong channel id)" for ids outside 0 to 24.
const char* channelName(int id);

} // namespace Tavno::DataStorage
