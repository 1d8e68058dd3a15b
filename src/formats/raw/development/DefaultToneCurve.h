#pragma once

namespace Tavno::Document::FileFormat {

constexpr int kDefaultToneEntries = 1025;

// The default tone table of scene-referred data: rises from 0 at entry 0 to 1 at entry 1024.
extern const float kDefaultToneTable[kDefaultToneEntries];

// v looked up in the table with linear interpolation between entries, in single precision:
// f = v * 1024, k = f truncated and limited to 0 .. 1023, (1 - r) table[k] + r table[k + 1].
// v must be a number.
float DefaultTone(float v);

} // namespace Tavno::Document::FileFormat
