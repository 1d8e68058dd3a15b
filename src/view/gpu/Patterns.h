#pragma once

// The repeating background patterns of the viewport: 64 x 64 textures of format 7 with
// addressing repeat, that tile seamlessly. A current context is needed.

#include <QColor>

namespace Tavno::GPU {

class cTexture2D;

// Squares of s x s texels (s the largest power of two not above the cell size, at most 32),
// the one at the origin in the second colour.
void GenerateChess(cTexture2D& texture, int cellSize, const QColor& first, const QColor& second);
// Stripes s texels wide (at most 16) parallel to the line x = y.
void GenerateDiagonal(cTexture2D& texture, int cellSize, const QColor& first, const QColor& second);

} // namespace Tavno::GPU
