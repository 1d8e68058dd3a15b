#pragma once

#include <QMap>
#include <QString>

namespace Tavno {
namespace Publish {

// The lenient reader of web services' JSON replies. Strings keep their text verbatim (escapes
// included; callers decode the escapes with UnescapeUtf8), numbers and true/false/null stay
// literal text, only a space counts as white space. Parse fails for an empty text, for a
// character other than a space or a colon between a member's name and its colon, for a colon
// that ends the text, for nesting deeper than kMaxDepth, for a text longer than kMaxText and
// for more than kMaxItems members and elements in all; every other input parses.
class JsonItem {
public:
    enum Type { JsonNone = 0, JsonObject = 1, JsonArray = 2, JsonString = 3, JsonLiteral = 4 };
    // Objects and arrays nested deeper than this make Parse fail (the recursion's stack bound).
    static constexpr int kMaxDepth = 256;
    // The longest reply text parsed, in UTF-16 code units, and the most members and elements
    // of its tree. The replies read here are a few kilobytes; each member costs some hundred
    // bytes, so an unbounded body could take gigabytes before the caller looks at it.
    static constexpr int kMaxText = 16 << 20;
    static constexpr int kMaxItems = 1 << 20;

    JsonItem() = default;

    void clear();
    bool Parse(const QString& text);
    // Parses one value from text[pos]; pos is left on the value's last character.
    bool Parse(const QString& text, int& pos);

    int GetType() const { return type_; }
    // The text of a string or literal; null for the other types.
    QString getValue() const;
    // The member of that exact name of an object; null otherwise.
    const JsonItem* getMember(const QString& name) const;
    // The text of a string or literal member of an object; null in every other case.
    QString getMemberValue(const QString& name) const;
    // The element count of an array, 0 for every other type.
    int getItemsNumber() const;
    const JsonItem* getItem(int index) const;
    QString toString() const;

private:
    bool parseAt(const QString& text, int& pos, int depth, int& items);

    int type_ = JsonNone;
    QString value_;
    // Array elements are keyed by their index's decimal text.
    QMap<QString, JsonItem> members_;
};

} // namespace Publish
} // namespace Tavno
