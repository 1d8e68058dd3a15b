#pragma once

namespace Tavno::DataStorage {
class PixelPlane;
}

namespace Tavno::Document::FileFormat {

// Replaces every channel of the plane by the image turned or mirrored as the TIFF/EXIF
// Orientation code says (1 upright, 2 mirrored left to right, 3 turned 180 degrees, 4
// mirrored top to bottom, 5 transposed, 6 turned 90 degrees clockwise, 7 transposed across
// the other diagonal, 8 turned 90 degrees counter-clockwise). 1 leaves the plane untouched;
// any other code rebuilds it unchanged. The profile and palette are kept; channels of
// another element type than the plane's come out zero.
//
// Readers of every format turn their planes upright with it; the RAW development's
// CameraSensor::Rotate is this turn.
void orientPlane(Tavno::DataStorage::PixelPlane& plane, unsigned short orientation);

} // namespace Tavno::Document::FileFormat
