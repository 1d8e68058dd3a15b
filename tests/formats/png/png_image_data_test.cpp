// PNG image data inflated whole and deflated whole: files made here (rows of the test's own
// random bytes, filtered with every filter type, progressive and Adam7, in one IDAT chunk or
// many small ones) decode to the rows they were made of, by the whole-data decoder and by the
// row-by-row one alike; streams that decode to more or fewer bytes, carry trailing bytes, a
// wrong Adler-32, a damaged block or a damaged chunk get the answers zlib gives; saved files
// read back in libpng, Pillow and ImageMagick as the plane that was saved, and writing whole
// stores the same filtered rows as writing row by row through zlib.
#include "PngTestSupport.h"

#include "formats/png/FileSaveOptionsPNG.h"
#include "formats/png/PngCrc.h"
#include "formats/png/PngFileStruct.h"
#include "core/tasks/TaskScheduler.h"

#include <QSettings>

#include <random>

using namespace PngTest;

namespace {

class PngImageData : public FormatsTestBase {
protected:
    Files files;
};

// Adam7: first row, row step, first column, column step.
struct Pass {
    int r0, rs, c0, cs;
};
constexpr Pass kAdam7[7] = {{0, 8, 0, 8}, {0, 8, 4, 8}, {4, 8, 0, 4}, {0, 4, 2, 4},
                            {2, 4, 0, 2}, {0, 2, 1, 2}, {1, 2, 0, 1}};

// A layout of whole-byte pixels: colour type, depth and the bytes of one pixel.
struct Layout {
    int colorType, depth, samples;
    int pixelBytes() const { return samples * depth / 8; }
};

// Random raw rows of w pixels, the filtered data of the whole image (filter types taken in turn,
// each pass starting its own turn), and the pixels a load gives: colour samples then alpha
// (full when the file has none; palette entries looked up).
struct Image {
    std::vector<QByteArray> rows;
    QByteArray filtered;
    std::vector<int> pixels;
};

Image makeImage(const Layout& l, int w, int h, bool interlaced, const QByteArray& palette, std::mt19937& rng)
{
    Image img;
    const int bpp = l.pixelBytes();
    for (int y = 0; y < h; ++y) {
        QByteArray r;
        for (int x = 0; x < w * bpp; ++x)
            r.append(char(rng() % 256));
        img.rows.push_back(r);
    }
    auto filterRows = [&](const std::vector<QByteArray>& rows) {
        QByteArray prev;
        for (std::size_t y = 0; y < rows.size(); ++y) {
            img.filtered.append(filterRow(int((y + rows.size()) % 5), rows[y], prev, bpp));
            prev = rows[y];
        }
    };
    if (!interlaced) {
        filterRows(img.rows);
    } else {
        for (const Pass& p : kAdam7) {
            std::vector<QByteArray> passRows;
            for (int y = p.r0; y < h; y += p.rs) {
                QByteArray r;
                for (int x = p.c0; x < w; x += p.cs)
                    r.append(img.rows[std::size_t(y)].mid(x * bpp, bpp));
                if (!r.isEmpty())
                    passRows.push_back(r);
            }
            filterRows(passRows);
        }
    }
    const int max = l.depth == 16 ? 65535 : 255;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const auto* p = reinterpret_cast<const unsigned char*>(img.rows[std::size_t(y)].constData()) + x * bpp;
            if (l.colorType == 3) {
                for (int c = 0; c < 3; ++c)
                    img.pixels.push_back(std::uint8_t(palette[p[0] * 3 + c]));
                img.pixels.push_back(255);
                continue;
            }
            for (int s = 0; s < l.samples; ++s)
                img.pixels.push_back(l.depth == 16 ? (p[2 * s] << 8) | p[2 * s + 1] : p[s]);
            if (l.colorType == 0 || l.colorType == 2)
                img.pixels.push_back(max);
        }
    return img;
}

// The zlib stream cut into IDAT chunks of the given size (0: one chunk), with an empty chunk
// after the first.
QByteArray idatChunks(const QByteArray& stream, int piece)
{
    if (piece == 0)
        return chunk("IDAT", stream);
    QByteArray out;
    for (int at = 0; at < stream.size(); at += piece) {
        out += chunk("IDAT", stream.mid(at, piece));
        if (at == 0)
            out += chunk("IDAT", QByteArray());
    }
    return out;
}

