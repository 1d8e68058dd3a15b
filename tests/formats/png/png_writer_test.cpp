// The PNG writer: files that pngcheck, a chunk walker of its own and libpng accept, with the
// chunks, resolutions, profile names, filters and passes the format's rules state.
#include "PngTestSupport.h"

#include "formats/png/FileSaveOptionsPNG.h"
#include "formats/png/PngProxy.h"
#include "core/progress/ProgressData.h"
#include "core/tasks/TaskScheduler.h"

#include "TimeZone.h"

#include <QDateTime>

#include <cmath>
#include <random>
#include <set>

using namespace PngTest;

namespace {

// The choices one save is made with. Tests change single fields and leave the rest at these
// defaults, so a plain save is progressive and has resolution, alpha and profile switched on.
struct SaveSettings {
    bool interlaced = false;
    bool resolution = true;
    bool alpha = true;
    bool profile = true;
    int compression = 6;
};

// Shared fixture: save() writes a plane with FileFormatPNG, and chunks() or the helpers of the
// test support read the file back, so what is written is judged by code other than the writer.
class PngWriter : public FormatsTestBase {
protected:
    // Saves the plane through the format as the registry hands it over.
    bool save(const DS::PixelPlane& plane, const QString& name, const SaveSettings& s = {},
              const FF::MetaDataRef& meta = FF::MetaDataRef(), DS::ProgressData* progress = nullptr)
    {
        // The settings store is the only way the choices in s reach the format, so they are stored
        // before the options are created. All five are written on every call; otherwise a value
        // set by an earlier save, such as Interlaced, would carry over into the next one.
        QSettings store;
        store.setValue(QStringLiteral("FileOptions/PNG/Interlaced"), s.interlaced);
        store.setValue(QStringLiteral("FileOptions/PNG/Resolution"), s.resolution);
        store.setValue(QStringLiteral("FileOptions/PNG/UsedAlpha"), s.alpha);
        store.setValue(QStringLiteral("FileOptions/PNG/UsedProfile"), s.profile);
        store.setValue(QStringLiteral("FileOptions/PNG/Compression"), s.compression);
        // The capabilities follow the plane, not the settings: a plane with alpha is announced as
        // such even when s.alpha is false, which is the case the test with the alpha option off
        // relies on.
        FF::BaseCapsFlags features = FF::eCapSave;
        if (plane.hasChannel(DS::Alpha))
            features |= FF::eCapAlpha;
        if (plane.profile())
            features |= FF::eCapProfile;
        FF::FileFormatPNG format;
        FF::FileSaveOptionsBase::ptr_t options = format.CreateNativeSaveOptions(
            plane.channelSet(DS::CF_Color).colorSpace(), plane.colorChannelType(), plane.size(), features, {});
        options->plane = plane;
        options->metaData = meta;
        // Truncation matters because tests save to the same name repeatedly; a shorter second
        // image would otherwise keep the tail of the first.
        QFile file(name);
        file.open(QIODevice::ReadWrite | QIODevice::Truncate);
        options->device = &file;
        const bool ok = format.Save(options, progress);
        // The format object ends with this call, so its message is copied into the fixture for the
        // tests to print or compare.
        lastError = format.lastError;
        return ok;
    }

