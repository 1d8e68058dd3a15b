#pragma once

namespace Tavno::Document::FileFormat {

// Makes the registry build the RAW readers instead of their placeholders: called once at
// start-up, before any registry is built (the RAW library sits above the registry).
void RegisterRawFormats();

} // namespace Tavno::Document::FileFormat
