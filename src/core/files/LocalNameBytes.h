#pragma once

#include <QByteArray>

namespace Tavno::Files {

// Whether the text Qt makes of these bytes of a file's name (QFile::decodeName) encodes back to
// the same bytes. A name another program wrote in another encoding (Latin-1 bytes on a UTF-8
// system) reads with U+FFFD in their place: a file opened or written by that text is another
// file, or none.
bool QtHoldsLocalName(const QByteArray& bytes);

} // namespace Tavno::Files
