// Print to PDF where users' files meet it: the awkward-target table that every file the program
// replaces passes (AwkwardTargets.h), through the whole job (the file chosen, the job printed,
// the PDF put in place or refused with a message box), a full disk of a run's own, and what
// killed saves left on a disk that keeps no extended attributes.
#include "AwkwardTargets.h"
#include "QtFileDialogUser.h"
#include "WaitFor.h"
#include "PrintTestSupport.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QMessageBox>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using PrintTest::PdfPrinters;
using PrintTest::RecordingController;

// Answers every message box as it is shown and keeps its text.
class MessageBoxes : public QObject {
public:
    MessageBoxes() { QCoreApplication::instance()->installEventFilter(this); }
    ~MessageBoxes() override { QCoreApplication::instance()->removeEventFilter(this); }
    QStringList texts;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            if (auto* box = qobject_cast<QMessageBox*>(watched)) {
                texts << box->text();
                QMetaObject::invokeMethod(box, [box] { box->done(QMessageBox::Ok); }, Qt::QueuedConnection);
            }
        return false;
    }
};

// Prints a small image into the target as a user does: the file is chosen, the job runs, what
// went wrong is said in a message box. No printer of the system's: the PDF entry is the printer.
class PdfWriter {
public:
    PdfWriter() : printers({}) { PrintTest::application(); }

    AwkwardTargets::Writer writer()
    {
        return {QStringLiteral("pdf"),
                [this](const QString& target) {
                    auto image = PrintTest::halves(200, 100);
                    RecordingController c;
                    c.bindImage(*image, 100.0);
                    printers.pdfAnswer = target;
                    MessageBoxes boxes;
                    c.forget();
                    c.OnPrintClicked();
                    // A box while the file is chosen: refused at once, no job starts.
                    if (!boxes.texts.isEmpty())
                        return AwkwardTargets::Attempt{false, boxes.texts.join(QLatin1Char('\n'))};
                    EXPECT_TRUE(QTest::qWaitFor([&] { return c.settled(); }, 120000));
                    EXPECT_TRUE(TestSupport::waitUntil([&] { return !c.JobInProcessing(); }));
                    const bool printed = !c.steps().empty() && c.steps().back().tag == -2;
                    return AwkwardTargets::Attempt{printed && boxes.texts.isEmpty(),
                                                   boxes.texts.join(QLatin1Char('\n'))};
                },
                [](const QString& target, const QString& reason) {
                    return QStringLiteral("The PDF file \"%1\" could not be written: %2").arg(target, reason);
                },
                [](const QString& file) {
                    return FileTest::bytesOf(file).startsWith("%PDF-") &&
                           PrintTest::pdfInfo(file, QStringLiteral("Pages")) == QStringLiteral("1");
                }};
    }

private:
    PdfPrinters printers;
};

class PdfTargets : public ::testing::TestWithParam<std::size_t> {
protected:
    PdfWriter pdf;
};

TEST_P(PdfTargets, the_old_file_or_the_complete_new_pdf_and_nothing_else)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString base = dir.filePath(QStringLiteral("case"));
    ASSERT_TRUE(QDir().mkpath(base));
    AwkwardTargets::run(AwkwardTargets::cases()[GetParam()], pdf.writer(), base);
}

INSTANTIATE_TEST_SUITE_P(Table, PdfTargets, ::testing::Range<std::size_t>(0, AwkwardTargets::cases().size()),
                         AwkwardTargets::caseName);

TEST(PdfFullDisk, keeps_the_old_file_frees_the_space_and_says_so)
{
    PdfWriter pdf;
    AwkwardTargets::fullDisk(pdf.writer());
}

TEST(PdfLeftovers, what_killed_saves_left_on_a_disk_without_attributes_goes_with_the_next_print)
{
    PdfWriter pdf;
    AwkwardTargets::leftoversWithoutAttributes(pdf.writer(), QStringLiteral(SAFE_SAVE_CHILD));
}

// The question names the PDF that is written, whether the dialog asks it ("page" becomes
// page.pdf there) or the program after it ("page." is page.pdf too), and comes once.
TEST(PdfFileName, a_typed_name_is_asked_about_as_the_pdf_it_becomes)
{
    PrintTest::application();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString existing = dir.filePath(QStringLiteral("page.pdf"));
    struct Case {
        const char* typed;
        QMessageBox::StandardButton answer;
        bool asked;
        const char* chosen; // empty: cancelled
    };
    const Case cases[] = {
        {"page", QMessageBox::No, true, ""},
        {"page", QMessageBox::Yes, true, "page.pdf"},
        {"page.pdf", QMessageBox::No, true, ""},
        {"fresh", QMessageBox::No, false, "fresh.pdf"},
        {"Fresh.PDF", QMessageBox::No, false, "Fresh.PDF"},
        {"page.", QMessageBox::No, true, ""},
        {"page.", QMessageBox::Yes, true, "page.pdf"},
        {"page..", QMessageBox::Yes, true, "page.pdf"},
        {" page . ", QMessageBox::Yes, true, "page.pdf"},
        {"page.pdf.", QMessageBox::No, true, ""},
        {"fresh.", QMessageBox::No, false, "fresh.pdf"},
    };
    Tavno::PrinterSystem qtPrinters;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ASSERT_TRUE(FileTest::writeBytes(existing, "old"));
        QtFileDialogUser user(QString::fromUtf8(c.typed), c.answer);
        const QString chosen = qtPrinters.pdfFileName(nullptr, dir.filePath(QStringLiteral("suggested.pdf")));
        EXPECT_EQ(!user.questions.isEmpty(), c.asked) << user.questions.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(user.questions.size(), c.asked ? 1 : 0);
        if (c.asked)
            EXPECT_EQ(user.questions.value(0).toStdString(), "page.pdf already exists.\nDo you want to replace it?");
        EXPECT_EQ(chosen.toStdString(), *c.chosen ? dir.filePath(QString::fromUtf8(c.chosen)).toStdString() : std::string());
    }
}

} // namespace
