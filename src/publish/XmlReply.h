#pragma once

#include <QString>

class QDomDocument;

namespace Tavno {
namespace Publish {

// Elements nested deeper than this make a reply unreadable. The document tree is built and torn
// down by recursion, so a reply of some hundred thousand nested elements would end the program.
constexpr int kMaxXmlDepth = 256;

// QDomDocument::setContent (without namespace processing) for an XML reply, refused with a
// message, line and column before any tree is built when its elements nest deeper than
// kMaxXmlDepth or it declares a document type (whose entities could nest them deeper still).
bool SetXmlReply(QDomDocument& document, const QString& text, QString* message, int* line, int* column);

} // namespace Publish
} // namespace Tavno
