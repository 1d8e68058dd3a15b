#pragma once

#include "colour/ColourValues.h"
#include "colour/IccSignatures.h"
#include "colour/Matrix.h"
#include "colour/TagTypes.h"
#include "core/base/SmartPtr.h"
#include "core/icc/ProfileBase.h"

#include <cstdint>
#include <map>
#include <memory>

class QBuffer;
class QDataStream;
class QDateTime;
class QString;

namespace Tavno::CMM {

class cGammaTable;
class cLUT;
class cXForm;

// The direction a profile is used in, for IsIntentSupported.
enum eUsedDirection : std::int32_t {
    eUsedAsInput = 0,
    eUsedAsOutput = 1,
    eUsedAsProof = 2,
};

// An ICC profile in memory: header fields, one object per tag (the class chosen by the
// signature, see TagClassOf) and the media white and black points derived from the tags.
// Built once, then shared through ptr_t and only read; the one change a shared profile
// sees is the profile ID a version 4 save stores.
class cProfile : public cProfileBase {
public:
    using ptr_t = Tavno::SmartPtr<cProfile>;

    // The profile a pixel container holds, as the colour engine's profile (every profile
    // handed to containers is one of ours).
    static ptr_t fromBase(const ProfilePtr& p) { return ptr_t(static_cast<cProfile*>(p.get())); }
    using TagMap = std::map<icTagSignature, void*>;

    cProfile();
    cProfile(const cProfile& other);
    cProfile& operator=(const cProfile&) = delete;
    ~cProfile() override;
    // Exchanges every field but the reference counts.
    void swap(cProfile& other);

    // Header fields.
    icProfileClassSignature DeviceClass() const { return m_DeviceClass; }
    icColorSpaceSignature ColorSpace() const { return m_ColorSpace; }
    std::uint32_t dataColorSpaceSignature() const override { return std::uint32_t(m_ColorSpace); }
    icColorSpaceSignature PCS() const { return m_PCS; }
    icRenderingIntent RenderingIntent() const { return m_RenderingIntent; }
    const sCIEXYZ& Illuminant() const { return m_Illuminant; }
    std::uint32_t FormatVersion() const { return m_FormatVersion; }
    std::uint32_t HeaderFlags() const { return m_HeaderFlags; }
    std::uint32_t DeviceAttributes() const { return m_DeviceAttributes; }
    std::int32_t CMM() const { return m_CMM; }
    icPlatformSignature Platform() const { return m_Platform; }
    std::int32_t Manufacturer() const { return m_Manufacturer; }
    std::uint32_t Model() const { return m_Model; }
    std::int32_t Creator() const { return m_Creator; }
    const QDateTime& Created() const;
    const unsigned char* ProfileID() const { return m_ProfileID; }
    // Derived from "wtpt" and "bkpt".
    const sCIEXYZ& MediaWhitePoint() const { return m_MediaWhitePoint; }
    const sCIEXYZ& MediaBlackPoint() const { return m_MediaBlackPoint; }

    void SetDeviceClass(icProfileClassSignature v) { m_DeviceClass = v; }
    void SetColorSpace(icColorSpaceSignature v) { m_ColorSpace = v; }
    void SetPCS(icColorSpaceSignature v) { m_PCS = v; }
    void SetRenderingIntent(icRenderingIntent v) { m_RenderingIntent = v; }
    void SetIlluminant(const sCIEXYZ& v) { m_Illuminant = v; }
    void SetFormatVersion(std::uint32_t v) { m_FormatVersion = v; }
    void SetHeaderFlags(std::uint32_t v) { m_HeaderFlags = v; }
    void SetDeviceAttributes(std::uint32_t v) { m_DeviceAttributes = v; }
    void SetCMM(std::int32_t v) { m_CMM = v; }
    void SetPlatform(icPlatformSignature v) { m_Platform = v; }
    void SetManufacturer(std::int32_t v) { m_Manufacturer = v; }
    void SetModel(std::uint32_t v) { m_Model = v; }
    void SetCreator(std::int32_t v) { m_Creator = v; }
    void SetCreated(const QDateTime& v);
    // Copies 16 bytes; allowed on a const profile (the version 4 writer stores the ID).
    void SetProfileID(const unsigned char* id) const;

    // Tags.
    const TagMap& Tags() const { return m_Tags; }
    bool HasTag(icTagSignature sig) const { return m_Tags.count(sig) != 0; }
    // The object under a signature, or null.
    const void* FindTag(icTagSignature sig) const;
    // The object under a signature as T, or null when missing or of another class.
    template <class T>
    const T* Tag(icTagSignature sig) const;
    // Takes ownership of an object of the signature's class, replacing and destroying an
    // earlier one; unless forced, "wtpt", "bkpt" and "chad" refresh the derived points.
    void SetTag(icTagSignature sig, void* object, bool force = false);
    // Assigns into the existing object or inserts a copy; T must be the signature's class
    // (QString, sCIEXYZ, mat33real_t, cGammaTable, cLUT, sCIExyYTriple, QDateTime).
    template <class T>
    void SetTag(icTagSignature sig, const T& value);
    // Refreshes the derived points after a change of sig (0xFFFFFFFF: both).
    void InitMemberTags(icTagSignature sig);

