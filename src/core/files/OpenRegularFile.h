#pragma once

class QFile;
class QString;

namespace Tavno::Files {

// Opens `file` (whose name is set) read-only, refusing anything but a regular file (links are
// followed). A named pipe in a folder the user browses would otherwise hold the reader that
// opens it until some other program writes to it. On failure `reason` (when given) holds the
// system's reason, translated.
bool OpenRegularFile(QFile& file, QString* reason = nullptr);

} // namespace Tavno::Files
