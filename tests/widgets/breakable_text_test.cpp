// Names made breakable for a message box: nothing changes where the text has room or breaks of
// its own; elsewhere the added breaks leave no stretch wider than a box's text column and never
// part a character from its surrogate half or its accents.
#include "WidgetsTestSupport.h"
#include "widgets/BreakableText.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QTextBoundaryFinder>

#include <gtest/gtest.h>

namespace {

const QChar kBreak(0x200B);

QString repeated(const QString& unit, int times)
{
    QString text;
    for (int i = 0; i < times; ++i)
        text += unit;
    return text;
}

TEST(BreakableText, text_with_room_or_breaks_of_its_own_is_kept)
{
    WidgetsTest::application();
    // Ideographs and emoji may be broken between any two of them.
    const QString cases[] = {QString(),
                             QStringLiteral("photo.jpg"),
                             QString(8, QLatin1Char('W')),
                             repeated(QStringLiteral("word "), 60),
                             repeated(QStringLiteral("dir/"), 80),
                             repeated(QStringLiteral("\u65E5\u672C"), 100),
                             repeated(QString::fromUcs4(U"\U0001F600"), 120)};
    for (const QString& text : cases)
        EXPECT_EQ(Tavno::GUI::breakableText(text), text) << text.toStdString();
}

TEST(BreakableText, a_long_stretch_is_parted_between_whole_characters)
{
    WidgetsTest::application();
    const QFontMetricsF metrics(QApplication::font("QMessageBox"));
    // Letters, accented letters and letters outside the basic plane (surrogate pairs).
    const QString cases[] = {QString(300, QLatin1Char('W')), repeated(QStringLiteral("\u0416"), 200),
                             repeated(QStringLiteral("e\u0301"), 150), repeated(QString::fromUcs4(U"\U0001D400"), 150),
                             QStringLiteral("a b ") + QString(120, QLatin1Char('m'))};
    for (const QString& text : cases) {
        const QString result = Tavno::GUI::breakableText(text);
        EXPECT_NE(result, text) << text.toStdString();
        EXPECT_EQ(QString(result).remove(kBreak), text) << text.toStdString();
        // Each added break stands where the original has a character boundary.
        QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
        int original = 0;
        for (const QChar c : result) {
            if (c == kBreak) {
                graphemes.setPosition(original);
                EXPECT_TRUE(graphemes.isAtBoundary()) << text.toStdString() << " at " << original;
            } else {
                ++original;
            }
        }
        // No piece between breaks is wider than the narrowest text column of a message box.
        QTextBoundaryFinder lines(QTextBoundaryFinder::Line, result);
        int start = 0;
        while (start < result.size()) {
            lines.setPosition(start);
            int end = lines.toNextBoundary();
            if (end < 0)
                end = result.size();
            EXPECT_LE(metrics.horizontalAdvance(result.mid(start, end - start).remove(kBreak)), 220.0)
                << text.toStdString();
            start = end;
        }
    }
}

} // namespace
