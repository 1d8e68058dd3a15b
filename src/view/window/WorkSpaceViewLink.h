#pragma once

// The view's side of the work space binding: the one implementation of the work space's view
// interface, which also makes the adapters through which document-side tools and filters
// receive the image window's input. initWorkSpaceView() registers it; the program calls it at
// start-up and tests before they bind a work space. GUI thread only.

namespace Tavno::DataView {

// Registers the view with the work space (once; later calls do nothing).
void initWorkSpaceView();

} // namespace Tavno::DataView
