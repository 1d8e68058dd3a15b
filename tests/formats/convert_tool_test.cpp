// The headless converter of the benchmarks leaves nothing in the temporary folder after its end,
// whichever way it ends: its swap file and its settings store go with it.

#include "FileTestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(ConvertTool, leaves_nothing_in_the_temporary_folder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage picture(320, 200, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x % 256, y, (x * y) % 256));
    const QString image = dir.filePath(QStringLiteral("in.png"));
    ASSERT_TRUE(picture.save(image));
    struct Run {
        const char* what;
        QStringList arguments;
        int exitCode;
    };
    const Run runs[] = {
        {"to TIFF", {image, dir.filePath(QStringLiteral("out.tif"))}, 0},
        {"to a project", {QStringLiteral("--threads=2"), image, dir.filePath(QStringLiteral("out.tavno"))}, 0},
        {"a missing file", {dir.filePath(QStringLiteral("none.png")), dir.filePath(QStringLiteral("o.tif"))}, 2},
        {"no output", {image}, 1},
        {"an unknown TIFF compression",
         {QStringLiteral("--tiff=compression=99"), image, dir.filePath(QStringLiteral("unknown.tif"))}, 1},
    };
    for (const Run& r : runs) {
        QTemporaryDir temporary;
        QTemporaryDir session;
        ASSERT_TRUE(temporary.isValid());
        ASSERT_TRUE(session.isValid());
        // A runtime folder of its own, as a desktop session has one: what Qt keeps for the
        // session is not the tool's.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TMPDIR"), temporary.path());
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), session.path());
        environment.insert(QStringLiteral("XDG_STATE_HOME"), session.filePath(QStringLiteral("state")));
        QProcess tool;
        tool.setProcessEnvironment(environment);
        tool.setProcessChannelMode(QProcess::MergedChannels);
        tool.start(QStringLiteral(MATTECORE_CONVERT_TOOL), r.arguments);
        ASSERT_TRUE(tool.waitForFinished(300000)) << r.what;
        EXPECT_EQ(tool.exitStatus(), QProcess::NormalExit) << r.what;
        EXPECT_EQ(tool.exitCode(), r.exitCode) << r.what << ": " << tool.readAll().toStdString();
        EXPECT_EQ(FileTest::entriesOf(temporary.path()).join(QLatin1Char(' ')).toStdString(), "") << r.what;
    }
    // A refused compression writes no file tagged with it.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("unknown.tif"))));
}

} // namespace
