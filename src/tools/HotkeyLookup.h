#pragma once

// The tools' way to the program's hot-key actions. The hot-key list lives in the main window
// (above the tools), so the tools look actions up through this one seam: the application
// registers its look-up once at start-up; until then, and after it registers null, every
// look-up answers null. Tools call findHotkey on the GUI thread when they build their command
// menus (the quick-selection brush, the shape selection tools); tests register stubs.

class QAction;

namespace Tavno {

// Gives the action registered under a command name ("Clear select", "Deselect", ...), or null.
using HotkeyLookup = QAction* (*)(const char* name);

// Registers the look-up (null unregisters). GUI thread, before tools build their menus.
void setHotkeyLookup(HotkeyLookup lookup);
HotkeyLookup hotkeyLookup();

// The registered look-up's answer for the name; null without a look-up or for a null name.
QAction* findHotkey(const char* name);

} // namespace Tavno
