#pragma once

// Internal to the directory readers: the bounds of one outermost walk over a structure.

#include "formats/tags/TagsFileStruct.h"

#include <algorithm>

namespace Tavno::Document::FileFormat {

// Nesting deeper than any real file uses (IFD0, EXIF, Interoperability is three).
constexpr int kMaxWalkDepth = 32;
// Directories one walk reads, whatever their pointers say.
constexpr unsigned int kMaxWalkDirectories = 65536;
// A directory listed again and again (each level pointing twice at the next) is read at most
// this often in one walk.
constexpr int kMaxReadsPerDirectory = 16;
// Work units of one walk (a numeric value or four bytes of a byte block each cost one): this
// many plus half the stream's size, so what a walk builds stays in proportion to the file.
constexpr unsigned long long kWalkUnitsBase = 1ull << 20;
// An entry's node with its name and attributes weighs about as much as ten values: charged as
// one, a file of directories alone built forty times its size.
constexpr unsigned long long kEntryUnits = 10;
// Bytes of entries and values one walk may read out of the stream beyond its size, and no more
// than its size again: entries of a file whose directories and blocks are its own cover each
// byte once, while many entries pointing at one block, or many pointers at one directory, would
// otherwise build far more nodes and values than the file holds. A small block (an EXIF segment
// or resource) gets no fixed allowance, which would let each of many such blocks build a
// megabyte's worth of entries.
constexpr unsigned long long kWalkValueBytesSlack = 1ull << 20;

// One reader call: the outermost one starts a fresh walk; each nests one level deeper.
class TagsFileStruct::WalkScope {
public:
    explicit WalkScope(TagsFileStruct& tags) : tags_(tags)
    {
        Walk& w = tags_.walk_;
        if (w.depth == 0) {
            w.units = 0;
            w.unitLimit = kWalkUnitsBase + tags_.Size() / 2;
            w.valueBytes = 0;
            w.valueByteLimit = tags_.Size() + std::min<unsigned long long>(tags_.Size(), kWalkValueBytesSlack);
            w.directories = 0;
            w.open.clear();
            w.reads.clear();
        }
        ++w.depth;
    }
    ~WalkScope() { --tags_.walk_.depth; }
    WalkScope(const WalkScope&) = delete;
    WalkScope& operator=(const WalkScope&) = delete;

    bool TooDeep() const { return tags_.walk_.depth > kMaxWalkDepth; }

private:
    TagsFileStruct& tags_;
};

// Marks a directory as open while its entries are read, so pointers back into it end there.
class TagsFileStruct::OpenDirectory {
public:
    OpenDirectory(TagsFileStruct& tags, unsigned long long position) : tags_(tags)
    {
        tags_.walk_.open.push_back(position);
    }
    ~OpenDirectory() { tags_.walk_.open.pop_back(); }
    OpenDirectory(const OpenDirectory&) = delete;
    OpenDirectory& operator=(const OpenDirectory&) = delete;

private:
    TagsFileStruct& tags_;
};

} // namespace Tavno::Document::FileFormat
