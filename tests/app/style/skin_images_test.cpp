// The built-in skin and its lookup: the names and sizes the style relies on, the exact indexed
// images, the dark folder's completeness and the pixmap cache under bare names.
#include "StyleTestSupport.h"
#include "app/style/DarkStyle.h"
#include "app/style/SkinValues.h"
#include "app/style/StyleManager.h"
#include "app/style/TavnoStyle.h"

#include <QDirIterator>
#include <QImage>
#include <QPixmapCache>
#include <QSet>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

using namespace Tavno::Style;

// Pins down the images bundled with the styles and how a style finds them. The BuiltInSkin tests
// read resources directly as QImage, which bypasses the pixmap cache, and compare names, sizes and
// single pixels; the SkinLookup tests go through getPixmap, realName and the constructors.
// Constructing a TavnoStyle registers the bundle, so it comes before the direct reads. The pixmap
// cache and the skin variables are shared by the whole process, so tests that depend on them clear
// or reset them. filesBelow gives sorted names relative to a folder that must end in a slash, so
// two folders compare with one ==.
QStringList filesBelow(const QString& folder, QDirIterator::IteratorFlags flags = QDirIterator::NoIteratorFlags)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files, flags);
    while (it.hasNext())
        files.append(it.next().mid(folder.size()));
    files.sort();
    return files;
}

TEST(BuiltInSkin, holds_the_named_number_of_images_in_each_folder)
{
    StyleTest::application();
    TavnoStyle style; // registers the bundle
    // Without the Subdirectories flag just the files directly in the folder are listed, so the
    // images in mini, midi and win are not part of the 227.
    EXPECT_EQ(filesBelow(QStringLiteral(":/style/skin/")).size(), 227);
    EXPECT_EQ(filesBelow(QStringLiteral(":/style/skin/mini/")).size(), 38);
    EXPECT_EQ(filesBelow(QStringLiteral(":/style/skin/midi/")).size(), 38);
    EXPECT_EQ(filesBelow(QStringLiteral(":/style/skin/win/")).size(), 7);
    // Small and middle bars repeat the plain bars' names, the joint excepted.
    QStringList plainBars = filesBelow(QStringLiteral(":/style/skin/")).filter(QStringLiteral("scrollbars-"));
    // The joint has no small or middle version. Removing it keeps the sorted order, so the
    // remaining list can be compared directly with the two folders.
    plainBars.removeAll(QStringLiteral("scrollbars-joint.png"));
    EXPECT_EQ(filesBelow(QStringLiteral(":/style/skin/mini/")), plainBars);
    EXPECT_EQ(filesBelow(QStringLiteral(":/style/skin/midi/")), plainBars);
}

TEST(BuiltInSkin, the_dark_folder_repeats_every_skin_image)
{
    StyleTest::application();
    TavnoStyle style;
    // With subdirectories included, names keep their folder part, such as "mini/" in front of a
    // bar image, so an image placed in the wrong subfolder also breaks the equality.
    const QStringList built = filesBelow(QStringLiteral(":/style/skin/"), QDirIterator::Subdirectories);
    const QStringList dark = filesBelow(QStringLiteral(":/ExtraStyles/Styles/DarkStyle/skin/"), QDirIterator::Subdirectories);
    EXPECT_EQ(dark, built);
    // Sizes are compared as well as names, because metrics taken from one skin have to fit the
    // other. An image that cannot be read is null and has size 0 by 0, so it does not match a real
    // one.
    for (const QString& name : built)
        EXPECT_EQ(QImage(QStringLiteral(":/ExtraStyles/Styles/DarkStyle/skin/") + name).size(),
                  QImage(QStringLiteral(":/style/skin/") + name).size())
            << name.toStdString();
    EXPECT_TRUE(QFile::exists(QStringLiteral(":/ExtraStyles/Styles/DarkStyle/Standard.palette")));
    EXPECT_TRUE(QFile::exists(QStringLiteral(":/ExtraStyles/Styles/DarkStyle/Extended.palette")));
}