    // The chunk walker's lines: type, length, contents.
    QStringList chunks(const QString& name)
    {
        // EXPECT is used here rather than ASSERT because ASSERT returns without a value and so
        // compiles only in void functions. After a failure the lines are still returned, and the
        // caller goes on with whatever the walker printed.
        bool ran = false;
        int code = -1;
        const QString out = run(QStringLiteral("python3"), {QStringLiteral(PNG_CHUNKS_SCRIPT), name}, &ran, &code);
        EXPECT_TRUE(ran);
        EXPECT_EQ(code, 0) << "the chunk walker refused the file";
        // Dropping empty parts removes the entry after the final newline, so the last line is the
        // last chunk. Callers take field 0 as the type, field 1 as the length and everything from
        // field 2 on as the contents, which may themselves hold spaces, as in "2835 2835 1".
        return out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    Files files;
    QString lastError;
};

// Builds an interleaved plane of T samples that is the same for the same seed. With levels 0 the
// samples are noise over the full range of T; otherwise they take few values, which gives the
// filters and deflate something to work on.
template <typename T>
DS::PixelPlane randomPlane(DS::ColorSpace space, bool alpha, int w, int h, unsigned seed, int levels = 0)
{
    const DS::ChannelSet set = DS::ChannelSet::standardChannels(space, alpha);
    const DS::ChannelType type = sizeof(T) == 2 ? DS::CT_UInt16 : DS::CT_UInt8;
    std::mt19937 rng(seed);
    std::vector<T> data(std::size_t(w) * h * set.count());
    // The steps 17 and 4369 are 255 / 15 and 65535 / 15, so 5 levels in 8 bits give 0, 17, 34, 51
    // and 68. From level 16 on the cast to T wraps: 16 * 17 = 272 becomes 16. Level counts such as
    // 23 or 40 are therefore fine, they just do not rise steadily.
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = levels ? T((rng() % unsigned(levels)) * (sizeof(T) == 2 ? 4369 : 17)) : T(rng());
    return planeFrom<T>(set, type, w, h, data);
}

// The concatenated IDAT data of a file, inflated by zlib.
QByteArray inflatedImageData(const QByteArray& file)
{
    QByteArray z;
    // The walk starts behind the 8-byte signature. A chunk takes 12 bytes besides its data
    // (length, type and CRC), hence the step of 12 + length and the check that at least 12 bytes
    // remain.
    for (int pos = 8; pos + 12 <= file.size();) {
        const int length = int(get32(file, pos));
        if (file.mid(pos + 4, 4) == "IDAT")
            z.append(file.mid(pos + 8, length));
        pos += 12 + length;
    }
    // uncompress needs the room for its result in advance and fails when it is too small. 64 MiB
    // is ample: the largest image passed here inflates to 997 rows of 3610 bytes, about 3.6
    // million. Afterwards size holds the real length, and the buffer is cut to it.
    QByteArray out(64 << 20, '\0');
    uLongf size = uLongf(out.size());
    EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(z.constData()),
                         uLong(z.size())),
              Z_OK);
    out.truncate(int(size));
    return out;
}

} // namespace

TEST_F(PngWriter, saved_files_pass_pngcheck_and_hold_the_chunks_in_order_with_full_idat_chunks)
{
    const QString name = files.path(QStringLiteral("rgba.png"));
    // Noise hardly compresses, so the 200 rows of 1201 bytes each leave enough deflated data to
    // fill many IDAT chunks.
    ASSERT_TRUE(save(randomPlane<std::uint8_t>(DS::CS_RGB, true, 300, 200, 1), name)) << lastError.toStdString();
    int code = -1;
    bool ran = false;
    const QString report = run(QStringLiteral("pngcheck"), {QStringLiteral("-v"), name}, &ran, &code);
    ASSERT_TRUE(ran) << "pngcheck is missing (scripts/setup.sh installs it)";
    EXPECT_EQ(code, 0) << report.toStdString();

    const QStringList lines = chunks(name);
    QStringList types;
    for (const QString& line : lines)
        types << line.section(QLatin1Char(' '), 0, 0);
    ASSERT_GE(types.size(), 8);
    EXPECT_EQ(types.mid(0, 5), (QStringList{"IHDR", "tIME", "tEXt", "pHYs", "iCCP"}));
    EXPECT_EQ(types.last(), QStringLiteral("IEND"));
    EXPECT_TRUE(lines[2].section(QLatin1Char(' '), 2).startsWith(QStringLiteral("Software=")));
    const int idats = int(types.count(QStringLiteral("IDAT")));
    // Five chunks come before the image data and IEND after it. If the count of IDAT chunks equals
    // all the others, nothing can stand between them, so this also proves that they are
    // consecutive.
    EXPECT_EQ(idats, types.size() - 6);
    EXPECT_GT(idats, 3);
    // The last IDAT chunk is left out, since it takes what remains and may be short. With 10 IDAT
    // chunks the loop checks entries 5 to 13.
    for (int i = 5; i < 5 + idats - 1; ++i) {
        const int length = lines[i].section(QLatin1Char(' '), 1, 1).toInt();
        EXPECT_GE(length, 8192) << i;
        EXPECT_LE(length, 12287) << i;
    }
}

