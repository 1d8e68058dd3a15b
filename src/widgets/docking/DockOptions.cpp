/*
 * Holds the out-of-line base destructor that derived zone records run last.
 */
#include "widgets/docking/DockOptions.h"

namespace Tavno::GUI {

DockOptions::~DockOptions() = default;

} // namespace Tavno::GUI
