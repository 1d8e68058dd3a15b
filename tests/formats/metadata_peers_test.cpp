// The metadata of a JPEG that exiftool tagged (EXIF, GPS, IPTC with a time zone, XMP), loaded
// and saved again as JPEG, TIFF and PSD: exiftool's validation finds nothing in the saved
// file that it does not find in the source, every tag that is kept has the source's value
// (the IPTC time with its zone), and libtiff reads the TIFF without a warning.

#include "tiff/TiffTestSupport.h"

#include "document/MetaData.h"
#include "formats/registry/FileFormatManager.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QFileInfo>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <cstdarg>
#include <cstdio>

using namespace TiffTest;

namespace {

const QString kExiftool = QStringLiteral("/usr/bin/exiftool");

// The warnings and errors of exiftool's validation, without its summary ("OK", "2 Warnings").
QSet<QString> validationWarnings(const QString& path)
{
    const ToolRun r = run(kExiftool, {QStringLiteral("-validate"), QStringLiteral("-warning"), QStringLiteral("-error"),
                                      QStringLiteral("-a"), QStringLiteral("-s3"), path});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    const QRegularExpression summary(QStringLiteral("^(OK|\\d+ (Warning|Error)s?.*)$"));
    QSet<QString> out;
    for (const QString& line : QString::fromUtf8(r.out).split('\n', Qt::SkipEmptyParts))
        if (!summary.match(line.trimmed()).hasMatch())
            out.insert(line.trimmed());
    return out;
}

// Every tag of the groups, by group and name, as exiftool prints it (-n: numbers and texts
// as stored).
QJsonObject tagsOf(const QString& path)
{
    const ToolRun r = run(kExiftool, {QStringLiteral("-j"), QStringLiteral("-n"), QStringLiteral("-a"),
                                      QStringLiteral("-G1"), QStringLiteral("-EXIF:all"), QStringLiteral("-IPTC:all"),
                                      QStringLiteral("-XMP:all"), path});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    return QJsonDocument::fromJson(r.out).array().at(0).toObject();
}

std::string jsonText(const QJsonValue& v)
{
    return QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact).toStdString();
}

class MetadataPeers : public FormatsTestBase {
protected:
    void SetUp() override
    {
        FormatsTestBase::SetUp();
        ASSERT_TRUE(dir.isValid());
        source = dir.filePath(QStringLiteral("source.jpg"));
        ASSERT_EQ(run(QStringLiteral("/usr/bin/convert"),
                      {QStringLiteral("-size"), QStringLiteral("64x48"), QStringLiteral("gradient:red-blue"), source})
                      .code,
                  0);
        const ToolRun tagged = run(
            kExiftool,
            {QStringLiteral("-q"), QStringLiteral("-overwrite_original"), QStringLiteral("-Make=Canon"),
             QStringLiteral("-Model=Canon EOS 5D"), QStringLiteral("-Artist=Jane Roe"),
             QStringLiteral("-Copyright=(c) 2024 Jane Roe"), QStringLiteral("-ImageDescription=A test picture"),
             QStringLiteral("-XResolution=300"), QStringLiteral("-YResolution=300"), QStringLiteral("-ResolutionUnit=inches"),
             QStringLiteral("-DateTimeOriginal=2024:03:04 10:11:12"), QStringLiteral("-CreateDate=2024:03:04 10:11:12"),
             QStringLiteral("-SubSecTimeOriginal=42"), QStringLiteral("-ExposureTime=0.004"), QStringLiteral("-FNumber=5.6"),
             QStringLiteral("-ISO=200"), QStringLiteral("-GainControl#=1"), QStringLiteral("-ExposureProgram#=2"),
             QStringLiteral("-FocalLength=50"), QStringLiteral("-ExposureCompensation=-0.7"),
             QStringLiteral("-UserComment=hello there"), QStringLiteral("-ImageUniqueID=0123456789abcdef0123456789abcdef"),
             QStringLiteral("-GPSLatitude=48.1375"), QStringLiteral("-GPSLatitudeRef=N"), QStringLiteral("-GPSLongitude=11.575"),
             QStringLiteral("-GPSLongitudeRef=E"), QStringLiteral("-IPTC:TimeCreated=10:11:12+01:00"),
             QStringLiteral("-IPTC:DateCreated=2024:03:04"), QStringLiteral("-IPTC:Keywords=red"),
             QStringLiteral("-IPTC:Keywords=car"), QStringLiteral("-IPTC:Caption-Abstract=A caption"),
             QStringLiteral("-IPTC:By-line=Jane Roe"), QStringLiteral("-IPTC:City=Munich"),
             QStringLiteral("-XMP-dc:Title=A title"), QStringLiteral("-XMP-dc:Creator=Jane Roe"), source});
        ASSERT_EQ(tagged.code, 0) << tagged.err.toStdString();
    }

