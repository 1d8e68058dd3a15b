/*
 * Turns placement parameters into a pair of matrices and maps points and rectangles between
 * contents and image. UpdateMatrices builds forward from pivot, scale, shear, rotation and
 * translation, then inverts it; the mapping methods read just these matrices, so they give stale
 * results after a parameter is changed without that call. PivotInImage works from the parameters
 * instead, which lets ContentsResize use it before the matrices exist. Factors within the
 * tolerance of identity are left out throughout.
 */
#include "document/DocXForm.h"

#include <algorithm>
#include <cmath>

namespace Tavno::Document {

using Detail::PointT;
using Detail::RectT;
using Detail::SizeT;
using Matrix = tAffineTransform<double>;

namespace {

// The single-precision 1e-6, widened: the tolerance of every comparison here.
const double kTolerance = double(1e-6f);
// pi / 180 in single precision.
const double kDegToRad = double(0.017453292519943295f);
// Double precision, unlike kDegToRad, so the two are not exact reciprocals. The shear functions
// use this one in both directions and therefore round-trip.
const double kRadToDeg = 57.29577951308232;

bool near(double a, double b)
{
    return std::fabs(a - b) <= kTolerance;
}

Matrix scaleMatrix(double sx, double sy)
{
    Matrix m;
    m.m[0] = sx;
    m.m[4] = sy;
    return m;
}

Matrix shearMatrix(double shx, double shy)
{
    Matrix m;
    m.m[1] = shy;
    m.m[3] = shx;
    return m;
}

Matrix rotationMatrix(float angle)
{
    const double a = double(angle) * kDegToRad;
    const double c = std::cos(a), s = std::sin(a);
    Matrix m;
    m.m[0] = c;
    m.m[1] = s;
    m.m[3] = -s;
    m.m[4] = c;
    return m;
}

bool skipRotation(const sDocXForm& x)
{
    // The angle is not reduced modulo 360, so a full turn still counts as a rotation.
    return std::fabs(double(x.angle)) <= kTolerance;
}
bool skipShear(const sDocXForm& x)
{
    return std::fabs(x.shear.x) <= kTolerance && std::fabs(x.shear.y) <= kTolerance;
}
bool skipScale(const sDocXForm& x)
{
    return near(x.scale.x, 1) && near(x.scale.y, 1);
}

// S * H * R with the identity factors left out.
Matrix linearPart(const sDocXForm& x)
{
    Matrix a;
    if (!skipRotation(x))
        a = rotationMatrix(x.angle);
    if (!skipShear(x))
        a = shearMatrix(x.shear.x, x.shear.y) * a;
    if (!skipScale(x))
        a = scaleMatrix(x.scale.x, x.scale.y) * a;
    return a;
}

} // namespace

bool sDocXForm::IsEmpty() const
{
    // Area decides first: (-10, -10, -5, -5) is not empty although its right and bottom are
    // negative.
    if (contents.right > contents.left && contents.bottom > contents.top)
        return false;
    return contents.right < 0 || contents.bottom < 0;
}

bool sDocXForm::IsPureTranslation() const
{
    return skipRotation(*this) && skipScale(*this) && skipShear(*this);
}

void sDocXForm::SetEmpty()
{
    *this = sDocXForm();
}

void sDocXForm::Set(const sDocXForm& other)
{
    *this = other;
}

void sDocXForm::Set(const PointT<int>& position, const SizeT<int>& size)
{
    // Reset before ContentsResize, whose bounding box depends on these three.
    angle = 0;
    scale = {1, 1};
    shear = {0, 0};
    ContentsResize(position, size);
}

void sDocXForm::ContentsResize(const PointT<int>& position, const SizeT<int>& size)
{
    contents = RectT<int>(position, size);
    // Contents and pivot must be set before PivotInImage, which reads both. Unrotated, position
    // (10, 20) and size 100 x 50 give pivot (50, 25) and translation (60, 45), so contents (0, 0)
    // lands on (10, 20).
    pivot = {size.width * 0.5, size.height * 0.5};
    const PointT<double> p = PivotInImage();
    translation = {position.x + p.x, position.y + p.y};
    UpdateMatrices();
}

void sDocXForm::UpdateMatrices()
{
    // Built from the last step to the first, each new factor multiplied on the left. A point is
    // thus moved by -pivot, scaled, sheared, rotated and finally translated, which puts the pivot
    // exactly at translation. Changing the order changes the result whenever scale, shear and
    // rotation are combined.
    Matrix m = Matrix::translation(translation.x, translation.y);
    if (!skipRotation(*this))
        m = rotationMatrix(angle) * m;
    if (!skipShear(*this))
        m = shearMatrix(shear.x, shear.y) * m;
    if (!skipScale(*this))
        m = scaleMatrix(scale.x, scale.y) * m;
    m = Matrix::translation(-pivot.x, -pivot.y) * m;
    // The fresh matrix would lose these two words, so they are carried over before forward is
    // overwritten.
    m.word0 = forward.word0;
    m.word1 = forward.word1;
    forward = m;
    inverse = forward.inverted();
}

PointT<double> sDocXForm::PivotInImage() const
{
    if (IsEmpty())
        return {0, 0};
    if (IsPureTranslation())
        return pivot;
    // Maps the corners relative to the pivot; the negated minimum is the pivot's distance from the
    // box's left-top. For 100 x 50 contents turned by 90 degrees about (50, 25), the corners span
    // -25..25 by -50..50, giving (25, 50). Corners start at 0, not at contents.left, because
    // contents coordinates are local to the rectangle.
    const Matrix a = Matrix::translation(-pivot.x, -pivot.y) * linearPart(*this);
    const double w = contents.width(), h = contents.height();
    const double xs[4] = {0, w, 0, w};
    const double ys[4] = {0, 0, h, h};
    double minX = a.mapX(xs[0], ys[0]), minY = a.mapY(xs[0], ys[0]);
    for (int i = 1; i < 4; ++i) {
        minX = std::min(minX, a.mapX(xs[i], ys[i]));
        minY = std::min(minY, a.mapY(xs[i], ys[i]));
    }
    return {-minX, -minY};
}

PointT<double> sDocXForm::InImageOffsetLT() const
{
    // The image position of the bounding box's left-top corner, which after ContentsResize is the
    // position passed to it.
    const PointT<double> p = PivotInImage();
    return {translation.x - p.x, translation.y - p.y};
}

void sDocXForm::Inverse()
{
    if (IsEmpty())
        return;
    // Combining a placement with its reversed copy cancels out: angles, shears, translations and
    // pivots sum to 0 and scales multiply to 1, up to rounding. The contents rectangle stays as it
    // is.
    angle = -angle;
    scale = {1 / scale.x, 1 / scale.y};
    shear = {-shear.x, -shear.y};
    translation = {-translation.x, -translation.y};
    pivot = {-pivot.x, -pivot.y};
}

void sDocXForm::Combine(const sDocXForm& other)
{
    // Two pure translations skip this, so leftovers below the tolerance do not add up over many
    // calls.
    if (!(IsPureTranslation() && other.IsPureTranslation())) {
        angle += other.angle;
        scale = {scale.x * other.scale.x, scale.y * other.scale.y};
        shear = {shear.x + other.shear.x, shear.y + other.shear.y};
    }
    translation = {translation.x + other.translation.x, translation.y + other.translation.y};
    pivot = {pivot.x + other.pivot.x, pivot.y + other.pivot.y};
}

bool sDocXForm::operator==(const sDocXForm& o) const
{
    return contents == o.contents && near(pivot.x, o.pivot.x) && near(pivot.y, o.pivot.y) &&
           std::fabs(angle - o.angle) <= 1e-6f && near(scale.x, o.scale.x) && near(scale.y, o.scale.y) &&
           near(shear.x, o.shear.x) && near(shear.y, o.shear.y) && near(translation.x, o.translation.x) &&
           near(translation.y, o.translation.y);
}

PointT<double> sDocXForm::ContentsToImage(const PointT<double>& p) const
{
    return {forward.mapX(p.x, p.y), forward.mapY(p.x, p.y)};
}

PointT<int> sDocXForm::ContentsToImage(const PointT<int>& p) const
{
    const PointT<double> d = ContentsToImage(PointT<double>(p.x, p.y));
    return {int(std::trunc(d.x)), int(std::trunc(d.y))};
}

RectT<double> sDocXForm::ContentsToImage(const RectT<double>& r) const
{
    const double xs[4] = {r.left, r.right, r.right, r.left};
    const double ys[4] = {r.top, r.top, r.bottom, r.bottom};
    // The box starts at a mapped corner rather than at zero, which would stretch it to the image
    // origin. Any corner can become an extreme under rotation or negative scale, so all four are
    // visited.
    PointT<double> p = ContentsToImage(PointT<double>(xs[0], ys[0]));
    RectT<double> out(p.x, p.y, p.x, p.y);
    for (int i = 1; i < 4; ++i) {
        p = ContentsToImage(PointT<double>(xs[i], ys[i]));
        out.left = std::min(out.left, p.x);
        out.top = std::min(out.top, p.y);
        out.right = std::max(out.right, p.x);
        out.bottom = std::max(out.bottom, p.y);
    }
    return out;
}

PointT<double> sDocXForm::ImageToContents(const PointT<double>& p) const
{
    return {inverse.mapX(p.x, p.y), inverse.mapY(p.x, p.y)};
}

PointT<int> sDocXForm::ImageToContents(const PointT<int>& p) const
{
    const PointT<double> d = ImageToContents(PointT<double>(p.x, p.y));
    return {int(std::trunc(d.x)), int(std::trunc(d.y))};
}

void sDocXForm::Flip(bool horizontal)
{
    // Mirrors the result in image space about the pivot, which stays in place. Moving a mirror
    // from after the rotation to before the shear reverses the signs of angle and shear, so all
    // three changes belong together: a horizontal flip at 30 degrees gives -30 and a negated
    // scale.x.
    if (horizontal)
        scale.x = -scale.x;
    else
        scale.y = -scale.y;
    angle = -angle;
    shear = {-shear.x, -shear.y};
    UpdateMatrices();
}

void sDocXForm::ChangePivot(const PointT<double>& p)
{
    if (near(p.x, pivot.x) && near(p.y, pivot.y))
        return;
    if (IsPureTranslation()) {
        // With pivot (50, 25) and translation (60, 45), a new pivot of (0, 0) gives translation
        // (10, 20); the offset between contents and image is unchanged.
        translation = {translation.x + (p.x - pivot.x), translation.y + (p.y - pivot.y)};
    } else {
        // Row three of (T(-p) A)^-1 times the forward matrix is the image of p.
        translation = ContentsToImage(p);
    }
    // Assigned after translation, which is computed from the old pivot or the old matrix.
    pivot = p;
    UpdateMatrices();
}

PointT<double> sDocXForm::ShearToAngles() const
{
    const double w = contents.width(), h = contents.height();
    if (!(w > 0 && h > 0))
        return {0, 0};
    // The height cancels out, leaving atan(|scale.y / scale.x| * shear.x): scale (2, 1) with
    // shear.x 2 gives 45 degrees. The absolute value keeps a flip from changing the angle's sign.
    const double x = std::atan(std::fabs(scale.y * h / scale.x) * shear.x / h);
    const double y = std::atan(shear.y * std::fabs(w * scale.x / scale.y) / w);
    return {x * kRadToDeg, y * kRadToDeg};
}

PointT<double> sDocXForm::AnglesToShear(const PointT<double>& angles) const
{
    const double w = contents.width(), h = contents.height();
    // Undoes ShearToAngles for the same scale: 45 degrees at scale (2, 1) gives shear.x 2 again.
    return {std::tan(angles.x / kRadToDeg) * h / std::fabs(h * scale.y / scale.x),
            std::tan(angles.y / kRadToDeg) * w / std::fabs(w * scale.x / scale.y)};
}

PointT<double> ShearSidesToAngles(const PointT<double>& sides, const SizeT<int>& size)
{
    if (!(size.width > 0 && size.height > 0))
        return {0, 0};
    // A horizontal displacement is measured against the height and a vertical one against the
    // width: 50 across a height of 50 is 45 degrees.
    return {std::atan(sides.x / size.height) * kRadToDeg, std::atan(sides.y / size.width) * kRadToDeg};
}

PointT<double> ShearAnglesToSides(const PointT<double>& angles, const SizeT<int>& size)
{
    return {std::tan(angles.x / kRadToDeg) * size.height, std::tan(angles.y / kRadToDeg) * size.width};
}

} // namespace Tavno::Document
