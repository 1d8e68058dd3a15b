// Writing PNG files: the chunks of a save, the per-row filter of least byte entropy and the
// image data, optionally in Adam7 passes, deflated (whole by libdeflate, in parts on the
// scheduler's threads, or row by row by zlib for the largest images) into IDAT chunks.
#include "formats/png/PngFileStruct.h"

#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelFormat.h"
#include "core/pixel/PixelPlane.h"
#include "core/progress/ProgressData.h"
#include "core/tasks/ParallelProgress.h"
#include "core/tasks/TaskScheduler.h"
#include "formats/FileFormatError.h"
#include "formats/png/PngCrc.h"
#include "formats/png/PngProxy.h"
#include "formats/ProfileDescription.h"
#include "formats/ProgressHelper.h"
#include "formats/TavnoSoftware.h"
#include "formats/codecs/PngZipCodec.h"
#include "formats/codecs/WholeBufferDeflate.h"

#include <QBuffer>
#include <QtEndian>

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <new>

namespace Tavno::Document::FileFormat {

using namespace Tavno::DataStorage;
using Tavno::Detail::RectT;

namespace {

void put32(unsigned char* p, std::uint32_t v)
{
    p[0] = (unsigned char)(v >> 24);
    p[1] = (unsigned char)(v >> 16);
    p[2] = (unsigned char)(v >> 8);
    p[3] = (unsigned char)v;
}

struct Pass {
    unsigned r0, rs, c0, cs;
};
constexpr Pass kPasses[7] = {{0, 8, 0, 8}, {0, 8, 4, 8}, {4, 8, 0, 4}, {0, 4, 2, 4},
                             {2, 4, 0, 2}, {0, 2, 1, 2}, {1, 2, 0, 1}};

unsigned char paeth(int a, int b, int c)
{
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return (unsigned char)((pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c));
}

// -sum q ln q over the byte values of a candidate: q in single precision, the logarithm and
// the product in double, the sum kept in single precision (the filter choice depends on it).
float entropy(const std::uint32_t* histogram, std::size_t total)
{
    float sum = 0.0f;
    for (int v = 0; v < 256; ++v)
        if (histogram[v]) {
            const float q = float(histogram[v]) / float(total);
            sum += double(q) * std::log(double(q));
        }
    return -sum;
}

constexpr bool kHostLittleEndian = Q_BYTE_ORDER == Q_LITTLE_ENDIAN;

// Rows of raw bytes held and filtered per block of work.
constexpr std::size_t kBandBytes = std::size_t(8) << 20;
constexpr std::size_t kBandRows = 64;
// The compressed image data goes out in IDAT chunks of this many bytes (the last one shorter).
constexpr std::size_t kIdatBytes = 8192;

} // namespace

void PngFileStruct::FilterRow(const unsigned char* row, const unsigned char* prev, std::size_t n, unsigned bpp,
                              unsigned char* out)
{
    std::vector<unsigned char> scratch(std::size_t(4) * (n + 1));
    FilterRow(row, prev, n, bpp, out, scratch.data());
}

void PngFileStruct::FilterRow(const unsigned char* row, const unsigned char* prev, std::size_t n, unsigned bpp,
                              unsigned char* out, unsigned char* scratch)
{
    // Candidates None, Sub, and with a previous row Up, Average, Paeth, each with its filter
    // byte; the first of least entropy wins, so a tie goes to the lower filter type.
    const int candidates = prev ? 5 : 2;
    unsigned char* rows[5] = {out, nullptr, nullptr, nullptr, nullptr};
    for (int k = 1; k < candidates; ++k)
        rows[k] = scratch + std::size_t(k - 1) * (n + 1);
    std::uint32_t histograms[5][256];
    std::memset(histograms, 0, sizeof(histograms));
    for (int k = 0; k < candidates; ++k) {
        rows[k][0] = (unsigned char)k;
        ++histograms[k][k];
    }
    const std::size_t lead = std::min<std::size_t>(bpp, n);
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned x = row[i];
        const unsigned a = i >= lead ? row[i - bpp] : 0;
        unsigned char v = (unsigned char)x;
        rows[0][i + 1] = v;
        ++histograms[0][v];
        v = (unsigned char)(x - a);
        rows[1][i + 1] = v;
        ++histograms[1][v];
        if (prev) {
            const unsigned b = prev[i];
            const unsigned c = i >= lead ? prev[i - bpp] : 0;
            v = (unsigned char)(x - b);
            rows[2][i + 1] = v;
            ++histograms[2][v];
            v = (unsigned char)(x - ((a + b) >> 1));
            rows[3][i + 1] = v;
            ++histograms[3][v];
            v = (unsigned char)(x - paeth(int(a), int(b), int(c)));
            rows[4][i + 1] = v;
            ++histograms[4][v];
        }
    }
    int best = 0;
    float bestEntropy = entropy(histograms[0], n + 1);
    for (int k = 1; k < candidates; ++k) {
        const float e = entropy(histograms[k], n + 1);
        if (e < bestEntropy) {
            bestEntropy = e;
            best = k;
        }
    }
    if (best != 0)
        std::memcpy(out, rows[best], n + 1);
}

