#include "print/PrinterSystem.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace Tavno {

namespace {

PrinterSystem* installed = nullptr;

} // namespace

PrinterSystem::~PrinterSystem() = default;

QStringList PrinterSystem::availablePrinters() const
{
    QStringList names;
    for (const QPrinterInfo& info : QPrinterInfo::availablePrinters())
        names << info.printerName();
    return names;
}

QString PrinterSystem::defaultPrinter() const
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    return info.isNull() ? QString() : info.printerName();
}

QPrinter* PrinterSystem::createPrinter(const QString& name) const
{
    return new QPrinter(QPrinterInfo::printerInfo(name), QPrinter::HighResolution);
}

QString PrinterSystem::printerName(const QPrinter& printer) const
{
    return printer.printerName();
}

QList<int> PrinterSystem::supportedResolutions(const QPrinter& printer) const
{
    return printer.supportedResolutions();
}

bool PrinterSystem::supportsMultipleCopies(const QPrinter& printer) const
{
    return printer.supportsMultipleCopies();
}

QString PrinterSystem::pdfFileName(QWidget* parent, const QString& suggestion) const
{
    return QFileDialog::getSaveFileName(parent, QCoreApplication::translate("PrintFilter", "Print to File (PDF)"),
                                        suggestion, QCoreApplication::translate("PrintFilter", "PDF files (*.pdf)"));
}

PrinterSystem& PrinterSystem::instance()
{
    static PrinterSystem qtSystem;
    return installed ? *installed : qtSystem;
}

void PrinterSystem::setInstance(PrinterSystem* system)
{
    installed = system;
}

} // namespace Tavno
