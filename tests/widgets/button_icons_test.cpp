// Button icons by prefix from the program's own image folders: ":/png/Resources/" first, then
// ":/png/", one image per state suffix (the test bundle holds the images).
#include "WidgetsTestSupport.h"
#include "widgets/ButtonIcons.h"
#include "widgets/TavnoToolButtonStyle.h"

#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using namespace WidgetsTest;
using Tavno::GUI::iconByPrefix;

// QIcon::pixmap() substitutes the image of another state when one is missing, so absence has to be
// read from availableSizes(), which lists the images added for exactly this mode and state.
bool has(const QIcon& icon, QIcon::Mode mode, QIcon::State state) { return !icon.availableSizes(mode, state).isEmpty(); }

// Reads the middle of an 8 by 8 request. Because pixmap() falls back to a neighbouring state, the
// colour proves something about a state only once has() holds for it.
QRgb centre(const QIcon& icon, QIcon::Mode mode, QIcon::State state)
{
    return icon.pixmap(QSize(8, 8), mode, state).toImage().pixel(4, 4);
}

TEST(ButtonIcons, images_in_both_folders_give_an_icon_of_exactly_those_states)
{
    application();
    const QIcon icon = iconByPrefix(QStringLiteral("probe"));
    ASSERT_FALSE(icon.isNull());
    EXPECT_TRUE(has(icon, QIcon::Normal, QIcon::Off));
    EXPECT_TRUE(has(icon, QIcon::Active, QIcon::Off));
    for (auto missing : {std::make_pair(QIcon::Normal, QIcon::On), std::make_pair(QIcon::Active, QIcon::On),
                         std::make_pair(QIcon::Disabled, QIcon::Off), std::make_pair(QIcon::Disabled, QIcon::On),
                         std::make_pair(QIcon::Selected, QIcon::Off)})
        EXPECT_FALSE(has(icon, missing.first, missing.second)) << int(missing.first) << " " << int(missing.second);
    // Both folders contribute here. The blue of Active is the colour that probe-hot.png is
    // expected to give in the folder test below.
    EXPECT_EQ(centre(icon, QIcon::Normal, QIcon::Off), qRgb(255, 0, 0));
    EXPECT_EQ(centre(icon, QIcon::Active, QIcon::Off), qRgb(0, 0, 255));
}

TEST(ButtonIcons, every_suffix_fills_its_modes_and_states)
{
    application();
    const QIcon icon = iconByPrefix(QStringLiteral("full"));
    struct Case {
        QIcon::Mode mode;
        QIcon::State state;
        QRgb colour;
    };
    // Normal On and Active On expect the same green, while the other four pairs have a colour of
    // their own, so an image put under a wrong mode or state shows up as a wrong colour.
    for (const Case& c : {Case{QIcon::Normal, QIcon::Off, qRgb(255, 0, 0)}, Case{QIcon::Normal, QIcon::On, qRgb(0, 255, 0)},
                          Case{QIcon::Active, QIcon::On, qRgb(0, 255, 0)}, Case{QIcon::Active, QIcon::Off, qRgb(0, 0, 255)},
                          Case{QIcon::Disabled, QIcon::Off, qRgb(255, 255, 0)},
                          Case{QIcon::Disabled, QIcon::On, qRgb(255, 0, 255)}}) {
        // Asserted before the colour is read: without an image of its own the pair would be
        // answered with a substitute, and the colour check would then mislead.
        ASSERT_TRUE(has(icon, c.mode, c.state)) << int(c.mode) << " " << int(c.state);
        EXPECT_EQ(centre(icon, c.mode, c.state), c.colour) << int(c.mode) << " " << int(c.state);
    }
    EXPECT_FALSE(has(icon, QIcon::Selected, QIcon::Off));
}

TEST(ButtonIcons, resources_folder_wins_and_missing_images_give_a_null_icon)
{
    application();
    EXPECT_EQ(Tavno::GUI::loadPixmapForButton(QStringLiteral("shadow-normal.png")).toImage().pixel(1, 1), qRgb(255, 0, 0));
    EXPECT_EQ(Tavno::GUI::loadPixmapForButton(QStringLiteral("probe-hot.png")).toImage().pixel(1, 1), qRgb(0, 0, 255));
    EXPECT_TRUE(Tavno::GUI::loadPixmapForButton(QStringLiteral("nothing-normal.png")).isNull());
    EXPECT_TRUE(iconByPrefix(QStringLiteral("nothing")).isNull());
}

TEST(ButtonIcons, initialised_buttons_share_one_flat_style)
{
    application();
    QToolButton first, second;
    Tavno::GUI::initButton(&first, "full");
    Tavno::GUI::initButton(&second, "probe");
    // QWidget::setStyle() does not take ownership, so the one style object shared by both buttons
    // has to outlive them.
    ASSERT_NE(qobject_cast<TavnoToolButtonStyle*>(first.style()), nullptr);
    EXPECT_EQ(first.style(), second.style());
    EXPECT_NE(first.style(), QApplication::style());
    // The green of Normal On belongs to the "full" images, which shows that initButton passed its
    // prefix on to the icon.
    EXPECT_EQ(first.icon().pixmap(QSize(8, 8), QIcon::Normal, QIcon::On).toImage().pixel(4, 4), qRgb(0, 255, 0));
}

} // namespace
