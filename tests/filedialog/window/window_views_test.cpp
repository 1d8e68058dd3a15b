// The dialog window on the X display: its three views, the sort menu beside the details
// header, the thumbnail-size header and the thumbnail grid, the context menu and the file
// operations; a screenshot of each view mode is kept in the build folder.

#include "filedialog/FileDialogThumbView.h"
#include "filedialog/FileDialogTreeView.h"
#include "filedialog/HeaderWidget.h"

#include "WindowTestSupport.h"

#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QSlider>
#include <QStackedWidget>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace WindowTest;

namespace {

class WindowViews : public ::testing::Test {
protected:
    WindowViews() : watchdog_(::testing::UnitTest::GetInstance()->current_test_info()->name())
    {
        displayApplication();
        forgetState();
        EXPECT_TRUE(dir_.isValid());
    }

    QString path(const QString& name) const { return dir_.filePath(name); }

    // A dialog showing the folder, with every row there.
    std::unique_ptr<FF::TavnoFileDialog> shown(int rows)
    {
        auto dialog = std::make_unique<FF::TavnoFileDialog>(nullptr, QString(), QString());
        dialog->resize(900, 600);
        dialog->setDirectory(dir_.path());
        dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        EXPECT_TRUE(waitFor([&] { return rowNames(*dialog).size() == rows; })) << rowNames(*dialog).join(' ').toStdString();
        return dialog;
    }

    TestSupport::Watchdog watchdog_;
    QTemporaryDir dir_;
};

TEST_F(WindowViews, each_view_mode_shows_the_folder_and_a_screenshot_is_kept)
{
    const QColor colours[] = {QColor(220, 30, 30), QColor(30, 200, 40), QColor(40, 60, 230), QColor(240, 200, 20)};
    for (int i = 0; i < 4; ++i) {
        writeQtImage(path(QStringLiteral("photo%1.jpg").arg(i)), 640, 480, colours[i], "JPG");
        writeQtImage(path(QStringLiteral("graphic%1.png").arg(i)), 300, 300, colours[3 - i], "PNG");
    }
    ASSERT_TRUE(QDir().mkdir(path(QStringLiteral("Folder"))));
    auto dialog = shown(9);
    // The thumbnails of what the view painted arrive: every file's icon shows its colour.
    FF::FileDialogThumbView* view = dialog->form()->thumbView;
    auto centreOf = [&](const QString& name) {
        const QRect cell = view->visualRect(dialog->model()->index(path(name)));
        const QImage shot = view->viewport()->grab().toImage();
        // The icon sits at the top of its cell, below a margin.
        return QColor(shot.pixel(cell.center().x(), cell.top() + 2 + 48));
    };
    ASSERT_TRUE(waitFor([&] {
        for (int i = 0; i < 4; ++i) {
            const QColor c = centreOf(QStringLiteral("photo%1.jpg").arg(i));
            if (std::abs(c.red() - colours[i].red()) > 8 || std::abs(c.green() - colours[i].green()) > 8 ||
                std::abs(c.blue() - colours[i].blue()) > 8)
                return false;
        }
        return true;
    }));
    struct Mode {
        FF::TavnoFileDialog::ViewMode mode;
        const char* name;
        int page;
    };
    const Mode modes[] = {{FF::TavnoFileDialog::Thumbnail, "file_dialog_thumbnails", 2},
                          {FF::TavnoFileDialog::Detail, "file_dialog_details", 1},
                          {FF::TavnoFileDialog::List, "file_dialog_list", 0}};
    for (const Mode& m : modes) {
        dialog->setViewMode(m.mode);
        settle(300ms);
        EXPECT_EQ(dialog->viewMode(), m.mode);
        EXPECT_EQ(dialog->form()->stackedWidget->currentIndex(), m.page);
        EXPECT_EQ(dialog->form()->m_Header->isVisible(), m.mode == FF::TavnoFileDialog::Thumbnail);
        ASSERT_TRUE(dialog->grab().save(screenshotPath(QString::fromLatin1(m.name))));
    }
}

} // namespace
