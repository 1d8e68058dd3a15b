// Random reads, writes, fills and copies over every element type, odd sizes and offsets,
// checked against a flat array per channel.
#include "core/convert/ConvertMemory.h"
#include "core/datachannel/DataChannel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

using namespace Tavno::DataStorage;
using Tavno::Detail::PointT;
using Tavno::Detail::Rect;
using Tavno::Detail::Region;

namespace {

// The reference the channel is compared with: rows from top to bottom without padding, e bytes per
// element, starting as zeros like a new channel.
struct Model {
    int type;
    int e;
    int w;
    int h;
    std::vector<unsigned char> bytes;

    // A negative type is a code for the sizes 1, 2, 4 and 8 (-3 gives 1 << 2 = 4), a positive one
    // is the size itself. The field e has to stay declared before bytes, whose size is computed
    // from it.
    Model(int t, int width, int height)
        : type(t), e(t < 0 ? 1 << (-t - 1) : t), w(width), h(height), bytes(size_t(width) * height * e, 0) {}
    // No bounds check here: callers clip to the channel first.
    unsigned char* at(int x, int y) { return bytes.data() + (size_t(y) * w + x) * e; }
};

// Writes one element of the type's size to out. Floating point values are thousandths from 0 to 1;
// other types get consecutive bytes, so a start of 2 with three bytes gives 2, 3, 4.
void randomValue(std::mt19937& rng, int type, unsigned char* out)
{
    const int e = type < 0 ? 1 << (-type - 1) : type;
    if (type == -3) {
        const float v = float(rng() % 1001) / 1000.0f;
        std::memcpy(out, &v, 4);
    } else if (type == -4) {
        const double v = double(rng() % 1001) / 1000.0;
        std::memcpy(out, &v, 8);
    } else {
        // Few distinct values so that uniform tiles arise.
        const unsigned char b = static_cast<unsigned char>(rng() % 3 == 0 ? 0 : rng() % 4);
        for (int k = 0; k < e; ++k)
            out[k] = static_cast<unsigned char>(b + k);
    }
}

// Corners reach up to 40 pixels past the channel, so a rectangle may be clipped on any side or
// miss the channel altogether. Right and bottom are exclusive, and the + 1 keeps even equal
// corners from giving an empty rectangle.
Rect randomRect(std::mt19937& rng, int w, int h)
{
    std::uniform_int_distribution<int> xs(-40, w + 40), ys(-40, h + 40);
    int l = xs(rng), r = xs(rng), t = ys(rng), b = ys(rng);
    if (l > r)
        std::swap(l, r);
    if (t > b)
        std::swap(t, b);
    return {l, t, r + 1, b + 1};
}

// Reads the whole channel back and compares it byte for byte. The 0xCD filling makes pixels that
// the read left out show up as differences. A failed assertion returns from this helper alone, so
// the caller has to ask for it.
void expectEqual(const DataChannel& ch, Model& m, const char* what, int it)
{
    std::vector<unsigned char> got(m.bytes.size(), 0xCD);
    getData(ch, ch.rect(), got.data(), unsigned(m.w * m.e));
    ASSERT_EQ(got, m.bytes) << what << " #" << it << " type " << m.type;
}

} // namespace

