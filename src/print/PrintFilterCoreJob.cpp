// The print job: the worker lays the job out and converts the image tile by tile; each piece
// goes to the GUI thread through the job context's blocking signal, where the painter draws
// it on the printer. And the print animation.

#include "print/PrintFilterCore.h"

#include "app/base/OutOfMemoryNotice.h"
#include "core/base/Locking.h"
#include "core/datachannel/OpacityBounds.h"
#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelPlane.h"
#include "core/progress/ProgressStage.h"
#include "core/qimage/QImageBridge.h"
#include "print/PdfTarget.h"
#include "view/gpu/FastViewport.h"

#include <QEvent>
#include <QPainter>
#include <QPrinter>

#include <algorithm>
#include <cmath>
#include <new>

namespace Tavno {

using Detail::PointT;
using Detail::RectT;
using Detail::SizeT;

namespace {

constexpr int kTile = 3072;
// Channel filter 3: colour channels with alpha, mask, selection and extra channels.
constexpr int kTileChannels = DataStorage::CF_Color | DataStorage::CF_AlphaMask;

int roundHalfAway(double v) { return int(v < 0.0 ? std::ceil(v - 0.5) : std::floor(v + 0.5)); }

RectT<int> truncated(const RectT<double>& r) { return {int(r.left), int(r.top), int(r.right), int(r.bottom)}; }

// The 8-bit opacity of an alpha channel that holds one value, 255 when its values vary.
int tileOpacity(const DataStorage::DataChannel& alpha)
{
    double v = 1.0;
    if (!DataStorage::uniformOpacity(alpha, v))
        return 255;
    return std::isfinite(v) ? int(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)) : 255;
}

// One tile of a level as an image of the program's 8-bit layout.
QImage tileOf(const DataStorage::PyramidLevel& level, const DataStorage::DataPyramid& pyramid, const RectT<int>& tile)
{
    using namespace DataStorage;
    PixelPlane plane(level.channelSet(kTileChannels), level.channelType(NoChannel),
                     SizeT<int>(tile.width(), tile.height()), pyramid.profile());
    copy(plane, level, tile, PointT<int>(0, 0));
    QImage image;
    DataStorage2QImage(image, plane, false);
    // A tile image that could not be had would print as a blank square.
    if (image.isNull())
        throw std::bad_alloc();
    // A grey tile whose alpha is the same everywhere comes as an indexed image without it: a
    // wholly transparent tile of a cut-out would print opaque.
    const DataChannel* alpha = plane.channelReadOnly(Alpha);
    if (alpha && image.format() == QImage::Format_Indexed8) {
        const int opacity = tileOpacity(*alpha);
        if (opacity < 255) {
            image = image.convertToFormat(QImage::Format_ARGB32);
            for (int y = 0; y < image.height(); ++y) {
                auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
                for (int x = 0; x < image.width(); ++x)
                    row[x] = qRgba(qRed(row[x]), qGreen(row[x]), qBlue(row[x]), opacity);
            }
        }
    }
    return image;
}

} // namespace

void PrintFilterCore::DoFillJobData(const void*)
{
    // Under the job mutex on the GUI thread. A job still running is cancelled and not waited
    // for: the worker takes this one from the other slot when it has ended, so that a print
    // asked for from any event (also a posted one, during whose delivery the worker's
    // blocking signals could not be served) never waits on the worker. The worker resets the
    // progress, and with it the cancel flag, before every job.
    if (JobInProcessing())
        progress.cancel();
    JobSettings& next = jobSlots[1 - activeSlot];
    // A job replaced before it began leaves no PDF file behind.
    if (jobPending && !next.outputFile.isEmpty() && next.outputFile != pendingOutput)
        pdfTargets.erase(next.outputFile);
    next.outputFile = pendingOutput;
    next.params = params;
    next.pyramid = imagePyramid;
    next.dpi = imageDpi;
    next.copies = pageCopies;
    jobPending = true;
    SetEnableJobContext(true);
}

bool PrintFilterCore::PrepareJobData()
{
    // One evaluation per hand-over: the worker goes back to sleep after it.
    if (!jobPending)
        return false;
    jobPending = false;
    activeSlot = 1 - activeSlot;
    return Job().pyramid.levelCount() > 0;
}

void PrintFilterCore::EvalJob()
{
    jobOutOfMemory = false;
    jobCopyTooSmall = false;
    jobNoPrintableArea = false;
    SendToGUI(-1, nullptr);
    const bool done = Print(&progress);
    SendToGUI(done ? -2 : -3, nullptr);
}

