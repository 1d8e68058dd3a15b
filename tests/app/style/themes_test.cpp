// Folder and zip themes: where they are found, what they take from their palette files and
// images, and what a theme that cannot be built gives.
#include "StyleTestSupport.h"
#include "app/style/LoadableStyle.h"
#include "app/style/Skin.h"
#include "app/style/StyleManager.h"
#include "app/style/TavnoStyle.h"
#include "app/style/ThemeFiles.h"
#include "app/style/ZipStyle.h"

#include <QBuffer>
#include <QImage>
#include <QPixmapCache>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <typeinfo>

namespace {

using namespace Tavno::Style;
using StyleTest::paletteDocument;
using StyleTest::standardElement;
using StyleTest::ZipEntry;

// Encodes a picture of one flat colour as PNG bytes in memory. Because the colour is uniform, a
// test can probe any pixel inside the size, and the alpha format keeps a translucent colour
// intact.
QByteArray pngOf(const QColor& color, const QSize& size = QSize(5, 7))
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(color);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return buffer.data();
}

// The dynamic type of the style a pointer holds.
template <class Pointer>
const std::type_info& typeOf(const Pointer& pointer)
{
    // typeid gives the dynamic type only for an expression of a polymorphic class, so the pointer
    // is dereferenced into a QStyle reference first. The pointer must not be null.
    const QStyle& style = *pointer;
    return typeid(style);
}

// The palette is returned by value, so it stays valid after the temporary style is gone.
QPalette builtInPalette()
{
    TavnoStyle style;
    return style.standardPalette();
}

TEST(ZipTheme, an_archive_with_a_standard_palette_becomes_a_zip_style_with_its_colours)
{
    // Declared before the style, so it is destroyed after it and the theme's files stay in place
    // for as long as the style lives.
    StyleTest::ResourceFolder resources;
    ASSERT_TRUE(resources.addZipTheme(
        QStringLiteral("Green.zip"),
        {{QStringLiteral("Standard.palette"), paletteDocument({standardElement(QStringLiteral("Window"), 10, 20, 30)})},
         {QStringLiteral("skin/palette-button-tint.png"), pngOf(QColor(0, 200, 0), QSize(3, 33))}}));
    // The theme is asked for by the archive's name without its ending, and the caller owns the
    // style it gets.
    std::unique_ptr<QStyle> style(StyleManager::createStyle(QStringLiteral("Green")));
    ASSERT_TRUE(typeOf(style) == typeid(ZipStyle));
    EXPECT_EQ(style->objectName(), QStringLiteral("Green"));
    EXPECT_EQ(style->property("ResourcePath").toString(), QStringLiteral("$/"));
    // The single element must colour the active, inactive and disabled groups alike.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        EXPECT_EQ(style->standardPalette().color(group, QPalette::Window), QColor(10, 20, 30));

    // Its images come from the archive.
    QPixmapCache::clear();
    QPixmap tint;
    ASSERT_TRUE(static_cast<TavnoStyle*>(style.get())->getPixmap("skin/palette-button-tint.png", tint));
    // The 3 x 33 size differs from the 5 x 7 default of pngOf, so size and colour together
    // identify this archive's picture.
    EXPECT_EQ(tint.size(), QSize(3, 33));
    EXPECT_EQ(tint.toImage().pixelColor(1, 10), QColor(0, 200, 0));
    // The pixmap cache belongs to the whole process and outlives the style. It is emptied again
    // because the folder theme test below asks for a picture of the same name and expects another
    // colour.
    style.reset();
    QPixmapCache::clear();
}

// Only a palette at the root of the archive counts. The archive itself is written successfully,
// and createStyle still answers with the default style rather than null.
TEST(ZipTheme, a_palette_only_inside_a_folder_of_the_archive_gives_the_default_style)
{
    StyleTest::ResourceFolder resources;
    ASSERT_TRUE(resources.addZipTheme(
        QStringLiteral("Nested.zip"),
        {{QStringLiteral("Nested/Standard.palette"), paletteDocument({standardElement(QStringLiteral("Window"), 10, 20, 30)})}}));
    std::unique_ptr<QStyle> style(StyleManager::createStyle(QStringLiteral("Nested")));
    EXPECT_TRUE(typeOf(style) == typeid(TavnoStyle));
    EXPECT_EQ(style->objectName(), QStringLiteral("TavnoStyle"));
}

