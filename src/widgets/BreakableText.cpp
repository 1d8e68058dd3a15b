#include "widgets/BreakableText.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QTextBoundaryFinder>

namespace Tavno::GUI {

namespace {

// Far less than the narrowest text column a message box lays out, on any screen it fits.
constexpr qreal kWidestStretch = 200.0;
const QChar kBreak(0x200B);

} // namespace

QString breakableText(const QString& text)
{
    const QFontMetricsF metrics(QApplication::font("QMessageBox"));
    if (metrics.horizontalAdvance(text) <= kWidestStretch)
        return text;
    QTextBoundaryFinder lines(QTextBoundaryFinder::Line, text);
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    QString result;
    result.reserve(text.size() + text.size() / 8);
    int stretchStart = 0;
    qreal stretch = 0.0;
    int at = 0;
    while (at < text.size()) {
        graphemes.setPosition(at);
        const int next = graphemes.toNextBoundary();
        const int end = next < 0 ? int(text.size()) : next;
        if (at > stretchStart) {
            lines.setPosition(at);
            if (lines.isAtBoundary()) {
                stretchStart = at;
                stretch = 0.0;
            }
        }
        const QString grapheme = text.mid(at, end - at);
        const qreal advance = metrics.horizontalAdvance(grapheme);
        if (at > stretchStart && stretch + advance > kWidestStretch) {
            result += kBreak;
            stretchStart = at;
            stretch = 0.0;
        }
        result += grapheme;
        stretch += advance;
        at = end;
    }
    return result;
}

} // namespace Tavno::GUI
