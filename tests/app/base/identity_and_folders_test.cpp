// The program's identity, its web pages and its standard folders under the Linux conventions.
#include "ShellSandbox.h"
#include "app/base/AppVars.h"
#include "app/base/Locations.h"
#include "app/base/ShellServices.h"

#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <string>

using Tavno::AppVars;
using Tavno::Locations;

namespace {

// The password database's entry of the real user, read here with the plain call.
const passwd* Me() { return ::getpwuid(::getuid()); }

TEST(AppVars, identity_texts)
{
    EXPECT_EQ(AppVars::applicationName(), QStringLiteral("Mattecore"));
    EXPECT_EQ(AppVars::companyName(), QStringLiteral("TAVNO"));
    EXPECT_EQ(AppVars::applicationVersion(), QStringLiteral("7.0"));
    static_assert(sizeof(void*) == 8, "the tests run in the 64-bit build");
    EXPECT_EQ(AppVars::applicationBuildRev(), QStringLiteral("7.0.1924.11865 (64bit)"));
    EXPECT_TRUE(AppVars::usingTavnoStyle);
    EXPECT_FALSE(AppVars::makerSite().endsWith(QLatin1Char('/')));
    EXPECT_TRUE(AppVars::makerSiteLink().contains(QStringLiteral("ref=9jn")));
}

TEST(AppVars, product_page_without_a_shell_is_english)
{
    ASSERT_EQ(Tavno::ShellServices::instance(), nullptr);
    EXPECT_EQ(AppVars::productUrl(), AppVars::makerSite() + QStringLiteral("/en/mattecore/index.php?ref=btn"));
}

TEST(AppVars, product_page_follows_the_shell_language)
{
    // A store of the test's own: the user's configuration folder is not the test's to write.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QSettings store(dir.filePath(QStringLiteral("y.ini")), QSettings::IniFormat);
    Tavno::ShellServices shell(&store);
    Tavno::ShellServices::setInstance(&shell);
    const struct {
        const char* code;
        const char* path;
    } cases[] = {{"ru", "/ru/mattecore/index.php?ref=btn"},
                 {"de", "/de/mattecore/index.php?ref=btn"},
                 // Before the first switch: English rather than a broken "//" path.
                 {"", "/en/mattecore/index.php?ref=btn"}};
    for (const auto& c : cases) {
        shell.announceLanguage(QString::fromLatin1(c.code));
        EXPECT_EQ(AppVars::productUrl(), AppVars::makerSite() + QLatin1String(c.path)) << c.code;
    }
    Tavno::ShellServices::setInstance(nullptr);
}

TEST(ShellServices, registration_ends_with_the_registered_object)
{
    // A store of the test's own: the user's configuration folder is not the test's to write.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QSettings store(dir.filePath(QStringLiteral("y.ini")), QSettings::IniFormat);
    {
        Tavno::ShellServices shell(&store);
        Tavno::ShellServices::setInstance(&shell);
        shell.announceLanguage(QStringLiteral("fr"));
        EXPECT_EQ(Tavno::ShellServices::instance(), &shell);
        EXPECT_EQ(Tavno::ShellServices::currentLanguage(), QStringLiteral("fr"));
        // The store is reached through the interface.
        shell.settings().setValue(QStringLiteral("Group/Key"), 7);
        EXPECT_EQ(store.value(QStringLiteral("Group/Key")).toInt(), 7);
    }
    EXPECT_EQ(Tavno::ShellServices::instance(), nullptr);
    EXPECT_TRUE(Tavno::ShellServices::currentLanguage().isEmpty());
}

TEST(Locations, folders_follow_xdg_data_home)
{
    ShellTest::ShellSandbox sandbox;
    EXPECT_EQ(Locations::homeFolder(), sandbox.home());
    EXPECT_EQ(Locations::appSupportFolder(), sandbox.dataHome() + QStringLiteral("/TAVNO/Mattecore"));
    EXPECT_EQ(Locations::currentUserAppDataFolder(), sandbox.dataHome());
    EXPECT_EQ(Locations::logFolder(), sandbox.logFolder());
}

TEST(Locations, without_xdg_data_home_the_home_folder_share_is_used)
{
    ShellTest::ShellSandbox sandbox;
    for (const char* value : {static_cast<const char*>(nullptr), "relative/data", ""}) {
        if (value)
            ::setenv("XDG_DATA_HOME", value, 1);
        else
            ::unsetenv("XDG_DATA_HOME");
        EXPECT_EQ(Locations::appSupportFolder(), sandbox.home() + QStringLiteral("/.local/share/TAVNO/Mattecore"))
            << (value ? value : "unset");
        EXPECT_EQ(Locations::logFolder(), sandbox.home() + QStringLiteral("/.local/share/TAVNO/Logs"));
    }
}

TEST(Locations, without_home_the_password_database_names_the_home_folder)
{
    ShellTest::ShellSandbox sandbox;
    ::unsetenv("HOME");
    ::unsetenv("XDG_DATA_HOME");
    ASSERT_NE(Me(), nullptr);
    const QString home = QFile::decodeName(Me()->pw_dir);
    EXPECT_EQ(Locations::homeFolder(), home);
    EXPECT_EQ(Locations::logFolder(), home + QStringLiteral("/.local/share/TAVNO/Logs"));
}

TEST(Locations, no_folder_has_a_trailing_separator)
{
    ShellTest::ShellSandbox sandbox;
    ::setenv("XDG_DATA_HOME", (QFile::encodeName(sandbox.dataHome()) + "/").constData(), 1);
    for (const QString& folder : {Locations::appSupportFolder(), Locations::currentUserAppDataFolder(),
                                  Locations::allUsersAppDataFolder(), Locations::logFolder(),
                                  Locations::commonDocuments()})
        EXPECT_FALSE(folder.endsWith(QLatin1Char('/'))) << folder.toStdString();
}

TEST(Locations, real_user_name_is_the_full_name_of_the_comment_field)
{
    ASSERT_NE(Me(), nullptr);
    std::string gecos = Me()->pw_gecos ? Me()->pw_gecos : "";
    gecos = gecos.substr(0, gecos.find(','));
    EXPECT_EQ(Locations::getRealUserName(), QString::fromUtf8(gecos.c_str()));
    EXPECT_FALSE(Locations::getRealUserName().contains(QLatin1Char(',')));
}

} // namespace
