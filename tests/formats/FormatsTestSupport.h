#pragma once

// Shared by the format framework's tests: the application object with a settings store of
// its own, colour management, planes filled from flat arrays, and a configurable fake format.

#include "colour/ManagerCMM_Profile.h"
#include "colour/ProcessingCMM.h"
#include "colour/GammaTable.h"
#include "colour/Profile.h"
#include "core/channels/ChannelSet.h"
#include "core/datachannel/DataChannel.h"
#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelFormat.h"
#include "core/pixel/PixelPlane.h"
#include "document/MetaData.h"
#include "formats/FileFormatBase.h"
#include "formats/registry/FormatCatalogue.h"
#include "formats/ProgressHelper.h"

#include <QApplication>
#include <QIODevice>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

namespace FormatsTest {

namespace DS = Tavno::DataStorage;
namespace FF = Tavno::Document::FileFormat;
namespace Doc = Tavno::Document;
using Tavno::Detail::RectT;
using Tavno::Detail::SizeT;

// An application object that offers the message box slot registries connect their warnings
// to; it records what it was asked to show.
class TestApplication : public QApplication {
    Q_OBJECT

public:
    TestApplication(int& argc, char** argv) : QApplication(argc, argv) { }
    QStringList shown;

public slots:
    void show_dialog(const QString& title, const QString& msg) { shown.append(title + QStringLiteral(": ") + msg); }
};

// The application (panels need widgets), colour management, and a settings store in a
// temporary folder: made once on the main thread, kept until the process ends.
inline TestApplication& application()
{
    static int argc = 1;
    static char name[] = "formats_tests";
    static char* argv[] = {name, nullptr};
    static TestApplication* app = [] {
        auto* a = new TestApplication(argc, argv);
        QCoreApplication::setOrganizationName(QStringLiteral("TAVNO"));
        QCoreApplication::setApplicationName(QStringLiteral("Mattecore"));
        static QTemporaryDir store;
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, store.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, store.path());
        Tavno::CMM::initPixelColourManagement();
        return a;
    }();
    return *app;
}

// Every test starts from an empty settings store.
class FormatsTestBase : public ::testing::Test {
protected:
    void SetUp() override
    {
        application();
        QSettings().clear();
    }
};

// The same, with a temporary folder of the test's own for its files.
class FormatsFolderTest : public FormatsTestBase {
protected:
    void SetUp() override
    {
        FormatsTestBase::SetUp();
        ASSERT_TRUE(dir.isValid());
    }
    QString path(const QString& name) const { return dir.filePath(name); }

    QTemporaryDir dir;
};

// A plane of the given channels and type whose samples come from a flat interleaved array
// (channels in increasing id order).
template <typename T>
DS::PixelPlane planeFrom(const DS::ChannelSet& channels, DS::ChannelType type, int w, int h, const std::vector<T>& data,
                         const Tavno::CMM::ProfilePtr& profile = {})
{
    DS::PixelPlane plane(channels, type, SizeT<int>(w, h), profile);
    DS::setData(plane, RectT<int>(0, 0, w, h), data.data(), unsigned(w * channels.count() * sizeof(T)),
                DS::PixelFormat(channels, type));
    return plane;
}

template <typename T>
std::vector<T> samplesOf(const DS::PixelPlane& plane, const DS::ChannelSet& channels, DS::ChannelType type)
{
    std::vector<T> out(std::size_t(plane.width()) * plane.height() * channels.count());
    DS::getData(plane, RectT<int>(0, 0, plane.width(), plane.height()), out.data(),
                unsigned(plane.width() * channels.count() * sizeof(T)), DS::PixelFormat(channels, type));
    return out;
}

// An RGB profile of the system's own making that is not the default object.
inline Tavno::CMM::cProfile::ptr_t ownRgbProfile()
{
    Tavno::CMM::sCIExyY white = {0.3127f, 0.3290f, 1.0f};
    const Tavno::CMM::sCIExyYTriple primaries = {{0.64f, 0.33f, 1.0f}, {0.21f, 0.71f, 1.0f}, {0.15f, 0.06f, 1.0f}};
    Tavno::CMM::cGammaTable curve;
    const float gamma[Tavno::CMM::cGammaTable::kMaxParams] = {1.8f};
    curve.Build(256, 1, gamma);
    const Tavno::CMM::cGammaTable curves[3] = {curve, curve, curve};
    Tavno::CMM::cProfile::ptr_t p = Tavno::CMM::cProfile::CreateRGB(&white, &primaries, curves);
    p->SetTag(Tavno::CMM::icSigProfileDescriptionTag, QStringLiteral("Wide test RGB"));
    return p;
}