TEST(ZipTheme, a_palette_naming_some_roles_keeps_the_application_palette_for_the_others)
{
    StyleTest::ResourceFolder resources;
    QPalette application = QApplication::palette();
    application.setColor(QPalette::Text, QColor(1, 99, 3));
    // Set before the theme is created, so that the theme finds this text colour in the application
    // palette. The theme file names only Window, so (1, 99, 3) can reach the style's Text role
    // from nowhere else.
    QApplication::setPalette(application);
    ASSERT_TRUE(resources.addZipTheme(
        QStringLiteral("Part.zip"),
        {{QStringLiteral("Standard.palette"), paletteDocument({standardElement(QStringLiteral("Window"), 10, 20, 30)})}}));
    std::unique_ptr<QStyle> style(StyleManager::createStyle(QStringLiteral("Part")));
    ASSERT_TRUE(typeOf(style) == typeid(ZipStyle));
    EXPECT_EQ(style->standardPalette().color(QPalette::Active, QPalette::Window), QColor(10, 20, 30));
    EXPECT_EQ(style->standardPalette().color(QPalette::Active, QPalette::Text), QColor(1, 99, 3));
    style.reset();
    // The palette set above is application-wide and outlives the test, which is why the default
    // style is applied at the end.
    StyleManager::applyStyle(StyleManager::createStyle(QStringLiteral("TavnoStyle")));
}

// Both zip themes use the same "$/" prefix, so which archive answers depends on the order of
// creation and destruction. The file found only in the second archive shows which one is being
// served.
TEST(ZipTheme, the_newest_theme_serves_dollar_paths_while_two_exist)
{
    StyleTest::ResourceFolder resources;
    ASSERT_TRUE(resources.addZipTheme(
        QStringLiteral("First.zip"),
        {{QStringLiteral("Standard.palette"), paletteDocument({standardElement(QStringLiteral("Window"), 1, 1, 1)})}}));
    ASSERT_TRUE(resources.addZipTheme(
        QStringLiteral("Second.zip"),
        {{QStringLiteral("Standard.palette"), paletteDocument({standardElement(QStringLiteral("Window"), 2, 2, 2)})},
         {QStringLiteral("only-second.txt"), "second"}}));
    std::unique_ptr<QStyle> first(StyleManager::createStyle(QStringLiteral("First")));
    std::unique_ptr<QStyle> second(StyleManager::createStyle(QStringLiteral("Second")));
    // First keeps its own colour even though Second was created after it and now answers for "$/".
    EXPECT_EQ(first->standardPalette().color(QPalette::Window), QColor(1, 1, 1));
    EXPECT_EQ(second->standardPalette().color(QPalette::Window), QColor(2, 2, 2));
    EXPECT_TRUE(QFile::exists(QStringLiteral("$/only-second.txt")));
    second.reset();
    // With Second gone, "$/" falls back to First: the file only Second had disappears, while
    // Standard.palette is still found. Once First goes too, nothing answers.
    EXPECT_FALSE(QFile::exists(QStringLiteral("$/only-second.txt")));
    EXPECT_TRUE(QFile::exists(QStringLiteral("$/Standard.palette")));
    first.reset();
    EXPECT_FALSE(QFile::exists(QStringLiteral("$/Standard.palette")));
}