void PrintFilterCore::JobRanOutOfMemory()
{
    tileImage = QImage();
    jobOutOfMemory = true;
    SendToGUI(-3, nullptr);
}

void PrintFilterCore::SendToGUI(int tag, const void* data)
{
    // The blocking hand-over runs through Qt's semaphore, unseen by the thread sanitizer:
    // announce it both ways, so that the GUI's use of the exchange members (and of the
    // signal's arguments on this stack) comes before the worker's next writes.
    tsanRelease(this);
    SendSignalToGUI(tag, data);
    tsanAcquire(this);
}

bool PrintFilterCore::event(QEvent* e)
{
    // The job's blocking signal arrives as a meta-call whose arguments lie on the worker's
    // stack; they are read before the slot runs.
    if (e->type() == QEvent::MetaCall)
        tsanAcquire(this);
    return QObject::event(e);
}

void PrintFilterCore::SendCommand(jobCommand command)
{
    jobCommandValue = command;
    SendToGUI(1, &jobCommandValue);
}

bool PrintFilterCore::Print(DataStorage::ProgressData* progressData)
{
    // isValid only reads the printer's engine state.
    if (!printer || !printer->isValid())
        return false;
    const DataStorage::ProgressStage isolation(progressData);
    if (progressData && progressData->isCancelled())
        return false;
    const tPrintParams& p = Job().params;
    if (p.resolution <= 0 || Job().pyramid.levelCount() == 0)
        return false;
    // Margins that meet or cross leave no page: a poster would come out blank, a page would
    // be painted over its margins.
    if (p.pageRect.width() <= 0 || p.pageRect.height() <= 0) {
        jobNoPrintableArea = true;
        return false;
    }
    const double f = p.frame ? p.frameSize : 0.0;
    const double s = GetActualScale(p);
    const SizeT<double> c(p.imageSize.width * s, p.imageSize.height * s);
    const SizeT<double> grid = GetTotalPrintGridSize(p, c);
    const double k = 1.0 / p.resolution;
    const RectT<double> area(p.pageRect.left * k, p.pageRect.top * k, p.pageRect.right * k, p.pageRect.bottom * k);
    const PointT<double> pos = CalculateOffset(p, area, grid);
    if (p.printType == tPrintParams::printPage)
        return PrintPage(p, Job().pyramid, progressData, f, c, pos);
    return PrintPoster(p, Job().pyramid, progressData, f, c, pos);
}

bool PrintFilterCore::PrintPage(const tPrintParams& p, const DataStorage::DataPyramid& image,
                                DataStorage::ProgressData* progressData, double f, const SizeT<double>& c,
                                const PointT<double>& pos)
{
    const double d = p.resolution;
    if (p.bgColor != QColor(Qt::white))
        SendCommand(fillPage);
    const RectT<int> printable(0, 0, p.pageRect.width(), p.pageRect.height());
    std::vector<RectT<int>> cells;
    for (int i = 0; i < p.copies; ++i) {
        const int column = i % p.copiesHor, row = i / p.copiesHor;
        const double x = (pos.x + f + column * (c.width + p.space + 2.0 * f)) * d;
        const double y = (pos.y + f + row * (c.height + p.space + 2.0 * f)) * d;
        const RectT<int> cell(int(x) - p.pageRect.left, int(y) - p.pageRect.top, int(x + c.width * d) - p.pageRect.left,
                              int(y + c.height * d) - p.pageRect.top);
        cells.push_back(cell);
        if (p.frame) {
            const double ox = x - f * d, oy = y - f * d;
            const RectT<int> outer(int(ox) - p.pageRect.left, int(oy) - p.pageRect.top,
                                   int(ox + (c.width + 2.0 * f) * d) - p.pageRect.left,
                                   int(oy + (c.height + 2.0 * f) * d) - p.pageRect.top);
            fillArea = (Detail::tRegion<int>(outer) ^ cell) & printable;
            if (!fillArea.isEmpty()) {
                fillColor = p.frameColor;
                SendCommand(fillRegion);
            }
        }
    }
    const int copyWidth = int(c.width * d), copyHeight = int(c.height * d);
    if (copyWidth <= 0 || copyHeight <= 0) {
        jobCopyTooSmall = true;
        return false;
    }
    // The smallest level with about one pixel per printer dot in at least one direction.
    int chosen = 0;
    for (int l = image.levelCount() - 1; l >= 1; --l) {
        if (image.level(l).width() >= copyWidth || image.level(l).height() >= copyHeight) {
            chosen = l;
            break;
        }
    }
    const DataStorage::PyramidLevel& level = image.level(chosen);
    const int lw = level.width(), lh = level.height();
    for (int ty = 0; ty < lh; ty += kTile) {
        for (int tx = 0; tx < lw; tx += kTile) {
            const RectT<int> tile(tx, ty, std::min(tx + kTile, lw), std::min(ty + kTile, lh));
            if (atTile)
                atTile();
            tileImage = tileOf(level, image, tile);
            windowRect = RectT<double>(0, 0, lw, lh);
            tilePos = QPoint(tx, ty);
            for (const RectT<int>& cell : cells) {
                if (cell.width() <= 0 || cell.height() <= 0)
                    continue;
                viewportRect = RectT<double>(cell);
                // Each direction by its own factor: the cell's edges are whole dots, so a thin
                // copy's width is no measure of its height, and far from the page's corner
                // the clip would slide off the printable area.
                const double kx = double(lw) / cell.width(), ky = double(lh) / cell.height();
                clipRect = QRectF(float(-cell.left * kx), float(-cell.top * ky), float(printable.width() * kx),
                                  float(printable.height() * ky));
                if (progressData && progressData->isCancelled())
                    return false;
                SendCommand(drawImage);
            }
        }
    }
    tileImage = QImage();
    return true;
}

