#pragma once

namespace Tavno::DataStorage {
class PixelPlane;
}

namespace Tavno::Document::FileFormat {

// The development state of camera sensor data and its steps. Readers of other formats use its
// orientation step to turn their images upright.
class CameraSensor {
public:
    // Replaces every channel of the plane by the image turned or mirrored as the TIFF/EXIF
    // Orientation code says (1 upright, 2 mirrored left to right, 3 turned 180 degrees, 4
    // mirrored top to bottom, 5 transposed, 6 turned 90 degrees clockwise, 7 transposed across
    // the other diagonal, 8 turned 90 degrees counter-clockwise). 1 leaves the plane untouched;
    // any other code rebuilds it unchanged. The profile and palette are kept; channels of
    // another element type than the plane's come out zero.
    static void Rotate(Tavno::DataStorage::PixelPlane& plane, unsigned short orientation);
};

} // namespace Tavno::Document::FileFormat
