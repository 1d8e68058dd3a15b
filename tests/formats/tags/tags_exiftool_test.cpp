// Real files against exiftool: an ImageMagick TIFF tagged by exiftool read by our reader, and
// an EXIF block written by our writer read by exiftool.

#include "TagsTestSupport.h"

#include "document/MetaData.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QBuffer>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cmath>

namespace {

using namespace TagsTest;
namespace Doc = Tavno::Document;

// The output is returned as raw bytes, so that a binary packet can be compared byte for byte.
// QProcess collects both channels while it waits, so they can be read after the program has ended.
QByteArray run(const QString& program, const QStringList& args, int* exitCode = nullptr, QByteArray* err = nullptr)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    if (exitCode)
        *exitCode = p.exitCode();
    if (err)
        *err = p.readAllStandardError();
    return p.readAllStandardOutput();
}

// Empty when the program is not on the search path, which the callers use as their test for a
// missing tool.
QString tool(const char* name)
{
    return QStandardPaths::findExecutable(QString::fromLatin1(name));
}

// The tagged fixture: made once per run in a temporary folder.
struct TaggedTiff {
    QTemporaryDir dir;
    QString path;
    bool ok = false;
};

// The flag is set before any work, so a failed attempt is not repeated by a later call. Each early
// return leaves ok false, and the caller skips its test on that. The folder lives in a static
// object and so lasts until the program ends.
const TaggedTiff& taggedTiff()
{
    static TaggedTiff t;
    static bool made = false;
    if (made)
        return t;
    made = true;
    // The versioned ImageMagick 6 name is preferred, and plain convert is the fallback.
    const QString convert = tool("convert-im6.q16").isEmpty() ? tool("convert") : tool("convert-im6.q16");
    if (convert.isEmpty() || tool("exiftool").isEmpty())
        return t;
    t.path = t.dir.filePath("tagged.tif");
    int code = -1;
    run(convert, {"-size", "8x8", "xc:red", t.path}, &code);
    if (code != 0)
        return t;
    // Keywords is a list tag: the three assignments together store three values, in the order the
    // test later expects.
    run(tool("exiftool"),
        {"-q", "-overwrite_original", "-Make=Canon", "-Artist=Jane Roe", "-DateTimeOriginal=2012:05:01 10:20:30",
         "-GPSAltitude=123.5", "-GPSAltitudeRef=0", "-IPTC:Keywords=red", "-IPTC:Keywords=car",
         "-IPTC:Keywords=night", "-XMP:Title=Night car", t.path},
        &code);
    t.ok = code == 0;
    return t;
}

// exiftool's value (with -n) against our node: text without its NUL, date-times as text,
// numbers within exiftool's printed precision, byte blocks as text or as their numbers.
void expectSameValue(const QJsonValue& val, const FF::PDataNode& node, const QString& what)
{
    SCOPED_TRACE(what.toStdString());
    // A failed ASSERT leaves this helper only. The caller goes on with its next tag.
    ASSERT_FALSE(node.IsEmpty()) << "no node";
    const QVariant first = node.GetValue(0);
    if (first.userType() == QMetaType::QDateTime) {
        EXPECT_EQ(first.toDateTime().toString("yyyy:MM:dd HH:mm:ss"), val.toString());
        return;
    }
    // A single number arrives as a JSON number, several as one text with spaces between them. Both
    // become a list with one entry per value, to be matched by position.
    QStringList expected;
    if (val.isDouble())
        expected << QString::number(val.toDouble(), 'g', 17);
    else
        expected = val.toString().split(' ', Qt::SkipEmptyParts);
    if (first.userType() == QMetaType::QByteArray) {
        // A block in the entry's field keeps all four bytes: the count says how many count.
        QByteArray bytes = first.toByteArray().left(int(node.GetAttribute("Length").toUInt()));
        // The text ends at the first NUL, so a block holding "Canon" and its NUL compares as
        // "Canon". If that does not match, the whole block, cut to its count, is compared as a
        // list of numbers.
        const int end = bytes.indexOf('\0');
        const QByteArray text = end < 0 ? bytes : bytes.left(end);
        if (val.isString() && QString::fromLatin1(text) == val.toString())
            return;
        ASSERT_EQ(int(expected.size()), bytes.size()) << bytes.toHex().constData();
        for (int i = 0; i < expected.size(); ++i)
            EXPECT_EQ(expected[i].toInt(), int(uchar(bytes[i])));
        return;
    }
    ASSERT_EQ(expected.size(), node->values.size());
    for (int i = 0; i < expected.size(); ++i) {
        // The tolerance is relative, about 1.2e-7 for an altitude of 123.5; the small constant
        // keeps it above zero when the expected value is 0.
        const double e = expected[i].toDouble();
        const double ours = node.GetValue(i).toDouble();
        EXPECT_NEAR(ours, e, std::fabs(e) * 1e-9 + 1e-12) << i;
    }
}

