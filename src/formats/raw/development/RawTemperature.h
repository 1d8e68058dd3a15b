#pragma once

#include <utility>

namespace Tavno::Document::FileFormat {

// Correlated colour temperature (kelvin) and tint of a chromaticity by Robertson's isotemperature
// lines. The tint is the distance from the Planckian locus along the isotemperature line in CIE
// 1960 (u, v) units times -3000: positive on the side of larger v (daylight whites). Users make
// it with both values 0 and fill it with Set_xy_coord.
struct RawTemperature {
    double temperature = 0.0;
    double tint = 0.0;

    // Chromaticities bluer than the 10-mired line give 100000 K, redder than the 600-mired line
    // 1666.67 K.
    void Set_xy_coord(const std::pair<double, double>& xy);
    // The chromaticity of the stored temperature (above 0) and tint; beyond 600 mired the last
    // segment is extended.
    std::pair<double, double> Get_xy_coord() const;
};

} // namespace Tavno::Document::FileFormat
