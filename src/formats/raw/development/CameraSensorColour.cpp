#include "formats/raw/development/CameraSensor.h"

#include "core/matrix/MatrixOperations.h"
#include "formats/FileFormatError.h"
#include "formats/raw/development/RawChromaticity.h"
#include "formats/raw/development/RawTemperature.h"

#include <algorithm>
#include <cmath>

namespace Tavno::Document::FileFormat {

namespace {

using Matrix = Tavno::MatrixDynamic<double>;
using Size = Tavno::Detail::SizeT<int>;

// The largest colour-model matrix side: XYZ has three components, a mosaic at most four colours.
constexpr int kLargestSide = 4;

bool isEmpty(const Matrix& m)
{
    return m.width() == 0 || m.height() == 0;
}

// Weight of calibration 1 for a white point's temperature. Equal temperatures give 1 up to them
// and 0 above, without a division.
double weightOf(const std::pair<double, double>& white, double temperature1, double temperature2)
{
    RawTemperature t;
    t.Set_xy_coord(white);
    const double T = t.temperature;
    if (temperature1 >= T)
        return 1.0;
    if (T >= temperature2)
        return 0.0;
    return (1.0 / T - 1.0 / temperature2) / (1.0 / temperature1 - 1.0 / temperature2);
}

Matrix blend(const Matrix& a, const Matrix& b, double g)
{
    if (g >= 1.0)
        return a;
    if (g <= 0.0)
        return b;
    return g * a + (1.0 - g) * b;
}

// The first of the largest elements.
double largestOf(const std::vector<double>& v)
{
    double m = v.front();
    for (double e : v)
        if (e > m)
            m = e;
    return m;
}

Matrix diagonal(const std::vector<double>& v)
{
    const int n = int(v.size());
    Matrix d(Size{n, n});
    for (int i = 0; i < n; ++i)
        d.row(i)[i] = v[std::size_t(i)];
    return d;
}

// Rounded half away from zero and limited to the field's range (not a number gives 0).
template <typename T>
T roundedTo(double v, double lowest, double highest)
{
    if (!(v == v))
        return T(0);
    v = v >= 0.0 ? v + 0.5 : v - 0.5;
    v = std::clamp(v, lowest, highest);
    return static_cast<T>(v);
}

bool fitsModel(const Matrix& m)
{
    if (m.width() > kLargestSide || m.height() > kLargestSide)
        return false;
    for (std::size_t i = 0; i < m.count(); ++i)
        if (!std::isfinite(m.data()[i]))
            return false;
    return true;
}

} // namespace

void CameraSensor::CheckColourModel() const
{
    const Matrix* matrices[] = {&ColorMatrix1,       &ColorMatrix2,     &ForwardMatrix1,   &ForwardMatrix2,
                                &CameraCalibration1, &CameraCalibration2, &ReductionMatrix1, &ReductionMatrix2,
                                &AnalogBalance};
    if (ColorCount > unsigned(kLargestSide) || !std::isfinite(Temperature1) || !std::isfinite(Temperature2))
        ThrowFormatError("Damaged file!");
    for (const Matrix* m : matrices)
        if (!fitsModel(*m))
            ThrowFormatError("Damaged file!");
}

Matrix CameraSensor::FindXYZtoCamera(const std::pair<double, double>& white, Matrix* forward, Matrix* reduction,
                                     Matrix* calibration)
{
    const double g = weightOf(white, Temperature1, Temperature2);
    Matrix result;
    if (!isEmpty(ColorMatrix1))
        result = blend(ColorMatrix1, ColorMatrix2, g);
    auto pick = [g](const Matrix& a, const Matrix& b, Matrix* out) {
        if (!out)
            return;
        if (!isEmpty(a) && !isEmpty(b))
            *out = blend(a, b, g);
        else if (!isEmpty(a))
            *out = a;
        else if (!isEmpty(b))
            *out = b;
    };
    pick(ForwardMatrix1, ForwardMatrix2, forward);
    pick(ReductionMatrix1, ReductionMatrix2, reduction);
    if (calibration)
        *calibration = blend(CameraCalibration1, CameraCalibration2, g);
    return result;
}

Matrix CameraSensor::FindXYZtoCamera(const std::pair<double, double>& white, const Matrix& matrix1,
                                     const Matrix& matrix2, double temperature1, double temperature2)
{
    const double g = weightOf(white, temperature1, temperature2);
    if (isEmpty(matrix1))
        return Matrix();
    return blend(matrix1, matrix2, g);
}

void CameraSensor::SetWhiteXY(const std::pair<double, double>& white)
{
    CheckColourModel();
    Matrix forward, reduction, calibration;
    const Matrix colorMatrix = FindXYZtoCamera(white, &forward, &reduction, &calibration);

    // The camera's image of the white; its most sensitive colour gets gain 1, none more than 1000.
    std::vector<double> cameraWhite = colorMatrix * XYtoXYZ(white);
    if (ColorCount > cameraWhite.size())
        ThrowFormatError("Damaged file!");
    if (!cameraWhite.empty()) {
        const double m = largestOf(cameraWhite);
        const double scale = m == 0.0 ? 1.0 : 1.0 / m;
        for (unsigned i = 0; i < ColorCount; ++i) {
            const double v = std::clamp(cameraWhite[i] * scale, 0.001, 1.0);
            cameraWhite[i] = v;
            WhiteBalance[i] = float(1.0 / v);
        }
    }

    if (isEmpty(forward)) {
        Matrix pcsToCamera = colorMatrix * MapWhiteMatrix(PCStoXY(), white);
        const std::vector<double> p = pcsToCamera * PCStoXYZ();
        if (!p.empty()) {
            const double m = largestOf(p);
            if (m != 0.0)
                pcsToCamera = (1.0 / m) * pcsToCamera;
        }
        CameraToPCS = Tavno::Invert(pcsToCamera, reduction) * diagonal(cameraWhite);
    } else {
        const Matrix individualToReference = Tavno::Invert(AnalogBalance * calibration);
        const std::vector<double> ones(ColorCount, 1.0);
        const std::vector<double> referenceWhite = individualToReference * ones;
        CameraToPCS = forward * Tavno::Invert(diagonal(referenceWhite)) * individualToReference;
    }
}

std::pair<double, double> CameraSensor::NeutralToXY(const std::vector<double>& neutral)
{
    CheckColourModel();
    std::pair<double, double> last = PCStoXY();
    for (int pass = 0; pass < 30; ++pass) {
        const Matrix toCamera = FindXYZtoCamera(last, nullptr, nullptr, nullptr);
        std::pair<double, double> next = XYZtoXY(Tavno::Invert(toCamera) * neutral);
        const float dx = float(std::fabs(next.first - last.first));
        const float dy = float(std::fabs(next.second - last.second));
        if (dx + dy < 1e-7f)
            return next;
        // An oscillating iteration settles on the midpoint of its last two estimates.
        if (pass == 29)
            next = {(last.first + next.first) / 2.0, (last.second + next.second) / 2.0};
        last = next;
    }
    return last;
}

void CameraSensor::PreTransform()
{
    CheckColourModel();
    std::pair<double, double> white = WhiteXY;
    if (!AsShotNeutral.empty())
        white = NeutralToXY(AsShotNeutral);
    SetWhiteXY(white);

    // Temperatures beyond the 16-bit field saturate.
    RawTemperature asShot;
    asShot.Set_xy_coord(white);
    ColorTempAsShot = roundedTo<unsigned short>(asShot.temperature, 0.0, 65535.0);
    TintAsShot = roundedTo<short>(asShot.tint, -32768.0, 32767.0);

    // The automatic estimate only informs the metadata: one that does not fit the camera's
    // colours (histograms of another count) leaves the automatic temperature as it was.
    if (!AutoNeutral.empty() && AutoNeutral.size() == std::size_t(ColorMatrix1.height())) {
        RawTemperature automatic;
        automatic.Set_xy_coord(NeutralToXY(AutoNeutral));
        ColorTempAuto = roundedTo<unsigned short>(automatic.temperature, 0.0, 65535.0);
        TintAuto = roundedTo<short>(automatic.tint, -32768.0, 32767.0);
    }
}

} // namespace Tavno::Document::FileFormat
