// Interface languages: reading the stored code, switching, the three translators and the
// preferences list.
#include "AppSession.h"

#include <QComboBox>
#include <QSettings>
#include <QSignalSpy>

#include <gtest/gtest.h>

using ShellTest::AppSession;
using ShellTest::ScopedResource;
using ShellTest::ShellSandbox;

namespace {

// Builds the preparation callback handed to the AppSession constructor: it puts code under LangNo
// in the sandbox's settings file, so that the session finds it when it starts. The code is
// captured by value, so the callback does not depend on the caller's string staying alive.
std::function<void(const ShellSandbox&)> Stored(const QString& code)
{
    return [code](const ShellSandbox& sandbox) {
        // A local QSettings writes its pending changes when it is destroyed, so the value is in
        // the file by the time the callback returns.
        QSettings store(sandbox.settingsFile(), QSettings::IniFormat);
        store.setValue(QStringLiteral("LangNo"), code);
    };
}

// One start: the text put under LangNo beforehand and the code that must be in force, and stored,
// afterwards. "DE" with "de" checks the folding of case, "3" with "es" a digit.
struct StoredCase {
    const char* stored;
    const char* language;
};

class StoredLanguage : public ::testing::TestWithParam<StoredCase> {};

// The stored value is checked as well as the language in force: after a start with "sp" both must
// read "es", so the alias has to be written back in its normal form.
TEST_P(StoredLanguage, start_switches_to_the_normalised_code_and_stores_it)
{
    AppSession session(Stored(QString::fromUtf8(GetParam().stored)));
    EXPECT_EQ(session.app().language(), QString::fromUtf8(GetParam().language));
    EXPECT_EQ(session.app().settings().value(QStringLiteral("LangNo")).toString(), QString::fromUtf8(GetParam().language));
}

// Digits are accepted as codes, but "0" and "8" give English, just as the unknown "xx" does. The
// fragments at the end would pass for codes if the lookup were a plain substring search in a list
// of codes.
INSTANTIATE_TEST_SUITE_P(
    Codes, StoredLanguage,
    ::testing::Values(StoredCase{"DE", "de"}, StoredCase{"3", "es"}, StoredCase{"8", "en"}, StoredCase{"0", "en"},
                      StoredCase{"7", "jp"}, StoredCase{"sp", "es"}, StoredCase{"SP", "es"}, StoredCase{"xx", "en"},
                      StoredCase{"ru", "ru"},
                      // A fragment of a listed code is not a code.
                      StoredCase{"e", "en"}, StoredCase{"u", "en"}, StoredCase{"de fr", "en"}));

// The session gets no callback here, so the test puts nothing under LangNo. English must be in
// force and must also have been written to the settings.
TEST(Languages, missing_stored_code_reads_as_english)
{
    AppSession session;
    EXPECT_EQ(session.app().language(), QStringLiteral("en"));
    EXPECT_EQ(session.app().settings().value(QStringLiteral("LangNo")).toString(), QStringLiteral("en"));
}

// A stored but empty value is a case of its own: the language stays empty, while a missing value,
// or an empty request to switchLanguage(), ends in "en".
TEST(Languages, empty_stored_code_switches_nothing)
{
    AppSession session(Stored(QString()));
    EXPECT_TRUE(session.app().language().isEmpty());
    // QCoreApplication::translate() returns the source text when no installed translator has an
    // entry, so getting "Quit %1" back fits a start that loaded no language.
    EXPECT_EQ(QCoreApplication::translate("MacMenu", "Quit %1"), QStringLiteral("Quit %1"));
}

// Repeating "fr" must stay silent, yet "FR" emits again although it names the language already in
// force. The signal carries the normalised code, "fr", both times.
TEST(Languages, same_code_emits_nothing_other_case_reloads)
{
    AppSession session;
    QSignalSpy changed(&session.app(), &TavnoApplication::languageChanged);
    session.app().switchLanguage(QStringLiteral("fr"));
    session.app().switchLanguage(QStringLiteral("fr"));
    // Asserted rather than expected, because the next line indexes the recorded signals.
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toString(), QStringLiteral("fr"));
    session.app().switchLanguage(QStringLiteral("FR"));
    ASSERT_EQ(changed.count(), 2);
    EXPECT_EQ(changed.at(1).at(0).toString(), QStringLiteral("fr"));
}