void PngFileStruct::WriteChunk(const char* type, const unsigned char* data, std::size_t n)
{
    if (n > 0x7FFFFFFFu)
        ThrowFormatError("Write error!");
    WriteLong(std::uint32_t(n));
    const unsigned char* code = reinterpret_cast<const unsigned char*>(type);
    BaseReadWrite::WriteBuffer(code, 4);
    std::uint32_t crc = PngCrc::Update(PngCrc::kStart, code, 4);
    if (n) {
        BaseReadWrite::WriteBuffer(data, (long long)n);
        crc = PngCrc::Update(crc, data, n);
    }
    WriteLong(PngCrc::Value(crc));
}

void PngFileStruct::WriteHeader()
{
    static const unsigned char signature[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
    BaseReadWrite::WriteBuffer(signature, 8);
    unsigned char data[13];
    put32(data, width);
    put32(data + 4, height);
    data[8] = bitDepth;
    data[9] = colorType;
    data[10] = compressionMethod;
    data[11] = filterMethod;
    data[12] = interlaceMethod;
    WriteChunk("IHDR", data, 13);
}

void PngFileStruct::WritetIME()
{
    // PNG gives the time of the last change in UTC.
    const QDateTime utc = modificationTime.toUTC();
    const QDate d = utc.date();
    const QTime t = utc.time();
    unsigned char data[7] = {(unsigned char)(d.year() >> 8), (unsigned char)d.year(), (unsigned char)d.month(),
                             (unsigned char)d.day(), (unsigned char)t.hour(), (unsigned char)t.minute(),
                             (unsigned char)t.second()};
    WriteChunk("tIME", data, 7);
}

void PngFileStruct::WritetEXt()
{
    QByteArray data("Software");
    data.append('\0');
    data.append(TavnoSoftware);
    WriteChunk("tEXt", reinterpret_cast<const unsigned char*>(data.constData()), std::size_t(data.size()));
}

void PngFileStruct::WritepHYs(std::uint32_t x, std::uint32_t y)
{
    unsigned char data[9];
    put32(data, x);
    put32(data + 4, y);
    data[8] = 1;
    WriteChunk("pHYs", data, 9);
}

namespace {

// The colour profile not embedded: running out of memory as bad_alloc, anything else as the
// format's error.
[[noreturn]] void failProfile(int zlibResult)
{
    if (zlibResult == Z_MEM_ERROR)
        throw std::bad_alloc();
    ThrowFormatError("Can not embed the color profile in the file.");
}

} // namespace

void PngFileStruct::WriteProfile(const Tavno::CMM::cProfile::ptr_t& profile)
{
    if (!profile)
        return;
    QByteArray name = ProfileDescription(profile.get()).toLatin1();
    // A zero byte would end the name early and shift the rest of the chunk.
    const int zero = name.indexOf('\0');
    if (zero >= 0)
        name.truncate(zero);
    name.truncate(79);
    if (name.isEmpty())
        name = "P";

    // A file without the profile the options promise would show other colours: a profile that
    // cannot be serialised or compressed fails the save.
    QBuffer buffer;
    if (!profile->Save(buffer))
        failProfile(Z_DATA_ERROR);
    const QByteArray bytes = buffer.data();

    // The profile is always deflated at zlib's default level; the image's level does not apply.
    z_stream zs;
    std::memset(&zs, 0, sizeof(zs));
    const int init = deflateInit(&zs, Z_DEFAULT_COMPRESSION);
    if (init != Z_OK)
        failProfile(init);
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.constData()));
    zs.avail_in = uInt(bytes.size());
    QByteArray compressed;
    unsigned char block[4096];
    int r = Z_OK;
    for (;;) {
        zs.next_out = block;
        zs.avail_out = sizeof(block);
        r = deflate(&zs, Z_FINISH);
        if (r != Z_OK && r != Z_STREAM_END)
            break;
        compressed.append(reinterpret_cast<const char*>(block), int(sizeof(block) - zs.avail_out));
        if (r == Z_STREAM_END)
            break;
    }
    deflateEnd(&zs);
    if (r != Z_STREAM_END)
        failProfile(r);

    QByteArray data = name;
    data.append('\0'); // the terminator
    data.append('\0'); // compression method 0
    data.append(compressed);
    WriteChunk("iCCP", reinterpret_cast<const unsigned char*>(data.constData()), std::size_t(data.size()));
}