TEST(ZipTheme, among_archives_spelt_only_otherwise_than_dot_zip_the_same_one_is_taken_in_any_listing_order)
{
    // Each spelling of the ending with its own window colour; none is exactly ".zip". The files
    // are made in two orders, each in a fresh folder, so that the listings may differ.
    const QStringList endings{QStringLiteral(".ZIP"), QStringLiteral(".Zip"), QStringLiteral(".zIp"),
                              QStringLiteral(".ziP"), QStringLiteral(".ZIp"), QStringLiteral(".zIP"),
                              QStringLiteral(".ZiP")};
    // The first in the order of the names' code units.
    QStringList sorted = endings;
    // Capitals have lower code units than small letters, so ".ZIP" sorts first. It stands at index
    // 0 of endings, which makes the expected grey 0 + 1 = 1. The common "Blue" before the endings
    // doesn't change the order.
    std::sort(sorted.begin(), sorted.end());
    const int expected = int(endings.indexOf(sorted.first())) + 1;
    for (bool reversed : {false, true}) {
        SCOPED_TRACE(reversed ? "made last to first" : "made first to last");
        StyleTest::ResourceFolder resources;
        for (int k = 0; k < endings.size(); ++k) {
            // The colour follows the index in endings, not the order of creation. In the reversed
            // round k = 0 gives i = 7 - 1 - 0 = 6, so ".ZiP" with grey 7 is made first, yet the
            // expected winner stays the same.
            const int i = reversed ? int(endings.size()) - 1 - k : k;
            ASSERT_TRUE(resources.addZipTheme(
                QStringLiteral("Blue") + endings.at(i),
                {{QStringLiteral("Standard.palette"),
                  paletteDocument({standardElement(QStringLiteral("Window"), i + 1, i + 1, i + 1)})}}));
        }
        std::unique_ptr<QStyle> style(StyleManager::createStyle(QStringLiteral("Blue")));
        ASSERT_TRUE(typeOf(style) == typeid(ZipStyle));
        EXPECT_EQ(style->standardPalette().color(QPalette::Window), QColor(expected, expected, expected));
    }
}

// Unlike an archive, a folder needs no Standard.palette at its root to become a theme.
TEST(FolderTheme, without_palette_files_it_uses_the_built_in_palettes_and_its_own_images)
{
    StyleTest::ResourceFolder resources;
    resources.addFolderTheme(QStringLiteral("Bare"), {{QStringLiteral("skin/palette-button-tint.png"), pngOf(Qt::magenta)}});
    std::unique_ptr<QStyle> style(StyleManager::createStyle(QStringLiteral("Bare")));
    ASSERT_TRUE(typeOf(style) == typeid(LoadableStyle));
    EXPECT_EQ(style->property("ResourcePath").toString(), resources.path() + QStringLiteral("/Styles/Bare/"));
    const QPalette builtIn = builtInPalette();
    for (int role = 0; role < QPalette::NColorRoles; ++role)
        EXPECT_EQ(style->standardPalette().color(QPalette::Active, QPalette::ColorRole(role)),
                  builtIn.color(QPalette::Active, QPalette::ColorRole(role)))
            << role;
    TavnoStyle reference;
    const auto* theme = static_cast<TavnoStyle*>(style.get());
    // The two calls pass different fallback colours. An id that neither palette defines would
    // compare red with blue and fail, so agreement also means that the colour is really there. Ids
    // run from 1 up to and including LastColorId.
    for (quint32 id = 1; id <= Skin::LastColorId; ++id)
        EXPECT_EQ(theme->extendedPalette().getColor(Skin::ColorId(id), Qt::red),
                  reference.extendedPalette().getColor(Skin::ColorId(id), Qt::blue))
            << id;
    // Emptied first so that a pixmap cached under this name by an earlier test can't answer in
    // place of the theme's own.
    QPixmapCache::clear();
    QPixmap tint;
    ASSERT_TRUE(theme->getPixmap("skin/palette-button-tint.png", tint));
    EXPECT_EQ(tint.toImage().pixelColor(2, 3), QColor(Qt::magenta));
    QPixmapCache::clear();
}

// The elements hold proper colours and only the document type is wrong. Their values, such as (1,
// 2, 3) for Window, differ from the built-in ones, so a palette accepted by mistake would show.
// The folder still becomes a LoadableStyle.
TEST(FolderTheme, palette_files_that_are_no_palettes_leave_the_built_in_ones)
{
    StyleTest::ResourceFolder resources;
    const QByteArray wrongType = paletteDocument({standardElement(QStringLiteral("Window"), 1, 2, 3)}, QStringLiteral("html"));
    const QByteArray wrongTypeExt =
        paletteDocument({QStringLiteral("name=\"HintText\" active=\"1;2;3\"")}, QStringLiteral("html"));
    resources.addFolderTheme(QStringLiteral("Wrong"), {{QStringLiteral("Standard.palette"), wrongType},
                                                       {QStringLiteral("Extended.palette"), wrongTypeExt}});
    std::unique_ptr<QStyle> style(StyleManager::createStyle(QStringLiteral("Wrong")));
    ASSERT_TRUE(typeOf(style) == typeid(LoadableStyle));
    EXPECT_EQ(style->standardPalette().color(QPalette::Active, QPalette::Window), QColor(224, 224, 224));
    EXPECT_EQ(static_cast<TavnoStyle*>(style.get())->extendedPalette().getColor(Skin::HintText, Qt::red),
              QColor(255, 255, 255));
}