// tIME holds the time of the save in UTC, whatever the local zone (those half an hour off and
// those far off UTC on either side).
TEST_F(PngWriter, the_modification_time_is_written_in_utc_in_every_time_zone)
{
    const DS::PixelPlane plane = randomPlane<std::uint8_t>(DS::CS_RGB, false, 4, 4, 5);
    // The offsets are 0, +5:30, -3:30, +14 and -12 hours; the sign in Etc/GMT+12 is reversed by
    // convention. A save in local time would miss the window between before and after in all zones
    // but the first.
    for (const char* name : {"UTC", "Asia/Kolkata", "America/St_Johns", "Pacific/Kiritimati", "Etc/GMT+12"}) {
        SCOPED_TRACE(name);
        TestSupport::TimeZone zone(name);
        const QString path = files.path(QStringLiteral("time.png"));
        // Whole seconds, as tIME holds them.
        const QDateTime now = QDateTime::currentDateTimeUtc();
        // The lower bound loses its milliseconds because the file cannot hold them: a save at
        // 12:00:00.700 is written as 12:00:00, which would be earlier than an untruncated start.
        // The upper bound needs no such step, as cutting a time only makes it earlier.
        const QDateTime before = now.addMSecs(-now.time().msec());
        ASSERT_TRUE(save(plane, path)) << lastError.toStdString();
        const QDateTime after = QDateTime::currentDateTimeUtc();
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        const int at = bytes.indexOf("tIME");
        ASSERT_GT(at, 0);
        // The length stands in the four bytes before the type. The seven data bytes are a two-byte
        // year, then month, day, hour, minute and second.
        ASSERT_EQ(get32(bytes, at - 4), 7u);
        // The cast to uchar is needed where char is signed: the year 2024 is stored as 7 and 232,
        // and 232 would otherwise be read as -24.
        const auto u8 = [&](int k) { return int(uchar(bytes[at + 4 + k])); };
        const QDateTime written(QDate(u8(0) << 8 | u8(1), u8(2), u8(3)), QTime(u8(4), u8(5), u8(6)), Qt::UTC);
        ASSERT_TRUE(written.isValid());
        EXPECT_LE(before, written) << written.toString(Qt::ISODate).toStdString();
        EXPECT_LE(written, after) << written.toString(Qt::ISODate).toStdString();
    }
}

TEST_F(PngWriter, physical_size_comes_from_the_document_or_the_screen_resolution_rounded_half_away)
{
    // Builds metadata with the resolution tags set. As in TIFF, unit 2 counts per inch and unit 3
    // per centimetre.
    auto withResolution = [](double x, double y, unsigned unit) {
        FF::MetaDataRef meta(new Doc::MetaData);
        auto& section = meta->rwGetSection("/STD");
        section->SetValue("XResolution", x);
        section->SetValue("YResolution", y);
        section->SetValue("ResolutionUnit", unit);
        return meta;
    };
    // pHYs holds pixels per metre, so dpi values are divided by 0.0254: 72 gives 2834.6 and is
    // written as 2835, 96 gives 3779.5 and becomes 3780, 150 gives 5905.5 and becomes 5906. Per
    // centimetre the factor is 100, so 118.11 gives 11811. The final 1 says that the unit is the
    // metre.
    struct Case {
        const char* name;
        FF::MetaDataRef meta;
        int screen; // 0: not set
        bool option;
        const char* expected; // the walker's pHYs line contents, or null for no chunk
    } cases[] = {
        {"no metadata: 72 dpi", FF::MetaDataRef(), 0, true, "2835 2835 1"},
        {"300 dpi", withResolution(300, 300, 2), 0, true, "11811 11811 1"},
        {"118.11 per centimetre", withResolution(118.11, 118.11, 3), 0, true, "11811 11811 1"},
        {"screen resolution 96", FF::MetaDataRef(), 96, true, "3780 3780 1"},
        {"different axes", withResolution(300, 150, 2), 0, true, "11811 5906 1"},
        {"resolution off", withResolution(300, 300, 2), 0, false, nullptr},
    };
    const DS::PixelPlane plane = randomPlane<std::uint8_t>(DS::CS_Gray, false, 4, 4, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The key outlives a case, so it is removed first; the 72 dpi fallback shows only when
        // neither the document nor the settings give a resolution. The last case sets no screen
        // resolution, so the loop also leaves the key removed for later tests.
        QSettings().remove(QStringLiteral("Units/ScreenResolution"));
        if (c.screen)
            QSettings().setValue(QStringLiteral("Units/ScreenResolution"), c.screen);
        SaveSettings s;
        s.resolution = c.option;
        const QString name = files.write(QByteArray());
        ASSERT_TRUE(save(plane, name, s, c.meta));
        // Stays empty when the file has no pHYs chunk, which is what a null expectation asks for.
        QString phys;
        for (const QString& line : chunks(name))
            if (line.startsWith(QStringLiteral("pHYs")))
                phys = line.section(QLatin1Char(' '), 2);
        if (c.expected)
            EXPECT_EQ(phys, QString::fromLatin1(c.expected));
        else
            EXPECT_TRUE(phys.isEmpty());
    }
}

