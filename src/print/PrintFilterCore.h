#pragma once

// The print page's controller. PrintFilterCore owns the printer object and the print record,
// builds the side panel from its form, keeps the controls, the record, the page preview and
// the placement tool in step, and prints on its own job thread: the worker lays the job out
// and converts the image, and every printer and painter call runs on the GUI thread in
// SignalFromWorkThread, the slot of the job's blocking signal. PrintFilterCommon adds the
// binding to an image window and a navigator. GUI thread only, except the job.

#include "core/geometry/Region.h"
#include "core/pyramid/DataPyramid.h"
#include "document/jobs/WorkJobContext.h"
#include "print/PrintParams.h"
#include "print/PrintPlacementTool.h"
#include "view/gpu/Decoration.h"
#include "view/gpu/ViewportTypes.h"
#include "view/window/AssistantTypes.h"

#include <QImage>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QRectF>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class QPainter;
class QPrinter;

namespace Tavno {
class PdfTarget;
}
class Ui_PrintFilterCore;

namespace Tavno {

namespace DataView {
class ImageWindow;
class Navigator;
class AbstractTool;
} // namespace DataView

class PrintFilterCore : public QObject, public Document::WorkJobContext {
    Q_OBJECT

public:
    enum unitType : int { unitCm = 0, unitMm = 1, unitInch = 2 };
    // Commands of tag 1 of the job's signal.
    enum jobCommand : int { drawImage = 0, fillRegion = 1, fillPage = 2, drawCutLines = 3, newPage = 4 };

    explicit PrintFilterCore(QObject* parent);
    ~PrintFilterCore() override;

    virtual DataView::ImageWindow* ImageWindow() const { return imageWindow; }
    virtual DataView::Navigator* Navigator() const { return navigator; }
    virtual GPU::FastViewport* ImageWindowViewport() const;
    virtual GPU::FastViewport* NavigatorViewport() const;
    // The panel, made on the first call. With true its Cancel button emits CloseClicked().
    virtual QWidget* MakePropertyUI(bool withCancel) const;
    // Shows the record in every control.
    virtual void ParamsToUI() const;
    virtual void OnConnectWorkSpace(const DataStorage::DataPyramid& image);
    virtual void OnDisconnectWorkSpace();
    virtual void OnConnectImageWindow(DataView::ImageWindow* window);
    virtual void OnDisconnectImageWindow();
    virtual void OnConnectNavigator(DataView::Navigator* navigator);
    virtual void OnDisconnectNavigator();
    virtual void OnImageZoomed(double zoom);
    virtual void OnViewportMoved(DPoint pivot);
    virtual void OnViewportSized(ISize size);
    virtual void OnNavigatorSized(ISize size);

    void SetUnits(unitType unit) const;
    void GetPrinterParameters();
    void UpdateResolutions() const;
    void AdjustMargins();
    void SetScale(double scale, bool showScale, bool showWidth, bool showHeight) const;
    void UpdatePosterPages(bool onlyPoster, bool keepZoom);
    void UpdatePage(bool keepZoom);
    void UpdateFrame(bool imageWindowToo, bool navigatorToo);
    void SetFrameDecoration(GPU::FastViewport* viewport, GPU::Decoration& frame, GPU::Decoration& grid);
    void StartPrintAnimation();
    // Lays the job out and sends it to the GUI thread; worker thread.
    bool Print(DataStorage::ProgressData* progress);