void PngFileStruct::WriteEnd()
{
    WriteChunk("IEND", nullptr, 0);
}

long long PngFileStruct::WriteScanline(const unsigned char* row, unsigned int n)
{
    for (auto& candidate : filterRows)
        if (candidate.size() < std::size_t(n) + 1)
            candidate.resize(std::size_t(n) + 1);
    const bool hasPrevious = !previousRow.empty();
    FilterRow(row, hasPrevious ? previousRow.data() : nullptr, n, samplesPerPixel, filterRows[0].data());
    if (previousRow.size() < std::size_t(n) + 1)
        previousRow.resize(std::size_t(n) + 1);
    std::memcpy(previousRow.data(), row, n);
    return WriteEncoded(filterRows[0].data(), n + 1);
}

long long PngFileStruct::WriteScanline(const unsigned short* row, unsigned int n)
{
    const std::size_t bytes = std::size_t(n) * 2;
    if (rowBuffer.size() < bytes + 1)
        rowBuffer.resize(bytes + 1);
    std::memcpy(rowBuffer.data(), row, bytes);
    if (IsBigEndian() == kHostLittleEndian)
        for (std::size_t i = 0; i + 1 < bytes; i += 2)
            std::swap(rowBuffer[i], rowBuffer[i + 1]);
    for (auto& candidate : filterRows)
        if (candidate.size() < bytes + 1)
            candidate.resize(bytes + 1);
    const bool hasPrevious = !previousRow.empty();
    FilterRow(rowBuffer.data(), hasPrevious ? previousRow.data() : nullptr, bytes, 2u * samplesPerPixel,
              filterRows[0].data());
    previousRow = rowBuffer;
    return WriteEncoded(filterRows[0].data(), unsigned(bytes + 1));
}