// Palettes saved by an editor on a Mac: CR line breaks, which alone part a tag's name from its
// attributes, the standard one in UTF-8 and the extended one in UTF-16 with a byte-order mark.
QByteArray withMacLineBreaks(QByteArray text)
{
    // Line feeds go first, then the space after the tag name, then each space that follows a
    // closing quote. So <color name="HintText" active="1;2;3;4" has a CR before name and another
    // before active, with no space left between them.
    text.replace("\n", "\r");
    text.replace("<color ", "<color\r");
    text.replace("\" ", "\"\r");
    return text;
}

// The parameter is true for a zip theme and false for a folder theme.
class MacPalettes : public ::testing::TestWithParam<bool> {};

TEST_P(MacPalettes, palettes_with_cr_line_breaks_in_utf8_or_utf16_give_their_colours)
{
    StyleTest::ResourceFolder resources;
    const QByteArray standard =
        withMacLineBreaks(paletteDocument({standardElement(QStringLiteral("Window"), 10, 20, 30)}));
    // The encoding named in the text is changed too, so that the declaration agrees with the
    // UTF-16 bytes built below.
    const QString extendedText = QString::fromUtf8(withMacLineBreaks(paletteDocument(
                                                       {QStringLiteral("name=\"HintText\" active=\"1;2;3;4\"")})))
                                     .replace(QStringLiteral("UTF-8"), QStringLiteral("UTF-16"));
    // The bytes FF FE mark little-endian order, so the loop appends the low byte of each code unit
    // before the high one: "<" becomes 3C 00. Appending single chars keeps the zero bytes, which
    // would end a C string.
    QByteArray extended("\xff\xfe");
    for (const QChar c : extendedText)
        extended += char(c.unicode() & 0xff), extended += char(c.unicode() >> 8);
    const bool zipped = GetParam();
    if (zipped)
        ASSERT_TRUE(resources.addZipTheme(QStringLiteral("Mac.zip"), {{QStringLiteral("Standard.palette"), standard},
                                                                      {QStringLiteral("Extended.palette"), extended}}));
    else
        resources.addFolderTheme(QStringLiteral("Mac"), {{QStringLiteral("Standard.palette"), standard},
                                                         {QStringLiteral("Extended.palette"), extended}});
    std::unique_ptr<QStyle> style(StyleManager::createStyle(QStringLiteral("Mac")));
    ASSERT_TRUE(zipped ? typeOf(style) == typeid(ZipStyle) : typeOf(style) == typeid(LoadableStyle));
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        EXPECT_EQ(style->standardPalette().color(group, QPalette::Window), QColor(10, 20, 30)) << group;
    // The fourth number of "1;2;3;4" is the alpha value.
    EXPECT_EQ(static_cast<TavnoStyle*>(style.get())->extendedPalette().getColor(Skin::HintText, Qt::red),
              QColor(1, 2, 3, 4));
    style.reset();
    QPixmapCache::clear();
}

// The generator turns the parameter into a readable suffix, so the two runs are told apart as
// folder and zip.
INSTANTIATE_TEST_SUITE_P(Themes, MacPalettes, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "zip" : "folder"); });

