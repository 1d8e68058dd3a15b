#pragma once

namespace Tavno::Document::FileFormat {

// The producing program's name that the writers put into their files (PNG tEXt "Software",
// EXIF "Software", Radiance "SOFTWARE=").
extern const char* const TavnoSoftware;

} // namespace Tavno::Document::FileFormat
