#pragma once

#include "formats/raw/readers/dng/DngFileStruct.h"

namespace Tavno::Document::FileFormat {

// A DNG hue/saturation/value map over the Red, Green and Blue float channels of a plane: each
// pixel's hue is shifted and its saturation and value scaled by the map's entry for its
// colour, interpolated between the divisions (hue wraps from the last division to the first).
class ProcessingHueSatMap {
public:
    // H hue, S saturation and V value divisions; the table holds H x S x max(V, 1) entries,
    // value divisions outermost. A map with H < 1, S < 2 or a shorter table is not usable.
    ProcessingHueSatMap(unsigned int hueDivisions, unsigned int satDivisions, unsigned int valDivisions,
                        const std::vector<DngFileStruct::HSBModify>& table);

    bool Usable() const { return usable_; }
    // One pixel in place; NaN components pass unchanged.
    void processPixel(float& r, float& g, float& b) const;
    // The whole plane, bands of tile rows over the task scheduler.
    void Run(Tavno::DataStorage::PixelPlane& plane) const;

private:
    const DngFileStruct::HSBModify& entry(int index) const { return table_[std::size_t(index)]; }

    unsigned int m_HueDivisions, m_SatDivisions, m_ValDivisions;
    float m_HueScale, m_SatScale, m_ValScale;
    int m_HueLast, m_SatLast, m_ValLast;
    int m_HueStep, m_ValStep;
    const std::vector<DngFileStruct::HSBModify>& table_;
    bool usable_ = false;
};

} // namespace Tavno::Document::FileFormat
