// The print panel: construction, the panel and its wiring, the printer, its resolution,
// orientation, page setup and margins, the units, and handing a job to the worker.

#include "print/PrintFilterCore.h"

#include "app/base/AppVars.h"
#include "app/base/ShellServices.h"
#include "app/style/SkinHelpers.h"
#include "app/style/SkinValues.h"
#include "core/qimage/QImageBridge.h"
#include "print/PdfTarget.h"
#include "print/PrinterSystem.h"
#include "view/gpu/FastViewport.h"
#include "view/window/ImageWindow.h"
#include "view/window/Navigator.h"
#include "widgets/PlainMessageBox.h"
#include "widgets/colorButton.h"

#include "ui_PrintFilterCore.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopWidget>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTabWidget>
#include <QToolButton>

#include <cmath>

namespace Tavno {

using Detail::RectT;

namespace {

// Qt reports rectangles with inclusive right and bottom edges.
RectT<int> exclusive(const QRect& r) { return {r.x(), r.y(), r.x() + r.width(), r.y() + r.height()}; }

// The item data 0, 1 and 2 are cast back to unitType when the user picks a unit, so they must keep
// matching that enum whatever the words read in the current language. Clearing the box drops its
// selection, so callers set the index again.
void fillUnits(QComboBox* combo)
{
    combo->clear();
    combo->setIconSize(QSize(0, 0));
    combo->addItem(QCoreApplication::translate("PrintDlgClass", "cm"), 0);
    combo->addItem(QCoreApplication::translate("PrintDlgClass", "mm"), 1);
    combo->addItem(QCoreApplication::translate("PrintDlgClass", "inches"), 2);
}

} // namespace

// Picks a printer in three steps: the system's default, else the first one available, else the PDF
// output. Then it builds the overlay decorations and the print animation and connects the
// placement tool. The panel itself is not made here but on the first call of MakePropertyUI.
PrintFilterCore::PrintFilterCore(QObject* parent) : QObject(parent), form(new Ui_PrintFilterCore)
{
    if (ShellServices* shell = ShellServices::instance())
        connect(shell, &ShellServices::languageChanged, this, &PrintFilterCore::Retranslate);
    Style::registerSkinResources();
    orientationPixmaps[0] = QPixmap(QStringLiteral(":/png/print-portrait.png"));
    orientationPixmaps[1] = QPixmap(QStringLiteral(":/png/print-album.png"));

    PrinterSystem& system = PrinterSystem::instance();
    QString name = system.defaultPrinter();
    if (name.isEmpty()) {
        const QStringList names = system.availablePrinters();
        if (!names.isEmpty())
            name = names.first();
    }
    if (!name.isEmpty())
        printer = CreatePrinter(name);
    // Without a printer of the system's the page still prints: into a PDF file.
    if (!printer)
        printer = CreatePrinter(PdfPrinterName());
    // The object stays usable without a printer: the handlers that need one return early on null,
    // and MakePropertyUI greys out the settings and the print button.
    if (!printer)
        QMessageBox::warning(nullptr, QCoreApplication::translate("PrintFilter", "Warning"),
                             QCoreApplication::translate("PrintFilter", "No printer found"), QMessageBox::Ok);

    if (QWidget* desktop = QApplication::desktop()) {
        screenDpi.x = desktop->physicalDpiX();
        screenDpi.y = desktop->physicalDpiY();
    }

    // The page frames and the poster grids of both views.
    for (GPU::Decoration* frame : {&imageFrame, &navigatorFrame}) {
        frame->BeginConstruct(DataView::deOverlay, 1.0f, true, GPU::Decoration::ePriorityFrame);
        frame->DrawArea(0, 0, -1, -1, false, false, 1);
        frame->SetLineColor(QColor(Qt::gray));
        frame->SetLineStyle(DataView::LineStyle(0x17777u));
        frame->DrawArea(0, 0, -1, -1, false, true, 2);
        frame->EndConstruct();
    }
    for (GPU::Decoration* grid : {&imageGrid, &navigatorGrid}) {
        grid->BeginConstruct(DataView::deOverlay, 1.0f, true, GPU::Decoration::ePriorityCursor);
        grid->SetLineColor(QColor(Qt::gray));
        grid->SetLineStyle(DataView::LineStyle(0x17777u));
        grid->DrawLines(nullptr, 0, true, 3);
        grid->EndConstruct();
    }

    // The print animation: 22 frames in the window's bottom-right corner.
    animation.BeginConstruct(DataView::deOverlay, 1.0f, false, GPU::Decoration::ePriorityGuides);
    for (int i = 0; i < 22; ++i) {
        // The number is padded with zeros to five digits, so i = 7 loads Print_00007.png. The
        // images are drawn with the ids 1 to 22, one more than the number in the file name.
        const QImage frame(QStringLiteral(":/style/components/Print/Print_%1.png").arg(i, 5, 10, QLatin1Char('0')));
        DataStorage::DataPyramid pyramid;
        DataStorage::QImage2DataStorage(pyramid, frame, false, true);
        // An image that gives no pyramid levels counts as 0 by 0, since level(0) may only be read
        // when there is one.
        const Detail::SizeT<int> size = pyramid.levelCount() ? pyramid.level(0).size() : Detail::SizeT<int>{};
        animation.DrawImage(pyramid, RectT<int>(0, 0, size.width, size.height), Detail::PointT<double>(0, 0), false,
                            i + 1);
        animationSize = size;
    }
    animation.EndConstruct();
    animationTimer.setSingleShot(false);
    // One tick every 50 ms is 20 a second.
    animationTimer.setInterval(50);
    connect(&animationTimer, &QTimer::timeout, this, &PrintFilterCore::OnNextAnimationFrame);

    connect(&placementTool, &DataView::PrintPlacementTool::UserMove, this, &PrintFilterCore::OnUserMove);
    connect(&placementTool, &DataView::PrintPlacementTool::ScaleChanged, this, &PrintFilterCore::OnScaleChanged);
    connect(&placementTool, &DataView::PrintPlacementTool::PageChanged, this, &PrintFilterCore::OnPageChanged);
}

// The order matters: the job is cancelled and its context stopped while the data it reads still
// exists, and only then are the painter, the printer and the form released.
PrintFilterCore::~PrintFilterCore()
{
    if (JobInProcessing()) {
        progress.cancel();
        SetEnableJobContext(false);
    }
    // The worker reads the job's copies: it must be gone before they are.
    StopJobContext();
    animationTimer.stop();
    // The painter goes before the printer, because an active QPainter must not outlive the device
    // it paints on.
    painter.reset();
    delete printer;
    printer = nullptr;
    delete form;
    form = nullptr;
}

// Null while no image window is attached, so callers have to test the result; NavigatorViewport()
// works the same way for the navigator.
GPU::FastViewport* PrintFilterCore::ImageWindowViewport() const
{
    return imageWindow ? imageWindow->VisibleMasterViewport() : nullptr;
}

GPU::FastViewport* PrintFilterCore::NavigatorViewport() const
{
    return navigator ? navigator->Viewport() : nullptr;
}

// Builds the panel on the first call and returns the same widget afterwards, refreshed from the
// parameters. Because the wiring is done once, withCancel counts only on that first call. The
// method is const, so the slots are connected through a const_cast pointer to this same object.
QWidget* PrintFilterCore::MakePropertyUI(bool withCancel) const
{
    auto* self = const_cast<PrintFilterCore*>(this);
    if (!panel) {
        panel = new QWidget(nullptr, Qt::WindowFlags());
        form->setupUi(panel);
        Ui_PrintFilterCore& ui = *form;

        ui.cbPrinters->setInsertPolicy(QComboBox::InsertAtBottom);
        ui.cbPrinters->setIconSize(QSize(0, 0));
        FillPrinterList();
        UpdateResolutions();
        fillUnits(ui.comboSizeUnits);
        ui.comboSizeUnits->setCurrentIndex(ui.comboSizeUnits->findData(0));
        // Both controls are enabled before the second UpdateResolutions() call, because that call
        // disables them when the printer reports no resolutions; the other way round they would be
        // switched on again with an empty list.
        ui.lbResolution->setEnabled(true);
        ui.cbResolutions->setEnabled(true);
        UpdateResolutions();
        // The ranges are set before the connections below, so a value that setRange() has to clamp
        // reaches no slot of this class.
        ui.spinCopies->setRange(1, 400);
        ui.spinHor->setRange(1, 20);
        ui.spinVert->setRange(1, 20);
        ui.spinPageCopies->setRange(1, 50);
        ui.spinBoxPosterPages->setRange(1, 100);
        // Every change rewrites the panel's controls, which would reformat a box under the
        // user's keys: "12" became "12.00", and the ".5" typed next was lost. A typed number
        // counts once it is entered (Return, leaving the box, an arrow step).
        for (QDoubleSpinBox* box : panel->findChildren<QDoubleSpinBox*>())
            box->setKeyboardTracking(false);

        if (!withCancel) {
            ui.btnCancel->hide();
        } else {
            connect(ui.btnCancel, &QPushButton::clicked, self, &PrintFilterCore::CloseClicked);
            // removeItem() takes the spacer out of the layout without deleting it, which leaves
            // the delete to this code. Clearing the form's pointer keeps it from dangling.
            ui.horizontalLayout_4->removeItem(ui.horizontalSpacer_4);
            delete ui.horizontalSpacer_4;
            ui.horizontalSpacer_4 = nullptr;
        }

        // The combo boxes use activated and the radio buttons clicked, which Qt emits for user
        // actions only. Code can therefore call setCurrentIndex() or setChecked() on them without
        // running these slots. The spin and check boxes below differ: their signals also fire when
        // code changes the value, which is why some setters block them.
        connect(ui.cbPrinters, qOverload<int>(&QComboBox::activated), self, &PrintFilterCore::OnComboPrinterActivated);
        connect(ui.cbResolutions, qOverload<int>(&QComboBox::activated), self,
                &PrintFilterCore::OnComboResolutionActivated);
        connect(ui.radioAlbum, &QRadioButton::clicked, self, &PrintFilterCore::OnAlbumRadioToggled);
        connect(ui.radioPortrait, &QRadioButton::clicked, self, &PrintFilterCore::OnPortraitRadioToggled);
        connect(ui.btnSetup, &QPushButton::clicked, self, &PrintFilterCore::OnPageSetupClicked);
        connect(ui.btnMargins, &QPushButton::clicked, self, &PrintFilterCore::OnMarginsResetClicked);
        connect(ui.spinBoxScale, qOverload<double>(&QDoubleSpinBox::valueChanged), self,
                &PrintFilterCore::OnSpinBoxScaleChanged);
        connect(ui.spinBoxWidth, qOverload<double>(&QDoubleSpinBox::valueChanged), self,
                &PrintFilterCore::OnSpinBoxWidthChanged);
        connect(ui.spinBoxHeight, qOverload<double>(&QDoubleSpinBox::valueChanged), self,
                &PrintFilterCore::OnSpinBoxHeightChanged);
        connect(ui.spinCopies, qOverload<int>(&QSpinBox::valueChanged), self, &PrintFilterCore::OnSpinBoxCopiesChanged);
        connect(ui.spinHor, qOverload<int>(&QSpinBox::valueChanged), self, &PrintFilterCore::OnSpinBoxHorChanged);
        connect(ui.spinVert, qOverload<int>(&QSpinBox::valueChanged), self, &PrintFilterCore::OnSpinBoxVertChanged);
        connect(ui.spinSpace, qOverload<double>(&QDoubleSpinBox::valueChanged), self,
                &PrintFilterCore::OnSpinBoxSpaceChanged);
        connect(ui.comboSizeUnits, qOverload<int>(&QComboBox::activated), self,
                &PrintFilterCore::OnComboSizeUnitsActivated);
        connect(ui.checkFit, &QCheckBox::stateChanged, self, &PrintFilterCore::OnFitChecked);
        connect(ui.tabPrintMode, &QTabWidget::currentChanged, self, &PrintFilterCore::OnTabChanged);
        connect(ui.spinBoxPosterPages, qOverload<int>(&QSpinBox::valueChanged), self,
                &PrintFilterCore::OnPosterPagesChanged);
        // The allocate box shares its slot with the fit box above, so OnFitChecked runs when
        // either of them changes.
        connect(ui.checkAllocate, &QCheckBox::stateChanged, self, &PrintFilterCore::OnFitChecked);
        connect(ui.spinBoxGlue, qOverload<double>(&QDoubleSpinBox::valueChanged), self,
                &PrintFilterCore::OnPosterGlueChanged);
        connect(ui.checkGlue, &QCheckBox::stateChanged, self, &PrintFilterCore::OnGlueChecked);
        connect(ui.checkFrame, &QCheckBox::stateChanged, self, &PrintFilterCore::OnFrameChecked);
        connect(ui.checkPageNumbers, &QCheckBox::stateChanged, self, &PrintFilterCore::OnPageNumbersChecked);
        connect(ui.checkCutLines, &QCheckBox::stateChanged, self, &PrintFilterCore::OnCutLinesChecked);
        connect(ui.checkFrame, &QCheckBox::toggled, ui.printFrameParams, &QWidget::setEnabled);
        connect(ui.colFrame, &colorButton::valueChanged, self, &PrintFilterCore::OnFrameColorChanged);
        connect(ui.spinFrame, qOverload<double>(&QDoubleSpinBox::valueChanged), self,
                &PrintFilterCore::OnFrameSizeChanged);
        connect(ui.spinPageCopies, qOverload<int>(&QSpinBox::valueChanged), self,
                &PrintFilterCore::OnSpinPageCopiesChanged);
        QToolButton* const moves[9] = {ui.btnMove_1, ui.btnMove_2, ui.btnMove_3, ui.btnMove_4, ui.btnMove_5,
                                       ui.btnMove_6, ui.btnMove_7, ui.btnMove_8, ui.btnMove_9};
        // The nine buttons share one slot and are told apart by their "mode" property, which is
        // one more than the button's number: btnMove_1 carries 2 and btnMove_9 carries 10.
        for (int n = 1; n <= 9; ++n) {
            QToolButton* button = moves[n - 1];
            button->setProperty("mode", n + 1);
            connect(button, &QToolButton::clicked, self, &PrintFilterCore::on_btnMove_clicked);
        }
        connect(ui.colBg, &colorButton::valueChanged, self, &PrintFilterCore::OnBgColorChanged);
        connect(ui.btnPrint, &QPushButton::clicked, self, &PrintFilterCore::OnPrintClicked);

        if (AppVars::usingTavnoStyle) {
            for (int n = 1; n <= 9; ++n) {
                const QByteArray icon = "png/arrow_" + QByteArray::number(n);
                Style::setStyleIcon(moves[n - 1], icon.constData(), Style::tavnoShapeNone);
            }
        }
    }
    // Runs on each call, not just when the panel is built, as does ParamsToUI() below.
    if (!printer) {
        form->paramsWidget->setEnabled(false);
        form->btnPrint->setEnabled(false);
    }
    ParamsToUI();
    return panel;
}

// Copies the printer's present page layout into params. Both rectangles are in dots at the
// printer's resolution, so they go stale as soon as resolution, paper, orientation or margins
// change, and the handlers call this again after such a change. defaultPageRect is not touched:
// each caller turns, scales or replaces it itself.
void PrintFilterCore::GetPrinterParameters()
{
    if (!printer)
        return;
    const QPageLayout layout = printer->pageLayout();
    const int resolution = printer->resolution();
    params.orientation = layout.orientation() == QPageLayout::Landscape ? 1 : 0;
    params.paperSize = int(layout.pageSize().id());
    params.paperRect = exclusive(layout.fullRectPixels(resolution));
    params.pageRect = exclusive(layout.paintRectPixels(resolution));
    // A resolution of zero or less is not taken over, since params.resolution is used as a divisor
    // in the conversions to points and inches.
    params.resolution = resolution > 0 ? resolution : params.resolution;
}

// The name is translated, and it is also what CreatePrinter() compares with to recognise the PDF
// output. It therefore changes with the language, and Retranslate() has to rename the entry in the
// list to match.
QString PrintFilterCore::PdfPrinterName()
{
    return QCoreApplication::translate("PrintFilter", "Print to File (PDF)");
}

// The PDF entry must stay last, because Retranslate() finds it by that position.
QStringList PrintFilterCore::PrinterNames() const
{
    QStringList names = PrinterSystem::instance().availablePrinters();
    names << PdfPrinterName();
    return names;
}

// Returns a new printer that the caller owns, or null. On success it also sets printerIsPdf,
// although the new printer is not yet the current one; a null result leaves the flag as it was.
QPrinter* PrintFilterCore::CreatePrinter(const QString& name)
{
    if (name == PdfPrinterName()) {
        // Qt's PDF output at the high resolution, on the locale's paper, with the quarter-inch
        // margins of a printer's printable area.
        auto* pdf = new QPrinter(QPrinter::HighResolution);
        pdf->setOutputFormat(QPrinter::PdfFormat);
        pdf->setPageMargins(QMarginsF(18, 18, 18, 18), QPageLayout::Point);
        printerIsPdf = true;
        return pdf;
    }
    QPrinter* created = PrinterSystem::instance().createPrinter(name);
    if (created)
        printerIsPdf = false;
    return created;
}

// The PDF output is known by the flag and not by asking the system, so the result is the same text
// as its entry in the list. Empty when there is no printer.
QString PrintFilterCore::CurrentPrinterName() const
{
    if (!printer)
        return QString();
    return printerIsPdf ? PdfPrinterName() : PrinterSystem::instance().printerName(*printer);
}

void PrintFilterCore::FillPrinterList() const
{
    const QSignalBlocker blocker(form->cbPrinters);
    form->cbPrinters->clear();
    for (const QString& name : PrinterNames())
        form->cbPrinters->addItem(name);
    // The match is exact and case-sensitive, so printers whose names differ only in case stay
    // distinct. If the name is not in the list, findData() gives -1 and nothing is selected.
    if (printer)
        form->cbPrinters->setCurrentIndex(form->cbPrinters->findData(CurrentPrinterName(), Qt::DisplayRole,
                                                                     Qt::MatchExactly | Qt::MatchCaseSensitive));
}

// Refills the resolution list and sets whether page copies can be chosen, both from the current
// printer. It only reads the printer. The resolution is stored as each item's data, where
// OnComboResolutionActivated picks it up, so the "dpi" text is for display alone.
void PrintFilterCore::UpdateResolutions() const
{
    if (!printer || !panel)
        return;
    Ui_PrintFilterCore& ui = *form;
    PrinterSystem& system = PrinterSystem::instance();
    ui.cbResolutions->clear();
    ui.cbResolutions->setIconSize(QSize(0, 0));
    ui.cbResolutions->setInsertPolicy(QComboBox::InsertAtBottom);
    // A PDF takes any resolution; Qt's PDF output names only its current one.
    const QList<int> resolutions = printerIsPdf ? QList<int>{300, 600, 1200} : system.supportedResolutions(*printer);
    for (int r : resolutions)
        ui.cbResolutions->addItem(QStringLiteral("%1 dpi").arg(r), r);
    const int current = ui.cbResolutions->findData(printer->resolution());
    // A resolution that is not in the list leaves the first entry showing.
    ui.cbResolutions->setCurrentIndex(current >= 0 ? current : 0);
    if (ui.cbResolutions->count() == 0) {
        ui.lbResolution->setEnabled(false);
        ui.cbResolutions->setEnabled(false);
    }
    const bool copies = printerIsPdf ? printer->supportsMultipleCopies() : system.supportsMultipleCopies(*printer);
    ui.spinPageCopies->setEnabled(copies);
    ui.lbPageCopies->setEnabled(copies);
}

// Takes the same first two steps as the destructor but does not call StopJobContext(), since this
// object goes on to print other jobs. Does nothing when no job is running.
void PrintFilterCore::CancelRunningJob()
{
    if (JobInProcessing()) {
        progress.cancel();
        SetEnableJobContext(false);
    }
}

// Replaces the printer. The new one is created before the old one is deleted, so a failure leaves
// a working printer in place. Afterwards everything measured in the old printer's dots is read or
// computed again: the page, the default margins, the resolution list and the frame.
void PrintFilterCore::OnComboPrinterActivated(int index)
{
    if (!panel || index < 0)
        return;
    const QString name = form->cbPrinters->itemText(index);
    if (printer && name == CurrentPrinterName())
        return;
    // By name: the PDF entry, or a printer the system still has.
    const QStringList names = PrinterNames();
    // Remembered because CreatePrinter() writes printerIsPdf, which must go on describing the
    // printer that is kept.
    const bool wasPdf = printerIsPdf;
    QPrinter* fresh = names.contains(name) ? CreatePrinter(name) : nullptr;
    if (!fresh) {
        // The printer went away since the list was filled: keep the printer, show the list anew.
        printerIsPdf = wasPdf;
        FillPrinterList();
        return;
    }
    // A job in flight paints on the printer about to go.
    CancelRunningJob();
    delete printer;
    printer = fresh;
    // Carries the chosen orientation over to the new printer. This has to come before
    // GetPrinterParameters(), which would otherwise overwrite params.orientation with the new
    // printer's own setting.
    printer->setPageOrientation(params.orientation ? QPageLayout::Landscape : QPageLayout::Portrait);
    GetPrinterParameters();
    // The new printer's own margins become the ones a reset returns to. ApplyMarginForMarks()
    // below measures from this rectangle, so it must be set first.
    params.defaultPageRect = params.pageRect;
    UpdateResolutions();
    UpdatePage(true);
    UpdateFrame(true, true);
    if (params.cutLines || params.pageNumbers)
        ApplyMarginForMarks();
    placementTool.SetParams(params, true, false);
}

// Changes the resolution and rescales the default page rectangle to the new dots. The page
// rectangle needs no scaling, as GetPrinterParameters() reads it afresh.
void PrintFilterCore::OnComboResolutionActivated(int index)
{
    if (!printer || !panel || index < 0)
        return;
    // The old resolution and rectangles are copied first, because GetPrinterParameters()
    // overwrites them in params.
    const int r0 = params.resolution;
    const RectT<int> p0 = params.paperRect, d0 = params.defaultPageRect;
    printer->setResolution(form->cbResolutions->itemData(index).toInt());
    GetPrinterParameters();
    const int r1 = params.resolution;
    const RectT<int> p1 = params.paperRect;
    const double k = double(r1) / r0;
    // Each margin is scaled by itself and measured from its own paper edge, so right and bottom
    // follow the new paper size exactly. Going from 600 to 300 dpi, k is 0.5: on paper 4960 dots
    // wide, a default page from 150 to 4810 becomes 75 to 2405 on paper 2480 wide, with 75 dots
    // left on either side.
    params.defaultPageRect = RectT<int>(int((d0.left - p0.left) * k), int((d0.top - p0.top) * k),
                                        int(p1.right - (p0.right - d0.right) * k),
                                        int(p1.bottom - (p0.bottom - d0.bottom) * k));
    UpdatePage(true);
    UpdateFrame(true, true);
    placementTool.SetParams(params, true, false);
}

// Turns the rectangle d together with its paper p by a quarter and gives the result relative to a
// paper corner at 0, 0. To portrait, the bottom margin becomes the left one, left becomes top, top
// becomes right and right becomes bottom. On landscape paper of 300 by 200, {10, 20, 270, 160}
// becomes {40, 10, 180, 270} on 200 by 300. The other branch is the inverse and leads back to {10,
// 20, 270, 160}.
RectT<int> PrintFilterCore::TurnedRect(const RectT<int>& d, const RectT<int>& p, bool toPortrait)
{
    if (toPortrait)
        return {p.bottom - d.bottom, d.left - p.left, p.bottom - d.top, d.right - p.left};
    return {d.top - p.top, p.right - d.right, d.bottom - p.top, p.right - d.left};
}

// Turns the page to portrait and takes the user's margins along. The test for the present
// orientation is needed because clicked also fires on a radio button that is already checked, and
// a second turn would move the margins to the wrong sides.
void PrintFilterCore::OnPortraitRadioToggled(bool)
{
    if (params.orientation == 0 || !printer)
        return;
    // Copies and not references, since GetPrinterParameters() below replaces both rectangles in
    // params.
    const RectT<int> p = params.paperRect, g = params.pageRect;
    params.defaultPageRect = TurnedRect(params.defaultPageRect, p, true);
    printer->setPageOrientation(QPageLayout::Portrait);
    // Converts dots to points, 72 to the inch: at 600 dpi, 150 dots are 18 points.
    const double k = 72.0 / params.resolution;
    // QMarginsF takes left, top, right, bottom. The old bottom, left, top and right margins go
    // there, the same turn that TurnedRect() makes, so page and default page stay in step.
    printer->setPageMargins(QMarginsF((p.bottom - g.bottom) * k, (g.left - p.left) * k, (g.top - p.top) * k,
                                      (p.right - g.right) * k),
                            QPageLayout::Point);
    if (panel)
        form->labelOrient->setPixmap(orientationPixmaps[0]);
    // Reads back what the printer actually took, which may differ slightly from the margins asked
    // for.
    GetPrinterParameters();
    UpdatePosterPages(true, false);
    placementTool.SetParams(params, true, false);
}

// The counterpart of OnPortraitRadioToggled, turning the other way: the old top margin becomes the
// left one, right becomes top, bottom becomes right and left becomes bottom. Switching to
// landscape and back thus returns each margin to its side.
void PrintFilterCore::OnAlbumRadioToggled(bool)
{
    if (params.orientation == 1 || !printer)
        return;
    const RectT<int> p = params.paperRect, g = params.pageRect;
    params.defaultPageRect = TurnedRect(params.defaultPageRect, p, false);
    printer->setPageOrientation(QPageLayout::Landscape);
    const double k = 72.0 / params.resolution;
    printer->setPageMargins(QMarginsF((g.top - p.top) * k, (p.right - g.right) * k, (p.bottom - g.bottom) * k,
                                      (g.left - p.left) * k),
                            QPageLayout::Point);
    if (panel)
        form->labelOrient->setPixmap(orientationPixmaps[1]);
    GetPrinterParameters();
    UpdatePosterPages(true, false);
    placementTool.SetParams(params, true, false);
}

// Lets the user change paper, orientation and margins in Qt's own dialog, which writes straight to
// the printer, and then works out what happened by comparing the paper before and after.
void PrintFilterCore::OnPageSetupClicked()
{
    if (!printer)
        return;
    const int orientation = params.orientation;
    const RectT<int> p0 = params.paperRect;
    QPageSetupDialog dialog(printer, nullptr);
    if (dialog.exec() != QDialog::Accepted)
        return;
    UpdateResolutions();
    // Puts back the resolution the panel works with, so that the paper read next is in the same
    // dots as p0 and the two can be compared.
    printer->setResolution(params.resolution);
    GetPrinterParameters();
    const RectT<int> p1 = params.paperRect;
    if (!(p1 == p0)) {
        // Same sheet, only turned: 4960 by 7016 has become 7016 by 4960. The default margins are
        // turned with it. On a different paper the old margins mean nothing, so the printer's
        // present page becomes the default, with room for the marks made again.
        if (params.orientation != orientation && p0.width() == p1.height() && p0.height() == p1.width()) {
            params.defaultPageRect = TurnedRect(params.defaultPageRect, p0, params.orientation == 0);
        } else {
            params.defaultPageRect = params.pageRect;
            if (params.cutLines || params.pageNumbers)
                ApplyMarginForMarks();
        }
    }
    UpdatePosterPages(true, false);
    // setChecked() does not emit clicked, so the orientation slots do not turn the page a second
    // time.
    if (panel) {
        (params.orientation == 0 ? form->radioPortrait : form->radioAlbum)->setChecked(true);
        form->labelOrient->setPixmap(orientationPixmaps[params.orientation ? 1 : 0]);
    }
}

// Sets the printer's margins from a page rectangle in dots at params.resolution, in the same
// coordinates as params.paperRect. At 600 dpi, a left edge 300 dots in from the paper's gives 36
// points, half an inch. The printer can refuse margins it cannot print, so the caller reads the
// page back instead of trusting r.
void PrintFilterCore::SetPrinterMargins(const RectT<int>& r)
{
    if (!printer)
        return;
    const RectT<int>& paper = params.paperRect;
    const double k = 72.0 / params.resolution;
    printer->setPageMargins(QMarginsF((r.left - paper.left) * k, (r.top - paper.top) * k,
                                      (paper.right - r.right) * k, (paper.bottom - r.bottom) * k),
                            QPageLayout::Point);
}

// The common path for new margins, whether from the placement tool, the reset button or
// AdjustMargins(). An unchanged rectangle ends here, which spares the recalculation of poster
// pages and frame.
void PrintFilterCore::OnPageChanged(const IRect& r)
{
    if (r == params.pageRect || !printer)
        return;
    SetPrinterMargins(r);
    // The page the printer settled on, which may not be exactly r, since margins are passed on in
    // points.
    params.pageRect = exclusive(printer->pageLayout().paintRectPixels(printer->resolution()));
    UpdatePosterPages(false, true);
    UpdateFrame(true, true);
}

void PrintFilterCore::OnMarginsResetClicked()
{
    OnPageChanged(params.defaultPageRect);
}

// Keeps at least an eighth of an inch between the default page and the page on all four sides. It
// can only shrink the page: with a default left edge of 150 at 600 dpi, d is 75, so a page
// starting at 150 moves to 225, while one starting at 300 stays.
void PrintFilterCore::AdjustMargins()
{
    const int d = params.resolution / 8;
    const RectT<int>& def = params.defaultPageRect;
    const RectT<int>& page = params.pageRect;
    OnPageChanged(RectT<int>(std::max(def.left + d, page.left), std::max(def.top + d, page.top),
                             std::min(def.right - d, page.right), std::min(def.bottom - d, page.bottom)));
}

// Callers check for cut lines or page numbers themselves; this method shrinks the page
// unconditionally.
void PrintFilterCore::ApplyMarginForMarks()
{
    AdjustMargins();
}

// Units per inch. Lengths in params, such as frameSize, space and glueSize, are kept in inches and
// multiplied by this factor on their way to the panel.
double PrintFilterCore::UnitFactor() const
{
    switch (units) {
    case unitCm: return 2.54;
    case unitMm: return 25.4;
    default: return 1.0;
    }
}

// Sets ranges, decimals, steps and suffixes of the size boxes for the current unit. The argument
// is not used: the unit comes from the member units, which must be set before the call.
void PrintFilterCore::SetUnits(unitType) const
{
    if (!panel)
        return;
    Ui_PrintFilterCore& ui = *form;
    // Narrowing a range or dropping decimals can change a box's value. Blocked, such a change does
    // not reach the slots as if the user had typed it.
    const QSignalBlocker b1(ui.spinBoxScale), b2(ui.spinBoxWidth), b3(ui.spinBoxHeight), b4(ui.spinFrame),
        b5(ui.spinSpace), b6(ui.spinBoxGlue);
    const RectT<int> page = params.defaultPageRect.scaled(1.0 / params.resolution);
    const double w = page.width(), h = page.height();
    double iw = 0.0, ih = 0.0;
    if (imagePyramid.levelCount()) {
        iw = imagePyramid.level(0).width() / imageDpi.x;
        ih = imagePyramid.level(0).height() / imageDpi.y;
    }
    // With no image the fill scale has no bound of its own: the 999 % ceiling applies.
    const double fill = (iw > 0.0 && ih > 0.0) ? std::min(10.0 * w / iw, 10.0 * h / ih) : 1e9;
    // The limit is ten times the page, and at most 999 %. On an 8 by 11 inch page, a picture of 10
    // by 10 inches gives a fill of min(8, 11) = 8, so the box goes up to 800 %.
    ui.spinBoxScale->setRange(0.0, std::ceil(std::min(999.0, 100.0 * fill)));
    ui.spinBoxScale->setDecimals(1);
    ui.spinBoxScale->setSingleStep(1.0);
    // The unit words of the length boxes' suffixes.
    static const char* const words[] = {QT_TRANSLATE_NOOP("PrintFiler", "cm"), QT_TRANSLATE_NOOP("PrintFiler", "mm"),
                                        QT_TRANSLATE_NOOP("PrintFiler", "in")};
    int decimals = 2;
    double step = 0.1;
    const char* word = words[2];
    if (units == unitCm) {
        word = words[0];
    } else if (units == unitMm) {
        decimals = 1;
        step = 1.0;
        word = words[1];
    }
    // The context string has to be the same as in the QT_TRANSLATE_NOOP entries above, or the
    // translation is not found.
    const QString suffix = QLatin1Char(' ') + QCoreApplication::translate("PrintFiler", word);
    const double f = UnitFactor();
    for (QDoubleSpinBox* box : {ui.spinBoxWidth, ui.spinBoxHeight}) {
        box->setDecimals(decimals);
        box->setSingleStep(step);
    }
    // Ten page lengths in the current unit, rounded up: a page 8 inches wide allows 204 cm, from
    // 203.2.
    ui.spinBoxWidth->setRange(0.0, std::ceil(10.0 * w * f));
    ui.spinBoxHeight->setRange(0.0, std::ceil(10.0 * h * f));
    for (QDoubleSpinBox* box : {ui.spinFrame, ui.spinSpace, ui.spinBoxGlue}) {
        // Frame, spacing and glue strip are limited to 95 % of the shorter page side, so an 8 inch
        // side gives 19.3 cm, rounded up to 20.
        box->setRange(0.0, std::ceil(0.95 * std::min(w, h) * f));
        box->setDecimals(decimals);
        box->setSingleStep(step);
        box->setSuffix(suffix);
    }
}

void PrintFilterCore::OnComboSizeUnitsActivated(int index)
{
    if (!panel || index < 0)
        return;
    const auto unit = unitType(form->comboSizeUnits->itemData(index).toInt());
    if (unit == units)
        return;
    units = unit;
    // Ranges and decimals must be those of the new unit before any value is set. Otherwise 12.7 mm
    // could be clamped to the smaller limit that applied in cm.
    SetUnits(units);
    SetScale(params.scale, false, true, true);
    const double f = UnitFactor();
    form->spinFrame->setValue(params.frameSize * f);
    form->spinSpace->setValue(params.space * f);
    form->spinBoxGlue->setValue(params.glueSize * f);
}

// Writes the whole of params to the panel. Does nothing before the panel exists, so it can be
// called at any time.
void PrintFilterCore::ParamsToUI() const
{
    if (!panel)
        return;
    Ui_PrintFilterCore& ui = *form;
    const double f = UnitFactor();
    // Comes before the values, because a spin box clamps and rounds what it is given to its
    // present range and decimals.
    SetUnits(units);
    (params.orientation == 0 ? ui.radioPortrait : ui.radioAlbum)->setChecked(true);
    ui.labelOrient->setPixmap(orientationPixmaps[params.orientation ? 1 : 0]);
    {
        // These four are set as a group. Unblocked, the slot of the first box would run while the
        // others still showed old values.
        const QSignalBlocker b1(ui.spinCopies), b2(ui.spinHor), b3(ui.spinVert), b4(ui.spinSpace);
        ui.spinCopies->setValue(params.copies);
        ui.spinHor->setValue(params.copiesHor);
        ui.spinVert->setValue(params.copiesVert);
        ui.spinSpace->setValue(params.space * f);
    }
    ui.colBg->setColor(int(params.bgColor.rgba()));
    ui.checkFrame->setChecked(params.frame);
    ui.printFrameParams->setEnabled(params.frame);
    ui.colFrame->setColor(int(params.frameColor.rgba()));
    ui.spinFrame->setValue(params.frameSize * f);
    ui.checkPageNumbers->setChecked(params.pageNumbers);
    ui.checkCutLines->setChecked(params.cutLines);
    ui.spinBoxPosterPages->setValue(params.posterPages);
    ui.checkGlue->setChecked(params.glue);
    ui.spinBoxGlue->setValue(params.glueSize * f);
    ui.tabPrintMode->setCurrentIndex(params.printType);
    SetUiMode(params.moveType);
    // In fit mode the scale follows from the page and the picture, so it is computed here instead
    // of being taken from params.scale.
    SetScale(params.moveType == tPrintParams::moveFit ? GetActualScale(params) : params.scale, true, true, true);
}

// Runs when the program's language changes. retranslateUi() renews the texts that come from the
// form; the unit names, the PDF entry and the suffixes were put in by code and have to be renewed
// separately.
void PrintFilterCore::Retranslate()
{
    if (!panel)
        return;
    // Saved first, since fillUnits() clears the box and with it the selection.
    const int index = form->comboSizeUnits->currentIndex();
    form->retranslateUi(panel);
    {
        const QSignalBlocker blocker(form->comboSizeUnits);
        fillUnits(form->comboSizeUnits);
        form->comboSizeUnits->setCurrentIndex(index);
    }
    // The PDF entry, always the last.
    if (const int last = form->cbPrinters->count() - 1; last >= 0)
        form->cbPrinters->setItemText(last, PdfPrinterName());
    SetUnits(units);
}

// Starts a print. For a PDF, the target file is asked for and its temporary opened before the job
// is filled in, so a place that cannot be written is reported at once and no job starts.
void PrintFilterCore::OnPrintClicked()
{
    if (imagePyramid.levelCount() == 0)
        return;
    // Cleared so that a job for a real printer does not inherit the path of an earlier PDF.
    pendingOutput.clear();
    if (printer && printerIsPdf) {
        // Where the PDF goes; it is written beside that file and takes its place when whole.
        // Every system's answer is named as the dialog's is ("report." prints to report.pdf).
        const QString file = PrinterSystem::pdfTarget(PrinterSystem::instance().pdfFileName(panel, PdfSuggestion()));
        if (file.isEmpty())
            return;
        auto target = std::make_unique<PdfTarget>();
        QString error;
        if (!target->open(file, error)) {
            Tavno::GUI::plainMessageBox(
                panel, QMessageBox::Warning, QCoreApplication::translate("PrintFilter", "Warning"),
                QCoreApplication::translate("PrintFilter", "The PDF file \"%1\" could not be written: %2")
                    .arg(QDir::toNativeSeparators(file), error));
            return;
        }
        // Remembered only after the target could be opened, so a failed choice is not suggested
        // again. The document is stored with it, as the suggestion holds for that document alone.
        lastPdfFile = file;
        lastPdfDocument = documentFile;
        pendingOutput = target->temporaryPath();
        // The map owns the target while the job runs. Its key is the temporary path, by which
        // FinishPdf() finds it again through the job's outputFile.
        pdfTargets[pendingOutput] = std::move(target);
    }
    FillJobData(nullptr);
    StartPrintAnimation();
}

// An empty path stands for a picture without a file of its own.
void PrintFilterCore::SetDocumentFile(const QString& path)
{
    documentFile = path;
}

// Suggests a file in order of preference: the last PDF of this same document, then the document's
// own folder and name, then the folder of the last PDF or a standard one. The first test also
// holds when both document paths are empty, so a picture without a file gets its last PDF
// suggested again.
QString PrintFilterCore::PdfSuggestion() const
{
    // This document's PDF went somewhere before: there again.
    if (!lastPdfFile.isEmpty() && lastPdfDocument == documentFile)
        return lastPdfFile;
    if (!documentFile.isEmpty()) {
        const QFileInfo document(documentFile);
        // completeBaseName() removes only the last suffix, so scan.v2.tif suggests scan.v2.pdf. If
        // the folder no longer exists, the code below keeps this name and looks for another
        // folder.
        if (document.absoluteDir().exists())
            return document.absoluteDir().filePath(document.completeBaseName() + QStringLiteral(".pdf"));
    }
    // No file of its own: beside the last PDF, or in the documents folder (the home folder
    // where there is none), under the program's name.
    const QString name = (documentFile.isEmpty() ? AppVars::applicationName() : QFileInfo(documentFile).completeBaseName()) +
                         QStringLiteral(".pdf");
    QString folder = lastPdfFile.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
                                           : QFileInfo(lastPdfFile).absolutePath();
    if (!QFileInfo(folder).isDir())
        folder = QDir::homePath();
    return QDir(folder).filePath(name);
}

// Ends the PDF of the current job: put in place when printed, thrown away otherwise. A job without
// an entry in pdfTargets, such as one for a real printer, is left alone. A cancelled job is
// neither printed nor failed and ends without a message.
void PrintFilterCore::FinishPdf(bool printed, bool failed)
{
    const auto found = pdfTargets.find(Job().outputFile);
    if (found == pdfTargets.end())
        return;
    // Taken out of the map first, so a target is finished only once. Whichever way the function
    // ends, the target is destroyed with it, and its destructor discards any temporary file that
    // is left.
    std::unique_ptr<PdfTarget> target = std::move(found->second);
    pdfTargets.erase(found);
    QString error;
    if (printed) {
        // commit() checks that the PDF is complete, so a job reported as printed can still fail
        // here. It then fills in the reason and control goes on to the message.
        if (target->commit(error))
            return;
    } else {
        target->discard();
        if (!failed)
            return;
        // The chosen file was not written: no success to keep quiet about. Margins with no
        // room between them and a copy below one dot are the layout's doing, which the user
        // can change.
        if (jobNoPrintableArea)
            error = QCoreApplication::translate("PrintFilter", "the margins leave no room on the page for the picture");
        else if (jobCopyTooSmall)
            error = QCoreApplication::translate("PrintFilter", "each copy of the picture would be smaller than one printer dot");
        else
            error = QCoreApplication::translate("PrintFilter", "nothing was written");
    }
    // targetPath() can still be read here, because commit() and discard() clear only the temporary
    // path.
    Tavno::GUI::plainMessageBox(
        panel, QMessageBox::Warning, QCoreApplication::translate("PrintFilter", "Warning"),
        QCoreApplication::translate("PrintFilter", "The PDF file \"%1\" could not be written: %2")
            .arg(QDir::toNativeSeparators(target->targetPath()), error));
}

// Kept in a member of its own and not in params, unlike params.copies, which belongs to the
// spinCopies box.
void PrintFilterCore::OnSpinPageCopiesChanged(int copies)
{
    pageCopies = copies;
}

} // namespace Tavno
