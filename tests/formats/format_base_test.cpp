/*
 * Checks the behaviour that image formats share through their common base, along with the small
 * helpers around it. Most tests set up a FakeFormat with a magic text and a ready plane, wrap
 * bytes in Opened, run LoadData and then examine the snapshots, the lastError text and the
 * captured critical messages. Opened and rgbaPlane supply the input, and the state sits in local
 * variables, so the tests do not depend on each other's order. The rest call profile verification,
 * tile settling, layer counting, the progress helper and the pending format directly.
 */
#include "FormatsTestSupport.h"

#include "colour/XForm.h"
#include "core/progress/ProgressData.h"
#include "document/DocumentData.h"
#include "document/LayerGroup.h"
#include "document/RasterLayer.h"
#include "document/Snapshots.h"
#include "formats/CheckMonotone.h"
#include "formats/LayersCountVisitor.h"
#include "formats/registry/PendingFormat.h"

#include "../document/MessageCapture.h"

#include <QBuffer>
#include <QImage>

using namespace FormatsTest;

namespace {

class FormatBase : public FormatsTestBase { };

// Bytes as an open read-only device. The buffer reads from the data member through a pointer, so
// the object has to outlive the load that uses it. With data declared first, the buffer is
// destroyed before the bytes it points to.
struct Opened {
    explicit Opened(const QByteArray& bytes) : data(bytes)
    {
        buffer.setBuffer(&data);
        buffer.open(QIODevice::ReadOnly);
    }
    QByteArray data;
    QBuffer buffer;
};

// A 3 x 2 RGB plane of the type, with alpha filled by the given value and one pixel set to
// another when given.
DS::PixelPlane rgbaPlane(DS::ChannelType type, double alpha, bool oneTransparent)
{
    const DS::ChannelSet set = DS::ChannelSet::standardChannels(DS::CS_RGB, true);
    DS::PixelPlane plane(set, type, SizeT<int>(3, 2));
    const int size = DS::elementSize(type);
    // Eight bytes hold one element of the widest type here, a double. The fill takes raw bytes, so
    // each case writes alpha in the channel's own representation.
    unsigned char value[8] = {};
    switch (type) {
    case DS::CT_UInt8:
        // Expects alpha from 0 to 1 and cuts the fraction off: 1.0 gives 255 and 0.5 gives 127.
        value[0] = std::uint8_t(alpha * 255);
        break;
    case DS::CT_UInt16: {
        const std::uint16_t v = std::uint16_t(alpha * 65535);
        std::memcpy(value, &v, 2);
        break;
    }
    case DS::CT_Float: {
        const float v = float(alpha);
        std::memcpy(value, &v, 4);
        break;
    }
    // Any type not named above is filled as a double, since alpha itself is one.
    default: {
        std::memcpy(value, &alpha, 8);
        break;
    }
    }
    DS::DataChannel* a = plane.channelReadWrite(DS::Alpha);
    a->fillRect(a->rect(), value);
    if (oneTransparent) {
        // All-zero bytes mean 0 in the integer and floating point types alike, so no second switch
        // is needed.
        unsigned char zero[8] = {};
        a->fillRect(RectT<int>(1, 1, 2, 2), zero);
    }
    (void)size;
    return plane;
}

} // namespace

// The name depends on what the alpha holds, not just on its presence: a fully opaque alpha gives
// "Background", while a missing alpha or a single transparent pixel gives "Layer 1". The three
// cases run for four channel types, twelve loads in all.
TEST_F(FormatBase, default_load_names_the_layer_by_its_alpha)
{
    struct Case {
        bool alpha;
        bool oneTransparent;
        const char* name;
    };
    const Case cases[] = {{false, false, "Layer 1"}, {true, false, "Background"}, {true, true, "Layer 1"}};
    for (DS::ChannelType type : {DS::CT_UInt8, DS::CT_UInt16, DS::CT_Float, DS::CT_Double})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(type) + " " + c.name);
            FakeFormat format;
            format.magic = "FAKE";
            // The plane is built with alpha even for the case without it; the channel is dropped
            // afterwards.
            DS::PixelPlane plane = rgbaPlane(type, 1.0, c.oneTransparent);
            if (!c.alpha)
                plane.dropChannel(DS::Alpha);
            format.result = plane;
            Opened file("FAKE and more");
            Doc::snapshots_t states;
            ASSERT_TRUE(format.LoadData(&file.buffer, states, nullptr));
            // Has to stop the test on failure, because the next lines index the first snapshot.
            ASSERT_EQ(states.snapshots.size(), 1u);
            // Loading a snapshot does not select it: current stays at -1.
            EXPECT_EQ(states.current, -1);
            const auto& doc = states.snapshots[0].document;
            EXPECT_EQ(doc->GetSize().width, 3);
            EXPECT_EQ(doc->GetChannelType(), int(type));
            EXPECT_EQ(doc->GetChannelSet(), plane.channelSet(DS::CF_Color | DS::CF_AlphaMask));
            ASSERT_EQ(doc->GetActiveLayers().layers.size(), 1u);
            const unsigned id = doc->GetActiveLayers().layers[0];
            const auto& layer = doc->Get<Doc::RasterLayer>(id);
            ASSERT_TRUE(layer);
            EXPECT_EQ(layer->Name(), QString::fromLatin1(c.name));
            EXPECT_EQ(layer->BlendChannels(), doc->GetChannelSet());
            EXPECT_FALSE(layer->Mask());
            EXPECT_TRUE(layer->Combiner());
            // The layer has to hold a clone of the plane the reader returned, not merely a plane
            // of the same size and type.
            EXPECT_TRUE(layer->Plane()->fastIsClone(plane));
            EXPECT_TRUE(doc->GetMetaData());
        }
}