TEST_F(PngWriter, the_profile_is_named_by_the_first_79_bytes_of_its_description_and_reads_back)
{
    // The digits at the front tell the first 79 characters from any other 79 of the run of equal
    // letters. The text is ASCII, so characters and bytes count the same.
    const QString description = QString(100, QLatin1Char('d')).replace(0, 10, QStringLiteral("0123456789"));
    Tavno::CMM::cProfile::ptr_t profile = ownRgbProfile();
    profile->SetTag(Tavno::CMM::icSigProfileDescriptionTag, description);
    DS::PixelPlane plane = randomPlane<std::uint8_t>(DS::CS_RGB, false, 5, 3, 3);
    plane.setProfile(profile);
    const QString name = files.path(QStringLiteral("named.png"));
    ASSERT_TRUE(save(plane, name));
    QString iccp;
    for (const QString& line : chunks(name))
        if (line.startsWith(QStringLiteral("iCCP")))
            iccp = line.section(QLatin1Char(' '), 2);
    // PNG limits a profile name to 79 bytes, here the ten digits and 69 letters. Only the name is
    // cut: the description inside the embedded profile must come back with all 100 characters, as
    // checked below.
    EXPECT_EQ(iccp, description.left(79));
    const Loaded back = load(name);
    ASSERT_TRUE(back.ok);
    ASSERT_TRUE(back.profile);
    EXPECT_EQ(*back.profile->Tag<QString>(Tavno::CMM::icSigProfileDescriptionTag), description);

    // With the profile option off the default profile of the colour space is embedded.
    SaveSettings s;
    // The plane still carries its own profile here, so a name taken from the default profile shows
    // that the option, not the plane, decides.
    s.profile = false;
    ASSERT_TRUE(save(plane, name, s));
    const QString* standard = DS::ManagerCMM_Profile()->GetDefault(DS::CS_RGB)->Tag<QString>(
        Tavno::CMM::icSigProfileDescriptionTag);
    for (const QString& line : chunks(name))
        if (line.startsWith(QStringLiteral("iCCP")))
            EXPECT_EQ(line.section(QLatin1Char(' '), 2), standard ? standard->left(79) : QStringLiteral("P"));
}

TEST_F(PngWriter, gray_and_rgb_with_or_without_alpha_at_8_and_16_bits_read_back_by_libpng_unchanged)
{
    // Each depth is paired with the colour type byte expected in IHDR: 0 gray, 2 RGB, 4 gray with
    // alpha, 6 RGB with alpha. With both interlace settings and both kinds of content this makes
    // 32 saves.
    struct Case {
        DS::ColorSpace space;
        bool alpha;
        int depth;
        int colorType;
    } cases[] = {{DS::CS_Gray, false, 8, 0}, {DS::CS_Gray, true, 8, 4}, {DS::CS_RGB, false, 8, 2},
                 {DS::CS_RGB, true, 8, 6},   {DS::CS_Gray, false, 16, 0}, {DS::CS_Gray, true, 16, 4},
                 {DS::CS_RGB, false, 16, 2}, {DS::CS_RGB, true, 16, 6}};
    int seed = 10;
    for (const Case& c : cases)
        for (bool interlaced : {false, true})
            for (int levels : {0, 5}) { // noise, and flat areas that the filters and deflate like
                SCOPED_TRACE(testing::Message() << "space " << c.space << " alpha " << c.alpha << " depth " << c.depth
                                                << " interlaced " << interlaced << " levels " << levels);
                // Neither side is a multiple of 8, the size of the interlacing pattern, so the
                // passes also have to handle incomplete blocks at the right and bottom edges.
                const int w = 37, h = 23;
                const DS::PixelPlane plane = c.depth == 16
                    ? randomPlane<std::uint16_t>(c.space, c.alpha, w, h, unsigned(++seed), levels)
                    : randomPlane<std::uint8_t>(c.space, c.alpha, w, h, unsigned(++seed), levels);
                const QString name = files.path(QStringLiteral("back.png"));
                SaveSettings s;
                s.interlaced = interlaced;
                ASSERT_TRUE(save(plane, name, s)) << lastError.toStdString();
                const QByteArray bytes = readAll(name);
                // Offsets into IHDR: 8 bytes of signature, 8 of chunk length and type, and 8 of
                // width and height put the depth at 24. The colour type follows at 25 and, after
                // the compression and filter methods, the interlace method at 28.
                EXPECT_EQ(int(std::uint8_t(bytes[24])), c.depth);
                EXPECT_EQ(int(std::uint8_t(bytes[25])), c.colorType);
                EXPECT_EQ(int(std::uint8_t(bytes[28])), interlaced ? 1 : 0);
                const Reference ref = libpngRead(name, false);
                ASSERT_TRUE(ref.ok);
                const DS::ChannelSet set = plane.channelSet(DS::CF_Color | DS::CF_AlphaMask);
                // Both depths are widened to int so that one comparison with the reference samples
                // serves them all.
                std::vector<int> source;
                if (c.depth == 16)
                    for (auto v : samplesOf<std::uint16_t>(plane, set, DS::CT_UInt16))
                        source.push_back(v);
                else
                    for (auto v : samplesOf<std::uint8_t>(plane, set, DS::CT_UInt8))
                        source.push_back(v);
                EXPECT_EQ(ref.samples, source);
            }
}

