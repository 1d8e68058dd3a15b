#include "workspace_support.h"

#include "core/base/ISettings.h"
#include "core/pixel/PixelPlane.h"
#include "document/MetaDataSection.h"
#include "document/commands/DocumentCreation.h"
#include "document/workspace/ClipboardMimeData.h"
#include "document/workspace/DocumentServices.h"
#include "document/workspace/WorkSpaceFilter.h"

#include <QCoreApplication>
#include <QMimeData>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace WSTest;
using namespace Tavno::Document;

namespace {

// Settings in a private file for the test's life; the name comes from the services stand-in.
struct Environment : DocumentServices {
    QTemporaryDir dir;
    QString userName;
    Environment(const QString& name = QString()) : userName(name)
    {
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
        QSettings().clear();
        DocumentServices::setInstance(this);
    }
    ~Environment() override
    {
        DocumentServices::setInstance(nullptr);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                           QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    }
    QString RealUserName() const override { return userName; }
};

const MetaDataSection& stdOf(const snapshots_t& list)
{
    return *list.snapshots.back().document->MetaData_GetSection("/STD");
}

DS::ChannelSet grayAlpha()
{
    DS::ChannelSet s;
    s.add(DS::Gray);
    s.add(DS::Alpha);
    return s;
}

TEST(DocumentCreation, resolution_falls_back_to_the_screen_resolution_without_a_unit)
{
    JobsTest::application();
    struct ResolutionCase {
        bool withUnit;
        QVariant screen; // the settings value, invalid for unset
        int expected;
        int unit;
    };
    const ResolutionCase cases[] = {
        {false, QVariant(), 72, 2},
        {false, QVariant(96), 96, 2},
        {true, QVariant(96), 300, 3},
    };
    for (const ResolutionCase& c : cases) {
        Environment env;
        if (c.screen.isValid())
            QSettings().setValue("Units/ScreenResolution", c.screen);
        Doc source = documentOf({solid(1, "Layer 1", {1, 2, 3, 255})});
        shared_ptr<MetaDataSection>& s = source->MetaData_rwGetSection("/STD");
        s->SetValue("XResolution", 300);
        s->SetValue("YResolution", 300);
        if (c.withUnit)
            s->SetValue("ResolutionUnit", 3);
        snapshots_t list;
        ASSERT_TRUE(UserCommands::CreateDocument(list, source, activeOf({1}), QString()));
        const MetaDataSection& out = stdOf(list);
        EXPECT_EQ(out.GetValue("XResolution").toInt(), c.expected);
        EXPECT_EQ(out.GetValue("YResolution").toInt(), c.expected);
        EXPECT_EQ(out.GetValue("ResolutionUnit").toInt(), c.unit);
        EXPECT_TRUE(out.IsExistValue("CreationDate"));
        ASSERT_EQ(list.snapshots.size(), 1u);
        EXPECT_EQ(list.current, -1);
        EXPECT_EQ(list.snapshots.back().document->GetRootGroup()->Children().size(), 1u);
    }
}

TEST(DocumentCreation, author_from_settings_else_the_real_name_else_not_written)
{
    JobsTest::application();
    struct AuthorCase {
        QString setting;
        QString realName;
        QString expected; // empty: not written
    };
    const AuthorCase cases[] = {
        {"Ada", "Someone Else", "Ada"},
        {"", "Grace Hopper", "Grace Hopper"},
        {"", "", ""},
    };
    for (const AuthorCase& c : cases) {
        Environment env(c.realName);
        if (!c.setting.isEmpty())
            QSettings().setValue("UserInfo/Author", c.setting);
        DS::PixelPlane::ptr_t plane(new DS::PixelPlane(rgb(), DS::CT_UInt8, SizeT<int>(4, 4)));
        snapshots_t list;
        ASSERT_TRUE(UserCommands::CreateDocument(list, plane, QImage(), 0));
        const MetaDataSection& out = stdOf(list);
        EXPECT_EQ(out.IsExistValue("Author"), !c.expected.isEmpty());
        if (!c.expected.isEmpty())
            EXPECT_EQ(out.GetValue("Author").toString(), c.expected);
        EXPECT_FALSE(out.IsExistValue("Copyright"));
    }
}

TEST(DocumentCreation, an_rgb_plane_gains_an_opaque_alpha_and_becomes_layer_1)
{
    JobsTest::application();
    Environment env;
    DS::PixelPlane::ptr_t plane = solidPlane(SizeT<int>(20, 10), RectT<int>(0, 0, 20, 10), {9, 8, 7, 255});
    plane->dropChannel(DS::Alpha);
    const DS::PixelPlane::ptr_t shared = plane; // someone else holds the caller's plane
    snapshots_t list;
    const shared_ptr<RasterLayer> layer = UserCommands::CreateDocument(list, plane, QImage(), 300);
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->Name(), "Layer 1");
    EXPECT_FALSE(shared->hasChannel(DS::Alpha)) << "the other holder keeps its plane";
    const DocumentData& doc = *list.snapshots.back().document;
    EXPECT_EQ(doc.GetChannelSet(), rgba());
    EXPECT_EQ(doc.GetSize(), SizeT<int>(20, 10));
    EXPECT_EQ(pixelOf(layer->RasterPlane(), 3, 3), (Rgba{9, 8, 7, 255}));
    EXPECT_EQ(stdOf(list).GetValue("XResolution").toInt(), 300);
    EXPECT_EQ(stdOf(list).GetValue("ResolutionUnit").toInt(), 2);
}

