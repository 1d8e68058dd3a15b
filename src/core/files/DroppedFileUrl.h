#pragma once

#include <QString>
#include <QUrl>

namespace Tavno::Files {

// The absolute path on this machine that a "file" URL from another program names, or an empty
// string when it names none: a host other than this one, a relative path, a query or fragment
// (which the path would silently lose), or a NUL, which the system would take as the end of a
// shorter name.
QString DroppedLocalPath(const QUrl& url);

// Whether the text DroppedLocalPath gives names the very file the URL's bytes name: an escaped
// name that is not in the system's encoding is decoded with U+FFFD in place of its bytes.
bool DroppedPathIsExact(const QUrl& url);

} // namespace Tavno::Files
