// The share menu's panel of service buttons and the dialog factory's names.
#include "PublishFixture.h"

#include "app/base/ShellServices.h"
#include "publish/MakePublishDialog.h"
#include "publish/PublishDialog.h"
#include "publish/PublishMenu.h"

#include <QMenu>
#include <QSignalSpy>
#include <QToolButton>
#include <QTranslator>
#include <QWidgetAction>

namespace {

class Menu : public ::testing::Test {
protected:
    void SetUp() override { PublishTest::clearStores(); }
};

// Collects the tool buttons that are direct children of the panel in the menu's first action. An
// empty menu gives an empty list, since value(0) is then null and qobject_cast passes null
// through; so does a first action without a panel. The order is that of the panel's child list,
// and the tests rely on it when they pick buttons by index.
QList<QToolButton*> serviceButtons(QMenu* menu)
{
    QList<QToolButton*> out;
    auto* action = qobject_cast<QWidgetAction*>(menu->actions().value(0));
    if (!action || !action->defaultWidget())
        return out;
    for (QObject* child : action->defaultWidget()->children())
        if (auto* button = qobject_cast<QToolButton*>(child))
            out += button;
    return out;
}

TEST_F(Menu, shows_four_of_six_service_buttons_in_order_each_naming_its_service)
{
    QToolButton share;
    auto* services = new Tavno::GUI::PublishMenu(&share);
    services->MakeMenu(&share);
    ASSERT_NE(share.menu(), nullptr);
    ASSERT_EQ(share.menu()->actions().size(), 1);
    const QList<QToolButton*> buttons = serviceButtons(share.menu());
    struct Case {
        const char* service;
        bool shown;
    };
    const Case cases[] = {{"Facebook", false}, {"Twitter", true}, {"Flickr", true},
                          {"Tumblr", false},   {"Google+", true}, {"Dropbox", true}};
    ASSERT_EQ(buttons.size(), 6);
    QSignalSpy chosen(services, &Tavno::GUI::PublishMenu::ServiceClicked);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(cases[i].service);
        QToolButton* b = buttons.at(i);
        EXPECT_EQ(b->property("Service").toString(), QString::fromLatin1(cases[i].service));
        // The menu is not opened, so isVisible() would be false even for the shown buttons;
        // isHidden() tells whether the button itself is hidden.
        EXPECT_EQ(!b->isHidden(), cases[i].shown);
        EXPECT_EQ(b->toolTip(), QStringLiteral("Share on ") + QString::fromLatin1(cases[i].service));
        EXPECT_TRUE(b->text().isEmpty());
        // click() works on a hidden button too, so Facebook and Tumblr must also emit. A count of
        // i + 1 means one signal for each click.
        b->click();
        ASSERT_EQ(chosen.count(), i + 1);
        EXPECT_EQ(chosen.last().at(0).toString(), QString::fromLatin1(cases[i].service));
    }
}

TEST_F(Menu, tooltips_follow_a_language_change_without_a_new_menu)
{
    QSettings store;
    Tavno::ShellServices shell(&store);
    Tavno::ShellServices::setInstance(&shell);
    QToolButton share;
    auto* services = new Tavno::GUI::PublishMenu(&share);
    services->MakeMenu(&share);

    // A translator of the context the menu uses, made here from a small catalogue.
    struct Translator : QTranslator {
        // A QTranslator with no catalogue loaded reports itself empty, and installTranslator()
        // then does not announce a language change.
        bool isEmpty() const override { return false; }
        QString translate(const char* context, const char* source, const char*, int) const override
        {
            if (QByteArray(context) == "Tavno::Publish" && QByteArray(source) == "Share on %1")
                return QStringLiteral("Teilen auf %1");
            // A null string sends Qt on to the next translator and in the end to the source text.
            return QString();
        }
    } german;
    QCoreApplication::installTranslator(&german);
    // The translator has to be installed first, so that tooltips made anew on this announcement
    // find the German text.
    shell.announceLanguage(QStringLiteral("de"));
    EXPECT_EQ(serviceButtons(share.menu()).value(5)->toolTip(), QStringLiteral("Teilen auf Dropbox"));
    QCoreApplication::removeTranslator(&german);
    // shell is a local object, so the instance is cleared before shell is destroyed.
    Tavno::ShellServices::setInstance(nullptr);
}

TEST_F(Menu, the_factory_knows_exactly_six_names)
{
    struct Case {
        const char* name;
        bool made;
    };
    const Case cases[] = {{"Facebook", true}, {"Twitter", true}, {"Flickr", true}, {"Tumblr", true},
                          {"Google+", true},  {"Dropbox", true}, {"facebook", false}, {"", false},
                          {"Picasa", false}};
    for (const Case& c : cases) {
        // The dialog has no parent, so the unique_ptr owns it and deletes it at the end of each
        // pass. Names match by exact case: "facebook" gives null.
        std::unique_ptr<Tavno::Publish::PublishDialog> dialog(
            Tavno::Publish::MakePublishDialog(QString::fromLatin1(c.name), nullptr));
        EXPECT_EQ(dialog != nullptr, c.made) << c.name;
        if (dialog) {
            EXPECT_EQ(dialog->service(), QString::fromLatin1(c.name));
            EXPECT_EQ(dialog->windowTitle(), QString::fromLatin1(c.name) + QStringLiteral(" Publishing"));
        }
    }
}

} // namespace
