#pragma once

// EngineData: the PostScript-like text of dictionaries, arrays, names, strings and numbers that
// a text layer's type-tool descriptor carries as raw data. The parser reads it into a node tree
// (dictionaries as containers, scalars and scalar arrays as data nodes, arrays of dictionaries as
// containers of "[0]", "[1]", ...); the generator writes such a tree back, telling arrays by the
// attribute "Type" = "Array".
//
// The text is untrusted: the parser never reads past its declared length, bounds the nesting of
// dictionaries and classifies bytes by ASCII alone; numbers are read and written in the C locale
// whatever the process's locale says.

#include "formats/MetaDataNodes.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <cstddef>
#include <cstdint>

namespace Tavno::Document::FileFormat {

class BaseReadWrite;
class ContainerIndex;

class EPSParser {
public:
    enum Token {
        Name = 0,
        DictOpen = 1,
        DictClose = 2,
        ArrayOpen = 3,
        ArrayClose = 4,
        String = 5,
        StringClose = 6,
        Number = 7,
        Word = 8,
        Other = 9,
        Error = 10,
        End = 11,
    };
    // Dictionaries nest no deeper than this; deeper text is a damaged file.
    static constexpr int kMaxDepth = 64;

    // The stream stands at the first byte of the text; length bytes belong to it.
    EPSParser(BaseReadWrite* stream, std::uint32_t length);

    // Reads one token; a dictionary becomes a container of that name added to parent.
    void GetTree(const QByteArray& name, PContainerNode parent);
    PContainerNode GetBlock(const QByteArray& name);
    void GetArray(const QByteArray& name, PContainerNode parent);
    int GetToken();
    QByteArray GetName();
    QVariant GetValue();
    QString GetText();

    std::uint32_t consumed() const { return count_; }

private:
    // False at the end of the text.
    bool next(unsigned char& c);
    void back(unsigned char c);
    PContainerNode block(const QByteArray& name, int depth);
    void array(const QByteArray& name, ContainerIndex& parent, int depth);
    // A key given again replaces the earlier entry, which moves the entries after it; a text
    // whose repeats move more than a few entries for each of its bytes is damaged.
    void charge(std::size_t moved);

    BaseReadWrite* stream_;
    std::uint32_t length_;
    std::uint32_t count_ = 0;
    std::uint64_t moved_ = 0;
};

class EPSGenerator {
public:
    explicit EPSGenerator(BaseReadWrite* stream);

    // Each returns the bytes it wrote; a short write throws "Write error!".
    std::uint32_t WriteRootContainer(const PContainerNode& container);
    std::uint32_t WriteContainer(const PContainerNode& container);
    std::uint32_t WriteDataNode(const PDataNode& node);
    std::uint32_t WriteValue(const QVariant& value);
    std::uint32_t WriteWideText(const QString& text);
    std::uint32_t WriteName(const QByteArray& name);
    std::uint32_t WriteOpenBrace();
    std::uint32_t WriteCloseBrace();

    // The real form: at most four decimals, at least one, no leading zero before a fraction.
    static QByteArray RealText(double value);

private:
    std::uint32_t indent();
    std::uint32_t put(const QByteArray& bytes);

    std::uint32_t depth_ = 0;
    BaseReadWrite* stream_;
    QByteArray tabs_;
};

} // namespace Tavno::Document::FileFormat
