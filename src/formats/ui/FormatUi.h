#pragma once

namespace Tavno::Document::FileFormat {

// Registers the save-option panels, the stand-in open and save dialogs and the panels'
// resources with the format framework. Call once from main, after the application object
// exists and before worker threads run (a static library's self-registration would be dropped
// by the linker).
void initFormatUi();

} // namespace Tavno::Document::FileFormat
