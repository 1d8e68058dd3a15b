#pragma once

#include <QString>

namespace Tavno::Document::FileFormat {

// When two names in one folder are the same entry. A case-insensitive volume ignores case.
// A case-sensitive one compares exactly, except that the extension (after the last dot, when
// that dot is not the first character) ignores case: Photo.JPG = Photo.jpg, photo.jpg ≠
// Photo.jpg, .Profile ≠ .profile.
class EqualFiles {
public:
    EqualFiles(const QString& name, bool caseSensitive) : key_(Key(name, caseSensitive)), caseSensitive_(caseSensitive)
    { }

    bool operator()(const QString& other) const { return Key(other, caseSensitive_) == key_; }

    // The form that equal names share, for hashing a folder's children.
    static QString Key(const QString& name, bool caseSensitive)
    {
        if (!caseSensitive)
            return name.toCaseFolded();
        const int dot = name.lastIndexOf(QLatin1Char('.'));
        if (dot <= 0)
            return name;
        return name.left(dot + 1) + name.mid(dot + 1).toCaseFolded();
    }

private:
    QString key_;
    bool caseSensitive_;
};

} // namespace Tavno::Document::FileFormat