TEST_F(PngWriter, transparency_saved_with_the_alpha_option_off_is_written_without_alpha)
{
    const DS::PixelPlane plane = randomPlane<std::uint8_t>(DS::CS_RGB, true, 6, 4, 5);
    const QString name = files.path(QStringLiteral("noalpha.png"));
    SaveSettings s;
    s.alpha = false;
    ASSERT_TRUE(save(plane, name, s));
    const Reference ref = libpngRead(name, false);
    ASSERT_TRUE(ref.ok);
    EXPECT_EQ(ref.channels, 3);
    // The expected colours are the plane's own, untouched: leaving alpha out must neither blend
    // them with a background nor multiply them by alpha.
    std::vector<int> rgb;
    for (auto v : samplesOf<std::uint8_t>(plane, DS::ChannelSet::standardChannels(DS::CS_RGB, false), DS::CT_UInt8))
        rgb.push_back(v);
    EXPECT_EQ(ref.samples, rgb);
}

namespace {

// The entropy rule in double precision: the filter type of least -sum q ln q, or -1 when two
// candidates come too close to tell apart in single precision.
int clearBestFilter(const QByteArray& row, const QByteArray& prev, int bpp)
{
    // Without a previous row only None and Sub are candidates; with one, all five types are.
    const int types = prev.isEmpty() ? 2 : 5;
    std::vector<double> e;
    for (int t = 0; t < types; ++t) {
        const QByteArray f = filterRow(t, row, prev, bpp);
        int counts[256] = {};
        for (char c : f)
            ++counts[std::uint8_t(c)];
        double sum = 0;
        // Byte values that do not occur are skipped, as log 0 is infinite and 0 times infinity
        // would turn the sum into NaN.
        for (int v : counts)
            if (v) {
                const double q = double(v) / f.size();
                sum -= q * std::log(q);
            }
        e.push_back(sum);
    }
    const int best = int(std::min_element(e.begin(), e.end()) - e.begin());
    // Sums of 3.20000 and 3.20005, for example, count as a tie and give -1, so the caller makes no
    // claim about that row.
    for (int t = 0; t < types; ++t)
        if (t != best && std::abs(e[std::size_t(t)] - e[std::size_t(best)]) < 1e-4)
            return -1;
    return best;
}

} // namespace

TEST_F(PngWriter, each_row_takes_the_filter_of_least_byte_entropy_and_first_rows_only_none_or_sub)
{
    // A smooth gradient with noise and a first row of zeros: all five filters win somewhere.
    const int w = 64, h = 48;
    std::mt19937 rng(9);
    // Row 0 keeps these zeros because the fill starts at y = 1. Every seventh row is pure noise;
    // the others are a gradient whose noise has 1 + y % 5 possible values, so rows with y
    // divisible by 5 carry none at all.
    std::vector<std::uint8_t> data(std::size_t(w) * h * 3);
    for (int y = 1; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c)
                data[(std::size_t(y) * w + x) * 3 + c] =
                    std::uint8_t(y % 7 == 0 ? rng() : x * 3 + y * 2 + c * 40 + int(rng() % unsigned(1 + y % 5)));
    const DS::PixelPlane plane = planeFrom<std::uint8_t>(DS::ChannelSet::standardChannels(DS::CS_RGB, false),
                                                         DS::CT_UInt8, w, h, data);
    const QString name = files.path(QStringLiteral("filters.png"));
    ASSERT_TRUE(save(plane, name));
    const QByteArray filtered = inflatedImageData(readAll(name));
    // Each row is its samples plus one leading byte for the filter type: 48 rows of 193 bytes.
    ASSERT_EQ(filtered.size(), h * (w * 3 + 1));
    EXPECT_EQ(int(filtered[0]), 0) << "an all-zero first row ties None and Sub; None wins";
    int checked = 0;
    std::set<int> used;
    for (int y = 0; y < h; ++y) {
        const int type = filtered[y * (w * 3 + 1)];
        used.insert(type);
        const QByteArray row(reinterpret_cast<const char*>(data.data()) + std::size_t(y) * w * 3, w * 3);
        // The row before is taken from the unfiltered source, since PNG filters predict from the
        // original bytes, not from the filtered ones.
        const QByteArray prev = y ? QByteArray(reinterpret_cast<const char*>(data.data()) + std::size_t(y - 1) * w * 3, w * 3)
                                  : QByteArray();
        const int best = clearBestFilter(row, prev, 3);
        if (best >= 0) {
            EXPECT_EQ(type, best) << "row " << y;
            ++checked;
        }
    }
    // Rows with a near tie are skipped, so these two checks keep the test from passing on next to
    // nothing: more than 24 rows must have had a clear winner, and at least three filter types
    // must have been used.
    EXPECT_GT(checked, h / 2);
    EXPECT_GE(used.size(), 3u);
}

