#pragma once

namespace Tavno {

// A desktop session manager that goes away (it crashed, or was restarted) breaks the program's
// connection to it. libICE's default answer to that is exit(1), which ended the program with every
// unsaved document and no question. Installed before the application connects: the broken
// connection is then only closed, and the program runs on until the user or the X server ends it.
void keepRunningWhenSessionManagerGoes();

} // namespace Tavno
