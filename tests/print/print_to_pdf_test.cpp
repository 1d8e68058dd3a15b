// Printing with no printer installed: Qt's PDF output is the printer, the user names the file,
// the job writes it under a temporary name and it takes the old file's place (and mode) only
// once it is whole. A 24-megapixel image is printed and read back with pdfinfo and pdftoppm
// against the page layout.
#include "PrintTestSupport.h"

#include "core/pixel/DataExchange.h"
#include "core/pyramid/DataPyramid.h"

#include "ui_PrintFilterCore.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <cstdint>
#include <functional>
#include <new>
#include <vector>

namespace {

using PrintTest::PdfPrinters;
using PrintTest::RecordingController;
using Tavno::Detail::RectT;
using Tavno::Detail::SizeT;

using PrintTest::halves;
using PrintTest::kLeft;
using PrintTest::kRight;
using PrintTest::near;

// The names in a folder that are not `keep` (temporary files left behind show up here).
QStringList othersIn(const QString& folder, const QStringList& keep)
{
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& k : keep)
        names.removeAll(k);
    return names;
}

int modeOf(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// Answers every message box that comes up with OK, keeping its text.
class BoxAnswers {
public:
    BoxAnswers()
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                texts << box->text();
                box->button(QMessageBox::Ok)->click();
            }
        });
        timer_.start(10);
    }
    QStringList texts;

private:
    QTimer timer_;
};

class PrintToPdf : public ::testing::Test {
protected:
    // No printer of the system's at all.
    PrintToPdf() : printers({}) { PrintTest::application(); }

    void printAndWait(RecordingController& c)
    {
        c.forget();
        c.OnPrintClicked();
        ASSERT_TRUE(QTest::qWaitFor([&] { return c.finished(); }, 120000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !c.JobInProcessing(); }, TestSupport::kWaitMs));
    }

    PdfPrinters printers;
    QTemporaryDir dir;
};

TEST_F(PrintToPdf, a_24_megapixel_image_prints_into_the_named_file_where_the_page_layout_puts_it)
{
    ASSERT_TRUE(dir.isValid());
    auto image = halves(6000, 4000); // 6 x 4 inches at 1000 dpi
    RecordingController c;
    ASSERT_TRUE(c.PrinterIsPdf());
    c.MakePropertyUI(true);
    c.bindImage(*image, 1000.0);
    const Tavno::tPrintParams p = c.Params();
    ASSERT_EQ(p.resolution, 1200);
    printers.pdfAnswer = dir.filePath(QStringLiteral("page"));
    printAndWait(c);
    ASSERT_EQ(printers.pdfSuggestions.size(), 1);
    EXPECT_TRUE(printers.pdfSuggestions.front().endsWith(QStringLiteral(".pdf")));
    ASSERT_TRUE(c.steps().size() >= 2);
    EXPECT_EQ(c.steps().back().tag, -2);

    // The suffix was added; nothing else is left in the folder.
    const QString pdf = dir.filePath(QStringLiteral("page.pdf"));
    ASSERT_TRUE(QFileInfo::exists(pdf));
    EXPECT_TRUE(othersIn(dir.path(), {QStringLiteral("page.pdf")}).isEmpty()) << othersIn(dir.path(), {}).join(' ').toStdString();
    EXPECT_EQ(PrintTest::pdfInfo(pdf, QStringLiteral("Pages")), QStringLiteral("1"));
    // The paper in points: 72 per inch of the printer's paper rectangle.
    const double paperW = double(p.paperRect.width()) / p.resolution, paperH = double(p.paperRect.height()) / p.resolution;
    const QString size = PrintTest::pdfInfo(pdf, QStringLiteral("Page size"));
    EXPECT_TRUE(size.startsWith(QStringLiteral("%1 x %2 pts").arg(std::round(paperW * 72)).arg(std::round(paperH * 72))) ||
                size.startsWith(QStringLiteral("%1 x %2 pts").arg(paperW * 72, 0, 'f', 2).arg(paperH * 72, 0, 'f', 2)))
        << size.toStdString();

    // Centred in the printable area at its own size: 6 x 4 inches.
    const int dpi = 40;
    const QImage page = PrintTest::pdfPage(pdf, 1, dpi);
    ASSERT_EQ(page.width(), int(std::round(paperW * dpi)));
    const double areaL = double(p.pageRect.left) / p.resolution, areaT = double(p.pageRect.top) / p.resolution;
    const double areaW = double(p.pageRect.width()) / p.resolution, areaH = double(p.pageRect.height()) / p.resolution;
    const double left = (areaL + (areaW - 6.0) / 2) * dpi, top = (areaT + (areaH - 4.0) / 2) * dpi;
    const double w = 6.0 * dpi, h = 4.0 * dpi;
    for (double fy : {0.1, 0.5, 0.9}) {
        const int y = int(top + h * fy);
        EXPECT_TRUE(near(page.pixel(int(left + w * 0.1), y), kLeft)) << fy;
        EXPECT_TRUE(near(page.pixel(int(left + w * 0.4), y), kLeft)) << fy;
        EXPECT_TRUE(near(page.pixel(int(left + w * 0.6), y), kRight)) << fy;
        EXPECT_TRUE(near(page.pixel(int(left + w * 0.9), y), kRight)) << fy;
    }
    // Outside the image the page is white, just beyond each edge.
    for (const QPoint& outside : {QPoint(int(left) - 3, int(top + h / 2)), QPoint(int(left + w) + 3, int(top + h / 2)),
                                  QPoint(int(left + w / 4), int(top) - 3), QPoint(int(left + w / 4), int(top + h) + 3)})
        EXPECT_TRUE(near(page.pixel(outside), Qt::white, 2)) << outside.x() << "," << outside.y();
}