TEST(BuiltInSkin, images_have_the_sizes_the_metrics_are_built_on)
{
    StyleTest::application();
    TavnoStyle style;
    // Each size is width by height. The vertical slider pieces are the horizontal ones turned
    // round, 7 by 4 against 4 by 7, while tints are one pixel thick in the direction in which they
    // are repeated.
    const struct {
        const char* name;
        QSize size;
    } sizes[] = {
        {"skin/palette-slider-h-left.png", {4, 7}},      {"skin/palette-slider-h-right.png", {4, 7}},
        {"skin/palette-slider-h-tint.png", {1, 7}},      {"skin/palette-slider-v-left.png", {7, 4}},
        {"skin/palette-slider-v-right.png", {7, 4}},     {"skin/palette-slider-v-tint.png", {7, 1}},
        {"skin/palette-slider-button.png", {13, 13}},    {"skin/palette-slider-button-disabled.png", {13, 13}},
        {"skin/palette-input-left.png", {6, 19}},        {"skin/palette-input-right.png", {6, 19}},
        {"skin/palette-input-htint.png", {1, 19}},       {"skin/palette-input-right-plus.png", {16, 9}},
        {"skin/palette-input-right-minus-hover.png", {16, 9}}, {"skin/palette-dropbox-left.png", {8, 18}},
        {"skin/palette-dropbox-left-disabled.png", {8, 18}}, {"skin/palette-dropbox-htint.png", {1, 18}},
        {"skin/palette-dropbox-right.png", {18, 18}},    {"skin/palette-dropbox-arrow-clicked.png", {16, 18}},
        {"skin/palette-progressbar-left.png", {5, 20}},  {"skin/palette-progressbar-right.png", {5, 20}},
        {"skin/palette-progressbar-no-bar.png", {1, 20}}, {"skin/toolbar-handle.png", {6, 6}},
        {"skin/toolbar-handle-simple.png", {3, 3}},      {"skin/top-icon-help.png", {27, 27}},
    };
    // Names in the table already start with "skin/", so only the style's prefix goes in front. A
    // missing file loads as a null image of size 0 by 0 and fails here under its name.
    for (const auto& entry : sizes)
        EXPECT_EQ(QImage(QStringLiteral(":/style/") + QLatin1String(entry.name)).size(), entry.size) << entry.name;
    // The old style's images are readable although no TavnoOldStyle was built, because the bundle
    // registered by TavnoStyle covers them too. All of these brushes are 8 high, the height of the
    // slider the old style is drawn with in the complex-control tests.
    for (const char* old : {"slider_blue_brush.png", "slider_grey_brush.png"})
        EXPECT_EQ(QImage(QStringLiteral(":/OldStyle/skin/") + QLatin1String(old)).size(), QSize(1, 8)) << old;
    for (const char* old : {"slider_left_brush.png", "slider_right_brush.png"})
        EXPECT_EQ(QImage(QStringLiteral(":/OldStyle/skin/") + QLatin1String(old)).size(), QSize(2, 8)) << old;
    EXPECT_EQ(QImage(QStringLiteral(":/OldStyle/skin/slider_brush.png")).size(), QSize(3, 8));
    // The slider's caps when pressed are 6 wide (high) in every bar family; arrows are longer.
    for (const char* folder : {"skin/", "skin/mini/", "skin/midi/"}) {
        const QString f = QStringLiteral(":/style/") + QLatin1String(folder);
        // These two pressed caps are the images from which a style's constructor takes
        // skinScrollCapWidth and skinScrollCapHeight, so a different size here would change those
        // shared values too.
        EXPECT_EQ(QImage(f + QStringLiteral("scrollbars-h-slidingbar-left-clicked.png")).width(), 6) << folder;
        EXPECT_EQ(QImage(f + QStringLiteral("scrollbars-v-slidingbar-up-clicked.png")).height(), 6) << folder;
        EXPECT_GT(QImage(f + QStringLiteral("scrollbars-h-left.png")).width(), 6) << folder;
        EXPECT_GT(QImage(f + QStringLiteral("scrollbars-v-up.png")).height(), 6) << folder;
    }
}

// Colour indexes row by row, and the table: index 0 transparent, at least `entries` entries.
void expectIndexed(const QString& path, const std::vector<const char*>& rows, int entries)
{
    const QImage image(path);
    // The format is settled first because pixelIndex and the colour table only have meaning for an
    // indexed image.
    ASSERT_EQ(image.format(), QImage::Format_Indexed8) << path.toStdString();
    // The height must match before the loop, which uses y to index rows. Each row string needs as
    // many digits as the image is wide, since x runs over the image's width.
    ASSERT_EQ(image.height(), int(rows.size()));
    ASSERT_GE(image.colorCount(), entries);
    EXPECT_LE(image.colorCount(), 16) << "a 4-bit table";
    EXPECT_EQ(qAlpha(image.color(0)), 0);
    // Each digit stands for one colour index, so subtracting '0' gives the number: in the row
    // "123000" the character at x = 1 is '2', and the pixel must have index 2.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            EXPECT_EQ(image.pixelIndex(x, y), rows[y][x] - '0') << path.toStdString() << " " << x << "," << y;
}

