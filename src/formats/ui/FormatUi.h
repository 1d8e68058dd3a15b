#pragma once

namespace Tavno::Document::FileFormat {

// Registers the save-option panels and their resources with the format framework (the open
// and save dialogs come from the file dialog). Call once from main, after the application
// object exists and before worker threads run (a static library's self-registration would be
// dropped by the linker).
void initFormatUi();

} // namespace Tavno::Document::FileFormat
