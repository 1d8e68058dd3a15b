// The print panel on PDF printers: no printer, orientation, resolution, units, the scale and
// size boxes, copies per page, the fitted poster grid, marks margins and a language change.
#include "PrintTestSupport.h"

#include "core/pixel/DataExchange.h"

#include "ui_PrintFilterCore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using PrintTest::PdfPrinters;
using PrintTest::RecordingController;
using Tavno::tPrintParams;
using Tavno::Detail::RectT;
using Tavno::Detail::SizeT;

// Builds an opaque mid-grey image. It has no resolution of its own: the tests hand one to
// bindImage, so 400 x 200 pixels bound at 100 dpi count as 4 x 2 inches. The caller owns the
// result and passes it on by reference.
std::unique_ptr<Tavno::DataStorage::DataPyramid> plainImage(int width, int height)
{
    using namespace Tavno::DataStorage;
    auto pyramid = std::make_unique<DataPyramid>(ChannelSet(4, Red, Green, Blue, Alpha), CT_UInt8, SizeT<int>(width, height));
    const std::uint8_t grey[4] = {128, 128, 128, 255};
    // The channel list gives the order in which the four bytes are read, so the 255 lands in Alpha
    // and the three 128s in the colours.
    fill(*pyramid, RectT<int>(0, 0, width, height), grey, PixelFormat(ChannelSet(4, Red, Green, Blue, Alpha), CT_UInt8));
    pyramid->NotifyChanges();
    return pyramid;
}

// Records every modal message box and answers it with Ok.
struct MessageBoxes {
    // A modal box blocks the code that opened it but runs its own event loop, and the timer still
    // ticks there. That is how a box can be answered from inside the call that waits for it.
    // Construct this object before the code that might open a box.
    MessageBoxes()
    {
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                // Title and text are taken before the click, because the click closes the box and
                // the code that opened it may then destroy it.
                seen << box->windowTitle() + QLatin1Char('|') + box->text();
                box->button(QMessageBox::Ok)->click();
            }
        });
        timer.start();
    }
    QTimer timer;
    QStringList seen;
};

TEST(PrintPanelSystem, without_a_print_server_the_pdf_output_is_the_printer_and_the_panel_works)
{
    PrintTest::application();
    // Must come before the controller is constructed, so that its first search for printers
    // already finds no server. The variable belongs to the whole process and is not put back here.
    qputenv("CUPS_SERVER", QByteArray("/nonexistent/mattecore-print-test/cups.sock"));
    MessageBoxes boxes;
    RecordingController c;
    // Nothing to warn about: the page prints into a file.
    EXPECT_TRUE(boxes.seen.isEmpty()) << boxes.seen.join(QLatin1Char('\n')).toStdString();
    ASSERT_NE(c.Printer(), nullptr);
    EXPECT_TRUE(c.PrinterIsPdf());
    EXPECT_EQ(c.Printer()->outputFormat(), QPrinter::PdfFormat);
    QWidget* panel = c.MakePropertyUI(true);
    ASSERT_NE(panel, nullptr);
    // A second request returns the panel already built, so pointers into the form stay good.
    EXPECT_EQ(c.MakePropertyUI(true), panel);
    EXPECT_TRUE(c.Form()->paramsWidget->isEnabled());
    EXPECT_TRUE(c.Form()->btnPrint->isEnabled());
    ASSERT_EQ(c.Form()->cbPrinters->count(), 1);
    EXPECT_EQ(c.Form()->cbPrinters->currentText(), QStringLiteral("Print to File (PDF)"));
    EXPECT_EQ(c.Form()->cbResolutions->count(), 3);
    EXPECT_EQ(c.Form()->cbResolutions->currentText(), QStringLiteral("1200 dpi"));
    // Printing without an image does nothing (and asks for no file).
    c.OnPrintClicked();
    EXPECT_FALSE(c.JobInProcessing());
    EXPECT_TRUE(boxes.seen.isEmpty());
    // The paper of Qt's PDF output with quarter-inch margins, at 1200 dots per inch, read when
    // an image is bound.
    auto image = plainImage(100, 100);
    c.bindImage(*image, 100);
    // The expected paper is read from the printer itself, so the test does not depend on which
    // paper size Qt picks by default. A quarter inch at 1200 dpi is the 300 pixels taken off each
    // side below.
    const QRect paper = c.Printer()->pageLayout().fullRectPixels(1200);
    EXPECT_EQ(c.Params().resolution, 1200);
    EXPECT_EQ(c.Params().paperRect, RectT<int>(0, 0, paper.width(), paper.height()));
    EXPECT_EQ(c.Params().pageRect, RectT<int>(300, 300, paper.width() - 300, paper.height() - 300));
}

