#pragma once

namespace Tavno::DataView {

// Registers the view's compiled-in resources (the tools' cursors under
// ":/cursors/Resources/"); once, on first use. GUI thread.
void InitViewResources();

} // namespace Tavno::DataView
