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

// The scaled size, in single precision and truncated; false for an unusable scale or a side
// outside 1 .. 2^31 - 128.
bool scaledSize(float width, float height, float scaleH, float scaleV, Tavno::Detail::SizeT<int>& size)
{
    if (!usableScale(scaleH) || !usableScale(scaleV))
        return false;
    const float w = width * scaleH + 0.5f;
    const float h = height * scaleV + 0.5f;
    if (!(w >= 1.0f && h >= 1.0f && w < 2147483520.0f && h < 2147483520.0f))
        return false;
    size = {int(w), int(h)};
    return true;
}

} // namespace

bool CameraSensor::ScaledSize(unsigned int width, unsigned int height, float scaleH, float scaleV,
                              unsigned int& scaledWidth, unsigned int& scaledHeight)
{
    if (scaleH == 1.0f && scaleV == 1.0f) {
        scaledWidth = width;
        scaledHeight = height;
        return true;
    }
    Tavno::Detail::SizeT<int> size;
    if (!scaledSize(float(width), float(height), scaleH, scaleV, size))
        return false;
    scaledWidth = unsigned(size.width);
    scaledHeight = unsigned(size.height);
    return true;
}

void CameraSensor::AdjustToScale(PixelPlane& plane, float scaleH, float scaleV)
{
    Tavno::Detail::SizeT<int> size;
    if (!scaledSize(float(plane.width()), float(plane.height()), scaleH, scaleV, size))
        ThrowFormatError("Damaged file!");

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
