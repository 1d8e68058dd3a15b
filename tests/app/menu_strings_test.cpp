// The menu texts: each looked up in its context, the product name put in at run time.
#include "AppSession.h"
#include "app/shell/MacMenuStrings.h"

#include <QSettings>

#include <gtest/gtest.h>

using Tavno::MacMenuStrings;

namespace {

struct MenuText {
    QString (*text)();
    const char* context;
    const char* source;
};

// The translation contexts and source texts of the menu; translators key on them.
const MenuText kPlain[] = {
    {&MacMenuStrings::File, "MacMenuBar", "File"},
    {&MacMenuStrings::OpenRecent, "OptionsUIClass", "Recent Files"},
    {&MacMenuStrings::Open, "MacMenu", "&Open..."},
    {&MacMenuStrings::Save, "MacMenu", "&Save..."},
    {&MacMenuStrings::Print, "MacMenu", "&Print..."},
    {&MacMenuStrings::Run, "MacMenu", "&Run"},
    {&MacMenuStrings::Cancel, "MacMenu", "Cancel"},
    {&MacMenuStrings::Help_menu, "MacMenu", "&Help"},
    {&MacMenuStrings::Site, "MacMenu", "TAVNO web-site"},
    {&MacMenuStrings::Preferences, "MacMenu", "Preferences..."},
    {&MacMenuStrings::NewImg, "MacMenu", "&New..."},
    {&MacMenuStrings::Apply, "MacMenu", "Apply"},
    {&MacMenuStrings::ClearRecent, "MacMenu", "Clear Recent"},
    {&MacMenuStrings::BatchProcessing, "MacMenu", "Batch processing..."},
    {&MacMenuStrings::Presets, "MacMenuBar", "Presets"},
    {&MacMenuStrings::Presets_Load, "MacMenuBar", "Load preset..."},
    {&MacMenuStrings::Presets_Save, "MacMenuBar", "Save preset..."},
};

TEST(MenuStrings, without_translation_every_text_is_its_source)
{
    for (const MenuText& t : kPlain)
        EXPECT_EQ(t.text(), QString::fromUtf8(t.source)) << t.source;
    EXPECT_EQ(MacMenuStrings::Help_item(), QStringLiteral("TAVNO Mattecore &help..."));
    EXPECT_EQ(MacMenuStrings::About(), QStringLiteral("About TAVNO Mattecore..."));
    EXPECT_EQ(MacMenuStrings::Quit(), QStringLiteral("Quit TAVNO Mattecore"));
    EXPECT_EQ(MacMenuStrings::ProductWebPage(), QStringLiteral("TAVNO Mattecore home page..."));
}

TEST(MenuStrings, each_text_is_translated_in_its_own_context)
{
    // The test translations mark every menu text with "<DE>" in its context; "Recent Files"
    // in the menu context is marked differently, to tell the contexts apart.
    ShellTest::ScopedResource translations(MATTECORE_TEST_TRANSLATIONS_RCC);
    ASSERT_TRUE(translations.registered());
    ShellTest::AppSession session([](const ShellTest::ShellSandbox& sandbox) {
        QSettings(sandbox.settingsFile(), QSettings::IniFormat).setValue(QStringLiteral("LangNo"), QStringLiteral("de"));
    });
    for (const MenuText& t : kPlain)
        EXPECT_EQ(t.text(), QStringLiteral("<DE>") + QString::fromUtf8(t.source)) << t.context << " " << t.source;
    // The maker word and the application name stay untranslated, and each translation puts
    // them where its sentence has them.
    EXPECT_EQ(MacMenuStrings::Help_item(), QStringLiteral("<DE>&help: TAVNO Mattecore..."));
    EXPECT_EQ(MacMenuStrings::About(), QStringLiteral("<DE>TAVNO Mattecore, about..."));
    EXPECT_EQ(MacMenuStrings::Quit(), QStringLiteral("<DE>Quit TAVNO Mattecore"));
    EXPECT_EQ(MacMenuStrings::ProductWebPage(), QStringLiteral("<DE>TAVNO Mattecore home page..."));
}

} // namespace
