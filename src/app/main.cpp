#include "app/MattecoreMain.h"

int main(int argc, char** argv) { return Tavno::runMattecore(argc, argv); }