TEST(Languages, requests_are_normalised_like_stored_codes)
{
    AppSession session;
    const struct {
        const char* request;
        const char* language;
    } cases[] = {{"sp", "es"}, {"xx", "en"}, {"4", "ru"}, {"IT", "it"}, {"e", "en"}, {"", "en"}};
    for (const auto& c : cases) {
        // Going back to German first gives each request the same starting point. None of the
        // expected results is "de", so a request that was ignored would show up as a failure.
        session.app().switchLanguage(QStringLiteral("de"));
        session.app().switchLanguage(QString::fromLatin1(c.request));
        EXPECT_EQ(session.app().language(), QLatin1String(c.language)) << c.request;
        EXPECT_EQ(session.app().settings().value(QStringLiteral("LangNo")).toString(), QLatin1String(c.language));
    }
}

TEST(Languages, list_offers_the_eight_languages_and_selects_the_current_one)
{
    AppSession session;
    session.app().switchLanguage(QStringLiteral("sp"));
    QComboBox box;
    // An entry from before the call: fillLangList() must replace the contents, otherwise the count
    // would be nine instead of eight.
    box.addItem(QStringLiteral("stale"));
    session.app().fillLangList(&box);
    const QStringList names = {QStringLiteral("English"),  QStringLiteral("Deutsch"),   QStringLiteral("Français"),
                               QStringLiteral("Español"),  QStringLiteral("Italiano"),  QStringLiteral("Português"),
                               QStringLiteral("日本語"), QStringLiteral("Русский")};
    const QStringList codes = {"en", "de", "fr", "es", "it", "pt", "jp", "ru"};
    ASSERT_EQ(box.count(), names.size());
    for (int i = 0; i < box.count(); ++i) {
        EXPECT_EQ(box.itemText(i), names.at(i));
        // The visible name is in the language itself, and the code travels in the item's UserRole
        // data, in the same order as the names.
        EXPECT_EQ(box.itemData(i, Qt::UserRole).toString(), codes.at(i));
    }
    EXPECT_EQ(box.currentText(), QStringLiteral("Español"));
    EXPECT_EQ(box.iconSize(), QSize(0, 0));
}

TEST(Languages, language_list_resource_limits_the_offer)
{
    // The resource has to be registered before the session is built, since the start already uses
    // the list. Being declared first, it also outlives the session.
    ScopedResource list(MATTECORE_TEST_LANGUAGES_RCC);
    ASSERT_TRUE(list.registered());
    AppSession session(Stored(QStringLiteral("de")));
    EXPECT_EQ(session.app().enabledLanguages(), QStringLiteral("en de"));
    EXPECT_EQ(session.app().language(), QStringLiteral("de"));
    QComboBox box;
    session.app().fillLangList(&box);
    ASSERT_EQ(box.count(), 2);
    EXPECT_EQ(box.itemText(0), QStringLiteral("English"));
    EXPECT_EQ(box.itemText(1), QStringLiteral("Deutsch"));
    EXPECT_EQ(box.currentIndex(), 1);
    // French is accepted when no list limits the offer, but here it falls back to English like an
    // unknown code.
    session.app().switchLanguage(QStringLiteral("fr"));
    EXPECT_EQ(session.app().language(), QStringLiteral("en"));
}

TEST(Languages, list_selects_the_first_item_when_the_current_code_is_not_offered)
{
    ScopedResource list(MATTECORE_TEST_LANGUAGES_RCC);
    ASSERT_TRUE(list.registered());
    // Nothing switched: the language in force is empty, which no item carries.
    AppSession session(Stored(QString()));
    QComboBox box;
    session.app().fillLangList(&box);
    ASSERT_EQ(box.count(), 2);
    // The first item is selected, not index -1, which is how QComboBox expresses that nothing is
    // selected.
    EXPECT_EQ(box.currentIndex(), 0);
}