QByteArray fileOf(const Layout& l, int w, int h, bool interlaced, const QByteArray& palette, const QByteArray& idats)
{
    QByteArray before;
    if (l.colorType == 3)
        before = chunk("PLTE", palette);
    return signature() + chunk("IHDR", ihdr(std::uint32_t(w), std::uint32_t(h), l.depth, l.colorType, interlaced)) +
           before + idats + chunk("IEND", QByteArray());
}

std::vector<int> subSampled(const std::vector<int>& pixels, int w, int h, int f)
{
    const std::size_t nc = pixels.size() / (std::size_t(w) * std::size_t(h));
    std::vector<int> out;
    for (int y = 0; y < h; y += f)
        for (int x = 0; x < w; x += f)
            for (std::size_t c = 0; c < nc; ++c)
                out.push_back(pixels[(std::size_t(y) * w + x) * nc + c]);
    return out;
}

// What zlib's inflate says of a stream decoded into n bytes: its message, empty when none.
std::string zlibMessage(const QByteArray& stream, int n)
{
    z_stream zs{};
    inflateInit(&zs);
    QByteArray out(n + 64, '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.constData()));
    zs.avail_in = uInt(stream.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = uInt(out.size());
    inflate(&zs, Z_SYNC_FLUSH);
    const std::string message = zs.msg ? zs.msg : "";
    inflateEnd(&zs);
    return message;
}

const Layout kLayouts[] = {
    {0, 8, 1}, {4, 8, 2}, {2, 8, 3}, {6, 8, 4}, {0, 16, 1}, {4, 16, 2}, {2, 16, 3}, {6, 16, 4}, {3, 8, 1},
};

} // namespace

TEST_F(PngImageData, every_filter_and_pixel_size_decodes_to_its_rows_whole_and_row_by_row)
{
    std::mt19937 rng(77);
    QByteArray palette;
    for (int i = 0; i < 256 * 3; ++i)
        palette.append(char(rng() % 256));
    const int w = 37, h = 13;
    for (const Layout& l : kLayouts)
        for (bool interlaced : {false, true}) {
            const Image img = makeImage(l, w, h, interlaced, palette, rng);
            const QByteArray stream = deflateBytes(img.filtered);
            // One more filtered row than the image holds: refused whole, read row by row.
            const QByteArray longer = deflateBytes(img.filtered + QByteArray(1 + w * l.pixelBytes(), '\x05'));
            for (int piece : {0, 7, 1000}) {
                for (const QByteArray* s : {&stream, &longer}) {
                    SCOPED_TRACE(testing::Message() << "type " << l.colorType << " depth " << l.depth << " interlace "
                                                    << interlaced << " chunks of " << piece
                                                    << (s == &longer ? " with an extra row" : ""));
                    const QString name = files.write(fileOf(l, w, h, interlaced, palette, idatChunks(*s, piece)));
                    const Loaded r = load(name);
                    ASSERT_TRUE(r.ok) << r.error.toStdString();
                    EXPECT_EQ(pixelsOf(r.plane), img.pixels);
                    // A reduced read of an interlaced file inflates its first passes row by row.
                    QFile file(name);
                    file.open(QIODevice::ReadOnly);
                    FF::PngFileStruct png(&file);
                    png.ReadHeader();
                    DS::PixelPlane reduced;
                    png.ReadScaledImage(reduced, 4, nullptr);
                    EXPECT_EQ(pixelsOf(reduced), subSampled(img.pixels, w, h, 4));
                }
            }
        }
}

// Rows long enough to be reversed in several spans side by side, each span starting from the
// pixels left of it and above it, on any thread count.
TEST_F(PngImageData, wide_rows_of_every_filter_and_pixel_size_decode_alike_on_any_thread_count)
{
    std::mt19937 rng(78);
    QByteArray palette;
    for (int i = 0; i < 256 * 3; ++i)
        palette.append(char(rng() % 256));
    const int h = 11;
    for (const int w : {1031, 2053})
        for (const Layout& l : kLayouts) {
            const Image img = makeImage(l, w, h, false, palette, rng);
            const QString name = files.write(fileOf(l, w, h, false, palette, idatChunks(deflateBytes(img.filtered), 0)));
            for (const int threads : {1, 3, 16}) {
                SCOPED_TRACE(testing::Message() << "type " << l.colorType << " depth " << l.depth << " width " << w
                                                << " threads " << threads);
                Tavno::Tasks::ScopedThreadCount count(threads);
                const Loaded r = load(name);
                ASSERT_TRUE(r.ok) << r.error.toStdString();
                EXPECT_TRUE(pixelsOf(r.plane) == img.pixels);
            }
        }
}

TEST_F(PngImageData, streams_the_whole_decoder_refuses_get_the_answers_of_zlib_row_by_row)
{
    std::mt19937 rng(9);
    const Layout rgb{2, 8, 3};
    const int w = 37, h = 13, rowBytes = 1 + w * 3;
    const Image img = makeImage(rgb, w, h, false, QByteArray(), rng);
    const QByteArray stream = deflateBytes(img.filtered);
    QByteArray badAdler = stream;
    badAdler[badAdler.size() - 1] = char(badAdler[badAdler.size() - 1] ^ 0x40);
    QByteArray badBlock = stream;
    badBlock[2] = char(badBlock[2] | 0x06); // block type 3
    // A complete stream three rows short: the last three rows repeat the last one it holds.
    const QByteArray shorter = deflateBytes(img.filtered.left(rowBytes * (h - 3)));
    std::vector<int> shortPixels = img.pixels;
    for (int y = h - 3; y < h; ++y)
        std::copy(img.pixels.begin() + std::ptrdiff_t(h - 4) * w * 4, img.pixels.begin() + std::ptrdiff_t(h - 3) * w * 4,
                  shortPixels.begin() + std::ptrdiff_t(y) * w * 4);
    QByteArray badLastCrc;
    for (int at = 0; at < stream.size(); at += 50)
        badLastCrc += chunk("IDAT", stream.mid(at, 50), at + 50 >= stream.size());
    QByteArray badMiddleCrc;
    for (int at = 0; at < stream.size(); at += 50)
        badMiddleCrc += chunk("IDAT", stream.mid(at, 50), at == 100);

    struct Case {
        const char* name;
        QByteArray idats;
        std::string error; // empty: the load succeeds with the pixels below
        std::vector<int> pixels;
    } cases[] = {
        {"trailing bytes after the stream", chunk("IDAT", stream + QByteArray(20, '\x33')), "", img.pixels},
        {"a complete stream three rows short", chunk("IDAT", shorter), "", shortPixels},
        {"wrong Adler-32", chunk("IDAT", badAdler), zlibMessage(badAdler, rowBytes * h), {}},
        {"a damaged block", chunk("IDAT", badBlock), zlibMessage(badBlock, rowBytes * h), {}},
        {"a wrong CRC in the last chunk", badLastCrc, "CRC error!", {}},
        {"a wrong CRC in a middle chunk", badMiddleCrc, "CRC error!", {}},
    };
    ASSERT_EQ(cases[2].error, "incorrect data check");
    ASSERT_EQ(cases[3].error, "invalid block type");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Loaded r = load(files.write(fileOf(rgb, w, h, false, QByteArray(), c.idats)));
        if (c.error.empty()) {
            ASSERT_TRUE(r.ok) << r.error.toStdString();
            EXPECT_EQ(pixelsOf(r.plane), c.pixels);
        } else {
            EXPECT_FALSE(r.ok);
            EXPECT_EQ(r.error.toStdString(), c.error);
        }
    }
}

