/*
 * Holds a profile's header fields and its tag objects, and derives white and black points, an
 * adaptation matrix and display texts from them. Tags live as untyped pointers in m_Tags; the
 * signature decides the class, and Tag2ClassAction creates and destroys objects accordingly. Both
 * SetTag forms end in InitMemberTags when a tag that affects the derived points changes, unless
 * the caller forces the tag in. A caller that forces tags must run InitMemberTags itself
 * afterwards, as Load does once all tags are in.
 */
#include "colour/Profile.h"

#include "colour/ChromaticAdaptation.h"
#include "colour/GammaTable.h"
#include "colour/LUT.h"

#include <QDateTime>
#include <QString>
#include <QtGlobal>

#include <cmath>
#include <cstring>
#include <utility>

namespace Tavno::CMM {

// Created dereferences m_Created without a test, so each constructor must allocate it.
cProfile::cProfile()
    : m_Created(std::make_unique<QDateTime>(QDateTime::currentDateTime()))
{
}

// The base is built fresh instead of copied, so the new profile does not inherit the source's
// reference count.
cProfile::cProfile(const cProfile& o)
    : cProfileBase()
    , m_DeviceClass(o.m_DeviceClass)
    , m_ColorSpace(o.m_ColorSpace)
    , m_PCS(o.m_PCS)
    , m_RenderingIntent(o.m_RenderingIntent)
    , m_Illuminant(o.m_Illuminant)
    , m_MediaWhitePoint(o.m_MediaWhitePoint)
    , m_MediaBlackPoint(o.m_MediaBlackPoint)
    , m_FormatVersion(o.m_FormatVersion)
    , m_HeaderFlags(o.m_HeaderFlags)
    , m_DeviceAttributes(o.m_DeviceAttributes)
    , m_CMM(o.m_CMM)
    , m_Platform(o.m_Platform)
    , m_Manufacturer(o.m_Manufacturer)
    , m_Model(o.m_Model)
    , m_Creator(o.m_Creator)
    , m_Created(std::make_unique<QDateTime>(*o.m_Created))
{
    std::memcpy(m_ProfileID, o.m_ProfileID, sizeof m_ProfileID);
    // Each tag gets an object of its own. Sharing the pointers would have both destructors destroy
    // the same object.
    for (const auto& [sig, object] : o.m_Tags)
        m_Tags.emplace(sig, Tag2ClassAction(sig, eTagCreate, object, 0));
}

const QDateTime& cProfile::Created() const
{
    return *m_Created;
}

void cProfile::SetCreated(const QDateTime& v)
{
    *m_Created = v;
}

cProfile::~cProfile()
{
    for (const auto& [sig, object] : m_Tags)
        Tag2ClassAction(sig, eTagDestroy, object, 0);
}

// The base part, with its reference count, stays put: handles keep pointing at the same profile
// and see the exchanged contents. A new field must be added here and in the copy constructor.
void cProfile::swap(cProfile& o)
{
    std::swap(m_DeviceClass, o.m_DeviceClass);
    std::swap(m_ColorSpace, o.m_ColorSpace);
    std::swap(m_PCS, o.m_PCS);
    std::swap(m_RenderingIntent, o.m_RenderingIntent);
    std::swap(m_Illuminant, o.m_Illuminant);
    std::swap(m_MediaWhitePoint, o.m_MediaWhitePoint);
    std::swap(m_MediaBlackPoint, o.m_MediaBlackPoint);
    std::swap(m_FormatVersion, o.m_FormatVersion);
    std::swap(m_HeaderFlags, o.m_HeaderFlags);
    std::swap(m_DeviceAttributes, o.m_DeviceAttributes);
    std::swap(m_CMM, o.m_CMM);
    std::swap(m_Platform, o.m_Platform);
    std::swap(m_Manufacturer, o.m_Manufacturer);
    std::swap(m_Model, o.m_Model);
    std::swap(m_Creator, o.m_Creator);
    std::swap(m_Created, o.m_Created);
    std::swap(m_ProfileID, o.m_ProfileID);
    m_Tags.swap(o.m_Tags);
}

// Can be const because m_ProfileID is mutable; id must point to at least 16 readable bytes.
void cProfile::SetProfileID(const unsigned char* id) const
{
    std::memcpy(m_ProfileID, id, sizeof m_ProfileID);
}

const void* cProfile::FindTag(icTagSignature sig) const
{
    const auto it = m_Tags.find(sig);
    return it == m_Tags.end() ? nullptr : it->second;
}

void cProfile::SetTag(icTagSignature sig, void* object, bool force)
{
    auto it = m_Tags.find(sig);
    if (it != m_Tags.end()) {
        // Setting the object that is already stored must not destroy it, or the map would keep a
        // dangling pointer.
        if (it->second != object)
            Tag2ClassAction(sig, eTagDestroy, it->second, 0);
        it->second = object;
    } else {
        m_Tags.emplace(sig, object);
    }
    // Load passes force, since "chad" may come after "wtpt" in the file and the points need the
    // complete set.
    if (!force && (sig == icSigMediaWhitePointTag || sig == icSigMediaBlackPointTag || sig == icSigChromaticAdaptationTag))
        InitMemberTags(sig);
}

template <class T>
void cProfile::SetTag(icTagSignature sig, const T& value)
{
    // The class check protects the static_cast below, which would otherwise write a T over an
    // object of another class.
    if (TagClassOf(sig) != ClassOf<T>())
        qFatal("SetTag: the value's class does not hold tag %x\n", static_cast<unsigned>(sig));
    // Assigning in place keeps the object's address, so pointers got earlier from FindTag stay
    // valid. The pointer form of SetTag does not give that.
    auto it = m_Tags.find(sig);
    if (it != m_Tags.end())
        *static_cast<T*>(it->second) = value;
    else
        m_Tags.emplace(sig, new T(value));
    if (sig == icSigMediaWhitePointTag || sig == icSigMediaBlackPointTag || sig == icSigChromaticAdaptationTag)
        InitMemberTags(sig);
}

// The template body is visible only in this file, so every value type that callers elsewhere use
// needs an instantiation here.
template void cProfile::SetTag<QString>(icTagSignature, const QString&);
template void cProfile::SetTag<sCIEXYZ>(icTagSignature, const sCIEXYZ&);
template void cProfile::SetTag<mat33real_t>(icTagSignature, const mat33real_t&);
template void cProfile::SetTag<cGammaTable>(icTagSignature, const cGammaTable&);
template void cProfile::SetTag<cLUT>(icTagSignature, const cLUT&);
template void cProfile::SetTag<sCIExyYTriple>(icTagSignature, const sCIExyYTriple&);
template void cProfile::SetTag<QDateTime>(icTagSignature, const QDateTime&);

namespace {

// A white stored as D50, to the precision of the file's 15.16 numbers and of the rounded
// D50 values profile makers write.
bool IsD50(const sCIEXYZ& w)
{
    // Each component is judged alone: one that is off by 0.0005 passes, one that is off by 0.002
    // makes the white something other than D50.
    return std::fabs(w.X - kD50XYZ.X) <= 1e-3f && std::fabs(w.Y - kD50XYZ.Y) <= 1e-3f
        && std::fabs(w.Z - kD50XYZ.Z) <= 1e-3f;
}

} // namespace

// Starts from the tag values, or D50 and zero where tags are missing, then undoes the chromatic
// adaptation where the stored points are adapted ones. Any signature other than the white and
// black tags, such as icMaxEnumTag from Load, refreshes both points, except "chad" on version 2.
void cProfile::InitMemberTags(icTagSignature sig)
{
    const bool v4 = m_FormatVersion >= 0x04000000u;
    // A version 2 profile that carries "chad" beside a D50 "wtpt" stores its white already
    // adapted, as version 4 does: reading the tag as the media white would adapt it twice.
    const sCIEXYZ* wtpt = Tag<sCIEXYZ>(icSigMediaWhitePointTag);
    // A missing "wtpt" counts as D50, so "chad" alone is enough to mark the white as adapted.
    const bool adaptedWhite = !v4 && HasTag(icSigChromaticAdaptationTag) && IsD50(wtpt ? *wtpt : kD50XYZ);
    // On version 2 "chad" matters to such a white only.
    const bool v2Chad = !v4 && sig == icSigChromaticAdaptationTag;
    if (v2Chad && !adaptedWhite)
        return;
    const bool readWhite = sig != icSigMediaBlackPointTag;
    // On version 2 a change of "chad" can affect the white only, so the black point is left alone.
    const bool readBlack = sig != icSigMediaWhitePointTag && !v2Chad;
    if (readWhite)
        m_MediaWhitePoint = wtpt ? *wtpt : kD50XYZ;
    if (readBlack) {
        const sCIEXYZ* b = Tag<sCIEXYZ>(icSigMediaBlackPointTag);
        m_MediaBlackPoint = b ? *b : sCIEXYZ{0.0f, 0.0f, 0.0f};
    }
    // Version 2 points normally stop here with their tag values; only an adapted white goes on.
    if (!v4 && !(adaptedWhite && readWhite))
        return;
    mat33real_t m, inverse;
    // Must come after the white has been read: without "chad" the matrix may be computed from
    // m_MediaWhitePoint. The result needs no test, as every path fills m.
    ChromaticAdaptationMatrix(m);
    // A matrix without an inverse leaves the points at their tag values.
    if (!m.InverseTo(inverse))
        return;
    // The matrix leads from the original white to the adapted one, so its inverse recovers the
    // original.
    auto convert = [&inverse](sCIEXYZ& p) {
        const vec3real_t r = inverse * vec3real_t{{p.X, p.Y, p.Z}};
        p = sCIEXYZ{r[0], r[1], r[2]};
    };
    if (readWhite)
        convert(m_MediaWhitePoint);
    // Version 2 points other than such a white keep the tag's reading.
    if (readBlack && v4)
        convert(m_MediaBlackPoint);
}

// Tries three sources in turn: the "chad" tag, a matrix computed from the media white and the
// illuminant, and identity.
bool cProfile::ChromaticAdaptationMatrix(mat33real_t& m) const
{
    if (const mat33real_t* chad = Tag<mat33real_t>(icSigChromaticAdaptationTag)) {
        m = *chad;
        return true;
    }
    // Only display profiles, or those with header flag bit 0 set, get a computed matrix; a failed
    // computation falls through to identity.
    if (m_DeviceClass == icSigDisplayClass || (m_HeaderFlags & 1u)) {
        if (AdaptationMatrix(m, m_MediaWhitePoint, m_Illuminant, nullptr))
            return true;
    }
    m = mat33real_t::Identity();
    return true;
}

const QString* cProfile::Text(icTagSignature sig) const
{
    return Tag<QString>(sig);
}

QString cProfile::TakeCopyright() const
{
    const QString* t = Text(icSigCopyrightTag);
    return t ? *t : QString();
}

// Prefers the description, then the model, then the manufacturer, and returns an empty string when
// none is usable.
QString cProfile::TakeProductName() const
{
    const QString* d = Text(icSigProfileDescriptionTag);
    QString description = d ? *d : QString();
    if (description.startsWith(QLatin1String("Copyrig")))
        description.clear();
    const QString* mf = Text(icSigDeviceMfgDescTag);
    QString manufacturer = mf ? *mf : QString();
    // A manufacturer text containing a web address is no use as a name.
    if (manufacturer.contains(QLatin1String("http"), Qt::CaseInsensitive))
        manufacturer.clear();

    // "Maker" and "Screen 5" give "Maker - Screen 5", while "maker Screen 5" stands alone because
    // it already contains the name, whatever the case.
    if (!description.isEmpty()) {
        if (!manufacturer.isEmpty() && !description.contains(manufacturer, Qt::CaseInsensitive))
            return QStringLiteral("%1 - %2").arg(manufacturer, description);
        return description;
    }
    const QString* md = Text(icSigDeviceModelDescTag);
    QString model = md ? *md : QString();
    if (model.contains(QLatin1String("http"), Qt::CaseInsensitive))
        model.clear();
    // Without a model the manufacturer alone names the device.
    if (model.isEmpty())
        return manufacturer;
    // Here the model comes first, as in "Screen 5 - Maker". A model longer than 30 characters, or
    // one starting with the manufacturer's first 8 characters in the same case, is returned alone.
    if (!manufacturer.isEmpty() && model.size() <= 30 && !model.startsWith(manufacturer.left(8)))
        return QStringLiteral("%1 - %2").arg(model, manufacturer);
    return model;
}

bool cProfile::TakeColorants(sCIEXYZTriple& out) const
{
    const sCIEXYZ* r = Tag<sCIEXYZ>(icSigRedColorantTag);
    const sCIEXYZ* g = Tag<sCIEXYZ>(icSigGreenColorantTag);
    const sCIEXYZ* b = Tag<sCIEXYZ>(icSigBlueColorantTag);
    if (!r || !g || !b)
        return false;
    out = sCIEXYZTriple{*r, *g, *b};
    return true;
}

bool cProfile::IsMatrixShaper() const
{
    if (m_ColorSpace == icSigRgbData)
        return HasTag(icSigRedColorantTag) && HasTag(icSigGreenColorantTag) && HasTag(icSigBlueColorantTag)
            && HasTag(icSigRedTRCTag) && HasTag(icSigGreenTRCTag) && HasTag(icSigBlueTRCTag);
    if (m_ColorSpace == icSigGrayData)
        return HasTag(icSigGrayTRCTag);
    // Other colour spaces, CMYK for instance, are never matrix-shapers, whatever curves they
    // carry.
    return false;
}

// An estimate, not an exact size: a flat 64 bytes per tag plus the variable data. Load subtracts
// it from its budget after reading each tag.
std::int64_t cProfile::TagFootprint(icTagSignature sig, const void* object)
{
    constexpr std::int64_t kOverhead = 64;
    if (!object)
        return kOverhead;
    switch (TagClassOf(sig)) {
    case eTagClassText:
        // QString stores two bytes per character, so a text of 100 counts as 64 + 200 = 264.
        return kOverhead + 2 * static_cast<const QString*>(object)->size();
    case eTagClassCurve:
        // Curve entries are 16-bit: 4096 of them count as 64 + 8192 = 8256 bytes.
        return kOverhead + 2 * static_cast<const cGammaTable*>(object)->Count();
    case eTagClassLUT: {
        const cLUT* l = static_cast<const cLUT*>(object);
        std::int64_t n = kOverhead + 2 * static_cast<std::int64_t>(l->Grid().size());
        // Each of the four curve sets is charged for kMaxChannels channels, however many the table
        // uses.
        for (int set = 1; set <= 4; ++set)
            n += 2 * static_cast<std::int64_t>(l->CurveSamples(set)) * cLUT::kMaxChannels;
        return n;
    }
    case eTagClassRaw:
        return kOverhead + static_cast<std::int64_t>(static_cast<const sUnknownTag*>(object)->count);
    // Points, matrices, chromaticities and dates have no variable part counted; the flat charge
    // stands for them.
    default:
        return kOverhead;
    }
}

} // namespace Tavno::CMM
