#pragma once

namespace Tavno::DataStorage {
class PixelPlane;
}

namespace Tavno::Document::FileFormat {

// Divides the colour channels of a plane read from a file whose alpha is associated
// (ExtraSamples 1: colours stored already multiplied by their alpha) by that alpha, so that the
// plane holds straight colours as every other reader gives them. Integer samples are rounded to
// the nearest value and limited to full; float colours are limited to 1. A pixel of alpha 0
// keeps its colours. A plane without Alpha is left alone.
void unassociateAlpha(Tavno::DataStorage::PixelPlane& plane);

} // namespace Tavno::Document::FileFormat
