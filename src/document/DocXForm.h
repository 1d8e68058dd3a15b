#pragma once

#include "core/geometry/Point.h"
#include "core/geometry/Rect.h"
#include "core/geometry/Size.h"
#include "core/geometry/AffineTransform.h"

namespace Tavno::Document {

// How a piece of document contents (layer pixels, a mask, a selection raster) is placed in the
// image: the untransformed contents rectangle, a pivot inside it (contents coordinates), a
// rotation in degrees, a scale and a shear per axis, and the image position of the pivot. The
// parameters are authoritative; the forward (contents to image) and inverse matrices are
// derived from them by UpdateMatrices. A plain value: any thread may copy it.
struct sDocXForm {
    Detail::RectT<int> contents{0, 0, -1, -1};
    Detail::PointT<double> pivot{0, 0};
    float angle = 0;
    Detail::PointT<double> scale{1, 1};
    Detail::PointT<double> shear{0, 0};
    Detail::PointT<double> translation{0, 0};
    tAffineTransform<double> forward;
    tAffineTransform<double> inverse;

    sDocXForm() = default;

    // No area, and the right or the bottom negative: the default (0, 0, -1, -1) is empty, a
    // zero-area rectangle at non-negative coordinates is not.
    bool IsEmpty() const;
    void SetEmpty();
    void Set(const sDocXForm& other);
    // No rotation, scale or shear; contents point (x, y) maps to (x, y) + position.
    void Set(const Detail::PointT<int>& position, const Detail::SizeT<int>& size);
    // New contents rectangle at position, pivot at its centre, rotation, scale and shear kept;
    // the transformed bounding box's left-top corner lands on position.
    void ContentsResize(const Detail::PointT<int>& position, const Detail::SizeT<int>& size);
    void UpdateMatrices();
    // Parameter-wise reversal and accumulation; neither recomputes the matrices.
    void Inverse();
    void Combine(const sDocXForm& other);
    // Contents rectangles exactly, the parameters within 1e-6; matrices are not compared.
    bool operator==(const sDocXForm& other) const;
    bool operator!=(const sDocXForm& other) const { return !(*this == other); }

    Detail::PointT<double> ContentsToImage(const Detail::PointT<double>& p) const;
    // Truncated toward zero.
    Detail::PointT<int> ContentsToImage(const Detail::PointT<int>& p) const;
    // Bounding box of the four mapped corners.
    Detail::RectT<double> ContentsToImage(const Detail::RectT<double>& r) const;
    Detail::PointT<double> ImageToContents(const Detail::PointT<double>& p) const;
    Detail::PointT<int> ImageToContents(const Detail::PointT<int>& p) const;

    void Flip(bool horizontal);
    // Moves the pivot keeping every contents point's image position (uses the current forward
    // matrix).
    void ChangePivot(const Detail::PointT<double>& newPivot);
    // Offset of the pivot's image position from the transformed bounding box's left-top.
    Detail::PointT<double> PivotInImage() const;
    Detail::PointT<double> InImageOffsetLT() const;
    Detail::PointT<double> AnglesToShear(const Detail::PointT<double>& angles) const;
    Detail::PointT<double> ShearToAngles() const;

    bool IsPureTranslation() const;
};

// Shear angles (degrees) from the displacements between opposite edges of a width x height
// box, and back.
Detail::PointT<double> ShearSidesToAngles(const Detail::PointT<double>& sides, const Detail::SizeT<int>& size);
Detail::PointT<double> ShearAnglesToSides(const Detail::PointT<double>& angles, const Detail::SizeT<int>& size);

} // namespace Tavno::Document
