// Damaged themes: archives cut off or with flipped bytes and palette files cut off or with
// numbers out of range give the default style or the built-in palette, silently.
#include "StyleTestSupport.h"
#include "app/style/StyleManager.h"
#include "app/style/TavnoStyle.h"
#include "app/style/ZipStyle.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPixmapCache>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>

namespace {

using namespace Tavno::Style;
using StyleTest::paletteDocument;
using StyleTest::standardElement;

// Must match the Window numbers the tests write into their palettes (10;20;30) and differ from the
// built-in colour, so that a single colour tells which palette was used.
const QColor kThemeWindow(10, 20, 30);
const QColor kBuiltInWindow(224, 224, 224);

// Returns the bytes of an intact archive for the tests to damage. The source file goes directly
// into the given folder, beside "Styles" and not in it, so it does not lie among the themes.
QByteArray goodArchive(const QString& folder)
{
    QImage image(9, 9, QImage::Format_ARGB32);
    image.fill(QColor(40, 50, 60));
    QBuffer png;
    png.open(QIODevice::WriteOnly);
    image.save(&png, "PNG");
    const QString path = folder + QStringLiteral("/source.zip");
    EXPECT_TRUE(StyleTest::writeZip(
        path, {{QStringLiteral("Standard.palette"), paletteDocument({standardElement(QStringLiteral("Window"), 10, 20, 30)})},
               {QStringLiteral("Extended.palette"), paletteDocument({QStringLiteral("name=\"HintText\" active=\"1;2;3;4\"")})},
               {QStringLiteral("skin/palette-button-tint.png"), png.data()}}));
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// Builds the theme from `bytes` and checks it is the default style or a zip style, and that
// using it crashes nothing and says nothing. With `exact`, a zip style has the archive's or the
// built-in Window; otherwise (a flipped byte may change a number that still reads) its palette
// holds valid opaque colours.
void expectSilentFallback(StyleTest::ResourceFolder& resources, const QByteArray& bytes, const std::string& what,
                          bool exact)
{
    // Each call overwrites the same Broken.zip. A failed assertion here or below leaves only this
    // helper; the caller's loop goes on with its next case.
    ASSERT_TRUE(StyleTest::writeFile(resources.styles() + QStringLiteral("/Broken.zip"), bytes));
    // Installed before the style is created, so that messages sent while the archive is being
    // opened count too.
    StyleTest::MessageCatcher messages;
    std::unique_ptr<QStyle> style(StyleManager::createStyle(QStringLiteral("Broken")));
    ASSERT_NE(style, nullptr) << what;
    const QColor window = style->standardPalette().color(QPalette::Active, QPalette::Window);
    // typeid compares the exact dynamic type, so a zip style cannot pass for the plain default
    // style in the else branch, nor can another derived class.
    if (typeid(*style) == typeid(ZipStyle)) {
        if (exact)
            EXPECT_TRUE(window == kThemeWindow || window == kBuiltInWindow) << what << " " << window.name().toStdString();
        // Ends before PlaceholderText, which Qt by default derives from the text colour with a
        // lowered alpha, so the check for opaque colours would not hold there.
        for (int role = 0; role < QPalette::PlaceholderText; ++role) {
            const QColor color = style->standardPalette().color(QPalette::Active, QPalette::ColorRole(role));
            EXPECT_TRUE(color.isValid() && color.alpha() == 255) << what << " role " << role;
        }
        // Without this a pixmap cached under the same name could be returned in place of the one
        // in this archive.
        QPixmapCache::clear();
        QPixmap image;
        static_cast<TavnoStyle*>(style.get())->getPixmap("skin/palette-button-tint.png", image);
        // A failed open is accepted. When it succeeds the whole entry is read, so that damage far
        // into its data is reached as well.
        QFile extended(QStringLiteral("$/Extended.palette"));
        if (extended.open(QIODevice::ReadOnly))
            extended.readAll();
    } else {
        EXPECT_TRUE(typeid(*style) == typeid(TavnoStyle)) << what;
        EXPECT_EQ(window, kBuiltInWindow) << what;
    }
    // Destroyed before the messages are looked at, so anything said during destruction is caught
    // too.
    style.reset();
    QPixmapCache::clear();
    // Qt's image reader warns about a damaged image itself (the program's log drops warnings);
    // the theme code says nothing.
    const QStringList ours = messages.messages().filter(QRegularExpression(QStringLiteral("^(?!libpng )")));
    EXPECT_TRUE(ours.isEmpty()) << what << ": " << ours.join(QLatin1Char('\n')).toStdString();
}

class DamagedThemes : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Styles need the application, and this runs before the test body creates its
        // ResourceFolder, which would otherwise be the first to make it.
        StyleTest::application();
        // The application palette a theme starts from is the built-in one.
        StyleManager::applyStyle(StyleManager::createStyle(QStringLiteral("TavnoStyle")));
    }
};

