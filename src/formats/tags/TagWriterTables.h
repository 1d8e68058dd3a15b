#pragma once

namespace Tavno::Document::FileFormat {

// A writer record: the tag a value of this name is written as. Bit n of types stands for TIFF
// field type n (1 BYTE ... 13 IFD); bit 14 for a date-time written as EXIF text. A count of 0
// means any number of values.
struct TAG {
    unsigned short id;
    unsigned int types;
    unsigned int count;
    const char* name;
};

// Searched in this order; a name stands in at most one of them, spelt exactly as the readers
// name the same id.
extern const TAG IFDtags[34];
extern const TAG EXIFtags[50];
extern const TAG InteroperabilityIFDtags[2];
// The private layer directory's tags. It is read, never written: no writer searches this.
extern const TAG TavnoPrivateTags[24];

} // namespace Tavno::Document::FileFormat