TEST_F(PrintToPdf, the_pdf_replaces_an_old_file_with_its_mode_and_a_link_stays_a_link)
{
    ASSERT_TRUE(dir.isValid());
    auto image = halves(200, 100);
    RecordingController c;
    c.bindImage(*image, 100.0);
    const QString old = dir.filePath(QStringLiteral("old.pdf"));
    {
        QFile f(old);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("the old file");
    }
    ASSERT_EQ(::chmod(QFile::encodeName(old).constData(), 0640), 0);
    printers.pdfAnswer = old;
    printAndWait(c);
    QFile replaced(old);
    ASSERT_TRUE(replaced.open(QIODevice::ReadOnly));
    EXPECT_TRUE(replaced.readAll().startsWith("%PDF"));
    EXPECT_EQ(modeOf(old), 0640);

    const QString real = dir.filePath(QStringLiteral("real.pdf"));
    const QString link = dir.filePath(QStringLiteral("link.pdf"));
    ASSERT_TRUE(QFile(old).copy(real));
    ASSERT_TRUE(QFile::link(real, link));
    printers.pdfAnswer = link;
    printAndWait(c);
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(PrintTest::pdfInfo(link, QStringLiteral("Pages")), QStringLiteral("1"));
    EXPECT_TRUE(othersIn(dir.path(), {QStringLiteral("old.pdf"), QStringLiteral("real.pdf"), QStringLiteral("link.pdf")})
                    .isEmpty());
}

// Blanks around the chosen name and dots at its end are no part of it: the PDF takes the name
// with ".pdf", as Qt's dialog gives it to a name typed without an extension.
TEST_F(PrintToPdf, a_name_ending_in_dots_or_blanks_prints_into_that_name_with_pdf_added)
{
    ASSERT_TRUE(dir.isValid());
    auto image = halves(200, 100);
    RecordingController c;
    c.bindImage(*image, 100.0);
    const struct {
        const char* chosen;
        const char* written;
    } cases[] = {{"report.", "report.pdf"},         {"report...", "report.pdf"}, {"report . ", "report.pdf"},
                 {"report.pdf.", "report.pdf"},     {" report", "report.pdf"},   {"Report.PDF", "Report.PDF"},
                 {"my.report", "my.report"}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.chosen);
        const QString folder = dir.filePath(QString::number(&k - cases));
        ASSERT_TRUE(QDir().mkpath(folder));
        printers.pdfAnswer = folder + QLatin1Char('/') + QString::fromLatin1(k.chosen);
        printAndWait(c);
        EXPECT_EQ(c.steps().back().tag, -2);
        EXPECT_EQ(othersIn(folder, {}).join(QLatin1Char('|')).toStdString(), std::string(k.written));
    }
}

