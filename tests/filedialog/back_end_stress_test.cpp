// The model, its gatherer and the thumbnail provider over JPEG, PNG and TIFF files while files
// come and go and the shown folder moves: run under ThreadSanitizer, it must stay clean, and
// it must never deadlock (the watchdog ends a stuck run).

#include "filedialog/FileIconProvider.h"
#include "filedialog/TavnoFileSystemModel.h"

#include "FileDialogTestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace FileDialogTest;
namespace FF = Tavno::Document::FileFormat;
using Model = FF::TavnoFileSystemModel;

namespace {

// Format, size and colour all follow from n, so neighbouring files differ. For n = 4, 4 % 3 is 1,
// which gives img004.png, 120 x 94, in colour (160, 24, 184).
void makeImage(const QString& folder, int n)
{
    const QColor colour((n * 40) % 256, (n * 70) % 256, (n * 110) % 256);
    const QString base = QDir(folder).filePath(QStringLiteral("img%1").arg(n, 3, 10, QLatin1Char('0')));
    switch (n % 3) {
    case 0:
        writeQtImage(base + QStringLiteral(".jpg"), 300 + n, 200, colour, "JPG");
        break;
    case 1:
        writeQtImage(base + QStringLiteral(".png"), 120, 90 + n, colour, "PNG");
        break;
    default:
        writeTiff(base + QStringLiteral(".tif"), 260, 100 + n, colour);
        break;
    }
}

TEST(BackEndStress, model_gatherer_and_provider_while_files_come_and_go_and_the_root_moves)
{
    TestSupport::Watchdog watchdog("back end stress", std::chrono::seconds(240));
    application();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folders[] = {dir.filePath(QStringLiteral("A")), dir.filePath(QStringLiteral("B"))};
#ifdef TAVNO_SLOW_SANITIZER
    const int files = 12;
    const int rounds = 16;
#else
    const int files = 24;
    const int rounds = 40;
#endif
    // Runs on across both folders and all rounds, so no file name is ever used twice: 48 files at
    // the start and 40 more make 88 in the longer setting.
    int next = 0;
    for (const QString& f : folders) {
        ASSERT_TRUE(QDir().mkpath(f));
        for (int i = 0; i < files; ++i)
            makeImage(f, next++);
    }
    FakeHost host;
    FF::FileIconProvider provider(&host);
    {
        Model model;
        model.setIconProvider(&provider);
        // Queued, so the provider hears of a new folder from the event loop and not inside
        // setRootPath.
        QObject::connect(&model, &Model::rootPathChanged, &provider, &FF::FileIconProvider::OnChangePath,
                         Qt::QueuedConnection);
        QObject::connect(&provider, &FF::FileIconProvider::UpdateThumbnail, &model, &Model::OnUpdateThumbnail);
        for (int round = 0; round < rounds; ++round) {
            const QString shown = folders[round % 2];
            model.setRootPath(shown);
            // Every third round asks for 256 and the others for 96, so the wanted size changes
            // while earlier requests may still be pending.
            host.size = round % 3 == 0 ? 256 : 96;
            // The result is ignored on purpose. If no row shows within two seconds, the round goes
            // on with whatever is there, and the loop below may request nothing.
            waitFor([&] { return model.rowCount(model.index(shown)) > 0; }, std::chrono::milliseconds(2000));
            const QModelIndex root = model.index(shown);
            QStringList painted;
            // Every other row is requested both from the model and, by path, from the provider, so
            // the two compete over the same files.
            for (int r = 0; r < model.rowCount(root); r += 2) {
                const QModelIndex entry = model.index(r, 0, root);
                painted << model.filePath(entry);
                model.OnGetIndex(entry);
            }
            provider.OnGetPaths(painted);
            // A file goes, another comes.
            const QStringList names = QDir(shown).entryList(QDir::Files, QDir::Name);
            // The emptiness check also guards the remainder, which is undefined for a size of
            // zero. The round number moves the removal along the sorted names.
            if (!names.isEmpty())
                QFile::remove(QDir(shown).filePath(names.at(round % names.size())));
            makeImage(shown, next++);
            // Rounds 4, 9, 14 and so on switch the provider off just after it was given paths.
            if (round % 5 == 4)
                provider.SetEnableJobContext(false);
            // Pauses of 20, 35, 50 and 65 ms in turn let the next folder change meet the workers
            // at different stages.
            runFor(std::chrono::milliseconds(20 + (round % 4) * 15));
        }
        ASSERT_TRUE(waitFor([&] { return !model.gatherer().JobInProcessing(); }, std::chrono::seconds(60)));
        // Right after being switched off, with no wait between, the provider must report no job in
        // progress.
        provider.SetEnableJobContext(false);
        EXPECT_FALSE(provider.JobInProcessing());
    }
    // Shows that the run reached the host at all; a provider that did nothing would pass the
    // checks above.
    EXPECT_FALSE(host.log().isEmpty());
}

} // namespace
