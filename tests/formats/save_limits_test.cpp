// Pictures past what a format's header can state: each writer refuses them before its first
// byte, with a message that names the limit. The pictures are flat, so the tile store holds
// them in a few shared tiles; a writer that goes ahead anyway meets a device that takes only a
// few megabytes.

#include "FormatsTestSupport.h"

#include "formats/bmp/FileSaveOptionsBMP.h"
#include "formats/tiff/FileSaveOptionsTiff.h"

#include <QBuffer>

#include <memory>

using namespace FormatsTest;

namespace {

class SaveLimits : public FormatsTestBase { };

// Memory that takes at most kCap bytes; a writer that goes on past it sees its writes fail.
class CappedDevice : public QBuffer {
public:
    static constexpr qint64 kCap = qint64(16) << 20;
    CappedDevice() { open(QIODevice::ReadWrite); }
    qint64 written = 0;

protected:
    qint64 writeData(const char* data, qint64 n) override
    {
        if (pos() + n > kCap)
            return -1;
        written += n;
        return QBuffer::writeData(data, n);
    }
};

// A plane of one value in every sample.
DS::PixelPlane flatPlane(DS::ColorSpace space, bool alpha, DS::ChannelType type, int w, int h)
{
    const DS::ChannelSet set = DS::ChannelSet::standardChannels(space, alpha);
    DS::PixelPlane plane(set, type, SizeT<int>(w, h));
    const std::uint64_t value = 0x4040404040404040ull;
    for (int id = 1; id < DS::kChannelIdCount; ++id)
        if (set.contains(id))
            plane.channelWriteOnly(id)->fillRect(RectT<int>(0, 0, w, h), &value);
    return plane;
}

struct LimitCase {
    const char* name;
    FF::eFileType type;
    DS::ColorSpace space;
    bool alpha;
    DS::ChannelType element;
    int width, height;
    std::function<void(FF::FileSaveOptionsBase&)> tweak;
    bool refused;
    // What the message names besides the format (the name's first word).
    const char* limit;
};

} // namespace

TEST_F(SaveLimits, pictures_past_a_formats_limit_are_refused_before_the_first_byte_and_at_it_written)
{
    const LimitCase cases[] = {
        // 4.8 GB of rows: the file size and the image size of the header are 32-bit.
        {"BMP of 32-bit pixels", FF::eFileBMP, DS::CS_RGB, true, DS::CT_UInt8, 40000, 30000,
         [](FF::FileSaveOptionsBase& o) { static_cast<FF::FileSaveOptionsBMP&>(o).bitDepth = 32; }, true, "4 GB"},
        {"BMP of 8-bit gray", FF::eFileBMP, DS::CS_Gray, false, DS::CT_UInt8, 70000, 65000, {}, true, "4 GB"},
        // 7.2 GB of 16-bit samples, uncompressed: classic TIFF's offsets are 32-bit.
        {"TIFF of 16-bit RGB strips", FF::eFileTiff, DS::CS_RGB, false, DS::CT_UInt16, 40000, 30000,
         [](FF::FileSaveOptionsBase& o) {
             auto& t = static_cast<FF::FileSaveOptionsTiff&>(o);
             t.compression = 1;
             t.division = 1;
             t.rowsPerStrip = 20;
         },
         true, "4 GB"},
        {"TIFF of 8-bit CMYK tiles", FF::eFileTiff, DS::CS_CMYK, false, DS::CT_UInt8, 40000, 30000,
         [](FF::FileSaveOptionsBase& o) {
             auto& t = static_cast<FF::FileSaveOptionsTiff&>(o);
             t.compression = 1;
             t.division = 2;
         },
         true, "4 GB"},
        // libjpeg takes at most 65,500 pixels a side.
        {"JPEG wider than 65,500 pixels", FF::eFileJpeg, DS::CS_RGB, false, DS::CT_UInt8, 70000, 64, {}, true, "65500"},
        {"JPEG taller than 65,500 pixels", FF::eFileJpeg, DS::CS_Gray, false, DS::CT_UInt8, 16, 65501, {}, true, "65500"},
        {"JPEG of 65,500 pixels a side", FF::eFileJpeg, DS::CS_RGB, false, DS::CT_UInt8, 65500, 16, {}, false, ""},
        {"JPEG of 65,500 rows", FF::eFileJpeg, DS::CS_Gray, false, DS::CT_UInt8, 8, 65500, {}, false, ""},
    };
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<FF::FileFormatBase> format(FF::CreateFormat(c.type));
        ASSERT_TRUE(format);
        const DS::PixelPlane plane = flatPlane(c.space, c.alpha, c.element, c.width, c.height);
        FF::FileSaveOptionsBase::ptr_t options = format->CreateNativeSaveOptions(
            c.space, c.element, plane.size(), c.alpha ? FF::BaseCapsFlags(FF::eCapAlpha) : FF::BaseCapsFlags(),
            FF::LostFeaturesFlags());
        ASSERT_TRUE(options);
        options->plane = plane;
        if (c.tweak)
            c.tweak(*options);
        CappedDevice device;
        options->device = &device;
        const bool saved = format->Save(options, nullptr);
        if (!c.refused) {
            EXPECT_TRUE(saved) << format->lastError.toStdString();
            EXPECT_GT(device.written, 0);
            continue;
        }
        EXPECT_FALSE(saved);
        EXPECT_EQ(device.written, 0);
        const QString name = QString::fromLatin1(c.name).section(QLatin1Char(' '), 0, 0);
        EXPECT_TRUE(format->lastError.contains(QLatin1String(c.limit)) && format->lastError.contains(name))
            << format->lastError.toStdString();
    }
}