TEST_F(PrintToPdf, a_cancelled_choice_prints_nothing_and_a_cancelled_job_keeps_the_old_file)
{
    ASSERT_TRUE(dir.isValid());
    auto image = halves(200, 100);
    RecordingController c;
    c.bindImage(*image, 100.0);
    printers.pdfAnswer.clear();
    c.forget();
    const int asked = printers.pdfSuggestions.size();
    c.OnPrintClicked();
    // The file was asked for and none given. The worker, started when the image was bound, goes
    // to sleep without a job: a job's first signal would be among the steps by then.
    EXPECT_EQ(printers.pdfSuggestions.size(), asked + 1);
    EXPECT_TRUE(TestSupport::waitUntil([&] { return !c.JobInProcessing(); }));
    ASSERT_TRUE(TestSupport::waitForQueued());
    EXPECT_TRUE(c.steps().empty());

    const QString old = dir.filePath(QStringLiteral("kept.pdf"));
    {
        QFile f(old);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("the old file");
    }
    c.record().copies = 50;
    c.record().copiesHor = 10;
    c.record().copiesVert = 5;
    c.record().scale = 0.1;
    c.onStep = [&](int tag, int) {
        if (tag == 1)
            c.cancelJob();
    };
    printers.pdfAnswer = old;
    printAndWait(c);
    c.onStep = nullptr;
    EXPECT_EQ(c.steps().back().tag, -3);
    QFile kept(old);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("the old file"));
    EXPECT_TRUE(othersIn(dir.path(), {QStringLiteral("kept.pdf")}).isEmpty()) << othersIn(dir.path(), {}).join(' ').toStdString();
}

TEST_F(PrintToPdf, a_folder_that_cannot_take_the_file_says_why_and_prints_nothing)
{
    auto image = halves(200, 100);
    RecordingController c;
    c.MakePropertyUI(true);
    c.bindImage(*image, 100.0);
    BoxAnswers answers;
    QStringList& boxes = answers.texts;
    printers.pdfAnswer = QStringLiteral("/nonexistent/mattecore-print-test/page.pdf");
    c.forget();
    c.OnPrintClicked();
    EXPECT_TRUE(TestSupport::waitUntil([&] { return !boxes.isEmpty(); }));
    ASSERT_TRUE(TestSupport::waitForQueued());
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes.front().contains(printers.pdfAnswer)) << boxes.front().toStdString();
    EXPECT_TRUE(boxes.front().contains(QString::fromLocal8Bit(std::strerror(ENOENT)))) << boxes.front().toStdString();
    EXPECT_TRUE(c.steps().empty());
}

// One colour over the whole image, in the given channels.
std::unique_ptr<Tavno::DataStorage::DataPyramid> uniform(int width, int height, const Tavno::DataStorage::ChannelSet& channels,
                                                         std::vector<std::uint8_t> value)
{
    using namespace Tavno::DataStorage;
    auto pyramid = std::make_unique<DataPyramid>(channels, CT_UInt8, SizeT<int>(width, height));
    fill(*pyramid, RectT<int>(0, 0, width, height), value.data(), PixelFormat(channels, CT_UInt8));
    pyramid->NotifyChanges();
    return pyramid;
}

