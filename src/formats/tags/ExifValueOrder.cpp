#include "formats/tags/ExifValueOrder.h"

#include <algorithm>
#include <utility>

namespace Tavno::Document::FileFormat {

namespace {

constexpr unsigned int kTagOECF = 0x8828;
constexpr unsigned int kTagUserComment = 0x9286;
constexpr unsigned int kTagSpatialFrequencyResponse = 0xA20C;
constexpr unsigned int kTagDeviceSettingDescription = 0xA40B;

// Swaps the units of `width` bytes in [from, to), whole units only.
void swapUnits(QByteArray& bytes, int from, int to, int width)
{
    char* data = bytes.data();
    for (int i = from; i + width <= to; i += width)
        for (int a = i, b = i + width - 1; a < b; ++a, --b)
            std::swap(data[a], data[b]);
}

unsigned int word(const QByteArray& bytes, int at, bool bigEndian)
{
    const unsigned int a = static_cast<unsigned char>(bytes.at(at));
    const unsigned int b = static_cast<unsigned char>(bytes.at(at + 1));
    return bigEndian ? (a << 8 | b) : (b << 8 | a);
}

} // namespace

bool HasExifValueOrder(unsigned int tag)
{
    return tag == kTagUserComment || tag == kTagOECF || tag == kTagSpatialFrequencyResponse ||
           tag == kTagDeviceSettingDescription;
}

QByteArray SwapExifValueOrder(unsigned int tag, const QByteArray& value, bool bigEndian)
{
    QByteArray out = value;
    const int size = out.size();
    if (tag == kTagUserComment) {
        // The eight-byte character code "UNICODE" and a zero, then the text; an odd last byte is
        // no code unit and stays where it is.
        if (size >= 8 && value.startsWith(QByteArray("UNICODE\0", 8)))
            swapUnits(out, 8, size, 2);
        return out;
    }
    if (!HasExifValueOrder(tag) || size < 4)
        return out;
    const unsigned int columns = word(value, 0, bigEndian);
    const unsigned int rows = word(value, 2, bigEndian);
    swapUnits(out, 0, 4, 2);
    if (tag == kTagDeviceSettingDescription) {
        swapUnits(out, 4, size, 2);
        return out;
    }
    // A name per column, each closed by a zero byte, then columns × rows rationals of two words.
    int at = 4;
    for (unsigned int c = 0; c < columns && at < size; ++c) {
        const int end = value.indexOf('\0', at);
        if (end < 0)
            return out;
        at = end + 1;
    }
    const long long values = 2LL * columns * rows;
    const long long end = std::min<long long>(size, at + 4 * values);
    swapUnits(out, at, int(end), 4);
    return out;
}

} // namespace Tavno::Document::FileFormat