namespace {

template <typename T>
DS::PixelPlane noisePlane(DS::ColorSpace space, bool alpha, int w, int h, unsigned seed)
{
    const DS::ChannelSet set = DS::ChannelSet::standardChannels(space, alpha);
    std::mt19937 rng(seed);
    std::vector<T> data(std::size_t(w) * h * set.count());
    // Smooth ramps with noise: every filter type wins somewhere.
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = T((i * 7 + (rng() % 13)) * (sizeof(T) == 2 ? 257 : 1));
    return planeFrom<T>(set, sizeof(T) == 2 ? DS::CT_UInt16 : DS::CT_UInt8, w, h, data);
}

bool savePng(const DS::PixelPlane& plane, const QString& name, bool interlaced, int level)
{
    QSettings store;
    store.setValue(QStringLiteral("FileOptions/PNG/Interlaced"), interlaced);
    store.setValue(QStringLiteral("FileOptions/PNG/Compression"), level);
    FF::BaseCapsFlags features = FF::eCapSave;
    if (plane.hasChannel(DS::Alpha))
        features |= FF::eCapAlpha;
    FF::FileFormatPNG format;
    FF::FileSaveOptionsBase::ptr_t options = format.CreateNativeSaveOptions(
        plane.channelSet(DS::CF_Color).colorSpace(), plane.colorChannelType(), plane.size(), features, {});
    options->plane = plane;
    QFile file(name);
    file.open(QIODevice::ReadWrite | QIODevice::Truncate);
    options->device = &file;
    return format.Save(options, nullptr);
}

// The plane's samples as RGBA (gray spread to three channels, alpha full when absent).
std::vector<int> rgbaOf(const DS::PixelPlane& plane)
{
    const bool gray = plane.channelSet(DS::CF_Color).colorSpace() == DS::CS_Gray;
    const bool alpha = plane.hasChannel(DS::Alpha);
    const int nc = (gray ? 1 : 3) + (alpha ? 1 : 0);
    std::vector<int> samples;
    const DS::ChannelSet set = plane.channelSet(alpha ? (DS::CF_Color | DS::CF_AlphaMask) : DS::CF_Color);
    if (plane.colorChannelType() == DS::CT_UInt16)
        for (auto v : samplesOf<std::uint16_t>(plane, set, DS::CT_UInt16))
            samples.push_back(v);
    else
        for (auto v : samplesOf<std::uint8_t>(plane, set, DS::CT_UInt8))
            samples.push_back(v);
    const int max = plane.colorChannelType() == DS::CT_UInt16 ? 65535 : 255;
    std::vector<int> out;
    for (std::size_t p = 0; p + std::size_t(nc) <= samples.size(); p += std::size_t(nc)) {
        for (int c = 0; c < 3; ++c)
            out.push_back(samples[p + (gray ? 0 : std::size_t(c))]);
        out.push_back(alpha ? samples[p + std::size_t(nc - 1)] : max);
    }
    return out;
}

// ImageMagick's RGBA samples of a file at the given depth (16-bit least significant byte first).
std::vector<int> magickRgba(const QString& name, int depth)
{
    QProcess p;
    p.start(QStringLiteral("convert"), {name, QStringLiteral("-depth"), QString::number(depth),
                                        QStringLiteral("-endian"), QStringLiteral("LSB"), QStringLiteral("rgba:-")});
    p.waitForFinished(60000);
    const QByteArray raw = p.readAllStandardOutput();
    std::vector<int> out;
    for (int i = 0; i + depth / 8 <= raw.size(); i += depth / 8)
        out.push_back(depth == 16 ? std::uint8_t(raw[i]) | (std::uint8_t(raw[i + 1]) << 8) : std::uint8_t(raw[i]));
    return out;
}

// Pillow's RGBA samples of an 8-bit file (it decodes the whole zlib stream, checksum included).
std::vector<int> pillowRgba(const QString& name)
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-c"),
             QStringLiteral("import sys;from PIL import Image;im=Image.open(sys.argv[1]);im.load();"
                            "sys.stdout.buffer.write(im.convert('RGBA').tobytes())"),
             name});
    p.waitForFinished(60000);
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const QByteArray raw = p.readAllStandardOutput();
    return std::vector<int>(reinterpret_cast<const std::uint8_t*>(raw.constData()),
                            reinterpret_cast<const std::uint8_t*>(raw.constData()) + raw.size());
}

} // namespace

