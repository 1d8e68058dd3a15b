/*
 * Computes an MD5 digest over input that may arrive in pieces of any length. The context carries
 * the running state, the message length in bits and the bytes of an unfinished block from call to
 * call. MD5Init must come first, then any number of updates, then MD5Final, which pads the message
 * through MD5Update itself. The context is zeroed at the end, so another message needs MD5Init
 * again.
 */
#include "colour/MD5.h"

#include <cstring>

namespace Tavno::CMM {

namespace {

constexpr std::uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};

// One row per round; the four shifts of a row repeat through its 16 steps.
constexpr int kShift[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

// n must lie between 1 and 31, since a shift by 32 is undefined. The table above stays within 4 to
// 23.
inline std::uint32_t Rotl(std::uint32_t x, int n)
{
    return (x << n) | (x >> (32 - n));
}

void Transform(std::uint32_t state[4], const unsigned char block[64])
{
    std::uint32_t x[16];
    // Words are built low byte first, so the digest does not depend on the host's byte order or on
    // the alignment of the input.
    for (int i = 0; i < 16; ++i)
        x[i] = std::uint32_t(block[4 * i]) | (std::uint32_t(block[4 * i + 1]) << 8)
            | (std::uint32_t(block[4 * i + 2]) << 16) | (std::uint32_t(block[4 * i + 3]) << 24);

    std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    for (int i = 0; i < 64; ++i) {
        const int round = i / 16;
        std::uint32_t f;
        int g;
        switch (round) {
        case 0:
            f = (b & c) | (~b & d);
            g = i;
            break;
        case 1:
            f = (d & b) | (~d & c);
            // Each round visits all 16 words in its own order. This one starts with words 1, 6 and
            // 11.
            g = (5 * i + 1) & 15;
            break;
        case 2:
            f = b ^ c ^ d;
            g = (3 * i + 5) & 15;
            break;
        default:
            f = c ^ (b | ~d);
            g = (7 * i) & 15;
            break;
        }
        const std::uint32_t t = d;
        d = c;
        c = b;
        b = b + Rotl(a + f + kSine[i] + x[g], kShift[round][i & 3]);
        a = t;
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

} // namespace

void MD5Init(MD5_CTX* ctx)
{
    ctx->state[0] = 0x67452301;
    ctx->state[1] = 0xefcdab89;
    ctx->state[2] = 0x98badcfe;
    ctx->state[3] = 0x10325476;
    ctx->count[0] = ctx->count[1] = 0;
    std::memset(ctx->buffer, 0, sizeof ctx->buffer);
}

void MD5Update(MD5_CTX* ctx, unsigned char* input, unsigned int length)
{
    if (length == 0)
        return;
    // The low six bits of the byte count tell how full the buffer is.
    unsigned int index = (ctx->count[0] >> 3) & 63;
    const std::uint32_t bits = length << 3;
    ctx->count[0] += bits;
    // A sum smaller than what was added has wrapped, which carries into the high word. The three
    // bits lost by length << 3 are added separately below.
    if (ctx->count[0] < bits)
        ++ctx->count[1];
    ctx->count[1] += length >> 29;

    unsigned int i = 0;
    const unsigned int room = 64 - index;
    if (length >= room) {
        std::memcpy(ctx->buffer + index, input, room);
        Transform(ctx->state, ctx->buffer);
        // With 60 bytes buffered and 100 arriving, 4 complete the buffer, 64 are hashed straight
        // from the input and 32 are kept.
        for (i = room; i + 63 < length; i += 64)
            Transform(ctx->state, input + i);
        index = 0;
    }
    if (length > i)
        std::memcpy(ctx->buffer + index, input + i, length - i);
}

void MD5Final(unsigned char digest[16], MD5_CTX* ctx)
{
    unsigned char bits[8];
    // The length is saved before padding, because MD5Update counts the padding too.
    for (int i = 0; i < 4; ++i) {
        bits[i] = static_cast<unsigned char>(ctx->count[0] >> (8 * i));
        bits[i + 4] = static_cast<unsigned char>(ctx->count[1] >> (8 * i));
    }
    const unsigned int index = (ctx->count[0] >> 3) & 63;
    // Padding fills up to byte 56 of a block, leaving 8 for the length. It is at least one byte:
    // 55 buffered bytes need 1, while 56 need 64 and spill into another block.
    const unsigned int padLength = index < 56 ? 56 - index : 120 - index;
    unsigned char padding[64] = {0x80};
    MD5Update(ctx, padding, padLength);
    MD5Update(ctx, bits, 8);
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 4; ++k)
            digest[4 * i + k] = static_cast<unsigned char>(ctx->state[i] >> (8 * k));
    std::memset(ctx, 0, sizeof *ctx);
}

} // namespace Tavno::CMM
