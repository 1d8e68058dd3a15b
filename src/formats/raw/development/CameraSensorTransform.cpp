#include "formats/raw/development/CameraSensor.h"

#include "core/matrix/MatrixOperations.h"
#include "core/pixel/PixelPlane.h"
#include "formats/FileFormatError.h"
#include "formats/raw/development/ProcessingABCD_RGB.h"
#include "formats/raw/development/ProcessingABC_RGB.h"
#include "formats/raw/development/RawColorSpace.h"

namespace Tavno::Document::FileFormat {

using namespace Tavno::DataStorage;

namespace {

using Matrix = Tavno::MatrixDynamic<double>;

Matrix fromRows(int rows, int columns, const double* values)
{
    Matrix m(Tavno::Detail::SizeT<int>{columns, rows});
    for (int i = 0; i < rows * columns; ++i)
        m.data()[i] = values[i];
    return m;
}

// The plane holds every channel of the set as floats.
bool holdsFloats(const PixelPlane& plane, std::initializer_list<int> ids)
{
    for (int id : ids)
        if (plane.channelType(id) != CT_Float)
            return false;
    return true;
}

void convertWith(const RawColorSpace& space, PixelPlane& plane, const Matrix& cameraToPCS, ProgressData* progress)
{
    const int n = plane.channelSet(CF_Color).count();
    if (n >= 5)
        return;
    if (n == 4 ? !holdsFloats(plane, {Green, Cyan, Magenta, Yellow}) : !holdsFloats(plane, {Red, Green, Blue}))
        ThrowFormatError("Damaged file!");
    const Matrix t = space.MatrixFromPCS * cameraToPCS;
    // One matrix column per channel read.
    if (t.width() < (n == 4 ? 4 : 3))
        throw Tavno::MatrixError("Matrix operator* error");
    if (n == 4) {
        PixelPlane rgb(ChannelSet::standardChannels(CS_RGB, true), CT_Float, plane.size());
        ProcessingABCD_RGB(rgb, plane, t).processRectImpl(plane.rect(), progress);
        plane.swap(rgb);
    } else {
        ProcessingABC_RGB(plane, t).processRectImpl(plane.rect(), progress);
    }
}

} // namespace

void CameraSensor::ConvertToRGB(PixelPlane& plane, const Matrix& cameraToPCS, ProgressData* progress)
{
    convertWith(ColorSpace_sRGB::Get(), plane, cameraToPCS, progress);
}

void CameraSensor::ConvertToProPhotoRGB(PixelPlane& plane, const Matrix& cameraToPCS, ProgressData* progress)
{
    convertWith(ColorSpace_ProPhoto::Get(), plane, cameraToPCS, progress);
}

void CameraSensor::ConvertFromProPhotoRGB(PixelPlane& plane, ProgressData* progress)
{
    if (!holdsFloats(plane, {Red, Green, Blue}))
        ThrowFormatError("Damaged file!");
    const Matrix t = ColorSpace_sRGB::Get().MatrixFromPCS * ColorSpace_ProPhoto::Get().MatrixToPCS;
    ProcessingABC_RGB(plane, t).processRectImpl(plane.rect(), progress);
}

void CameraSensor::Transform(PixelPlane& plane, Matrix matrix)
{
    // A four-colour camera developed to three channels: the channels are read as RGB, turned
    // into luma and two colour differences (BT.601, full range) and spread to four camera
    // values Y +- Cb / 4 +- Cr / 4 before the camera matrix.
    static const double kSpread[12] = {1, -0.25, -0.25, 1, 0.25, -0.25, 1, 0.25, 0.25, 1, -0.25, 0.25};
    static const double kYCbCr[9] = {0.299, 0.587, 0.114, -0.16874, -0.33126, 0.5, 0.5, -0.41869, -0.081313};
    if (plane.channelSet(CF_Color).count() != 4 && matrix.width() == 4)
        matrix = matrix * fromRows(4, 3, kSpread) * fromRows(3, 3, kYCbCr);
    ConvertToRGB(plane, matrix, nullptr);
}

} // namespace Tavno::Document::FileFormat
