/*
 * Turns a print record's dot rectangles, scale and grid settings into geometry in inches, and
 * renders page numbers as small images. Layout runs as a chain: GetActualScale gives the scale,
 * the caller multiplies the image size by it, GetTotalPrintGridSize adds frames and gaps, and
 * CalculateOffset places the resulting block. For posters, GetPosterPageSize and
 * CalculatePosterSize supply the step and the joined size, and GetPosterData cuts the placed image
 * into pages. No state is kept between calls. The layout divides by the resolution, so that must
 * not be 0.
 */
#include "print/PrintParams.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>

namespace Tavno {

using Detail::PointT;
using Detail::RectT;
using Detail::SizeT;

namespace {

// The grid's columns and rows: the copies grid on a page, one image on a poster.
int gridColumns(const tPrintParams& p) { return p.printType == tPrintParams::printPage ? p.copiesHor : 1; }
int gridRows(const tPrintParams& p) { return p.printType == tPrintParams::printPage ? p.copiesVert : 1; }
// The formulas below use this instead of frameSize, so a size left in the record while the frame
// is off takes up no room.
double frameWidth(const tPrintParams& p) { return p.frame ? p.frameSize : 0.0; }

SizeT<double> printableSize(const tPrintParams& p)
{
    // 2100 dots at 100 dots per inch give 21 inches. Nothing is clamped here, so a reversed
    // rectangle gives a negative size.
    const double k = 1.0 / p.resolution;
    return {(p.pageRect.right - p.pageRect.left) * k, (p.pageRect.bottom - p.pageRect.top) * k};
}

SizeT<double> paperSizeInches(const tPrintParams& p)
{
    const double k = 1.0 / p.resolution;
    return {(p.paperRect.right - p.paperRect.left) * k, (p.paperRect.bottom - p.paperRect.top) * k};
}

} // namespace

double GetActualScale(const tPrintParams& params)
{
    double result = params.scale;
    if (params.moveType == tPrintParams::moveFit && params.imageSize.width > 0.0 && params.imageSize.height > 0.0) {
        const SizeT<double> available = params.printType == tPrintParams::printPage
                                            ? printableSize(params)
                                            : CalculatePosterSize(params, false);
        const int cols = gridColumns(params), rows = gridRows(params);
        const double f = frameWidth(params);
        // Gaps and the two frame edges of each copy do not grow with the scale, so they come off
        // before the rest is shared among the images. With 21 inches, two columns, a gap of 1, no
        // frame and an image 10 inches wide, sx is (21 - 1) / 20 = 1.
        const double sx = (available.width - (cols - 1) * params.space - 2.0 * cols * f) / (cols * params.imageSize.width);
        const double sy =
            (available.height - (rows - 1) * params.space - 2.0 * rows * f) / (rows * params.imageSize.height);
        // The smaller ratio fits both directions. Frames and gaps larger than the area make a
        // ratio negative, which becomes scale 0.
        result = std::max(0.0, std::min(sx, sy));
    }
    return double(float(result));
}

SizeT<double> GetTotalPrintGridSize(const tPrintParams& params, const SizeT<double>& copySize)
{
    const int cols = gridColumns(params), rows = gridRows(params);
    const double f = frameWidth(params);
    return {cols * (copySize.width + 2.0 * f) + (cols - 1) * params.space,
            rows * (copySize.height + 2.0 * f) + (rows - 1) * params.space};
}

PointT<double> CalculateOffset(const tPrintParams& params, const RectT<double>& area, const SizeT<double>& size)
{
    RectT<double> a = area;
    // A poster is placed on its joined pages, not on a single one, so the area keeps its top-left
    // corner and grows to the poster's size.
    if (params.printType == tPrintParams::printPoster) {
        const SizeT<double> poster = CalculatePosterSize(params, false);
        a.right = a.left + poster.width;
        a.bottom = a.top + poster.height;
    }
    const double left = a.left, right = a.right - size.width, hcentre = a.left + (a.right - a.left) * 0.5 - size.width * 0.5;
    const double top = a.top, bottom = a.bottom - size.height,
                 vcentre = a.top + (a.bottom - a.top) * 0.5 - size.height * 0.5;
    switch (params.moveType) {
    case tPrintParams::moveFree: return params.offset;
    case tPrintParams::moveFit: return {hcentre, vcentre};
    case tPrintParams::moveTopLeft: return {left, top};
    case tPrintParams::moveTop: return {hcentre, top};
    case tPrintParams::moveTopRight: return {right, top};
    case tPrintParams::moveLeft: return {left, vcentre};
    case tPrintParams::moveCenter: return {hcentre, vcentre};
    case tPrintParams::moveRight: return {right, vcentre};
    case tPrintParams::moveBottomLeft: return {left, bottom};
    case tPrintParams::moveBottom: return {hcentre, bottom};
    case tPrintParams::moveBottomRight: return {right, bottom};
    }
    return {0.0, 0.0};
}

SizeT<double> GetPosterPageSize(const tPrintParams& params, bool withGlue)
{
    const SizeT<double> page = printableSize(params);
    if (page.width <= 0.0 || page.height <= 0.0)
        return {0.0, 0.0};
    if (!withGlue || !params.glue)
        return page;
    const double k = 1.0 / params.resolution;
    // The unprintable strip at the right and bottom already serves as glue margin, so only the
    // remainder shortens the step. With a glue size of 0.75 and a strip of 0.25, an 8 inch page
    // steps by 7.5; a strip of 0.75 or more costs nothing.
    const double rightStrip = (params.paperRect.right - params.pageRect.right) * k;
    const double bottomStrip = (params.paperRect.bottom - params.pageRect.bottom) * k;
    const double w = page.width - std::max(0.0, params.glueSize - rightStrip);
    const double h = page.height - std::max(0.0, params.glueSize - bottomStrip);
    // If glue would use up either side, both sides go back to the full page, so the step stays
    // positive.
    if (w <= 0.0 || h <= 0.0)
        return page;
    return {w, h};
}

SizeT<double> CalculatePosterSize(const tPrintParams& params, bool sheets)
{
    SizeT<double> first = printableSize(params);
    if (first.width <= 0.0 || first.height <= 0.0)
        first = {0.0, 0.0};
    if (sheets && params.printType == tPrintParams::printPoster) {
        const SizeT<double> paper = paperSizeInches(params);
        return {params.posterHor * paper.width, params.posterVert * paper.height};
    }
    if (!params.glue)
        return {params.posterHor * first.width, params.posterVert * first.height};
    const SizeT<double> step = GetPosterPageSize(params, true);
    // Only the first page counts in full and each further one adds a step: three columns of 8
    // inches with a step of 7.5 make 23.
    return {first.width + (params.posterHor - 1) * step.width, first.height + (params.posterVert - 1) * step.height};
}

tPosterData GetPosterData(const tPrintParams& params, int column, int row, const SizeT<double>& pageSize,
                          const SizeT<double>& stepSize, const SizeT<double>& copySize, const PointT<double>& position,
                          bool local)
{
    const double k = 1.0 / params.resolution;
    const double f = frameWidth(params);
    // The last column and row have no neighbour to be glued to, so they show the full page instead
    // of one step.
    const double w = column == params.posterHor - 1 ? pageSize.width : stepSize.width;
    const double h = row == params.posterVert - 1 ? pageSize.height : stepSize.height;
    double ox = 0.0, oy = 0.0;
    if (!local) {
        const SizeT<double> paper = paperSizeInches(params);
        ox = column * paper.width;
        oy = row * paper.height;
    }
    tPosterData d;
    d.pageArea.left = params.pageRect.left * k + ox;
    d.pageArea.top = params.pageRect.top * k + oy;
    d.pageArea.right = d.pageArea.left + w;
    d.pageArea.bottom = d.pageArea.top + h;

    // The position is measured on the joined poster. Subtracting the steps already covered brings
    // it onto this page, and ox moves it to the page's sheet. For column 1, step 7.5 and paper
    // 8.5, a position of 1 becomes 1 + 8.5 - 7.5 = 2; with local set it is -6.5.
    const double frameLeft = position.x + ox - column * stepSize.width;
    const double frameTop = position.y + oy - row * stepSize.height;
    d.imageArea = RectT<double>(frameLeft + f, frameTop + f, frameLeft + f + copySize.width,
                                frameTop + f + copySize.height) &
                  d.pageArea;
    d.frameArea = RectT<double>(frameLeft, frameTop, frameLeft + copySize.width + 2.0 * f,
                                frameTop + copySize.height + 2.0 * f) &
                  d.pageArea;

    const RectT<double> cut(params.defaultPageRect.left * k + ox, params.defaultPageRect.top * k + oy,
                            params.defaultPageRect.right * k + ox, params.defaultPageRect.bottom * k + oy);
    d.cutArea = cut;
    if (!cut.isEmpty()) {
        // Marks get at most half an inch around the visible framed part, and never leave the
        // printer's own printable area.
        d.cutArea = RectT<double>(std::max(d.frameArea.left - 0.5, cut.left), std::max(d.frameArea.top - 0.5, cut.top),
                                  std::min(d.frameArea.right + 0.5, cut.right),
                                  std::min(d.frameArea.bottom + 0.5, cut.bottom));
    }
    return d;
}

void GetCutLines(std::vector<PointT<double>>& lines, const RectT<double>& i, const RectT<double>& a,
                 const PointT<double>& g)
{
    // Results of an earlier call are dropped first, so the list ends up empty when no corner gets
    // marks.
    std::vector<PointT<double>>().swap(lines);
    const bool top = i.top - a.top >= g.y;
    const bool left = i.left - a.left >= g.x;
    const bool right = i.right - a.right <= g.x;
    const bool bottom = i.bottom - a.bottom <= g.y;
    auto line = [&lines](double x0, double y0, double x1, double y1) {
        lines.emplace_back(x0, y0);
        lines.emplace_back(x1, y1);
    };
    if (top && left) {
        // Each corner gets two marks that start one gap away from it and run outwards to the edge
        // of the area. For a corner at (2, 3), a gap of 0.1 and an area starting at (0, 0), they
        // are (2, 2.9) to (2, 0) and (1.9, 3) to (0, 3).
        line(i.left, i.top - g.y, i.left, a.top);
        line(i.left - g.x, i.top, a.left, i.top);
    }
    if (top && right) {
        line(i.right, i.top - g.y, i.right, a.top);
        line(i.right + g.x, i.top, a.right, i.top);
    }
    if (bottom && left) {
        line(i.left, i.bottom + g.y, i.left, a.bottom);
        line(i.left - g.x, i.bottom, a.left, i.bottom);
    }
    if (bottom && right) {
        line(i.right, i.bottom + g.y, i.right, a.bottom);
        line(i.right + g.x, i.bottom, a.right, i.bottom);
    }
}

bool ConstructPageNumberImage(QImage& image, int pixelSize, const QString& text, const RectT<double>& bounds,
                              const PointT<double>& position)
{
    if (pixelSize < 1)
        return false;
    QFont font = QGuiApplication::font();
    int size = pixelSize;
    font.setPixelSize(size);
    QSize measured = QFontMetrics(font).size(0, text);
    if (!bounds.isEmpty()) {
        const RectT<double> at(position.x, position.y, position.x + measured.width(), position.y + measured.height());
        if ((at & bounds).isEmpty())
            return false;
    }
    // Line height usually exceeds the font's pixel size, so the font shrinks until the text fits,
    // but not below 2 pixels.
    while (measured.height() > pixelSize && size > 2) {
        font.setPixelSize(--size);
        measured = QFontMetrics(font).size(0, text);
    }
    if (measured.width() <= 0 || measured.height() <= 0)
        return false;
    QImage made(measured, QImage::Format_ARGB32);
    made.fill(qRgba(255, 255, 255, 255));
    QPainter painter(&made);
    painter.setRenderHints(QPainter::TextAntialiasing | QPainter::Antialiasing);
    painter.setPen(QColor(Qt::darkGray));
    painter.setBrush(Qt::NoBrush);
    painter.setFont(font);
    painter.drawText(0, QFontMetrics(font).ascent(), text);
    // Painting must end before the image is handed over. The caller's image is assigned only here,
    // so a false return leaves it as it was.
    painter.end();
    image = made;
    return true;
}

} // namespace Tavno
