#pragma once

// The system's printers as the print panel sees them: the list, the default one, a printer
// object for a name and what that printer can do. The default answers from Qt's print
// support (the CUPS plugin on Linux); tests install one that prints into PDF files, whose
// QPrinter offers only 72 dots per inch and no printer name of its own. GUI thread only.

#include <QList>
#include <QString>
#include <QStringList>

class QPrinter;
class QWidget;

namespace Tavno {

class PrinterSystem {
public:
    virtual ~PrinterSystem();

    // Names of the available printers, in the system's order.
    virtual QStringList availablePrinters() const;
    // The default printer's name, empty when there is none.
    virtual QString defaultPrinter() const;
    // A new printer object (owned by the caller) in high-resolution mode for that name.
    virtual QPrinter* createPrinter(const QString& name) const;
    // The name the printer goes by in availablePrinters().
    virtual QString printerName(const QPrinter& printer) const;
    virtual QList<int> supportedResolutions(const QPrinter& printer) const;
    virtual bool supportsMultipleCopies(const QPrinter& printer) const;
    // Asks the user where a print to PDF goes (Qt's save dialog); empty when cancelled. The
    // answer is the file written (pdfTarget of the typed name); where that differs from what
    // the dialog asked about and names an existing file, the user has agreed to replace it.
    virtual QString pdfFileName(QWidget* parent, const QString& suggestion) const;
    // The file a chosen name prints to: blanks at both ends of the name and dots at its end go
    // ("report." is "report"), and ".pdf" is added to a name without an extension. Empty when
    // nothing is left of the name.
    static QString pdfTarget(const QString& chosen);

    // The installed system, Qt's when none is installed.
    static PrinterSystem& instance();
    // Installs `system` (not owned; null goes back to Qt's).
    static void setInstance(PrinterSystem* system);
};

} // namespace Tavno
