// Seeded corruption and truncation of real JPEG files through every entry point of the format:
// no fault, no endless work and no large allocation; a damaged file fails with a message. A
// program of its own, which watches the size of every heap request.

#include "../JpegTestSupport.h"
#include "../LargestAllocation.h"
#include "../MutateBytes.h"
#include "../ReadEverything.h"

#include "core/pixel/DataExchange.h"
#include "core/progress/ProgressData.h"
#include "document/MetaData.h"
#include "formats/jpeg/FileFormatJpeg.h"
#include "formats/FileSaveOptionsBase.h"
#include "formats/ImageInfoStruct.h"

#include <QImage>

#include <algorithm>
#include <random>

using namespace JpegTest;

namespace {

#ifdef TAVNO_SLOW_SANITIZER
constexpr int kMutantsPerFile = 500;
constexpr int kCutsPerFile = 40;
#else
constexpr int kMutantsPerFile = 1500;
constexpr int kCutsPerFile = 100;
#endif
// Every request of these small files stays far below this.
constexpr std::size_t kLargestRequest = 64u << 20;

// The rows a decode passes on to its progress object: one step for each row the library
// decoded, none for rows set by whole tiles.
class DecodedRows : public DS::ProgressData {
public:
    void incStep() override
    {
        ++rows;
        ProgressData::incStep();
    }
    void addStep(int n) override
    {
        rows += n;
        ProgressData::addStep(n);
    }
    long long rows = 0;
};

class JpegHostile : public FormatsTestBase {
protected:
    void SetUp() override
    {
        FormatsTestBase::SetUp();
        ASSERT_TRUE(dir.isValid());
    }

    // Real files of every kind the reader meets, with every kind of metadata.
    std::vector<std::pair<const char*, QByteArray>> fixtures()
    {
        std::vector<std::pair<const char*, QByteArray>> out;
        const QString thumb = dir.filePath(QStringLiteral("thumb.jpg"));
        writeFile(thumb, cjpeg(photo(40, 30, 3, 3)));
        out.emplace_back("baseline_with_metadata",
                         exiftoolEdit(dir, cjpeg(photo(96, 72, 3, 1)),
                                      {"-n", "-Orientation=6", "-Comment=words", "-Make=Maker", "-IPTC:Keywords=leaf",
                                       "-XMP-dc:Title=T", QStringLiteral("-ThumbnailImage<=") + thumb}));
        out.emplace_back("progressive_gray", cjpeg(photo(90, 70, 1, 2), {"-progressive"}));
        out.emplace_back("restart_intervals", cjpeg(photo(80, 64, 3, 4), {"-restart", "1", "-sample", "1x1"}));
        out.emplace_back("arithmetic", cjpeg(photo(70, 50, 3, 5), {"-arithmetic"}));
        const QString ppm = dir.filePath(QStringLiteral("in.ppm"));
        const QString cmyk = dir.filePath(QStringLiteral("cmyk.jpg"));
        writeFile(ppm, toPnm(photo(64, 40, 3, 6)));
        EXPECT_EQ(run(QStringLiteral("convert"), {ppm, "-colorspace", "CMYK", cmyk}).code, 0);
        out.emplace_back("adobe_ycck", readFile(cmyk));
        return out;
    }

    // Every read-side entry point over the bytes; failures must leave a message.
    void readEverything(const QByteArray& data)
    {
        if (!::readEverything(format, data))
            ++failures;
    }

    QTemporaryDir dir;
    FF::FileFormatJpeg format;
    int failures = 0;
    // The critical lines of thousands of failed loads are not shown.
    MessageCapture quiet;
};

} // namespace

