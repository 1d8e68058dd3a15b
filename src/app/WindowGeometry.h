#pragma once

class QByteArray;
class QSettings;
class QString;
class QWidget;

namespace Tavno {

// QWidget::restoreGeometry, and then the window's frame put back where the stored data had it.
// Qt keeps the title bar on the screen by moving a window whose top lies less than a title
// bar's height (20 pixels) below the screen's top; without a window manager there is no title
// bar, so that window came back 20 pixels lower on every start. A maximised or full-screen
// window, a frame that lies on no screen, and data that do not decode keep Qt's own result.
// Returns restoreGeometry's result.
bool restoreWindowGeometry(QWidget* window, const QByteArray& stored);

// The same from the settings' key (in the store's current group): nothing when the key is
// missing; a value that is no sound geometry is removed, logged once, and the window keeps
// the geometry it has. True when the stored geometry was applied.
bool restoreStoredGeometry(QWidget* window, QSettings& store, const QString& key);

} // namespace Tavno
