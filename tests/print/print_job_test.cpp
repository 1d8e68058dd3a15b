// The print job against PDF printers: the order of its signals, the pages it paints (read back
// by pdfinfo and pdftoppm at the printer's resolution), printed copies, poster margins, and a
// second print during a running job.
#include "PrintTestSupport.h"

#include "core/pixel/DataExchange.h"
#include "core/pyramid/DataPyramid.h"
#include "widgets/colorButton.h"

#include "ui_PrintFilterCore.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QPrinter>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace {

using PrintTest::PdfPrinters;
using PrintTest::RecordingController;
using PrintTest::Step;
using Tavno::tPrintParams;
using Tavno::Detail::RectT;
using Tavno::Detail::SizeT;
using C = Tavno::PrintFilterCore;

using PrintTest::halves;
using PrintTest::kLeft;
using PrintTest::kRight;
using PrintTest::near;

class PrintJob : public ::testing::Test {
protected:
    PrintJob()
        : printers({{QStringLiteral("Seam Letter"), {100, 200}}, {QStringLiteral("Seam Other"), {150}}})
    {
        PrintTest::application();
    }

    // Prints and waits for the job's end; the PDF is complete then.
    void printAndWait(RecordingController& c)
    {
        c.forget();
        c.OnPrintClicked();
        ASSERT_TRUE(QTest::qWaitFor([&] { return c.finished(); }, TestSupport::kWaitMs));
        // The worker is back asleep when it has nothing left.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !c.JobInProcessing(); }, TestSupport::kWaitMs));
    }

    std::vector<int> commands(const RecordingController& c) const
    {
        std::vector<int> out;
        for (const Step& s : c.steps())
            out.push_back(s.tag == 1 ? s.command : s.tag * 100);
        return out;
    }

    PdfPrinters printers;
};

TEST_F(PrintJob, page_mode_paints_background_then_all_frames_then_every_tile_into_every_copy)
{
    auto image = halves(40, 30); // 2 x 1.5 inches at 20 dpi
    RecordingController c;
    ASSERT_NE(c.Printer(), nullptr);
    c.bindImage(*image, 20.0);
    tPrintParams& p = c.record();
    // Letter at 100 dpi with quarter-inch margins: printable (25, 25)-(825, 1075).
    ASSERT_EQ(p.pageRect, RectT<int>(25, 25, 825, 1075));
    ASSERT_EQ(p.paperRect, RectT<int>(0, 0, 850, 1100));
    p.copies = 5;
    p.copiesHor = 3;
    p.copiesVert = 2;
    p.frame = true;
    p.frameSize = 0.1;
    p.frameColor = QColor(0, 160, 0);
    p.bgColor = QColor(250, 240, 120);
    printAndWait(c);

    const std::vector<int> expected = {-100, C::fillPage,  C::fillRegion, C::fillRegion, C::fillRegion,
                                       C::fillRegion, C::fillRegion, C::drawImage, C::drawImage, C::drawImage,
                                       C::drawImage, C::drawImage, -200};
    EXPECT_EQ(commands(c), expected);
    // The copies fill the cells (0, 0) (1, 0) (2, 0) (0, 1) (1, 1), row by row.
    const double f = 0.1, cw = 2.0, ch = 1.5;
    const double gx = 0.25 + 4.0 - (3 * (cw + 2 * f)) / 2, gy = 0.25 + 5.25 - (2 * (ch + 2 * f)) / 2;
    const int cells[5][2] = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}};
    std::vector<RectT<double>> drawn;
    for (const Step& s : c.steps())
        if (s.tag == 1 && s.command == C::drawImage)
            drawn.push_back(s.viewport);
    ASSERT_EQ(drawn.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const double x = (gx + f + cells[i][0] * (cw + 2 * f)) * 100, y = (gy + f + cells[i][1] * (ch + 2 * f)) * 100;
        EXPECT_NEAR(drawn[std::size_t(i)].left, std::trunc(x) - 25, 1e-9);
        EXPECT_NEAR(drawn[std::size_t(i)].top, std::trunc(y) - 25, 1e-9);
    }

    const QString pdf = printers.pdfOf(QStringLiteral("Seam Letter"));
    EXPECT_EQ(PrintTest::pdfInfo(pdf, QStringLiteral("Pages")), QStringLiteral("1"));
    EXPECT_TRUE(PrintTest::pdfInfo(pdf, QStringLiteral("Page size")).startsWith(QStringLiteral("612 x 792 pts")));
    const QImage page = PrintTest::pdfPage(pdf, 1, 100);
    ASSERT_EQ(page.size(), QSize(850, 1100));
    // Paper margins stay white; the printable area takes the background.
    EXPECT_TRUE(near(page.pixel(10, 10), Qt::white, 2));
    EXPECT_TRUE(near(page.pixel(30, 30), p.bgColor));
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const int col = i % 3, row = i / 3;
        const double x = (gx + f + col * (cw + 2 * f)) * 100, y = (gy + f + row * (ch + 2 * f)) * 100;
        const int cx = int(x), cy = int(y), w = int(cw * 100), h = int(ch * 100);
        if (i == 5) {
            // The sixth cell counts in the grid but stays empty.
            EXPECT_TRUE(near(page.pixel(cx + w / 2, cy + h / 2), p.bgColor));
            continue;
        }
        EXPECT_TRUE(near(page.pixel(cx + 2, cy + h / 2), kLeft));
        EXPECT_TRUE(near(page.pixel(cx + w - 3, cy + h / 2), kRight));
        // The frame ring, f = 10 dots around the copy (one dot of slack at its edges).
        EXPECT_TRUE(near(page.pixel(cx - 5, cy + h / 2), p.frameColor));
        EXPECT_TRUE(near(page.pixel(cx + w / 2, cy + h + 5), p.frameColor));
        if (col == 0)
            EXPECT_TRUE(near(page.pixel(cx - 12, cy + h / 2), p.bgColor));
    }
}

