/*
 * Turns reply text into a tree of items in one forward pass and then answers look-ups on it. The
 * public Parse calls reset the item and hand over to parseAt, a state machine whose state is type_
 * itself: the first character that is not a space fixes the type, and the rest is read by that
 * type's rules. Members and elements are parsed by recursive calls that share the position and the
 * item budget. The look-ups report a wrong type or a missing name as null or zero.
 */
#include "publish/JsonItem.h"

namespace Tavno {
namespace Publish {

namespace {
enum MemberState { ExpectingName, ReadingName, ExpectingColon };
const QChar kSpace(0x20);
} // namespace

void JsonItem::clear()
{
    type_ = JsonNone;
    value_ = QString();
    members_.clear();
}

bool JsonItem::Parse(const QString& text)
{
    int pos = 0;
    return Parse(text, pos);
}

bool JsonItem::Parse(const QString& text, int& pos)
{
    // parseAt starts from JsonNone, so an item used before must be emptied first. A failed parse
    // is not rolled back: the type and the members read so far stay.
    clear();
    if (text.size() > kMaxText)
        return false;
    // One budget serves the whole tree, passed down by reference, so many small arrays count as
    // much as one large one.
    int items = kMaxItems;
    return parseAt(text, pos, 0, items);
}

bool JsonItem::parseAt(const QString& text, int& pos, int depth, int& items)
{
    if (pos < 0 || pos >= text.size())
        return false;
    MemberState memberState = ExpectingName;
    QString name;
    QString collected;
    bool escaped = false; // the last character of a name or string opened an escape
    int elements = 0;
    for (; pos < text.size(); ++pos) {
        const QChar c = text.at(pos);
        switch (type_) {
        case JsonNone:
            if (c == kSpace)
                break;
            if (c == QLatin1Char('{')) {
                type_ = JsonObject;
                memberState = ExpectingName;
            } else if (c == QLatin1Char('[')) {
                type_ = JsonArray;
                elements = 0;
            } else if (c == QLatin1Char('"')) {
                type_ = JsonString;
            } else {
                type_ = JsonLiteral;
                --pos; // the same character starts the literal
            }
            // The outermost value has depth 0, so 256 nested containers parse and the 257th fails;
            // strings and literals are still accepted at depth 256.
            if ((type_ == JsonObject || type_ == JsonArray) && depth >= kMaxDepth)
                return false;
            break;
        case JsonObject:
            if (memberState == ExpectingName) {
                if (c == QLatin1Char('}'))
                    return true;
                if (c == QLatin1Char('"')) {
                    name.clear();
                    escaped = false;
                    memberState = ReadingName;
                }
                // Spaces, commas, line breaks and stray text between members are skipped.
            } else if (memberState == ReadingName) {
                // A quote escaped by a backslash is part of the name (kept escaped, as
                // values are).
                if (c == QLatin1Char('"') && !escaped) {
                    memberState = ExpectingColon;
                } else {
                    name.append(c);
                    // One backslash sets the flag and the next character clears it, so a quote
                    // after two backslashes ends the name and a quote after one does not.
                    escaped = !escaped && c == QLatin1Char('\\');
                }
            } else {
                if (c == kSpace)
                    break;
                if (c != QLatin1Char(':'))
                    return false;
                // Step past the colon; the call leaves pos on the value's last character, and the
                // loop's own ++pos goes on from there.
                ++pos;
                JsonItem member;
                if (--items < 0 || !member.parseAt(text, pos, depth + 1, items))
                    return false;
                // A repeated name replaces the earlier member, though both were taken off the
                // budget.
                members_.insert(name, member);
                memberState = ExpectingName;
            }
            break;
        case JsonArray:
            if (c == kSpace || c == QLatin1Char(','))
                break;
            // A brace where an element should start closes the array as a bracket would.
            if (c == QLatin1Char(']') || c == QLatin1Char('}'))
                return true;
            {
                JsonItem element;
                if (--items < 0 || !element.parseAt(text, pos, depth + 1, items))
                    return false;
                members_.insert(QString::number(elements++), element);
            }
            break;
        case JsonString:
            // A quote is escaped only by a backslash that is not itself escaped.
            if (c == QLatin1Char('"') && !escaped) {
                value_ = collected;
                return true;
            }
            collected.append(c);
            escaped = !escaped && c == QLatin1Char('\\');
            break;
        case JsonLiteral:
            if (c == kSpace || c == QLatin1Char(']') || c == QLatin1Char('}') || c == QLatin1Char(',')) {
                value_ = collected;
                // Leave the delimiter to the caller. In {"n":12} the literal starts at 5 and meets
                // the brace at 7; pos goes back to 6, and the object's loop advances to 7 and
                // closes.
                --pos;
                return true;
            }
            collected.append(c);
            break;
        default:
            return false;
        }
    }
    // Text ended inside a string or literal: what was read is its text.
    if (type_ == JsonString || type_ == JsonLiteral)
        value_ = collected;
    // A truncated object or array is accepted with the members read so far, and a text of spaces
    // alone leaves JsonNone.
    return true;
}

QString JsonItem::getValue() const
{
    return type_ == JsonString || type_ == JsonLiteral ? value_ : QString();
}

const JsonItem* JsonItem::getMember(const QString& name) const
{
    if (type_ != JsonObject)
        return nullptr;
    const auto it = members_.constFind(name);
    // The pointer leads into this item's own map, so it must not be used after clear, another
    // Parse or the item's destruction.
    return it == members_.constEnd() ? nullptr : &it.value();
}

QString JsonItem::getMemberValue(const QString& name) const
{
    const JsonItem* member = getMember(name);
    return member ? member->getValue() : QString();
}

int JsonItem::getItemsNumber() const
{
    return type_ == JsonArray ? members_.size() : 0;
}

const JsonItem* JsonItem::getItem(int index) const
{
    if (type_ != JsonArray || index < 0)
        return nullptr;
    const auto it = members_.constFind(QString::number(index));
    return it == members_.constEnd() ? nullptr : &it.value();
}

// A flat summary rather than JSON: names lose their quotes, a comma follows each entry and nested
// containers show no text. {"a":1,"b":[2]} gives {a:1,b:,}.
QString JsonItem::toString() const
{
    switch (type_) {
    case JsonObject: {
        QString out = QStringLiteral("{");
        for (auto it = members_.constBegin(); it != members_.constEnd(); ++it)
            out += it.key() + QLatin1Char(':') + it.value().getValue() + QLatin1Char(',');
        return out + QLatin1Char('}');
    }
    case JsonArray: {
        QString out = QStringLiteral("[");
        for (auto it = members_.constBegin(); it != members_.constEnd(); ++it)
            out += it.value().getValue() + QLatin1Char(',');
        return out + QLatin1Char(']');
    }
    case JsonString:
        return QLatin1Char('"') + value_ + QLatin1Char('"');
    case JsonLiteral:
        return value_;
    default:
        return QString();
    }
}

} // namespace Publish
} // namespace Tavno
