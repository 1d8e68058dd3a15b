/*
 * Rewrites source rows without padding as destination rows a pitch apart, halves a level by
 * averaging bytes, and tests whether a buffer holds one colour. The three public functions share
 * no state and do not call each other. Offsets come from the size, the format's pixel size and the
 * pitch without a bounds check, so the caller must supply buffers that are large enough. Whole
 * 32-bit texels go through small word helpers that keep alpha in the top byte.
 */
#include "view/gpu/TexturePixels.h"

#include <QtGlobal>

#include <cstring>

namespace Tavno::GPU {

namespace {

// Copying through memcpy lets p have any alignment and avoids reading bytes through a pointer of
// another type.
inline std::uint32_t Load32(const unsigned char* p)
{
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

inline void Store32(unsigned char* p, std::uint32_t v)
{
    std::memcpy(p, &v, 4);
}

// A 32-bit texel is stored as the little-endian word 0xAARRGGBB (bytes B, G, R, A).
inline std::uint32_t Argb(unsigned a, unsigned r, unsigned g, unsigned b)
{
    return std::uint32_t(a) << 24 | std::uint32_t(r) << 16 | std::uint32_t(g) << 8 | std::uint32_t(b);
}

} // namespace

// A supported pair returns from inside its case; every other pair breaks out to the fatal call at
// the end, even when the size is empty. Bytes between the end of a row's pixels and dstPitch are
// left as they were.
void ConvertTexture(void* destination, eTexFormat dstFormat, int dstPitch, const void* source,
                    const Detail::SizeT<int>& size, eTexFormat srcFormat)
{
    const auto* s = static_cast<const unsigned char*>(source);
    auto* d = static_cast<unsigned char*>(destination);
    const int w = size.width, h = size.height;
    const int srcPitch = w * TexPixelSize(srcFormat);
    auto rows = [&](auto&& pixel) {
        for (int y = 0; y < h; ++y) {
            const unsigned char* sr = s + std::ptrdiff_t(y) * srcPitch;
            unsigned char* dr = d + std::ptrdiff_t(y) * dstPitch;
            for (int x = 0; x < w; ++x)
                pixel(sr, dr, x);
        }
    };
    if (dstFormat == eTexFmt_A8R8G8B8) {
        switch (srcFormat) {
        case eTexFmt_A8:
            // Alpha-only pixels become white with that alpha: 0x80 gives 0x80FFFFFF.
            rows([](const unsigned char* sr, unsigned char* dr, int x) { Store32(dr + 4 * x, 0x00FFFFFFu | std::uint32_t(sr[x]) << 24); });
            return;
        case eTexFmt_L8:
            rows([](const unsigned char* sr, unsigned char* dr, int x) { Store32(dr + 4 * x, Argb(255, sr[x], sr[x], sr[x])); });
            return;
        case eTexFmt_A8L8:
            rows([](const unsigned char* sr, unsigned char* dr, int x) {
                const unsigned l = sr[2 * x], a = sr[2 * x + 1];
                Store32(dr + 4 * x, Argb(a, l, l, l));
            });
            return;
        case eTexFmt_X8R8G8B8:
            // In place with matching pitches the colour bytes are already where they belong, so
            // only byte 3 of each texel is written.
            if (s == d && dstPitch == srcPitch) {
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x)
                        d[std::ptrdiff_t(y) * dstPitch + 4 * x + 3] = 255;
                return;
            }
            // The OR makes the texel opaque whatever the unused top byte held.
            rows([](const unsigned char* sr, unsigned char* dr, int x) { Store32(dr + 4 * x, Load32(sr + 4 * x) | 0xFF000000u); });
            return;
        default: break;
        }
    } else if (dstFormat == eTexFmt_A8L8) {
        switch (srcFormat) {
        case eTexFmt_L8:
            rows([](const unsigned char* sr, unsigned char* dr, int x) {
                dr[2 * x] = sr[x];
                dr[2 * x + 1] = 255;
            });
            return;
        case eTexFmt_A8:
            rows([](const unsigned char* sr, unsigned char* dr, int x) {
                dr[2 * x] = 255;
                dr[2 * x + 1] = sr[x];
            });
            return;
        default: break;
        }
    }
    qFatal("Unsupported convertion texture format (source: %d, destination: %d)\n", int(srcFormat), int(dstFormat));
}

// Sizes halve rounding down, so an odd last row or column is not read: a source 5 wide gives 2
// texels from columns 0 to 3. A 1 x 1 or empty source writes nothing.
void GenMipMap(void* destination, int dstPitch, const void* source, const Detail::SizeT<int>& srcSize, eTexFormat format)
{
    const int bpp = TexPixelSize(format);
    const auto* s = static_cast<const unsigned char*>(source);
    auto* d = static_cast<unsigned char*>(destination);
    const int w = srcSize.width, h = srcSize.height;
    const int srcPitch = w * bpp;
    if (w >= 2 && h >= 2) {
        for (int y = 0; y < h / 2; ++y) {
            const unsigned char* r0 = s + std::ptrdiff_t(2 * y) * srcPitch;
            const unsigned char* r1 = r0 + srcPitch;
            unsigned char* dr = d + std::ptrdiff_t(y) * dstPitch;
            for (int x = 0; x < w / 2; ++x)
                for (int k = 0; k < bpp; ++k) {
                    const int a = (2 * x) * bpp + k, b = a + bpp;
                    // The sum of four bytes is at most 1020 and the shift truncates: 1, 2, 2, 2
                    // sum to 7 and give 1. Alpha is averaged like the other bytes and does not
                    // weight the colours.
                    dr[x * bpp + k] = static_cast<unsigned char>((r0[a] + r0[b] + r1[a] + r1[b]) >> 2);
                }
        }
    } else if (w == 1) {
        // With one column, pairs are taken down the rows; here the added 1 rounds halves up, so 1
        // and 2 give 2.
        for (int y = 0; y < h / 2; ++y)
            for (int k = 0; k < bpp; ++k)
                d[std::ptrdiff_t(y) * dstPitch + k] =
                    static_cast<unsigned char>((s[(2 * y) * srcPitch + k] + s[(2 * y + 1) * srcPitch + k] + 1) >> 1);
    } else if (h == 1) {
        for (int x = 0; x < w / 2; ++x)
            for (int k = 0; k < bpp; ++k)
                d[x * bpp + k] = static_cast<unsigned char>((s[(2 * x) * bpp + k] + s[(2 * x + 1) * bpp + k] + 1) >> 1);
    }
}

// The first pixel's alpha picks the test: when it is not zero, all pixels must equal the first;
// when it is zero, all must have zero alpha and only then do their colours matter. key is written
// only for a result other than 0, so on 0 the caller's value stays.
int CheckMonotone(std::uint32_t& key, const void* pixels, const Detail::SizeT<int>& size, eTexFormat format)
{
    const auto* p = static_cast<const unsigned char*>(pixels);
    const std::size_t n = std::size_t(size.width > 0 ? size.width : 0) * std::size_t(size.height > 0 ? size.height : 0);
    // An empty or negative size counts as not uniform, which also keeps p[0] from being read.
    if (n == 0)
        return 0;
    switch (format) {
    case eTexFmt_A8:
    case eTexFmt_L8: {
        const unsigned char v = p[0];
        for (std::size_t i = 1; i < n; ++i)
            if (p[i] != v)
                return 0;
        // Luminance has no alpha and counts as opaque, so it never gives a negative result: 0x40
        // gives key 0xFF404040.
        if (format == eTexFmt_L8) {
            key = Argb(255, v, v, v);
            return 1;
        }
        // The colour bits of an alpha-only key stay zero, unlike the white that ConvertTexture
        // writes: 0x80 gives 0x80000000.
        key = std::uint32_t(v) << 24;
        return v != 0 ? 1 : -1;
    }
    case eTexFmt_A8L8: {
        const unsigned char l = p[0], a = p[1];
        if (a != 0) {
            for (std::size_t i = 1; i < n; ++i)
                if (p[2 * i] != l || p[2 * i + 1] != a)
                    return 0;
            key = Argb(a, l, l, l);
            return 1;
        }
        bool equal = true;
        for (std::size_t i = 1; i < n; ++i) {
            if (p[2 * i + 1] != 0)
                return 0;
            equal = equal && p[2 * i] == l;
        }
        // Kept as the cache has always keyed it: red and green from the second pixel.
        const unsigned second = n > 1 ? p[2] : l;
        // Luminances 10 and 20, both with zero alpha, give key 0x0014140A and result -2; with
        // equal luminances the three colour bytes agree.
        key = Argb(0, second, second, l);
        return equal ? -1 : -2;
    }
    case eTexFmt_X8R8G8B8:
    case eTexFmt_A8R8G8B8: {
        const std::uint32_t first = Load32(p);
        if ((first >> 24) != 0) {
            for (std::size_t i = 1; i < n; ++i)
                if (Load32(p + 4 * i) != first)
                    return 0;
            key = first;
            return 1;
        }
        bool equal = true;
        for (std::size_t i = 1; i < n; ++i) {
            const std::uint32_t v = Load32(p + 4 * i);
            if ((v >> 24) != 0)
                return 0;
            equal = equal && v == first;
        }
        // Transparent buffers with differing colours all share this one key, whatever their pixels
        // hold.
        key = equal ? first : 0x00FFFFFFu;
        return equal ? -1 : -2;
    }
    default: return 0;
    }
}

} // namespace Tavno::GPU
