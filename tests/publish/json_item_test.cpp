// The lenient JSON reader: the cases its callers rely on, the bounded nesting and strings that
// end only at an unescaped quote.
#include "publish/JsonItem.h"
#include "publish/RequestSigning.h"

#include <gtest/gtest.h>

namespace {

using Tavno::Publish::JsonItem;

// Each text is parsed by a fresh item, so nothing carries over between cases. A refusal does not
// mean an untyped item: a tab before the colon fails Parse yet leaves type 1. GetType therefore
// cannot stand in for the result of Parse.
TEST(JsonItem, parses_and_refuses_as_its_callers_expect)
{
    struct Case {
        const char* what;
        QString text;
        bool parses;
        int type;
    };
    const Case cases[] = {
        {"empty text", QString(), false, 0},
        {"spaces only", QStringLiteral("   "), true, 0},
        {"empty object", QStringLiteral("{}"), true, 1},
        {"space before the colon", QStringLiteral("{\"a\" :1}"), true, 1},
        {"tab before the colon", QStringLiteral("{\"a\"\t:1}"), false, 1},
        {"line break before the colon", QStringLiteral("{\"a\"\n:1}"), false, 1},
        {"colon ends the text", QStringLiteral("{\"a\":"), false, 1},
        {"truncated object", QStringLiteral("{\"a\":1,\"b\":\"x"), true, 1},
        {"text after the object", QStringLiteral("{\"a\":1} trailing ]]"), true, 1},
        {"not JSON at all", QStringLiteral("<html>"), true, 4},
        {"array closed by a brace", QStringLiteral("{\"a\":[1}"), true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        JsonItem item;
        EXPECT_EQ(item.Parse(c.text), c.parses);
        EXPECT_EQ(item.GetType(), c.type);
    }
}

TEST(JsonItem, members_literals_strings_and_arrays_read_as_stored)
{
    JsonItem item;
    // One object holds several irregularities that Parse must accept: an unquoted name, no comma
    // between true and "z", a name given twice and a colon with no value. This is an ASSERT
    // because the lines below call through pointers from getMember, which is null for a name it
    // does not find.
    ASSERT_TRUE(item.Parse(QStringLiteral("{a:1, \"n\":12,\"t\":true \"z\":null,\"e\":-1.5e3,\"s\":\"x\\\"y\","
                                          "\"o\":{\"k\":\"v\"},\"l\":[1,\"x\",{}],\"d\":1,\"d\":2,\"empty\":}")));
    EXPECT_EQ(item.getMember(QStringLiteral("a")), nullptr); // unquoted names are stray text
    for (const char* name : {"n", "t", "z", "e"})
        EXPECT_EQ(item.getMember(QString::fromLatin1(name))->GetType(), 4) << name;
    EXPECT_EQ(item.getMemberValue(QStringLiteral("n")), QStringLiteral("12"));
    EXPECT_EQ(item.getMemberValue(QStringLiteral("t")), QStringLiteral("true"));
    EXPECT_EQ(item.getMemberValue(QStringLiteral("z")), QStringLiteral("null"));
    EXPECT_EQ(item.getMemberValue(QStringLiteral("e")), QStringLiteral("-1.5e3"));
    // Escapes stay as written, so the value is the four characters x, backslash, quote, y.
    EXPECT_EQ(item.getMemberValue(QStringLiteral("s")), QStringLiteral("x\\\"y"));
    // Members that hold an object or an array give a null string; their contents are reached
    // through getMember.
    EXPECT_TRUE(item.getMemberValue(QStringLiteral("o")).isNull());
    EXPECT_TRUE(item.getMemberValue(QStringLiteral("l")).isNull());
    // The later of two members with the same name wins: d is 1, then 2.
    EXPECT_EQ(item.getMemberValue(QStringLiteral("d")), QStringLiteral("2"));
    // A colon with no value still makes a member, of type 4 with empty text, so finding a member
    // does not mean it has a value.
    EXPECT_EQ(item.getMember(QStringLiteral("empty"))->GetType(), 4);
    EXPECT_TRUE(item.getMemberValue(QStringLiteral("empty")).isEmpty());
    EXPECT_EQ(item.getItemsNumber(), 0);

    const JsonItem* list = item.getMember(QStringLiteral("l"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getItemsNumber(), 3);
    EXPECT_EQ(list->getItem(1)->GetType(), 3);
    EXPECT_EQ(list->getItem(1)->getValue(), QStringLiteral("x"));
    EXPECT_EQ(list->getItem(2)->GetType(), 1);
    // Valid indexes here are 0 to 2; the count itself and -1 give null, so a caller can test the
    // pointer.
    EXPECT_EQ(list->getItem(3), nullptr);
    EXPECT_EQ(list->getItem(-1), nullptr);
    EXPECT_EQ(list->getMember(QStringLiteral("0")), nullptr);
}

TEST(JsonItem, twelve_elements_are_read_by_index_and_line_breaks_stay_in_literals)
{
    JsonItem item;
    ASSERT_TRUE(item.Parse(QStringLiteral("[0,1,2,3,4,5,6,7,8,9,10,11]")));
    ASSERT_EQ(item.getItemsNumber(), 12);
    // Two-digit indexes tell numeric order from text order: sorted as text, 10 would come before 2
    // and getItem(2) would read "10".
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(item.getItem(i)->getValue(), QString::number(i));
    JsonItem broken;
    ASSERT_TRUE(broken.Parse(QStringLiteral("{\"n\":5\n}")));
    // A line break after a literal becomes part of its value, here two characters. A space does
    // not: true in the test before is followed by one and reads without it.
    EXPECT_EQ(broken.getMemberValue(QStringLiteral("n")), QStringLiteral("5\n"));
    JsonItem array;
    ASSERT_TRUE(array.Parse(QStringLiteral("[\n1]")));
    EXPECT_EQ(array.getItem(0)->getValue(), QStringLiteral("\n1"));
}

TEST(JsonItem, a_string_ends_only_at_a_quote_after_an_even_run_of_backslashes)
{
    struct Case {
        QString text, value;
    };
    const Case cases[] = {
        {QStringLiteral("{\"s\":\"a\\\\\",\"t\":1}"), QStringLiteral("a\\\\")},       // "a\\" ends
        {QStringLiteral("{\"s\":\"a\\\"b\",\"t\":1}"), QStringLiteral("a\\\"b")},      // \" does not
        {QStringLiteral("{\"s\":\"a\\\\\\\"b\",\"t\":1}"), QStringLiteral("a\\\\\\\"b")}, // \\\" does not
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        JsonItem item;
        ASSERT_TRUE(item.Parse(c.text));
        EXPECT_EQ(item.getMemberValue(QStringLiteral("s")), c.value);
        // Reading t shows where s ended: a string that ran past its closing quote would swallow
        // this member.
        EXPECT_EQ(item.getMemberValue(QStringLiteral("t")), QStringLiteral("1"));
    }
}

TEST(JsonItem, escapes_in_names_and_values_are_read_by_the_same_rule_and_decoded_after)
{
    // Names end where values end: at a quote no unescaped backslash opens. Both keep their
    // escapes; UnescapeUtf8 decodes a value once, the character after an escaped backslash
    // being plain text.
    struct Case {
        const char* what;
        QString text, name, raw, decoded;
    };
    const QString bs = QStringLiteral("\\");
    const Case cases[] = {
        {"escaped quote in a name", "{\"a" + bs + "\"b\":\"v\",\"t\":1}", "a" + bs + "\"b", "v", "v"},
        {"escaped backslash ends a name", "{\"a" + bs + bs + "\":\"v\",\"t\":1}", "a" + bs + bs, "v", "v"},
        {"escaped backslash before u", "{\"s\":\"a" + bs + bs + "u0041\",\"t\":1}", "s", "a" + bs + bs + "u0041",
         "a" + bs + "u0041"},
        {"escaped backslash before n", "{\"s\":\"a" + bs + bs + "n\",\"t\":1}", "s", "a" + bs + bs + "n", "a" + bs + "n"},
        {"escaped backslash ends a value", "{\"s\":\"a" + bs + bs + "\",\"t\":1}", "s", "a" + bs + bs, "a" + bs},
        {"escaped quote and line break", "{\"s\":\"say " + bs + "\"hi" + bs + "\"" + bs + "n\",\"t\":1}", "s",
         "say " + bs + "\"hi" + bs + "\"" + bs + "n", "say \"hi\"\n"},
        {"surrogate pair", "{\"s\":\"" + bs + "ud83d" + bs + "ude00\",\"t\":1}", "s", bs + "ud83d" + bs + "ude00",
         QString::fromUcs4(U"\U0001F600")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        JsonItem item;
        ASSERT_TRUE(item.Parse(c.text));
        ASSERT_TRUE(item.getMember(c.name)) << item.toString().toStdString();
        EXPECT_EQ(item.getMemberValue(c.name), c.raw);
        EXPECT_EQ(Tavno::Publish::UnescapeUtf8(item.getMemberValue(c.name)), c.decoded);
        EXPECT_EQ(item.getMemberValue(QStringLiteral("t")), QStringLiteral("1"));
    }
    // A reply cut inside an escape reads no further than its end.
    for (const QString& cut : {"{\"s\":\"a" + bs, "{\"s\":\"a" + bs + "u12", "{\"a" + bs}) {
        SCOPED_TRACE(cut.toStdString());
        JsonItem item;
        // The texts stop after a backslash in a value, after two of the four hex digits, and
        // inside a name; the last has no member s at all.
        EXPECT_TRUE(item.Parse(cut));
        const QString value = item.getMemberValue(QStringLiteral("s"));
        EXPECT_EQ(Tavno::Publish::UnescapeUtf8(value), value);
    }
}

TEST(JsonItem, deep_nesting_is_refused_without_exhausting_the_stack)
{
    for (const char* open : {"[", "{\"a\":"}) {
        QString deep;
        for (int i = 0; i < 100000; ++i)
            deep += QString::fromLatin1(open);
        JsonItem item;
        EXPECT_FALSE(item.Parse(deep)) << open;
    }
    QString fine;
    for (int i = 0; i < JsonItem::kMaxDepth; ++i)
        fine += QLatin1Char('[');
    JsonItem item;
    // Exactly kMaxDepth brackets are accepted, so the bound is inclusive and the literal in the
    // innermost array does not count as a further level. No bracket is closed, which Parse accepts
    // here as it does a truncated object.
    EXPECT_TRUE(item.Parse(fine + QLatin1Char('1')));
}

TEST(JsonItem, a_reply_longer_than_the_bound_is_refused_before_any_tree_is_built)
{
    // One object with one long string member, the text exactly as long as asked for.
    const auto reply = [](int characters) {
        // head is six characters and tail two, so reply(20) holds 12 x's; the 8 subtracted below
        // is their sum.
        const QString head = QStringLiteral("{\"s\":\"");
        const QString tail = QStringLiteral("\"}");
        return head + QString(characters - head.size() - tail.size(), QLatin1Char('x')) + tail;
    };
    JsonItem within;
    ASSERT_TRUE(within.Parse(reply(JsonItem::kMaxText)));
    EXPECT_EQ(within.getMemberValue(QStringLiteral("s")).size(), JsonItem::kMaxText - 8);
    JsonItem beyond;
    EXPECT_FALSE(beyond.Parse(reply(JsonItem::kMaxText + 1)));
    // A syntax refusal can leave type 1, but a text over the length bound leaves the item without
    // a type, and a member lookup on it gives null.
    EXPECT_EQ(beyond.GetType(), JsonItem::JsonNone);
    EXPECT_EQ(beyond.getMember(QStringLiteral("s")), nullptr);
}

TEST(JsonItem, a_tree_of_more_members_than_the_bound_is_refused)
{
    // Arrays of one-digit elements, the cheapest text per member; nested so that the count is
    // over the whole tree, not per array.
    const auto elements = [](int count) {
        // elements(4) gives {"a":[7,7,[7],7,]}. The comma before the closing bracket adds no
        // element, as the count checked below shows.
        QString text = QStringLiteral("{\"a\":[");
        for (int i = 0; i < count; ++i)
            text += i == count / 2 ? QStringLiteral("[7],") : QStringLiteral("7,");
        return text + QStringLiteral("]}");
    };
    // The object's member, the array's elements and the one element of the nested array.
    JsonItem within;
    // Were kMaxItems 10, elements(8) would make 1 + 8 + 1 = 10 items and pass, while elements(9)
    // would make 11 and fail. The text is 2 * count + 10 characters long and must also fit in
    // kMaxText, so raising kMaxItems alone could make this parse fail for its length.
    ASSERT_TRUE(within.Parse(elements(JsonItem::kMaxItems - 2)));
    EXPECT_EQ(within.getMember(QStringLiteral("a"))->getItemsNumber(), JsonItem::kMaxItems - 2);
    JsonItem beyond;
    EXPECT_FALSE(beyond.Parse(elements(JsonItem::kMaxItems - 1)));
}

TEST(JsonItem, to_string_gives_the_one_line_form)
{
    JsonItem item;
    ASSERT_TRUE(item.Parse(QStringLiteral("{\"b\":\"x\",\"a\":1,\"c\":[2,\"y\"]}")));
    // Members come out sorted by name, not in the order of the text, each followed by a comma.
    // Strings lose their quotes and the nested array shows as nothing. The result is no input for
    // Parse, which treats unquoted names as stray text.
    EXPECT_EQ(item.toString(), QStringLiteral("{a:1,b:x,c:,}"));
    EXPECT_EQ(item.getMember(QStringLiteral("c"))->toString(), QStringLiteral("[2,y,]"));
    EXPECT_EQ(item.getMember(QStringLiteral("b"))->toString(), QStringLiteral("\"x\""));
}

} // namespace
