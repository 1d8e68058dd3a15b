#pragma once

// Rasterises a selection shape into an 8-bit working mask and merges the mask into a selection
// raster. The shape selection tools run the fills and the feather on their job thread; the
// merge runs on the GUI thread inside the open history step.
//
// Fills write only inside the mask (clipped to its size) and record what they wrote in
// filledRect (empty when nothing was written). feather and antialias are copied in when a job
// is handed over, so a panel change during a job does not reach it.

#include "core/datachannel/DataChannel.h"
#include "core/geometry/Point.h"
#include "core/geometry/Rect.h"

#include <cstdint>
#include <vector>

namespace Tavno {

namespace DataStorage {
class ProgressData;
}

class ShapeRasterizer {
public:
    // The mask is 8-bit and zero before a fill; it must outlive the object.
    explicit ShapeRasterizer(DataStorage::DataChannel* mask);

    int feather = 0;
    bool antialias = false;
    // Rectangle: one step. Ellipse: one step per 64 x 64 tile over its pixel rectangle.
    // Outline: a nested stage of four parts weighted 0.1 (one step per point), 0.5 (the
    // flood), 0.05 (the interior) and 0.35 (antialiasing, one step per point and a last one).
    DataStorage::ProgressData* progress = nullptr;
    Detail::RectT<int> filledRect;

    // Pixels [trunc(left), trunc(right + 0.5)) x [trunc(top), trunc(bottom + 0.5)).
    static Detail::RectT<int> pixelRect(const Detail::RectT<double>& r);

    void FillRect(const Detail::RectT<double>& r);
    // The ellipse inscribed in r (unclipped), over pixelRect(r).
    void FillEllipse(const Detail::RectT<double>& r);
    // A closed outline (last point equals first) and everything it encloses, self-crossings
    // included. Returns false when the outline lies too far out or is too long to be held
    // (nothing written); memory follows the outline's length and the image, not its box.
    bool FillPolylines(const std::vector<Detail::PointT<double>>& points);
    // Blurs filledRect grown by 3 * feather with the extended-box blur of deviation feather;
    // outside the mask the blur sees unselected pixels. filledRect becomes the grown box.
    void Feather();

    // Merges the mask's part over filled (image coordinates) into raster lying at rasterOffset.
    // mode 0 or !combine: copy; 1 union a + b - ab; 2 a(1 - b); 3 first clears oldBounds
    // minus filled (both image coordinates), then min(a, b).
    static void Merge(DataStorage::DataChannel& raster, const Detail::PointT<int>& rasterOffset,
                      const DataStorage::DataChannel& mask, const Detail::RectT<int>& filled, int mode,
                      bool combine, const Detail::RectT<int>& oldBounds);

private:
    void estimate(int n) const;
    void stage(double weight, int n) const;
    bool cancelled() const;
    void step() const;

    DataStorage::DataChannel* mask_;
};

} // namespace Tavno
