#pragma once

#include <QByteArray>
#include <QString>

namespace Tavno {
namespace Publish {

// Percent-encoding of UTF-8 for request addresses and form bodies: every byte but letters,
// digits, "-", ".", "_" and "~" as %XX. A path keeps its "/".
QString EncodeValue(const QString& value);
QString EncodePath(const QString& path);

} // namespace Publish
} // namespace Tavno