TEST_F(FormatBase, a_loaded_mask_joins_the_blend_channels)
{
    FakeFormat format;
    format.magic = "FAKE";
    format.result = rgbaPlane(DS::CT_UInt8, 1.0, false);
    // This value makes the fake reader deliver a mask; the default load test leaves it alone and
    // expects no mask.
    format.maskValue = 77;
    Opened file("FAKE");
    Doc::snapshots_t states;
    ASSERT_TRUE(format.LoadData(&file.buffer, states, nullptr));
    const auto& doc = states.snapshots[0].document;
    const auto& layer = doc->Get<Doc::RasterLayer>(doc->GetActiveLayers().layers[0]);
    ASSERT_TRUE(layer->Mask());
    EXPECT_TRUE(layer->BlendChannels().contains(DS::Mask));
    EXPECT_EQ(layer->BlendChannels(), doc->GetChannelSet() | DS::ChannelSet(1, DS::Mask));
    // Starts at a value other than 77, so the comparison below passes only if isMonotone reports
    // the mask's value.
    std::uint8_t v = 0;
    EXPECT_TRUE(layer->Mask()->isMonotone(&v));
    EXPECT_EQ(v, 77);
}

TEST_F(FormatBase, a_failed_plane_leaves_the_states_untouched)
{
    FakeFormat format;
    format.magic = "FAKE";
    Opened file("OTHER");
    Doc::snapshots_t states;
    // One snapshot is there beforehand, so a failed load that cleared the list or appended to it
    // would change the count from 1.
    states.snapshots.emplace_back();
    EXPECT_FALSE(format.LoadData(&file.buffer, states, nullptr));
    EXPECT_EQ(states.snapshots.size(), 1u);
    EXPECT_EQ(format.lastError, QStringLiteral("Bad File Format"));
}

TEST_F(FormatBase, a_cancelled_load_reports_one_critical_line_and_the_cancel_message)
{
    FakeFormat format;
    format.magic = "FAKE";
    format.result = rgbaPlane(DS::CT_UInt8, 1.0, false);
    DS::ProgressData progress;
    // Cancelled before the load begins, so the outcome does not depend on timing.
    progress.cancel();
    Opened file("FAKE");
    Doc::snapshots_t states;
    // Has to exist before the load in order to catch its message.
    MessageCapture capture;
    EXPECT_FALSE(format.LoadData(&file.buffer, states, &progress));
    EXPECT_EQ(format.lastError, QStringLiteral("Canceled by user"));
    ASSERT_EQ(capture.critical().size(), 1);
    EXPECT_EQ(capture.critical().first().trimmed(),
              QStringLiteral("FakeFormat::LoadPlane() : exception caught Canceled by user"));
    EXPECT_TRUE(states.snapshots.empty());
    // The progress stage the reader opened was closed on the way out.
    EXPECT_EQ(progress.isolationDepth(), 0);
}

// An exception that is not a cancellation must not leave Guarded: it becomes a false result. The
// logged line is put together from the class and method names passed in, with no reason after it.
TEST_F(FormatBase, other_exceptions_become_unknown_exception)
{
    FakeFormat format;
    MessageCapture capture;
    EXPECT_FALSE(format.Guarded("FakeFormat", "Save", []() -> bool { throw std::bad_alloc(); }));
    EXPECT_EQ(format.lastError, QStringLiteral("Unknown exception"));
    ASSERT_EQ(capture.critical().size(), 1);
    EXPECT_EQ(capture.critical().first().trimmed(), QStringLiteral("FakeFormat::Save() : exception caught"));
}

