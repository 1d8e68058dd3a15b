#pragma once

// The merged image of a transparent RGB file is composed over white (Photoshop's convention;
// ImageMagick and psd-tools take the white back out when they read it): colours are stored
// matted, alpha as it is.

#include <cstdint>

namespace Tavno::DataStorage {
class PixelPlane;
}

namespace Tavno::Document::FileFormat {

// c over white by alpha a, rounded to the nearest sample: max - (max - c) a / max.
std::uint8_t MatteOverWhite(std::uint8_t c, std::uint8_t a);
std::uint16_t MatteOverWhite(std::uint16_t c, std::uint16_t a);
float MatteOverWhite(float c, float a);

// Takes the white out of a plane's Red, Green and Blue where 0 < alpha < max, as the readers
// of the format do: max - (max - s) max / a, rounded and clamped; alpha 0 keeps the stored
// colour. Planes without Alpha or of other element types are left as they are.
void UnmatteWhite(Tavno::DataStorage::PixelPlane& plane);

} // namespace Tavno::Document::FileFormat