// The cases sit on both sides of two limits, 8192 pixels a side and 4096 x 4096 = 16777216 pixels
// in all. 8193 x 2 has only 16386 pixels but too long a side; 4097 x 4096 = 16781312 has short
// enough sides but too many pixels.
TEST(ThemePictures, a_picture_larger_than_a_theme_needs_is_not_read_and_said_once)
{
    StyleTest::ResourceFolder resources;
    const struct {
        QSize size;
        bool read;
    } cases[] = {{QSize(8192, 2), true},     {QSize(2, 8192), true},  {QSize(4096, 4096), true},
                 {QSize(8193, 2), false},    {QSize(2, 8193), false}, {QSize(4097, 4096), false},
                 {QSize(5000, 5000), false}};
    // The archive needs a palette at its root to become a zip style, and without one "$/" would
    // not lead to its pictures.
    std::vector<ZipEntry> entries{
        {QStringLiteral("Standard.palette"), paletteDocument({standardElement(QStringLiteral("Window"), 1, 2, 3)})}};
    for (const auto& c : cases) {
        const QString name = QStringLiteral("skin/%1x%2.png").arg(c.size.width()).arg(c.size.height());
        const QByteArray png = pngOf(Qt::cyan, c.size);
        // Repeated calls with the same theme name must add to the folder, since the loop below
        // reads all the pictures from it.
        resources.addFolderTheme(QStringLiteral("Large"), {{name, png}});
        entries.push_back({name, png});
    }
    // A name that holds a place marker of the note itself is named as it is.
    resources.addFolderTheme(QStringLiteral("Large"), {{QStringLiteral("skin/100%2 wide.png"), pngOf(Qt::cyan, QSize(8193, 2))}});
    ASSERT_TRUE(resources.addZipTheme(QStringLiteral("Large.zip"), entries));
    // Held until the end of the test because "$/" paths resolve only while a zip theme exists.
    const std::unique_ptr<QStyle> zipTheme(ZipStyle::create(QStringLiteral("Large")));
    ASSERT_NE(zipTheme, nullptr);
    for (const QString& prefix : {resources.styles() + QStringLiteral("/Large/"), QStringLiteral("$/")}) {
        for (const auto& c : cases) {
            const QString path = prefix + QStringLiteral("skin/%1x%2.png").arg(c.size.width()).arg(c.size.height());
            // A new catcher for each path, so the count below is for one picture. Two rounds of
            // reading and measuring make four calls, which may leave one message between them.
            StyleTest::MessageCatcher messages;
            for (int twice = 0; twice < 2; ++twice) {
                const QImage image = readThemeImage(path);
                // A null image reports a size of 0 x 0, while QSize() is the invalid -1 x -1, so
                // the null case is mapped by hand.
                EXPECT_EQ(image.isNull() ? QSize() : image.size(), c.read ? c.size : QSize()) << path.toStdString();
                EXPECT_EQ(themeImageSize(path), c.read ? c.size : QSize()) << path.toStdString();
            }
            if (c.read) {
                EXPECT_TRUE(messages.messages().isEmpty()) << path.toStdString();
            } else {
                ASSERT_EQ(messages.messages().size(), 1) << path.toStdString();
                EXPECT_TRUE(messages.messages()[0].startsWith(QStringLiteral("Theme file %1 not read: ").arg(path)))
                    << messages.messages()[0].toStdString();
            }
        }
    }
    // This picture is not among the cases of the loop, so its one note is still to come.
    const QString marked = resources.styles() + QStringLiteral("/Large/skin/100%2 wide.png");
    StyleTest::MessageCatcher messages;
    EXPECT_TRUE(readThemeImage(marked).isNull());
    ASSERT_EQ(messages.messages().size(), 1);
    // The expected text is joined with + because a chained arg() would take the "%2" in the file
    // name for a place marker and put a number there.
    EXPECT_EQ(messages.messages()[0].toStdString(),
              (QStringLiteral("Theme file ") + marked +
               QStringLiteral(" not read: its 8193 x 2 pixels are more than a theme's picture has\n"))
                  .toStdString());
}

// The create functions of the two classes return null when there is no such theme, whereas
// StyleManager::createStyle falls back to the default style.
TEST(FolderTheme, a_missing_theme_or_themes_folder_is_no_folder_theme)
{
    {
        StyleTest::ResourceFolder resources;
        EXPECT_EQ(LoadableStyle::create(QStringLiteral("Any")), nullptr);
        EXPECT_EQ(ZipStyle::create(QStringLiteral("Any")), nullptr);
        resources.addFolderTheme(QStringLiteral("Present"));
        // Theme names are matched by case, so "present" does not find the folder "Present".
        EXPECT_EQ(LoadableStyle::create(QStringLiteral("present")), nullptr);
        // The folder was added without files, so its existence alone is enough for a theme.
        std::unique_ptr<LoadableStyle> present(LoadableStyle::create(QStringLiteral("Present")));
        EXPECT_NE(present, nullptr);
    }
}

} // namespace
