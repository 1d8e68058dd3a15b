// The DNG reader's colour preparation: the white point with the map in force, and the
// conversion through ProPhoto RGB with the hue/saturation map and look table.
#include "formats/raw/readers/dng/DngFileStruct.h"

#include "core/channels/ChannelSet.h"
#include "core/matrix/MatrixOperations.h"
#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelFormat.h"
#include "core/pixel/PixelPlane.h"
#include "formats/raw/readers/dng/DngHueSatMap.h"
#include "formats/raw/development/RawTemperature.h"

#include <algorithm>

namespace Tavno::Document::FileFormat {

using namespace Tavno::DataStorage;

namespace {

// Takes the developed plane from camera colours to its final colours through ProPhoto RGB.
// PreTransform finds the temperature of the as-shot white and has InterpolateHueSatMap blend the
// two calibration maps into m_HueSatMap. Transform applies that map and then the look table while
// the plane is in ProPhoto RGB, so PreTransform has to run first for the blended map to count.
Tavno::MatrixDynamic<double> fromRows(int w, int h, const double* v)
{
    Tavno::MatrixDynamic<double> m;
    m.resize(Tavno::Detail::SizeT<int>{w, h});
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c)
            m(c, r) = v[r * w + c];
    return m;
}

} // namespace

// Gives the share of the first map, linear in 1 / temperature and held at 0 or 1 outside the two
// illuminants. With 2850 and 6500, a white of 4000 gives about 0.49; with the illuminants
// exchanged it gives about 0.51.
double DngFileStruct::HueSatWeight(double temperature, double t1, double t2)
{
    const double lo = std::min(t1, t2), hi = std::max(t1, t2);
    double w;
    if (temperature <= lo)
        w = 1.0;
    else if (temperature >= hi)
        w = 0.0;
    else
        w = (1.0 / temperature - 1.0 / hi) / (1.0 / lo - 1.0 / hi);
    return t1 > t2 ? 1.0 - w : w;
}

void DngFileStruct::PreTransform()
{
    // The white is derived from the neutral as it stands before the base class step runs.
    const std::pair<double, double> white = AsShotNeutral.empty() ? WhiteXY : NeutralToXY(AsShotNeutral);
    CameraSensor::PreTransform();
    RawTemperature asShot;
    asShot.Set_xy_coord(white);
    InterpolateHueSatMap(asShot.temperature);
}

void DngFileStruct::InterpolateHueSatMap(double temperature)
{
    const std::size_t n1 = m_HueSatMap1.size(), n2 = m_HueSatMap2.size();
    if (n1 == 0)
        return;
    const double t1 = Temperature1, t2 = Temperature2;
    // An unknown illuminant has temperature 0 and gives nothing to interpolate by, equal
    // temperatures would make the weight jump from 1 to 0, and a shorter second map would be read
    // past its end. In these cases the first map is used alone.
    if (n1 <= n2 && t1 > 0.0 && t2 > 0.0 && t1 != t2) {
        const double w = HueSatWeight(temperature, t1, t2);
        m_HueSatMap.resize(n1);
        for (std::size_t i = 0; i < n1; ++i) {
            const HSBModify& a = m_HueSatMap1[i];
            const HSBModify& b = m_HueSatMap2[i];
            m_HueSatMap[i] = HSBModify{float(double(a.hueShift) * w + double(b.hueShift) * (1.0 - w)),
                                       float(double(a.satScale) * w + double(b.satScale) * (1.0 - w)),
                                       float(double(a.valScale) * w + double(b.valScale) * (1.0 - w))};
        }
    } else {
        m_HueSatMap = m_HueSatMap1;
    }
}

void DngFileStruct::Transform(PixelPlane& plane)
{
    static const double kSpread[12] = {1, -0.25, -0.25, 1, 0.25, -0.25, 1, 0.25, 0.25, 1, -0.25, 0.25};
    static const double kYCbCr[9] = {0.299, 0.587, 0.114, -0.16874, -0.33126, 0.5, 0.5, -0.41869, -0.081313};
    const int colours = plane.channelSet(CF_Color).count();
    // Folds the way from RGB over YCbCr to four colours into the matrix, whose width goes from 4
    // to 3. Equal RGB values have Cb and Cr of about 0 and give four equal colours, so a neutral
    // stays neutral. A second call finds width 3 and skips this.
    if (colours != 4 && CameraToPCS.width() == 4) {
        CameraToPCS *= fromRows(3, 4, kSpread);
        CameraToPCS *= fromRows(3, 3, kYCbCr);
    }
    if (colours == 1) {
        // Monochrome: the gray copied into the three colours; no camera matrix, no map.
        PixelPlane rgb(ChannelSet::standardChannels(CS_RGB, true), CT_Float, plane.size());
        const PixelFormat gray(ChannelSet(1, Gray), CT_Float);
        std::vector<float> values(std::size_t(plane.width()) * std::size_t(plane.height()));
        getData(plane, plane.rect(), values.data(), unsigned(plane.width() * gray.pixelSize()), gray);
        for (int id : {int(Red), int(Green), int(Blue)}) {
            const PixelFormat one(ChannelSet(1, id), CT_Float);
            setData(rgb, rgb.rect(), values.data(), unsigned(plane.width() * one.pixelSize()), one);
        }
        plane.swap(rgb);
    } else {
        ConvertToProPhotoRGB(plane, CameraToPCS, nullptr);
        if (!m_HueSatMap.empty())
            ProcessingHueSatMap(m_HueSatMapDims[0], m_HueSatMapDims[1], m_HueSatMapDims[2], m_HueSatMap).Run(plane);
    }
    // Also reached by monochrome planes, which skip the hue and saturation map.
    if (!m_LookTable.empty())
        ProcessingHueSatMap(m_LookTableDims[0], m_LookTableDims[1], m_LookTableDims[2], m_LookTable).Run(plane);
    ConvertFromProPhotoRGB(plane, nullptr);
}

} // namespace Tavno::Document::FileFormat