    // Read access for the main window and for checks.
    Ui_PrintFilterCore* Form() const { return form; }
    QWidget* Panel() const { return panel; }
    const tPrintParams& Params() const { return params; }
    QPrinter* Printer() const { return printer; }
    // The printer is Qt's PDF output, the list's last entry: there is one beside the system's
    // printers, and it is the printer when the system has none.
    bool PrinterIsPdf() const { return printerIsPdf; }
    // The PDF entry's name in the printer list, translated.
    static QString PdfPrinterName();
    // The file of the document being printed (empty when it has none): a print to PDF is
    // offered beside it, under its name.
    void SetDocumentFile(const QString& path);
    // Where the next print to PDF is offered.
    QString PdfSuggestion() const;
    int PageCopies() const { return pageCopies; }
    unitType Units() const { return units; }
    DPoint ScreenDpi() const { return screenDpi; }
    const DataStorage::DataPyramid& ImagePyramid() const { return imagePyramid; }
    const DataStorage::DataPyramid& PagePyramid() const { return pagePyramid; }
    const DataView::PrintPlacementTool& PlacementTool() const { return placementTool; }
    DataView::PrintPlacementTool& PlacementTool() { return placementTool; }
    const GPU::Decoration& Animation() const { return animation; }
    int AnimationFrame() const { return animationFrame; }
    const GPU::Decoration& ImageFrame() const { return imageFrame; }
    const GPU::Decoration& ImageGrid() const { return imageGrid; }
    bool IsAnimationRunning() const { return animationTimer.isActive(); }
    // Its ticks, for whoever follows the animation frame by frame.
    const QTimer& AnimationTimer() const { return animationTimer; }

signals:
    void CloseClicked();

public slots:
    virtual void SignalFromWorkThread(int tag, const void* userData);
    virtual void Retranslate();
    virtual void OnPrintClicked();
    void OnPageSetupClicked();
    void OnMarginsResetClicked();
    void OnBgColorChanged(int rgba);
    void OnUserMove(const DPoint& offset);
    void OnScaleChanged(double scale);
    void OnPageChanged(const IRect& rect);
    void OnComboPrinterActivated(int index);
    void OnComboResolutionActivated(int index);
    void OnAlbumRadioToggled(bool);
    void OnPortraitRadioToggled(bool);
    void OnComboSizeUnitsActivated(int index);
    void OnSpinBoxScaleChanged(double value);
    void OnSpinBoxWidthChanged(double value);
    void OnSpinBoxHeightChanged(double value);
    void OnFitChecked(int state);
    void OnTabChanged(int index);
    void OnPosterPagesChanged(int pages);
    void OnGlueChecked(int state);
    void OnPosterGlueChanged(double value);
    void OnPageNumbersChecked(int state);
    void OnCutLinesChecked(int state);
    void OnFrameChecked(int state);
    void OnFrameColorChanged(int rgba);
    void OnFrameSizeChanged(double value);
    void OnSpinBoxCopiesChanged(int copies);
    void OnSpinBoxHorChanged(int columns);
    void OnSpinBoxVertChanged(int rows);
    void OnSpinBoxSpaceChanged(double value);
    void OnSpinPageCopiesChanged(int copies);
    void OnNextAnimationFrame();
    void StopPrintAnimation();
    void on_btnMove_clicked();
    void SetMode(Tavno::tPrintParams::moveMode mode);
    void SetUiMode(Tavno::tPrintParams::moveMode mode) const;

protected:
    // Announces the worker's hand-over before a blocking signal's arguments are read.
    bool event(QEvent* e) override;
    void DoFillJobData(const void* data) override;
    bool PrepareJobData() override;
    void EvalJob() override;
    // The job ran out of memory: it ends as a failure that the user is told of.
    void JobRanOutOfMemory() override;

    // The unit factor: shown value = inches × factor.
    double UnitFactor() const;
    // Sets the printer's margins so that its page rectangle becomes `rect`.
    void SetPrinterMargins(const Detail::RectT<int>& rect);
    // Turns the default margins a quarter with the page (to portrait or to landscape).
    static Detail::RectT<int> TurnedRect(const Detail::RectT<int>& rect, const Detail::RectT<int>& paper, bool toPortrait);
    // The printer was changed, or the marks need room: margins in by an eighth of an inch.
    void ApplyMarginForMarks();
    // Stops a running job and waits for it (the painter is on the printer about to change).
    void CancelRunningJob();
    // The printer list: the system's printers, then the PDF entry.
    QStringList PrinterNames() const;
    // A new printer for a name of the list (the PDF entry's name gives the PDF output); null
    // when the system no longer has it. Sets printerIsPdf for the new one.
    QPrinter* CreatePrinter(const QString& name);
    QString CurrentPrinterName() const;
    void FillPrinterList() const;
    // The job's end on the GUI thread: the PDF file of the job (if any) takes its place or goes;
    // when the job `failed` rather than was cancelled, the user is told.
    void FinishPdf(bool printed, bool failed);
    bool PrintPage(const tPrintParams& p, const DataStorage::DataPyramid& image, DataStorage::ProgressData* progress,
                   double f, const Detail::SizeT<double>& c, const Detail::PointT<double>& pos);
    bool PrintPoster(const tPrintParams& p, const DataStorage::DataPyramid& image, DataStorage::ProgressData* progress,
                     double f, const Detail::SizeT<double>& c, const Detail::PointT<double>& pos);
    void SendCommand(jobCommand command);
    // Worker: one signal to the GUI thread, returning after its slot.
    void SendToGUI(int tag, const void* data);

