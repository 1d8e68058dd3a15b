#pragma once

namespace Tavno::Document::FileFormat {

// The PSD writer's record of one layer, filled by the PSD finaliser. Empty until the PSD
// format is written.
struct PSDLayerStruct { };

} // namespace Tavno::Document::FileFormat
