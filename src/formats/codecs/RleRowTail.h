#pragma once

#include "formats/codecs/ByteWindow.h"

namespace Tavno::Document::FileFormat::Codecs {

// After a run that filled a BMP run-length row: an end-of-line escape (00 00) right behind it
// belongs to this row and is read with it; any other bytes stay for the next row.
inline void TakeEndOfLine(ByteWindow& bytes)
{
    unsigned char first = 0, second = 0;
    if (!bytes.get(first))
        return;
    if (first != 0) {
        bytes.unget(first);
        return;
    }
    if (!bytes.get(second)) {
        bytes.unget(first);
        return;
    }
    if (second != 0) {
        bytes.unget(second);
        bytes.unget(first);
    }
}

} // namespace Tavno::Document::FileFormat::Codecs