TEST_F(PngImageData, saved_files_read_back_in_libpng_pillow_and_imagemagick_as_the_plane)
{
    struct Shape {
        DS::ColorSpace space;
        bool alpha;
        bool sixteen;
        int w, h;
    } shapes[] = {
        {DS::CS_RGB, true, false, 301, 23}, {DS::CS_RGB, false, false, 1, 1},  {DS::CS_Gray, true, false, 37, 9},
        {DS::CS_Gray, false, true, 29, 31}, {DS::CS_RGB, true, true, 45, 17},  {DS::CS_RGB, false, true, 3, 3},
    };
    unsigned seed = 1;
    for (const Shape& s : shapes)
        for (bool interlaced : {false, true})
            for (int level : {0, 1, 6, 9}) {
                SCOPED_TRACE(testing::Message() << s.w << " x " << s.h << (s.space == DS::CS_Gray ? " gray" : " rgb")
                                                << (s.alpha ? "a" : "") << (s.sixteen ? " 16" : " 8") << " interlace "
                                                << interlaced << " level " << level);
                const DS::PixelPlane plane = s.sixteen ? noisePlane<std::uint16_t>(s.space, s.alpha, s.w, s.h, seed++)
                                                       : noisePlane<std::uint8_t>(s.space, s.alpha, s.w, s.h, seed++);
                const QString name = files.path(QStringLiteral("saved.png"));
                ASSERT_TRUE(savePng(plane, name, interlaced, level));
                const std::vector<int> want = rgbaOf(plane);
                const Reference ref = libpngRead(name);
                ASSERT_TRUE(ref.ok);
                std::vector<int> libpng;
                for (std::size_t p = 0; p < ref.samples.size(); p += std::size_t(ref.channels)) {
                    const bool gray = ref.channels <= 2, alpha = ref.channels % 2 == 0;
                    for (int c = 0; c < 3; ++c)
                        libpng.push_back(ref.samples[p + (gray ? 0 : std::size_t(c))]);
                    libpng.push_back(alpha ? ref.samples[p + std::size_t(ref.channels - 1)] : (s.sixteen ? 65535 : 255));
                }
                EXPECT_EQ(libpng, want);
                EXPECT_EQ(magickRgba(name, s.sixteen ? 16 : 8), want);
                if (!s.sixteen)
                    EXPECT_EQ(pillowRgba(name), want);
                // Level 0 writes stored blocks: the first block's type bits are 0.
                if (level == 0) {
                    const QByteArray bytes = readAll(name);
                    const int idat = bytes.indexOf("IDAT");
                    ASSERT_GT(idat, 0);
                    EXPECT_EQ((std::uint8_t(bytes[idat + 4 + 2]) >> 1) & 3, 0);
                }
            }
}

