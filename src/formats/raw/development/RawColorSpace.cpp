#include "formats/raw/development/RawColorSpace.h"

#include "core/matrix/MatrixOperations.h"
#include "formats/raw/development/RawChromaticity.h"

#include <algorithm>

namespace Tavno::Document::FileFormat {

namespace {

Tavno::MatrixDynamic<double> primaries(const double (&rows)[9])
{
    Tavno::MatrixDynamic<double> m(Tavno::Detail::SizeT<int>{3, 3});
    std::copy(rows, rows + 9, m.data());
    return m;
}

} // namespace

void RawColorSpace::SetMatrixToPCS(const Tavno::MatrixDynamic<double>& m)
{
    const std::vector<double> white = m * std::vector<double>{1.0, 1.0, 1.0};
    const std::vector<double> pcs = PCStoXYZ();
    Tavno::MatrixDynamic<double> scaled(m);
    for (int k = 0; k < 3; ++k) {
        const double s = pcs[std::size_t(k)] / white[std::size_t(k)];
        double* row = scaled.row(k);
        for (int c = 0; c < scaled.width(); ++c)
            row[c] = row[c] * s;
    }
    MatrixToPCS = scaled;
    MatrixFromPCS = Tavno::Invert(MatrixToPCS);
}

ColorSpace_ProPhoto::ColorSpace_ProPhoto()
{
    static const double kRows[9] = {0.7977, 0.1352, 0.0313, 0.2880, 0.7119, 0.0001, 0.0, 0.0, 0.8249};
    SetMatrixToPCS(primaries(kRows));
}

const ColorSpace_ProPhoto& ColorSpace_ProPhoto::Get()
{
    static const ColorSpace_ProPhoto space;
    return space;
}

ColorSpace_sRGB::ColorSpace_sRGB()
{
    static const double kRows[9] = {0.4361, 0.3851, 0.1431, 0.2225, 0.7169, 0.0606, 0.0139, 0.0971, 0.7141};
    SetMatrixToPCS(primaries(kRows));
}

const ColorSpace_sRGB& ColorSpace_sRGB::Get()
{
    static const ColorSpace_sRGB space;
    return space;
}

} // namespace Tavno::Document::FileFormat
