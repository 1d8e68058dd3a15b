// Program colour roles: the palette's value semantics and the lookup through the style in force.
#include "StyleTestSupport.h"
#include "app/style/DarkStyle.h"
#include "app/style/ExtendedPalette.h"
#include "app/style/LoadableStyle.h"
#include "app/style/Skin.h"
#include "app/style/StyleManager.h"
#include "app/style/TavnoStyle.h"
#include "app/style/ZipStyle.h"

#include <QStyleFactory>

#include <gtest/gtest.h>

namespace {

using namespace Tavno::Style;
using StyleTest::application;

// Checks colour roles at two levels: an ExtendedPalette used by itself as a value, then
// Skin::getColor, which answers from the style that StyleManager::applyStyle last put in force.
// Where a role should be found, the default passed in differs from the expected colour, so a
// missed lookup shows up as that default. The style in force belongs to the whole application, so
// each SkinColors test installs its own before it reads. The partly transparent kFallback also
// exposes a lookup that drops alpha.
const QColor kFallback(12, 34, 56, 78);

TEST(ExtendedPalette, an_absent_role_gives_the_default_and_a_set_one_keeps_its_alpha)
{
    ExtendedPalette palette;
    EXPECT_EQ(palette.getColor(Skin::HintText, kFallback), kFallback);
    palette.setColor(Skin::HintText, QColor(10, 20, 30, 100));
    const QColor read = palette.getColor(Skin::HintText, kFallback);
    EXPECT_EQ(read.rgba(), qRgba(10, 20, 30, 100));
    // Passing a packed 0xAARRGGBB value must keep its top byte. QColor's own constructor from QRgb
    // ignores alpha, so going through it would read back 0xFF112233 instead of 0x80112233.
    palette.setColor(Skin::HintText, 0x80112233u);
    EXPECT_EQ(palette.getColor(Skin::HintText, kFallback).rgba(), 0x80112233u);
    EXPECT_EQ(palette.getColor(Skin::ColorId(57), kFallback), kFallback);
}

TEST(ExtendedPalette, a_copy_changed_afterwards_leaves_its_source_alone)
{
    ExtendedPalette source;
    source.setColor(Skin::TabBorder, QColor(1, 2, 3));
    ExtendedPalette copy = source;
    copy.setColor(Skin::TabBorder, QColor(200, 100, 50));
    // This role is added to the copy only, so the source must neither see a changed entry nor gain
    // a new one.
    copy.setColor(Skin::WindowTitle, QColor(9, 9, 9));
    EXPECT_EQ(source.getColor(Skin::TabBorder, kFallback), QColor(1, 2, 3));
    EXPECT_FALSE(source.contains(Skin::WindowTitle));
    EXPECT_EQ(copy.getColor(Skin::TabBorder, kFallback), QColor(200, 100, 50));
}

TEST(ExtendedPalette, names_are_the_file_names_of_the_roles)
{
    EXPECT_EQ(ExtendedPalette::NameByColorId(Skin::None), QStringLiteral("None"));
    // Spelling is compared letter for letter, because palette documents address a role by this
    // string, as the HintText entry in the last test does. Changing the spelling of a role changes
    // which entries match it.
    EXPECT_EQ(ExtendedPalette::NameByColorId(Skin::ViewportTilteScheme), QStringLiteral("ViewportTilteScheme"));
    EXPECT_EQ(ExtendedPalette::NameByColorId(Skin::IndicatorArrowHidhlight), QStringLiteral("IndicatorArrowHidhlight"));
    EXPECT_TRUE(ExtendedPalette::NameByColorId(Skin::ColorId(57)).isNull());
    // Every role's name leads back to the role.
    for (quint32 id = 1; id <= Skin::LastColorId; ++id)
        EXPECT_EQ(ExtendedPalette::ColorIdByName(ExtendedPalette::NameByColorId(Skin::ColorId(id))), Skin::ColorId(id));
    // None is the answer both for its own name and for a name that matches no role, so the result
    // alone cannot tell the two apart. Matching is case-sensitive: "hinttext" does not find
    // HintText.
    EXPECT_EQ(ExtendedPalette::ColorIdByName(QStringLiteral("None")), Skin::None);
    EXPECT_EQ(ExtendedPalette::ColorIdByName(QStringLiteral("hinttext")), Skin::None);
}

TEST(SkinColors, a_plain_qt_style_gives_the_default_for_every_role)
{
    application();
    // Fusion carries no program roles, so the loop must get the default back for each id, None (0)
    // included.
    StyleManager::applyStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    for (quint32 id = 0; id <= Skin::LastColorId; ++id)
        EXPECT_EQ(Skin::getColor(Skin::ColorId(id), kFallback), kFallback) << id;
}

TEST(SkinColors, the_skinned_style_answers_from_its_built_in_table)
{
    application();
    StyleManager::applyStyle(StyleManager::createStyle(QStringLiteral("TavnoStyle")));
    EXPECT_EQ(Skin::getColor(Skin::ColorPaletteGradient2, Qt::red).rgba(), qRgba(255, 255, 255, 255));
    // None has no entry in the table, as the last check of this test confirms, so asking for it
    // returns the default.
    EXPECT_EQ(Skin::getColor(Skin::None, Qt::red), QColor(Qt::red));
    EXPECT_EQ(Skin::getColor(Skin::OverlayTransparent, Qt::red).rgba(), qRgba(0, 160, 255, 100));
    // 85, 85, 85 made lighter by 180 %.
    EXPECT_EQ(Skin::getColor(Skin::TabShadow, Qt::red), QColor(85, 85, 85).lighter(180));

    const auto* style = qobject_cast<const TavnoStyle*>(QApplication::style());
    // Stops here if the style in force is not a TavnoStyle, since the loop below dereferences the
    // pointer.
    ASSERT_NE(style, nullptr);
    for (quint32 id = 1; id <= Skin::LastColorId; ++id)
        EXPECT_TRUE(style->extendedPalette().contains(Skin::ColorId(id))) << id;
    EXPECT_FALSE(style->extendedPalette().contains(Skin::None));
}

TEST(SkinColors, the_dark_style_answers_from_its_palette_file)
{
    application();
    StyleManager::applyStyle(StyleManager::createStyle(QStringLiteral("DarkStyle")));
    for (const QColor& fallback : {QColor(Qt::red), QColor(Qt::green)}) {
        EXPECT_EQ(Skin::getColor(Skin::OverlayTransparent, fallback).rgba(), qRgba(255, 160, 0, 100));
        // An alpha of 0 is still a colour that was set: the fully transparent entry has to come
        // back as it is, not be taken for a missing role and replaced by the fallback.
        EXPECT_EQ(Skin::getColor(Skin::ColorPaletteGradient2, fallback).rgba(), qRgba(0, 0, 3, 0));
    }
    EXPECT_EQ(Skin::getColor(Skin::IndicatorArrowHidhlight, Qt::red).rgba(), qRgba(255, 255, 255, 255));
    EXPECT_EQ(Skin::getColor(Skin::IndicatorArrowShadow, Qt::red).rgba(), qRgba(121, 123, 126, 255));
}

TEST(SkinColors, the_old_style_is_not_of_the_family)
{
    application();
    StyleManager::applyStyle(StyleManager::createStyle(QStringLiteral("TavnoOldStyle")));
    // Makes sure the named style really is in force, so that the fallback below comes from that
    // style and not from a failed switch.
    EXPECT_EQ(QApplication::style()->objectName(), QStringLiteral("TavnoOldStyle"));
    EXPECT_EQ(Skin::getColor(Skin::ColorPaletteGradient2, kFallback), kFallback);
}

TEST(SkinColors, both_kinds_of_theme_answer_as_the_skinned_style)
{
    StyleTest::ResourceFolder resources;
    // The four numbers are red, green, blue and alpha in that order, which is why the lookup below
    // expects qRgba(1, 2, 3, 4).
    const QByteArray extended = StyleTest::paletteDocument({QStringLiteral("name=\"HintText\" active=\"1;2;3;4\"")});
    const QByteArray standard = StyleTest::paletteDocument({StyleTest::standardElement(QStringLiteral("Window"), 9, 8, 7)});
    // The folder theme has no Standard.palette while the zipped one has both files, so the
    // extended roles must load with or without the standard one.
    resources.addFolderTheme(QStringLiteral("Folder"), {{QStringLiteral("Extended.palette"), extended}});
    ASSERT_TRUE(resources.addZipTheme(QStringLiteral("Zipped.zip"), {{QStringLiteral("Standard.palette"), standard},
                                                                     {QStringLiteral("Extended.palette"), extended}}));
    for (const QString& name : {QStringLiteral("Folder"), QStringLiteral("Zipped")}) {
        QStyle* style = StyleManager::createStyle(name);
        ASSERT_EQ(style->objectName(), name);
        StyleManager::applyStyle(style);
        EXPECT_EQ(Skin::getColor(Skin::HintText, kFallback).rgba(), qRgba(1, 2, 3, 4)) << name.toStdString();
        // Roles the theme does not name keep the built-in colours.
        EXPECT_EQ(Skin::getColor(Skin::ColorPaletteGradient2, kFallback).rgba(), qRgba(255, 255, 255, 255));
    }
    // The application's style outlives this test but the resource folder does not, so a built-in
    // style takes over before the folder goes.
    StyleManager::applyStyle(StyleManager::createStyle(QStringLiteral("TavnoStyle")));
}

} // namespace
