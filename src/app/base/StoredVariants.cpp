#include "app/base/StoredVariants.h"

#include "app/base/SavedState.h"

#include <QMetaType>
#include <QString>
#include <QStringList>

#include <cstring>
#include <limits>

namespace Tavno {

namespace {

// A stream of Qt 4's form (the store's "@Variant(") numbers the types above 75 otherwise than Qt
// 5 does; Qt maps them as it reads.
int typeOf(quint32 stored, QDataStream::Version version)
{
    if (version >= QDataStream::Qt_5_0)
        return int(stored);
    if (stored == 127)
        return QMetaType::User;
    if (stored >= 128)
        return int(stored - 97);
    if (stored == 75)
        return -1; // a size policy
    if (stored > 75 && stored <= 86)
        return int(stored) - 1;
    return int(stored);
}

// A string or byte array: its length in bytes, or none for a null one.
bool skipSized(SavedState::Reader& in)
{
    const quint32 n = in.uint32();
    return in.ok() && (n == 0xffffffffu || in.skip(qint64(n)));
}

bool skipSizedList(SavedState::Reader& in)
{
    const qint64 n = in.count(std::numeric_limits<qint32>::max(), 4);
    for (qint64 i = 0; i < n && in.ok(); ++i)
        skipSized(in);
    return in.ok();
}

bool skipValue(SavedState::Reader& in, int depth, QDataStream::Version version);

bool skipMap(SavedState::Reader& in, int depth, QDataStream::Version version)
{
    const qint64 n = in.count(std::numeric_limits<qint32>::max(), 8);
    for (qint64 i = 0; i < n && in.ok(); ++i)
        if (!skipSized(in) || !skipValue(in, depth + 1, version))
            return false;
    return in.ok();
}

// Reads past one value whose kind a settings value can be, its lists and maps walked. Any other
// kind (images, pixmaps, brushes, regions, fonts, a type of the program's) is refused, as is
// nesting beyond the limit.
bool skipValue(SavedState::Reader& in, int depth, QDataStream::Version version)
{
    if (depth > StoredVariants::kMaxDepth)
        return false;
    const quint32 stored = in.uint32();
    if (version >= QDataStream::Qt_4_2)
        in.uint8(); // whether it is null
    if (!in.ok())
        return false;
    switch (typeOf(stored, version)) {
    case QMetaType::UnknownType:
        // Qt 4's form has an empty string after it.
        return version >= QDataStream::Qt_5_0 || skipSized(in);
    case QMetaType::Bool:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return in.skip(1);
    case QMetaType::QChar:
    case QMetaType::Short:
    case QMetaType::UShort:
        return in.skip(2);
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Float:
    case QMetaType::QTime:
        return in.skip(4);
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::QSize:
    case QMetaType::QPoint:
        return in.skip(8);
    case QMetaType::QColor:
        return in.skip(11);
    case QMetaType::QRect:
    case QMetaType::QLine:
    case QMetaType::QSizeF:
    case QMetaType::QPointF:
    case QMetaType::QUuid:
        return in.skip(16);
    case QMetaType::QRectF:
    case QMetaType::QLineF:
        return in.skip(32);
    case QMetaType::QDate:
        return in.skip(version >= QDataStream::Qt_5_0 ? 8 : 4);
    case QMetaType::QDateTime: {
        if (!in.skip(version >= QDataStream::Qt_5_0 ? 12 : 8))
            return false;
        const quint8 spec = in.uint8();
        if (version < QDataStream::Qt_5_2 || spec <= Qt::UTC)
            return in.ok();
        // An offset from UTC; a time zone is no value the program stores.
        return spec == Qt::OffsetFromUTC && in.skip(4);
    }
    case QMetaType::QString:
    case QMetaType::QByteArray:
    case QMetaType::QUrl:
    case QMetaType::QLocale:
        return skipSized(in);
    case QMetaType::QStringList:
    case QMetaType::QByteArrayList:
        return skipSizedList(in);
    case QMetaType::QBitArray: {
        const quint32 bits = in.uint32();
        return in.ok() && in.skip((qint64(bits) + 7) / 8);
    }
    case QMetaType::QKeySequence: {
        const qint64 n = in.count(std::numeric_limits<qint32>::max(), 4);
        return in.ok() && in.skip(n * 4);
    }
    case QMetaType::QVariantList: {
        const qint64 n = in.count(std::numeric_limits<qint32>::max(), 4);
        for (qint64 i = 0; i < n && in.ok(); ++i)
            if (!skipValue(in, depth + 1, version))
                return false;
        return in.ok();
    }
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash:
        return skipMap(in, depth, version);
    default:
        return false;
    }
}

// The store's reading of a value's text (between the "=" and the line's end): escapes undone,
// quotes dropped, and split at commas outside quotes into a list's entries.
QStringList unescaped(const QByteArray& data, int from, int to)
{
    static const char kEscapes[][2] = {{'a', '\a'}, {'b', '\b'}, {'f', '\f'}, {'n', '\n'},  {'r', '\r'}, {'t', '\t'},
                                       {'v', '\v'}, {'"', '"'},  {'?', '?'},  {'\'', '\''}, {'\\', '\\'}};
    QStringList parts;
    QString current;
    bool inQuotes = false;
    bool quoted = false;
    int chopLimit = 0;
    int i = from;
    const auto skipSpaces = [&] {
        while (i < to && (data.at(i) == ' ' || data.at(i) == '\t'))
            ++i;
        chopLimit = current.size();
    };
    const auto chopSpaces = [&] {
        int end = current.size();
        while (end > chopLimit && (current.at(end - 1) == QLatin1Char(' ') || current.at(end - 1) == QLatin1Char('\t')))
            --end;
        current.truncate(end);
    };
    skipSpaces();
    while (i < to) {
        const char ch = data.at(i);
        if (ch == '\\') {
            ++i;
            if (i >= to)
                break;
            const char e = data.at(i++);
            bool done = false;
            for (const auto& escape : kEscapes) {
                if (e == escape[0]) {
                    current += QLatin1Char(escape[1]);
                    done = true;
                    break;
                }
            }
            if (done) {
                chopLimit = current.size();
                continue;
            }
            if (e == 'x' || (e >= '0' && e <= '7')) {
                // Digits as long as they come; the code unit keeps the low 16 bits.
                const bool hex = e == 'x';
                uint value = hex ? 0u : uint(e - '0');
                bool any = !hex;
                while (i < to) {
                    const char d = data.at(i);
                    const char* digits = hex ? "0123456789abcdefABCDEF" : "01234567";
                    if (d == '\0' || !std::strchr(digits, d))
                        break;
                    const uint digit = d <= '9' ? uint(d - '0') : d >= 'a' ? uint(d - 'a' + 10) : uint(d - 'A' + 10);
                    value = (value << (hex ? 4 : 3)) + digit;
                    any = true;
                    ++i;
                }
                if (any)
                    current += QChar(ushort(value));
            } else if ((e == '\n' || e == '\r') && i < to) {
                const char next = data.at(i);
                if ((next == '\n' || next == '\r') && next != e)
                    ++i;
            }
            chopLimit = current.size();
        } else if (ch == '"') {
            ++i;
            quoted = true;
            inQuotes = !inQuotes;
            if (!inQuotes)
                skipSpaces();
        } else if (ch == ',' && !inQuotes) {
            if (!quoted)
                chopSpaces();
            parts << current;
            current.clear();
            quoted = false;
            ++i;
            skipSpaces();
        } else {
            int j = i + 1;
            while (j < to && data.at(j) != '\\' && data.at(j) != '"' && data.at(j) != ',')
                ++j;
            current += QString::fromLatin1(data.constData() + i, j - i);
            i = j;
        }
    }
    if (!quoted)
        chopSpaces();
    parts << current;
    return parts;
}

bool isSafeValueText(const QString& value)
{
    if (!value.startsWith(QLatin1Char('@')) || !value.endsWith(QLatin1Char(')')))
        return true;
    if (value.startsWith(QLatin1String("@Variant(")))
        return StoredVariants::isSafeValue(value.mid(9).toLatin1(), QDataStream::Qt_4_0);
    if (value.startsWith(QLatin1String("@DateTime(")))
        return StoredVariants::isSafeValue(value.mid(10).toLatin1(), QDataStream::Qt_5_6);
    return true;
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

} // namespace

bool StoredVariants::isSafeValue(const QByteArray& encoded, QDataStream::Version version)
{
    SavedState::Reader in(encoded, version);
    return skipValue(in, 0, version);
}

bool StoredVariants::isSafeText(const QByteArray& data)
{
    const int size = data.size();
    int pos = data.startsWith("\xef\xbb\xbf") ? 3 : 0;
    // Lines as the store splits them: a line goes on past a newline within quotes or after a
    // backslash, a ";" at its start makes it a comment and one outside quotes ends it.
    while (pos < size) {
        int start = pos;
        while (start < size && isSpace(data.at(start)))
            ++start;
        int i = start;
        int equals = -1;
        bool inQuotes = false;
        while (i < size) {
            const char ch = data.at(i++);
            if (ch == '=') {
                if (!inQuotes && equals == -1)
                    equals = i - 1;
            } else if (ch == '\n' || ch == '\r') {
                if (i == start + 1) {
                    ++start;
                } else if (!inQuotes) {
                    --i;
                    break;
                }
            } else if (ch == '\\') {
                if (i < size) {
                    const char next = data.at(i++);
                    if (i < size) {
                        const char after = data.at(i);
                        if ((next == '\n' && after == '\r') || (next == '\r' && after == '\n'))
                            ++i;
                    }
                }
            } else if (ch == '"') {
                inQuotes = !inQuotes;
            } else if (ch == ';') {
                if (i == start + 1) {
                    while (i < size && data.at(i) != '\n' && data.at(i) != '\r')
                        ++i;
                    while (i < size && isSpace(data.at(i)))
                        ++i;
                    start = i;
                } else if (!inQuotes) {
                    --i;
                    break;
                }
            }
        }
        pos = i;
        if (i <= start || equals < start || data.at(start) == '[')
            continue;
        const QStringList parts = unescaped(data, equals + 1, i);
        for (const QString& part : parts)
            if (!isSafeValueText(part))
                return false;
    }
    return true;
}

} // namespace Tavno
