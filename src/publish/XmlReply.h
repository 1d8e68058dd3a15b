#pragma once

#include <QString>

class QDomDocument;

namespace Tavno {
namespace Publish {

// Elements nested deeper than this make a reply unreadable. The document tree is built and torn
// down by recursion, so a reply of some hundred thousand nested elements would end the program.
constexpr int kMaxXmlDepth = 256;
// Elements and attributes of a reply together. Each costs the document tree some two hundred
// bytes: a reply of 16 MB of empty elements held 900 MB.
constexpr int kMaxXmlNodes = 1 << 20;
// Pairs of attributes of one element that reading a reply may compare, over all its elements:
// each attribute is compared with all before it in its element.
constexpr qint64 kMaxXmlAttributePairs = qint64(1) << 24;

// QDomDocument::setContent (without namespace processing) for an XML reply, refused with a
// message, line and column before any tree is built when its elements nest deeper than
// kMaxXmlDepth, when it holds more than kMaxXmlNodes elements and attributes, when its
// elements' attributes pass kMaxXmlAttributePairs (Files::CrowdedXmlTag), or when it declares
// a document type (whose entities could nest them deeper still).
bool SetXmlReply(QDomDocument& document, const QString& text, QString* message, int* line, int* column);

} // namespace Publish
} // namespace Tavno
