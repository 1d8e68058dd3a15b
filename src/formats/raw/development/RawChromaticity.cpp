#include "formats/raw/development/RawChromaticity.h"

#include "core/matrix/MatrixOperations.h"

#include <algorithm>

namespace Tavno::Document::FileFormat {

namespace {

using Matrix = Tavno::MatrixDynamic<double>;

Matrix bradford()
{
    static const double kCone[9] = {0.8951, 0.2664, -0.1614, -0.7502, 1.7135, 0.0367, 0.0389, -0.0685, 1.0296};
    Matrix m(Tavno::Detail::SizeT<int>{3, 3});
    std::copy(kCone, kCone + 9, m.data());
    return m;
}

} // namespace

std::pair<double, double> PCStoXY()
{
    return {0.3457, 0.3585};
}

std::vector<double> PCStoXYZ()
{
    return XYtoXYZ(PCStoXY());
}

std::vector<double> XYtoXYZ(const std::pair<double, double>& xy)
{
    double x = std::clamp(xy.first, 0.000001, 0.999999);
    double y = std::clamp(xy.second, 0.000001, 0.999999);
    if (x + y > 0.999999) {
        const double scale = 0.999999 / (x + y);
        x *= scale;
        y *= scale;
    }
    return {x / y, 1.0, (1.0 - x - y) / y};
}

std::pair<double, double> XYZtoXY(const std::vector<double>& xyz)
{
    const double X = xyz.size() > 0 ? xyz[0] : 0.0;
    const double Y = xyz.size() > 1 ? xyz[1] : 0.0;
    const double Z = xyz.size() > 2 ? xyz[2] : 0.0;
    const double s = X + Y + Z;
    if (s > 0.0)
        return {X / s, Y / s};
    return PCStoXY();
}

Matrix MapWhiteMatrix(const std::pair<double, double>& white1, const std::pair<double, double>& white2)
{
    const Matrix mb = bradford();
    std::vector<double> w1 = mb * XYtoXYZ(white1);
    std::vector<double> w2 = mb * XYtoXYZ(white2);
    for (double& v : w1)
        v = std::max(v, 0.0);
    for (double& v : w2)
        v = std::max(v, 0.0);
    Matrix ratios(Tavno::Detail::SizeT<int>{3, 3});
    for (int k = 0; k < 3; ++k)
        ratios.row(k)[k] = w1[std::size_t(k)] > 0.0 ? std::clamp(w2[std::size_t(k)] / w1[std::size_t(k)], 0.1, 10.0)
                                                    : 10.0;
    return Tavno::Invert(mb) * ratios * mb;
}

} // namespace Tavno::Document::FileFormat