TEST_F(PrintJob, a_white_background_sends_no_fill_and_a_copy_below_one_dot_fails_after_the_frames)
{
    auto image = halves(40, 30);
    RecordingController c;
    c.bindImage(*image, 20.0);
    c.record().frame = true;
    c.record().scale = 0.001; // 2 thousandths of an inch wide: no dot
    printAndWait(c);
    EXPECT_EQ(commands(c), (std::vector<int>{-100, C::fillRegion, -300}));
}

TEST_F(PrintJob, a_poster_prints_its_pages_in_rows_each_with_background_tiles_frame_marks_and_number)
{
    auto image = halves(220, 190); // 22 x 19 inches at 10 dpi
    RecordingController c;
    c.bindImage(*image, 10.0);
    tPrintParams& p = c.record();
    p.printType = tPrintParams::printPoster;
    p.frame = true;
    p.frameSize = 0.1;
    p.bgColor = QColor(250, 240, 120);
    p.cutLines = true;
    p.pageNumbers = true;
    // The user's page margins differ from the printer's: the poster prints on the printer's.
    c.OnPageChanged(RectT<int>(60, 70, 800, 1050));
    const RectT<int> userPage = c.Params().pageRect;
    // The printer keeps margins in points: a dot may be lost to rounding.
    ASSERT_NEAR(userPage.top, 70, 1);
    c.UpdatePosterPages(false, false);
    ASSERT_EQ(p.posterHor, 3);
    ASSERT_EQ(p.posterVert, 2);
    printAndWait(c);

    std::vector<int> page = {C::fillRegion, C::drawImage, C::fillRegion, C::drawCutLines, C::drawImage};
    std::vector<int> expected = {-100};
    for (int i = 0; i < 6; ++i) {
        if (i)
            expected.push_back(C::newPage);
        expected.insert(expected.end(), page.begin(), page.end());
    }
    expected.push_back(-200);
    EXPECT_EQ(commands(c), expected);
    // The user's margins are back on the printer.
    const QRect paint = c.Printer()->pageLayout().paintRectPixels(c.Printer()->resolution());
    EXPECT_EQ(RectT<int>(paint.x(), paint.y(), paint.x() + paint.width(), paint.y() + paint.height()), userPage);

    const QString pdf = printers.pdfOf(QStringLiteral("Seam Letter"));
    ASSERT_EQ(PrintTest::pdfInfo(pdf, QStringLiteral("Pages")), QStringLiteral("6"));
    for (int n = 1; n <= 6; ++n) {
        SCOPED_TRACE(n);
        const QImage sheet = PrintTest::pdfPage(pdf, n, 100);
        ASSERT_EQ(sheet.size(), QSize(850, 1100));
        // Nothing on the outermost dot rows and columns of the printable area (25..824, 25..1074).
        for (int x = 25; x < 825; ++x) {
            ASSERT_TRUE(near(sheet.pixel(x, 25), Qt::white, 8)) << x;
            ASSERT_TRUE(near(sheet.pixel(x, 1074), Qt::white, 8)) << x;
        }
        for (int y = 25; y < 1075; ++y) {
            ASSERT_TRUE(near(sheet.pixel(25, y), Qt::white, 8)) << y;
            ASSERT_TRUE(near(sheet.pixel(824, y), Qt::white, 8)) << y;
        }
    }
    // The first page carries the image's left half, the third its right half, under the frame.
    const QImage first = PrintTest::pdfPage(pdf, 1, 100), third = PrintTest::pdfPage(pdf, 3, 100);
    EXPECT_TRUE(near(first.pixel(700, 600), kLeft));
    EXPECT_TRUE(near(third.pixel(300, 600), kRight));
}

