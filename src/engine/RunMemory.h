#pragma once

#include <QString>

#include <cstdint>

namespace Tavno {

// What a masking run of an image takes beside the tiles the document already holds, from its
// pixel count: the engine's own buffers (region maps, the graph of regions and its solution,
// the clustering's samples), which cannot go to the swap file, and the tiles it writes, which
// can. Measured over pictures from smooth to finely textured, the buffers come to 15 to 60
// bytes a pixel; the reservation takes the middle, and the memory watch of the run covers a
// picture that needs more.
class RunMemory {
public:
    static constexpr std::uint64_t kEngineBytesPerPixel = 32;
    static constexpr std::uint64_t kTileBytesPerPixel = 28;
    // Tiles a run holds locked at once on all threads: below this the tile store cannot work.
    static constexpr std::uint64_t kTileMinimum = std::uint64_t(256) << 20;

    static std::uint64_t engineBytes(std::uint64_t pixels) { return pixels * kEngineBytesPerPixel; }
    static std::uint64_t tileBytes(std::uint64_t pixels) { return pixels * kTileBytesPerPixel; }
    // The tile memory a run of that many pixels cannot do without: what it locks at once, or
    // all its tiles and a little more for a small image.
    static std::uint64_t tileMinimum(std::uint64_t pixels)
    {
        const std::uint64_t small = tileBytes(pixels) + (std::uint64_t(32) << 20);
        return small < kTileMinimum ? small : kTileMinimum;
    }

    // Why a run of that many pixels cannot be done here, as a sentence for the user that says
    // what it needs: more memory than the budget, or more room for the swap file than the
    // temporary folder `swapFolder` has. The run's tiles beyond what tile memory can still
    // hold (the budget beside the engine's buffers, at most the tile store's cap, less what the
    // open documents fill) go to the swap file. Empty when it fits.
    static QString refusal(std::uint64_t pixels, const QString& swapFolder);
    // The bytes of a run's tiles that would go to the swap file.
    static std::uint64_t swapBytes(std::uint64_t pixels);
    // The message of a run that ran out of memory on its way.
    static QString outOfMemoryText();
    // The message of a run that ended because the swap file in `swapFolder` could not grow,
    // with the system's reason (an errno value).
    static QString swapFailureText(const QString& swapFolder, int error);
    // A number of bytes as the user reads it ("5.2 GB").
    static QString sizeText(std::uint64_t bytes);
};

} // namespace Tavno
