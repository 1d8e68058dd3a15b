#pragma once

#include <QCursor>

namespace Tavno::DataStorage {

// The cursor as it must be handed to a widget on a screen of the device pixel ratio: a pixmap
// cursor made for an unscaled screen is enlarged to the ratio, its hot spot with it, so that it
// covers as much of the widget as on an unscaled screen. Shape cursors, cursors already made at
// the ratio and platforms that scale cursors themselves keep theirs. Conversions are kept for
// reuse (a bounded number). GUI thread only.
QCursor ScreenCursor(const QCursor& cursor, qreal ratio);

} // namespace Tavno::DataStorage
