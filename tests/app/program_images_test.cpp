// What the program's bundles carry for the widget kit: the plain look's images (the two-thumb
// slider's brushes under ":/png/", the zoom buttons' states under ":/png/Resources/") and the
// English status-bar sentences of the standard buttons' hint keys.
#include "AppSession.h"
#include "widgets/ButtonIcons.h"
#include "widgets/CommonText.h"

#include <QIcon>
#include <QImage>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

TEST(ProgramImages, bundles_hold_the_plain_look_images_of_the_widget_kit)
{
    ShellTest::AppSession session;
    for (const char* name : {"Blue_brush", "Grey_brush", "Left_brush", "Right_brush", "Slider_brush"}) {
        const QImage image(QStringLiteral(":/png/%1.png").arg(QLatin1String(name)));
        EXPECT_FALSE(image.isNull()) << name;
        EXPECT_EQ(image.height(), 8) << name;
    }
    for (const char* prefix : {"minus", "plus"}) {
        const QIcon icon = Tavno::GUI::iconByPrefix(QLatin1String(prefix));
        for (auto state : {std::make_pair(QIcon::Normal, QIcon::Off), std::make_pair(QIcon::Normal, QIcon::On),
                           std::make_pair(QIcon::Active, QIcon::On), std::make_pair(QIcon::Active, QIcon::Off),
                           std::make_pair(QIcon::Disabled, QIcon::Off)})
            EXPECT_FALSE(icon.availableSizes(state.first, state.second).isEmpty())
                << prefix << " " << int(state.first) << " " << int(state.second);
        // The pressed image is drawn pressed, not as a copy of the normal one.
        EXPECT_NE(icon.pixmap(16, QIcon::Normal, QIcon::On).toImage(), icon.pixmap(16, QIcon::Normal, QIcon::Off).toImage());
    }
}

TEST(ProgramImages, standard_buttons_show_english_hint_sentences_with_a_coloured_bold_title)
{
    ShellTest::AppSession session;
    QToolButton button;
    Tavno::GUI::setCommonText(&button, Tavno::GUI::Open);
    EXPECT_EQ(button.toolTip(), QStringLiteral("Load image from file"));
    // The title in the markup the main window turns white in its hint places.
    EXPECT_TRUE(button.statusTip().startsWith(QLatin1String("<FONT COLOR=\"#18115A\"><b>Open</b></FONT><br><br>")))
        << button.statusTip().toStdString();
    for (int id = 1; id <= 13; ++id) {
        Tavno::GUI::setCommonText(&button, Tavno::GUI::CommonButton(id));
        if (id != Tavno::GUI::WebPage)
            EXPECT_TRUE(button.statusTip().startsWith(QLatin1String("<FONT COLOR=\"#18115A\"><b>")))
                << id << " " << button.statusTip().toStdString();
    }
}

} // namespace