// A format whose every behaviour a test sets: LoadPlane runs a script (by default: reads the
// first bytes and fails with "Bad File Format" unless they are its magic), LoadMask may fill
// the mask, Save may write bytes or fail.
class FakeFormat : public FF::FileFormatBase {
public:
    explicit FakeFormat(FF::eFileType type = FF::eFilePNG) : descriptor_(FF::DescriptorOf(type)) { }

    int Priority() const override { return 0; }
    const char* Extension() const override { return descriptor_.extension; }
    const char* SupportedExtensions() const override { return descriptor_.filter; }
    bool CanLoadFile(QIODevice* dev) const override
    {
        const QByteArray head = dev->peek(magic.size());
        if (!magic.isEmpty() && head == magic)
            return true;
        lastError = FF::FormatText("Bad File Format");
        return false;
    }
    FF::BaseCapsFlags BaseCaps() const override { return FF::BaseCapsFlags(QFlag(int(descriptor_.caps))); }
    unsigned int MaxImageDimension() const override { return descriptor_.maxDimension; }
    FF::eFileType FileFormatType() const override { return descriptor_.type; }
    DS::ColorSpace TrueColorSpace(DS::ColorSpace s) const override { return FF::TrueColorSpaceOf(descriptor_.type, s); }
    int TrueChannelType(int t) const override { return FF::TrueChannelTypeOf(descriptor_.type, t); }
    DS::ChannelSet TrueChannelSet(const DS::ChannelSet& s) const override
    {
        return FF::TrueChannelSetOf(descriptor_.type, s);
    }

    bool LoadPlane(QIODevice* dev, DS::PixelPlane& plane, FF::ProfileRef& profile, FF::MetaDataRef& meta, QImage*,
                   DS::ProgressData* progress) const override
    {
        ++loadCalls;
        return Guarded("FakeFormat", "LoadPlane", [&] {
            firstBytes = dev->read(magic.isEmpty() ? 4 : magic.size());
            if (firstBytes != magic)
                FF::ThrowFormatError("Bad File Format");
            if (!failure.isEmpty())
                throw FF::FileFormatError(failure);
            FF::ProgressHelper steps(progress, 4);
            for (int k = 0; k < 4; ++k)
                steps.NextStep();
            plane = result;
            profile = resultProfile;
            if (resultMeta)
                meta = resultMeta;
            return true;
        });
    }
    bool LoadMetaInfo(QIODevice* dev, FF::MetaDataRef&) const override { return CanLoadFile(dev); }
    bool LoadMask(QIODevice*, DS::DataChannel::shared_ptr_t& mask) const override
    {
        if (!maskValue)
            return false;
        const std::uint8_t v = std::uint8_t(maskValue);
        mask.exclusiveData()->fillRect(mask->rect(), &v);
        return true;
    }
    FF::FileSaveOptionsBase::ptr_t CreateNativeSaveOptions(DS::ColorSpace s, int t, const SizeT<int>& size,
                                                           FF::BaseCapsFlags f, FF::LostFeaturesFlags l) const override
    {
        return FF::CreateSaveOptionsOf(descriptor_.type, this, s, t, size, f, l, false);
    }
    FF::FileSaveOptionsBase::ptr_t CreateSaveOptions(DS::ColorSpace s, int t, const SizeT<int>& size,
                                                     FF::BaseCapsFlags f, FF::LostFeaturesFlags l) const override
    {
        return FF::CreateSaveOptionsOf(descriptor_.type, this, s, t, size, f, l, true);
    }
    void ConvertDataToCaps(const FF::FileSaveOptionsBase::ptr_t& options) const override
    {
        if (convertThrows)
            throw std::runtime_error("conversion failed");
        FF::FileFormatBase::ConvertDataToCaps(options);
    }
    bool Save(const FF::FileSaveOptionsBase::ptr_t& options, DS::ProgressData*) const override
    {
        ++saveCalls;
        savedDevice = options->device;
        if (!saveFailure.isEmpty()) {
            options->device->write("partial");
            lastError = saveFailure;
            return false;
        }
        return options->device->write(payload) == payload.size();
    }

    using FF::FileFormatBase::Guarded;

    // Script.
    QByteArray magic;
    QString failure;
    DS::PixelPlane result;
    FF::ProfileRef resultProfile;
    FF::MetaDataRef resultMeta;
    int maskValue = 0;
    QByteArray payload = "new contents";
    QString saveFailure;
    bool convertThrows = false;
    // Record.
    mutable int loadCalls = 0;
    mutable int saveCalls = 0;
    mutable QByteArray firstBytes;
    mutable QIODevice* savedDevice = nullptr;

private:
    const FF::FormatDescriptor& descriptor_;
};

} // namespace FormatsTest
