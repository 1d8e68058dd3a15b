// EngineData text: the parser and the generator of the raw-data values of type-tool descriptors.
#include "formats/psd/EngineDataText.h"

#include "formats/io/BaseReadWrite.h"
#include "formats/FileFormatError.h"
#include "formats/tags/ContainerIndex.h"

#include <QMetaType>

#include <limits>

namespace Tavno::Document::FileFormat {

namespace {

// ASCII classes only: what a byte from 0x80 up means must not hang on the process's locale.
bool isLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool isSpace(unsigned char c) { return c == 0x20 || (c >= 0x09 && c <= 0x0D); }

// The entries a text's repeated keys may move, for each of its bytes.
constexpr std::uint64_t kMovesPerByte = 64;

} // namespace

// The length is a budget counted from where the stream stands at the first read. Reads go through
// next(), so parsing stops at that budget even when brackets are left open.
EPSParser::EPSParser(BaseReadWrite* stream, std::uint32_t length)
    : stream_(stream),
      length_(length)
{
}

// On false, c keeps its old value, so callers must test the result before using the byte.
bool EPSParser::next(unsigned char& c)
{
    if (count_ >= length_)
        return false;
    c = stream_->GetChar();
    ++count_;
    return true;
}

// Valid only right after a successful next(): the count goes down with the byte, so that reading
// it again is not counted twice.
void EPSParser::back(unsigned char c)
{
    stream_->ungetChar(c);
    --count_;
}

// Reads only as far as needed to tell what comes next; the payload is left to the caller. Name is
// followed by GetName(), String by GetText(), Number and Word by GetValue(). Skipping that call
// would make the payload be read as tokens.
int EPSParser::GetToken()
{
    unsigned char b = 0;
    do {
        if (!next(b))
            return End;
    } while (isSpace(b));
    unsigned char n = 0;
    switch (b) {
    case '/':
        return Name;
    case '<':
        return next(n) && n == '<' ? DictOpen : Error;
    case '>':
        return next(n) && n == '>' ? DictClose : Error;
    case '[':
        return ArrayOpen;
    case ']':
        return ArrayClose;
    case '(': {
        // The byte-order mark in the stream's byte order; both bytes are consumed either way.
        unsigned char h = 0, l = 0;
        const bool two = next(h) && next(l);
        const unsigned mark = stream_->IsBigEndian() ? (unsigned(h) << 8 | l) : (unsigned(l) << 8 | h);
        return two && mark == 0xFEFF ? String : Error;
    }
    case ')':
        return StringClose;
    default:
        break;
    }
    if (b == '-' || b == '.' || isDigit(b)) {
        // The first byte belongs to the value, so GetValue() must see it again: without this,
        // "-12" would be read as 12.
        back(b);
        return Number;
    }
    if (isLetter(b)) {
        back(b);
        return Word;
    }
    return Other;
}

// The byte that ends the name is consumed with it; the generator puts a space or a newline there.
QByteArray EPSParser::GetName()
{
    QByteArray name;
    unsigned char c = 0;
    while (next(c) && (isLetter(c) || isDigit(c)))
        name.append(char(c));
    return name;
}

// A value runs to the next whitespace, which is consumed too. Its type follows from its
// characters: "true" gives a bool, "-.5" a float, "12" an int, and other text with a letter in it
// stays a QByteArray. Malformed numbers become zero instead of an error.
QVariant EPSParser::GetValue()
{
    unsigned char c = 0;
    bool have = false;
    while ((have = next(c)) && isSpace(c)) {
    }
    QByteArray text;
    bool letter = false;
    bool point = false;
    while (have && !isSpace(c)) {
        text.append(char(c));
        letter = letter || isLetter(c);
        point = point || c == '.';
        have = next(c);
    }
    // Tested before the point, so "1.5e3" comes back as bytes, not as a float.
    if (letter) {
        if (text == "true")
            return QVariant(true);
        if (text == "false")
            return QVariant(false);
        return QVariant(text);
    }
    // QByteArray's conversions use the C locale whatever the process's locale is.
    if (point) {
        bool ok = false;
        const float v = text.toFloat(&ok);
        return QVariant::fromValue(ok ? v : 0.0f);
    }
    bool ok = false;
    const long long v = text.toLongLong(&ok, 10);
    if (!ok)
        return QVariant(0);
    // Clamped to the int range: 3000000000 becomes 2147483647. A number too large even for long
    // long has already failed the conversion and given 0.
    if (v > std::numeric_limits<int>::max() || v < std::numeric_limits<int>::min())
        return QVariant(v > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min());
    return QVariant(int(v));
}

// Reads two bytes a character, high byte first, up to the closing bracket. If the length runs out,
// a half-read character is dropped and the text so far is returned.
QString EPSParser::GetText()
{
    QString text;
    unsigned char h = 0, l = 0;
    while (next(h) && h != ')') {
        if (!next(l))
            break;
        // The bytes 00 5C 28 give "(": the backslash is dropped and the byte after it becomes the
        // low byte.
        if (l == '\\' && !next(l))
            break;
        text.append(QChar(ushort(unsigned(h) << 8 | l)));
    }
    return text;
}

PContainerNode EPSParser::GetBlock(const QByteArray& name) { return block(name, 1); }

// Adds up the entries moved over the parser's whole life, which bounds the work that repeated keys
// can cause. A text of 1000 bytes may move 64000 entries; one more throws. The product is 64-bit,
// so a large length cannot wrap it.
void EPSParser::charge(std::size_t moved)
{
    moved_ += moved;
    if (moved_ > kMovesPerByte * length_)
        ThrowFormatError("Damaged file!");
}

PContainerNode EPSParser::block(const QByteArray& name, int depth)
{
    // Each nested dictionary, also one inside an array, is a further recursive call, so the limit
    // protects the call stack.
    if (depth > kMaxDepth)
        ThrowFormatError("Damaged file!");
    PContainerNode container(name);
    // Keys are found by name as they are added: a dictionary of many keys costs in proportion
    // to its length.
    ContainerIndex children(container);
    // A value that comes before any name is filed under the block's own name. The key stays in
    // force until the next name, so two values after one name share it.
    QByteArray key = name;
    while (count_ < length_) {
        switch (GetToken()) {
        case Name:
            key = GetName();
            break;
        case DictOpen:
            charge(children.AddContainer(block(key, depth + 1)));
            break;
        case DictClose:
            return container;
        case ArrayOpen:
            array(key, children, depth);
            break;
        case String:
            charge(children.AddDataNode(PDataNode(key, GetText())));
            break;
        case Number:
        case Word:
            charge(children.AddDataNode(PDataNode(key, GetValue())));
            break;
        // Stray bytes and unexpected marks are skipped, so parsing resumes at the next token it
        // knows.
        default:
            break;
        }
    }
    return container;
}

// Expects the opening bracket to have been read already.
void EPSParser::GetArray(const QByteArray& name, PContainerNode parent)
{
    ContainerIndex children(parent);
    array(name, children, 1);
}

// Collects dictionaries and plain values apart and files both under the array's name at the
// closing bracket. "[ 1 2 ]" gives one data node with two values; two dictionaries give a
// container with the children "[0]" and "[1]". An empty array adds nothing.
void EPSParser::array(const QByteArray& name, ContainerIndex& parent, int depth)
{
    PDataNode values;
    values->name = name;
    PContainerNode dictionaries(name);
    ContainerIndex entries(dictionaries);
    int index = 0;
    while (count_ < length_) {
        switch (GetToken()) {
        case DictOpen:
            charge(entries.AddContainer(block("[" + QByteArray::number(index++) + "]", depth + 1)));
            break;
        case ArrayClose:
            if (!dictionaries->containers.empty() || !dictionaries->dataNodes.empty())
                charge(parent.AddContainer(dictionaries));
            if (!values->values.isEmpty())
                charge(parent.AddDataNode(values));
            return;
        case String:
            values.AddValue(GetText());
            break;
        case Number:
        case Word:
            values.AddValue(GetValue());
            break;
        default:
            break;
        }
    }
}

// A text that does not open with a dictionary leaves the parent as it was, and so does a parse
// that throws, because the tree is attached only when complete.
void EPSParser::GetTree(const QByteArray& name, PContainerNode parent)
{
    if (GetToken() == DictOpen)
        parent.AddNode(GetBlock(name));
}

// ---- generator ----

EPSGenerator::EPSGenerator(BaseReadWrite* stream)
    : stream_(stream),
      tabs_(20, '\t')
{
}

// A short write throws, so the byte counts that the callers add up match what the stream accepted.
std::uint32_t EPSGenerator::put(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return 0;
    const long long n = stream_->WriteBuffer(reinterpret_cast<const unsigned char*>(bytes.constData()), bytes.size());
    if (n != bytes.size())
        ThrowFormatError("Write error!");
    return std::uint32_t(n);
}

std::uint32_t EPSGenerator::indent()
{
    if (depth_ == 0)
        return 0;
    // The tab string only grows: depth 21 replaces the first 20 tabs with 22.
    if (std::uint32_t(tabs_.size()) < depth_)
        tabs_ = QByteArray(int(depth_ + 1), '\t');
    return put(tabs_.left(int(depth_)));
}

std::uint32_t EPSGenerator::WriteName(const QByteArray& name)
{
    return indent() + put("/") + put(name);
}

std::uint32_t EPSGenerator::WriteOpenBrace()
{
    const std::uint32_t n = indent() + put("<<\n");
    ++depth_;
    return n;
}

std::uint32_t EPSGenerator::WriteCloseBrace()
{
    // Lowered before indenting, so that the closing mark lines up with its opening one.
    --depth_;
    return indent() + put(">>\n");
}

static bool isArray(const QVariant& type) { return type.toByteArray() == "Array"; }

// Writes a dictionary without its name, which also suits array elements: their "[0]" names never
// reach the text. Plain values come before nested containers, whatever order they were parsed in.
std::uint32_t EPSGenerator::WriteRootContainer(const PContainerNode& container)
{
    std::uint32_t n = WriteOpenBrace();
    for (const PDataNode& d : container->dataNodes)
        n += WriteDataNode(d);
    for (const PContainerNode& c : container->containers)
        n += WriteContainer(c);
    return n + WriteCloseBrace();
}

std::uint32_t EPSGenerator::WriteContainer(const PContainerNode& container)
{
    std::uint32_t n = WriteName(container->name);
    if (isArray(container.GetAttribute("Type"))) {
        n += put(" [\n");
        for (const PContainerNode& c : container->containers)
            n += WriteRootContainer(c);
        return n + indent() + put("]\n");
    }
    return n + put("\n") + WriteRootContainer(container);
}

std::uint32_t EPSGenerator::WriteDataNode(const PDataNode& node)
{
    std::uint32_t n = WriteName(node->name) + put(" ");
    if (isArray(node.GetAttribute("Type"))) {
        n += put("[ ");
        for (const QVariant& v : node->values)
            n += WriteValue(v) + put(" ");
        return n + put("]\n");
    }
    return n + WriteValue(node.GetValue(0)) + put("\n");
}

// Rounds to four decimals and strips trailing zeros, but keeps a point so that the number reads
// back as a float: 2 gives "2.0", 0.5 gives ".5", and -0.5 keeps its zero as "-0.5".
QByteArray EPSGenerator::RealText(double value)
{
    // QByteArray::number formats in the C locale.
    const QByteArray text = QByteArray::number(value, 'f', 4);
    const int dot = text.indexOf('.');
    if (dot < 0)
        return text + ".0";
    const QByteArray whole = text.left(dot);
    QByteArray fraction = text.mid(dot + 1);
    while (fraction.size() > 1 && fraction.endsWith('0'))
        fraction.chop(1);
    // Must come before the test for a zero whole part, or 0 would be written as ".0".
    if (fraction == "0")
        return whole + ".0";
    if (whole == "0")
        return "." + fraction;
    return whole + "." + fraction;
}

// The stored type picks the notation, so a float 2 is written "2.0" and an int 2 as "2". Unsigned
// values have their own case because those above 2147483647 do not fit toInt().
std::uint32_t EPSGenerator::WriteValue(const QVariant& value)
{
    switch (value.userType()) {
    case QMetaType::Bool:
        return put(value.toBool() ? "true" : "false");
    case QMetaType::UInt:
        return put(QByteArray::number(value.toUInt()));
    case QMetaType::Double:
        return put(RealText(value.toDouble()));
    case QMetaType::Float:
        return put(RealText(double(value.value<float>())));
    case QMetaType::QString:
        return WriteWideText(value.toString());
    default:
        return put(QByteArray::number(value.toInt()));
    }
}

// Writes UTF-16 code units high byte first after the mark FE FF. The text "(a" becomes 28 FE FF 00
// 5C 28 00 61 29.
std::uint32_t EPSGenerator::WriteWideText(const QString& text)
{
    QByteArray bytes("(\xFE\xFF", 3);
    // Worst case: each character takes three bytes when its low byte needs a backslash, plus the
    // opening three and the closing bracket.
    bytes.reserve(3 + text.size() * 3 + 1);
    for (QChar ch : text) {
        const ushort u = ch.unicode();
        const char high = char(u >> 8);
        const char low = char(u & 0xFF);
        bytes.append(high);
        // A low byte that a reader takes for a bracket or an escape goes behind a backslash; the
        // reader takes the byte after a backslash literally.
        if (low == '(' || low == ')' || low == '\\')
            bytes.append('\\');
        bytes.append(low);
    }
    bytes.append(')');
    return put(bytes);
}

} // namespace Tavno::Document::FileFormat
