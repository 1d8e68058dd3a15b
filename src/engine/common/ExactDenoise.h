#pragma once

namespace Tavno::DataStorage {
class PixelPlane;
class ProgressData;
} // namespace Tavno::DataStorage

namespace Tavno {

// The engine's denoising of an 8-bit plane: the extended-box blur of deviation 1, three passes of
// the taps 1/6, 4/6, 1/6 along each axis, each pass repeating its own input's edge element
// beyond the edges, as the float blur does it, but in integers, rounded once, half up. Float
// sums running along a row or down a column round differently when the picture is mirrored or
// transposed; these sums are exact, so a turned picture gives the turned result. Every colour,
// alpha, mask and user channel of 8 bits is blurred, bands of rows side by side, one channel
// after the other; the same bytes on any thread count. False when cancelled (the plane is then
// as it was, but for the channels already done). Other element types go to the float blur.
bool exactDenoise(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress);

} // namespace Tavno