class PrintPanel : public ::testing::Test {
protected:
    PrintPanel()
        : printers({{QStringLiteral("Seam 300"), {300, 600}, QPageSize::Letter, QMarginsF(18, 18, 18, 18)},
                    {QStringLiteral("Seam Odd"), {150}, QPageSize::Letter, QMarginsF(10, 20, 30, 40)},
                    {QStringLiteral("Seam 8x10"), {100}, QPageSize::Letter, QMarginsF(18, 18, 18, 54)}})
    {
        PrintTest::application();
    }
    // Brings a controller to the state most tests start from. The printer is chosen before the
    // image is bound, because binding reads the paper and resolution of the printer in use. Index
    // 0 needs no call, being the current printer from the start. The returned form belongs to the
    // controller and must not outlive it.
    Ui_PrintFilterCore& open(RecordingController& c, const Tavno::DataStorage::DataPyramid& image, double dpi,
                             int printer = 0)
    {
        c.MakePropertyUI(true);
        if (printer)
            c.OnComboPrinterActivated(printer);
        c.bindImage(image, dpi);
        c.ParamsToUI();
        return *c.Form();
    }
    PdfPrinters printers;
};

TEST_F(PrintPanel, the_form_starts_on_the_page_tab_with_three_units_and_the_move_buttons_carry_their_mode)
{
    RecordingController c;
    auto image = plainImage(100, 100);
    Ui_PrintFilterCore& ui = open(c, *image, 100);
    EXPECT_EQ(ui.tabPrintMode->currentIndex(), 0);
    EXPECT_EQ(ui.comboSizeUnits->count(), 3);
    // The system's three printers, then the PDF output.
    EXPECT_EQ(ui.cbPrinters->count(), 4);
    EXPECT_EQ(ui.cbPrinters->itemText(3), QStringLiteral("Print to File (PDF)"));
    EXPECT_EQ(ui.cbPrinters->currentText(), QStringLiteral("Seam 300"));
    EXPECT_EQ(ui.cbResolutions->count(), 2);
    EXPECT_EQ(ui.cbResolutions->currentText(), QStringLiteral("300 dpi"));
    const QToolButton* moves[9] = {ui.btnMove_1, ui.btnMove_2, ui.btnMove_3, ui.btnMove_4, ui.btnMove_5,
                                   ui.btnMove_6, ui.btnMove_7, ui.btnMove_8, ui.btnMove_9};
    // Button n carries mode n + 1: btnMove_1 holds 2 and btnMove_9 holds 10, the bottom right
    // corner. Renumbering the modes or the buttons breaks this pairing.
    for (int n = 1; n <= 9; ++n)
        EXPECT_EQ(moves[n - 1]->property("mode").toInt(), n + 1);
    // The centre anchor is the default placement.
    EXPECT_TRUE(ui.btnMove_5->isChecked());
    EXPECT_EQ(c.Params().moveType, tPrintParams::moveCenter);
    ui.btnMove_9->click();
    EXPECT_EQ(c.Params().moveType, tPrintParams::moveBottomRight);
}

