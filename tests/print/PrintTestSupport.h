#pragma once

// What the print tests share: one application, printers that print into PDF files (a PDF
// QPrinter offers only 72 dpi and has no name: the fake system gives both), a controller that
// records the job's signals, and the poppler tools that read the PDF back.

#include "WaitFor.h"
#include "print/PrintFilterCore.h"
#include "print/PrinterSystem.h"
#include "core/base/Locking.h"
#include "core/pixel/DataExchange.h"
#include "core/pyramid/DataPyramid.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QStyleFactory>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace PrintTest {

inline QApplication& application()
{
    static int argc = 1;
    static char name[] = "print_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        QApplication::setDesktopSettingsAware(false);
        auto* a = new QApplication(argc, argv);
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        return a;
    }();
    return *app;
}

// Printers named in `names`, each writing <folder>/<name>.pdf on Letter paper, with the given
// resolutions (the first is the printer's own).
class PdfPrinters : public Tavno::PrinterSystem {
public:
    struct Printer {
        QString name;
        QList<int> resolutions;
        QPageSize::PageSizeId paper = QPageSize::Letter;
        // Margins in points that the printer starts with.
        QMarginsF margins{18, 18, 18, 18};
    };

    explicit PdfPrinters(std::vector<Printer> printers) : printers_(std::move(printers))
    {
        Tavno::PrinterSystem::setInstance(this);
    }
    ~PdfPrinters() override { Tavno::PrinterSystem::setInstance(nullptr); }

    // The system forgets the last printer (a queue that went away).
    void dropLast() { printers_.pop_back(); }

    QString pdfOf(const QString& name) const { return folder_.filePath(name + QStringLiteral(".pdf")); }

    QStringList availablePrinters() const override
    {
        QStringList names;
        for (const Printer& p : printers_)
            names << p.name;
        return names;
    }
    QString defaultPrinter() const override { return printers_.empty() ? QString() : printers_.front().name; }
    QPrinter* createPrinter(const QString& name) const override
    {
        for (const Printer& p : printers_) {
            if (p.name != name)
                continue;
            auto* printer = new QPrinter(QPrinter::HighResolution);
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(pdfOf(name));
            printer->setPageSize(QPageSize(p.paper));
            printer->setFullPage(false);
            if (!p.resolutions.isEmpty())
                printer->setResolution(p.resolutions.front());
            printer->setPageMargins(p.margins, QPageLayout::Point);
            names_[printer] = p;
            return printer;
        }
        return nullptr;
    }
    QString printerName(const QPrinter& printer) const override
    {
        const auto it = names_.find(&printer);
        return it == names_.end() ? QString() : it->second.name;
    }
    QList<int> supportedResolutions(const QPrinter& printer) const override
    {
        const auto it = names_.find(&printer);
        return it == names_.end() ? QList<int>() : it->second.resolutions;
    }
    bool supportsMultipleCopies(const QPrinter&) const override { return true; }
    // The file a print to PDF asks for: the answer given, each suggestion noted.
    QString pdfFileName(QWidget*, const QString& suggestion) const override
    {
        pdfSuggestions << suggestion;
        return pdfAnswer;
    }
    QString pdfAnswer;
    mutable QStringList pdfSuggestions;

private:
    std::vector<Printer> printers_;
    mutable std::map<const QPrinter*, Printer> names_;
    QTemporaryDir folder_;
};

// One signal of the job as the GUI thread saw it.
struct Step {
    int tag;
    int command;
    Tavno::Detail::RectT<double> viewport;
    QString text;
    bool operator==(const Step& o) const { return tag == o.tag && command == o.command; }
};

// The controller with its record reachable and every signal of the job recorded before the
// painter handles it.
class RecordingController : public Tavno::PrintFilterCommon {
public:
    explicit RecordingController(QObject* parent = nullptr) : Tavno::PrintFilterCommon(parent) {}