bool PrintFilterCore::PrintPoster(const tPrintParams& p, const DataStorage::DataPyramid& image,
                                  DataStorage::ProgressData* progressData, double f, const SizeT<double>& c,
                                  const PointT<double>& pos)
{
    const double res = p.resolution;
    const SizeT<double> P = GetPosterPageSize(p, false), S = GetPosterPageSize(p, true);
    if (c.width <= 0.0 || c.height <= 0.0) {
        jobCopyTooSmall = true;
        return false;
    }
    const double ppi = Job().dpi.x * p.imageSize.width / c.width;
    const DataStorage::PyramidLevel& level0 = image.level(0);
    const RectT<int>& dpr = p.defaultPageRect;
    const int W = dpr.width(), H = dpr.height();
    auto toDots = [&](const RectT<double>& r) {
        RectT<double> dots(r.left * res - dpr.left, r.top * res - dpr.top, r.right * res - dpr.left,
                           r.bottom * res - dpr.top);
        if (!dots.isEmpty()) {
            dots.left = std::max(dots.left, 1.0);
            dots.top = std::max(dots.top, 1.0);
            dots.right = std::min(dots.right, double(W - 1));
            dots.bottom = std::min(dots.bottom, double(H - 1));
        }
        return dots;
    };
    const double imgLeft = pos.x + f - p.pageRect.left / res;
    const double imgTop = pos.y + f - p.pageRect.top / res;
    bool first = true;
    for (int ry = 0; ry < p.posterVert; ++ry) {
        for (int cx = 0; cx < p.posterHor; ++cx) {
            if (!first) {
                SendCommand(newPage);
                if (progressData && progressData->isCancelled())
                    return false;
            }
            first = false;
            const tPosterData data = GetPosterData(p, cx, ry, P, S, c, pos, true);
            const RectT<double> imageDots = toDots(data.imageArea);
            const RectT<double> frameDots = toDots(data.frameArea);
            const RectT<double> cutDots = toDots(data.cutArea);

            const double w = cx == p.posterHor - 1 ? P.width : S.width;
            const double h = ry == p.posterVert - 1 ? P.height : S.height;
            RectT<double> visible(cx * S.width - imgLeft, ry * S.height - imgTop, cx * S.width + w - imgLeft,
                                  ry * S.height + h - imgTop);
            if (!visible.isEmpty())
                visible = visible & RectT<double>(0.0, 0.0, c.width, c.height);
            RectT<int> source(int(visible.left * ppi), int(visible.top * ppi), int(visible.right * ppi) + 1,
                              int(visible.bottom * ppi) + 1);
            if (!source.isEmpty())
                source = source & level0.rect();

            if (p.bgColor != QColor(Qt::white)) {
                fillArea = truncated(imageDots);
                if (!fillArea.isEmpty()) {
                    fillColor = p.bgColor;
                    SendCommand(fillRegion);
                }
            }
            // A page the image does not reach gets none of it (an empty clip would show it whole).
            if (!visible.isEmpty() && !source.isEmpty()) {
                const int vx = int((imgLeft - cx * S.width) * res + (p.pageRect.left - dpr.left));
                const int vy = int((imgTop - ry * S.height) * res + (p.pageRect.top - dpr.top));
                viewportRect = RectT<double>(vx, vy, vx + int(c.width * res), vy + int(c.height * res));
                windowRect = RectT<double>(0, 0, level0.width(), level0.height());
                clipRect = QRectF(float(visible.left * ppi), float(visible.top * ppi),
                                  float((visible.right - visible.left) * ppi), float((visible.bottom - visible.top) * ppi));
                for (int ty = source.top; ty < source.bottom; ty += kTile) {
                    for (int tx = source.left; tx < source.right; tx += kTile) {
                        const RectT<int> tile(tx, ty, std::min(tx + kTile, source.right),
                                              std::min(ty + kTile, source.bottom));
                        if (atTile)
                            atTile();
                        tileImage = tileOf(level0, image, tile);
                        tilePos = QPoint(tx, ty);
                        SendCommand(drawImage);
                    }
                }
                tileImage = QImage();
            }
            if (p.frame) {
                fillArea = Detail::tRegion<int>(truncated(frameDots)) ^ truncated(imageDots);
                if (!fillArea.isEmpty()) {
                    fillColor = p.frameColor;
                    SendCommand(fillRegion);
                }
            }
            if (p.cutLines) {
                GetCutLines(cutLinePoints, frameDots, cutDots, PointT<double>(0.04 * res, 0.04 * res));
                if (!cutLinePoints.empty())
                    SendCommand(drawCutLines);
            }
            if (p.pageNumbers) {
                const int below = roundHalfAway(std::min(0.2 * res, cutDots.bottom - frameDots.bottom - 1.0));
                const int above = roundHalfAway(std::min(0.2 * res, frameDots.top - cutDots.top - 1.0));
                const int n = std::max(below, above);
                const QString text = QStringLiteral(" (%1; %2)").arg(cx + 1).arg(ry + 1);
                const int g = std::max(2, roundHalfAway(0.002 * res));
                const PointT<double> at = above > below ? PointT<double>(frameDots.left - g, frameDots.top - (n + 0.04 * res))
                                                        : PointT<double>(frameDots.left + g, frameDots.bottom + g);
                if (ConstructPageNumberImage(tileImage, n, text, RectT<double>(), at)) {
                    windowRect = RectT<double>(0, 0, tileImage.width(), tileImage.height());
                    viewportRect = RectT<double>(at.x, at.y, at.x + tileImage.width(), at.y + tileImage.height());
                    clipRect = QRectF();
                    tilePos = QPoint(0, 0);
                    SendCommand(drawImage);
                }
                tileImage = QImage();
            }
        }
    }
    return true;
}