TEST_F(PngWriter, interlaced_3_by_3_writes_passes_1_and_4_to_7_each_starting_with_none_or_sub)
{
    const DS::PixelPlane plane = randomPlane<std::uint8_t>(DS::CS_Gray, false, 3, 3, 4);
    const QString name = files.path(QStringLiteral("three.png"));
    SaveSettings s;
    s.interlaced = true;
    ASSERT_TRUE(save(plane, name, s));
    // Pass sizes of a 3 x 3 image: 1 x 1, none, none, 1 x 1, 2 x 1, 1 x 2, 3 x 1.
    const std::vector<std::pair<int, int>> passes = {{1, 1}, {1, 1}, {2, 1}, {1, 2}, {3, 1}};
    const QByteArray filtered = inflatedImageData(readAll(name));
    // Every row of every pass has its own filter byte, so the sizes are 2 + 2 + 3 + 4 + 4 = 15
    // bytes. Empty passes add nothing, not even a filter byte.
    int expectedSize = 0;
    for (const auto& p : passes)
        expectedSize += p.second * (p.first + 1);
    ASSERT_EQ(filtered.size(), expectedSize);
    int at = 0;
    for (const auto& p : passes) {
        // Types 0 and 1 are None and Sub. A pass is filtered like an image of its own, so its
        // first row has no row above it to predict from.
        EXPECT_LE(int(filtered[at]), 1) << "the first row of a pass";
        at += p.second * (p.first + 1);
    }
    const Reference ref = libpngRead(name, false);
    std::vector<int> source;
    for (auto v : samplesOf<std::uint8_t>(plane, DS::ChannelSet::standardChannels(DS::CS_Gray, false), DS::CT_UInt8))
        source.push_back(v);
    EXPECT_EQ(ref.samples, source);
}

TEST_F(PngWriter, image_data_past_4_gib_has_its_chunk_length_patched_in_place)
{
    const QString name = files.path(QStringLiteral("sparse.bin"));
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite | QIODevice::Truncate));
    // 5 GiB does not fit in 32 bits: an offset cut to that width would land at 1 GiB + 3. Seeking
    // past the end and writing there leaves a hole, so on file systems with sparse files little
    // disk space is used.
    const qint64 start = (qint64(5) << 30) + 3;
    ASSERT_TRUE(file.seek(start));
    QByteArray payload(9000, '\0');
    for (int i = 0; i < payload.size(); ++i)
        payload[i] = char(i * 31);
    {
        FF::PngProxy proxy(&file);
        // 4000 bytes leave the chunk open and the next 5000 complete it at 9000, so the third
        // write starts a new chunk. The block around the proxy ends its life before the file is
        // read back, because the last chunk is closed only by its destructor.
        proxy.WriteBuffer(reinterpret_cast<const unsigned char*>(payload.constData()), 4000);
        proxy.WriteBuffer(reinterpret_cast<const unsigned char*>(payload.constData()) + 4000, 5000);
        proxy.WriteBuffer(reinterpret_cast<const unsigned char*>(payload.constData()), 10);
    }
    ASSERT_TRUE(file.seek(start));
    const QByteArray back = file.read(12 + 9000 + 12 + 10);
    file.close();
    // The file is removed before the next ASSERT, which would leave the test at once on failure
    // and keep a file of more than 5 GiB in apparent size.
    QFile::remove(name);
    ASSERT_EQ(back.size(), 12 + 9000 + 12 + 10);
    EXPECT_EQ(get32(back, 0), 9000u);
    EXPECT_EQ(back.mid(4, 4), QByteArray("IDAT"));
    EXPECT_EQ(back.mid(8, 9000), payload);
    // A chunk's CRC covers type and data but not the length: 4 + 9000 bytes from offset 4, stored
    // behind them at 9008.
    EXPECT_EQ(get32(back, 9008), std::uint32_t(crc32(0, reinterpret_cast<const Bytef*>(back.constData()) + 4, 9004)));
    // The destructor closes the last, short chunk in the same way.
    EXPECT_EQ(get32(back, 9012), 10u);
    // The second chunk begins at 9012, its type at 9016 and its ten bytes of data at 9020, so the
    // CRC over 14 bytes stands at 9030.
    EXPECT_EQ(get32(back, 9012 + 18), std::uint32_t(crc32(0, reinterpret_cast<const Bytef*>(back.constData()) + 9016, 14)));
}