TEST(DocumentCreation, from_clipboard_data_one_channel_gives_gray_and_a_selection_gives_its_bounds)
{
    JobsTest::application();
    Environment env;
    shared_ptr<Selection> s(new Selection);
    s->SetId(1);
    Selection::ChannelPtr raster(new DS::DataChannel(kSize, DS::CT_UInt8));
    const std::uint8_t zero = 0, full = 255;
    raster->fillRect(raster->rect(), &zero);
    raster->fillRect(RectT<int>(10, 20, 40, 35), &full);
    s->SetRaster(raster);
    Doc source = documentOf({solid(1, "Layer 1", {120, 60, 30, 255})});
    source->AddSelection(s, 0, IM_Above);
    struct MimeCase {
        unsigned selection;
        DS::ChannelSet channels;
        DS::ChannelSet expectedChannels;
        SizeT<int> expectedSize;
        int gray; // -1: not checked
    };
    const MimeCase cases[] = {
        {0, DS::ChannelSet(1, DS::Red), grayAlpha(), kSize, 120},
        {0, DS::ChannelSet(1, DS::Selection), grayAlpha(), kSize, -1},
        {1, rgba(), rgba(), SizeT<int>(30, 15), -1},
    };
    for (const MimeCase& c : cases) {
        ClipboardMimeData data(nullptr, source, c.selection, c.channels, activeOf({1}));
        snapshots_t list;
        ASSERT_TRUE(UserCommands::CreateDocument(list, &data));
        const DocumentData& doc = *list.snapshots.back().document;
        EXPECT_EQ(doc.GetChannelSet(), c.expectedChannels);
        EXPECT_EQ(doc.GetSize(), c.expectedSize);
        ASSERT_EQ(doc.GetRootGroup()->Children().size(), 1u);
        const Layer& layer = *doc.GetRootGroup()->Children().front();
        if (c.gray >= 0)
            EXPECT_EQ(valueOf(*layer.RasterPlane().channelReadOnly(DS::Gray), 5, 5), c.gray);
    }
    // Foreign data and nothing to hold: refused, the list untouched.
    snapshots_t list;
    list.current = 7;
    QMimeData foreign;
    foreign.setText("x");
    EXPECT_FALSE(UserCommands::CreateDocument(list, &foreign));
    ClipboardMimeData user(nullptr, source, 0, DS::ChannelSet(1, 17), activeOf({1}));
    EXPECT_FALSE(UserCommands::CreateDocument(list, &user));
    EXPECT_EQ(list.current, 7);
}

TEST(DocumentCreation, thumbnails_are_centred_and_larger_images_clipped)
{
    JobsTest::application();
    struct ThumbCase {
        QSize size;
        QImage::Format format;
    };
    for (const ThumbCase& c : {ThumbCase{{100, 50}, QImage::Format_ARGB32}, ThumbCase{{300, 40}, QImage::Format_RGB888},
                               ThumbCase{{128, 128}, QImage::Format_ARGB32}}) {
        QImage image(c.size, c.format);
        image.fill(QColor(200, 10, 10));
        const QImage out = UserCommands::PlaceThumbnailToCenter(image, 128).toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(out.size(), QSize(128, 128));
        const int x = (128 - c.size.width()) / 2;
        const int y = (128 - c.size.height()) / 2;
        // Inside the image (off the frame): its colour; outside: transparent.
        const int cx = std::max(x, 0) + 5, cy = std::max(y, 0) + 5;
        EXPECT_EQ(QColor::fromRgba(out.pixel(cx, cy)), QColor(200, 10, 10)) << c.size.width();
        if (y > 2)
            EXPECT_EQ(qAlpha(out.pixel(64, y - 2)), 0) << c.size.width();
        if (x >= 0)
            EXPECT_EQ(QColor(out.pixel(x, y + c.size.height() / 2)), QColor(Qt::darkGray)) << "the frame";
    }
}

class TestFilter : public WorkSpaceFilter {
    Q_OBJECT
public:
    Q_INVOKABLE TestFilter() = default;
    QString IncompatibilityText(const Tavno::Document::WorkSpace*) const override { return incompatible ? "no" : QString(); }
    void RestoreParameters(Tavno::ISettings&) override { ++restored; }
    static bool incompatible;
    int restored = 0;
};
bool TestFilter::incompatible = false;

// A real store under a private path; the adapter records the groups entered.
struct CountingSettings : Tavno::Settings {
    explicit CountingSettings(QSettings* store) : Tavno::Settings(store) {}
    QStringList groups;
    void beginGroup(const QString& prefix) override
    {
        groups << prefix;
        Tavno::Settings::beginGroup(prefix);
    }
};

} // namespace

TEST(DocumentCreation, create_filter_builds_by_class_name_and_restores_its_parameters)
{
    JobsTest::application();
    qRegisterMetaType<TestFilter*>("TestFilter*");
    WorkSpace ws;
    open(ws, documentOf({solid(1, "Layer 1", {1, 2, 3, 255})}));
    EXPECT_FALSE(UserCommands::CreateFilter(&ws, QString(), nullptr, false));
    Environment env;
    QSettings store;
    CountingSettings settings(&store);
    const Tavno::SmartPtr<WorkSpaceFilter> filter = UserCommands::CreateFilter(&ws, "TestFilter", &settings, true);
    ASSERT_TRUE(filter);
    EXPECT_EQ(static_cast<TestFilter*>(filter.get())->restored, 1);
    EXPECT_EQ(settings.groups.size(), 1);
}

#include "document_creation_test.moc"
