#include "formats/tags/UnicodeComment.h"

#include <utility>

namespace Tavno::Document::FileFormat {

QByteArray SwapUnicodeComment(const QByteArray& value)
{
    // The eight-byte character code "UNICODE" and a zero, then the text.
    static const char kCode[8] = {'U', 'N', 'I', 'C', 'O', 'D', 'E', '\0'};
    if (value.size() < 8 || !value.startsWith(QByteArray::fromRawData(kCode, 8)))
        return value;
    QByteArray swapped = value;
    char* text = swapped.data() + 8;
    // An odd last byte is no code unit and stays where it is.
    for (int i = 0; i + 1 < swapped.size() - 8; i += 2)
        std::swap(text[i], text[i + 1]);
    return swapped;
}

} // namespace Tavno::Document::FileFormat