TEST_F(PrintPanel, turning_the_page_and_back_restores_its_margins)
{
    RecordingController c;
    auto image = plainImage(100, 100);
    Ui_PrintFilterCore& ui = open(c, *image, 100, 1); // margins 10, 20, 30, 40 pt at 150 dpi
    // A copy, so it keeps the portrait values while the clicks below change the controller's
    // record.
    const tPrintParams before = c.Params();
    ASSERT_EQ(before.resolution, 150);
    // Clicking the orientation already in force changes nothing.
    ui.radioPortrait->click();
    EXPECT_EQ(c.Params().pageRect, before.pageRect);
    ui.radioAlbum->click();
    const tPrintParams& turned = c.Params();
    EXPECT_EQ(turned.orientation, 1);
    EXPECT_EQ(turned.paperRect.width(), before.paperRect.height());
    // Landscape: the new left margin is the old top one, the new top the old right one.
    EXPECT_NEAR(turned.pageRect.left, before.pageRect.top, 1);
    // The old right margin is the distance from the printable edge to the paper edge: 30 pt, or
    // 62.5 pixels at 150 dpi. Such fractions are why the margins are compared to within one pixel.
    EXPECT_NEAR(turned.pageRect.top, before.paperRect.right - before.pageRect.right, 1);
    ui.radioPortrait->click();
    EXPECT_EQ(c.Params().orientation, 0);
    EXPECT_NEAR(c.Params().pageRect.left, before.pageRect.left, 1);
    EXPECT_NEAR(c.Params().pageRect.top, before.pageRect.top, 1);
    EXPECT_NEAR(c.Params().pageRect.right, before.pageRect.right, 1);
    EXPECT_NEAR(c.Params().pageRect.bottom, before.pageRect.bottom, 1);
    EXPECT_EQ(c.Params().defaultPageRect, before.defaultPageRect);
}

TEST_F(PrintPanel, a_new_resolution_keeps_the_default_margins_in_inches)
{
    RecordingController c;
    auto image = plainImage(100, 100);
    Ui_PrintFilterCore& ui = open(c, *image, 100);
    // 18 pt is 0.25 inch, so 75 pixels at 300 dpi and 150 at 600. The paper's 8.5 inches become
    // 5100 pixels.
    ASSERT_EQ(c.Params().defaultPageRect.left, 75);
    // Setting the index from code does not emit the combo box's activated signal, which Qt keeps
    // for user choices. The handler is therefore called by hand, with the same index.
    ui.cbResolutions->setCurrentIndex(1);
    c.OnComboResolutionActivated(1);
    EXPECT_EQ(c.Params().resolution, 600);
    EXPECT_EQ(c.Params().defaultPageRect.left, 150);
    EXPECT_EQ(c.Params().paperRect.right, 5100);
}

TEST_F(PrintPanel, units_convert_the_lengths_shown_and_a_language_change_keeps_them)
{
    RecordingController c;
    auto image = plainImage(400, 200); // 4 x 2 inches
    Ui_PrintFilterCore& ui = open(c, *image, 100);
    EXPECT_DOUBLE_EQ(ui.spinFrame->value(), 0.5);
    // Unit indices are 0 for cm, 1 for mm and 2 for inches.
    ui.comboSizeUnits->setCurrentIndex(2);
    c.OnComboSizeUnitsActivated(2);
    EXPECT_DOUBLE_EQ(ui.spinFrame->value(), 0.20);
    // The rounded number in the box becomes the stored length. The default 0.5 cm is 0.19685 inch,
    // shown and kept as 0.20; back in centimetres that is 0.508, shown as 0.51. Switching units
    // can thus shift a length slightly.
    EXPECT_DOUBLE_EQ(c.Params().frameSize, 0.20);
    EXPECT_EQ(ui.spinFrame->suffix(), QStringLiteral(" in"));
    ui.comboSizeUnits->setCurrentIndex(0);
    c.OnComboSizeUnitsActivated(0);
    EXPECT_DOUBLE_EQ(ui.spinFrame->value(), 0.51);
    EXPECT_EQ(ui.spinFrame->suffix(), QStringLiteral(" cm"));

    // 20 cm for an image 4 inches wide: 196.9 %, the height for that scale, the width as typed.
    ui.spinBoxWidth->setValue(20.0);
    // The stored scale keeps full precision, 20 / 10.16 = 1.9685..., although the scale box shows
    // one decimal. Deriving it from the box would give 1.969 and fail this check.
    EXPECT_NEAR(c.Params().scale, 20.0 / (4 * 2.54), 1e-12);
    EXPECT_DOUBLE_EQ(ui.spinBoxScale->value(), 196.9);
    EXPECT_DOUBLE_EQ(ui.spinBoxHeight->value(), 10.0);
    EXPECT_DOUBLE_EQ(ui.spinBoxWidth->value(), 20.0);
    // A zero changes nothing.
    const double scale = c.Params().scale;
    ui.spinBoxScale->setValue(0.0);
    EXPECT_EQ(c.Params().scale, scale);

    ui.comboSizeUnits->setCurrentIndex(1);
    c.OnComboSizeUnitsActivated(1);
    c.Retranslate();
    // The index and the count together show that the new texts neither reset the chosen unit nor
    // add a second set of entries.
    EXPECT_EQ(ui.comboSizeUnits->currentIndex(), 1);
    EXPECT_EQ(ui.comboSizeUnits->count(), 3);
    EXPECT_EQ(c.Units(), Tavno::PrintFilterCore::unitMm);
    EXPECT_EQ(ui.spinSpace->suffix(), QStringLiteral(" mm"));
}