TEST_F(FormatBase, progress_helper_counts_steps_inside_its_own_stage)
{
    DS::ProgressData progress;
    {
        // The inner braces matter: the stage is open for as long as the helper lives, so the depth
        // is 1 inside them and back to 0 after.
        FF::ProgressHelper steps(&progress, 5);
        EXPECT_EQ(progress.isolationDepth(), 1);
        EXPECT_EQ(progress.estimate(), 5);
        steps.NextStep();
        steps.NextStep();
        EXPECT_EQ(progress.step(), 2);
    }
    EXPECT_EQ(progress.isolationDepth(), 0);
    // Progress is optional. A helper on a null pointer has to accept steps without touching it;
    // getting past the call is the whole check.
    FF::ProgressHelper none(nullptr, 3);
    none.NextStep();
}

TEST_F(FormatBase, default_thumbnail_load_refuses_and_leaves_the_image)
{
    FakeFormat format;
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(Qt::red);
    Opened file("x");
    // The qualified name calls the base version directly, bypassing virtual dispatch and thus any
    // override in FakeFormat.
    EXPECT_FALSE(format.FF::FileFormatBase::LoadThumbnail(&file.buffer, image, 64, nullptr));
    EXPECT_EQ(format.lastError, QStringLiteral("Bad File Format"));
    EXPECT_EQ(image.pixel(1, 1), QColor(Qt::red).rgb());
}

TEST_F(FormatBase, verification_keeps_own_profiles_and_replaces_copies_of_the_built_in_ones)
{
    using Tavno::CMM::cProfile;
    DS::cManagerCMM_Profile* profiles = DS::ManagerCMM_Profile();
    const auto defaultOf = [&](DS::ColorSpace s) { return profiles->GetDefault(s); };
    // A reopened copy: saved to bytes and read again, a different object of the same text.
    const auto reopened = [](const cProfile::ptr_t& p) {
        QBuffer bytes;
        bytes.open(QIODevice::ReadWrite);
        EXPECT_TRUE(p->Save(bytes));
        cProfile::ptr_t copy(new cProfile);
        EXPECT_TRUE(copy->Load(reinterpret_cast<const unsigned char*>(bytes.data().constData()),
                               (unsigned long)bytes.data().size()));
        return copy;
    };
    struct Case {
        const char* what;
        cProfile::ptr_t profile;
        DS::ColorSpace space;
        bool replaced;
    };
    // An RGB profile whose first tag lies past its end: it loads with its header and no tags.
    cProfile::ptr_t noTags(new cProfile);
    {
        QBuffer bytes;
        bytes.open(QIODevice::ReadWrite);
        EXPECT_TRUE(ownRgbProfile()->Save(bytes));
        QByteArray cut = bytes.data();
        // In an ICC profile the header takes 128 bytes and the tag count 4, then the first entry
        // has its signature at 132 and its data offset at 136. The four bytes make that offset
        // 0x7FFFFFF0, far beyond the end of the data.
        cut.replace(136, 4, QByteArray("\x7F\xFF\xFF\xF0", 4));
        EXPECT_TRUE(noTags->Load(reinterpret_cast<const unsigned char*>(cut.constData()), (unsigned long)cut.size()));
        EXPECT_TRUE(noTags->Tags().empty());
    }
    // A device link from RGB to CMYK, made from a transform of the two defaults.
    const Tavno::CMM::cXForm toCmyk(defaultOf(DS::CS_RGB).get(), Tavno::CMM::PF::Words16(3),
                                    defaultOf(DS::CS_CMYK).get(), Tavno::CMM::PF::Words16(4), Tavno::CMM::icPerceptual,
                                    Tavno::CMM::XFormFlags(), nullptr, Tavno::CMM::icAbsoluteColorimetric);
    ASSERT_TRUE(toCmyk.IsValid());
    const cProfile::ptr_t link =
        reopened(cProfile::CreateDeviceLink(*defaultOf(DS::CS_RGB), defaultOf(DS::CS_CMYK).get(), toCmyk, 0));
    cProfile::ptr_t noDescription = ownRgbProfile();
    noDescription->SetTag(Tavno::CMM::icSigProfileDescriptionTag, nullptr, true);
    // A profile is replaced when it does not suit the colour space, has no tags, is a device link
    // or copies the built-in one. A missing description alone is no reason, so the same object
    // stays on RGB and goes on Gray. On Indexed even an RGB profile is left alone.
    const Case cases[] = {
        {"own RGB on RGB", ownRgbProfile(), DS::CS_RGB, false},
        {"sRGB copy on RGB", reopened(defaultOf(DS::CS_RGB)), DS::CS_RGB, true},
        {"Gray on RGB", reopened(defaultOf(DS::CS_Gray)), DS::CS_RGB, true},
        {"no description", noDescription, DS::CS_RGB, false},
        {"RGB without description on Gray", noDescription, DS::CS_Gray, true},
        {"RGB without tags on RGB", noTags, DS::CS_RGB, true},
        {"RGB to CMYK device link on RGB", link, DS::CS_RGB, true},
        {"built-in Gray copy", reopened(defaultOf(DS::CS_Gray)), DS::CS_Gray, true},
        {"built-in CMYK copy", reopened(defaultOf(DS::CS_CMYK)), DS::CS_CMYK, true},
        {"built-in Lab copy", reopened(defaultOf(DS::CS_Lab)), DS::CS_Lab, true},
        {"RGB on CMYK", ownRgbProfile(), DS::CS_CMYK, true},
        {"any on Indexed", ownRgbProfile(), DS::CS_Indexed, false},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(c.profile) << c.what;
        // Verification may redirect this reference, so it works on a copy of the pointer and
        // c.profile still identifies the input. The checks below compare addresses, not contents:
        // a replaced profile must be the manager's shared default itself.
        FF::ProfileRef p = c.profile;
        FF::FileFormatBase::VerificationProfile(p, c.space);
        if (c.replaced)
            EXPECT_EQ(p.get(), defaultOf(c.space).get()) << c.what;
        else
            EXPECT_EQ(p.get(), c.profile.get()) << c.what;
    }
}