TEST(ExiftoolOracle, tagged_tiff_values_match_exiftool_by_id)
{
    const TaggedTiff& t = taggedTiff();
    if (!t.ok)
        GTEST_SKIP() << "ImageMagick or exiftool missing (scripts/setup.sh installs them)";
    QFile f(t.path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const ReadResult r = readTree(f.readAll());
    ASSERT_TRUE(r.ok);

    // With -D each tag becomes an object holding its numeric id beside its value, and -G1 puts the
    // exact group in front of the name, as in "IFD0:Make". The JSON is an array with one object
    // per file, hence at(0).
    const QJsonObject tags =
        QJsonDocument::fromJson(run(tool("exiftool"), {"-j", "-n", "-a", "-D", "-G1", t.path})).array().at(0).toObject();
    // Pairs exiftool's group names with the places where our tree keeps the same directories. Tags
    // of other groups match no row and are passed over; keywords and the XMP packet have their own
    // checks below.
    const struct {
        const char* group;
        FF::PContainerNode container;
    } groups[] = {
        {"IFD0", r.root.FindContainer("/TMP/IFD0")},
        {"ExifIFD", r.root.GetSubContainer("EXIF")},
        {"GPS", r.root.GetSubContainer("GPS")},
    };
    int compared = 0;
    for (auto it = tags.begin(); it != tags.end(); ++it) {
        const QString group = it.key().section(':', 0, 0);
        for (const auto& g : groups) {
            if (group != QLatin1String(g.group))
                continue;
            const QJsonObject tag = it.value().toObject();
            // A tag without an id gives -1 and fails the next line, rather than being looked up
            // under a wrong number.
            const int id = tag.value("id").toInt(-1);
            ASSERT_GE(id, 0) << it.key().toStdString();
            // Tags are looked up by id because the names can differ: ExposureBiasValue here is
            // ExposureCompensation in exiftool.
            expectSameValue(tag.value("val"), g.container.GetDataNode("Id", id), it.key());
            ++compared;
        }
    }
    // Guards against a loop that passes because no group matched and nothing was compared.
    EXPECT_GE(compared, 20);

    const FF::PDataNode keywords = r.root.GetSubContainer("IPTC").GetDataNode("Keywords");
    EXPECT_EQ(keywords->values, QVector<QVariant>({QString("red"), QString("car"), QString("night")}));
    EXPECT_EQ(r.root.FindContainer("/TMP/IFD0").GetDataNode("XMLPacket").GetValue(0).toByteArray(),
              run(tool("exiftool"), {"-b", "-XMP", t.path}));

    // The same values sit in the document metadata.
    Doc::shared_ptr<Doc::MetaData> meta;
    FF::NodeContainerToMetaData(meta, r.root);
    EXPECT_EQ(meta->GetSection("/IPTC")->GetValue("Keywords"),
              QVariant(QVariantList({QString("red"), QString("car"), QString("night")})));
    EXPECT_EQ(meta->GetSection("/EXIF")->GetValue("DateTimeOriginal").toDateTime(),
              QDateTime(QDate(2012, 5, 1), QTime(10, 20, 30)));
    EXPECT_DOUBLE_EQ(meta->GetSection("/GPS")->GetValue("GPSAltitude").toDouble(), 123.5);
    // The length 6 takes in the NUL after the five letters: the metadata keeps the bytes as the
    // file has them.
    EXPECT_EQ(meta->GetSection("/TMP/IFD0")->GetValue("Make").toByteArray(), QByteArray("Canon", 6));
}

TEST(ExiftoolOracle, written_exif_block_reads_cleanly_in_exiftool)
{
    if (tool("exiftool").isEmpty())
        GTEST_SKIP() << "exiftool missing (scripts/setup.sh installs it)";
    // The same tree is written once in little-endian and once in big-endian order.
    for (bool big : {false, true}) {
        FF::PContainerNode ifd0("IFD0");
        ifd0.AddNode(FF::PDataNode("Make", QString("Canon")));
        ifd0.AddNode(FF::PDataNode("XResolution", 300.0));
        FF::PContainerNode exif("EXIF");
        exif.AddNode(FF::PDataNode("ExifVersion", QString("0220")));
        exif.AddNode(FF::PDataNode("DateTimeOriginal", QDateTime(QDate(2012, 5, 1), QTime(10, 20, 30))));
        exif.AddNode(FF::PDataNode("ExposureBiasValue", -0.5));
        // The EXIF container hangs below IFD0, so one save call on IFD0 writes both directories.
        ifd0.AddNode(exif);

        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadWrite);
        FF::TagsFileStruct out(&buffer, big ? 0x4D4D : 0x4949);
        // A TIFF header by hand: two bytes of byte order, two for the number 42 and four for the
        // offset of the first directory. That makes 8 bytes, so the directory written next begins
        // at offset 8, as the header says.
        out.WriteWord(big ? 0x4D4D : 0x4949);
        out.WriteWord(42);
        out.WriteLong(8);
        std::vector<unsigned int> offsets;
        // Three entries are expected for IFD0: Make, XResolution and the one that leads to the
        // EXIF directory.
        ASSERT_EQ(FF::TagsFileStruct::SaveTiffIfd(ifd0, out, offsets, 0), 3u);

        QTemporaryDir dir;
        const QString path = dir.filePath("block.exif");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        QByteArray err;
        // Without -n exiftool prints values in readable form, which is why -0.5 is expected as
        // -1/2 below. The -s option prints tag names in place of descriptions.
        const QString text = QString::fromUtf8(run(tool("exiftool"), {"-a", "-G1", "-s", path}, nullptr, &err));
        EXPECT_TRUE(text.contains(QRegularExpression("\\[IFD0\\]\\s+Make\\s+: Canon"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QRegularExpression("\\[ExifIFD\\]\\s+ExifVersion\\s+: 0220"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QRegularExpression("\\[ExifIFD\\]\\s+DateTimeOriginal\\s+: 2012:05:01 10:20:30")))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QRegularExpression("\\[ExifIFD\\]\\s+ExposureCompensation\\s+: -1/2")))
            << text.toStdString();
        // exiftool can list a problem in the block as a Warning line among the tags, so its normal
        // output is searched as well as its error channel.
        EXPECT_FALSE(text.contains("Warning")) << text.toStdString();
        EXPECT_TRUE(err.isEmpty()) << err.constData();
    }
}

} // namespace
