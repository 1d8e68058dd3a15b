#include "publish/XmlReply.h"

#include "core/files/XmlDocumentText.h"

#include <QDomDocument>
#include <QXmlStreamReader>

namespace Tavno {
namespace Publish {

namespace {

bool refuseAt(QDomDocument& document, const QString& text, int offset, const QString& reason, QString* message,
              int* line, int* column)
{
    *message = reason;
    *line = text.leftRef(offset).count(QLatin1Char('\n')) + 1;
    *column = offset - text.lastIndexOf(QLatin1Char('\n'), offset);
    document.clear();
    return false;
}

} // namespace

bool SetXmlReply(QDomDocument& document, const QString& text, QString* message, int* line, int* column)
{
    // No service's reply declares a document type. Without one, no entity can expand to
    // markup, so every element of the document stands as a tag in the text.
    const int doctype = text.indexOf(QLatin1String("<!DOCTYPE"));
    if (doctype >= 0)
        return refuseAt(document, text, doctype, QStringLiteral("a document type declaration is not accepted"), message,
                        line, column);
    // The stream reader compares each attribute of a tag with all before it: a million of
    // them in one tag kept it busy for hours.
    const int crowded = Files::CrowdedXmlTag(text, kMaxXmlAttributePairs);
    if (crowded >= 0)
        return refuseAt(document, text, crowded, QStringLiteral("elements with too many attributes"), message, line,
                        column);
    // The stream reader keeps its open elements in a list of its own, so it measures the depth
    // without recursing.
    QXmlStreamReader reader(text);
    int depth = 0;
    int nodes = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const bool tooDeep = ++depth > kMaxXmlDepth;
            nodes += 1 + reader.attributes().size();
            if (tooDeep || nodes > kMaxXmlNodes) {
                *message = tooDeep ? QStringLiteral("elements nested deeper than %1 levels").arg(kMaxXmlDepth)
                                   : QStringLiteral("more than %1 elements and attributes").arg(kMaxXmlNodes);
                *line = int(reader.lineNumber());
                *column = int(reader.columnNumber());
                document.clear();
                return false;
            }
        }
        if (token == QXmlStreamReader::EndElement)
            --depth;
    }
    // Where the stream reader stopped early, the rest was not measured: the document reader
    // gets it only when it holds too few tags to nest that deep and too few tags and
    // attributes (each needs a '=') to pass the count.
    const QStringRef rest = text.midRef(int(reader.characterOffset()));
    if (reader.hasError() && reader.error() != QXmlStreamReader::PrematureEndOfDocumentError &&
        (depth + rest.count(QLatin1Char('<')) > kMaxXmlDepth ||
         nodes + rest.count(QLatin1Char('<')) + rest.count(QLatin1Char('=')) > kMaxXmlNodes)) {
        *message = reader.errorString();
        *line = int(reader.lineNumber());
        *column = int(reader.columnNumber());
        document.clear();
        return false;
    }
    return document.setContent(text, false, message, line, column);
}

} // namespace Publish
} // namespace Tavno