// Documents whose printed pixels a simple layout predicts: centred at their own size, clipped
// to the printable area, composed over the white paper.
TEST_F(PrintToPdf, odd_documents_print_their_pixels_where_the_layout_puts_them_and_nowhere_else)
{
    using namespace Tavno::DataStorage;
    ASSERT_TRUE(dir.isValid());
    struct Case {
        const char* name;
        std::unique_ptr<DataPyramid> image;
        double dpi;
        QColor inside;
    };
    Case cases[] = {
        // 416 inches tall and one dot thin: the whole printable height, none of the margins.
        {"tall_line", uniform(1, 30000, ChannelSet(3, Red, Green, Blue), {200, 30, 30}), 72.0, kLeft},
        // Grey with one alpha throughout, half and wholly transparent.
        {"grey_half_clear", uniform(300, 200, ChannelSet(2, Gray, Alpha), {100, 128}), 100.0, QColor(177, 177, 177)},
        {"grey_clear", uniform(300, 200, ChannelSet(2, Gray, Alpha), {100, 0}), 100.0, QColor(Qt::white)},
        {"grey_opaque", uniform(300, 200, ChannelSet(2, Gray, Alpha), {100, 255}), 100.0, QColor(100, 100, 100)},
    };
    for (Case& k : cases) {
        SCOPED_TRACE(k.name);
        RecordingController c;
        c.bindImage(*k.image, k.dpi);
        const Tavno::tPrintParams p = c.Params();
        printers.pdfAnswer = dir.filePath(QString::fromLatin1(k.name) + QStringLiteral(".pdf"));
        printAndWait(c);
        ASSERT_EQ(c.steps().back().tag, -2);
        const int dpi = 50;
        const QImage page = PrintTest::pdfPage(printers.pdfAnswer, 1, dpi);
        ASSERT_FALSE(page.isNull());
        const double r = p.resolution;
        const QRectF area(p.pageRect.left / r * dpi, p.pageRect.top / r * dpi, p.pageRect.width() / r * dpi,
                          p.pageRect.height() / r * dpi);
        const double w = std::min(p.imageSize.width * dpi, area.width()), h = std::min(p.imageSize.height * dpi, area.height());
        const QRectF copy(area.center().x() - w / 2, area.center().y() - h / 2, w, h);
        // The image's own colour inside, from its top to its bottom.
        for (double fy : {0.02, 0.5, 0.98}) {
            const QPoint at(int(copy.center().x()), int(copy.top() + copy.height() * fy));
            EXPECT_TRUE(near(page.pixel(at), k.inside, 8)) << fy << " " << std::hex << page.pixel(at);
        }
        // White paper beyond the image and in the margins.
        int stray = 0;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x)
                if (!copy.adjusted(-2, -2, 2, 2).contains(QPointF(x + 0.5, y + 0.5)) && !near(page.pixel(x, y), Qt::white, 4))
                    ++stray;
        EXPECT_EQ(stray, 0);
    }
}

