#include "../RasterTestSupport.h"

#include "document/DocumentData.h"
#include "document/LayerGroup.h"
#include "document/RasterLayer.h"
#include "document/Snapshots.h"
#include "formats/FileSaveOptionsBase.h"
#include "formats/registry/FileFormatManager.h"

#include <QDir>
#include <QFileInfo>

#include <map>

using namespace RasterTest;
using Registry = FF::FileFormatManager;

namespace {

// What a load by name gave: the reader's format name, the pixels as RGBA, or the message.
struct Opened {
    bool ok = false;
    QString format;
    std::vector<std::uint8_t> rgba;
    QString error;
};

Opened open(const Registry& registry, const QString& path)
{
    Opened r;
    Doc::snapshots_t states;
    r.ok = registry.LoadData(path, states, nullptr);
    r.error = registry.LastError();
    if (!r.ok || states.snapshots.empty())
        return r;
    const auto& document = states.snapshots.back().document;
    const auto& children = document->GetRootGroup()->Children();
    EXPECT_EQ(children.size(), 1u) << path.toStdString();
    if (children.size() != 1)
        return r;
    const auto& layer = document->Get<Doc::RasterLayer>(children.front()->Id());
    if (layer && layer->Plane())
        r.rgba = planeRgba(*layer->Plane());
    if (const auto& meta = document->GetMetaData())
        if (const auto& hints = meta->GetSection("/TMP/FileHints"))
            r.format = hints->GetValue("FileFormat").toString();
    return r;
}

// What ImageMagick takes the file for, by its content: "PNG", "JPEG", "BMP", "TIFF".
QString magickFormat(const QString& path)
{
    const ToolRun r = run(QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%m"), path});
    return r.code == 0 ? QString::fromLatin1(r.out.trimmed()) : QString();
}

class MisnamedFiles : public FormatsFolderTest {};

// The image registry of the main window; raw readers are not linked here and refuse every file.
std::unique_ptr<Registry> imageRegistry()
{
    auto registry = std::make_unique<Registry>(true, false, true, true, false);
    registry->SetSilentMode(true);
    return registry;
}

} // namespace

// Every format we read, written by ImageMagick and by our own writers, under every other
// format's extension, in upper case, without extension and with a second extension: a file
// loads by its content, through the reader of its right name, with the pixels of its right name;
// a TIFF, whose reader is tied to its name, is refused with a message that says so.
TEST_F(MisnamedFiles, every_file_opens_by_its_content_and_a_misnamed_tiff_says_why_it_does_not)
{
    const int w = 24, h = 16;
    const QString ppm = path(QStringLiteral("photo.ppm"));
    writeFile(ppm, toPnm(photo(w, h, 3), w, h, 3));

    // Sources: name (rightly named), content as ImageMagick names it.
    struct Source {
        QString file;
        QString magick;
    };
    std::vector<Source> sources;
    for (const char* ext : {"png", "jpg", "bmp", "tif"}) {
        const QString target = path(QStringLiteral("magick_%1.%1").arg(QLatin1String(ext)));
        ASSERT_EQ(run(QStringLiteral("convert"), {ppm, target}).code, 0) << ext;
        sources.push_back({target, magickFormat(target)});
    }
    {
        // Our writers, each saving the picture that ImageMagick's PNG holds.
        auto registry = imageRegistry();
        Doc::snapshots_t states;
        ASSERT_TRUE(registry->LoadData(sources.front().file, states, nullptr)) << registry->LastError().toStdString();
        const auto& document = states.snapshots.back().document;
        const auto& layer = document->Get<Doc::RasterLayer>(document->GetRootGroup()->Children().front()->Id());
        ASSERT_TRUE(layer && layer->Plane());
        DS::PixelPlane plane(*layer->Plane());
        plane.setProfile(document->GetProfile());
        for (const char* ext : {"png", "jpg", "bmp", "tif", "tavno"}) {
            const QString target = path(QStringLiteral("ours_%1.%1").arg(QLatin1String(ext)));
            auto options = registry->GetNativeSaveOptions(target, states, plane);
            ASSERT_TRUE(options) << ext;
            ASSERT_TRUE(registry->Save(options, nullptr)) << ext << ": " << registry->LastError().toStdString();
            sources.push_back({target, magickFormat(target)});
        }
    }

    const QStringList names = {"png", "jpg", "jpeg", "bmp", "tif", "tiff", "tavno", "PNG", "JPG", "JPEG", "BMP",
                               "TIF", "TIFF", "TAVNO", "xyz", "", "png.jpg", "tif.png", "jpg.tif"};
    const QString tiffRefusal = QStringLiteral(
        "The file is a TIFF image, but TIFF images are opened only under a name ending in .tif or .tiff.");
    // One registry for the whole table, as the main window keeps its own: each successful lookup
    // reorders it, so a refusal must not depend on what was opened before.
    auto shared = imageRegistry();
    int cases = 0;
    for (const Source& source : sources) {
        auto fresh = imageRegistry();
        const Opened right = open(*fresh, source.file);
        ASSERT_TRUE(right.ok) << source.file.toStdString() << ": " << right.error.toStdString();
        ASSERT_FALSE(right.format.isEmpty()) << source.file.toStdString();
        const bool tiff = right.format.compare(QLatin1String("TIFF"), Qt::CaseInsensitive) == 0;
        for (const QString& ext : names) {
            // A folder of its own per case: no name of the table ends in "tif" unless its extension does.
            const QString folder = path(QStringLiteral("case%1").arg(cases++));
            ASSERT_TRUE(QDir().mkpath(folder));
            const QString misnamed =
                folder + QStringLiteral("/photo") + (ext.isEmpty() ? QString() : QStringLiteral(".") + ext);
            ASSERT_TRUE(QFile::copy(source.file, misnamed));
            const std::string what = QFileInfo(source.file).fileName().toStdString() + " as " +
                QFileInfo(misnamed).fileName().toStdString();
            if (!source.magick.isEmpty())
                EXPECT_EQ(magickFormat(misnamed), source.magick) << what << " (the peer reads by content)";
            const bool tiffName = ext.endsWith(QLatin1String("tif"), Qt::CaseInsensitive) ||
                ext.endsWith(QLatin1String("tiff"), Qt::CaseInsensitive);
            for (Registry* registry : {fresh.get(), shared.get()}) {
                const Opened got = open(*registry, misnamed);
                if (tiff && !tiffName) {
                    EXPECT_FALSE(got.ok) << what;
                    EXPECT_EQ(got.error.toStdString(), tiffRefusal.toStdString()) << what;
                    continue;
                }
                ASSERT_TRUE(got.ok) << what << ": " << got.error.toStdString();
                EXPECT_EQ(got.format, right.format) << what;
                EXPECT_TRUE(got.rgba == right.rgba) << what;
            }
        }
    }
    // A file of no format keeps the plain refusal under any name: the TIFF message needs a
    // classic TIFF header (BigTIFF's is no TIFF to the reader).
    for (const char* name : {"noise.png", "noise", "noise.xyz", "noise.tif"}) {
        const QString file = path(QLatin1String(name));
        writeFile(file, QByteArray("MM\x00\x2B", 4) + QByteArray(200, '\x5A'));
        const Opened got = open(*shared, file);
        EXPECT_FALSE(got.ok) << name;
        EXPECT_EQ(got.error.toStdString(), "Bad File Format") << name;
    }
}
