#include "engine/fill/FillOperations.h"

#include "colour/ColorExchange.h"
#include "colour/Profile.h"
#include "core/channels/Channel.h"
#include "core/channels/ChannelSet.h"
#include "core/datachannel/DataChannel.h"
#include "core/pixel/PixelFormat.h"
#include "core/pixel/PixelPlane.h"
#include "core/pyramid/DataPyramid.h"
#include "engine/fill/FillByColorDP.h"
#include "engine/fill/FillByMaskValue.h"
#include "processing/DataProcessing.h"

#include <QColor>

#include <cmath>
#include <cstdint>
#include <vector>

namespace Tavno {

namespace DS = DataStorage;
using Detail::PointT;
using Detail::RectT;

namespace {

// v * full rounded half away from zero, limited to the type's range (NaN 0).
template <typename U>
U scaled(float value, float full)
{
    const float v = value * full;
    if (!(v > 0.0f))
        return U(0);
    if (v >= full)
        return U(full);
    return U(v + 0.5f);
}

// One pixel of the plane's colour channels holding the colour, converted with its profile.
std::vector<unsigned char> colourPixel(const DS::PixelPlane& plane, const DS::ColorExchange& colour,
                                       DS::PixelFormat& format)
{
    format = plane.pixelFormat(DS::CF_Color);
    std::vector<unsigned char> pixel(std::size_t(format.pixelSize() > 0 ? format.pixelSize() : 1));
    colour.ConvertTo(format, CMM::cProfile::fromBase(plane.profile()), pixel.data());
    return pixel;
}

const void* elementOf(const std::vector<unsigned char>& pixel, const DS::PixelFormat& format, int channel)
{
    return pixel.data() + format.offset(format.channelIndex(channel));
}

void fillColours(DS::PixelPlane& plane, const RectT<int>& rect, const std::vector<unsigned char>& pixel,
                 const DS::PixelFormat& format)
{
    for (int c : plane.channelSet(DS::CF_Color))
        if (format.hasChannel(c))
            plane.channelReadWrite(c)->fillRect(rect, elementOf(pixel, format, c));
}

// Whether the uniform value of a channel of that type is zero; false for other types.
bool isZeroValue(const void* value, int type)
{
    switch (type) {
    case DS::CT_UInt8:
        return *static_cast<const std::uint8_t*>(value) == 0;
    case DS::CT_UInt16:
        return *static_cast<const std::uint16_t*>(value) == 0;
    case DS::CT_Float:
        return *static_cast<const float*>(value) == 0.0f;
    default:
        return false;
    }
}

template <typename T, typename M>
void fillWhereZero(DS::DataChannel* target, const DS::DataChannel& mask, const void* white, const RectT<int>& rect)
{
    cPP_FillByMaskValue<T, M> fill(target, &mask, *static_cast<const T*>(white), M(0));
    fill.processRectImpl(rect, nullptr);
}

// The white colour where the mask is 0: the mask's type must be the plane's, or 8-bit.
void whitenWhereZero(DS::PixelPlane& plane, const RectT<int>& rect, const DS::DataChannel& mask)
{
    DS::PixelFormat format;
    const std::vector<unsigned char> white = colourPixel(plane, DS::ColorExchange(QColor(Qt::white)), format);
    alignas(8) unsigned char value[8] = {};
    if (mask.isMonotone(rect, value)) {
        if (isZeroValue(value, mask.type()))
            fillColours(plane, rect, white, format);
        return;
    }
    const int T = plane.dataType();
    const bool sameType = mask.type() == T;
    if (!sameType && mask.type() != DS::CT_UInt8)
        return;
    for (int c : plane.channelSet(DS::CF_Color)) {
        if (!format.hasChannel(c))
            continue;
        DS::DataChannel* target = plane.channelReadWrite(c);
        const void* w = elementOf(white, format, c);
        switch (T) {
        case DS::CT_UInt8:
            fillWhereZero<unsigned char, unsigned char>(target, mask, w, rect);
            break;
        case DS::CT_UInt16:
            if (sameType)
                fillWhereZero<unsigned short, unsigned short>(target, mask, w, rect);
            else
                fillWhereZero<unsigned short, unsigned char>(target, mask, w, rect);
            break;
        case DS::CT_Float:
            if (sameType)
                fillWhereZero<float, float>(target, mask, w, rect);
            else
                fillWhereZero<float, unsigned char>(target, mask, w, rect);
            break;
        default:
            break;
        }
    }
}

template <int T>
void composeOverBackground(DS::DataChannel* channel, const DS::DataChannel& alpha, const void* background,
                           const RectT<int>& rect)
{
    using Op = FillByColor_DP<T>;
    const Tavno::SmartPtr<DS::BaseDataProcessing> op(new Op(*static_cast<const typename Op::Element*>(background)));
    DS::DataProcessingResult result;
    result.channel = channel;
    result.region = Detail::tRegion<int>(rect);
    DS::DataProcessing(*op, result, DS::DataProcessingArgument{channel, PointT<int>(0, 0)},
                       DS::DataProcessingArgument{&alpha, PointT<int>(0, 0)});
}

bool fullAlpha(const DS::DataChannel& alpha)
{
    alignas(8) unsigned char value[8] = {};
    if (!alpha.isMonotone(value))
        return false;
    switch (alpha.type()) {
    case DS::CT_UInt8:
        return *reinterpret_cast<const std::uint8_t*>(value) == 255;
    case DS::CT_UInt16:
        return *reinterpret_cast<const std::uint16_t*>(value) == 65535;
    case DS::CT_Float:
        return *reinterpret_cast<const float*>(value) == 1.0f;
    case DS::CT_Double:
        return *reinterpret_cast<const double*>(value) == 1.0;
    default:
        return false;
    }
}

} // namespace

void fillByValue(DS::DataChannel& channel, RectT<int> rect, float value)
{
    rect = rect & channel.rect();
    if (rect.isEmpty())
        return;
    switch (channel.type()) {
    case DS::CT_UInt8: {
        const std::uint8_t v = scaled<std::uint8_t>(value, 255.0f);
        channel.fillRect(rect, &v);
        break;
    }
    case DS::CT_UInt16: {
        const std::uint16_t v = scaled<std::uint16_t>(value, 65535.0f);
        channel.fillRect(rect, &v);
        break;
    }
    case DS::CT_Float:
        channel.fillRect(rect, &value);
        break;
    case DS::CT_Double: {
        const double v = value;
        channel.fillRect(rect, &v);
        break;
    }
    default:
        break;
    }
}

void fillAlphaByValue(DS::PixelPlane& plane, RectT<int> rect, float value)
{
    if (DS::DataChannel* alpha = plane.channelReadWrite(DS::Alpha))
        fillByValue(*alpha, rect, value);
}

void fillByColor(DS::PixelPlane& plane, RectT<int> rect, const DS::ColorExchange& colour)
{
    rect = rect & plane.rect();
    if (rect.isEmpty())
        return;
    DS::PixelFormat format;
    const std::vector<unsigned char> pixel = colourPixel(plane, colour, format);
    fillColours(plane, rect, pixel, format);
    fillAlphaByValue(plane, rect, 1.0f);
}

void fillBackgroundByColor(DS::PixelPlane& plane, RectT<int> rect, const DS::ColorExchange& colour)
{
    rect = rect & plane.rect();
    if (rect.isEmpty())
        return;
    const DS::DataChannel* alpha = plane.channelReadOnly(DS::Alpha);
    if (!alpha)
        return;
    DS::PixelFormat format;
    const std::vector<unsigned char> pixel = colourPixel(plane, colour, format);
    const int T = plane.dataType();
    if (T != DS::CT_UInt8 && T != DS::CT_UInt16 && T != DS::CT_Float)
        return;
    // The Alpha channel is read while the colour channels change: hold it.
    const DS::DataChannel alphaCopy(*alpha);
    for (int c : plane.channelSet(DS::CF_Color)) {
        if (!format.hasChannel(c))
            continue;
        DS::DataChannel* channel = plane.channelReadWrite(c);
        const void* background = elementOf(pixel, format, c);
        if (T == DS::CT_UInt8)
            composeOverBackground<-1>(channel, alphaCopy, background, rect);
        else if (T == DS::CT_UInt16)
            composeOverBackground<-2>(channel, alphaCopy, background, rect);
        else
            composeOverBackground<-3>(channel, alphaCopy, background, rect);
    }
    fillAlphaByValue(plane, rect, 1.0f);
}

bool hasActualAlpha(const DS::PixelPlane& plane)
{
    const DS::DataChannel* alpha = plane.channelReadOnly(DS::Alpha);
    return alpha && !fullAlpha(*alpha);
}

bool hasActualAlpha(const DS::DataPyramid& pyramid)
{
    if (pyramid.levelCount() == 0 || !pyramid.level(0).hasChannel(DS::Alpha))
        return false;
    const DS::DataChannel* alpha = pyramid.channelReadOnly(DS::Alpha);
    return alpha && !fullAlpha(*alpha);
}

void fillZeroAlphaByColor(DS::PixelPlane& plane, RectT<int> rect)
{
    rect = rect & plane.rect();
    if (rect.isEmpty())
        return;
    const DS::DataChannel* alpha = plane.channelReadOnly(DS::Alpha);
    if (!alpha)
        return;
    // Held: the colour channels change while it is read.
    const DS::DataChannel alphaCopy(*alpha);
    if (alphaCopy.type() != plane.dataType()) {
        alignas(8) unsigned char value[8] = {};
        if (!alphaCopy.isMonotone(rect, value) || !isZeroValue(value, alphaCopy.type()))
            return;
    }
    whitenWhereZero(plane, rect, alphaCopy);
}

void fillZeroMaskByColor(DS::PixelPlane& plane, RectT<int> rect, const DS::DataChannel& mask)
{
    // Pixels the mask does not reach are left alone.
    rect = rect & plane.rect() & mask.rect();
    if (rect.isEmpty())
        return;
    whitenWhereZero(plane, rect, mask);
}

} // namespace Tavno
