// The style manager: names to styles, installing a style, the names offered and the resolving
// of resource names against the style in force.
#include "StyleTestSupport.h"
#include "app/style/DarkStyle.h"
#include "app/style/LoadableStyle.h"
#include "app/style/StyleManager.h"
#include "app/style/TavnoStyle.h"
#include "app/style/ZipStyle.h"

#include <QCoreApplication>
#include <QPixmapCache>
#include <QPointer>
#include <QStyleFactory>

#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>

namespace {

using namespace Tavno::Style;
using StyleTest::application;
using StyleTest::paletteDocument;

// Holds a single element, the standard Window colour (1, 2, 3), so a test can recognise that
// colour later as proof that the theme's own palette was read. The document is built on the first
// call, and the reference stays valid until the program ends.
const QByteArray& minimalPalette()
{
    static const QByteArray document = paletteDocument({StyleTest::standardElement(QStringLiteral("Window"), 1, 2, 3)});
    return document;
}

TEST(StyleManager, built_in_names_beat_themes_of_the_same_name)
{
    // Each built-in name gets two rivals, a folder theme and a zip theme. A lookup that tried the
    // themes first would return another class and fail the type check below.
    StyleTest::ResourceFolder resources;
    for (const char* name : {"TavnoStyle", "DarkStyle", "TavnoOldStyle"}) {
        resources.addFolderTheme(QLatin1String(name), {{QStringLiteral("Standard.palette"), minimalPalette()}});
        ASSERT_TRUE(resources.addZipTheme(QLatin1String(name) + QStringLiteral(".zip"),
                                          {{QStringLiteral("Standard.palette"), minimalPalette()}}));
    }
    struct Expected {
        const char* name;
        // Holding a reference is fine here: the object that typeid yields lives until the program
        // ends.
        const std::type_info& type;
        const char* prefix;
    };
    for (const Expected& e : {Expected{"TavnoStyle", typeid(TavnoStyle), ":/style/"},
                              Expected{"DarkStyle", typeid(DarkStyle), ":/ExtraStyles/Styles/DarkStyle/"},
                              Expected{"TavnoOldStyle", typeid(TavnoOldStyle), ":/OldStyle/"}}) {
        std::unique_ptr<QStyle> style(StyleManager::createStyle(QLatin1String(e.name)));
        // Dereferencing the pointer makes typeid report the dynamic type, and the comparison is
        // exact. A dynamic_cast would also accept a class derived from the expected one.
        EXPECT_TRUE(typeid(*style) == e.type) << e.name;
        EXPECT_EQ(style->objectName(), QLatin1String(e.name));
        EXPECT_EQ(style->property("ResourcePath").toString(), QLatin1String(e.prefix));
    }
}

TEST(StyleManager, unknown_empty_and_miscased_names_give_the_default_style)
{
    StyleTest::ResourceFolder resources;
    resources.addFolderTheme(QStringLiteral("Other"));
    // The miscased entries show that the lookup is case-sensitive: "darkstyle" does not find
    // DarkStyle.
    for (const char* name : {"", "NoSuchStyle", "darkstyle", "DARKSTYLE", "tavnostyle"}) {
        std::unique_ptr<QStyle> style(StyleManager::createStyle(QLatin1String(name)));
        ASSERT_NE(style, nullptr);
        EXPECT_TRUE(typeid(*style) == typeid(TavnoStyle)) << name;
        // The style bears the default's name, not the requested one, so a caller can tell from
        // objectName that the fallback was taken.
        EXPECT_EQ(style->objectName(), QStringLiteral("TavnoStyle")) << name;
    }
}

TEST(StyleManager, without_a_themes_folder_only_the_built_in_styles_are_offered)
{
    StyleTest::ResourceFolder resources;
    // TavnoOldStyle can be created by name, as the first test shows, yet it is absent from this
    // list.
    EXPECT_EQ(StyleManager::styleNames(), (QStringList{QStringLiteral("TavnoStyle"), QStringLiteral("DarkStyle")}));
}

TEST(StyleManager, folder_themes_come_before_zip_themes_and_a_shared_name_is_listed_twice)
{
    StyleTest::ResourceFolder resources;
    resources.addFolderTheme(QStringLiteral("Ocean"));
    resources.addFolderTheme(QStringLiteral("Same"));
    // Shares its name with the folder above, so "Same" must be listed once in each group.
    ASSERT_TRUE(resources.addZipTheme(QStringLiteral("Same.zip"), {{QStringLiteral("Standard.palette"), minimalPalette()}}));
    ASSERT_TRUE(resources.addZipTheme(QStringLiteral("Blue.ZIP"), {{QStringLiteral("Standard.palette"), minimalPalette()}}));
    // A plain file that is neither a folder nor an archive. It must add nothing to the list, which
    // leaves 2 built-in names + 2 folders + 2 archives = 6.
    StyleTest::writeFile(resources.styles() + QStringLiteral("/notes.txt"), "not a theme");

    const QStringList names = StyleManager::styleNames();
    ASSERT_EQ(names.size(), 6) << names.join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(names.mid(0, 2), (QStringList{QStringLiteral("TavnoStyle"), QStringLiteral("DarkStyle")}));
    // Only the order of the groups is promised. Sorting each pair keeps the test independent of
    // the order within a group.
    QStringList folders = names.mid(2, 2), zips = names.mid(4, 2);
    folders.sort();
    zips.sort();
    EXPECT_EQ(folders, (QStringList{QStringLiteral("Ocean"), QStringLiteral("Same")}));
    EXPECT_EQ(zips, (QStringList{QStringLiteral("Blue"), QStringLiteral("Same")}));

    // The folder wins.
    std::unique_ptr<QStyle> same(StyleManager::createStyle(QStringLiteral("Same")));
    EXPECT_TRUE(typeid(*same) == typeid(LoadableStyle));
    // The capitalised archive builds on this case-sensitive file system too.
    std::unique_ptr<QStyle> blue(StyleManager::createStyle(QStringLiteral("Blue")));
    EXPECT_TRUE(typeid(*blue) == typeid(ZipStyle));
    // The colour comes from minimalPalette(), so the archive was opened and its palette applied,
    // not merely its name recognised.
    EXPECT_EQ(blue->standardPalette().color(QPalette::Active, QPalette::Window), QColor(1, 2, 3));
}

TEST(StyleManager, absolute_names_are_used_as_they_are)
{
    application();
    // DarkStyle has a prefix unlike the default's. A name wrongly taken for relative would come
    // back with that prefix in front and fail the comparison.
    StyleManager::applyStyle(StyleManager::createStyle(QStringLiteral("DarkStyle")));
    // A name counts as absolute by its first character, one of / : $ \, or by a colon as its
    // second character, as in "C:/a.png" and "x:".
    for (const char* name : {"", "/usr/share/x.png", ":/png/Blue_brush.png", "$/skin/a.png", "\\share\\a.png", "C:/a.png",
                             "x:"}) {
        EXPECT_TRUE(isAbsoluteResourceName(QLatin1String(name))) << name;
        EXPECT_EQ(StyleManager::realName(QLatin1String(name)), QLatin1String(name)) << name;
    }
    // "ab:c" has its colon in third place and so stays relative. "a" has no second character to
    // examine.
    for (const char* name : {"skin/a.png", "a", "ab:c"})
        EXPECT_FALSE(isAbsoluteResourceName(QLatin1String(name))) << name;
    // The style in force belongs to the whole process, so the default is put back for the tests
    // that follow.
    StyleManager::applyStyle(StyleManager::createStyle(QStringLiteral("TavnoStyle")));
}

TEST(StyleManager, relative_names_resolve_below_the_prefix_of_the_style_in_force)
{
    StyleTest::ResourceFolder resources;
    resources.addFolderTheme(QStringLiteral("Ocean"));
    ASSERT_TRUE(resources.addZipTheme(QStringLiteral("Sand.zip"), {{QStringLiteral("Standard.palette"), minimalPalette()}}));
    // The Sand archive is given nothing but a palette, so its expected name shows that resolving
    // joins prefix and name without asking whether the image exists.
    const QString joint = QStringLiteral("skin/scrollbars-joint.png");
    const struct {
        const char* style;
        QString expected;
    } cases[] = {
        {"TavnoStyle", QStringLiteral(":/style/") + joint},
        {"DarkStyle", QStringLiteral(":/ExtraStyles/Styles/DarkStyle/") + joint},
        {"Ocean", resources.path() + QStringLiteral("/Styles/Ocean/") + joint},
        {"Sand", QStringLiteral("$/") + joint},
    };
    for (const auto& c : cases) {
        StyleManager::applyStyle(StyleManager::createStyle(QLatin1String(c.style)));
        // createStyle answers an unknown name with the default style. Checking the name first
        // stops the test there, before a prefix is compared against the wrong style.
        ASSERT_EQ(QApplication::style()->objectName(), QLatin1String(c.style));
        EXPECT_EQ(StyleManager::realName(joint), c.expected) << c.style;
    }
    StyleManager::applyStyle(StyleManager::createStyle(QStringLiteral("TavnoStyle")));
}

TEST(StyleManager, applying_deletes_the_old_style_empties_the_cache_and_sets_the_palette)
{
    application();
    // Puts a style of a different class in force, so there is something known to be replaced. The
    // QPointer turns null when that object is destroyed.
    StyleManager::applyStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QPointer<QStyle> old = QApplication::style();
    QStyle* style = StyleManager::createStyle(QStringLiteral("TavnoStyle"));
    // Building the style preloads skin images into the cache.
    QPixmap cached;
    // Must hold before the style is applied. Without it the later check that the key is gone would
    // also pass for an image that had never been cached.
    ASSERT_TRUE(QPixmapCache::find(QStringLiteral("skin/top-plate-htint.png"), &cached));
    // A key the style knows nothing about: its loss shows that the whole cache is cleared, not
    // just the skin's own entries.
    QPixmapCache::insert(QStringLiteral("a key of someone else"), QPixmap(2, 2));

    StyleManager::applyStyle(style);
    // The very object passed in is installed, and the application owns it from then on, so the
    // test must not delete it.
    EXPECT_EQ(QApplication::style(), style);
    EXPECT_EQ(QApplication::style()->objectName(), QStringLiteral("TavnoStyle"));
    EXPECT_TRUE(old.isNull());
    EXPECT_FALSE(QPixmapCache::find(QStringLiteral("skin/top-plate-htint.png"), &cached));
    EXPECT_FALSE(QPixmapCache::find(QStringLiteral("a key of someone else"), &cached));
    // One colour from the Active group and one from Disabled, to show that the groups receive
    // their own values.
    EXPECT_EQ(QApplication::palette().color(QPalette::Active, QPalette::Window), QColor(224, 224, 224));
    EXPECT_EQ(QApplication::palette().color(QPalette::Disabled, QPalette::Text), QColor(199, 199, 199));
}

TEST(ResourceFolder, comes_from_the_store_without_one_trailing_separator_else_from_the_program_folder)
{
    {
        // The inner block ends the fixture's life before the last check, which has to run without
        // its store.
        StyleTest::ResourceFolder resources;
        resources.store().setValue(QStringLiteral("ResourcePath"), resources.path() + QStringLiteral("/"));
        EXPECT_EQ(LoadableStyle::ResourcePath(), resources.path());
        // Just one separator is cut: a stored "/t//" comes back as "/t/", not as "/t".
        resources.store().setValue(QStringLiteral("ResourcePath"), resources.path() + QStringLiteral("//"));
        EXPECT_EQ(LoadableStyle::ResourcePath(), resources.path() + QStringLiteral("/"));
        resources.store().remove(QStringLiteral("ResourcePath"));
        EXPECT_EQ(LoadableStyle::ResourcePath(), QCoreApplication::applicationDirPath());
    }
    // No shell at all.
    EXPECT_EQ(LoadableStyle::ResourcePath(), QCoreApplication::applicationDirPath());
}

} // namespace
