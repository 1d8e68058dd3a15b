/*
 * Checks which formats a registry holds and how it picks one for an extension, an action and an
 * image size. A lookup that finds its format also moves it to the front of the registry's lists,
 * so lookups change what later calls return; for that reason the tests build a new registry for
 * each independent case. The remaining tests cover the listings by extension and type, the
 * settings passed on to the formats, and the colour space, channel type and alpha that a format
 * asks for when saving.
 */
#include "../FormatsTestSupport.h"

#include "formats/registry/FileFormatManager.h"

using namespace FormatsTest;
using Registry = FF::FileFormatManager;

namespace {

class FormatRegistry : public FormatsTestBase { };

QStringList extensionsOf(const Registry& r)
{
    QStringList list;
    for (const auto& e : r.Extensions())
        list.append(e.extension);
    return list;
}

// The caller owns the result and puts it in a unique_ptr. The second and fifth groups are switched
// off, which leaves 21 of the 24 extensions.
Registry* imageRegistry()
{
    return new Registry(true, false, true, true, false);
}

} // namespace

TEST_F(FormatRegistry, every_group_registers_24_extensions_in_order)
{
    Registry all(true, true, true, true, true);
    EXPECT_EQ(extensionsOf(all).join(QLatin1Char(',')),
              QStringLiteral("tavno,psd,psb,crw,cr2,rw2,raw,orf,nef,nrw,arw,srw,pef,raf,dng,kdc,mos,png,bmp,jpg,jpeg,"
                             "tif,tiff,hdr"));
    // There are fewer formats than extensions because one format can own several, as JPEG does
    // with jpg and jpeg.
    EXPECT_EQ(all.Formats().size(), 20u);
    std::unique_ptr<Registry> images(imageRegistry());
    EXPECT_EQ(extensionsOf(*images).size(), 21);
    EXPECT_EQ(extensionsOf(*images).first(), QStringLiteral("tavno"));
    // The build switches give the image groups.
    Registry standard;
    EXPECT_EQ(extensionsOf(standard), extensionsOf(*images));
    for (const FF::FileFormatBase* f : all.Formats()) {
        EXPECT_EQ(f->demosaicMode, FF::eDemosaicDefault);
        EXPECT_EQ(int(f->loadCapabilities), 0);
        EXPECT_TRUE(f->lastError.isEmpty());
    }
}

TEST_F(FormatRegistry, lookups_follow_the_stated_cases)
{
    {
        std::unique_ptr<Registry> r(imageRegistry());
        FF::FileFormatBase* jpeg = r->GetCodec(QStringLiteral("JPEG"), Registry::eLoad, 0, false);
        ASSERT_TRUE(jpeg);
        EXPECT_EQ(jpeg->FileFormatType(), FF::eFileJpeg);
        // Case does not matter in the lookup, and the format found now leads both the format list
        // and the extension list.
        EXPECT_EQ(r->Formats().front(), jpeg);
        EXPECT_EQ(r->Extensions().front().format, jpeg);
    }
    {
        // JPEG takes at most 65500: the first save-capable entry answers instead.
        std::unique_ptr<Registry> r(imageRegistry());
        FF::FileFormatBase* f = r->GetCodec(QStringLiteral("jpg"), Registry::eSave, 70000, false);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->FileFormatType(), FF::eFileTavno);
        // With the last argument true there is no substitute: the same request that fell back to
        // another format above now gives null.
        EXPECT_EQ(r->GetCodec(QStringLiteral("jpg"), Registry::eSave, 70000, true), nullptr);
    }
    {
        std::unique_ptr<Registry> r(imageRegistry());
        // The size of 100 is no obstacle here; ARW can be loaded but not saved, so the same
        // extension answers for one action and not for the other.
        EXPECT_EQ(r->GetCodec(QStringLiteral("arw"), Registry::eSave, 100, true), nullptr);
        FF::FileFormatBase* arw = r->GetCodec(QStringLiteral("arw"), Registry::eLoad, 0, true);
        ASSERT_TRUE(arw);
        EXPECT_EQ(arw->FileFormatType(), FF::eFileArw);
    }
    {
        std::unique_ptr<Registry> r(imageRegistry());
        // A copy, so that it still shows the old order after the lookup. Falling back to the first
        // entry for an unknown extension must not count as a use and reorder the list.
        const std::vector<FF::FileFormatBase*> before = r->Formats();
        FF::FileFormatBase* first = r->GetCodec(QStringLiteral("xyz"), Registry::eLoad, 0, false);
        EXPECT_EQ(first, r->Extensions().front().format);
        EXPECT_EQ(r->Formats(), before);
    }
    {
        Registry projects(true, false, false, false, false);
        EXPECT_EQ(projects.GetCodec(QStringLiteral("jpg"), Registry::eLoad, 0, true), nullptr);
    }
}

TEST_F(FormatRegistry, the_last_used_format_is_listed_first)
{
    std::unique_ptr<Registry> r(imageRegistry());
    const QStringList before = r->SupportedExtensions(Registry::eLoad);
    ASSERT_TRUE(r->GetCodec(QStringLiteral("png"), Registry::eLoad, 0, true));
    const QStringList after = r->SupportedExtensions(Registry::eLoad);
    EXPECT_EQ(after.first(), QStringLiteral("*.png"));
    const int pngWas = before.indexOf(QStringLiteral("*.png"));
    // The move to the front is a swap: the format that used to lead takes the place png had.
    // Shifting the others down by one would put a different format there.
    EXPECT_EQ(after.at(pngWas), before.first());
    // Saving lists only the formats that can save (native and the four common ones).
    EXPECT_EQ(r->SupportedExtensions(Registry::eSave).size(), 5);
}

