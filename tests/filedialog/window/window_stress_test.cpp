// The window opened, browsed and closed again and again while thumbnails load: under the
// thread sanitizer it must stay clean, never deadlock (the watchdog ends a stuck run), and the
// thumbnail worker is off after every run.

#include "filedialog/FileDialogThumbView.h"
#include "filedialog/HeaderWidget.h"
#include "filedialog/LoadFileDialog.h"
#include "formats/registry/FileFormatManager.h"

#include "WindowTestSupport.h"

#include <gtest/gtest.h>

using namespace WindowTest;

namespace {

TEST(WindowStress, open_browse_and_close_while_thumbnails_load)
{
    TestSupport::Watchdog watchdog("window stress", std::chrono::seconds(300));
    displayApplication();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
#ifdef TAVNO_SLOW_SANITIZER
    const int files = 10;
    const int runs = 4;
#else
    const int files = 30;
    const int runs = 10;
#endif
    const QString folders[] = {dir.filePath(QStringLiteral("one")), dir.filePath(QStringLiteral("two"))};
    for (int f = 0; f < 2; ++f) {
        QDir().mkpath(folders[f]);
        for (int i = 0; i < files; ++i) {
            const QColor colour((i * 53) % 256, (f * 120 + i * 7) % 256, 90);
            const QString base = QDir(folders[f]).filePath(QStringLiteral("p%1").arg(i));
            if (i % 3 == 0)
                writeTiff(base + QStringLiteral(".tif"), 400, 260, colour);
            else
                writeQtImage(base + (i % 3 == 1 ? QStringLiteral(".jpg") : QStringLiteral(".png")), 500, 300, colour,
                             i % 3 == 1 ? "JPG" : "PNG");
        }
    }
    QWidget parent;
    FF::FileFormatManager registry;
    for (int run = 0; run < runs; ++run) {
        WhenShown<FF::TavnoFileDialog> script([&](FF::TavnoFileDialog* dialog) {
            for (int step = 0; step < 6; ++step) {
                dialog->setDirectory(folders[(run + step) % 2]);
                dialog->setViewMode(step % 3 == 2 ? FF::TavnoFileDialog::Detail : FF::TavnoFileDialog::Thumbnail);
                dialog->header()->SetValue(step % 2 ? 256 : 96);
                dialog->form()->thumbView->viewport()->update();
                runFor(std::chrono::milliseconds(15 + 10 * step));
            }
            if (run % 2)
                QTest::keyClick(dialog->currentView(), Qt::Key_Escape);
            else
                dialog->reject();
        });
        FF::LoadFileDialog open(&parent, &registry, folders[run % 2], run % 3 == 0);
        EXPECT_FALSE(open.exec());
        EXPECT_TRUE(script.ran());
        FF::TavnoFileDialog* dialog = FF::GetFileDialog(&parent, nullptr);
        EXPECT_FALSE(dialog->iconProvider()->IsEnabledJobContext()) << run;
    }
    // The window goes with its parent: its workers stop and its state is written.
    delete FF::GetFileDialog(&parent, nullptr);
}

// The window goes while its icon worker runs. Stopping the worker serves the events it may wait
// for, the views' delayed layouts among them: that must happen while the window's model still
// stands. Done after the model had gone, the file name's completion list laid itself out from
// the freed model, a crash about once in 150 closes on a loaded machine.
TEST(WindowStress, the_icon_worker_has_ended_before_the_model_goes)
{
    TestSupport::Watchdog watchdog("the icon worker ends first");
    displayApplication();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (int i = 0; i < 6; ++i)
        writeQtImage(dir.filePath(QStringLiteral("p%1.png").arg(i)), 300, 200, QColor(40 * i, 90, 160), "PNG");
    auto dialog = std::make_unique<FF::TavnoFileDialog>(nullptr, QString(), QString());
    dialog->setDirectory(dir.path());
    dialog->show();
    QThread* const worker = dialog->iconProvider()->JobThread();
    ASSERT_TRUE(worker);
    ASSERT_TRUE(worker->isRunning());
    bool checked = false, ended = false;
    QObject::connect(dialog->model(), &QObject::destroyed, [&] {
        checked = true;
        ended = !worker->isRunning();
    });
    dialog.reset();
    EXPECT_TRUE(checked);
    EXPECT_TRUE(ended);
}

} // namespace
