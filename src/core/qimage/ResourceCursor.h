#pragma once

#include <QCursor>

namespace Tavno::DataStorage {

// The cursor of the pixmap ":/cursors/<name>" (or ":/cursors/Resources/<name>") with its hot
// spot; the arrow cursor, after a critical message, when neither exists. GUI thread only.
QCursor LoadResourceCursor(const char* name, int hotX, int hotY);

} // namespace Tavno::DataStorage
