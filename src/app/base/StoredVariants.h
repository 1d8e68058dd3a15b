#pragma once

#include <QByteArray>
#include <QDataStream>

namespace Tavno {

// A settings store decodes each value written as "@Variant(...)" or "@DateTime(...)" with Qt's
// own readers while it parses its file, before any reader of the program sees it: lists or maps
// nested a hundred thousand deep overflowed the stack at the start, and an image among the
// values made the store decode it whole (gigabytes from a few megabytes of text). These checks
// read a settings file's text as the store does and look at each such value, its nesting
// bounded and its kinds those a settings value can be, before any store opens the file.
class StoredVariants {
public:
    // Whether every encoded value of a settings file's text is one the store may decode.
    static bool isSafeText(const QByteArray& text);
    // One encoded value as the store hands it to its reader (what follows "@Variant(").
    static bool isSafeValue(const QByteArray& encoded, QDataStream::Version version);

    // Lists and maps within lists and maps: the program's deepest (a folder tree's cache) is
    // 64 deep.
    static constexpr int kMaxDepth = 100;
};

} // namespace Tavno
