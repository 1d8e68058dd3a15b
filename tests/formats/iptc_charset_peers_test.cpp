// IPTC text in Latin-1 without a coded-character-set record and in UTF-8 under one, written by
// exiftool, loaded and saved again as JPEG, TIFF and PSD: exiftool reads every caption, city
// and keyword of the saved file as it read them in the source, and its validation finds
// nothing in the saved file that it does not find in the source. Text of the document that
// Latin-1 cannot hold reaches exiftool as written.

#include "tiff/TiffTestSupport.h"

#include "document/MetaData.h"
#include "formats/registry/FileFormatManager.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <functional>

using namespace TiffTest;

namespace {

const QString kExiftool = QStringLiteral("/usr/bin/exiftool");

// The IPTC tags of a file as exiftool reads them (its text always in UTF-8).
QJsonObject iptcOf(const QString& path)
{
    const ToolRun r = run(kExiftool, {QStringLiteral("-j"), QStringLiteral("-IPTC:all"), path});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    QJsonObject tags = QJsonDocument::fromJson(r.out).array().at(0).toObject();
    tags.remove(QStringLiteral("SourceFile"));
    return tags;
}

// The warnings and errors of exiftool's validation, without its summary.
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

std::string text(const QJsonValue& v)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact)).toStdString();
}

class IptcCharsetPeers : public FormatsTestBase {
protected:
    void SetUp() override
    {
        FormatsTestBase::SetUp();
        ASSERT_TRUE(dir.isValid());
    }

    // A JPEG tagged by exiftool with the assignments given; passed in a UTF-8 argument file,
    // so that no locale stands between the test and exiftool. The file has an EXIF directory
    // of its own: the one the writers make for a file without one lacks FlashpixVersion,
    // which the validation asks for and which has nothing to do with IPTC.
    QString tagged(const QString& name, QStringList assignments)
    {
        assignments << QStringLiteral("-ExifIFD:ExifVersion=0230") << QStringLiteral("-ExifIFD:FlashpixVersion=0100");
        const QString path = dir.filePath(name);
        EXPECT_EQ(run(QStringLiteral("/usr/bin/convert"),
                      {QStringLiteral("-size"), QStringLiteral("32x24"), QStringLiteral("gradient:red-blue"), path})
                      .code,
                  0);
        const QString args = dir.filePath(name + QStringLiteral(".args"));
        QFile file(args);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write((assignments.join('\n') + '\n').toUtf8());
        file.close();
        const ToolRun r = run(kExiftool, {QStringLiteral("-q"), QStringLiteral("-overwrite_original"),
                                          QStringLiteral("-@"), args, path});
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        return path;
    }

    // The source loaded and saved under that name by the registry, as the program saves; edit
    // changes the document's metadata in between.
    QString saved(const QString& source, const QString& name,
                  const std::function<void(Doc::MetaData&)>& edit = nullptr)
    {
        FF::FileFormatManager registry(false, true, false, true, false);
        registry.SetSilentMode(true);
        DS::PixelPlane plane;
        FF::MetaDataRef meta(new Doc::MetaData);
        EXPECT_TRUE(registry.LoadPlane(source, plane, meta, nullptr, nullptr)) << registry.LastError().toStdString();
        if (edit)
            edit(*meta);
        const QString path = dir.filePath(name);
        FF::FileSaveOptionsBase::ptr_t options = registry.GetNativeSaveOptions(path, plane, meta);
        EXPECT_TRUE(options);
        if (options)
            EXPECT_TRUE(registry.Save(options, nullptr)) << name.toStdString() << ": " << registry.LastError().toStdString();
        return path;
    }

    QTemporaryDir dir;
};

} // namespace

TEST_F(IptcCharsetPeers, text_reads_the_same_in_exiftool_after_a_save_in_every_format)
{
    struct Source {
        const char* name;
        QStringList assignments;
    };
    const Source sources[] = {
        // exiftool writes IPTC in Latin-1 unless told otherwise, and then no 1:90 record.
        {"latin1.jpg",
         {QStringLiteral("-IPTC:Caption-Abstract=head \u00f1"), QStringLiteral("-IPTC:City=Z\u00fcrich"),
          QStringLiteral("-IPTC:Keywords=\u00f1u"), QStringLiteral("-IPTC:Keywords=caf\u00e9")}},
        {"utf8.jpg",
         {QStringLiteral("-IPTC:CodedCharacterSet=UTF8"), QStringLiteral("-IPTC:Caption-Abstract=head \u00f1"),
          QStringLiteral("-IPTC:City=\u041c\u043e\u0441\u043a\u0432\u0430"), QStringLiteral("-IPTC:Keywords=\u00f1u"),
          QStringLiteral("-IPTC:Keywords=\u65e5\u672c")}},
    };
    const QStringList texts = {QStringLiteral("Caption-Abstract"), QStringLiteral("City"), QStringLiteral("Keywords")};
    for (const Source& s : sources) {
        SCOPED_TRACE(s.name);
        const QString source = tagged(QLatin1String(s.name), s.assignments);
        const QJsonObject before = iptcOf(source);
        // The check itself: exiftool read the source's text as it was given.
        ASSERT_EQ(before.value(QStringLiteral("Caption-Abstract")).toString(), QStringLiteral("head \u00f1"));
        const QSet<QString> warningsBefore = validationWarnings(source);
        for (const char* format : {"jpg", "tif", "psd"}) {
            SCOPED_TRACE(format);
            const QString path = saved(source, QStringLiteral("saved.") + QLatin1String(format));
            const QJsonObject after = iptcOf(path);
            for (const QString& tag : texts)
                EXPECT_EQ(text(after.value(tag)), text(before.value(tag))) << tag.toStdString();
            const QSet<QString> added = validationWarnings(path).subtract(warningsBefore);
            EXPECT_TRUE(added.isEmpty()) << QStringList(added.values()).join('\n').toStdString();
        }
    }
}

TEST_F(IptcCharsetPeers, document_text_beyond_latin1_goes_out_as_utf8_under_its_record)
{
    const QString source =
        tagged(QStringLiteral("plain.jpg"), {QStringLiteral("-IPTC:Caption-Abstract=plain caption")});
    const QString caption = QStringLiteral("\u041f\u0440\u0438\u0432\u0435\u0442 \u00f1 \u20ac");
    for (const char* format : {"jpg", "tif", "psd"}) {
        SCOPED_TRACE(format);
        const QString path = saved(source, QStringLiteral("edited.") + QLatin1String(format), [&](Doc::MetaData& meta) {
            ASSERT_TRUE(meta.GetSection("/IPTC"));
            meta.rwGetSection("/IPTC")->SetValue("Caption", caption);
        });
        const QJsonObject after = iptcOf(path);
        EXPECT_EQ(after.value(QStringLiteral("Caption-Abstract")).toString(), caption);
        EXPECT_EQ(after.value(QStringLiteral("CodedCharacterSet")).toString(), QStringLiteral("UTF8"));
        const QSet<QString> warnings = validationWarnings(path);
        for (const QString& w : warnings)
            EXPECT_FALSE(w.contains(QStringLiteral("IPTC"), Qt::CaseInsensitive)) << w.toStdString();
    }
}
