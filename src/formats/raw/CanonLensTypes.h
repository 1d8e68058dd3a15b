#pragma once

#include <list>

namespace Tavno::Document::FileFormat {

// A Canon maker note's "LensType" id as the minimum and maximum focal length and their maximum
// apertures; empty for unknown ids. CR2 (Cr2FileStruct::GetLensType) and CRW read the same ids.
std::list<float> canonLensType(unsigned int id);

} // namespace Tavno::Document::FileFormat
