#include "formats/raw/development/CameraSensor.h"

#include "core/pixel/PixelPlane.h"
#include "formats/FileFormatError.h"
#include "resample/ChannelScaling.h"

#include <cmath>

namespace Tavno::Document::FileFormat {

using namespace Tavno::DataStorage;

namespace {

// Pixel aspect scales come from files; a real sensor's pixels are never this far from square.
constexpr float kLargestScale = 16.0f;

bool usableScale(float s)
{
    return std::isfinite(s) && s > 0.0f && s <= kLargestScale;
}

} // namespace

void CameraSensor::AdjustToScale(PixelPlane& plane, float scaleH, float scaleV)
{
    if (!usableScale(scaleH) || !usableScale(scaleV))
        ThrowFormatError("Damaged file!");
    // In single precision, truncated.
    const float w = float(plane.width()) * scaleH + 0.5f;
    const float h = float(plane.height()) * scaleV + 0.5f;
    if (!(w >= 1.0f && h >= 1.0f && w < 2147483520.0f && h < 2147483520.0f))
        ThrowFormatError("Damaged file!");
    const Tavno::Detail::SizeT<int> size{int(w), int(h)};

    const ChannelSet channels = plane.channelSet(CF_Color | CF_AlphaMask | CF_User);
    const int type = plane.dataType();
    PixelPlane scaled(channels, type, size, plane.profile());
    for (int id : channels) {
        // Colour channels and alpha; mask, selection, extra and user channels stay empty.
        if (id >= Mask || plane.channelType(id) != type)
            continue;
        scaleData<Bicubic>(scaled.channelWriteOnly(id), plane.channelReadOnly(id), scaled.rect(), plane.rect());
    }
    plane.swap(scaled);
}

} // namespace Tavno::Document::FileFormat