    // The source loaded and saved under that name by the registry, as the program saves.
    QString saved(const QString& name) { return savedFrom(source, name); }
    QString savedFrom(const QString& from, const QString& name)
    {
        FF::FileFormatManager registry(false, true, false, true, false);
        registry.SetSilentMode(true);
        DS::PixelPlane plane;
        FF::MetaDataRef meta(new Doc::MetaData);
        EXPECT_TRUE(registry.LoadPlane(from, plane, meta, nullptr, nullptr)) << registry.LastError().toStdString();
        const QString path = dir.filePath(name);
        FF::FileSaveOptionsBase::ptr_t options = registry.GetNativeSaveOptions(path, plane, meta);
        EXPECT_TRUE(options);
        if (options)
            EXPECT_TRUE(registry.Save(options, nullptr)) << name.toStdString() << ": " << registry.LastError().toStdString();
        return path;
    }

    QTemporaryDir dir;
    QString source;
};

} // namespace

TEST_F(MetadataPeers, saved_files_validate_with_no_warning_the_source_does_not_have)
{
    const QSet<QString> before = validationWarnings(source);
    // The check itself: the source is not free of warnings, and they are the ones expected.
    EXPECT_EQ(before.size(), 2) << QStringList(before.values()).join('\n').toStdString();
    for (const char* name : {"saved.jpg", "saved.tif", "saved.psd"}) {
        const QSet<QString> after = validationWarnings(saved(QLatin1String(name)));
        const QSet<QString> added = QSet<QString>(after).subtract(before);
        EXPECT_TRUE(added.isEmpty()) << name << ":\n" << QStringList(added.values()).join('\n').toStdString();
    }
}

// What the writers put in an EXIF directory of their own is complete: JPEG, TIFF and PSD saved from
// files without EXIF whose other metadata make the writers give them one (a JPEG with IPTC, one
// with XMP) and from the tagged source validate without a warning.
TEST_F(MetadataPeers, jpeg_tiff_and_psd_saved_from_files_with_and_without_exif_validate_clean)
{
    struct Plain {
        const char* name;
        const char* tag;
    };
    QStringList plain;
    for (const Plain& p : {Plain{"iptc.jpg", "-IPTC:Keywords=plain"}, Plain{"xmp.jpg", "-XMP-dc:Title=plain"}}) {
        const QString made = dir.filePath(QLatin1String(p.name));
        ASSERT_EQ(run(QStringLiteral("/usr/bin/convert"),
                      {QStringLiteral("-size"), QStringLiteral("40x30"), QStringLiteral("gradient:green-yellow"), made})
                      .code,
                  0);
        ASSERT_EQ(run(kExiftool, {QStringLiteral("-q"), QStringLiteral("-overwrite_original"), QLatin1String(p.tag), made})
                      .code,
                  0);
        // The check itself: no EXIF directory in the source.
        EXPECT_TRUE(tagsOf(made).keys().filter(QStringLiteral("ExifIFD:")).isEmpty()) << p.name;
        plain << made;
    }
    for (const QString& from : plain + QStringList{source}) {
        for (const char* name : {"clean.jpg", "clean.tif", "clean.psd"}) {
            SCOPED_TRACE(QFileInfo(from).fileName().toStdString() + " as " + name);
            const QString path = savedFrom(from, QLatin1String(name));
            EXPECT_FALSE(tagsOf(path).keys().filter(QStringLiteral("ExifIFD:")).isEmpty()) << "no EXIF directory written";
            const QSet<QString> warnings = validationWarnings(path);
            EXPECT_TRUE(warnings.isEmpty()) << QStringList(warnings.values()).join('\n').toStdString();
        }
    }
}