TEST_F(JpegHostile, seeded_byte_changes_never_fault_or_allocate_much)
{
    std::mt19937 random(20240611u);
    for (const auto& [name, original] : fixtures()) {
        SCOPED_TRACE(name);
        ASSERT_GT(original.size(), 100);
        LargestAllocation::reset();
        for (int k = 0; k < kMutantsPerFile; ++k) {
            QByteArray mutant = original;
            const int changes = 1 + int(random() % 8);
            for (int c = 0; c < changes; ++c) {
                // Most changes fall into the header, where the sizes and lengths are.
                const int limit = random() % 2 ? std::min(int(mutant.size()), 700) : int(mutant.size());
                const int at = int(random() % unsigned(limit));
                mutateAt(mutant, at, random);
            }
            readEverything(mutant);
        }
        if (LargestAllocation::tracking())
            EXPECT_LT(LargestAllocation::largest(), kLargestRequest);
    }
    // Some mutants break the files for good.
    EXPECT_GT(failures, 0);
}

TEST_F(JpegHostile, truncation_anywhere_never_faults)
{
    for (const auto& [name, original] : fixtures()) {
        SCOPED_TRACE(name);
        LargestAllocation::reset();
        for (int k = 0; k <= kCutsPerFile; ++k)
            readEverything(original.left(int(qint64(original.size()) * k / kCutsPerFile)));
        if (LargestAllocation::tracking())
            EXPECT_LT(LargestAllocation::largest(), kLargestRequest);
    }
}