namespace {

// A file of the plane's image data written by PngFileStruct itself, whole (libdeflate) or row
// by row (zlib, the way for the largest images).
QByteArray writeDirect(const DS::PixelPlane& plane, bool interlaced, int level, bool whole)
{
    const bool gray = plane.channelSet(DS::CF_Color).colorSpace() == DS::CS_Gray;
    const bool alpha = plane.hasChannel(DS::Alpha);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    FF::PngFileStruct png(&buffer);
    png.width = std::uint32_t(plane.width());
    png.height = std::uint32_t(plane.height());
    png.bitDepth = plane.colorChannelType() == DS::CT_UInt16 ? 16 : 8;
    png.samplesPerPixel = std::uint8_t((gray ? 1 : 3) + (alpha ? 1 : 0));
    png.colorType = std::uint8_t((gray ? 0 : 2) | (alpha ? 4 : 0));
    png.interlaceMethod = interlaced ? 1 : 0;
    if (!whole)
        png.wholeDataLimit = 0;
    png.WriteHeader();
    if (png.bitDepth == 16)
        png.WriteImage<unsigned short>(plane, alpha, level, nullptr);
    else
        png.WriteImage<unsigned char>(plane, alpha, level, nullptr);
    png.WriteEnd();
    buffer.close();
    return bytes;
}

// The IDAT chunks' lengths and their joined data, inflated by zlib.
std::pair<std::vector<int>, QByteArray> idatOf(const QByteArray& file)
{
    std::vector<int> lengths;
    QByteArray z;
    for (int pos = 8; pos + 12 <= file.size();) {
        const int length = int(get32(file, pos));
        if (file.mid(pos + 4, 4) == "IDAT") {
            lengths.push_back(length);
            z.append(file.mid(pos + 8, length));
        }
        pos += 12 + length;
    }
    QByteArray out(8 << 20, '\0');
    uLongf size = uLongf(out.size());
    EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(z.constData()),
                         uLong(z.size())),
              Z_OK);
    out.truncate(int(size));
    return {lengths, out};
}

