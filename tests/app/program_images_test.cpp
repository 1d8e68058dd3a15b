// The images the program's bundles carry for the widget kit's plain look: the two-thumb
// slider's brushes under ":/png/" and the zoom buttons' states under ":/png/Resources/".
#include "AppSession.h"
#include "widgets/ButtonIcons.h"

#include <QIcon>
#include <QImage>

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

} // namespace