TEST_F(JpegHostile, forged_frame_sizes_fail_without_large_requests)
{
    const QByteArray progressive = cjpeg(photo(16, 16, 3), {"-progressive"});
    struct Case {
        const char* name;
        QByteArray bytes;
        QString error;
    };
    const Case cases[] = {
        // Bytes enough after it that the data could describe the frame: the library's memory
        // limit refuses its coefficients.
        {"progressive_of_65500_squared", withFrameSize(progressive, 65500, 65500) + QByteArray(1 << 20, '\0'),
         QStringLiteral("Backing store not supported")},
        // A few hundred bytes cannot describe such a frame.
        {"progressive_of_65500_squared_in_its_own_bytes", withFrameSize(progressive, 65500, 65500),
         QStringLiteral("Read error!")},
        {"beyond_the_library_limit", withFrameSize(progressive, 65535, 16),
         QStringLiteral("Maximum supported image dimension is 65500 pixels")},
        {"an_empty_frame", withFrameSize(progressive, 0, 16), QStringLiteral("Empty JPEG image (DNL not supported)")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LargestAllocation::reset();
        QByteArray bytes = c.bytes;
        QBuffer buffer(&bytes);
        DS::PixelPlane plane;
        FF::ProfileRef profile;
        FF::MetaDataRef meta(new Doc::MetaData);
        EXPECT_FALSE(format.LoadPlane(&buffer, plane, profile, meta, nullptr, nullptr));
        EXPECT_EQ(format.lastError, c.error);
        if (LargestAllocation::tracking())
            EXPECT_LT(LargestAllocation::largest(), kLargestRequest);
    }
}

TEST_F(JpegHostile, a_small_file_declaring_a_huge_frame_is_refused_at_once)
{
    // The program's own save of a small gray image, its frame header then declaring
    // 59650 x 26896 (1.6 gigapixels) over a few hundred bytes of data.
    const DS::PixelPlane gray = planeOf(photo(16, 16, 1, 4));
    FF::FileSaveOptionsBase::ptr_t options =
        format.CreateNativeSaveOptions(DS::CS_Gray, DS::CT_UInt8, gray.size(), FF::BaseCapsFlags(), FF::LostFeaturesFlags());
    options->plane = gray;
    QBuffer saved;
    saved.open(QIODevice::ReadWrite);
    options->device = &saved;
    ASSERT_TRUE(format.Save(options, nullptr)) << format.lastError.toStdString();
    const QByteArray small = saved.data();
    ASSERT_LT(small.size(), 1024);
    for (const QByteArray& forged : {withFrameSize(small, 59650, 26896),
                                     withFrameSize(cjpeg(photo(16, 16, 3, 5)), 59650, 26896)}) {
        QByteArray bytes = forged;
        QBuffer buffer(&bytes);
        bool loaded = true, thumbnail = true;
        DecodedRows loadRows, thumbnailRows;
        const LargestAllocation::Cost cost = LargestAllocation::costOf([&] {
            DS::PixelPlane plane;
            FF::ProfileRef profile;
            FF::MetaDataRef meta(new Doc::MetaData);
            QImage preview;
            loaded = format.LoadPlane(&buffer, plane, profile, meta, &preview, &loadRows);
            EXPECT_EQ(format.lastError, QStringLiteral("Read error!"));
            QImage small;
            thumbnail = format.LoadThumbnail(&buffer, small, 64, &thumbnailRows);
            EXPECT_EQ(format.lastError, QStringLiteral("Read error!"));
        });
        EXPECT_FALSE(loaded);
        EXPECT_FALSE(thumbnail);
        // Refused before the library decoded a row.
        EXPECT_EQ(loadRows.rows, 0);
        EXPECT_EQ(thumbnailRows.rows, 0);
        if (LargestAllocation::tracking())
            EXPECT_LT(cost.requestedBytes, kLargestRequest);
        EXPECT_LT(cost.peakGrowthKilobytes, LargestAllocation::kLoadKilobytes);
        EXPECT_LT(cost.largestRequest, kLargestRequest);
        // Its size is still reported.
        FF::ImageInfoStruct info;
        ASSERT_TRUE(format.GetImageInfo(&buffer, info));
        EXPECT_EQ(info.width, 59650u);
        EXPECT_EQ(info.height, 26896u);
    }
}

TEST_F(JpegHostile, a_large_frame_whose_data_ends_early_loads_decoding_few_rows_in_little_memory)
{
    // 32768 x 160 of data under a frame of 32768 x 65000 (2.1 gigapixels): the rows after the
    // data are one value, set by whole tiles, with and without restart intervals.
    const Image top = photo(32768, 160, 3, 6);
    for (const QByteArray& real : {cjpeg(top), cjpeg(top, {"-restart", "1"})}) {
        QByteArray bytes = withFrameSize(real, 32768, 65000);
        QBuffer buffer(&bytes);
        DS::PixelPlane plane;
        QImage preview;
        bool loaded = false;
        DecodedRows decoded;
        const LargestAllocation::Cost cost = LargestAllocation::costOf([&] {
            FF::ProfileRef profile;
            FF::MetaDataRef meta(new Doc::MetaData);
            loaded = format.LoadPlane(&buffer, plane, profile, meta, &preview, &decoded);
        });
        ASSERT_TRUE(loaded) << format.lastError.toStdString();
        EXPECT_FALSE(preview.isNull());
        EXPECT_EQ(plane.width(), 32768);
        EXPECT_EQ(plane.height(), 65000);
        // The library decoded the bands the data reach into (rows 0 to 191) and the two after
        // them, which lie wholly in its completion: the other 64680 rows are one value.
        EXPECT_GE(decoded.rows, 160);
        EXPECT_LE(decoded.rows, 320);
        EXPECT_LT(cost.peakGrowthKilobytes, LargestAllocation::kLoadKilobytes);
        EXPECT_LT(cost.largestRequest, kLargestRequest);
        // The rows of data are the library's own decode of them.
        const Image reference = djpeg(real);
        DS::PixelPlane head(DS::ChannelSet::standardChannels(DS::CS_RGB, false), DS::CT_UInt8, SizeT<int>(32768, 128));
        DS::copy(head, plane, Tavno::Detail::RectT<int>(0, 0, 32768, 128), Tavno::Detail::PointT<int>(0, 0));
        const Image ours = imageOf(head, DS::CS_RGB);
        EXPECT_TRUE(std::equal(ours.samples.begin(), ours.samples.end(), reference.samples.begin()));
        // Everything from row 320 on holds one value.
        for (int id : DS::ChannelSet::standardChannels(DS::CS_RGB, false))
            EXPECT_TRUE(plane.channelReadOnly(id)->isMonotone(Tavno::Detail::RectT<int>(0, 320, 32768, 65000), nullptr));
    }
}
