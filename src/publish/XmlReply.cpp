#include "publish/XmlReply.h"

#include <QDomDocument>
#include <QXmlStreamReader>

namespace Tavno {
namespace Publish {

bool SetXmlReply(QDomDocument& document, const QString& text, QString* message, int* line, int* column)
{
    // No service's reply declares a document type. Without one, no entity can expand to
    // markup, so every element of the document stands as a tag in the text.
    const int doctype = text.indexOf(QLatin1String("<!DOCTYPE"));
    if (doctype >= 0) {
        *message = QStringLiteral("a document type declaration is not accepted");
        *line = text.leftRef(doctype).count(QLatin1Char('\n')) + 1;
        *column = doctype - text.lastIndexOf(QLatin1Char('\n'), doctype);
        document.clear();
        return false;
    }
    // The stream reader keeps its open elements in a list of its own, so it measures the depth
    // without recursing.
    QXmlStreamReader reader(text);
    int depth = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement && ++depth > kMaxXmlDepth) {
            *message = QStringLiteral("elements nested deeper than %1 levels").arg(kMaxXmlDepth);
            *line = int(reader.lineNumber());
            *column = int(reader.columnNumber());
            document.clear();
            return false;
        }
        if (token == QXmlStreamReader::EndElement)
            --depth;
    }
    // Where the stream reader stopped early, the rest was not measured: the document reader
    // gets it only when it holds too few tags to nest that deep.
    if (reader.hasError() && reader.error() != QXmlStreamReader::PrematureEndOfDocumentError &&
        depth + text.midRef(int(reader.characterOffset())).count(QLatin1Char('<')) > kMaxXmlDepth) {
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