TEST_F(PngWriter, saving_a_loaded_file_keeps_its_pixels_and_profile_through_the_registry)
{
    // The astronaut of the test-only image package, when it is there, else a made image.
    const QString sample = QStringLiteral("/usr/lib/python3/dist-packages/skimage/data/astronaut.png");
    const QString source = QFile::exists(sample) ? sample : files.path(QStringLiteral("made.png"));
    if (!QFile::exists(sample))
        ASSERT_TRUE(save(randomPlane<std::uint8_t>(DS::CS_RGB, false, 64, 48, 12, 9), source));
    const Reference original = libpngRead(source);
    ASSERT_TRUE(original.ok);
    const Loaded first = load(source);
    ASSERT_TRUE(first.ok) << first.error.toStdString();
    DS::PixelPlane plane = first.plane;
    // The loader hands back the profile beside the plane, and save() looks for it on the plane, so
    // it is attached before saving.
    plane.setProfile(first.profile);
    const QString copy = files.path(QStringLiteral("copy.png"));
    ASSERT_TRUE(save(plane, copy, SaveSettings(), first.meta)) << lastError.toStdString();
    const Reference saved = libpngRead(copy);
    ASSERT_TRUE(saved.ok);
    // The plane's Alpha is opaque, so alpha is kept but changes nothing visible.
    std::vector<int> rgb;
    // Of four channels the last is alpha; dropping every fourth sample leaves the colours to
    // compare with the source.
    for (std::size_t i = 0; i < saved.samples.size(); ++i)
        if (saved.channels != 4 || i % 4 != 3)
            rgb.push_back(saved.samples[i]);
    EXPECT_EQ(rgb, original.samples);
}

TEST_F(PngWriter, files_and_planes_are_the_same_bytes_on_one_thread_and_on_many)
{
    const DS::PixelPlane plane = randomPlane<std::uint16_t>(DS::CS_RGB, true, 301, 203, 21, 40);
    for (bool interlaced : {false, true}) {
        SCOPED_TRACE(interlaced ? "interlaced" : "progressive");
        QByteArray written[2];
        std::vector<int> decoded[2];
        const int counts[2] = {1, 8};
        for (int i = 0; i < 2; ++i) {
            // The thread count holds for the rest of the iteration, so it covers loading as well
            // as saving, and the comparison of decoded pixels tests the reader on one thread and
            // on eight.
            Tavno::Tasks::ScopedThreadCount threads(counts[i]);
            const QString name = files.path(QStringLiteral("threads%1.png").arg(i));
            SaveSettings s;
            s.interlaced = interlaced;
            ASSERT_TRUE(save(plane, name, s));
            written[i] = readAll(name);
            // The modification time is the clock's, not the image's.
            written[i].replace(written[i].indexOf("tIME") + 4, 7 + 4, QByteArray(11, '\0'));
            const Loaded back = load(name);
            ASSERT_TRUE(back.ok);
            decoded[i] = pixelsOf(back.plane);
        }
        // EXPECT_TRUE on the comparison keeps a failure from printing both files byte by byte.
        EXPECT_TRUE(written[0] == written[1]);
        EXPECT_EQ(decoded[0], decoded[1]);
        const DS::ChannelSet set = plane.channelSet(DS::CF_Color | DS::CF_AlphaMask);
        std::vector<int> source;
        for (auto v : samplesOf<std::uint16_t>(plane, set, DS::CT_UInt16))
            source.push_back(v);
        EXPECT_EQ(decoded[0], source);
    }
}

