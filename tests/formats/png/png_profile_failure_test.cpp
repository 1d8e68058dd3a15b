// The PNG writer's colour profile when it cannot be embedded: a profile that cannot be
// serialised fails the save with the writer's message, running out of memory while it is
// compressed fails with std::bad_alloc; neither leaves a file without its profile behind a
// successful save. A program of its own: it refuses heap requests above a size.
#include "../LargestAllocation.h"
#include "PngTestSupport.h"

#include "colour/ManagerCMM_Profile.h"
#include "formats/png/PngFileStruct.h"

#include <new>

using namespace PngTest;

namespace {

class PngProfileFailure : public FormatsTestBase {
protected:
    // Saves the plane through the format as the registry hands it over; the profile option as
    // given.
    bool save(const DS::PixelPlane& plane, const QString& name, bool profileOption)
    {
        QSettings store;
        store.setValue(QStringLiteral("FileOptions/PNG/UsedProfile"), profileOption);
        FF::BaseCapsFlags features = FF::eCapSave;
        if (plane.profile())
            features |= FF::eCapProfile;
        FF::FileFormatPNG format;
        FF::FileSaveOptionsBase::ptr_t options = format.CreateNativeSaveOptions(
            plane.channelSet(DS::CF_Color).colorSpace(), plane.colorChannelType(), plane.size(), features, {});
        options->plane = plane;
        QFile file(name);
        file.open(QIODevice::ReadWrite | QIODevice::Truncate);
        options->device = &file;
        const bool ok = format.Save(options, nullptr);
        lastError = format.lastError;
        return ok;
    }

    DS::PixelPlane plane() const
    {
        return planeFrom<std::uint8_t>(DS::ChannelSet::standardChannels(DS::CS_RGB, false), DS::CT_UInt8, 4, 2,
                                       std::vector<std::uint8_t>(4 * 2 * 3, 0x80));
    }

    Files files;
    QString lastError;
};

} // namespace

TEST_F(PngProfileFailure, a_profile_that_cannot_be_serialised_fails_the_save_with_the_writers_message)
{
    // A curve tag without its object: the profile cannot be written out.
    Tavno::CMM::cProfile::ptr_t broken = ownRgbProfile();
    broken->SetTag(Tavno::CMM::icSigGreenTRCTag, nullptr, true);
    QBuffer check;
    ASSERT_FALSE(broken->Save(check));

    DS::PixelPlane image = plane();
    image.setProfile(broken);
    const QString name = files.path(QStringLiteral("broken.png"));
    EXPECT_FALSE(save(image, name, true));
    EXPECT_EQ(lastError, QStringLiteral("Can not embed the color profile in the file."));

    // The same picture with the option off embeds the default profile and saves.
    ASSERT_TRUE(save(image, name, false)) << lastError.toStdString();
    const Loaded back = load(name);
    ASSERT_TRUE(back.ok);
    ASSERT_TRUE(back.profile);
}

TEST_F(PngProfileFailure, running_out_of_memory_while_the_profile_is_compressed_throws_bad_alloc)
{
    if (!LargestAllocation::tracking())
        GTEST_SKIP() << "the allocator belongs to the sanitizer";
    const Tavno::CMM::cProfile::ptr_t profile = ownRgbProfile();
    for (bool refused : {false, true}) {
        SCOPED_TRACE(refused);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadWrite);
        FF::PngFileStruct png(&buffer);
        bool threw = false;
        // zlib's compressor takes blocks of 64 KiB; the profile's own bytes are a few hundred.
        LargestAllocation::refuseAbove(refused ? 32768 : 0);
        try {
            png.WriteProfile(profile);
        } catch (const std::bad_alloc&) {
            threw = true;
        }
        LargestAllocation::refuseAbove(0);
        EXPECT_EQ(threw, refused);
        EXPECT_EQ(bytes.contains("iCCP"), !refused);
    }
}