// Our reader's pixels of a file, inflating whole or row by row.
std::vector<int> readDirect(QByteArray bytes, bool whole)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    FF::PngFileStruct png(&buffer);
    png.ReadHeader();
    if (!whole)
        png.wholeDataLimit = 0;
    DS::PixelPlane plane;
    png.ReadImage(plane, nullptr);
    return pixelsOf(plane);
}

} // namespace

TEST_F(PngImageData, whole_and_row_by_row_writing_store_the_same_filtered_rows_in_full_chunks)
{
    const DS::PixelPlane planes[] = {
        noisePlane<std::uint8_t>(DS::CS_RGB, true, 301, 23, 5),
        noisePlane<std::uint16_t>(DS::CS_Gray, false, 29, 31, 6),
        noisePlane<std::uint16_t>(DS::CS_RGB, false, 45, 17, 7),
        noisePlane<std::uint8_t>(DS::CS_Gray, true, 1, 1, 8),
    };
    for (const DS::PixelPlane& plane : planes)
        for (bool interlaced : {false, true})
            for (int level : {0, 6}) {
                SCOPED_TRACE(testing::Message() << plane.width() << " x " << plane.height() << " interlace "
                                                << interlaced << " level " << level);
                const QByteArray whole = writeDirect(plane, interlaced, level, true);
                const QByteArray rows = writeDirect(plane, interlaced, level, false);
                const auto [wholeLengths, wholeData] = idatOf(whole);
                const auto [rowLengths, rowData] = idatOf(rows);
                EXPECT_EQ(wholeData, rowData);
                for (const std::vector<int>* lengths : {&wholeLengths, &rowLengths})
                    for (std::size_t i = 0; i + 1 < lengths->size(); ++i) {
                        EXPECT_GE((*lengths)[i], 8192);
                        EXPECT_LE((*lengths)[i], 12287);
                    }
                // A load always has Alpha: full where the file has none.
                std::vector<int> want;
                const int nc = plane.channelSet(DS::CF_Color).count();
                const std::vector<int> source = pixelsOf(plane);
                const int stored = plane.hasChannel(DS::Alpha) ? nc + 1 : nc;
                for (std::size_t p = 0; p < source.size(); p += std::size_t(stored)) {
                    want.insert(want.end(), source.begin() + std::ptrdiff_t(p), source.begin() + std::ptrdiff_t(p) + nc);
                    want.push_back(stored > nc ? source[p + std::size_t(nc)]
                                               : (plane.colorChannelType() == DS::CT_UInt16 ? 65535 : 255));
                }
                EXPECT_EQ(readDirect(whole, true), want);
                EXPECT_EQ(readDirect(whole, false), want);
                EXPECT_EQ(readDirect(rows, true), want);
            }
}

TEST_F(PngImageData, the_chunk_crc_eight_bytes_a_step_is_zlibs_crc_32_at_every_length_and_offset)
{
    std::mt19937 rng(4);
    std::vector<unsigned char> bytes(300);
    for (unsigned char& b : bytes)
        b = static_cast<unsigned char>(rng());
    for (std::size_t offset = 0; offset < 9; ++offset)
        for (std::size_t n = 0; n + offset <= bytes.size(); n += 1 + n / 8) {
            SCOPED_TRACE(testing::Message() << "offset " << offset << " length " << n);
            EXPECT_EQ(FF::PngCrc::Of(bytes.data() + offset, n), std::uint32_t(crc32(0, bytes.data() + offset, uInt(n))));
            // Folded in two pieces, split off the eight-byte steps.
            const std::size_t half = n / 2 + 3 < n ? n / 2 + 3 : n;
            const std::uint32_t reg = FF::PngCrc::Update(FF::PngCrc::kStart, bytes.data() + offset, half);
            EXPECT_EQ(FF::PngCrc::Value(FF::PngCrc::Update(reg, bytes.data() + offset + half, n - half)),
                      std::uint32_t(crc32(0, bytes.data() + offset, uInt(n))));
        }
}