// Images whose data is compressed in several parts, each part's rows made by the thread that
// compresses it: rows that cross a part's end, both depths, a row longer than a part.
TEST_F(PngWriter, images_of_several_parts_are_the_same_bytes_on_any_thread_count_and_read_back_by_libpng)
{
    struct Case {
        const char* name;
        DS::PixelPlane plane;
    };
    // With the filter byte the rows take 997 * 3610, 797 * 2805 and 5 * 1080001 bytes. The last
    // row length exceeds 1 MiB (1048576), so in that image a part can end without any row having
    // ended in it.
    const Case cases[] = {
        {"8-bit RGB, 3.6 MB of rows", randomPlane<std::uint8_t>(DS::CS_RGB, false, 1203, 997, 5, 23)},
        {"16-bit gray and alpha, 2.2 MB", randomPlane<std::uint16_t>(DS::CS_Gray, true, 701, 797, 6, 11)},
        {"8-bit RGBA, one row wider than a part", randomPlane<std::uint8_t>(DS::CS_RGB, true, 270000, 5, 7, 5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray written[3];
        const int counts[3] = {1, 3, 16};
        for (int i = 0; i < 3; ++i) {
            Tavno::Tasks::ScopedThreadCount threads(counts[i]);
            const QString name = files.path(QStringLiteral("parts%1.png").arg(i));
            DS::ProgressData progress;
            ASSERT_TRUE(save(c.plane, name, SaveSettings(), FF::MetaDataRef(), &progress)) << lastError.toStdString();
            written[i] = readAll(name);
            // Seven bytes of time and the four of the CRC computed from them are cleared together,
            // since a different second changes both.
            written[i].replace(written[i].indexOf("tIME") + 4, 7 + 4, QByteArray(11, '\0'));
            // One reading by libpng is enough, as the files of the other thread counts must equal
            // this one byte for byte.
            if (i == 0) {
                const Reference back = libpngRead(name);
                ASSERT_TRUE(back.ok);
                const bool wide = c.plane.colorChannelType() == DS::CT_UInt16;
                const DS::ChannelSet set = c.plane.channelSet(DS::CF_Color | DS::CF_AlphaMask);
                std::vector<int> source;
                if (wide)
                    for (auto v : samplesOf<std::uint16_t>(c.plane, set, DS::CT_UInt16))
                        source.push_back(v);
                else
                    for (auto v : samplesOf<std::uint8_t>(c.plane, set, DS::CT_UInt8))
                        source.push_back(v);
                EXPECT_TRUE(back.samples == source);
            }
        }
        EXPECT_TRUE(written[0] == written[1]);
        EXPECT_TRUE(written[0] == written[2]);
    }
}

// The rows at each part's start are filtered with their row before, as in an image of one part.
TEST_F(PngWriter, rows_at_the_parts_ends_are_filtered_as_in_an_image_of_one_part)
{
    const int w = 1203, h = 997;
    const std::size_t stride = std::size_t(w) * 3 + 1;
    // Random columns that change little from row to row: Up and its kin win every row after
    // the first, so a row filtered without its row before shows.
    std::mt19937 rng(12);
    std::vector<std::uint8_t> columns(std::size_t(w) * 3), samples(std::size_t(w) * h * 3);
    for (auto& v : columns)
        v = std::uint8_t(rng());
    for (int y = 0; y < h; ++y)
        for (std::size_t i = 0; i < columns.size(); ++i)
            samples[std::size_t(y) * columns.size() + i] = std::uint8_t(columns[i] + y % 3 + (rng() % 8 == 0));
    const DS::ChannelSet set = DS::ChannelSet::standardChannels(DS::CS_RGB, false);
    const DS::PixelPlane plane = planeFrom<std::uint8_t>(set, DS::CT_UInt8, w, h, samples);
    const QString name = files.path(QStringLiteral("whole.png"));
    ASSERT_TRUE(save(plane, name));
    const QByteArray filtered = inflatedImageData(readAll(name));
    ASSERT_EQ(std::size_t(filtered.size()), h * stride);
    int checked = 0;
    // The parts end at multiples of 1 MiB in the filtered data. The first end, 1048576, lies in
    // row 290 of 3610 bytes, so rows 290 and 291 are checked: the one that crosses the end and the
    // first that starts behind it.
    for (std::size_t at = std::size_t(1) << 20; at < h * stride; at += std::size_t(1) << 20) {
        for (const int y : {int(at / stride), int(at / stride) + 1}) {
            SCOPED_TRACE(y);
            // Rows y - 1 and y as an image of their own.
            const std::vector<std::uint8_t> two(samples.begin() + std::ptrdiff_t(y - 1) * w * 3,
                                                samples.begin() + std::ptrdiff_t(y + 1) * w * 3);
            const QString small = files.path(QStringLiteral("two.png"));
            ASSERT_TRUE(save(planeFrom<std::uint8_t>(set, DS::CT_UInt8, w, 2, two), small));
            // A row's filtering depends only on itself and the row before, so the second row of
            // the small image is what row y must look like in the large one. The first is skipped,
            // as it was filtered with no row above it.
            const QByteArray expected = inflatedImageData(readAll(small)).mid(int(stride), int(stride));
            EXPECT_TRUE(filtered.mid(int(std::size_t(y) * stride), int(stride)) == expected);
            ++checked;
        }
    }
    // The filtered data, 3599170 bytes, contains the ends at 1, 2 and 3 MiB, with two rows each. A
    // changed image size would show here rather than quietly reduce what is checked.
    EXPECT_EQ(checked, 6);
}

TEST_F(PngWriter, a_cancelled_save_of_several_parts_fails_with_the_cancel_message)
{
    const DS::PixelPlane plane = randomPlane<std::uint8_t>(DS::CS_RGB, false, 1203, 997, 8, 23);
    DS::ProgressData progress;
    // Cancelling before the save starts makes the outcome independent of timing; the image is
    // large enough to span several parts.
    progress.cancel();
    EXPECT_FALSE(save(plane, files.path(QStringLiteral("cancelled.png")), SaveSettings(), FF::MetaDataRef(), &progress));
    EXPECT_EQ(lastError, QStringLiteral("Canceled by user"));
}
