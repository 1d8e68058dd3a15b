#pragma once

class QUrl;
class QWidget;

namespace Tavno {

// Opens an address in the system's web browser. When none can be started (no browser or
// desktop opener installed, as on a bare Linux machine), the user is told so in a message box
// over `parent` that shows the address as selectable text, instead of nothing happening.
// Returns whether a browser took the address. GUI thread only.
bool openInBrowser(QWidget* parent, const QUrl& url);

} // namespace Tavno