TEST_F(DamagedThemes, archives_cut_at_any_length_fall_back_silently)
{
    StyleTest::ResourceFolder resources;
    const QByteArray good = goodArchive(resources.path());
    // An empty archive would let the loop below run zero times and pass.
    ASSERT_GT(good.size(), 200);
    // Tries every length near both ends, where a zip file has its first header and its closing
    // directory, and every seventh between: 62, 63, 64, 71, 78. Length 0 gives an empty file.
    for (int length = 0; length < good.size(); length += (length < 64 || length > good.size() - 64) ? 1 : 7)
        expectSilentFallback(resources, good.left(length), "cut at " + std::to_string(length), true);
    // The loop stops one byte short of the full length, so the undamaged archive is run here.
    expectSilentFallback(resources, good, "whole", true);
}

TEST_F(DamagedThemes, archives_with_flipped_bytes_fall_back_silently)
{
    StyleTest::ResourceFolder resources;
    const QByteArray good = goodArchive(resources.path());
    // The fixed seed repeats the same damage on each run, so a reported position or round can be
    // reproduced.
    QRandomGenerator random(2024);
    for (int position = 0; position < good.size(); ++position) {
        QByteArray bad = good;
        // Flips exactly one bit, so the byte always changes: 0x50 with bit 3 flipped becomes 0x58.
        bad[position] = char(bad.at(position) ^ char(1 << random.bounded(8)));
        expectSilentFallback(resources, bad, "bit flipped at " + std::to_string(position), false);
    }
    for (int round = 0; round < 40; ++round) {
        QByteArray bad = good;
        // Positions may repeat and a random value may equal the old one, so a round changes at
        // most eight bytes.
        for (int i = 0; i < 8; ++i)
            bad[random.bounded(bad.size())] = char(random.bounded(256));
        expectSilentFallback(resources, bad, "bytes scrambled, round " + std::to_string(round), false);
    }
}

TEST_F(DamagedThemes, cut_off_palettes_and_numbers_out_of_range_keep_the_built_in_colours)
{
    StyleTest::ResourceFolder resources;
    const QByteArray palette = paletteDocument({standardElement(QStringLiteral("Window"), 10, 20, 30)});
    // Every length that ends before the root element closes.
    for (int length = 0; length < palette.lastIndexOf('>'); ++length) {
        // The longest cut ends in "</palette" without its ">". The Window element is complete by
        // then, yet its colour must not be taken: a palette counts only as a whole.
        resources.addFolderTheme(QStringLiteral("Cut"), {{QStringLiteral("Standard.palette"), palette.left(length)}});
        StyleTest::MessageCatcher messages;
        std::unique_ptr<QStyle> style(StyleManager::createStyle(QStringLiteral("Cut")));
        EXPECT_EQ(style->standardPalette().color(QPalette::Window), kBuiltInWindow) << length;
        EXPECT_TRUE(messages.messages().isEmpty()) << length;
    }
    // One number too long for 64 bits, one just above 255, one negative, and 2^32, which cut down
    // to 32 bits would be 0 and pass as the valid colour 10;20;0.
    for (const char* value : {"99999999999999999999999;20;30", "256;20;30", "10;-5;30", "10;20;4294967296"}) {
        const QString element =
            QStringLiteral("name=\"Window\" active=\"%1\" inactive=\"%1\" disabled=\"%1\"").arg(QLatin1String(value));
        // The extended palette gets the same bad numbers with a valid alpha appended, such as
        // "256;20;30;255", so only the colour part is out of range.
        resources.addFolderTheme(QStringLiteral("Huge"), {{QStringLiteral("Standard.palette"), paletteDocument({element})},
                                                          {QStringLiteral("Extended.palette"),
                                                           paletteDocument({QStringLiteral("name=\"HintText\" active=\"%1;255\"")
                                                                                .arg(QLatin1String(value))})}});
        StyleTest::MessageCatcher messages;
        std::unique_ptr<QStyle> style(StyleManager::createStyle(QStringLiteral("Huge")));
        EXPECT_EQ(style->standardPalette().color(QPalette::Window), kBuiltInWindow) << value;
        EXPECT_TRUE(style->standardPalette().color(QPalette::Window).isValid()) << value;
        // Red is passed in and white expected, so the built-in colour cannot be confused with the
        // colour handed over.
        EXPECT_EQ(static_cast<TavnoStyle*>(style.get())->extendedPalette().getColor(Skin::HintText, Qt::red),
                  QColor(255, 255, 255))
            << value;
        EXPECT_TRUE(messages.messages().isEmpty()) << value << messages.messages().join(QLatin1Char(' ')).toStdString();
    }
}

} // namespace
