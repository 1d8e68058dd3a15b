#pragma once

#include "colour/ColourValues.h"
#include "colour/Profile.h"
#include "core/channels/Channel.h"
#include "core/pixel/PixelFormat.h"

class QColor;

namespace Tavno {
class ISettings;
}

namespace Tavno::DataStorage {

// The system's single colour value: one colour in Gray, RGB, CMYK or Lab with an alpha, or the
// value of one non-colour channel (Alpha, Mask, Selection or Extra), optionally tied to a
// profile (null: the default profile of its colour space). A plain value: copies share only
// the profile. Values are nominally 0 to 1: the colours in the standard order of the space,
// then the alpha; Lab in the colour-value scaling (CIELabToTavnoLab).
class ColorExchange {
public:
    // Opaque black RGB without profile.
    ColorExchange();
    // Lab from CIE values, opaque, without profile.
    explicit ColorExchange(const Tavno::CMM::sCIELab& lab);
    // RGB from the colour's red, green, blue and alpha, without profile.
    explicit ColorExchange(const QColor& colour);
    // The value of one pixel of a format: the colour space of the format's colour channels,
    // places the format lacks 0 (Alpha 1); without colour channels the lowest of Alpha, Mask,
    // Selection and Extra, and no profile. A null pixel gives opaque black.
    ColorExchange(const PixelFormat& format, const Tavno::CMM::cProfile::ptr_t& profile, const void* pixel);
    ColorExchange(const ColorExchange& other);
    ColorExchange& operator=(const ColorExchange& other);
    void swap(ColorExchange& other);

    // The layout of the values: the standard channels of the space with Alpha, or the single
    // channel, all 32-bit float.
    PixelFormat PF() const;
    // Exact comparison of the colours (and the alpha unless ignored); a missing profile equals
    // the default one of the space.
    bool IsEqual(const ColorExchange& other, bool ignoreAlpha) const;
    // Writes this colour as one pixel of the format and profile (evaluated without a
    // precalculated table). Without a conversion, colour values are copied by channel,
    // scaled and limited to the element type's range.
    void ConvertTo(const PixelFormat& format, const Tavno::CMM::cProfile::ptr_t& profile, void* pixel) const;
    // Into the colour space, channel and profile of other, stored in its values.
    void ConvertTo(ColorExchange& other) const;
    // CIE values through the default Lab profile.
    Tavno::CMM::sCIELab GetCIELab() const;
    // For display, through rgbProfile (null: the default RGB profile).
    QColor GetQColor(const Tavno::CMM::cProfile::ptr_t& rgbProfile) const;

    ColorSpace colorSpace() const { return m_ColorSpace; }
    Channel channel() const { return m_Channel; }
    const Tavno::CMM::cProfile::ptr_t& profile() const { return m_Profile; }
    const float* values() const { return m_Values; }

private:
    ColorSpace m_ColorSpace = CS_RGB;
    Channel m_Channel = NoChannel;
    Tavno::CMM::cProfile::ptr_t m_Profile;
    float m_Values[5] = {0.0f, 0.0f, 0.0f, 1.0f, 0.0f};
};

// L = L* / 100, a = (a* + 128) / 255.99609375, b likewise; and back.
void CIELabToTavnoLab(const Tavno::CMM::sCIELab& in, Tavno::CMM::sCIELab& out);
void TavnoLabToCIELab(const Tavno::CMM::sCIELab& in, Tavno::CMM::sCIELab& out);
// CIE Lab to an opaque colour through rgbProfile (null: the default RGB profile); color is
// left alone when no conversion can be made.
void CIELabToQColor(const Tavno::CMM::sCIELab& lab, QColor& color, const Tavno::CMM::cProfile* rgbProfile);
void QColorToCIELab(const QColor& color, Tavno::CMM::sCIELab& lab);

// The value stored in a group of the settings store: "colorSpace", then "L" (Gray); "R", "G",
// "B"; "C", "M", "Y", "K"; "L", "a", "b" (Lab); or "Extra" and "L" (single channel); "T" holds
// an alpha other than 1. A value tied to a profile other than its space's default is stored
// as Lab. Loading a missing or unrecognised group returns the default.
ColorExchange LoadColorExchange(const Tavno::ISettings& settings, const char* group, const ColorExchange& defaultValue);
void SaveColorExchange(Tavno::ISettings& settings, const char* group, const ColorExchange& value);

} // namespace Tavno::DataStorage