    // Derived values and texts.
    bool ChromaticAdaptationMatrix(mat33real_t& m) const;
    QString TakeCopyright() const;
    QString TakeProductName() const;
    // The three colorants as stored; false, triple unchanged, when one is missing.
    bool TakeColorants(sCIEXYZTriple& out) const;
    // RGB with the three colorants and curves, or gray with "kTRC".
    bool IsMatrixShaper() const;
    // A table for the intent in that direction, or a matrix-shaper; a device link supports
    // its header intent only.
    bool IsIntentSupported(icRenderingIntent intent, eUsedDirection direction) const;

    // Reading and writing ICC files.
    bool Load(QDataStream& s, QString name);
    bool Load(const QString& path);
    bool Load(const unsigned char* data, unsigned long length);
    // The device must be open, seekable, empty and positioned at 0 (readable too for
    // version 4, whose ID is computed from the bytes written).
    bool Save(QDataStream& s) const;
    bool Save(QBuffer& buffer) const;
    bool Save(const QString& path) const;

    // Built-in profiles; null on failure.
    static ptr_t CreateNULL();
    static ptr_t CreateAbstractBCHSW(float brightness, float contrast, float hue, float saturation, int srcTemp, int dstTemp);
    static ptr_t Create_CMYK();
    // A profile holding a transform as one table; the profile arguments are not read.
    static ptr_t CreateDeviceLink(const cProfile& input, const cProfile* output, const cXForm& transform, int flags);
    static ptr_t CreateInkLimitingDeviceLink(icColorSpaceSignature space, float limit);
    static ptr_t CreateLinearizationDeviceLink(icColorSpaceSignature space, const cGammaTable* curves);
    static ptr_t CreateGray(const sCIExyY* white, const cGammaTable* curve);
    static ptr_t CreateRGB(const sCIExyY* white, const sCIExyYTriple* primaries, const cGammaTable* curves);
    static ptr_t Create_sRGB();
    static ptr_t CreateLab_V4(const sCIExyY* white);
    static ptr_t CreateLab(const sCIExyY* white);
    static ptr_t CreateXYZ();

private:
    template <class T>
    static eTagClass ClassOf();
    const QString* Text(icTagSignature sig) const;
    // Bytes of memory one tag object holds (for the reader's budget).
    static std::int64_t TagFootprint(icTagSignature sig, const void* object);

    icProfileClassSignature m_DeviceClass = icMaxEnumClass;
    icColorSpaceSignature m_ColorSpace = icSigRgbData;
    icColorSpaceSignature m_PCS = icSigXYZData;
    icRenderingIntent m_RenderingIntent = icPerceptual;
    sCIEXYZ m_Illuminant = kD50XYZ;
    sCIEXYZ m_MediaWhitePoint = kD50XYZ;
    sCIEXYZ m_MediaBlackPoint = {0.0f, 0.0f, 0.0f};
    std::uint32_t m_FormatVersion = 0x02300000;
    std::uint32_t m_HeaderFlags = 0;
    std::uint32_t m_DeviceAttributes = 0;
    std::int32_t m_CMM = static_cast<std::int32_t>(kTavnoSignature);
    icPlatformSignature m_Platform = icSigMacintosh;
    std::int32_t m_Manufacturer = static_cast<std::int32_t>(kTavnoSignature);
    std::uint32_t m_Model = 0;
    std::int32_t m_Creator = static_cast<std::int32_t>(kTavnoSignature);
    // Held apart so that the header only names the date class; never null.
    std::unique_ptr<QDateTime> m_Created;
    mutable unsigned char m_ProfileID[16] = {};
    TagMap m_Tags;
};

template <> inline eTagClass cProfile::ClassOf<QString>() { return eTagClassText; }
template <> inline eTagClass cProfile::ClassOf<sCIEXYZ>() { return eTagClassXYZ; }
template <> inline eTagClass cProfile::ClassOf<mat33real_t>() { return eTagClassMatrix; }
template <> inline eTagClass cProfile::ClassOf<cGammaTable>() { return eTagClassCurve; }
template <> inline eTagClass cProfile::ClassOf<cLUT>() { return eTagClassLUT; }
template <> inline eTagClass cProfile::ClassOf<sCIExyYTriple>() { return eTagClassChromaticity; }
template <> inline eTagClass cProfile::ClassOf<QDateTime>() { return eTagClassDate; }
template <> inline eTagClass cProfile::ClassOf<sUnknownTag>() { return eTagClassRaw; }

template <class T>
const T* cProfile::Tag(icTagSignature sig) const
{
    if (TagClassOf(sig) != ClassOf<T>())
        return nullptr;
    return static_cast<const T*>(FindTag(sig));
}

} // namespace Tavno::CMM