TEST(BuiltInSkin, grip_and_help_images_are_exact_indexed_images)
{
    StyleTest::application();
    TavnoStyle style;
    // The handle is one 3 by 3 grip, "110", "123", "033", drawn twice: at the top left and again
    // three pixels right and down. The simple handle checked below is that same grip once.
    expectIndexed(QStringLiteral(":/style/skin/toolbar-handle.png"),
                  {"110000", "123000", "033000", "000110", "000123", "000033"}, 4);
    const QImage handle(QStringLiteral(":/style/skin/toolbar-handle.png"));
    // fromRgba keeps the alpha of the table entry, so comparing with a plain QColor also requires
    // the three grip colours to be fully opaque.
    EXPECT_EQ(QColor::fromRgba(handle.color(1)), QColor(0xC5, 0xC5, 0xC5));
    EXPECT_EQ(QColor::fromRgba(handle.color(2)), QColor(0xEE, 0xEE, 0xEE));
    EXPECT_EQ(QColor::fromRgba(handle.color(3)), QColor(0xFA, 0xFA, 0xFA));
    expectIndexed(QStringLiteral(":/style/skin/toolbar-handle-simple.png"), {"110", "123", "033"}, 4);

    const QImage help(QStringLiteral(":/style/skin/top-icon-help.png"));
    ASSERT_EQ(help.format(), QImage::Format_Indexed8);
    EXPECT_EQ(help.size(), QSize(27, 27));
    EXPECT_EQ(qAlpha(help.color(0)), 0);
    // Collecting the indexes in a set and comparing it whole checks both directions: each of the
    // levels 0 to 4 must occur somewhere, and no other index may.
    QSet<int> levels;
    for (int y = 0; y < 27; ++y)
        for (int x = 0; x < 27; ++x)
            levels.insert(help.pixelIndex(x, y));
    EXPECT_EQ(levels, (QSet<int>{0, 1, 2, 3, 4}));
    // The corners lie outside the glyph.
    EXPECT_EQ(help.pixelIndex(0, 0), 0);
    EXPECT_EQ(help.pixelIndex(26, 26), 0);
}

TEST(SkinLookup, an_image_stays_found_after_its_file_is_gone_until_the_cache_is_cleared)
{
    StyleTest::ResourceFolder resources;
    // A new QImage holds uninitialised pixels, hence the fill. The 4 by 9 size makes the image
    // easy to recognise when it comes back through the lookup.
    QImage image(4, 9, QImage::Format_ARGB32);
    image.fill(Qt::green);
    resources.addFolderTheme(QStringLiteral("Cached"));
    const QString file = resources.styles() + QStringLiteral("/Cached/skin/only-here.png");
    QDir().mkpath(resources.styles() + QStringLiteral("/Cached/skin"));
    ASSERT_TRUE(image.save(file));
    // This style is never put in force, so the test owns it and frees it through the unique_ptr.
    std::unique_ptr<QStyle> style(StyleManager::createStyle(QStringLiteral("Cached")));
    auto* skinned = static_cast<TavnoStyle*>(style.get());

    QPixmap first;
    // The first lookup reads the file and leaves the pixmap in the cache; the rest of the test
    // depends on that entry.
    ASSERT_TRUE(skinned->getPixmap("skin/only-here.png", first));
    EXPECT_EQ(first.size(), QSize(4, 9));
    ASSERT_TRUE(QFile::remove(file));
    QPixmap second;
    EXPECT_TRUE(skinned->getPixmap("skin/only-here.png", second));
    // Equal cache keys mean that both pixmaps share the same contents, so the second one came from
    // the cache and was not built anew.
    EXPECT_EQ(second.cacheKey(), first.cacheKey());
    // Kept under the bare name, whatever the style.
    QPixmap bare;
    EXPECT_TRUE(QPixmapCache::find(QStringLiteral("skin/only-here.png"), &bare));

    // With the file removed, the cache entry was the last source of this image, so once it is
    // cleared the lookup has to fail.
    QPixmapCache::clear();
    // A red 2 by 2 pixmap goes in so that a failed lookup which emptied or replaced its output
    // would be noticed.
    QPixmap third(2, 2);
    third.fill(Qt::red);
    EXPECT_FALSE(skinned->getPixmap("skin/only-here.png", third));
    // A failed lookup leaves the output as it was.
    EXPECT_EQ(third.size(), QSize(2, 2));
    EXPECT_FALSE(skinned->getPixmap("skin/never-was.png", third));
}

