/*
 * Fills a 64 x 64 texture texel by texel from a function of x and y that picks one of two colours
 * by testing a single bit, s, of the coordinates.
 */
#include "view/gpu/Patterns.h"

#include "view/gpu/Texture2D.h"

#include <cstdint>
#include <cstring>

namespace Tavno::GPU {

namespace {

int PatternStep(int cellSize, int limit)
{
    // Doubling stops at the largest power of two that fits: 20 gives 16, and anything below 2
    // gives 1.
    int p = 1;
    while (p * 2 <= cellSize)
        p *= 2;
    return p < limit ? p : limit;
}

template <class Pick>
void Generate(cTexture2D& texture, Pick pick)
{
    texture.Init(64, 64, eTexFmt_A8R8G8B8, eTexAddr_Repeat, false, eTexFilter_Nearest, eTexFilter_Nearest);
    sTexLockInfo lock;
    if (!texture.Lock(lock, false))
        return;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const std::uint32_t texel = pick(x, y);
            std::memcpy(lock.data + std::ptrdiff_t(y) * lock.pitch + 4 * x, &texel, 4);
        }
    texture.Unlock(lock);
}

} // namespace

void GenerateChess(cTexture2D& texture, int cellSize, const QColor& first, const QColor& second)
{
    const int s = PatternStep(cellSize, 32);
    const std::uint32_t a = first.rgba(), b = second.rgba();
    Generate(texture, [=](int x, int y) { return ((x & s) == 0) != ((y & s) == 0) ? a : b; });
}

void GenerateDiagonal(cTexture2D& texture, int cellSize, const QColor& first, const QColor& second)
{
    const int s = PatternStep(cellSize, 16);
    const std::uint32_t a = first.rgba(), b = second.rgba();
    // The 63 keeps the sum from going negative at x = 63, y = 0. With s = 16, (0, 0) gives 63, bit
    // set, second colour; (16, 0) gives 47, bit clear, first colour.
    Generate(texture, [=](int x, int y) { return ((63 + y - x) & s) != 0 ? b : a; });
}

} // namespace Tavno::GPU
