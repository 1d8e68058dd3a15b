#include "formats/FileFormatBase.h"

#include "colour/IccSignatures.h"
#include "colour/ManagerCMM_Profile.h"
#include "colour/Profile.h"
#include "core/pixel/PixelPlane.h"
#include "formats/ProfileDescription.h"

#include <QImage>
#include <QtGlobal>

namespace Tavno::Document::FileFormat {

using namespace Tavno::DataStorage;
using Tavno::CMM::cProfile;

FileFormatBase::FileFormatBase() = default;

FileFormatBase::~FileFormatBase() = default;

unsigned int FileFormatBase::MaxImageDimension() const
{
    return 4294967295u;
}

ColorSpace FileFormatBase::TrueColorSpace(ColorSpace space) const
{
    return space;
}

int FileFormatBase::TrueChannelType(int type) const
{
    return type;
}

ChannelSet FileFormatBase::TrueChannelSet(const ChannelSet& set) const
{
    return set;
}

bool FileFormatBase::GetImageInfo(QIODevice*, ImageInfoStruct&) const
{
    return false;
}

std::list<Tavno::Detail::SizeT<int>> FileFormatBase::GetThumbnailSizes(QIODevice*) const
{
    return {};
}

bool FileFormatBase::LoadThumbnail(QIODevice*, QImage&, unsigned int, ProgressData*) const
{
    lastError = FormatText("Bad File Format");
    return false;
}

bool FileFormatBase::LoadMask(QIODevice*, DataChannel::shared_ptr_t&) const
{
    return false;
}

bool FileFormatBase::LoadRawData(QIODevice*, PixelPlane&, ProfileRef&, MetaDataRef&, ProgressData*) const
{
    return false;
}

bool FileFormatBase::OpenForReading(QIODevice* dev) const
{
    if (!dev)
        return false;
    if (!dev->isOpen() || !dev->isReadable()) {
        if (dev->isOpen())
            dev->close();
        if (!dev->open(QIODevice::ReadOnly)) {
            lastError = FormatText("Can not open file");
            return false;
        }
    }
    return true;
}

void FileFormatBase::ReportFailure(const char* cls, const char* op, const FileFormatError* error) const
{
    if (error) {
        qCritical("%s::%s() : exception caught %s\n", cls, op, error->message.toLocal8Bit().constData());
        lastError = error->message;
    } else {
        qCritical("%s::%s() : exception caught\n", cls, op);
        lastError = FormatText("Unknown exception");
    }
}

namespace {

// A profile whose description names a built-in profile is a copy of it: the fixed name, or
// the description of the default profile of the colour space as this build makes it.
bool namesBuiltIn(const QString& description, const char* fixedName, ColorSpace space)
{
    if (description == QLatin1String(fixedName))
        return true;
    cManagerCMM_Profile* profiles = ManagerCMM_Profile();
    const cProfile::ptr_t builtIn = profiles ? profiles->GetDefault(space) : cProfile::ptr_t();
    return builtIn && description == ProfileDescription(builtIn.get());
}

} // namespace

void FileFormatBase::ReplaceForeignProfile(ProfileRef& profile, ColorSpace space)
{
    if (!profile || space < CS_Gray || space > CS_Lab)
        return;
    const bool fits = profile->dataColorSpaceSignature() == Tavno::DataStorage::iccSignatureOf(space);
    // A tag table cut short loads without the tags that read the data: such a profile
    // converts nothing, and a save would write it without them.
    const bool reads = profile->IsIntentSupported(Tavno::CMM::icPerceptual, Tavno::CMM::eUsedAsInput) ||
        profile->IsIntentSupported(Tavno::CMM::icRelativeColorimetric, Tavno::CMM::eUsedAsInput) ||
        profile->IsIntentSupported(Tavno::CMM::icSaturation, Tavno::CMM::eUsedAsInput);
    // A device link converts for one pair of devices and says nothing of the pixels' colours:
    // taken as theirs, its output would be shown and converted as if it were the display's.
    const bool describes = profile->DeviceClass() != Tavno::CMM::icSigLinkClass;
    if (fits && reads && describes)
        return;
    cManagerCMM_Profile* profiles = ManagerCMM_Profile();
    profile = profiles ? profiles->GetDefault(space) : ProfileRef();
}

void FileFormatBase::VerificationProfile(ProfileRef& profile, ColorSpace space)
{
    if (!profile || space < CS_Gray || space > CS_Lab)
        return;
    // A profile without a description is judged by its colour space alone.
    ReplaceForeignProfile(profile, space);
    const QString* text = profile->Tag<QString>(Tavno::CMM::icSigProfileDescriptionTag);
    if (!text)
        return;
    const QString description = *text;
    const std::uint32_t signature = profile->dataColorSpaceSignature();
    bool replace = false;
    switch (space) {
    case CS_Gray:
        replace = namesBuiltIn(description, "Gray D50 virtual profile", space) ||
            signature != std::uint32_t(Tavno::CMM::icSigGrayData);
        break;
    case CS_RGB:
        replace = description.left(4) == QLatin1String("sRGB") || signature != std::uint32_t(Tavno::CMM::icSigRgbData);
        break;
    case CS_CMYK:
        replace = namesBuiltIn(description, "CMYK virtual profile", space) ||
            signature != std::uint32_t(Tavno::CMM::icSigCmykData);
        break;
    case CS_Lab:
        replace = namesBuiltIn(description, "Lab D50 identity", space) ||
            signature != std::uint32_t(Tavno::CMM::icSigLabData);
        break;
    default:
        break;
    }
    if (!replace)
        return;
    cManagerCMM_Profile* profiles = ManagerCMM_Profile();
    profile = profiles ? profiles->GetDefault(space) : ProfileRef();
}

} // namespace Tavno::Document::FileFormat