TEST_F(PrintPanel, copies_grow_the_grid_to_the_pages_shape_and_never_shrink_it)
{
    RecordingController c;
    auto image = plainImage(100, 100); // square
    Ui_PrintFilterCore& ui = open(c, *image, 100, 2); // printable 8 x 10 inches
    ASSERT_EQ(c.Params().pageRect.width(), 800);
    ASSERT_EQ(c.Params().pageRect.height(), 1000);
    // Five copies need six cells. On 800 x 1000 pixels, two columns by three rows give a square
    // 333 pixels, while three by two would give 266.
    ui.spinCopies->setValue(5);
    EXPECT_EQ(c.Params().copiesHor, 2);
    EXPECT_EQ(c.Params().copiesVert, 3);
    EXPECT_EQ(c.Params().copies, 5);
    EXPECT_EQ(ui.spinHor->value(), 2);
    ui.spinCopies->setValue(4);
    // Four copies would fit two by two, but the grid stays at two by three with two cells empty.
    EXPECT_EQ(c.Params().copiesHor, 2);
    EXPECT_EQ(c.Params().copiesVert, 3);
    EXPECT_EQ(c.Params().copies, 4);
    ui.spinVert->setValue(4);
    // Changing the grid itself fills it: 2 columns x 4 rows set the copies to 8, replacing the 4
    // entered before.
    EXPECT_EQ(c.Params().copies, 8);
    EXPECT_EQ(ui.spinCopies->value(), 8);
}

TEST_F(PrintPanel, a_fitted_poster_takes_the_layout_in_which_the_image_prints_largest)
{
    RecordingController c;
    auto image = plainImage(300, 100); // 3 x 1 inches
    Ui_PrintFilterCore& ui = open(c, *image, 100);
    ui.tabPrintMode->setCurrentIndex(1);
    EXPECT_EQ(c.Params().printType, tPrintParams::printPoster);
    // This box and checkFit show the same fit state, so setting one must update the other. While
    // fit is on, the scale follows from the page, which is why the scale box is disabled.
    ui.checkAllocate->setChecked(true);
    EXPECT_EQ(c.Params().moveType, tPrintParams::moveFit);
    EXPECT_FALSE(ui.spinBoxScale->isEnabled());
    EXPECT_TRUE(ui.checkFit->isChecked());
    // Four pages of 8 x 10.5 inches, image 3 x 1: side by side they give 32 x 10.5 and a scale of
    // 10.5; two by two gives 16 / 3 = 5.3, and one column 8 / 3 = 2.7. The single row wins.
    ui.spinBoxPosterPages->setValue(4);
    EXPECT_EQ(c.Params().posterHor, 4);
    EXPECT_EQ(c.Params().posterVert, 1);
    EXPECT_EQ(c.Params().posterPages, 4);
    // Fit off: back to the anchor of before.
    ui.checkAllocate->setChecked(false);
    EXPECT_EQ(c.Params().moveType, tPrintParams::moveCenter);
    EXPECT_TRUE(ui.spinBoxScale->isEnabled());
}

