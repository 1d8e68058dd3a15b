#pragma once

namespace Tavno {

// Opens /dev/null on each of standard input, output and error that is closed, as some desktop
// launchers start programs. Left closed, the next files opened (the swap file, the X
// connection, the log, a saved picture) took those numbers, and whatever a library or the log
// wrote to standard error went into them. To be called before anything opens a file: before the
// program's static initialisers, one of which opens the swap file.
void openClosedStandardStreams();

} // namespace Tavno
