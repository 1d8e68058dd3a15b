// Broken, empty, mislabelled and huge-headed files in a shown folder, and folders that cannot
// be listed: the model shows header facts or zeros, the icons keep the platform's, and nothing
// allocates what the files' bytes do not justify.

#include "filedialog/FileIconEngine.h"
#include "filedialog/FileIconProvider.h"
#include "filedialog/TavnoFileSystemModel.h"

#include "FileDialogTestSupport.h"
#include "LargestAllocation.h"

#include <QFileIconProvider>
#include <QPainter>
#include <QTemporaryDir>

#include <zlib.h>

#include <gtest/gtest.h>

using namespace FileDialogTest;
namespace FF = Tavno::Document::FileFormat;
using Model = FF::TavnoFileSystemModel;

namespace {

// Appends v most significant byte first, the order PNG uses for lengths, checksums and header
// fields: 30000 (0x7530) becomes 00 00 75 30.
void put32(QByteArray& b, quint32 v)
{
    b.append(char(v >> 24)).append(char(v >> 16)).append(char(v >> 8)).append(char(v));
}

// Builds one PNG chunk: length, type, data, checksum. The length counts the data alone, while the
// checksum covers the type and the data, so body holds both. The type must have four characters,
// because exactly four bytes are read from it.
QByteArray chunk(const char* type, const QByteArray& data)
{
    QByteArray out;
    put32(out, quint32(data.size()));
    QByteArray body(type, 4);
    body.append(data);
    out.append(body);
    put32(out, quint32(crc32(0, reinterpret_cast<const Bytef*>(body.constData()), uInt(body.size()))));
    return out;
}

// A PNG header claiming 30000 × 30000 RGB pixels, followed by a few bytes of image data.
QByteArray hugePng()
{
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    QByteArray ihdr;
    put32(ihdr, 30000);
    put32(ihdr, 30000);
    // Bit depth 8, colour type 2 (RGB), then zeros for compression, filter and interlace. Three
    // samples of 8 bits make the 24 that the table below expects.
    ihdr.append(char(8)).append(char(2)).append(char(0)).append(char(0)).append(char(0));
    png.append(chunk("IHDR", ihdr));
    // The data opens a zlib stream and breaks off, and no end chunk follows. A buffer for the
    // claimed picture would take 30000 x 30000 x 3, or 2.7 billion bytes.
    png.append(chunk("IDAT", QByteArray("\x78\x9c\x63\x60", 4)));
    return png;
}

// Paints over opaque black, so that transparent parts of an icon get defined pixels and two
// results can be compared as whole images.
QImage painted(const QIcon& icon, int side)
{
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    icon.paint(&painter, QRect(0, 0, side, side));
    return image;
}

TEST(BackEndHostile, bad_files_give_header_facts_or_zeros_and_keep_the_platform_icon)
{
    TestSupport::Watchdog watchdog("bad files");
    application();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto path = [&](const char* name) { return dir.filePath(QString::fromLatin1(name)); };

    // The sound files are written only to take their bytes. They are removed before the folder is
    // shown, because the row count awaited below has no place for them.
    writeQtImage(path("good.jpg"), 1920, 1080, QColor(1, 2, 3), "JPG");
    const QByteArray jpeg = readBytes(path("good.jpg"));
    writeQtImage(path("good.png"), 40, 30, QColor(1, 2, 3), "PNG");
    const QByteArray png = readBytes(path("good.png"));
    writeTiff(path("good.tif"), 50, 20, QColor(1, 2, 3));
    const QByteArray tiff = readBytes(path("good.tif"));
    QFile::remove(path("good.jpg"));
    QFile::remove(path("good.png"));
    QFile::remove(path("good.tif"));

    struct Case {
        const char* name;
        QByteArray bytes;
        // Null means that no header can be read, so zeros are the only accepted text.
        const char* headerFacts;
        // A whole image under the wrong extension is found by the other formats.
        bool wholeImage;
    };
    const Case cases[] = {
        {"truncated.jpg", jpeg.left(400), "1920 x 1080 x 24", false},
        {"truncated.png", png.left(40), "40 x 30 x 24", false},
        {"truncated.tif", tiff.left(60), "50 x 20 x 24", false},
        {"empty.jpg", QByteArray(), nullptr, false},
        {"empty.png", QByteArray(), nullptr, false},
        {"empty.tif", QByteArray(), nullptr, false},
        {"png-named.jpg", png, "40 x 30 x 24", true},
        {"text-named.png", QByteArray("just some words\n"), nullptr, false},
        {"jpeg-named.tif", jpeg, "1920 x 1080 x 24", true},
        {"huge.png", hugePng(), "30000 x 30000 x 24", false},
    };
    for (const Case& c : cases)
        writeBytes(path(c.name), c.bytes);
    ASSERT_TRUE(QDir().mkdir(path("locked")));
    // The file goes in before the rights are taken away; afterwards an ordinary user could not
    // create it.
    writeBytes(path("locked/inside.jpg"), jpeg);
    QFile::setPermissions(path("locked"), {});

    FakeHost host;
    host.size = 256;
    FF::FileIconProvider provider(&host);
    // Kept outside the model's block: the icons are collected while the model lives and compared
    // after it is gone. They are pushed in table order, so icons[i] belongs to cases[i].
    std::vector<QIcon> icons;
    LargestAllocation::Cost cost;
    {
        Model model;
        model.setIconProvider(&provider);
        // The measured span runs from setting the root to the last worker falling asleep, so
        // listing, header reading and thumbnail making all count towards the cost.
        cost = LargestAllocation::costOf([&] {
            model.setRootPath(dir.path());
            const QModelIndex root = model.index(dir.path());
            // The extra row is the locked folder, which is itself an entry: 10 files and 1 folder
            // give 11 rows.
            ASSERT_TRUE(waitFor([&] { return model.rowCount(root) == int(std::size(cases)) + 1; }));
            QStringList paths;
            for (const Case& c : cases)
                paths << path(c.name);
            provider.OnGetPaths(paths);
            // Everything the workers will do, done: both asleep, and the whole images' facts read
            // (a worker that sleeps has not always taken what was posted last).
            const auto wholeFactsShown = [&] {
                // Only whole images are polled for their text. A broken file may rightly stay at
                // zeros, so waiting for its header facts might never end.
                for (const Case& c : cases)
                    if (c.wholeImage && model.index(path(c.name), 4).data().toString() != QLatin1String(c.headerFacts))
                        return false;
                return true;
            };
            ASSERT_TRUE(waitFor([&] {
                return !model.gatherer().JobInProcessing() && !provider.JobInProcessing() &&
                       host.log().size() >= int(std::size(cases)) && wholeFactsShown();
            }));
            // Delivering posted events could hand a worker something new, so both are checked once
            // more after the queue is drained.
            drainPostedEvents();
            ASSERT_FALSE(model.gatherer().JobInProcessing());
            ASSERT_FALSE(provider.JobInProcessing());
        });
        for (const Case& c : cases) {
            const QString text = model.index(path(c.name), 4).data().toString();
            // Whole images must show their exact facts. A cut file may show its header's facts or
            // zeros but nothing in between: truncated.png passes with "40 x 30 x 24" or "0 x 0 x
            // 0".
            if (c.wholeImage)
                EXPECT_EQ(text, QLatin1String(c.headerFacts)) << c.name;
            else if (c.headerFacts)
                EXPECT_TRUE(text == QLatin1String(c.headerFacts) || text == QLatin1String("0 x 0 x 0"))
                    << c.name << ": " << text.toStdString();
            else
                EXPECT_EQ(text, QStringLiteral("0 x 0 x 0")) << c.name;
            icons.push_back(model.index(path(c.name)).data(Qt::DecorationRole).value<QIcon>());
        }
        // The folder that cannot be read lists nothing (this process may be allowed anyway).
        bool listed = false;
        // The lambda refers to the local flag, so the connection is cut before the flag goes out
        // of scope. Once set, the flag stays set whatever other folder is listed later.
        const QMetaObject::Connection onListing = QObject::connect(
            &model.gatherer(), &FF::TavnoFileInfoGatherer::newListOfFiles,
            [&](const QString& directory) { listed = listed || directory == path("locked"); });
        model.setRootPath(path("locked"));
        EXPECT_TRUE(waitFor([&] { return listed; })) << "the folder's listing";
        QObject::disconnect(onListing);
        settle();
        // The superuser passes permission checks and would see inside.jpg, so the row count is
        // checked for other users only.
        if (::geteuid() != 0)
            EXPECT_EQ(model.rowCount(model.index(path("locked"))), 0);
        model.setRootPath(dir.path());
    }
    // No thumbnail came of a broken one: the platform icon, centred in its frame.
    for (std::size_t i = 0; i < icons.size(); ++i) {
        if (cases[i].wholeImage)
            continue;
        const QFileInfo info(path(cases[i].name));
        // The expected icon goes through the same engine as the model's, so frame and centring
        // match and only the picture inside can differ. QIcon takes ownership of the engine.
        const QIcon platform(new FF::FileIconEngine(FF::PIconPropertyes(QFileIconProvider().icon(info))));
        EXPECT_EQ(painted(icons[i], 128), painted(platform, 128)) << cases[i].name;
    }
    // The limit is 32 MiB, far below the 2.7 billion bytes that huge.png claims, so a buffer sized
    // from its header would fail here.
    if (LargestAllocation::tracking())
        EXPECT_LT(cost.largestRequest, std::size_t(32) << 20) << cost.largestRequest;
    EXPECT_LT(cost.peakGrowthKilobytes, LargestAllocation::kLoadKilobytes);
    // Without the owner's rights the temporary folder could not be emptied and removed.
    QFile::setPermissions(path("locked"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace
