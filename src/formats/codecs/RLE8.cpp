#include "formats/codecs/RLE8.h"

#include "formats/io/BaseReadWrite.h"
#include "formats/codecs/RleRowTail.h"

#include <algorithm>
#include <cstring>

namespace Tavno::Document::FileFormat::Codecs {

RLE8::RLE8(BaseReadWrite* stream, int pixels) : BaseCodec(stream), pixels_(pixels > 0 ? pixels : 0)
{ }

RLE8::~RLE8() = default;

int RLE8::DecodeRow(unsigned char* row, int count)
{
    const long long n = count;
    long long x = 0;
    if (pending_ > 0 && n > 0) {
        x = std::min(n, pending_);
        std::memset(row, 0, std::size_t(x));
        pending_ -= x;
    }
    if (x >= n)
        return count;
    // A row cut short by the end of the bitmap or of the data: its other pixels are 0, as
    // every other reader has them.
    auto shortRow = [&]() {
        std::memset(row + x, 0, std::size_t(n - x));
        return int(x);
    };
    // A row of literal runs takes its bytes and one count pair per 255 of them.
    ByteWindow bytes(stream, window_, std::size_t(n - x) + std::size_t(n - x) / 128 + 8);
    unsigned char c, v, e, dx, dy;
    while (x < n) {
        if (!bytes.get(c))
            return shortRow();
        if (c != 0) {
            // An encoded run; what lies beyond the row is dropped.
            if (!bytes.get(v))
                return shortRow();
            const long long k = std::min<long long>(c, n - x);
            std::memset(row + x, v, std::size_t(k));
            x += k;
            if (x == n)
                TakeEndOfLine(bytes);
            continue;
        }
        if (!bytes.get(e))
            return shortRow();
        if (e == 0) {
            std::memset(row + x, 0, std::size_t(n - x));
            return count;
        }
        if (e == 1)
            return shortRow();
        if (e == 2) {
            if (!bytes.get(dx) || !bytes.get(dy))
                return shortRow();
            const long long skip = (long long)dy * n + dx;
            const long long k = std::min(skip, n - x);
            std::memset(row + x, 0, std::size_t(k));
            x += k;
            pending_ = skip - k;
            continue;
        }
        // An absolute run of e bytes, padded to 16 bits.
        const long long k = std::min<long long>(e, n - x);
        const std::size_t got = bytes.read(row + x, std::size_t(k));
        x += (long long)got;
        if ((long long)got < k)
            return shortRow();
        for (long long drop = (e - k) + (e & 1); drop > 0; --drop)
            if (!bytes.get(v))
                return shortRow();
        if (x == n)
            TakeEndOfLine(bytes);
    }
    return count;
}

long long RLE8::EncodeRow(const unsigned char* row, int count)
{
    const long long n = count;
    const long long image = pixels_ > 0 && pixels_ < n ? pixels_ : n;
    out_.clear();
    long long i = 0;
    while (i < n) {
        if (i + 1 < n && row[i] == row[i + 1]) {
            long long k = 2;
            while (k < 255 && i + k < n && row[i + k] == row[i])
                ++k;
            out_.push_back((unsigned char)k);
            out_.push_back(row[i]);
            i += k;
            continue;
        }
        // A literal stretch ends where four equal bytes begin, and at the end of the image's
        // pixels.
        const long long end = i < image ? image : n;
        long long k = 0;
        while (k < 255 && i + k < end) {
            const long long j = i + k;
            if (j + 3 < n && row[j] == row[j + 1] && row[j] == row[j + 2] && row[j] == row[j + 3])
                break;
            ++k;
        }
        if (k < 3) {
            out_.push_back(1);
            out_.push_back(row[i]);
            i += 1;
            continue;
        }
        out_.push_back(0);
        out_.push_back((unsigned char)k);
        out_.insert(out_.end(), row + i, row + i + k);
        if (k & 1)
            out_.push_back(0);
        i += k;
    }
    out_.push_back(0);
    out_.push_back(0);
    return stream->WriteBuffer(out_.data(), (long long)out_.size());
}

} // namespace Tavno::Document::FileFormat::Codecs
