// The print panel's layout controls: scale and size, placement, the print mode, copies per
// page, the poster grid and its glue, the marks, the frame and the background. Each slot
// leaves the record alone when its control shows the stored value, so that rewriting every
// control from the record never loops.

#include "print/PrintFilterCore.h"

#include "widgets/colorButton.h"

#include "ui_PrintFilterCore.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>

#include <cmath>

namespace Tavno {

// Writes a scale, given as a fraction, into the three size boxes: 1.0 shows as 100 percent. The
// show flags let a caller leave out the box being typed in, so its text is not rewritten under the
// user. The boxes alone change here; storing the scale in params is up to the caller.
void PrintFilterCore::SetScale(double scale, bool showScale, bool showWidth, bool showHeight) const
{
    if (!panel)
        return;
    Ui_PrintFilterCore& ui = *form;
    // Without the blockers, setting one box would emit valueChanged and run its slot, which would
    // derive the scale again from a rounded display value.
    const QSignalBlocker b1(ui.spinBoxScale), b2(ui.spinBoxWidth), b3(ui.spinBoxHeight);
    const double f = UnitFactor();
    if (showScale)
        ui.spinBoxScale->setValue(scale * 100.0);
    if (showWidth)
        ui.spinBoxWidth->setValue(scale * params.imageSize.width * f);
    if (showHeight)
        ui.spinBoxHeight->setValue(scale * params.imageSize.height * f);
}

// Brings the controls in line with a placement mode without changing params. In fit mode the scale
// follows from the page count, so the size boxes are locked and the poster page box opens. In
// other modes the count follows from the scale, and the locks are the other way round.
void PrintFilterCore::SetUiMode(tPrintParams::moveMode m) const
{
    if (!panel)
        return;
    Ui_PrintFilterCore& ui = *form;
    const bool fit = m == tPrintParams::moveFit;
    {
        const QSignalBlocker b1(ui.checkFit), b2(ui.checkAllocate);
        ui.checkFit->setChecked(fit);
        ui.checkAllocate->setChecked(fit);
    }
    ui.spinBoxScale->setEnabled(!fit);
    ui.spinBoxWidth->setEnabled(!fit);
    ui.spinBoxHeight->setEnabled(!fit);
    ui.spinBoxPosterPages->setEnabled(fit);
    QToolButton* const moves[9] = {ui.btnMove_1, ui.btnMove_2, ui.btnMove_3, ui.btnMove_4, ui.btnMove_5,
                                   ui.btnMove_6, ui.btnMove_7, ui.btnMove_8, ui.btnMove_9};
    // The mode's distance from moveTopLeft is the button index, so the nine anchors must stay
    // consecutive in the enum and in the order of this array. setChecked does not emit clicked, so
    // on_btnMove_clicked is not set off.
    if (m >= tPrintParams::moveTopLeft && m <= tPrintParams::moveBottomRight)
        moves[m - tPrintParams::moveTopLeft]->setChecked(true);
}

void PrintFilterCore::OnSpinBoxScaleChanged(double value)
{
    // Zero would shrink the image to nothing, so it is ignored and the last scale stays in force.
    if (value == 0.0)
        return;
    params.scale = value * 0.01;
    SetScale(params.scale, false, true, true);
    UpdatePosterPages(false, true);
}

void PrintFilterCore::OnSpinBoxWidthChanged(double value)
{
    if (value == 0.0 || params.imageSize.width <= 0.0)
        return;
    // imageSize is in inches and UnitFactor converts inches to the shown unit. With an image 5
    // inches wide and a factor of 2.54, entering 25.4 gives 25.4 / 12.7, a scale of 2. The guard
    // above keeps this divisor from being zero for an empty image.
    params.scale = value / (params.imageSize.width * UnitFactor());
    SetScale(params.scale, true, false, true);
    UpdatePosterPages(false, true);
}

void PrintFilterCore::OnSpinBoxHeightChanged(double value)
{
    if (value == 0.0 || params.imageSize.height <= 0.0)
        return;
    params.scale = value / (params.imageSize.height * UnitFactor());
    SetScale(params.scale, true, true, false);
    UpdatePosterPages(false, true);
}

void PrintFilterCore::OnScaleChanged(double scale)
{
    params.scale = scale;
    SetScale(params.scale, true, true, true);
}

// Takes an offset from a manual move. The first such move also leaves the anchored or fit mode;
// later ones find moveFree already set and just store the offset.
void PrintFilterCore::OnUserMove(const DPoint& offset)
{
    params.offset = offset;
    if (params.moveType == tPrintParams::moveFree)
        return;
    // This has to be tested before moveType is overwritten below, because savedScale belongs to
    // the time before fit was entered.
    if (params.moveType == tPrintParams::moveFit)
        SetScale(savedScale, true, true, true);
    params.moveType = tPrintParams::moveFree;
    SetUiMode(tPrintParams::moveFree);
    UpdatePosterPages(false, true);
    placementTool.SetMode(tPrintParams::moveFree);
}

void PrintFilterCore::on_btnMove_clicked()
{
    // sender() is null when the slot is called directly and not by a signal. The button carries
    // its mode as an integer in the dynamic property "mode".
    const QObject* button = sender();
    if (!button)
        return;
    SetMode(tPrintParams::moveMode(button->property("mode").toInt()));
}

// Clearing the box goes back to the anchor last used, which SetMode keeps in lastAnchor.
void PrintFilterCore::OnFitChecked(int state)
{
    SetMode(state == Qt::Checked ? tPrintParams::moveFit : lastAnchor);
    UpdatePosterPages(false, true);
}

// Switches the placement mode and passes it to the controls, the poster grid and the placement
// tool, in that order. Asking for the current mode does nothing, which also keeps savedScale from
// being overwritten when fit is chosen twice.
void PrintFilterCore::SetMode(tPrintParams::moveMode m)
{
    if (params.moveType == m)
        return;
    if (params.moveType == tPrintParams::moveFit)
        SetScale(savedScale, true, true, true);
    params.moveType = m;
    // The scale in use on entering fit is kept here, so that leaving fit can show it again.
    if (m == tPrintParams::moveFit)
        savedScale = params.scale;
    if (m >= tPrintParams::moveTopLeft)
        lastAnchor = m;
    SetUiMode(m);
    UpdatePosterPages(false, true);
    placementTool.SetMode(m);
}

void PrintFilterCore::OnTabChanged(int index)
{
    // The tab index is cast straight to the print mode, so the tabs must stand in the order of the
    // enum.
    params.printType = tPrintParams::printMode(index);
    placementTool.SetPrintMode(params.printType);
    // A freely placed image does not carry over to the poster tab: it is turned to fit, with the
    // scale saved as SetMode would do.
    if (params.moveType == tPrintParams::moveFree && params.printType == tPrintParams::printPoster) {
        params.moveType = tPrintParams::moveFit;
        savedScale = params.scale;
        SetUiMode(tPrintParams::moveFit);
        UpdatePosterPages(false, true);
        placementTool.SetMode(tPrintParams::moveFit);
    }
    UpdatePosterPages(false, false);
}

// Finds a grid that holds n copies. A grid with enough cells is kept, so 5 copies in a 2 by 3 grid
// leave it alone and one cell spare; a smaller one is worked out anew from the shapes of page and
// image.
void PrintFilterCore::OnSpinBoxCopiesChanged(int n)
{
    if (!panel)
        return;
    int h = form->spinHor->value(), v = form->spinVert->value();
    if (h * v < n) {
        const double a = double(params.pageRect.width()) / params.pageRect.height();
        const double b = params.imageSize.height > 0.0 ? params.imageSize.width / params.imageSize.height : 1.0;
        const double q = b / a;
        // Columns are chosen so that cells come close to the image's shape. For n = 6, a page
        // ratio of 0.8 and an image ratio of 1.6, q is 2, sqrt(3) is about 1.73 and c becomes 2.
        // The integer division below then rounds up to 3 rows.
        int c = int(std::floor(std::sqrt(n / q) + 0.5));
        c = std::max(c, h);
        const int r = (n - 1) / c + 1;
        if (v > r)
            c = std::max(c, (n - 1) / v + 1);
        {
            // Blocked because the column and row slots would each set the copy count to the
            // product of the boxes, replacing the n that was asked for.
            const QSignalBlocker b1(form->spinHor), b2(form->spinVert);
            form->spinHor->setValue(c);
            form->spinVert->setValue(r);
        }
        h = c;
        v = r;
    }
    params.copiesVert = v;
    params.copiesHor = h;
    params.copies = n;
    placementTool.SetParams(params, true, true);
    ParamsToUI();
}

void PrintFilterCore::OnSpinBoxHorChanged(int columns)
{
    if (!panel)
        return;
    params.copiesHor = columns;
    params.copies = columns * form->spinVert->value();
    {
        // Here the count follows from the grid: 3 columns by 4 rows give 12. The blocker stops
        // OnSpinBoxCopiesChanged from running in turn on that number.
        const QSignalBlocker blocker(form->spinCopies);
        form->spinCopies->setValue(params.copies);
    }
    placementTool.SetParams(params, true, true);
    ParamsToUI();
}

void PrintFilterCore::OnSpinBoxVertChanged(int rows)
{
    if (!panel)
        return;
    params.copiesVert = rows;
    params.copies = form->spinHor->value() * rows;
    {
        const QSignalBlocker blocker(form->spinCopies);
        form->spinCopies->setValue(params.copies);
    }
    placementTool.SetParams(params, true, true);
    ParamsToUI();
}

void PrintFilterCore::OnSpinBoxSpaceChanged(double value)
{
    // Lengths are stored in inches, so switching the shown unit does not alter them.
    params.space = value / UnitFactor();
    placementTool.SetParams(params, true, false);
    ParamsToUI();
}

void PrintFilterCore::OnPosterPagesChanged(int pages)
{
    if (pages == params.posterPages)
        return;
    params.posterPages = pages;
    UpdatePosterPages(false, true);
}

void PrintFilterCore::OnGlueChecked(int state)
{
    const bool on = state == Qt::Checked;
    if (on == params.glue)
        return;
    params.glue = on;
    UpdatePosterPages(false, true);
}

void PrintFilterCore::OnPosterGlueChanged(double value)
{
    const double inches = value / UnitFactor();
    if (inches == params.glueSize)
        return;
    params.glueSize = inches;
    UpdatePosterPages(false, true);
}

void PrintFilterCore::OnCutLinesChecked(int state)
{
    const bool on = state == Qt::Checked;
    if (on == params.cutLines)
        return;
    params.cutLines = on;
    if (on)
        ApplyMarginForMarks();
    else
        UpdatePosterPages(false, true);
    placementTool.SetParams(params, true, false);
}

void PrintFilterCore::OnPageNumbersChecked(int state)
{
    const bool on = state == Qt::Checked;
    if (on == params.pageNumbers)
        return;
    params.pageNumbers = on;
    if (on)
        ApplyMarginForMarks();
    else
        UpdatePosterPages(false, true);
    placementTool.SetParams(params, true, false);
}

void PrintFilterCore::OnFrameChecked(int state)
{
    const bool on = state == Qt::Checked;
    if (on == params.frame)
        return;
    params.frame = on;
    placementTool.SetParams(params, true, false);
    ParamsToUI();
}

void PrintFilterCore::OnFrameColorChanged(int rgba)
{
    // The colour arrives as a signed int holding the packed value, hence the cast. Alpha is forced
    // to 255, so the stored colour is opaque whatever was passed.
    QColor colour = QColor::fromRgba(QRgb(unsigned(rgba)));
    colour.setAlpha(255);
    params.frameColor = colour;
    placementTool.SetParams(params, true, false);
}

void PrintFilterCore::OnFrameSizeChanged(double value)
{
    params.frameSize = value / UnitFactor();
    // The frame takes up room on the poster, so a new width can change the number of pages.
    UpdatePosterPages(false, true);
}

void PrintFilterCore::OnBgColorChanged(int rgba)
{
    QColor colour = QColor::fromRgba(QRgb(unsigned(rgba)));
    colour.setAlpha(255);
    params.bgColor = colour;
    UpdateFrame(true, true);
    placementTool.SetParams(params, true, false);
}

// Works out the poster grid, then refreshes the controls, the page image and the frames. In fit
// mode posterPages is an upper limit and the grid is sought; otherwise the scale is given and
// posterPages is the result.
void PrintFilterCore::UpdatePosterPages(bool onlyPoster, bool keepZoom)
{
    if (params.printType == tPrintParams::printPage && onlyPoster) {
        UpdatePage(keepZoom);
        UpdateFrame(true, true);
        return;
    }
    const int oldHor = params.posterHor, oldVert = params.posterVert;
    // The frame adds its width on both sides, hence twice the size.
    const double F = params.frame ? 2.0 * params.frameSize : 0.0;
    const double W = params.imageSize.width * params.scale, H = params.imageSize.height * params.scale;
    const Detail::SizeT<double> first = GetPosterPageSize(params, false);
    const Detail::SizeT<double> step = GetPosterPageSize(params, true);
    const double fw = first.width, fh = first.height, pw = step.width, ph = step.height;
    // With no image or no usable page area the previous grid stays, and the divisions below are
    // not reached.
    if (W > 0.0 && H > 0.0 && pw > 0.0 && ph > 0.0) {
        if (params.moveType == tPrintParams::moveFit) {
            const int n = std::max(1, params.posterPages);
            params.posterHor = 1;
            double best = 0.0;
            // Tries each column count with the rows that n allows and keeps the largest image.
            // With n = 4, a 10 by 6 image, first page 8 by 8, step 7 by 7 and no frame, the scales
            // are 0.8 for one column, 1.5 for two and 1.33 for three or four, so 2 by 2 wins. On a
            // tie the fewer columns stay.
            for (int c = 1; c <= n; ++c) {
                int r = n / c;
                const double s = std::min(((c - 1) * pw + fw - F) / W, ((r - 1) * ph + fh - F) / H);
                if (W * s > best) {
                    params.posterHor = c;
                    // Drops rows the image would not reach. In the same example one column starts
                    // with 4 rows, but at scale 0.8 a single row of 8 already holds the height of
                    // 4.8, so it ends with 1.
                    while (r > 1 && ((r - 2) * ph + fh - F) / H > s)
                        --r;
                    params.posterVert = r;
                    best = W * s;
                }
            }
        } else {
            const double w = W + F, h = H + F;
            // The first page covers fw and each further one adds pw. For w = 20, fw = 8 and pw =
            // 7, ceil(12 / 7) + 1 gives 3 pages, which cover 22.
            params.posterHor = fw >= w ? 1 : int(std::ceil((w - fw) / pw)) + 1;
            params.posterVert = fh >= h ? 1 : int(std::ceil((h - fh) / ph)) + 1;
            params.posterPages = params.posterHor * params.posterVert;
        }
    }
    ParamsToUI();
    // A changed grid changes the page image's proportions or extent, so the old zoom is kept only
    // while both counts are the same.
    UpdatePage(keepZoom && oldHor == params.posterHor && oldVert == params.posterVert);
    UpdateFrame(true, true);
}

} // namespace Tavno
