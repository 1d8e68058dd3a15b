// Seeded corruption and truncation of real PNG files: every entry point answers, with the
// format's message on failure, without crashing, hanging or allocating what the file cannot
// hold. Run under AddressSanitizer in the sanitizer build.
#include "PngTestSupport.h"

#include <sys/resource.h>

#include <random>

using namespace PngTest;

namespace {

// Builds intact PNG files in memory, damages a copy of one each round and hands the result to the
// format's load, thumbnail, image info and metadata calls. The damage falls either on the inflated
// image data, which is then packed into a valid stream again, or on the raw file bytes, with or
// without the chunk checksums put right afterwards. One generator runs through all rounds, so an
// added or removed draw changes every later mutant. Peak memory is taken once the seeds exist and
// compared after the last round.
class PngFuzz : public FormatsTestBase {
protected:
    Files files;
};

std::vector<QByteArray> fixtures(Files& files)
{
    std::vector<QByteArray> out;
    std::mt19937 rng(77);
    struct Kind {
        int colorType, depth, interlace;
    } kinds[] = {{0, 1, 0}, {0, 4, 1}, {0, 16, 0}, {2, 8, 1}, {2, 16, 0}, {3, 2, 0},
                 {3, 8, 1}, {4, 8, 0}, {4, 16, 1}, {6, 8, 0}, {6, 16, 1}};
    for (const Kind& k : kinds) {
        LibpngImage img;
        img.width = 19 + int(rng() % 20);
        img.height = 11 + int(rng() % 20);
        img.depth = k.depth;
        img.colorType = k.colorType;
        img.interlace = k.interlace;
        const int channels = k.colorType == 2 ? 3 : k.colorType == 4 ? 2 : k.colorType == 6 ? 4 : 1;
        // Bits are rounded up to whole bytes: 19 gray pixels of depth 1 give (19 + 7) / 8 = 3
        // bytes. Interlaced images get full rows too, as libpng splits them into passes itself.
        const std::size_t rowBytes = (std::size_t(img.width) * channels * k.depth + 7) / 8;
        if (k.colorType == 3) {
            for (int i = 0; i < (1 << k.depth); ++i)
                img.palette.push_back(png_color{png_byte(i * 3), png_byte(i * 5), png_byte(i * 7)});
            img.paletteAlpha = {0, 128};
        } else if (k.colorType == 0 || k.colorType == 2) {
            // The key stays at its zero default, and the rows below hold many zero bytes, so some
            // pixels do match it. Types 4 and 6 have an alpha channel of their own and may not
            // carry tRNS.
            img.hasKey = true;
            img.hasBackground = true;
            img.background.gray = 1;
            img.background.red = img.background.green = img.background.blue = 1;
        }
        for (int y = 0; y < img.height; ++y) {
            std::vector<std::uint8_t> row(rowBytes);
            for (auto& b : row)
                b = std::uint8_t(rng() % 4 == 0 ? 0 : rng());
            img.rows.push_back(row);
        }
        const QString name = files.path(QStringLiteral("seed.png"));
        libpngWrite(name, img);
        out.push_back(readAll(name));
    }
    // One of the system's own, with tIME, tEXt, pHYs and iCCP, and a CgBI file.
    {
        const DS::PixelPlane plane = planeFrom<std::uint8_t>(DS::ChannelSet::standardChannels(DS::CS_RGB, true),
                                                             DS::CT_UInt8, 40, 30, std::vector<std::uint8_t>(4800, 9));
        FF::FileFormatPNG format;
        auto options = format.CreateNativeSaveOptions(DS::CS_RGB, DS::CT_UInt8, plane.size(),
                                                      FF::eCapSave | FF::eCapAlpha, {});
        options->plane = plane;
        QFile f(files.path(QStringLiteral("own.png")));
        f.open(QIODevice::ReadWrite | QIODevice::Truncate);
        options->device = &f;
        format.Save(options, nullptr);
        // Closing flushes the buffered bytes, so that reading the file by name gets all of it.
        f.close();
        out.push_back(readAll(f.fileName()));
    }
    // Five rows of 24 bytes are six RGBA pixels each, matching the 6 x 5 header. The data is raw
    // deflate, without the zlib header and checksum.
    std::vector<QByteArray> rows(5, QByteArray(24, '\x11'));
    out.push_back(signature() + chunk("CgBI", QByteArray(4, '\0')) + chunk("IHDR", ihdr(6, 5, 8, 6)) +
                  chunk("IDAT", imageData(rows, 4, {0, 4, 3}, true)) + chunk("IEND", QByteArray()));
    return out;
}

QByteArray mutate(const QByteArray& in, std::mt19937& rng)
{
    QByteArray b = in;
    const int kind = int(rng() % 6);
    // A limit of zero or less counts as 1 and gives offset 0, so a file that earlier mutations
    // made tiny causes no division by zero.
    auto pos = [&](int limit) { return int(rng() % unsigned(std::max(1, limit))); };
    switch (kind) {
    case 0: // flip a few bits
        for (int i = 0, n = 1 + int(rng() % 8); i < n; ++i)
            b[pos(b.size())] = char(b[pos(b.size())] ^ (1 << (rng() % 8)));
        break;
    case 1: // truncate
        b.truncate(pos(b.size()));
        break;
    case 2: { // a huge or odd 32-bit field anywhere (lengths, sizes)
        const std::uint32_t values[] = {0xFFFFFFFFu, 0x7FFFFFFFu, 0x80000000u, 0, 1, 13, 769, 0x10000u};
        QByteArray v;
        put32(v, values[rng() % 8]);
        const int at = pos(b.size() - 4);
        b.replace(at, 4, v);
        break;
    }
    case 3: // random bytes over a stretch
        for (int at = pos(b.size()), i = 0, n = 1 + int(rng() % 32); i < n && at + i < b.size(); ++i)
            b[at + i] = char(rng());
        break;
    case 4: { // a stretch repeated
        // The length is 1 to 64, and mid stops at the end of the file: ten bytes asked for three
        // before the end repeat only three.
        const int at = pos(b.size()), n = 1 + pos(64);
        b.insert(at, b.mid(at, n));
        break;
    }
    default: // a stretch removed
        b.remove(pos(b.size()), 1 + pos(64));
        break;
    }
    return b;
}

// Sets every chunk's CRC right again, so the damage reaches the decoder behind the checks.
void repairCrcs(QByteArray& b)
{
    for (int pos = 8; pos + 12 <= b.size();) {
        const std::uint32_t length = get32(b, pos);
        // Compared unsigned and before the cast to int, so a length of 0xFFFFFFFF ends the walk
        // instead of turning negative. Chunks from there on keep the CRCs they have.
        if (length > std::uint32_t(b.size() - pos - 12))
            break;
        const int n = int(length);
        QByteArray crc;
        // The CRC covers the type and the data but not the length field, hence n + 4 bytes from
        // pos + 4.
        put32(crc, std::uint32_t(crc32(0, reinterpret_cast<const Bytef*>(b.constData()) + pos + 4, uInt(n + 4))));
        b.replace(pos + 8 + n, 4, crc);
        pos += 12 + n;
    }
}

// Damages the inflated image data (filter types, samples, length) and deflates it again into
// one IDAT chunk in place of the first, with the other IDAT chunks dropped.
QByteArray mutateImageData(const QByteArray& in, std::mt19937& rng)
{
    QByteArray z, before, after;
    bool seen = false;
    for (int pos = 8; pos + 12 <= in.size();) {
        const int n = int(get32(in, pos));
        if (n < 0 || pos + 12 + n > in.size())
            return in;
        const QByteArray whole = in.mid(pos, 12 + n);
        if (whole.mid(4, 4) == "IDAT") {
            z.append(whole.mid(8, n));
            seen = true;
        } else {
            (seen ? after : before).append(whole);
        }
        pos += 12 + n;
    }
    QByteArray raw(4 << 20, '\0');
    uLongf size = uLongf(raw.size());
    // Raw deflate data, as in the CgBI seed, has no zlib header and fails here, so that file goes
    // back unchanged. An empty result does too, since the offsets below are taken modulo its size.
    if (uncompress(reinterpret_cast<Bytef*>(raw.data()), &size, reinterpret_cast<const Bytef*>(z.constData()),
                   uLong(z.size())) != Z_OK || size == 0)
        return in;
    raw.truncate(int(size));
    // A third of the new values lie in 0 to 7, so a hit on a filter byte often gives another valid
    // type (0 to 4) or one just past them.
    for (int i = 0, n = 1 + int(rng() % 16); i < n; ++i)
        raw[int(rng() % unsigned(raw.size()))] = char(rng() % 3 == 0 ? rng() % 8 : rng());
    // About a third of the streams are cut, two ninths get up to 199 extra bytes of one value, and
    // the rest keep their length.
    if (rng() % 3 == 0)
        raw.truncate(int(rng() % unsigned(raw.size())));
    else if (rng() % 3 == 0)
        raw.append(QByteArray(int(rng() % 200), char(rng())));
    // The new stream and chunk get correct checksums, so the decoder meets the damage itself and
    // not a checksum error.
    return signature() + before + chunk("IDAT", deflateBytes(raw)) + after;
}

long peakKilobytes()
{
    // This is the high-water mark of the process, which never falls, so a large block counts even
    // when freed at once.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

TEST_F(PngFuzz, corrupted_and_truncated_files_are_answered_with_a_message_and_no_large_allocation)
{
    const std::vector<QByteArray> seeds = fixtures(files);
    ASSERT_GE(seeds.size(), 12u);
    const long before = peakKilobytes();
    std::mt19937 rng(20240611);
    int failures = 0, successes = 0;
    // More rounds for a longer search: MATTECORE_FUZZ_ROUNDS.
    const int rounds = qEnvironmentVariableIsSet("MATTECORE_FUZZ_ROUNDS") ? qEnvironmentVariableIntValue("MATTECORE_FUZZ_ROUNDS") : 1200;
    const QString name = files.path(QStringLiteral("mutant.png"));
    for (int round = 0; round < rounds; ++round) {
        // With 13 seeds and three kinds of damage, every pairing comes up once in 39 rounds.
        QByteArray bytes = seeds[std::size_t(round) % seeds.size()];
        if (round % 3 == 0) {
            bytes = mutateImageData(bytes, rng);
        } else {
            for (int k = 0, n = 1 + int(rng() % 3); k < n; ++k)
                bytes = mutate(bytes, rng);
            if (round % 3 == 1)
                repairCrcs(bytes);
        }
        {
            // The scope closes the file, so the mutant is fully written before the format reads
            // it.
            QFile f(name);
            f.open(QIODevice::WriteOnly | QIODevice::Truncate);
            f.write(bytes);
        }
        FF::FileFormatPNG format;
        QFile f(name);
        DS::PixelPlane plane;
        FF::ProfileRef profile;
        FF::MetaDataRef meta(new Doc::MetaData);
        QImage preview;
        const bool loaded = format.LoadPlane(&f, plane, profile, meta, round % 2 ? &preview : nullptr, nullptr);
        if (loaded) {
            ++successes;
            EXPECT_GT(plane.width(), 0);
        } else {
            ++failures;
            EXPECT_FALSE(format.lastError.isEmpty()) << "round " << round;
        }
        QImage thumb;
        if (!format.LoadThumbnail(&f, thumb, 16, nullptr))
            EXPECT_FALSE(format.lastError.isEmpty()) << "round " << round;
        FF::ImageInfoStruct info;
        if (!format.GetImageInfo(&f, info))
            EXPECT_FALSE(format.lastError.isEmpty()) << "round " << round;
        format.GetThumbnailSizes(&f);
        format.LoadMetaInfo(&f, meta);
    }
    // Both outcomes occur, so the mutations reach past the header checks.
    EXPECT_GT(failures, rounds / 10);
    // With 1200 rounds, each outcome must occur more than 120 times.
    EXPECT_GT(successes, rounds / 10);
#if defined(__SANITIZE_ADDRESS__)
    // The address sanitizer keeps up to 256 MiB of freed blocks in quarantine.
    const long allowance = 2 * 256 * 1024;
#else
    // In kilobytes, as peakKilobytes counts: 256 MiB.
    const long allowance = 256 * 1024;
#endif
    EXPECT_LT(peakKilobytes() - before, allowance) << "kilobytes";
}
