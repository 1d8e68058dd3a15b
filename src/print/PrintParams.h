#pragma once

// The record that describes one print and the layout functions that turn it into geometry.
// Lengths are inches; the three page rectangles are printer dots at `resolution` dots per
// inch, right and bottom exclusive. The preview and the print job call the same functions,
// so what the page preview shows is what is printed. Plain values and functions: any thread.

#include "core/geometry/Point.h"
#include "core/geometry/Rect.h"
#include "core/geometry/Size.h"

#include <QColor>
#include <QString>

#include <vector>

class QImage;

namespace Tavno {

struct tPrintParams {
    enum printMode : int { printPage = 0, printPoster = 1 };
    enum moveMode : int {
        moveFree = 0,
        moveFit = 1,
        moveTopLeft = 2,
        moveTop = 3,
        moveTopRight = 4,
        moveLeft = 5,
        moveCenter = 6,
        moveRight = 7,
        moveBottomLeft = 8,
        moveBottom = 9,
        moveBottomRight = 10,
    };

    printMode printType = printPage;
    moveMode moveType = moveCenter;
    // Printable area left by the current margins, the whole sheet, and the printable area
    // with the printer's own margins (what "Reset margins" restores, where posters print).
    Detail::RectT<int> pageRect{0, 0, 2100, 2700};
    Detail::RectT<int> paperRect{0, 0, 2100, 2700};
    Detail::RectT<int> defaultPageRect{0, 0, 2100, 2700};
    int resolution = 100;
    int paperSize = 0;
    int orientation = 0;
    double scale = 1.0;
    Detail::PointT<double> offset{0.0, 0.0};
    bool frame = false;
    QColor frameColor{Qt::black};
    // 0.5 cm.
    double frameSize = 5.0 / 25.4;
    QColor bgColor{Qt::white};
    int copies = 1;
    int copiesHor = 1;
    int copiesVert = 1;
    double space = 0.0;
    Detail::SizeT<double> imageSize{0.0, 0.0};
    bool glue = false;
    // 2 cm.
    double glueSize = 20.0 / 25.4;
    int posterPages = 1;
    int posterHor = 1;
    int posterVert = 1;
    bool cutLines = false;
    bool pageNumbers = false;
};

// One poster page in inches: its share of the printable area, the unframed and the framed
// image clipped to that share, and the area cut marks and page numbers may use.
struct tPosterData {
    Detail::RectT<double> pageArea;
    Detail::RectT<double> imageArea;
    Detail::RectT<double> frameArea;
    Detail::RectT<double> cutArea;
};

// The scale that is printed, rounded to single precision. Fit mode with an image of size 0
// returns `scale`.
double GetActualScale(const tPrintParams& params);
// The whole grid of framed copies (one framed image in poster mode).
Detail::SizeT<double> GetTotalPrintGridSize(const tPrintParams& params, const Detail::SizeT<double>& copySize);
// Top-left corner of a block of the given size placed on the area by the placement mode.
Detail::PointT<double> CalculateOffset(const tPrintParams& params, const Detail::RectT<double>& area,
                                       const Detail::SizeT<double>& size);
// The printable page size, or with glue the step from one poster page to the next.
Detail::SizeT<double> GetPosterPageSize(const tPrintParams& params, bool withGlue);
// The poster's size: printable widths and heights joined, or with `sheets` the sheets side by side.
Detail::SizeT<double> CalculatePosterSize(const tPrintParams& params, bool sheets);
tPosterData GetPosterData(const tPrintParams& params, int column, int row, const Detail::SizeT<double>& pageSize,
                          const Detail::SizeT<double>& stepSize, const Detail::SizeT<double>& copySize,
                          const Detail::PointT<double>& position, bool local);
// Cut marks around the framed image `image` inside `area`, as pairs of points.
void GetCutLines(std::vector<Detail::PointT<double>>& lines, const Detail::RectT<double>& image,
                 const Detail::RectT<double>& area, const Detail::PointT<double>& gap);
// A small white image with `text` in dark grey, about `pixelSize` pixels high; false when
// the size is below 1, or the text at `position` would not show inside non-empty `bounds`.
bool ConstructPageNumberImage(QImage& image, int pixelSize, const QString& text, const Detail::RectT<double>& bounds,
                              const Detail::PointT<double>& position);

} // namespace Tavno