    DataView::ImageWindow* imageWindow = nullptr;
    DataView::Navigator* navigator = nullptr;
    Ui_PrintFilterCore* form;
    mutable QPointer<QWidget> panel;
    double savedScale = 1.0;
    DataStorage::DataPyramid imagePyramid;
    DataStorage::DataPyramid pagePyramid;
    GPU::Decoration imageFrame;
    GPU::Decoration navigatorFrame;
    GPU::Decoration imageGrid;
    GPU::Decoration navigatorGrid;
    GPU::Decoration animation;
    int animationFrame = 0;
    QTimer animationTimer;
    Detail::SizeT<int> animationSize;
    unitType units = unitCm;
    tPrintParams params;
    QPrinter* printer = nullptr;
    bool printerIsPdf = false;
    // The PDF files of jobs handed over and not yet ended, by temporary name.
    std::map<QString, std::unique_ptr<PdfTarget>> pdfTargets;
    // Where the last PDF went, and of which document: that document's next one is offered
    // there again.
    QString lastPdfFile;
    QString lastPdfDocument;
    QString documentFile;
    // The temporary file of the job about to be handed over.
    QString pendingOutput;
    std::unique_ptr<QPainter> painter;
    QColor fillColor;
    Detail::tRegion<int> fillArea;
    Detail::RectT<double> viewportRect;
    Detail::RectT<double> windowRect;
    QPoint tilePos;
    QRectF clipRect;
    std::vector<Detail::PointT<double>> cutLinePoints;
    int pageCopies = 1;
    QImage tileImage;
    QPixmap orientationPixmaps[2];
    DPoint screenDpi{72.0, 72.0};
    DPoint imageDpi{72.0, 72.0};
    std::vector<DataView::Guideline> savedGuidelines;
    DPoint savedPivot{0.0, 0.0};
    double savedZoom = 1.0;
    tPrintParams::moveMode lastAnchor = tPrintParams::moveCenter;
    DataView::AbstractTool* previousTool = nullptr;
    DataView::PrintPlacementTool placementTool;

    // The settings of one job, copied when it is handed over: the panel stays editable while
    // the worker prints.
    struct JobSettings {
        tPrintParams params;
        DataStorage::DataPyramid pyramid;
        DPoint dpi{72.0, 72.0};
        int copies = 1;
        // The temporary file a print to PDF writes, empty for a system printer.
        QString outputFile;
    };
    // The worker prints from the active slot; a new job goes into the other one, so that a
    // print during a job only cancels it and never waits for it. activeSlot and jobPending
    // change under the job mutex.
    JobSettings jobSlots[2];
    int activeSlot = 0;
    bool jobPending = false;
    const JobSettings& Job() const { return jobSlots[activeSlot]; }
    // The command of the signal in flight (tag 1).
    int jobCommandValue = 0;
    // The printer refused the running job's painter or a new page (GUI thread).
    bool printerRefused = false;
    // The running job ran out of memory (written by the worker before its end signal).
    bool jobOutOfMemory = false;
    // The running job's copy came out below one printer dot, a layout with no room for the
    // picture among them (written by the worker before its end signal).
    bool jobCopyTooSmall = false;
    // The running job's margins meet or cross: the sheet has no printable area (written by
    // the worker before its end signal).
    bool jobNoPrintableArea = false;

public:
    // Tests: called on the worker before each tile of the image is made.
    std::function<void()> atTile;
};

class PrintFilterCommon : public PrintFilterCore {
    Q_OBJECT

public:
    using PrintFilterCore::PrintFilterCore;

    // Binds the page to the image (copied), the image window and the navigator.
    void OnConnect(const DataStorage::DataPyramid& image, DataView::ImageWindow* window, DataView::Navigator* navigator);
    void OnDisconnect();
    bool isConnected() const { return imageWindow != nullptr; }

public slots:
    virtual void OnImageZoomed_Slot(double zoom);
    virtual void OnViewportMoved_Slot(DPoint pivot);
    virtual void OnViewportSized_Slot(ISize size);
    virtual void OnNavigatorSized_Slot(ISize size);

private:
    QPointer<GPU::FastViewport> boundViewport;
    QPointer<GPU::FastViewport> boundNavigatorViewport;
};

} // namespace Tavno
