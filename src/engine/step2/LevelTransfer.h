#pragma once

namespace Tavno::DataStorage {

class PixelPlane;

// dst becomes the half-size plane of src (floor(W / 2) x floor(H / 2), every channel of src,
// src's element type, no profile): coarse pixel (x', y') is the 3 x 3 binomial mean of the block
// centred on (2x' + 1, 2y' + 1), a missing right or lower neighbour repeating the centre. Float
// channels are filtered; the Alpha channel (and any channel of another element type) keeps
// the new plane's zeros. Progress: the running step-2 thread's, one step per visited tile.
void coarsenPyramidLevel(PixelPlane& dst, const PixelPlane& src);

} // namespace Tavno::DataStorage
