#include "app/MattecoreMain.h"
#include "app/base/StandardStreams.h"

// Before every other initialiser of the program, not at the start of main: one of them opens the
// storage's swap file, which took the number of a closed standard stream.
__attribute__((constructor(101))) static void openStreamsFirst() { Tavno::openClosedStandardStreams(); }

int main(int argc, char** argv) { return Tavno::runMattecore(argc, argv); }