TEST_F(PrintPanel, marks_move_the_margins_in_by_an_eighth_of_an_inch_also_on_another_printer)
{
    RecordingController c;
    auto image = plainImage(100, 100);
    Ui_PrintFilterCore& ui = open(c, *image, 100);
    // defaultPageRect holds the printer's own margins and pageRect those in force. Marks move the
    // second and are measured from the first.
    const RectT<int> def = c.Params().defaultPageRect;
    // The printer in use chosen again: nothing moves.
    c.OnComboPrinterActivated(0);
    EXPECT_EQ(c.Params().pageRect, def);
    ui.checkCutLines->setChecked(true);
    // 300 / 8 is integer division, 37 rather than 37.5, and the tolerance of one pixel covers
    // either rounding.
    EXPECT_NEAR(c.Params().pageRect.left, def.left + 300 / 8, 1);
    EXPECT_NEAR(c.Params().pageRect.bottom, def.bottom - 300 / 8, 1);
    // Off again: the margins stay.
    const RectT<int> moved = c.Params().pageRect;
    ui.checkCutLines->setChecked(false);
    EXPECT_EQ(c.Params().pageRect, moved);
    // Cut lines are off by now, so page numbers alone must cause the inset on the next printer.
    // There it is 150 / 8 = 18 pixels, worked out anew from that printer's resolution and margins.
    ui.checkPageNumbers->setChecked(true);
    ui.cbPrinters->setCurrentIndex(1);
    c.OnComboPrinterActivated(1);
    ASSERT_EQ(c.Params().resolution, 150);
    const RectT<int> otherDefault = c.Params().defaultPageRect;
    EXPECT_NEAR(c.Params().pageRect.left, otherDefault.left + 150 / 8, 1);
    EXPECT_NEAR(c.Params().pageRect.top, otherDefault.top + 150 / 8, 1);
    // Reset margins: the printer's own.
    ui.btnMargins->click();
    EXPECT_NEAR(c.Params().pageRect.left, otherDefault.left, 1);
}

TEST_F(PrintPanel, a_printer_gone_since_the_list_was_filled_keeps_the_printer_and_refills_the_list)
{
    RecordingController c;
    auto image = plainImage(100, 100);
    Ui_PrintFilterCore& ui = open(c, *image, 100);
    ASSERT_EQ(ui.cbPrinters->count(), 4);
    QPrinter* before = c.Printer();
    // The printer vanishes while the combo box still lists it. Index 2 then names a missing
    // printer, and once the list is refilled the same index is the PDF output. The checks below
    // make sure the old index is not taken for that new entry.
    printers.dropLast();
    c.OnComboPrinterActivated(2);
    EXPECT_EQ(c.Printer(), before);
    EXPECT_FALSE(c.PrinterIsPdf());
    EXPECT_EQ(ui.cbPrinters->count(), 3);
    EXPECT_EQ(ui.cbPrinters->itemText(2), QStringLiteral("Print to File (PDF)"));
    EXPECT_EQ(ui.cbPrinters->currentText(), QStringLiteral("Seam 300"));
    EXPECT_EQ(c.Params().resolution, 300);
}

TEST_F(PrintPanel, the_scale_box_reaches_ten_times_the_filling_scale_and_never_more_than_999_percent)
{
    // The 10.5 inch height counts as 11. An image 40 inches wide fills the 8 inch width at 20 %,
    // so the limit is 200. One 55 inches high fills 11 inches at 20 % as well; with 10.5 the limit
    // would be 190.9. The 4 x 2 inch image fills at 200 %, and ten times that is cut to 999.
    struct Case {
        int width, height; // pixels at 100 dpi
        double maximum;
    };
    // Letter with quarter-inch margins at 300 dpi: the page in whole inches is 8 x 11.
    for (const Case& k : {Case{4000, 1000, 200.0}, Case{1000, 5500, 200.0}, Case{400, 200, 999.0}}) {
        SCOPED_TRACE(k.width);
        RecordingController c;
        auto image = plainImage(k.width, k.height);
        Ui_PrintFilterCore& ui = open(c, *image, 100);
        EXPECT_DOUBLE_EQ(ui.spinBoxScale->maximum(), k.maximum);
        EXPECT_EQ(ui.spinBoxScale->decimals(), 1);
    }
}

