/*
 * Splits stored history texts at their marks and turns them into what the user reads. Display runs
 * the whole path: ParseInfoText cuts off the user tag, ParseTranslate separates source from
 * context, Translate looks the pair up, and argument 1 takes the same two steps before it replaces
 * "%1". FlipText builds on Display. Apart from one constant default context nothing is kept
 * between calls, so the result depends on the text passed in and the translations installed.
 */
#include "document/history/HistoryText.h"

#include <QCoreApplication>

namespace Tavno::Document {

namespace {

const QString& defaultContext()
{
    static const QString context = QStringLiteral("UndoRedo");
    return context;
}

const QLatin1String kMainContextMark("{TC}");
const QLatin1String kFirstArgumentMark("{TT1}");
const QLatin1String kUserTagMark("{UT}");

} // namespace

bool HistoryText::ParseTranslate(const QString& text, QString& context, QString& source, int argument)
{
    if (text.isEmpty()) {
        source.clear();
        context = defaultContext();
        return false;
    }

    if (argument > 0) {
        const QString open = QStringLiteral("{TT%1}").arg(argument);
        const QString close = QStringLiteral("{/TT%1}").arg(argument);
        const int i = text.indexOf(open);
        if (i < 0)
            return false;
        // Marks are measured, not assumed one digit long, so arguments 10 and above parse
        // like the others. The closing mark is looked for after the opening one.
        const int start = i + open.size();
        const int e = text.indexOf(close, start);
        if (e < 0)
            return false;
        // With argument 1, "{TT1}Layer{TC1}Panel{/TT1}" gives the segment "Layer{TC1}Panel", hence
        // the source "Layer" and the context "Panel".
        const QString segment = text.mid(start, e - start);
        const QString contextMark = QStringLiteral("{TC%1}").arg(argument);
        const int c = segment.indexOf(contextMark);
        if (c >= 0) {
            source = segment.left(c);
            context = segment.mid(c + contextMark.size());
        } else {
            source = segment;
            context = defaultContext();
        }
        return true;
    }

    // The main text ends where the first argument begins, so its context never takes in the
    // argument segments that follow it.
    const int t = text.indexOf(kFirstArgumentMark);
    // "Move %1{TC}Tools{TT1}Layer{/TT1}" is cut to "Move %1{TC}Tools", which gives the source
    // "Move %1" and the context "Tools".
    const QString part = t < 0 ? text : text.left(t);
    const int c = part.indexOf(kMainContextMark);
    if (c >= 0) {
        source = part.left(c);
        context = part.mid(c + kMainContextMark.size());
    } else {
        source = part;
        context = defaultContext();
    }
    return true;
}

QString HistoryText::ParseInfoText(const QString& text, bool beforeUserTag)
{
    if (text.isEmpty())
        return QString();
    const int i = text.indexOf(kUserTagMark);
    if (i < 0)
        return beforeUserTag ? text : QString();
    return beforeUserTag ? text.left(i) : text.mid(i + kUserTagMark.size());
}

void HistoryText::ClearUserTag(QString& undoText)
{
    const int i = undoText.indexOf(kUserTagMark);
    if (i < 0)
        return;
    // The search starts past the mark, because from i it would find the mark's own brace and
    // remove nothing. "Crop{UT}ab{TT1}x{/TT1}" loses "{UT}ab" and keeps its argument segment.
    int j = undoText.indexOf(QLatin1Char('{'), i + kUserTagMark.size());
    if (j < 0)
        j = undoText.size();
    undoText.remove(i, j - i);
}

QString HistoryText::Translate(const QString& context, const QString& source)
{
    // Qt 5 looks translations up by UTF-8 keys.
    return QCoreApplication::translate(context.toUtf8().constData(), source.toUtf8().constData());
}

QString HistoryText::Display(const QString& undoText)
{
    // The tag goes first, so that neither the main context nor an argument can take in text from
    // it.
    const QString main = ParseInfoText(undoText, true);
    QString context;
    QString source;
    ParseTranslate(main, context, source, 0);
    QString shown = Translate(context, source);
    // The placeholder is looked for in the translated text, since that is where arg() fills it in.
    // If the segment of argument 1 is missing, "%1" stays visible.
    if (shown.contains(QLatin1String("%1"))) {
        QString argumentContext;
        QString argumentSource;
        if (ParseTranslate(main, argumentContext, argumentSource, 1))
            shown = shown.arg(Translate(argumentContext, argumentSource));
    }
    return shown;
}

QString HistoryText::FlipText(bool canFlip, bool flipUndoes, const QString& currentViewText,
                              const QString& alternateViewText)
{
    if (!canFlip)
        return QCoreApplication::translate("UndoRedo", "Flip State");
    const QString format = flipUndoes ? QCoreApplication::translate("UndoRedo", "Undo %1")
                                      : QCoreApplication::translate("UndoRedo", "Redo %1");
    const QString& text = flipUndoes ? currentViewText : alternateViewText;
    return format.arg(QStringLiteral("- ") + Display(text));
}

} // namespace Tavno::Document
