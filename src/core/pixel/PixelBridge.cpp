/*
 * Translates between interleaved pixel layouts and the colour engine's packed format words, in
 * both directions. Building a word finds the complete colour space among the format's channels,
 * derives the two layout bits from where colours and extras stand, and then checks the result
 * against the placement rule the processors use. Reading a word goes the other way: it starts from
 * the standard channel order and moves entries as the layout bits say. No state is kept, and a
 * layout that cannot be expressed comes back as 0 or as an empty format.
 */
#include "core/pixel/PixelBridge.h"

#include "core/channels/ChannelSet.h"
#include "core/pixel/PixelFormat.h"

#include <QtGlobal>

#include <algorithm>

namespace Tavno::DataStorage {

namespace {

// 0 means that the engine has no code for the space, which callers turn into the word 0.
// CMM_PF2ColorSpace() is the inverse, so both switches must change together.
int spaceCodeOf(ColorSpace cs)
{
    switch (cs) {
    case CS_Gray: return 5;
    case CS_RGB: return 6;
    case CS_CMYK: return 8;
    case CS_Lab: return 4;
    default: return 0;
    }
}

// Failure is -1 here because 0 is already the code of float.
int elementCodeOf(int type)
{
    switch (type) {
    case CT_UInt8: return 1;
    case CT_UInt16: return 2;
    case CT_Float: return 0;
    default: return -1;
    }
}

// Memory position of sample i of the standard order (n samples) under the layout bits, the
// rule every processor unpacks and packs by.
int memoryPosition(int i, int n, std::uint32_t layout)
{
    // With n = 4, samples 0 to 3 land at 3,2,1,0 when reversed, at 1,2,3,0 when rotated, and at
    // 2,1,0,3 with both bits. The caller masks the word down to these two bits; another bit left
    // in would fall to the default and look like the standard order.
    switch (layout) {
    case PixelWord::kReversed: return n - 1 - i;
    case PixelWord::kRotated: return i == n - 1 ? 0 : i + 1;
    case PixelWord::kReversed | PixelWord::kRotated: return i == n - 1 ? n - 1 : n - 2 - i;
    default: return i;
    }
}

} // namespace

std::uint32_t PixelFormat2CMM_PF(const PixelFormat& format)
{
    const int n = format.count();
    if (n == 0)
        return 0;
    if (format.commonType() == 0) {
        qCritical("Not identical pixel type in Tavno pixel format not supported\n");
        return 0;
    }
    // A set holds each channel once, so a repeated channel shows up as a set smaller than n.
    const ChannelSet set = format.channels();
    // Skipped entries and channels named twice have no place in a word.
    if (set.contains(NoChannel) || set.count() != n)
        return 0;
    const ColorSpace cs = set.colorSpace();
    const int space = spaceCodeOf(cs);
    if (space == 0)
        return 0;
    const ChannelSet colourSet = ChannelSet::standardChannels(cs, false);
    int ids[4] = {};
    int colourCount = 0;
    for (int id : colourSet)
        ids[colourCount++] = id;

    bool reversed = false;
    if (colourCount > 1) {
        bool descending = true, ascending = true;
        // The colours must occupy neighbouring entries, wholly ascending or wholly descending.
        // Memory indices 2,1,0 count as reversed; 0,2,1 or a gap such as 0,1,3 fits neither and is
        // refused.
        for (int k = 0; k + 1 < colourCount; ++k) {
            const int a = format.channelIndex(ids[k]), b = format.channelIndex(ids[k + 1]);
            descending = descending && a == b + 1;
            ascending = ascending && a == b - 1;
        }
        if (descending)
            reversed = true;
        else if (!ascending)
            return 0;
    }
    const int element = elementCodeOf(format.commonType());
    if (element < 0)
        return 0;
    // Three 8-bit RGB colours at indices 2,1,0 followed by one extra give 0x60019 here, and
    // 0x60C99 once the reversed, rotated and extra-count bits are in.
    std::uint32_t word = std::uint32_t(space) << 16 | std::uint32_t(colourCount) << 3 | std::uint32_t(element);
    if (reversed)
        word |= PixelWord::kReversed;
    const int extras = n - colourCount;
    if (extras == 0)
        return word;
    // The extra count has three bits in the word, so 8 would spill into the reversed bit.
    if (extras > 7)
        return 0;
    if (isColorChannel(format.channel(n - 1))) {
        // Extras before the colours. With two or more of them the rotation by one place would
        // take colours from the wrong positions: refused.
        if (extras >= 2)
            return 0;
        for (int k = 0; k < extras; ++k)
            if (isColorChannel(format.channel(k)))
                return 0;
        word |= std::uint32_t(extras) << 7;
        if (!reversed)
            word |= PixelWord::kRotated;
    } else {
        for (int k = n - extras; k < n; ++k)
            if (isColorChannel(format.channel(k)))
                return 0;
        word |= std::uint32_t(extras) << 7;
        // Reversing alone would bring the trailing extra to the front; the rotation puts it back
        // behind the colours.
        if (reversed)
            word |= PixelWord::kRotated;
    }
    // The processors place samples by the layout bits alone: a format the bits cannot
    // describe (reversed colours followed by several extras) gets no word.
    const std::uint32_t layout = word & (PixelWord::kReversed | PixelWord::kRotated);
    // For example, reversed colours at 2,1,0 with two extras behind them have n = 5, and the bits
    // would place the first colour at 3 instead of 2.
    for (int k = 0; k < colourCount; ++k)
        if (memoryPosition(k, n, layout) != format.channelIndex(ids[k]))
            return 0;
    return word;
}

PixelFormat CMM_PF2PixelFormat(std::uint32_t word)
{
    if (word & PixelWord::kFlavour) {
        qCritical("CMM Flavor in color format not supported\n");
        return {};
    }
    ChannelType type;
    switch (PixelWord::elementCode(word)) {
    case 0: type = CT_Float; break;
    case 1: type = CT_UInt8; break;
    case 2: type = CT_UInt16; break;
    default: return {};
    }
    const ColorSpace cs = CMM_PF2ColorSpace(word);
    const PixelFormat standard(ChannelSet::standardChannels(cs, PixelWord::extras(word) == 1), type);
    const std::uint32_t layout = word & (PixelWord::kReversed | PixelWord::kRotated);
    if (standard.count() == 0 || layout == 0)
        return standard;
    // One place more than a full format, for the end mark the list constructor stops at.
    Channel list[PixelFormat::kMaxEntries + 1];
    const int n = standard.count();
    for (int i = 0; i < n; ++i)
        list[i] = Channel(standard.channel(i));
    // Rotation has to come before reversal. Colours a,b,c with an extra x become x,a,b,c and then
    // c,b,a,x, which agrees with memoryPosition(); the other order would give a,x,c,b.
    if (layout & PixelWord::kRotated)
        std::rotate(list, list + n - 1, list + n);
    if ((layout & PixelWord::kReversed) && n >= 2)
        std::reverse(list, list + n);
    list[n] = ChannelListEnd;
    return PixelFormat(list, type);
}

std::uint32_t ColorSpace2CMM_PF(ColorSpace space, ChannelType type)
{
    const int code = spaceCodeOf(space);
    const int element = elementCodeOf(type);
    if (code == 0 || element < 0)
        return 0;
    // CMYK in 16-bit gives 0x80000 | 0x20 | 2 = 0x80022.
    return std::uint32_t(code) << 16 | std::uint32_t(ChannelSet::standardChannels(space, false).count()) << 3 |
           std::uint32_t(element);
}

ColorSpace CMM_PF2ColorSpace(std::uint32_t word)
{
    switch (PixelWord::spaceCode(word)) {
    case 4: return CS_Lab;
    case 5: return CS_Gray;
    case 6: return CS_RGB;
    case 8: return CS_CMYK;
    default: return CS_None;
    }
}

ColorSpace ColorSpaceCMM2Tavno(std::uint32_t signature)
{
    // The four characters are packed with the first in the highest byte, and shorter names are
    // filled up with a space.
    switch (signature) {
    case 0x434D594Bu: return CS_CMYK; // 'CMYK'
    case 0x47524159u: return CS_Gray; // 'GRAY'
    case 0x4C616220u: return CS_Lab;  // 'Lab '
    case 0x52474220u: return CS_RGB;  // 'RGB '
    default: return CS_None;
    }
}

} // namespace Tavno::DataStorage
