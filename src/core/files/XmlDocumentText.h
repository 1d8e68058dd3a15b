#pragma once

#include <QByteArray>
#include <QString>

namespace Tavno::Files {

// The text of an XML document's bytes, decoded as the XML stream reader decodes them: by a
// byte-order mark, as UTF-16 where the first '<' has a zero byte beside it, else by the
// declaration's encoding (UTF-8 when it names none). A byte the encoding cannot decode ends
// the text there, where the stream reader would have stopped. False when the declaration
// names an encoding this system lacks. A reader given the text as a QString keeps to it and
// ignores the declaration.
bool DecodeXmlDocument(const QByteArray& bytes, QString& text);

// The offset of the first '<' of text at which the XML stream reader has compared more than
// `most` pairs of attributes, or -1. It compares each attribute of a tag with all before it, so
// their number costs its square (a million in one tag took hours). Each '=' after a '<' counts
// as an attribute of its tag until the next '<': an attribute value holds no '<', so all of a
// tag's attributes lie there.
int CrowdedXmlTag(const QString& text, qint64 most);

} // namespace Tavno::Files