TEST_F(MetadataPeers, every_kept_tag_has_the_source_value_and_the_iptc_time_its_zone)
{
    const QJsonObject before = tagsOf(source);
    ASSERT_EQ(before.value(QStringLiteral("IPTC:TimeCreated")).toString(), QStringLiteral("10:11:12+01:00"));
    // Values the writers give every file of their own: the software, the time of the save,
    // the picture's own size, orientation and colour space, the EXIF version written, and the
    // chroma position and component order of a JPEG's own samples.
    const QSet<QString> rewritten = {QStringLiteral("Software"),         QStringLiteral("ModifyDate"),
                                     QStringLiteral("ExifImageWidth"),   QStringLiteral("ExifImageHeight"),
                                     QStringLiteral("ImageWidth"),       QStringLiteral("ImageHeight"),
                                     QStringLiteral("BitsPerSample"),    QStringLiteral("Orientation"),
                                     QStringLiteral("ColorSpace"),       QStringLiteral("ExifVersion"),
                                     QStringLiteral("YCbCrPositioning"), QStringLiteral("ComponentsConfiguration")};
    // What each format must keep at least.
    const QStringList exif = {QStringLiteral("IFD0:Make"),          QStringLiteral("IFD0:Model"),
                              QStringLiteral("ExifIFD:DateTimeOriginal"), QStringLiteral("ExifIFD:CreateDate"),
                              QStringLiteral("ExifIFD:SubSecTimeOriginal"), QStringLiteral("ExifIFD:ExposureTime"),
                              QStringLiteral("ExifIFD:FNumber"),    QStringLiteral("ExifIFD:ISO"),
                              QStringLiteral("ExifIFD:GainControl"), QStringLiteral("ExifIFD:ExposureProgram"),
                              QStringLiteral("ExifIFD:FocalLength"), QStringLiteral("ExifIFD:ExposureCompensation"),
                              QStringLiteral("ExifIFD:UserComment"), QStringLiteral("ExifIFD:ImageUniqueID")};
    const QStringList iptc = {QStringLiteral("IPTC:TimeCreated"), QStringLiteral("IPTC:DateCreated"),
                              QStringLiteral("IPTC:Keywords"),    QStringLiteral("IPTC:Caption-Abstract"),
                              QStringLiteral("IPTC:By-line"),     QStringLiteral("IPTC:City")};
    for (const char* name : {"saved.jpg", "saved.tif", "saved.psd"}) {
        SCOPED_TRACE(name);
        const QJsonObject after = tagsOf(saved(QLatin1String(name)));
        int compared = 0;
        for (auto it = after.begin(); it != after.end(); ++it) {
            const QString tag = it.key().section(':', 1);
            // IFD1 is the writer's own thumbnail directory.
            if (it.key() == QLatin1String("SourceFile") || it.key().startsWith(QLatin1String("IFD1:")) ||
                rewritten.contains(tag))
                continue;
            // The same tag may sit in another directory of another format (IFD0 of a TIFF).
            QJsonValue want(QJsonValue::Undefined);
            for (auto s = before.begin(); s != before.end(); ++s)
                if (s.key().section(':', 1) == tag && (want.isUndefined() || s.key() == it.key()))
                    want = s.value();
            if (want.isUndefined())
                continue;
            EXPECT_EQ(jsonText(it.value()), jsonText(want)) << it.key().toStdString();
            ++compared;
        }
        QStringList required = exif + iptc;
        // libtiff reads GainControl of another type than EXIF gives it: a TIFF goes without.
        if (QLatin1String(name).endsWith(QLatin1String(".tif")))
            required.removeAll(QStringLiteral("ExifIFD:GainControl"));
        for (const QString& tag : required) {
            const QString plain = tag.section(':', 1);
            bool found = false;
            for (auto it = after.begin(); it != after.end(); ++it)
                found = found || it.key().section(':', 1) == plain;
            EXPECT_TRUE(found) << tag.toStdString() << " not kept";
        }
        EXPECT_GE(compared, required.size());
    }
}