TEST_F(FormatRegistry, supported_extensions_ignore_case_and_know_what_saves)
{
    std::unique_ptr<Registry> r(imageRegistry());
    EXPECT_TRUE(r->IsSupportedExtension(QStringLiteral("RAW"), Registry::eLoad));
    EXPECT_FALSE(r->IsSupportedExtension(QStringLiteral("nef"), Registry::eSave));
    EXPECT_TRUE(r->IsSupportedExtension(QStringLiteral("TIFF"), Registry::eSave));
    for (auto action : {Registry::eLoad, Registry::eSave})
        EXPECT_FALSE(r->IsSupportedExtension(QString(), action));
    // The full registry lists psd, but its group is switched off in this one.
    EXPECT_FALSE(r->IsSupportedExtension(QStringLiteral("psd"), Registry::eLoad));
}

TEST_F(FormatRegistry, file_types_map_joins_each_formats_extensions)
{
    std::unique_ptr<Registry> r(imageRegistry());
    const QMap<FF::eFileType, QString> map = r->GetFileTypesMap();
    // The 21 extensions fold into 17 keys, one for each format type, with the extensions of a type
    // joined by commas in the order they were registered.
    EXPECT_EQ(map.size(), 17);
    EXPECT_EQ(map.value(FF::eFileJpeg), QStringLiteral("jpg,jpeg"));
    EXPECT_EQ(map.value(FF::eFileRw2), QStringLiteral("rw2,raw"));
    EXPECT_EQ(map.value(FF::eFileTavno), QStringLiteral("tavno"));
}

TEST_F(FormatRegistry, capabilities_and_demosaic_mode_reach_every_format)
{
    std::unique_ptr<Registry> r(imageRegistry());
    // The formats already exist at this point, so the setters have to reach into each of them and
    // not just store a value for later.
    r->SetLoadingCapabilities(FF::IgnoreLayerTree);
    r->SetDemosaicMode(FF::eDemosaicMode(5));
    for (const FF::FileFormatBase* f : r->Formats()) {
        EXPECT_EQ(int(f->loadCapabilities), 4);
        EXPECT_EQ(int(f->demosaicMode), 5);
    }
}

TEST_F(FormatRegistry, conversion_targets_follow_the_format_table)
{
    // A colour space and channel type going in, then the space, channel type and alpha that the
    // format should turn them into.
    struct Case {
        FF::eFileType type;
        DS::ColorSpace in;
        int inType;
        DS::ColorSpace space;
        int channelType;
        bool alpha;
    };
    // For example, Lab floats become 8-bit RGB with alpha for BMP, while TIFF keeps Lab and only
    // narrows double to float. The native format and DNG hand back what they were given.
    const Case cases[] = {
        {FF::eFileBMP, DS::CS_Gray, DS::CT_UInt16, DS::CS_Gray, DS::CT_UInt8, false},
        {FF::eFileBMP, DS::CS_Lab, DS::CT_Float, DS::CS_RGB, DS::CT_UInt8, true},
        {FF::eFileJpeg, DS::CS_CMYK, DS::CT_UInt16, DS::CS_CMYK, DS::CT_UInt8, false},
        {FF::eFileJpeg, DS::CS_Lab, DS::CT_UInt8, DS::CS_RGB, DS::CT_UInt8, false},
        {FF::eFilePNG, DS::CS_Gray, DS::CT_UInt16, DS::CS_Gray, DS::CT_UInt16, true},
        {FF::eFilePNG, DS::CS_CMYK, DS::CT_Float, DS::CS_RGB, DS::CT_UInt8, true},
        {FF::eFileTiff, DS::CS_Lab, DS::CT_Double, DS::CS_Lab, DS::CT_Float, true},
        {FF::eFileTiff, DS::CS_Indexed, DS::CT_UInt8, DS::CS_RGB, DS::CT_UInt8, true},
        {FF::eFilePSB, DS::CS_CMYK, DS::CT_UInt16, DS::CS_CMYK, DS::CT_UInt16, true},
        {FF::eFileHDR, DS::CS_Gray, DS::CT_UInt8, DS::CS_RGB, DS::CT_Float, true},
        {FF::eFileTavno, DS::CS_Indexed, DS::CT_UInt16, DS::CS_Indexed, DS::CT_UInt16, false},
        {FF::eFileDng, DS::CS_Lab, DS::CT_Double, DS::CS_Lab, DS::CT_Double, false},
    };
    for (const Case& c : cases) {
        std::unique_ptr<FF::FileFormatBase> f(FF::CreateFormat(c.type));
        EXPECT_EQ(f->TrueColorSpace(c.in), c.space) << c.type;
        EXPECT_EQ(f->TrueChannelType(c.inType), c.channelType) << c.type;
        // The set going in has no alpha, so an alpha in the result was added by the format.
        const DS::ChannelSet set = f->TrueChannelSet(DS::ChannelSet::standardChannels(c.in, false));
        EXPECT_EQ(set.colorSpace(), c.space) << c.type;
        EXPECT_EQ(set.contains(DS::Alpha), c.alpha) << c.type;
    }
}
