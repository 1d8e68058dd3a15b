#pragma once

#include <QString>
#include <QUrl>

namespace Tavno::Files {

// The absolute path on this machine that a "file" URL from another program names, or an empty
// string when it names none: a host other than this one, a relative path, a query or fragment
// (which the path would silently lose), or a NUL, which the system would take as the end of a
// shorter name.
QString DroppedLocalPath(const QUrl& url);

} // namespace Tavno::Files
