#include "core/files/XmlDocumentText.h"

#include <QRegularExpression>
#include <QTextCodec>

namespace Tavno::Files {

namespace {

QTextCodec* documentCodec(const QByteArray& bytes, bool& known)
{
    known = true;
    if (QTextCodec* marked = QTextCodec::codecForUtfText(bytes, nullptr))
        return marked;
    if (bytes.size() >= 2 && bytes.at(0) == '\0' && bytes.at(1) == '<')
        return QTextCodec::codecForName("UTF-16BE");
    if (bytes.size() >= 2 && bytes.at(0) == '<' && bytes.at(1) == '\0')
        return QTextCodec::codecForName("UTF-16LE");
    static const QRegularExpression declaration(
        QStringLiteral("^<\\?xml\\s[^>]*?encoding\\s*=\\s*[\"']([^\"']*)[\"']"));
    const QRegularExpressionMatch match = declaration.match(QString::fromLatin1(bytes.left(512)));
    if (!match.hasMatch())
        return QTextCodec::codecForName("UTF-8");
    QTextCodec* named = QTextCodec::codecForName(match.captured(1).toLatin1());
    known = named != nullptr;
    return named;
}

} // namespace

bool DecodeXmlDocument(const QByteArray& bytes, QString& text)
{
    bool known = false;
    QTextCodec* codec = documentCodec(bytes, known);
    if (!known || !codec)
        return false;
    QTextCodec::ConverterState state;
    text = codec->toUnicode(bytes.constData(), bytes.size(), &state);
    // The decoder marks what it cannot decode with the replacement character; a document that
    // holds one of its own before such a byte ends a little earlier.
    if (state.invalidChars > 0) {
        const int bad = text.indexOf(QChar(QChar::ReplacementCharacter));
        if (bad >= 0)
            text.truncate(bad);
    }
    return true;
}

int CrowdedXmlTag(const QString& text, qint64 most)
{
    int start = -1;
    qint64 equals = 0;
    qint64 pairs = 0;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('<')) {
            start = i;
            equals = 0;
        } else if (c == QLatin1Char('=') && start >= 0) {
            // This attribute is compared with each one before it in the tag.
            pairs += equals++;
            if (pairs > most)
                return start;
        }
    }
    return -1;
}

} // namespace Tavno::Files