TEST(DataChannelRandom, operations_agree_with_a_flat_array)
{
    // The fixed seed repeats the same operations on each run of a build, so a failure can be
    // reproduced.
    std::mt19937 rng(4242);
    // Four numeric types and one opaque element of three bytes; twenty rounds give each of them
    // four channels.
    const int types[] = {-1, -2, -3, -4, 3};
    for (int round = 0; round < 20; ++round) {
        const int type = types[round % 5];
        const int w = 1 + int(rng() % 260), h = 1 + int(rng() % 200);
        DataChannel ch({w, h}, type);
        Model m(type, w, h);
        const int e = m.e;
        for (int it = 0; it < 60; ++it) {
            // 0 writes a buffer, 1 fills, 2 and 3 copy from another channel, 4 checks a snapshot
            // and 5 checks uniformity. Copies under 3 may change the type, but opaque elements
            // stay with their own, as they have no conversion.
            const int op = int(rng() % 6);
            const Rect r = randomRect(rng, w, h);
            // The model is changed only within this part, while the channel gets the unclipped
            // rectangle and has to clip by itself.
            const Rect inside = r & ch.rect();
            if (op == 0) {
                // setData: outside pixels are skipped, the buffer stays addressed from r's corner.
                std::vector<unsigned char> buf(size_t(r.width()) * r.height() * e);
                for (size_t k = 0; k < buf.size(); k += size_t(e))
                    randomValue(rng, type, &buf[k]);
                setData(ch, r, buf.data(), unsigned(r.width() * e));
                if (!inside.isEmpty())
                    for (int y = inside.top; y < inside.bottom; ++y)
                        for (int x = inside.left; x < inside.right; ++x)
                            std::memcpy(m.at(x, y), &buf[(size_t(y - r.top) * r.width() + (x - r.left)) * e], size_t(e));
            } else if (op == 1) {
                // Eight bytes hold the largest element used here.
                unsigned char v[8];
                randomValue(rng, type, v);
                ch.fillRect(r, v);
                if (!inside.isEmpty())
                    for (int y = inside.top; y < inside.bottom; ++y)
                        for (int x = inside.left; x < inside.right; ++x)
                            std::memcpy(m.at(x, y), v, size_t(e));
            } else if (op == 2 || op == 3) {
                // Copy from a random other channel, possibly of another type.
                const int stype = (op == 2 || type > 0) ? type : types[rng() % 4];
                const int sw = 1 + int(rng() % 260), sh = 1 + int(rng() % 200);
                DataChannel src({sw, sh}, stype);
                Model sm(stype, sw, sh);
                std::vector<unsigned char> buf(sm.bytes.size());
                for (size_t k = 0; k < buf.size(); k += size_t(sm.e))
                    randomValue(rng, stype, &buf[k]);
                // Half of the sources hold a single value. The buffer is given the same value, so
                // the setData below writes over uniform tiles what they already hold.
                if (rng() % 2) {
                    unsigned char v[8];
                    randomValue(rng, stype, v);
                    src.fillRect(src.rect(), v);
                    for (size_t k = 0; k < buf.size(); k += size_t(sm.e))
                        std::memcpy(&buf[k], v, size_t(sm.e));
                }
                setData(src, src.rect(), buf.data(), unsigned(sw * sm.e));
                sm.bytes = buf;
                // Sometimes on the tile grid so that whole tiles are shared.
                const bool aligned = rng() % 3 == 0;
                // The aligned case starts at the source's corner and may reach up to 63 pixels
                // past its right edge. Its target is a multiple of 64, and with x at -64 the first
                // column of tiles falls outside the channel.
                const Rect sr = aligned ? Rect{0, 0, sw + int(rng() % 64), sh} : randomRect(rng, sw, sh);
                const PointT<int> p = aligned ? PointT<int>{64 * int(rng() % 3) - 64, 64 * int(rng() % 2)}
                                              : PointT<int>{int(rng() % (w + 60)) - 30, int(rng() % (h + 60)) - 30};
                ch.copy(src, sr, p);
                // Each source pixel moves by the same offset, and clipping doesn't shift the rest:
                // with sr.left at -10 and p.x at 0, source column 0 lands in column 10.
                for (int y = sr.top; y < sr.bottom; ++y) {
                    for (int x = sr.left; x < sr.right; ++x) {
                        const int dx = x - sr.left + p.x, dy = y - sr.top + p.y;
                        if (x < 0 || y < 0 || x >= sw || y >= sh || dx < 0 || dy < 0 || dx >= w || dy >= h)
                            continue;
                        // One element at a time through the library's own conversion, so this
                        // checks which pixels arrive where and not the conversion arithmetic.
                        convertMemory(m.at(dx, dy), sm.at(x, y), type, stype, 1);
                    }
                }
            } else if (op == 4) {
                // A copy of the channel must not change when the original is written.
                DataChannel snapshot(ch);
                // Kept apart because the model takes the fill further down, while the snapshot
                // must still show these bytes.
                const std::vector<unsigned char> before = m.bytes;
                unsigned char v[8];
                randomValue(rng, type, v);
                ch.fillRect(r, v);
                Model sm(type, w, h);
                sm.bytes = before;
                expectEqual(snapshot, sm, "snapshot", it);
                if (!inside.isEmpty())
                    for (int y = inside.top; y < inside.bottom; ++y)
                        for (int x = inside.left; x < inside.right; ++x)
                            std::memcpy(m.at(x, y), v, size_t(e));
            } else {
                // Uniformity over a rectangle agrees with the array.
                if (inside.isEmpty())
                    continue;
                unsigned char v[8];
                const bool uniform = ch.isMonotone(inside, v);
                // Every element is compared with the top left one, and the loops stop at the first
                // difference; a single pixel counts as uniform.
                bool expected = true;
                for (int y = inside.top; y < inside.bottom && expected; ++y)
                    for (int x = inside.left; x < inside.right && expected; ++x)
                        expected = std::memcmp(m.at(x, y), m.at(inside.left, inside.top), size_t(e)) == 0;
                ASSERT_EQ(uniform, expected) << "isMonotone #" << it;
                // The value is compared only for a uniform answer, since v is not initialized
                // before the call.
                if (uniform) {
                    ASSERT_EQ(std::memcmp(v, m.at(inside.left, inside.top), size_t(e)), 0);
                }
            }
            // Comparing after each operation ties a failure to the step that caused it, not to a
            // later one.
            expectEqual(ch, m, "after op", it);
            if (HasFatalFailure())
                return;
        }
        // A partial read at an offset matches too, and leaves bytes for outside pixels alone.
        const Rect r = randomRect(rng, w, h);
        // The buffer covers the unclipped rectangle, so a pixel's place counts from r's corner
        // even where that lies outside the channel.
        std::vector<unsigned char> part(size_t(r.width()) * r.height() * e, 0xAB);
        getData(ch, r, part.data(), unsigned(r.width() * e));
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) {
                const unsigned char* got = &part[(size_t(y - r.top) * r.width() + (x - r.left)) * e];
                if (x >= 0 && y >= 0 && x < w && y < h)
                    ASSERT_EQ(std::memcmp(got, m.at(x, y), size_t(e)), 0);
                else
                    ASSERT_EQ(got[0], 0xAB);
            }
    }
}
