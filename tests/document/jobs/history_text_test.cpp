/*
 * Checks how the stored form of an undo-history text is taken apart and shown: a main text with an
 * optional {TC} context, numbered {TTn}...{/TTn} arguments and a {UT} user tag. The parsing tests
 * compare literal strings and install no translator. The display tests run in a fixture whose
 * small dictionary is installed while a test runs, so that a lookup under the wrong context gives
 * a visibly different string. FlipText is checked both with that dictionary and without one, where
 * the English sources come back.
 */
#include "document/history/HistoryText.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <QString>

#include <vector>

using Tavno::Document::HistoryText;

namespace {

// One row of the table below, filled by position, so the field order matters. An argument of 0 or
// less asks for the main text; 1 and up ask for that numbered argument.
struct ParseCase {
    const char* name;
    QString text;
    int argument;
    // A false result has two forms: an empty text still sets the default context and an empty
    // source, while an argument that is missing or lacks a mark leaves both outputs alone.
    bool ok;
    // Null means "left as it was".
    const char* context;
    const char* source;
};

class ParseTranslateTest : public ::testing::TestWithParam<ParseCase> {};

// The outputs start with values that no row expects, so a failing call that writes to them is
// caught.
TEST_P(ParseTranslateTest, splits_context_and_source)
{
    const ParseCase& c = GetParam();
    const QString contextBefore = QStringLiteral("untouched context");
    const QString sourceBefore = QStringLiteral("untouched source");
    QString context = contextBefore;
    QString source = sourceBefore;
    EXPECT_EQ(HistoryText::ParseTranslate(c.text, context, source, c.argument), c.ok);
    // The test is for a null pointer, not for emptiness: a row with "" demands that an empty
    // string was really written.
    EXPECT_EQ(context, c.context ? QString::fromUtf8(c.context) : contextBefore);
    EXPECT_EQ(source, c.source ? QString::fromUtf8(c.source) : sourceBefore);
}

// Example: argument 2 of "a %1 %2{TT1}b{/TT1}{TT2}c{TC2}Docs{/TT2}" is the span "c{TC2}Docs",
// which splits at {TC2} into source "c" and context "Docs". With no {TCn} in the span the context
// is "UndoRedo". The closing mark counts only after the opening one, and the brace after the
// number keeps {TT1} from matching {TT10}.
const ParseCase kParseCases[] = {
    {"plain_main_text", "Select All", 0, true, "UndoRedo", "Select All"},
    {"main_text_with_context", "Clear out of select{TC}HotkeysUI", 0, true, "HotkeysUI", "Clear out of select"},
    {"negative_argument_is_the_main_text", "Clear out of select{TC}HotkeysUI", -3, true, "HotkeysUI",
     "Clear out of select"},
    {"empty_text_main", "", 0, false, "UndoRedo", ""},
    {"empty_text_argument", "", 1, false, "UndoRedo", ""},
    {"main_text_ends_at_first_argument", "%1{TT1}Invert{TC1}Adjustments{/TT1}", 0, true, "UndoRedo", "%1"},
    {"main_context_ends_at_first_argument", "Apply %1{TC}BrushTool{TT1}Glow{TC1}LayerEffects{/TT1}", 0, true,
     "BrushTool", "Apply %1"},
    {"argument_with_context", "%1{TT1}Invert{TC1}Adjustments{/TT1}", 1, true, "Adjustments", "Invert"},
    {"argument_without_context", "Hide %1{TT1}Layer{/TT1}", 1, true, "UndoRedo", "Layer"},
    {"empty_argument", "x{TT1}{/TT1}", 1, true, "UndoRedo", ""},
    {"second_argument", "a %1 %2{TT1}b{/TT1}{TT2}c{TC2}Docs{/TT2}", 2, true, "Docs", "c"},
    {"argument_missing", "Select All", 1, false, nullptr, nullptr},
    {"closing_mark_missing", "x{TT1}open", 1, false, nullptr, nullptr},
    {"opening_mark_missing", "x open{/TT1}", 1, false, nullptr, nullptr},
    {"closing_mark_only_before_opening", "{/TT1}a{TT1}b", 1, false, nullptr, nullptr},
    {"closing_mark_after_opening_counts", "{/TT1}a{TT1}b{/TT1}", 1, true, "UndoRedo", "b"},
    {"argument_ten", "x{TT10}ten{TC10}Tools{/TT10}", 10, true, "Tools", "ten"},
    {"argument_twelve_without_context", "x{TT12}twelve{/TT12}", 12, true, "UndoRedo", "twelve"},
    {"argument_one_is_not_argument_ten", "x{TT10}ten{/TT10}", 1, false, nullptr, nullptr},
    {"argument_one_beside_argument_ten", "x{TT10}ten{/TT10}{TT1}one{TC1}C1{/TT1}", 1, true, "C1", "one"},
    {"marks_are_case_sensitive", "Select{tc}Other", 0, true, "UndoRedo", "Select{tc}Other"},
};

// The row name becomes part of the test name, so GoogleTest needs it to be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ParseTranslateTest, ::testing::ValuesIn(kParseCases),
                         [](const ::testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

// The flag picks the side: true gives the text before the first {UT}, false all that follows it,
// later {UT} marks included. Without a mark the whole text is "before" and the tag is empty.
TEST(HistoryTextTest, user_tag_splits_text_before_and_after_it)
{
    struct Case {
        QString text;
        QString before;
        QString tag;
    };
    const std::vector<Case> cases = {
        {"Select All{UT}3fa", "Select All", "3fa"},
        {"Select All", "Select All", ""},
        {"", "", ""},
        {"{UT}tag", "", "tag"},
        {"a{UT}b{UT}c", "a", "b{UT}c"},
        {"Hide %1{TT1}Layer{/TT1}{UT}12", "Hide %1{TT1}Layer{/TT1}", "12"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HistoryText::ParseInfoText(c.text, true), c.before) << c.text.toStdString();
        EXPECT_EQ(HistoryText::ParseInfoText(c.text, false), c.tag) << c.text.toStdString();
    }
}

// Unlike ParseInfoText, clearing ends the tag at the next mark, so arguments stored behind it
// survive. One call removes one tag: "a{UT}b{UT}c" becomes "a{UT}c".
TEST(HistoryTextTest, clearing_the_user_tag_removes_only_the_tag)
{
    struct Case {
        QString text;
        QString cleared;
    };
    const std::vector<Case> cases = {
        {"Select All{UT}3fa", "Select All"},
        {"Select All", "Select All"},
        {"{UT}", ""},
        {"Hide %1{UT}3fa{TT1}Layer{/TT1}", "Hide %1{TT1}Layer{/TT1}"},
        {"a{UT}b{UT}c", "a{UT}c"},
    };
    for (const Case& c : cases) {
        // ClearUserTag edits its argument in place; the copy keeps the original for the failure
        // message.
        QString text = c.text;
        HistoryText::ClearUserTag(text);
        EXPECT_EQ(text, c.cleared) << c.text.toStdString();
    }
}

// German-like stand-ins, so that a wrong context or a missing translation step shows.
class HistoryDisplayTest : public ::testing::Test {
protected:
    HistoryDisplayTest() : scope_(&translator_)
    {
        // Entries may follow the installation because the translator searches its map at each
        // lookup.
        translator_.add("UndoRedo", "Select All", nullptr, "Alles auswaehlen");
        translator_.add("UndoRedo", "Apply %1", nullptr, "%1 anwenden");
        translator_.add("Adjustments", "Invert", nullptr, "Umkehren");
        // Same source as the entry above under the default context: ignoring {TC1} would show this
        // text.
        translator_.add("UndoRedo", "Invert", nullptr, "wrong context");
        translator_.add("BrushTool", "Brush", nullptr, "Pinsel");
        translator_.add("UndoRedo", "Rename", nullptr, "Umbenennen");
        translator_.add("UndoRedo", "Undo %1", nullptr, "Rueckgaengig %1");
        translator_.add("UndoRedo", "Redo %1", nullptr, "Wiederholen %1");
        translator_.add("UndoRedo", "Flip State", nullptr, "Zustand wechseln");
        translator_.add("UndoRedo", "Position State", nullptr, "Position");
        translator_.add("UndoRedo", "Merge %1 and %2", nullptr, "%1 und %2 vereinen");
        translator_.add("UndoRedo", "A", nullptr, "Eins");
        translator_.add("UndoRedo", "B", nullptr, "Zwei");
    }

    // Must be declared before scope_: members are destroyed in reverse order, so the translator is
    // removed from the application while it still exists.
    JobsTest::DictionaryTranslator translator_;
    JobsTest::ScopedTranslator scope_;
};

TEST_F(HistoryDisplayTest, shows_main_text_translated_with_argument_one)
{
    struct Case {
        QString stored;
        QString shown;
    };
    // Example: in the fifth row the tag "2a" is dropped, "Apply %1" becomes "%1 anwenden",
    // "Invert" under "Adjustments" becomes "Umkehren", and filling %1 gives "Umkehren anwenden".
    const std::vector<Case> cases = {
        {"Select All", "Alles auswaehlen"},
        {"Select All{UT}1f", "Alles auswaehlen"},
        {"Brush{TC}BrushTool", "Pinsel"},
        {"Apply %1{TT1}Invert{TC1}Adjustments{/TT1}", "Umkehren anwenden"},
        {"Apply %1{TT1}Invert{TC1}Adjustments{/TT1}{UT}2a", "Umkehren anwenden"},
        // A translation without %1 takes no argument.
        {"Rename{TT1}Invert{TC1}Adjustments{/TT1}", "Umbenennen"},
        // Only argument 1 is shown.
        {"Merge %1 and %2{TT1}A{/TT1}{TT2}B{/TT2}", "Eins und %2 vereinen"},
        // No translation: the source as it is.
        {"Untranslated %1{TT1}Unknown{/TT1}", "Untranslated Unknown"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HistoryText::Display(c.stored), c.shown) << c.stored.toStdString();
}

TEST_F(HistoryDisplayTest, flip_text_names_the_change_to_undo_or_redo)
{
    const QString current = QStringLiteral("Apply %1{TT1}Invert{TC1}Adjustments{/TT1}");
    const QString alternate = QStringLiteral("Position State");
    // With the first flag false the second one and both texts have no effect on the result.
    EXPECT_EQ(HistoryText::FlipText(false, true, current, alternate), "Zustand wechseln");
    EXPECT_EQ(HistoryText::FlipText(false, false, current, alternate), "Zustand wechseln");
    // With the first flag true, the second picks undo with the current text or redo with the
    // alternate one. The dictionary's "Rueckgaengig %1" has no dash, so "- " arrives as part of
    // the argument.
    EXPECT_EQ(HistoryText::FlipText(true, true, current, alternate), "Rueckgaengig - Umkehren anwenden");
    EXPECT_EQ(HistoryText::FlipText(true, false, current, alternate), "Wiederholen - Position");
    EXPECT_EQ(HistoryText::FlipText(true, true, "Select All{UT}7", alternate), "Rueckgaengig - Alles auswaehlen");
}

TEST(HistoryTextTest, flip_text_without_translations_uses_the_english_sources)
{
    // No fixture creates the application here, and this test must also work when run alone.
    JobsTest::application();
    // The text not meant to be picked is empty here and in the next call, so a mix-up would lose
    // the words after the dash.
    EXPECT_EQ(HistoryText::FlipText(true, true, "Delete States", ""), "Undo - Delete States");
    EXPECT_EQ(HistoryText::FlipText(true, false, "", "Select All{UT}ab"), "Redo - Select All");
    EXPECT_EQ(HistoryText::FlipText(false, true, "Delete States", ""), "Flip State");
}

} // namespace
