/*
 * Holds one colour, or the value of one non-colour channel, as floats and converts it to and from
 * pixels, Qt colours, CIE Lab and stored settings. PF() describes how m_Values is laid out, so the
 * two are handed on together. Conversions ask ValueProcessing for a processing object; without
 * one, ConvertTo can copy samples by channel, while CIELabToQColor and QColorToCIELab leave their
 * output alone. Lab stays in the 0 to 1 scaling inside and is turned into CIE values at the edges.
 * Loading checks the stored keys and rebuilds the value through the pixel constructor.
 */
#include "colour/ColorExchange.h"

#include "colour/ManagerCMM_Profile.h"
#include "colour/ProcessingCMM.h"
#include "core/base/ISettings.h"
#include "core/base/StoredSetting.h"
#include "core/channels/ChannelSet.h"
#include "core/convert/ConvertMemory.h"

#include <QColor>
#include <QVariant>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

namespace Tavno::DataStorage {

using Tavno::CMM::cProcessing;
using Tavno::CMM::cProfile;
using Tavno::CMM::sCIELab;

namespace {

// 65535 / 256: a* 0 is 128 / 255.99609375 = 0.500008 in a colour value.
constexpr float kLabScale = 255.99609375f;
// A stored component beyond this is no colour (components run from 0 to 1; a float image's
// pixel may lie somewhat beyond).
constexpr double kMaxComponent = 1.0e6;

constexpr Tavno::CMM::icRenderingIntent kDefaultIntent = Tavno::CMM::icRenderingIntent(0xFFFFFFFFu);

// Colour values are converted stage by stage, without a precalculated table.
Tavno::SmartPtr<cProcessing> ValueProcessing(const PixelFormat& in, const cProfile::ptr_t& inProfile,
                                             const PixelFormat& out, const cProfile::ptr_t& outProfile)
{
    // The result can be null when no conversion is possible, so the callers test it before calling
    // Do. The same default intent is passed for both intent arguments.
    return GetProcessingCMM(in, inProfile, out, outProfile, kDefaultIntent, kDefaultIntent,
                            Tavno::CMM::XFormFlags(Tavno::CMM::eXForm_NoPrecalculation));
}

PixelFormat FloatFormat(ColorSpace space, bool withAlpha)
{
    return PixelFormat(ChannelSet::standardChannels(space, withAlpha), CT_Float);
}

PixelFormat SingleFloat(int channel)
{
    const Channel list[] = {Channel(channel), ChannelListEnd};
    return PixelFormat(list, CT_Float);
}

bool IsNonColourValueChannel(int c)
{
    // Relies on Alpha to Extra being consecutive in the Channel enumeration; the pixel
    // constructor's search and the range check in LoadColorExchange rest on the same order.
    return c >= Alpha && c <= Extra;
}

// v on the scale of an integer type: v x full scale, + 0.5 (- 0.5 below 0), truncated, and
// limited to the type's range (NaN to 0) rather than keeping the low bits.
template <typename T>
T Scaled(float v, float full)
{
    const float p = v * full;
    // NaN fails every such comparison, so the negated test sends it to 0 along with zero and
    // negative products.
    if (!(p > 0.0f))
        return 0;
    const float q = p + 0.5f;
    // The limit is tested before the cast because converting a float outside the target's range is
    // undefined. For 8 bits 0.5 gives 127.5 + 0.5 = 128, and 1.2 gives 306.5, limited to 255.
    if (q >= full)
        return T(full);
    return T(q);
}

// Writes v as one sample of the type; false for types other than 8-bit, 16-bit and float.
bool WriteSample(unsigned char* at, int type, float v)
{
    switch (type) {
    case CT_UInt8: {
        const std::uint8_t s = Scaled<std::uint8_t>(v, 255.0f);
        std::memcpy(at, &s, 1);
        return true;
    }
    case CT_UInt16: {
        const std::uint16_t s = Scaled<std::uint16_t>(v, 65535.0f);
        std::memcpy(at, &s, 2);
        return true;
    }
    case CT_Float:
        std::memcpy(at, &v, 4);
        return true;
    default:
        return false;
    }
}

void WriteMaximum(unsigned char* at, int type)
{
    WriteSample(at, type, 1.0f);
}

int ValueCount(ColorSpace space)
{
    switch (space) {
    case CS_RGB:
    case CS_Lab: return 3;
    case CS_CMYK: return 4;
    default: return 1;
    }
}

double Unit(double v)
{
    // NaN needs its own test: it would slip through both range comparisons unchanged and reach
    // setRgbF, which expects 0 to 1.
    return std::isnan(v) ? 0.0 : (v < 0.0 ? 0.0 : (v > 1.0 ? 1.0 : v));
}

// Settings keys of the values of each colour space, in order.
const char* const* KeysOf(int colorSpace, int& count)
{
    // The position of a key is the index in m_Values, and the alpha follows at index count. An
    // unknown space gives count 0, so the loops over the keys do nothing. The arrays are static
    // because their address is returned.
    static const char* const gray[] = {"L"};
    static const char* const rgb[] = {"R", "G", "B"};
    static const char* const cmyk[] = {"C", "M", "Y", "K"};
    static const char* const lab[] = {"L", "a", "b"};
    switch (colorSpace) {
    case CS_Gray: count = 1; return gray;
    case CS_RGB: count = 3; return rgb;
    case CS_CMYK: count = 4; return cmyk;
    case CS_Lab: count = 3; return lab;
    default: count = 0; return nullptr;
    }
}

bool IsDefaultProfile(ColorSpace space, const cProfile::ptr_t& profile)
{
    cManagerCMM_Profile* profiles = ManagerCMM_Profile();
    return profiles && profiles->GetDefault(space) == profile;
}

} // namespace

ColorExchange::ColorExchange() = default;

ColorExchange::ColorExchange(const sCIELab& lab)
    : m_ColorSpace(CS_Lab)
{
    sCIELab scaled;
    CIELabToTavnoLab(lab, scaled);
    m_Values[0] = scaled.L;
    m_Values[1] = scaled.a;
    m_Values[2] = scaled.b;
    m_Values[3] = 1.0f;
}

ColorExchange::ColorExchange(const QColor& colour)
{
    m_Values[0] = float(colour.redF());
    m_Values[1] = float(colour.greenF());
    m_Values[2] = float(colour.blueF());
    m_Values[3] = float(colour.alphaF());
}

ColorExchange::ColorExchange(const PixelFormat& format, const cProfile::ptr_t& profile, const void* pixel)
{
    const auto* px = static_cast<const unsigned char*>(pixel);
    m_ColorSpace = format.channels().incompleteColorSpace();
    if (m_ColorSpace == CS_None) {
        // The search runs upwards and stops at the first hit, so a format with both Alpha and Mask
        // yields the Alpha value.
        for (int c = Alpha; c <= Extra; ++c) {
            if (format.hasChannel(c)) {
                m_Channel = Channel(c);
                break;
            }
        }
        m_Values[0] = 0.0f;
        m_Values[1] = 1.0f;
        m_Values[2] = m_Values[3] = m_Values[4] = 0.0f;
        const int type = format.commonType();
        if (px && m_Channel != NoChannel && type >= CT_Float && type <= CT_UInt8) {
            const int i = format.channelIndex(m_Channel);
            convertMemory(&m_Values[0], px + format.offset(i), CT_Float, type, 1);
        }
        return;
    }
    m_Profile = profile;
    m_Values[0] = m_Values[1] = m_Values[2] = m_Values[4] = 0.0f;
    m_Values[3] = 1.0f;
    if (!px)
        return;
    // Samples are placed by channel, not by position: a BGR pixel ends up in the order R, G, B.
    // The defaults go in first, so a channel the format lacks, or one that cannot be converted,
    // keeps 0, or 1 for Alpha.
    const PixelFormat layout = PF();
    for (int k = 0; k < layout.count(); ++k)
        m_Values[k] = layout.channel(k) == Alpha ? 1.0f : 0.0f;
    // Each sample converted from its own element type (the same rule as from a common one).
    for (int i = 0; i < format.count(); ++i) {
        const int k = layout.channelIndex(format.channel(i));
        if (k < 0)
            continue;
        float v = 0.0f;
        if (format.type(i) == CT_Float)
            std::memcpy(&v, px + format.offset(i), 4);
        else if (!convertMemory(&v, px + format.offset(i), CT_Float, format.type(i), 1))
            continue;
        m_Values[k] = v;
    }
}

ColorExchange::ColorExchange(const ColorExchange& other) = default;

ColorExchange& ColorExchange::operator=(const ColorExchange& other)
{
    // memcpy must not be given overlapping memory, so self-assignment is left out.
    if (this != &other) {
        m_ColorSpace = other.m_ColorSpace;
        m_Channel = other.m_Channel;
        m_Profile = other.m_Profile;
        std::memcpy(m_Values, other.m_Values, sizeof m_Values);
    }
    return *this;
}

void ColorExchange::swap(ColorExchange& other)
{
    std::swap(m_ColorSpace, other.m_ColorSpace);
    std::swap(m_Channel, other.m_Channel);
    m_Profile.swap(other.m_Profile);
    std::swap(m_Values, other.m_Values);
}

PixelFormat ColorExchange::PF() const
{
    if (m_ColorSpace == CS_None)
        return SingleFloat(m_Channel);
    // Alpha is part of the layout for colours, which makes CMYK the largest case with 4 + 1
    // values, the size of m_Values.
    return FloatFormat(m_ColorSpace, true);
}

bool ColorExchange::IsEqual(const ColorExchange& other, bool ignoreAlpha) const
{
    if (m_ColorSpace != other.m_ColorSpace || m_Channel != other.m_Channel || m_ColorSpace > CS_Lab)
        return false;
    const int n = ValueCount(m_ColorSpace);
    // The alpha stands directly behind the colours, so one more element covers it: 5 for CMYK, 2
    // for Gray. A single channel has no alpha. The negated comparison below makes a NaN unequal
    // even to itself.
    const int compared = n + (ignoreAlpha || m_ColorSpace == CS_None ? 0 : 1);
    for (int i = 0; i < compared; ++i)
        if (!(m_Values[i] == other.m_Values[i]))
            return false;
    if (m_Profile == other.m_Profile)
        return true;
    // Two different non-null profiles are unequal even if one is the default. Past this point
    // exactly one is null, and the other must be the default of the space.
    if (m_Profile && other.m_Profile)
        return false;
    return IsDefaultProfile(m_ColorSpace, m_Profile ? m_Profile : other.m_Profile);
}

void ColorExchange::ConvertTo(const PixelFormat& format, const cProfile::ptr_t& profile, void* pixel) const
{
    auto* dst = static_cast<unsigned char*>(pixel);
    if (m_ColorSpace != CS_None) {
        const Tavno::SmartPtr<cProcessing> proc = ValueProcessing(PF(), m_Profile, format, profile);
        if (proc) {
            proc->Do(m_Values, dst, 1);
            return;
        }
        // Without a processing object samples are copied with no colour conversion. This needs a
        // common type of 8-bit, 16-bit or float; with other types the pixel is left untouched.
        const int type = format.commonType();
        if (type != CT_UInt8 && type != CT_UInt16 && type != CT_Float)
            return;
        const PixelFormat layout = PF();
        for (int i = 0; i < format.count(); ++i) {
            const int c = format.channel(i);
            if (c == NoChannel)
                continue;
            // Three cases: a channel both sides have is copied, a colour channel this value lacks
            // becomes 0, and a further non-colour channel gets full scale. An RGB value written to
            // RGB with Mask gives Mask 255 in 8 bits.
            const int k = layout.channelIndex(c);
            if (k >= 0)
                WriteSample(dst + format.offset(i), type, m_Values[k]);
            else if (isColorChannel(c))
                WriteSample(dst + format.offset(i), type, 0.0f);
            else
                WriteMaximum(dst + format.offset(i), type);
        }
        return;
    }
    // From here on the value belongs to a single non-colour channel. A format without colour
    // channels takes it in its Alpha to Extra channels, each written in its own type.
    const ChannelSet colours = format.channels().filter(CF_Color);
    if (colours.isEmpty()) {
        for (int i = 0; i < format.count(); ++i)
            if (IsNonColourValueChannel(format.channel(i)))
                WriteSample(dst + format.offset(i), format.type(i), m_Values[0]);
        return;
    }
    const int type = format.commonType();
    if (colours == ChannelSet(1, Gray) && (type == CT_UInt8 || type == CT_UInt16 || type == CT_Float)) {
        for (int i = 0; i < format.count(); ++i) {
            if (format.channel(i) == Gray)
                WriteSample(dst + format.offset(i), type, m_Values[0]);
            else if (IsNonColourValueChannel(format.channel(i)))
                WriteMaximum(dst + format.offset(i), type);
        }
        return;
    }
    // Taken as a gray of this value's (default) profile.
    const Tavno::SmartPtr<cProcessing> proc = ValueProcessing(FloatFormat(CS_Gray, false), m_Profile, format, profile);
    if (proc)
        proc->Do(m_Values, dst, 1);
}

void ColorExchange::ConvertTo(ColorExchange& other) const
{
    // Between two single channels the number is copied whatever the channels are: a Mask value can
    // go into an Extra value, and other keeps its channel.
    if (m_ColorSpace == CS_None && other.m_ColorSpace == CS_None) {
        other.m_Values[0] = m_Values[0];
        return;
    }
    ConvertTo(other.PF(), other.m_Profile, other.m_Values);
}

sCIELab ColorExchange::GetCIELab() const
{
    float lab[3] = {0.0f, 0.0f, 0.0f};
    ConvertTo(FloatFormat(CS_Lab, false), cProfile::ptr_t(), lab);
    return sCIELab{100.0f * lab[0], kLabScale * lab[1] - 128.0f, kLabScale * lab[2] - 128.0f};
}

QColor ColorExchange::GetQColor(const cProfile::ptr_t& rgbProfile) const
{
    QColor colour;
    if (m_ColorSpace == CS_None) {
        const double v = Unit(m_Values[0]);
        colour.setRgbF(v, v, v, 1.0);
        return colour;
    }
    // Gray with no profile on either side is shown directly, without a conversion. The alpha is at
    // index 1, behind the one gray value.
    if (m_ColorSpace == CS_Gray && !m_Profile && !rgbProfile) {
        const double v = Unit(m_Values[0]);
        colour.setRgbF(v, v, v, Unit(m_Values[1]));
        return colour;
    }
    float rgba[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    ConvertTo(FloatFormat(CS_RGB, true), rgbProfile, rgba);
    colour.setRgbF(Unit(rgba[0]), Unit(rgba[1]), Unit(rgba[2]), Unit(rgba[3]));
    return colour;
}

// The fields are handled one by one, so in and out may be the same object. L* 50 gives 0.5, and a*
// 127 gives 255 / 255.99609375 = 0.9961.
void CIELabToTavnoLab(const sCIELab& in, sCIELab& out)
{
    out.L = in.L / 100.0f;
    out.a = (in.a + 128.0f) / kLabScale;
    out.b = (in.b + 128.0f) / kLabScale;
}

void TavnoLabToCIELab(const sCIELab& in, sCIELab& out)
{
    out.L = 100.0f * in.L;
    out.a = kLabScale * in.a - 128.0f;
    out.b = kLabScale * in.b - 128.0f;
}

void CIELabToQColor(const sCIELab& lab, QColor& color, const cProfile* rgbProfile)
{
    const Tavno::SmartPtr<cProcessing> proc = ValueProcessing(FloatFormat(CS_Lab, false), cProfile::ptr_t(),
                                                              FloatFormat(CS_RGB, false),
                                                              cProfile::ptr_t(const_cast<cProfile*>(rgbProfile)));
    if (!proc)
        return;
    sCIELab scaled;
    CIELabToTavnoLab(lab, scaled);
    const float in[3] = {scaled.L, scaled.a, scaled.b};
    float rgb[3] = {0.0f, 0.0f, 0.0f};
    proc->Do(in, rgb, 1);
    color.setRgbF(Unit(rgb[0]), Unit(rgb[1]), Unit(rgb[2]), 1.0);
}

void QColorToCIELab(const QColor& color, sCIELab& lab)
{
    const Tavno::SmartPtr<cProcessing> proc =
        ValueProcessing(FloatFormat(CS_RGB, false), cProfile::ptr_t(), FloatFormat(CS_Lab, false), cProfile::ptr_t());
    if (!proc)
        return;
    const float in[3] = {float(color.redF()), float(color.greenF()), float(color.blueF())};
    float out[3] = {0.0f, 0.0f, 0.0f};
    proc->Do(in, out, 1);
    lab.L = 100.0f * out[0];
    lab.a = kLabScale * out[1] - 128.0f;
    lab.b = kLabScale * out[2] - 128.0f;
}

ColorExchange LoadColorExchange(const Tavno::ISettings& constSettings, const char* group,
                                const ColorExchange& defaultValue)
{
    using Tavno::StoredSetting;
    // Reading opens and closes a group, which the store's interface counts as a change.
    Tavno::ISettings& settings = const_cast<Tavno::ISettings&>(constSettings);
    const QString name = QString::fromUtf8(group);
    settings.beginGroup(name);
    // The keys stand or fall together: a colour space out of the table, a channel that is no
    // value channel or a component that is no number (NaN would reach the pixels) makes the
    // whole group wrong, and it goes, so that the default stands from then on.
    const bool present = !settings.childKeys().isEmpty();
    bool sound = true;
    // A missing key yields the fallback and is no error; a present one that fails the rule clears
    // sound, and the group is then discarded as a whole.
    const auto number = [&](const QString& key, double fallback) {
        if (!settings.contains(key))
            return fallback;
        QVariant v;
        if (!StoredSetting::accepts(settings.value(key, QVariant()), StoredSetting::Rule::real(fallback, -kMaxComponent,
                                                                                              kMaxComponent),
                                    &v))
            sound = false;
        return v.toDouble();
    };
    const auto integer = [&](const QString& key, qint64 lowest, qint64 highest) {
        QVariant v;
        if (!StoredSetting::accepts(settings.value(key, 0), StoredSetting::Rule::integer(0, lowest, highest), &v))
            sound = false;
        return int(v.toLongLong());
    };
    // The colour space is read first because it decides which further keys are looked up. They are
    // read while sound still holds, so KeysOf gets a space within the table.
    const int cs = integer(QStringLiteral("colorSpace"), CS_None, CS_Lab);
    int channel = 0;
    float values[5] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    int n = 0;
    if (sound && cs == CS_None) {
        channel = integer(QStringLiteral("Extra"), Alpha, Extra);
        values[0] = float(number(QStringLiteral("L"), 0.0));
    } else if (sound) {
        const char* const* keys = KeysOf(cs, n);
        for (int i = 0; i < n; ++i)
            values[i] = float(number(QString::fromLatin1(keys[i]), 0.0));
        // T is missing for opaque colours, because SaveColorExchange leaves out an alpha of 1;
        // hence the fallback 1.
        values[n] = float(number(QStringLiteral("T"), 1.0));
    }
    // The group is closed before remove, as name is relative to the level above it.
    settings.endGroup();
    if (!present)
        return defaultValue;
    if (!sound) {
        settings.remove(name);
        StoredSetting::reportReplaced(settings, name, QStringLiteral("colour value"));
        return defaultValue;
    }
    if (cs == CS_None)
        return ColorExchange(SingleFloat(channel), cProfile::ptr_t(), &values[0]);
    // values already follows the layout of this format, so the pixel constructor can take it in
    // directly; the null profile stands for the default of the space.
    return ColorExchange(FloatFormat(ColorSpace(cs), true), cProfile::ptr_t(), values);
}

void SaveColorExchange(Tavno::ISettings& settings, const char* group, const ColorExchange& value)
{
    settings.beginGroup(QString::fromUtf8(group));
    // Old keys go first. A T left from a translucent colour would otherwise be read as the alpha
    // of an opaque one, for which no T is written.
    settings.remove(QString());
    ColorExchange stored = value;
    if (value.colorSpace() != CS_None && value.profile() && !IsDefaultProfile(value.colorSpace(), value.profile())) {
        // A value's own profile is never stored: such a value goes as Lab.
        stored = ColorExchange(sCIELab{0.0f, 0.0f, 0.0f});
        value.ConvertTo(stored);
    }
    // The enumeration numbers themselves are stored, here and for the channel, so reordering
    // either enumeration would change the meaning of saved settings.
    const int cs = stored.colorSpace();
    settings.setValue(QStringLiteral("colorSpace"), cs);
    const float* v = stored.values();
    if (cs == CS_None) {
        settings.setValue(QStringLiteral("Extra"), int(stored.channel()));
        settings.setValue(QStringLiteral("L"), double(v[0]));
    } else {
        int n = 0;
        const char* const* keys = KeysOf(cs, n);
        for (int i = 0; i < n; ++i)
            settings.setValue(QString::fromLatin1(keys[i]), double(v[i]));
        if (n > 0 && v[n] != 1.0f)
            settings.setValue(QStringLiteral("T"), double(v[n]));
    }
    settings.endGroup();
}

} // namespace Tavno::DataStorage