TEST_F(PrintToPdf, a_job_whose_copy_is_below_one_dot_says_so_and_leaves_no_file)
{
    ASSERT_TRUE(dir.isValid());
    struct Case {
        const char* name;
        int width, height;
        double dpi;
        std::function<void(Tavno::tPrintParams&)> layout;
    };
    const std::vector<Case> cases = {
        // One pixel at 65535 dpi.
        {"dot", 1, 1, 65535.0, [](Tavno::tPrintParams&) {}},
        // 9 x 9 fitted copies 5 cm apart: the spacing alone is wider than the page.
        {"no-room", 40, 30, 20.0,
         [](Tavno::tPrintParams& p) {
             p.moveType = Tavno::tPrintParams::moveFit;
             p.copies = 81;
             p.copiesHor = 9;
             p.copiesVert = 9;
             p.space = 5.0 / 2.54;
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        auto image = halves(k.width, k.height);
        RecordingController c;
        c.MakePropertyUI(true);
        c.bindImage(*image, k.dpi);
        k.layout(c.record());
        BoxAnswers answers;
        QStringList& boxes = answers.texts;
        printers.pdfAnswer = dir.filePath(QString::fromLatin1(k.name) + QStringLiteral(".pdf"));
        printAndWait(c);
        ASSERT_TRUE(TestSupport::waitUntil([&] { return c.settled(); }));
        EXPECT_EQ(c.steps().back().tag, -3);
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes.front().toStdString(), QStringLiteral("The PDF file \"%1\" could not be written: each copy of "
                                                              "the picture would be smaller than one printer dot")
                                                   .arg(QDir::toNativeSeparators(printers.pdfAnswer))
                                                   .toStdString());
        EXPECT_TRUE(othersIn(dir.path(), {}).isEmpty()) << othersIn(dir.path(), {}).join(' ').toStdString();
    }
}

// A sheet its margins cover (a 10 mm paper with the quarter-inch margins) has nowhere to put
// the picture: the job says so instead of printing a blank page or over the margins.
TEST_F(PrintToPdf, margins_that_leave_no_room_on_the_sheet_say_so_and_leave_no_file)
{
    ASSERT_TRUE(dir.isValid());
    struct Case {
        const char* name;
        Tavno::tPrintParams::printMode mode;
        bool fit;
    };
    const Case cases[] = {
        {"page-own-size", Tavno::tPrintParams::printPage, false},
        {"page-fitted", Tavno::tPrintParams::printPage, true},
        {"poster", Tavno::tPrintParams::printPoster, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        auto image = halves(200, 100);
        RecordingController c;
        c.MakePropertyUI(true);
        ASSERT_TRUE(c.Printer()->setPageSize(QPageSize(QSizeF(10, 10), QPageSize::Millimeter)));
        c.bindImage(*image, 100.0);
        ASSERT_LE(c.Params().pageRect.width(), 0);
        c.record().printType = k.mode;
        if (k.fit)
            c.record().moveType = Tavno::tPrintParams::moveFit;
        BoxAnswers answers;
        QStringList& boxes = answers.texts;
        printers.pdfAnswer = dir.filePath(QString::fromLatin1(k.name) + QStringLiteral(".pdf"));
        printAndWait(c);
        // The end's message box has been answered once the end is handled.
        ASSERT_TRUE(TestSupport::waitUntil([&] { return c.settled(); }));
        EXPECT_EQ(c.steps().back().tag, -3);
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes.front().toStdString(),
                  QStringLiteral("The PDF file \"%1\" could not be written: the margins leave no room on the page "
                                 "for the picture")
                      .arg(QDir::toNativeSeparators(printers.pdfAnswer))
                      .toStdString());
        EXPECT_TRUE(othersIn(dir.path(), {}).isEmpty()) << othersIn(dir.path(), {}).join(' ').toStdString();
    }
}

// Running out of memory in the middle of a job ends that job, not the program: no file, the
// out-of-memory sentence once (not the file's), and the next print goes through.
TEST_F(PrintToPdf, a_job_that_runs_out_of_memory_ends_with_the_memory_sentence_and_the_next_prints)
{
    ASSERT_TRUE(dir.isValid());
    auto image = halves(200, 100);
    RecordingController c;
    c.MakePropertyUI(true);
    c.bindImage(*image, 100.0);
    BoxAnswers answers;
    QStringList& boxes = answers.texts;
    int tiles = 0;
    c.atTile = [&tiles] {
        ++tiles;
        throw std::bad_alloc();
    };
    printers.pdfAnswer = dir.filePath(QStringLiteral("short.pdf"));
    printAndWait(c);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return c.settled() && !boxes.isEmpty(); }));
    EXPECT_EQ(tiles, 1);
    EXPECT_EQ(c.steps().back().tag, -3);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes.front(), QStringLiteral("There is not enough memory to finish what was asked. Save your work and "
                                            "close other programs."));
    EXPECT_TRUE(othersIn(dir.path(), {}).isEmpty()) << othersIn(dir.path(), {}).join(' ').toStdString();

    c.atTile = nullptr;
    printers.pdfAnswer = dir.filePath(QStringLiteral("whole.pdf"));
    printAndWait(c);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return c.settled(); }));
    EXPECT_EQ(c.steps().back().tag, -2);
    EXPECT_FALSE(PrintTest::pdfPage(printers.pdfAnswer, 1, 20).isNull());
    EXPECT_EQ(boxes.size(), 1);
}

TEST_F(PrintToPdf, the_pdf_entry_stands_beside_installed_printers_and_is_chosen_by_name)
{
    PdfPrinters installed({{QStringLiteral("Seam Letter"), {100, 200}}});
    RecordingController c;
    c.MakePropertyUI(true);
    Ui_PrintFilterCore& ui = *c.Form();
    ASSERT_EQ(ui.cbPrinters->count(), 2);
    EXPECT_FALSE(c.PrinterIsPdf());
    // As a choice in the list: the index moves, then the activation arrives.
    ui.cbPrinters->setCurrentIndex(1);
    c.OnComboPrinterActivated(1);
    EXPECT_TRUE(c.PrinterIsPdf());
    EXPECT_EQ(ui.cbPrinters->currentText(), QStringLiteral("Print to File (PDF)"));
    EXPECT_EQ(ui.cbResolutions->count(), 3);
    ui.cbPrinters->setCurrentIndex(0);
    c.OnComboPrinterActivated(0);
    EXPECT_FALSE(c.PrinterIsPdf());
    EXPECT_EQ(ui.cbResolutions->currentText(), QStringLiteral("100 dpi"));
}

} // namespace
