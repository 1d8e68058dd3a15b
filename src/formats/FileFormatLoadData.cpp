/*
 * Builds a document from a format that delivers nothing but a merged image. LoadData has LoadPlane
 * fill a plane, profile, metadata and preview, asks LoadMask for a mask of the same size, and
 * hands all of it to SingleLayerDocument. The finished document is appended to the caller's states
 * as the last step, so an earlier failure leaves that list as it was.
 */
#include "formats/FileFormatBase.h"

#include "core/pixel/PixelPlane.h"
#include "colour/Profile.h"
#include "core/qimage/Thumbnails.h"
#include "document/DocumentData.h"
#include "document/LayerCombiner.h"
#include "document/MetaData.h"
#include "document/RasterLayer.h"
#include "document/Snapshots.h"
#include "formats/AlphaOpacity.h"
#include "formats/SingleLayerDocument.h"

#include <QColor>
#include <QCoreApplication>
#include <QImage>

namespace Tavno::Document::FileFormat {

using namespace Tavno::DataStorage;

Tavno::Document::shared_ptr<Tavno::Document::DocumentData>
SingleLayerDocument(const PixelPlane::ptr_t& plane, const Tavno::CMM::ProfilePtr& profile, const MetaDataRef& metaData,
                    const DataChannel::shared_ptr_t& mask, Tavno::Document::RasterLayer** layerOut)
{
    Tavno::Document::shared_ptr<Tavno::Document::DocumentData> document(new Tavno::Document::DocumentData);
    document->SetChannelSet(plane->channelSet(CF_Color | CF_AlphaMask | CF_User));
    document->SetChannelType(plane->colorChannelType());
    document->SetSize(plane->size());
    document->SetProfile(profile);
    document->SetMetaData(metaData);

    Tavno::Document::shared_ptr<Tavno::Document::Layer> layer(new Tavno::Document::RasterLayer);
    auto* raster = static_cast<Tavno::Document::RasterLayer*>(layer.get());
    const DataChannel* alpha = plane->channelReadOnly(Alpha);
    if (alpha && IsUniformlyOpaque(*alpha))
        raster->SetName(QCoreApplication::translate("Document", "Background"));
    else
        raster->SetName(QCoreApplication::translate("Document", "Layer %1").arg(QStringLiteral("1")));
    raster->SetPlane(plane);
    // A copy of the document's set: adding Mask below changes the layer's blend channels and not
    // the channel set of the document.
    ChannelSet blend = document->GetChannelSet();
    if (mask) {
        raster->SetMask(mask);
        blend.add(Mask);
        QImage maskImage;
        if (ThumbnailToQImage(maskImage, mask.get(), QColor(Qt::white), 256))
            raster->UpdateThumbnail(maskImage, true, QString());
    }
    raster->SetBlendChannels(blend);
    raster->SetCombiner(Tavno::Document::shared_ptr<Tavno::Document::LayerCombiner>(new Tavno::Document::LayerCombiner));
    // The id of the added layer is needed to make it the active one, so the layer goes in first.
    const unsigned id = document->internalAddLayer(layer, 0, 0, Tavno::Document::IM_Above);
    document->rwActiveLayers().SetSingleActiveLayer(id);
    if (layerOut)
        *layerOut = raster;
    return document;
}

bool FileFormatBase::LoadData(QIODevice* dev, Tavno::Document::snapshots_t& states, ProgressData* progress) const
{
    QImage thumbnail;
    MetaDataRef metaData(new Tavno::Document::MetaData);
    PixelPlane::ptr_t plane(new PixelPlane);
    ProfileRef profile;
    // Runs outside Guarded, so a false result returns at once and the last error stays as the
    // reader left it.
    if (!LoadPlane(dev, *plane, profile, metaData, &thumbnail, progress))
        return false;
    // What follows only builds objects; a failure there (memory) is reported like a reader's.
    return Guarded("FileFormatBase", "LoadData", [&] {
        // The mask takes its size from the plane, hence after LoadPlane. When LoadMask returns
        // false, the blank channel is dropped, as a non-null pointer would give the layer a mask.
        DataChannel::shared_ptr_t mask(new DataChannel(plane->size(), CT_UInt8));
        if (!LoadMask(dev, mask))
            mask = DataChannel::shared_ptr_t();
        Tavno::Document::RasterLayer* raster = nullptr;
        Tavno::Document::shared_ptr<Tavno::Document::DocumentData> document =
            SingleLayerDocument(plane, profile, metaData, mask, &raster);
        // A reader may succeed without making a preview; the image is then null and no thumbnail
        // is set.
        if (!thumbnail.isNull()) {
            document->UpdateThumbnail(Tavno::Document::TT_Layer, 0, thumbnail, QString());
            raster->UpdateThumbnail(thumbnail, false, QString());
        }
        states.snapshots.push_back(Tavno::Document::SnapshotInfo(document, QString()));
        return true;
    });
}

} // namespace Tavno::Document::FileFormat
