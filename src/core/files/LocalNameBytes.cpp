#include "core/files/LocalNameBytes.h"

#include <QFile>

namespace Tavno::Files {

bool QtHoldsLocalName(const QByteArray& bytes) { return QFile::encodeName(QFile::decodeName(bytes)) == bytes; }

} // namespace Tavno::Files