void PrintFilterCore::SignalFromWorkThread(int tag, const void* userData)
{
    // Everything the worker wrote before the signal is ours to read until we return.
    tsanAcquire(userData);
    tsanAcquire(this);
    struct HandBack {
        const void* at;
        ~HandBack() { tsanRelease(at); }
    } handBack{this};
    if (!printer)
        return;
    const tPrintParams& p = Job().params;
    const double k = 72.0 / std::max(1, printer->resolution());
    auto setMargins = [&](const RectT<int>& r) {
        printer->setPageMargins(QMarginsF((r.left - p.paperRect.left) * k, (r.top - p.paperRect.top) * k,
                                          (p.paperRect.right - r.right) * k, (p.paperRect.bottom - r.bottom) * k),
                                QPageLayout::Point);
    };
    auto identity = [&]() {
        const QRect whole(0, 0, p.defaultPageRect.width(), p.defaultPageRect.height());
        painter->setWindow(whole);
        painter->setViewport(whole);
        painter->setClipping(false);
    };
    switch (tag) {
    case -1:
        // A print to PDF goes to its job's own temporary file; a printer of the system prints.
        if (printerIsPdf)
            printer->setOutputFileName(Job().outputFile);
        if (p.printType == tPrintParams::printPoster)
            setMargins(p.defaultPageRect);
        printer->setCopyCount(Job().copies);
        if (!painter)
            painter = std::make_unique<QPainter>();
        printerRefused = false;
        if (painter->begin(printer)) {
            painter->setPen(Qt::NoPen);
            painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
        } else {
            printerRefused = true;
            progress.cancel();
        }
        return;
    case -2:
    case -3: {
        const bool ended = painter && painter->isActive() ? painter->end() : false;
        // A job that stopped of itself (a copy below one dot, a printer that refused) failed;
        // one cancelled by the user or by a newer print did not.
        // One that ran out of memory says so instead.
        const bool outOfMemory = jobOutOfMemory;
        FinishPdf(tag == -2 && ended, !outOfMemory && (tag == -2 || printerRefused || !progress.isCancelled()));
        if (outOfMemory)
            Tavno::SayOutOfMemoryLater(panel);
        // The user's margins of this moment, whatever the job found.
        if (p.printType == tPrintParams::printPoster)
            setMargins(params.pageRect);
        return;
    }
    case 1:
        break;
    default:
        return;
    }
    if (!userData || !painter || !painter->isActive())
        return;
    switch (*static_cast<const int*>(userData)) {
    case drawImage: {
        painter->setPen(Qt::NoPen);
        painter->setBrush(Qt::NoBrush);
        painter->setWindow(QRect(int(windowRect.left), int(windowRect.top), int(windowRect.width()),
                                 int(windowRect.height())));
        painter->setViewport(QRect(int(viewportRect.left), int(viewportRect.top), int(viewportRect.width()),
                                   int(viewportRect.height())));
        if (clipRect.width() > 0 && clipRect.height() > 0) {
            painter->setClipping(true);
            painter->setClipRect(clipRect, Qt::ReplaceClip);
        } else {
            painter->setClipping(false);
        }
        painter->drawImage(tilePos, tileImage);
        break;
    }
    case fillRegion:
        identity();
        painter->setPen(Qt::NoPen);
        painter->setBrush(Qt::NoBrush);
        for (const RectT<int>& r : fillArea.rects())
            painter->fillRect(QRect(r.left, r.top, r.width(), r.height()), fillColor);
        break;
    case fillPage: {
        // The page's first command: the whole printable area (a painter that printed before
        // may still carry the viewport of its last image).
        const QRect page(0, 0, p.pageRect.width(), p.pageRect.height());
        painter->setWindow(page);
        painter->setViewport(page);
        painter->setClipping(false);
        painter->setPen(Qt::NoPen);
        painter->setBrush(Qt::NoBrush);
        painter->fillRect(page, p.bgColor);
        break;
    }
    case drawCutLines:
        identity();
        painter->setPen(QPen());
        painter->setBrush(Qt::NoBrush);
        // A line along the held right or bottom edge (W - 1, H - 1) would paint the printable
        // area's last dot row or column: marks stay one dot inside it on every side.
        for (std::size_t i = 0; i + 1 < cutLinePoints.size(); i += 2) {
            const int w = p.defaultPageRect.width(), h = p.defaultPageRect.height();
            auto x = [w](double v) { return std::clamp(int(v), 1, std::max(1, w - 2)); };
            auto y = [h](double v) { return std::clamp(int(v), 1, std::max(1, h - 2)); };
            painter->drawLine(x(cutLinePoints[i].x), y(cutLinePoints[i].y), x(cutLinePoints[i + 1].x),
                              y(cutLinePoints[i + 1].y));
        }
        break;
    case newPage:
        if (!printer->newPage()) {
            printerRefused = true;
            progress.cancel();
        }
        break;
    default:
        break;
    }
}

void PrintFilterCore::StartPrintAnimation()
{
    // From a clean start: every frame hidden and the timer stopped.
    StopPrintAnimation();
    animationFrame = 0;
    animation.SetVisible(true);
    animationTimer.start();
    OnNextAnimationFrame();
}

void PrintFilterCore::OnNextAnimationFrame()
{
    GPU::FastViewport* v = ImageWindowViewport();
    if (!v || !animation.IsVisible())
        return;
    if (sender() == &animationTimer) {
        if (++animationFrame >= 44) {
            StopPrintAnimation();
            return;
        }
    }
    animation.BeginUpdate();
    animation.SetTransform(tAffineTransform<double>::translation(v->width() - animationSize.width,
                                                                 v->height() - animationSize.height));
    if (animationFrame > 0)
        animation.UpdateVisible((animationFrame - 1) % 22 + 1, false);
    animation.UpdateVisible(animationFrame % 22 + 1, true);
    animation.EndUpdate();
}

void PrintFilterCore::StopPrintAnimation()
{
    animation.SetVisible(false);
    animation.BeginUpdate();
    for (int id = 1; id <= 22; ++id)
        animation.UpdateVisible(id, false);
    animation.EndUpdate();
    animationTimer.stop();
}

} // namespace Tavno