    Tavno::tPrintParams& record() { return params; }
    DPoint& imageResolution() { return imageDpi; }
    DPoint& screenResolution() { return screenDpi; }
    // Binds the image without a window: the record gets the image's size at `dpi`.
    void bindImage(const Tavno::DataStorage::DataPyramid& image, double dpi)
    {
        OnConnectWorkSpace(image);
        imageDpi = {dpi, dpi};
        params = Tavno::tPrintParams();
        params.imageSize = {image.level(0).width() / dpi, image.level(0).height() / dpi};
        GetPrinterParameters();
        params.defaultPageRect = params.pageRect;
    }
    void unbind() { OnDisconnectWorkSpace(); }
    // What the cancel button of the job's bar does.
    void cancelJob() { progress.cancel(); }
    bool finished() const { return ended_ > 0; }
    int ended() const { return ended_; }
    void forget()
    {
        steps_.clear();
        ended_ = 0;
        settled_ = 0;
    }
    const std::vector<Step>& steps() const { return steps_; }
    // Called on the GUI thread before each signal is handled (to slow a job down, say).
    std::function<void(int tag, int command)> onStep;

    void SignalFromWorkThread(int tag, const void* userData) override
    {
        // The worker's writes are ours to read from here (see the controller's slot).
        Tavno::tsanAcquire(userData);
        Tavno::tsanAcquire(static_cast<Tavno::PrintFilterCore*>(this));
        Step step{tag, tag == 1 && userData ? *static_cast<const int*>(userData) : -100, viewportRect, QString()};
        steps_.push_back(step);
        if (onStep)
            onStep(tag, step.command);
        if (tag == -2 || tag == -3)
            ++ended_;
        // Last: the controller's slot hands the members back to the worker when it returns.
        Tavno::PrintFilterCommon::SignalFromWorkThread(tag, userData);
        if (tag == -2 || tag == -3)
            ++settled_;
    }
    // The end of a job has been handled: its PDF file is in place, or refused and said so.
    bool settled() const { return settled_ > 0; }

private:
    std::vector<Step> steps_;
    int ended_ = 0;
    int settled_ = 0;
};

inline const QColor kLeft(200, 30, 30), kRight(30, 30, 200);

// An 8-bit RGBA image, left half kLeft and right half kRight.
inline std::unique_ptr<Tavno::DataStorage::DataPyramid> halves(int width, int height)
{
    using namespace Tavno::DataStorage;
    using Tavno::Detail::RectT;
    using Tavno::Detail::SizeT;
    auto pyramid = std::make_unique<DataPyramid>(ChannelSet(4, Red, Green, Blue, Alpha), CT_UInt8, SizeT<int>(width, height));
    const PixelFormat format(ChannelSet(4, Red, Green, Blue, Alpha), CT_UInt8);
    const std::uint8_t left[4] = {std::uint8_t(kLeft.red()), std::uint8_t(kLeft.green()), std::uint8_t(kLeft.blue()), 255};
    const std::uint8_t right[4] = {std::uint8_t(kRight.red()), std::uint8_t(kRight.green()), std::uint8_t(kRight.blue()),
                                   255};
    fill(*pyramid, RectT<int>(0, 0, width / 2, height), left, format);
    fill(*pyramid, RectT<int>(width / 2, 0, width, height), right, format);
    pyramid->NotifyChanges();
    return pyramid;
}

// A printed colour within `tolerance` of the wanted one in each component.
inline bool near(QRgb a, const QColor& b, int tolerance = 24)
{
    return std::abs(qRed(a) - b.red()) <= tolerance && std::abs(qGreen(a) - b.green()) <= tolerance &&
           std::abs(qBlue(a) - b.blue()) <= tolerance;
}

// The output of a tool, empty when it failed.
inline QByteArray run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    return process.readAllStandardOutput();
}

// pdfinfo's value of a key ("Pages", "Page size").
inline QString pdfInfo(const QString& pdf, const QString& key)
{
    const QString out = QString::fromUtf8(run(QStringLiteral("pdfinfo"), {pdf}));
    for (const QString& line : out.split(QLatin1Char('\n')))
        if (line.startsWith(key + QLatin1Char(':')))
            return line.mid(key.size() + 1).trimmed();
    return {};
}

// Page `page` (from 1) rendered at `dpi` by pdftoppm.
inline QImage pdfPage(const QString& pdf, int page, int dpi)
{
    QTemporaryDir dir;
    const QString base = dir.filePath(QStringLiteral("page"));
    run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"),
                                     QString::number(page), QStringLiteral("-l"), QString::number(page),
                                     QStringLiteral("-png"), QStringLiteral("-singlefile"), pdf, base});
    return QImage(base + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

} // namespace PrintTest