namespace {

// What libtiff reports while it reads, one line each.
std::string& libtiffMessages()
{
    static std::string text;
    return text;
}

void collectMessage(const char* module, const char* format, va_list ap)
{
    char text[1024];
    std::vsnprintf(text, sizeof text, format, ap);
    libtiffMessages() += std::string(module ? module : "") + ": " + text + "\n";
}

} // namespace

// The writers give every file the time of the save as its modification time: the fraction of
// a second the source had for its own (SubSecTime) must not be joined to it. The fractions of
// the kept original and digitized times stay.
TEST_F(MetadataPeers, a_saved_modification_time_carries_no_fraction_of_the_source_one)
{
    const ToolRun tagged = run(kExiftool, {QStringLiteral("-q"), QStringLiteral("-overwrite_original"),
                                           QStringLiteral("-ModifyDate=2001:02:03 04:05:06"),
                                           QStringLiteral("-SubSecTime=789"), QStringLiteral("-SubSecTimeDigitized=456"),
                                           source});
    ASSERT_EQ(tagged.code, 0) << tagged.err.toStdString();
    const QJsonObject before = tagsOf(source);
    // The check itself: the source carries the three fractions.
    ASSERT_EQ(before.value(QStringLiteral("ExifIFD:SubSecTime")).toVariant().toString(), QStringLiteral("789"));
    for (const char* name : {"fraction.jpg", "fraction.tif", "fraction.psd"}) {
        SCOPED_TRACE(name);
        const QJsonObject after = tagsOf(saved(QLatin1String(name)));
        const QString modified = after.value(QStringLiteral("IFD0:ModifyDate")).toString();
        EXPECT_FALSE(modified.isEmpty());
        EXPECT_NE(modified, QStringLiteral("2001:02:03 04:05:06"));
        EXPECT_FALSE(after.contains(QStringLiteral("ExifIFD:SubSecTime")))
            << jsonText(after.value(QStringLiteral("ExifIFD:SubSecTime")));
        for (const char* kept : {"ExifIFD:SubSecTimeOriginal", "ExifIFD:SubSecTimeDigitized"})
            EXPECT_EQ(jsonText(after.value(QLatin1String(kept))), jsonText(before.value(QLatin1String(kept)))) << kept;
    }
}

TEST_F(MetadataPeers, libtiff_reads_the_saved_tiff_and_its_exif_directory_without_a_warning)
{
    const QString path = saved(QStringLiteral("saved.tif"));
    const ToolRun info = run(QStringLiteral("/usr/bin/tiffinfo"), {path});
    EXPECT_EQ(info.code, 0);
    EXPECT_EQ(info.err.toStdString(), "");
    EXPECT_FALSE(info.out.contains("Warning")) << info.out.toStdString();

    // tiffinfo does not open the EXIF directory; libtiff's reader of it does, and fetches every
    // entry as it reads.
    libtiffMessages().clear();
    const TIFFErrorHandler warnings = TIFFSetWarningHandler(collectMessage);
    const TIFFErrorHandler errors = TIFFSetErrorHandler(collectMessage);
    TIFF* tif = TIFFOpen(QFile::encodeName(path).constData(), "r");
    ASSERT_TRUE(tif);
    toff_t exif = 0;
    EXPECT_EQ(TIFFGetField(tif, TIFFTAG_EXIFIFD, &exif), 1);
    EXPECT_EQ(TIFFReadEXIFDirectory(tif, exif), 1);
    char* subSec = nullptr;
    EXPECT_EQ(TIFFGetField(tif, EXIFTAG_SUBSECTIMEORIGINAL, &subSec), 1);
    EXPECT_STREQ(subSec, "42");
    TIFFClose(tif);
    TIFFSetWarningHandler(warnings);
    TIFFSetErrorHandler(errors);
    EXPECT_EQ(libtiffMessages(), "");
}