// Each change rewrites the panel's controls; a number typed key by key still arrives whole, in
// a language that writes a decimal comma too.
TEST_F(PrintPanel, numbers_typed_into_the_length_and_scale_boxes_arrive_whole)
{
    struct Case {
        const char* box;
        const char* typed;
        double shown;
    };
    // Order matters: width, height and scale all set the one stored scale, so the scale box comes
    // after the other two and its 75.5 is what the check after the loop finds.
    const Case cases[] = {{"spinBoxWidth", "12.5", 12.5},  {"spinBoxHeight", "3.25", 3.25},
                          {"spinBoxScale", "75.5", 75.5},  {"spinFrame", "0.35", 0.35},
                          {"spinSpace", "1.45", 1.45},     {"spinBoxGlue", "0.65", 0.65}};
    for (const char* language : {"en_US", "de_DE"}) {
        const QLocale before;
        // Set before the controller exists, so that its number boxes are created under this locale
        // and expect its decimal sign.
        QLocale::setDefault(QLocale(QLatin1String(language)));
        RecordingController c;
        auto image = plainImage(400, 200); // 4 x 2 inches
        Ui_PrintFilterCore& ui = open(c, *image, 100);
        // Fit would leave the scale box disabled and swallow the typing. The assertion in the loop
        // confirms that each box is enabled before keys are sent.
        ui.checkFit->setChecked(false);
        ui.checkFrame->setChecked(true);
        ui.checkGlue->setChecked(true);
        for (const Case& k : cases) {
            auto* box = c.Form()->tabPrintMode->window()->findChild<QDoubleSpinBox*>(QLatin1String(k.box));
            ASSERT_NE(box, nullptr) << k.box;
            ASSERT_TRUE(box->isEnabled()) << k.box;
            // With the old text selected, the first key replaces it instead of adding to it.
            box->selectAll();
            // Keys arrive one at a time, so "12.5" passes through "1" and "12". If a handler
            // rewrote the box at one of these steps, the remaining keys would land in altered
            // text. The box's own decimal sign is typed, a comma under de_DE.
            QTest::keyClicks(box, QString::fromLatin1(k.typed).replace(QLatin1Char('.'), box->locale().decimalPoint()));
            QTest::keyClick(box, Qt::Key_Return);
            EXPECT_DOUBLE_EQ(box->value(), k.shown) << language << " " << k.box << ": " << box->text().toStdString();
        }
        EXPECT_NEAR(c.Params().scale, 0.755, 1e-12) << language;
        // The unit is still centimetres, while the record keeps inches, hence the division by
        // 2.54.
        EXPECT_NEAR(c.Params().frameSize, 0.35 / 2.54, 1e-12) << language;
        EXPECT_NEAR(c.Params().space, 1.45 / 2.54, 1e-12) << language;
        EXPECT_NEAR(c.Params().glueSize, 0.65 / 2.54, 1e-12) << language;
        QLocale::setDefault(before);
    }
}

TEST_F(PrintPanel, the_page_setup_dialog_cancelled_changes_nothing_and_accepted_keeps_the_page)
{
    RecordingController c;
    auto image = plainImage(100, 100);
    Ui_PrintFilterCore& ui = open(c, *image, 100);
    const tPrintParams before = c.Params();
    for (const bool accept : {false, true}) {
        SCOPED_TRACE(accept);
        QTimer answer;
        answer.setInterval(20);
        int seen = 0;
        // The click on the setup button does not return until the dialog closes, so the answer has
        // to come from a timer running in the dialog's event loop.
        QObject::connect(&answer, &QTimer::timeout, [&] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                ++seen;
                accept ? dialog->accept() : dialog->reject();
            }
        });
        answer.start();
        ui.btnSetup->click();
        // Exactly one means that the dialog did open and that the first answer closed it; zero
        // would make the unchanged values below prove nothing.
        EXPECT_EQ(seen, 1);
        EXPECT_EQ(c.Params().paperRect, before.paperRect);
        EXPECT_EQ(c.Params().defaultPageRect, before.defaultPageRect);
        EXPECT_EQ(c.Params().resolution, 300);
        EXPECT_TRUE(ui.radioPortrait->isChecked());
    }
}

} // namespace