TEST(Languages, english_translations_of_the_program_and_library_are_built_in)
{
    AppSession session;
    // One translator takes the three loads in turn, so the failing last one must also drop the
    // texts left by the load before it.
    QTranslator translator;
    QString en = QStringLiteral("en");
    EXPECT_TRUE(session.app().loadTranslator(translator, en, QStringLiteral("mattecore")));
    EXPECT_FALSE(translator.isEmpty());
    // QTranslator::translate() gives an empty string for a missing entry and does not fall back to
    // the source. Equality with the source therefore proves that the catalogue contains the text.
    EXPECT_EQ(translator.translate("MacMenu", "&Open..."), QStringLiteral("&Open..."));
    EXPECT_TRUE(session.app().loadTranslator(translator, en, QStringLiteral("tavnolib")));
    EXPECT_FALSE(translator.isEmpty());
    EXPECT_EQ(translator.translate("Combiners", "Color Burn"), QStringLiteral("Color Burn"));
    // Qt's own texts have no English file: the translator ends up empty.
    EXPECT_FALSE(session.app().loadTranslator(translator, en, QStringLiteral("qt4")));
    EXPECT_TRUE(translator.isEmpty());
}

// Qt searches installed translators from the latest to the earliest, so this priority holds only
// if the application's translator is installed last and Qt's first.
TEST(Languages, application_texts_win_over_library_texts_over_qt_texts)
{
    ScopedResource translations(MATTECORE_TEST_TRANSLATIONS_RCC);
    ASSERT_TRUE(translations.registered());
    AppSession session(Stored(QStringLiteral("de")));
    EXPECT_EQ(QCoreApplication::translate("TranslatorOrder", "app lib qt"), QStringLiteral("from the application"));
    EXPECT_EQ(QCoreApplication::translate("TranslatorOrder", "lib qt"), QStringLiteral("from the library"));
    EXPECT_EQ(QCoreApplication::translate("TranslatorOrder", "qt"), QStringLiteral("from Qt"));
    // Switching to a language whose catalogues lack these texts shows their sources.
    session.app().switchLanguage(QStringLiteral("pt"));
    // The German catalogues must be out of use after the switch; one left installed would still
    // answer for these texts.
    EXPECT_EQ(QCoreApplication::translate("TranslatorOrder", "app lib qt"), QStringLiteral("app lib qt"));
    EXPECT_EQ(QCoreApplication::translate("TranslatorOrder", "qt"), QStringLiteral("qt"));
}

// Qt's own file dialog (chosen in the preferences) says these in the language in force, also
// where Qt's catalogue of that language was made before Qt reworded a text.
TEST(Languages, the_texts_of_qts_own_file_dialog_are_translated_in_every_listed_language)
{
    struct Text {
        const char* context;
        const char* source;
    };
    const Text texts[] = {
        {"QFileSystemModel", "Invalid filename"},
        {"QFileSystemModel", "<b>The name \"%1\" cannot be used.</b><p>Try using another name, with fewer characters "
                             "or no punctuation marks."},
        {"QFileDialog", "%1 already exists.\nDo you want to replace it?"},
        {"QFileDialog", "File &name:"},
        {"QFileDialog", "Files of type:"},
        {"QFileDialog", "&Rename"},
        {"QFileDialog", "Are you sure you want to delete '%1'?"},
    };
    AppSession session;
    // English is left out because its texts are the sources themselves, and the check below asks
    // for a difference from the source.
    for (const char* code : {"de", "fr", "es", "ru", "it", "pt", "jp"}) {
        SCOPED_TRACE(code);
        session.app().switchLanguage(QString::fromLatin1(code));
        // Stops here if a code fell back to another language, so that the text checks below run
        // against the intended one.
        ASSERT_EQ(session.app().language(), QLatin1String(code));
        for (const Text& t : texts)
            EXPECT_NE(QCoreApplication::translate(t.context, t.source), QString::fromUtf8(t.source)) << t.source;
    }
}

} // namespace
