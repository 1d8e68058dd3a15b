// Values a settings file holds in Qt's encoded form ("@Variant(...)") are decoded by the store as
// it reads the file, before any reader of the program checks them: the encoded values are looked
// at first, and a file with one the store may not decode is kept aside.
#include "AppSession.h"
#include "app/base/StoredVariants.h"

#include <QBuffer>
#include <QColor>
#include <QDataStream>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

using ShellTest::AppSession;
using ShellTest::ShellSandbox;
using Tavno::StoredVariants;

namespace {

// The store's encoded form of a value: a Qt 4 stream of the variant.
QByteArray encoded(const QVariant& value)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_4_0);
    out << value;
    return bytes;
}

// Lists within lists, `depth` of them, as the store encodes them.
QByteArray nestedLists(int depth)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_4_0);
    for (int i = 0; i < depth; ++i)
        out << quint32(QMetaType::QVariantList) << quint32(1);
    out << quint32(QMetaType::QVariantList) << quint32(0);
    return bytes;
}

// A value of that type whose stream begins with a count Qt trusts: it reserves a polygon's points
// at once (a bad allocation, the program ends) and reads a region's rectangles that many times.
QByteArray countedValue(quint32 type, QByteArray prefix, quint32 count)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_4_0);
    out << type;
    out.writeRawData(prefix.constData(), prefix.size());
    out << count;
    return bytes;
}

// Every byte written as a hexadecimal escape, as a hand or another program may write it.
QByteArray escaped(const QByteArray& bytes)
{
    QByteArray text;
    for (char c : bytes)
        text += "\\x" + QByteArray::number(uchar(c), 16);
    return text;
}

QByteArray variantLine(const QByteArray& payload)
{
    return "k=@Variant(" + escaped(payload) + ")\n";
}

// What the store itself writes for the values the program keeps.
QByteArray writtenByStore(const QVariantMap& values)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("s.conf"));
    {
        QSettings store(path, QSettings::IniFormat);
        for (auto it = values.begin(); it != values.end(); ++it)
            store.setValue(it.key(), it.value());
    }
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QVariantMap folderTree(int depth)
{
    QVariantMap level{{QStringLiteral("hash"), QStringLiteral("0a1b")}};
    for (int i = 0; i < depth; ++i)
        level = QVariantMap{{QStringLiteral("f%1").arg(i), level}};
    return level;
}