TEST(SkinLookup, prefixes_of_the_built_in_styles)
{
    StyleTest::application();
    // Each prefix ends in a slash because names such as "skin/checkbox-normal.png" are appended to
    // it directly.
    EXPECT_EQ(TavnoStyle().prefix(), QStringLiteral(":/style/"));
    EXPECT_EQ(TavnoOldStyle().prefix(), QStringLiteral(":/OldStyle/"));
    EXPECT_EQ(DarkStyle().prefix(), QStringLiteral(":/ExtraStyles/Styles/DarkStyle/"));
    DarkStyle dark;
    EXPECT_EQ(dark.objectName(), QStringLiteral("DarkStyle"));
    // Base differs between the active and inactive groups, while Window is the same in all three.
    // A reader that applied one group's colour to the others would fail on Base.
    EXPECT_EQ(dark.standardPalette().color(QPalette::Active, QPalette::Base), QColor(104, 111, 123));
    EXPECT_EQ(dark.standardPalette().color(QPalette::Inactive, QPalette::Base), QColor(54, 58, 64));
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        EXPECT_EQ(dark.standardPalette().color(group, QPalette::Window), QColor(54, 58, 64));
}

TEST(SkinLookup, the_rollup_bar_strip_is_found_in_each_built_in_style_as_high_as_the_top_bar)
{
    StyleTest::application();
    for (const char* name : {"TavnoStyle", "DarkStyle"}) {
        StyleManager::applyStyle(StyleManager::createStyle(QLatin1String(name)));
        // realName resolves against the style in force, so the style is applied first. Loading the
        // result as a QImage reads the file itself, and a pixmap cached for the previous style
        // under the same bare name cannot stand in for it.
        const QImage strip(StyleManager::realName(QStringLiteral("topbar/rollupbar_background.png")));
        const QImage plate(StyleManager::realName(QStringLiteral("skin/buttonbar-plate-htint.png")));
        // Both images must exist before their heights are compared: two null images are each 0
        // high and would count as equal.
        ASSERT_FALSE(strip.isNull()) << name;
        ASSERT_FALSE(plate.isNull()) << name;
        // Tiled under the rolled-up bar: it must fill the bar's height without a seam.
        EXPECT_EQ(strip.height(), plate.height()) << name;
        EXPECT_EQ(strip.width(), 1) << name;
    }
}

TEST(SkinLookup, each_construction_takes_the_shared_sizes_from_the_skin)
{
    StyleTest::application();
    // Entries are kept under bare names and may stem from another style, so the cache is emptied
    // to make the constructor load from its own skin.
    QPixmapCache::clear();
    // No image has a width or height of -1, so any of these still negative afterwards was not
    // written by the constructor.
    skinScrollCapWidth = skinScrollCapHeight = skinProgressHeight = skinProgressLeftWidth = skinProgressRightWidth = -1;
    TavnoStyle style;
    EXPECT_EQ(skinScrollCapWidth, QImage(QStringLiteral(":/style/skin/scrollbars-h-slidingbar-left-clicked.png")).width());
    EXPECT_EQ(skinScrollCapHeight, QImage(QStringLiteral(":/style/skin/scrollbars-v-slidingbar-up-clicked.png")).height());
    EXPECT_EQ(skinProgressHeight, QImage(QStringLiteral(":/style/skin/palette-progressbar-no-bar.png")).height());
    EXPECT_EQ(skinProgressLeftWidth, QImage(QStringLiteral(":/style/skin/palette-progressbar-left.png")).width());
    EXPECT_EQ(skinProgressRightWidth, QImage(QStringLiteral(":/style/skin/palette-progressbar-right.png")).width());
    EXPECT_EQ(skinToolIconSize, 27);
    EXPECT_EQ(skinMenuIconSize, 20);
    QPixmap preloaded;
    // The cache was empty before the style was built and nothing here has asked for this image, so
    // finding it shows that construction preloads it.
    EXPECT_TRUE(QPixmapCache::find(QStringLiteral("skin/top-plate-htint.png"), &preloaded));
}

TEST(SkinLookup, the_environment_switches_the_drawing_cache_off_for_good)
{
    StyleTest::application();
    // The flag is shared by the process and starts out true. If it were already false, the check
    // after construction would prove nothing.
    ASSERT_TRUE(skinUsePixmapCache);
    ::setenv("QT_STYLE_NO_PIXMAPCACHE", "", 1);
    {
        TavnoStyle style;
        EXPECT_FALSE(skinUsePixmapCache);
        // Skin images are still cached.
        QPixmapCache::clear();
        QPixmap image;
        ASSERT_TRUE(style.getPixmap("skin/checkbox-normal.png", image));
        EXPECT_TRUE(QPixmapCache::find(QStringLiteral("skin/checkbox-normal.png"), &image));
    }
    ::unsetenv("QT_STYLE_NO_PIXMAPCACHE");
    // Built without the variable, this style must leave the flag off, since a constructor can only
    // switch it off.
    TavnoStyle later;
    EXPECT_FALSE(skinUsePixmapCache);
    // No later construction turns the flag on again, so it is restored by hand for the tests that
    // follow in this process.
    skinUsePixmapCache = true;
}

} // namespace
