// A UserComment in UCS-2 ("UNICODE" code) is stored in the byte order of the EXIF block around
// it. Phones write little-endian EXIF, our JPEG writer big-endian, and a TIFF may be saved in
// either order: the comment read back by exiftool has the source's text in every pairing, and
// exiftool's validation finds no comment of the wrong byte order.

#include "tiff/TiffTestSupport.h"

#include "document/MetaData.h"
#include "formats/registry/FileFormatManager.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

using namespace TiffTest;

namespace {

const QString kExiftool = QStringLiteral("/usr/bin/exiftool");

class ExifByteOrderPeers : public FormatsTestBase {
protected:
    QTemporaryDir dir;
};

TEST_F(ExifByteOrderPeers, unicode_user_comment_keeps_its_text_in_either_byte_order)
{
    ASSERT_TRUE(dir.isValid());
    // Not Latin-1 alone, so exiftool stores it as UCS-2; an odd number of characters as well.
    const QString comment = QString::fromUtf8("Grüße aus Ωmega");
    struct Case {
        const char* source;      // EXIF byte order the source is written with
        const char* name;        // what it is saved as
        std::uint16_t tiffOrder; // 0 where the format fixes the order
    };
    const Case cases[] = {
        {"Little-endian", "le.jpg", 0},      {"Big-endian", "be.jpg", 0},
        {"Little-endian", "le-ii.tif", 0x4949}, {"Little-endian", "le-mm.tif", 0x4D4D},
        {"Big-endian", "be-ii.tif", 0x4949},    {"Big-endian", "be-mm.tif", 0x4D4D},
        {"Little-endian", "le.psd", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.source) + " as " + c.name);
        const QString source = dir.filePath(QStringLiteral("source-%1.jpg").arg(QLatin1String(c.source)));
        if (!QFileInfo::exists(source)) {
            ASSERT_EQ(run(QStringLiteral("/usr/bin/convert"),
                          {QStringLiteral("-size"), QStringLiteral("24x16"), QStringLiteral("gradient:red-blue"), source})
                          .code,
                      0);
            const ToolRun tagged =
                run(kExiftool, {QStringLiteral("-q"), QStringLiteral("-overwrite_original"),
                                QStringLiteral("-ExifByteOrder=%1").arg(QLatin1String(c.source)),
                                QStringLiteral("-Make=Phone"), QStringLiteral("-ExposureTime=0.01"),
                                QStringLiteral("-UserComment=") + comment, source});
            ASSERT_EQ(tagged.code, 0) << tagged.err.toStdString();
            // The check itself: the source holds the comment as UCS-2 in the stated order.
            const ToolRun dump = run(kExiftool, {QStringLiteral("-v3"), source});
            ASSERT_TRUE(dump.out.contains("UserComment = UNICODE")) << dump.out.toStdString();
            const ToolRun order = run(kExiftool, {QStringLiteral("-s3"), QStringLiteral("-ExifByteOrder"), source});
            ASSERT_TRUE(order.out.startsWith(c.source)) << order.out.toStdString();
        }

        FF::FileFormatManager registry(false, true, false, true, false);
        registry.SetSilentMode(true);
        DS::PixelPlane plane;
        FF::MetaDataRef meta(new Doc::MetaData);
        ASSERT_TRUE(registry.LoadPlane(source, plane, meta, nullptr, nullptr)) << registry.LastError().toStdString();
        const QString path = dir.filePath(QLatin1String(c.name));
        FF::FileSaveOptionsBase::ptr_t options = registry.GetNativeSaveOptions(path, plane, meta);
        ASSERT_TRUE(options);
        if (c.tiffOrder != 0) {
            auto* tiff = dynamic_cast<FF::FileSaveOptionsTiff*>(options.get());
            ASSERT_TRUE(tiff);
            tiff->format = c.tiffOrder;
        }
        ASSERT_TRUE(registry.Save(options, nullptr)) << registry.LastError().toStdString();

        const ToolRun read = run(kExiftool, {QStringLiteral("-j"), QStringLiteral("-ExifByteOrder#"),
                                             QStringLiteral("-EXIF:UserComment"), path});
        ASSERT_EQ(read.code, 0) << read.err.toStdString();
        const QJsonObject tags = QJsonDocument::fromJson(read.out).array().at(0).toObject();
        if (c.tiffOrder != 0)
            EXPECT_EQ(tags.value(QStringLiteral("ExifByteOrder")).toString(),
                      QLatin1String(c.tiffOrder == 0x4949 ? "II" : "MM"));
        EXPECT_EQ(tags.value(QStringLiteral("UserComment")).toString().toStdString(), comment.toStdString());

        const ToolRun validation = run(kExiftool, {QStringLiteral("-validate"), QStringLiteral("-warning"),
                                                   QStringLiteral("-a"), QStringLiteral("-s3"), path});
        EXPECT_FALSE(validation.out.contains("byte order")) << validation.out.toStdString();
    }
}

} // namespace