TEST(StoredVariants, the_values_the_program_keeps_pass)
{
    QImage picture(2, 2, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    const QVariantMap values{
        {QStringLiteral("colour"), QColor(255, 102, 0)},
        {QStringLiteral("Step3/Keep/(value)"), QVariantList{QColor(1, 2, 3), QColor(4, 5, 6, 7)}},
        {QStringLiteral("Mode1/Tool1/lambda"), 0.25f},
        {QStringLiteral("Twitter/last_update"), QDate(2026, 5, 4)},
        {QStringLiteral("when"), QDateTime(QDate(2026, 5, 4), QTime(3, 4, 5), Qt::UTC)},
        {QStringLiteral("Dropbox/folderCache"), folderTree(StoredVariants::kMaxDepth - 1)},
        {QStringLiteral("mixed"), QVariantList{1, 2.5, true, QStringLiteral("a, \"b\"; c"), QVariantList{}}},
        {QStringLiteral("hash"), QVariantHash{{QStringLiteral("a"), QStringList{QStringLiteral("x")}}}},
        {QStringLiteral("text"), QStringLiteral("@Variant(not one)")},
        {QStringLiteral("bytes"), encoded(picture)},
    };
    const QByteArray text = writtenByStore(values);
    ASSERT_TRUE(text.contains("@Variant(")) << text.constData();
    EXPECT_TRUE(StoredVariants::isSafeText(text)) << text.constData();
}

TEST(StoredVariants, encoded_values_the_store_may_not_decode_are_found_however_they_are_written)
{
    QImage picture(2, 2, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    const QByteArray image = encoded(picture);
    const QByteArray deep = nestedLists(StoredVariants::kMaxDepth + 1);
    struct Case {
        const char* name;
        QByteArray text;
        bool safe;
    };
    const Case cases[] = {
        {"lists at the limit", variantLine(nestedLists(StoredVariants::kMaxDepth)), true},
        {"lists beyond the limit", variantLine(deep), false},
        {"an image", variantLine(image), false},
        {"an image in a list", variantLine(encoded(QVariantList{1, picture})), false},
        {"an image in a map", variantLine(encoded(QVariantMap{{QStringLiteral("a"), picture}})), false},
        // The region's bytes: their length, then the rectangles' mark and count.
        {"a region of 2^31 rectangles",
         variantLine(countedValue(QMetaType::QRegion, QByteArray("\0\0\0\x08\0\0\0\x0a", 8), 0x7fffffffu)), false},
        {"a polygon of 620 million points", variantLine(countedValue(QMetaType::QPolygon, QByteArray(), 0x25000000u)),
         false},
        {"a list counting more than it holds",
         variantLine(countedValue(QMetaType::QVariantList, QByteArray(), 0x25000000u)), false},
        {"after a section and a comment", "[Step1]\n; note\nalphaBlur=3\n" + variantLine(image), false},
        {"the mark escaped", "k=\\x40Variant(" + escaped(image) + ")\n", false},
        {"the mark in octal", "k=\\100Variant(" + escaped(image) + ")\n", false},
        {"quoted", "k=\"@Variant(" + escaped(image) + ")\"\n", false},
        {"second in a list", "k=plain, @Variant(" + escaped(image) + ")\n", false},
        {"over a continued line", "k=@Variant(" + escaped(image.left(8)) + "\\\n" + escaped(image.mid(8)) + ")\n",
         false},
        {"behind a comment mark", ";k=@Variant(" + escaped(image) + ")\n", true},
        {"the key's own text", "@Variant(" + escaped(image) + ")=1\n", true},
        {"without its end", "k=@Variant(" + escaped(image) + "\n", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StoredVariants::isSafeText(c.text), c.safe) << c.name;
    // A time's form is a stream of another version, where the image is refused as well.
    QByteArray time;
    {
        QDataStream out(&time, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_5_6);
        out << QVariant(picture);
    }
    EXPECT_FALSE(StoredVariants::isSafeText("k=@DateTime(" + escaped(time) + ")\n"));
}

// Lists nested a hundred thousand deep overflowed the stack as the store read its file at the
// start; the file is kept aside, said once, and the start goes on with the defaults.
TEST(StoredVariants, a_settings_file_with_a_value_the_store_may_not_decode_is_kept_aside)
{
    const QByteArray deep = "[General]\nLangNo=de\nk=@Variant(" + escaped(nestedLists(100000)) + ")\n";
    QImage picture(4, 4, QImage::Format_ARGB32);
    picture.fill(Qt::blue);
    const QByteArray image = "[FileDialog]\nOptions=@Variant(" + escaped(encoded(picture)) + ")\n";
    const struct {
        const char* file; // under the configuration folder
        QByteArray text;
    } cases[] = {
        {"TAVNO/Mattecore.conf", deep},
        {"TAVNO.conf", deep},
        {"TavnoShared.conf", image},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        QString path;
        AppSession session([&](const ShellSandbox& sandbox) {
            path = sandbox.configHome() + QLatin1Char('/') + QLatin1String(c.file);
            ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            ASSERT_EQ(file.write(c.text), c.text.size());
        });
        const QString kept = path + QStringLiteral(".damaged");
        const QStringList notices = session.app().startupNotices();
        ASSERT_EQ(notices.size(), 1) << notices.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(notices.front().contains(path)) << notices.front().toStdString();
        EXPECT_TRUE(notices.front().contains(kept)) << notices.front().toStdString();
        QFile aside(kept);
        ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
        EXPECT_EQ(aside.readAll(), c.text);
        EXPECT_FALSE(QFileInfo::exists(path));
        EXPECT_EQ(session.app().language(), QStringLiteral("en"));
        EXPECT_FALSE(session.app().settings().contains(QStringLiteral("k")));
    }
}

} // namespace