TEST_F(FormatBase, check_monotone_settles_uniform_tiles_and_keeps_the_values)
{
    std::vector<std::uint8_t> data(std::size_t(130) * 70);
    // The top left 64 x 64 block is all 9 and the rest varies: at x = 64, y = 0 the value is 448
    // mod 256 = 192, and its neighbour has 199. So tile 0 has to settle as uniform and tile 1 must
    // not.
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = (i % 130) < 64 && (i / 130) < 64 ? 9 : std::uint8_t(i * 7);
    DS::PixelPlane plane = planeFrom<std::uint8_t>(DS::ChannelSet(1, DS::Gray), DS::CT_UInt8, 130, 70, data);
    EXPECT_TRUE(FF::CheckMonotone(plane));
    const DS::DataChannel* c = plane.channelReadOnly(DS::Gray);
    EXPECT_EQ(c->pointer_by_number(0)->uniformState(), 1);
    EXPECT_EQ(c->pointer_by_number(1)->uniformState(), 0);
    EXPECT_EQ(samplesOf<std::uint8_t>(plane, DS::ChannelSet(1, DS::Gray), DS::CT_UInt8), data);
}

TEST_F(FormatBase, layer_counter_counts_layers_but_not_groups)
{
    Doc::shared_ptr<Doc::DocumentData> doc(new Doc::DocumentData);
    Doc::shared_ptr<Doc::Layer> group(new Doc::LayerGroup);
    // The group goes in first because its id is the parent of the two layers below; the layer
    // added last uses parent 0 and lands outside the group. Two inside and one outside give the
    // expected 3.
    unsigned groupId = doc->internalAddLayer(group, 0, 0, Doc::IM_Above);
    for (int i = 0; i < 2; ++i) {
        Doc::shared_ptr<Doc::Layer> r(new Doc::RasterLayer);
        doc->internalAddLayer(r, groupId, 0, Doc::IM_Above);
    }
    Doc::shared_ptr<Doc::Layer> top(new Doc::RasterLayer);
    doc->internalAddLayer(top, 0, 0, Doc::IM_Above);
    FF::LayersCountVisitor count;
    doc->GetRootGroup()->Accept(&count);
    EXPECT_EQ(count.layers, 3);
    EXPECT_EQ(count.artisticLayers, 0);
}

TEST_F(FormatBase, pending_formats_refuse_every_file_with_bad_file_format)
{
    FF::PendingFormat jpeg(FF::DescriptorOf(FF::eFileJpeg));
    // These are the bytes a real JPEG starts with, so the refusal does not come from a wrong
    // signature.
    Opened file("\xFF\xD8\xFF");
    DS::PixelPlane plane;
    FF::ProfileRef profile;
    FF::MetaDataRef meta;
    // Cleared so that the message checked below has to come from this LoadPlane call.
    jpeg.lastError.clear();
    EXPECT_FALSE(jpeg.LoadPlane(&file.buffer, plane, profile, meta, nullptr, nullptr));
    EXPECT_EQ(jpeg.lastError, QStringLiteral("Bad File Format"));
    // Although it refuses to load, the format still answers with its type, extension, capabilities
    // and size limit.
    EXPECT_EQ(jpeg.FileFormatType(), FF::eFileJpeg);
    EXPECT_EQ(QString::fromLatin1(jpeg.Extension()), QStringLiteral("jpg"));
    EXPECT_EQ(int(jpeg.BaseCaps()), 13);
    EXPECT_EQ(jpeg.MaxImageDimension(), 65500u);
}