template <class T>
void PngFileStruct::WriteImage(const PixelPlane& plane, bool alpha, int level, ProgressData* progress)
{
    PngProxy proxy(device);
    {
        // The plain codec comes back on every exit; releasing zlib's finishes its stream through
        // the proxy, which then closes the last chunk.
        struct CodecGuard {
            PngFileStruct* self;
            ~CodecGuard() { self->SetCodec(boost::shared_ptr<Codecs::BaseCodec>(new Codecs::BaseCodec(self))); }
        } guard{this};

        const ColorSpace space = plane.channelSet(CF_Color).colorSpace();
        const ChannelType type = sizeof(T) == 2 ? CT_UInt16 : CT_UInt8;
        const PixelFormat format(ChannelSet::standardChannels(space, alpha), type);
        const unsigned spp = unsigned(format.count());
        const unsigned bpp = spp * unsigned(sizeof(T));
        const std::size_t fullRow = std::size_t(width) * bpp;
        if (fullRow + 1 >= std::size_t(INT_MAX))
            ThrowFormatError("Write error!");

        // The filtered image is held whole and compressed in one libdeflate call when it is at
        // most wholeDataLimit bytes; a larger one goes through zlib row by row, so memory stays
        // bounded for any image.
        std::uint64_t total = 0;
        if (interlaceMethod == 0) {
            total = std::uint64_t(height) * (fullRow + 1);
        } else {
            for (const Pass& pass : kPasses) {
                const std::uint64_t pw = (std::uint64_t(width) + pass.cs - 1 - pass.c0) / pass.cs;
                const std::uint64_t ph = (std::uint64_t(height) + pass.rs - 1 - pass.r0) / pass.rs;
                if (pw && ph)
                    total += ph * (pw * bpp + 1);
            }
        }
        const bool whole = total <= wholeDataLimit;
        std::vector<unsigned char> all; // the image data of an interlaced image, held whole
        if (whole && interlaceMethod != 0)
            all.reserve(std::size_t(total));
        else if (!whole)
            SetCodec(boost::shared_ptr<Codecs::BaseCodec>(new Codecs::PngZipCodec(&proxy, isCgBI, level)));

        ProgressHelper steps(progress, int(height));
        std::vector<unsigned char> band;

        // Filters a band of raw rows (slot 0 holds the row before the band, when there is one)
        // on the scheduler's threads, each row from its own raw bytes and its predecessor's, so
        // the bytes do not depend on the thread count; then adds them to the whole image data
        // or deflates them in order.
        auto writeBand = [&](std::vector<unsigned char>& raw, std::size_t n, std::size_t rows, bool first) {
            if (sizeof(T) == 2 && kHostLittleEndian)
                Tavno::Tasks::parallelFor(1, std::int64_t(rows) + 1, 8, [&](std::int64_t b, std::int64_t e) {
                    for (std::int64_t r = b; r < e; ++r) {
                        unsigned char* p = raw.data() + std::size_t(r) * n;
                        for (std::size_t i = 0; i + 1 < n; i += 2)
                            std::swap(p[i], p[i + 1]);
                    }
                });
            unsigned char* filtered = nullptr;
            if (whole) {
                const std::size_t at = all.size();
                all.resize(at + rows * (n + 1));
                filtered = all.data() + at;
            } else {
                band.resize(rows * (n + 1));
                filtered = band.data();
            }
            Tavno::Tasks::parallelFor(0, std::int64_t(rows), 4, [&](std::int64_t b, std::int64_t e) {
                for (std::int64_t r = b; r < e; ++r) {
                    const unsigned char* prev = (first && r == 0) ? nullptr : raw.data() + std::size_t(r) * n;
                    FilterRow(raw.data() + std::size_t(r + 1) * n, prev, n, bpp, filtered + std::size_t(r) * (n + 1));
                }
            });
            for (std::size_t r = 0; r < rows; ++r) {
                if (!whole)
                    WriteEncoded(filtered + r * (n + 1), unsigned(n + 1));
                steps.NextStep();
            }
            // The band's last row is the next band's predecessor.
            std::memcpy(raw.data(), raw.data() + rows * n, n);
        };

        std::vector<unsigned char> packed; // the whole image data, deflated
        if (interlaceMethod == 0 && whole) {
            // The image data is never held whole: each part of the stream is made on the
            // thread that compresses it, from the plane's rows that reach into it and the row
            // before them; the rows at a part's ends are filtered for both parts (the same
            // bytes), so nothing is shared but the plane, read only.
            const std::size_t stride = fullRow + 1;
            Tavno::Tasks::ParallelProgress rowsDone(steps.progress());
            packed = Codecs::deflateInParts(
                std::size_t(total), level, [&](std::size_t begin, std::size_t end, std::vector<unsigned char>& room) {
                    if (rowsDone.cancelled())
                        ThrowFormatError("Canceled by user");
                    const std::size_t first = begin / stride, last = (end - 1) / stride + 1;
                    const std::size_t from = first > 0 ? first - 1 : 0;
                    const std::size_t filteredBytes = (last - first) * stride;
                    room.resize(filteredBytes + (last - from) * fullRow + std::size_t(4) * stride);
                    unsigned char* filtered = room.data();
                    unsigned char* raw = filtered + filteredBytes;
                    unsigned char* candidates = raw + (last - from) * fullRow;
                    getData(plane, RectT<int>(0, int(from), int(width), int(last)), raw, unsigned(fullRow), format);
                    if (sizeof(T) == 2 && kHostLittleEndian)
                        for (std::size_t b = 0; b + 1 < (last - from) * fullRow; b += 2)
                            std::swap(raw[b], raw[b + 1]);
                    for (std::size_t y = first; y < last; ++y) {
                        const unsigned char* row = raw + (y - from) * fullRow;
                        FilterRow(row, y > 0 ? row - fullRow : nullptr, fullRow, bpp,
                                  filtered + (y - first) * stride, candidates);
                    }
                    // The rows that begin in this part.
                    rowsDone.step(int((end + stride - 1) / stride - (begin + stride - 1) / stride));
                    return filtered + (begin - first * stride);
                });
            rowsDone.finish();
        } else if (interlaceMethod == 0) {
            const std::size_t band = std::max<std::size_t>(1, std::min(kBandRows, kBandBytes / std::max<std::size_t>(fullRow, 1)));
            std::vector<unsigned char> raw((band + 1) * fullRow);
            for (std::uint32_t y0 = 0; y0 < height; y0 += std::uint32_t(band)) {
                const std::size_t rows = std::min<std::size_t>(band, height - y0);
                getData(plane, RectT<int>(0, int(y0), int(width), int(y0 + rows)), raw.data() + fullRow, unsigned(fullRow),
                        format);
                writeBand(raw, fullRow, rows, y0 == 0);
            }
        } else {
            std::vector<unsigned char> source(fullRow);
            for (const Pass& pass : kPasses) {
                const std::uint64_t pw = (std::uint64_t(width) + pass.cs - 1 - pass.c0) / pass.cs;
                const std::uint64_t ph = (std::uint64_t(height) + pass.rs - 1 - pass.r0) / pass.rs;
                if (pw == 0 || ph == 0)
                    continue;
                const std::size_t n = std::size_t(pw) * bpp;
                const std::size_t band = std::max<std::size_t>(1, std::min(kBandRows, kBandBytes / n));
                std::vector<unsigned char> raw((band + 1) * n);
                std::uint64_t y = pass.r0;
                bool first = true;
                while (y < height) {
                    std::size_t rows = 0;
                    for (; rows < band && y < height; ++rows, y += pass.rs) {
                        getData(plane, RectT<int>(0, int(y), int(width), int(y + 1)), source.data(), unsigned(fullRow),
                                format);
                        unsigned char* dst = raw.data() + (rows + 1) * n;
                        for (std::uint64_t i = 0; i < pw; ++i)
                            std::memcpy(dst + i * bpp, source.data() + (pass.c0 + i * pass.cs) * bpp, bpp);
                    }
                    writeBand(raw, n, rows, first);
                    first = false;
                }
            }
        }
        previousRow.clear();
        if (whole) {
            // One zlib stream of the whole image (PNG data always has the zlib header, even for
            // CgBI), its parts compressed side by side, cut into chunks.
            if (interlaceMethod != 0) {
                packed = Codecs::deflateWholeBufferInParts(all.data(), all.size(), level);
                std::vector<unsigned char>().swap(all);
            }
            for (std::size_t at = 0; at < packed.size(); at += kIdatBytes)
                proxy.WriteBuffer(packed.data() + at, (long long)std::min(kIdatBytes, packed.size() - at));
        } else {
            // Finished here rather than on release, so a failing write reaches the caller.
            GetCodec()->FlushData();
        }
    }
    proxy.CloseChunk();
}

template void PngFileStruct::WriteImage<unsigned char>(const PixelPlane&, bool, int, ProgressData*);
template void PngFileStruct::WriteImage<unsigned short>(const PixelPlane&, bool, int, ProgressData*);

} // namespace Tavno::Document::FileFormat