TEST_F(PrintJob, printed_copies_go_to_the_printer_and_the_pages_are_painted_once)
{
    auto image = halves(40, 30);
    RecordingController c;
    c.bindImage(*image, 20.0);
    c.OnSpinPageCopiesChanged(3);
    printAndWait(c);
    EXPECT_EQ(c.Printer()->copyCount(), 3);
    EXPECT_EQ(commands(c), (std::vector<int>{-100, C::drawImage, -200}));
    EXPECT_EQ(PrintTest::pdfInfo(printers.pdfOf(QStringLiteral("Seam Letter")), QStringLiteral("Pages")),
              QStringLiteral("1"));
}

TEST_F(PrintJob, printing_again_during_a_job_cancels_it_and_the_pdf_is_the_second_jobs_whole)
{
    // The second print comes from a timer (as a click, from the window system) and from a
    // posted event (a queued call), during whose delivery the worker's signals wait.
    for (const bool posted : {false, true}) {
        SCOPED_TRACE(posted ? "posted" : "timer");
        auto image = halves(40, 30);
        RecordingController c;
        c.bindImage(*image, 20.0);
        tPrintParams& p = c.record();
        p.copies = 400;
        p.copiesHor = 20;
        p.copiesVert = 20;
        p.scale = 0.15;
        p.bgColor = QColor(255, 0, 0);
        int steps = 0;
        bool again = false;
        auto printAgain = [&] {
            again = true;
            c.record().bgColor = QColor(0, 180, 0);
            c.record().copies = 6;
            c.OnPrintClicked();
        };
        // Due at once: it fires at the loop's next turn, between two of the job's signals, each
        // of which the worker waits for; hundreds of them are still to come.
        QTimer click;
        click.setSingleShot(true);
        click.setInterval(0);
        QObject::connect(&click, &QTimer::timeout, printAgain);
        c.onStep = [&](int tag, int) {
            if (again)
                return;
            if (tag == 1 && ++steps == 20) {
                if (posted)
                    QMetaObject::invokeMethod(&c, printAgain, Qt::QueuedConnection);
                else
                    click.start();
            }
        };
        c.forget();
        c.OnPrintClicked();
        ASSERT_TRUE(QTest::qWaitFor([&] { return c.ended() >= 2; }, TestSupport::kWaitMs));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !c.JobInProcessing(); }, TestSupport::kWaitMs));
        // Two jobs: the first ended as cancelled, the second whole.
        std::vector<int> ends;
        int draws = 0;
        for (const Step& s : c.steps()) {
            if (s.tag < -1)
                ends.push_back(s.tag);
            if (!ends.empty() && s.tag == 1 && s.command == C::drawImage)
                ++draws;
        }
        EXPECT_EQ(ends, (std::vector<int>{-3, -2}));
        EXPECT_EQ(draws, 6);
        const QString pdf = printers.pdfOf(QStringLiteral("Seam Letter"));
        EXPECT_EQ(PrintTest::pdfInfo(pdf, QStringLiteral("Pages")), QStringLiteral("1"));
        const QImage sheet = PrintTest::pdfPage(pdf, 1, 100);
        EXPECT_TRUE(near(sheet.pixel(30, 30), QColor(0, 180, 0))) << std::hex << sheet.pixel(30, 30);
    }
}

TEST_F(PrintJob, the_panel_edited_and_another_printer_chosen_during_a_job_wait_for_it_and_the_job_ends)
{
    auto image = halves(40, 30);
    RecordingController c;
    c.MakePropertyUI(true);
    c.bindImage(*image, 20.0);
    c.record().copies = 100;
    c.record().copiesHor = 10;
    c.record().copiesVert = 10;
    c.record().scale = 0.3;
    bool switched = false;
    // Due at once: it fires at the loop's next turn, while the job's signals still come.
    QTimer choose;
    choose.setSingleShot(true);
    choose.setInterval(0);
    QObject::connect(&choose, &QTimer::timeout, [&] {
        // The panel stays editable while the worker prints from its own copy.
        Ui_PrintFilterCore& ui = *c.Form();
        ui.spinCopies->setValue(7);
        ui.checkFrame->setChecked(true);
        ui.colBg->setColor(int(qRgb(10, 200, 10)));
        ui.spinBoxScale->setValue(35.0);
        c.OnComboPrinterActivated(1);
    });
    c.onStep = [&](int tag, int) {
        if (tag == 1 && !switched) {
            switched = true;
            choose.start();
        }
    };
    c.forget();
    c.OnPrintClicked();
    ASSERT_TRUE(QTest::qWaitFor([&] { return switched && c.finished(); }, TestSupport::kWaitMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return c.Params().resolution == 150; }, TestSupport::kWaitMs));
    EXPECT_EQ(c.steps().back().tag, -3);
    EXPECT_EQ(printers.printerName(*c.Printer()), QStringLiteral("Seam Other"));
}

} // namespace
