#pragma once

#include "formats/BaseReadWrite.h"
#include "formats/FileFormatError.h"

namespace Tavno::Document::FileFormat::Codecs {

// After a run that filled a BMP run-length row: an end-of-line escape (00 00) right behind it
// belongs to this row and is read with it; any other bytes stay for the next row.
inline void TakeEndOfLine(BaseReadWrite* stream)
{
    unsigned char first = 0;
    try {
        first = stream->GetChar();
    } catch (const FileFormatError&) {
        return;
    }
    if (first != 0) {
        stream->ungetChar(first);
        return;
    }
    try {
        const unsigned char second = stream->GetChar();
        if (second != 0) {
            stream->ungetChar(second);
            stream->ungetChar(first);
        }
    } catch (const FileFormatError&) {
        stream->ungetChar(first);
    }
}

} // namespace Tavno::Document::FileFormat::Codecs
