// The upload image of a publishing dialog: its name and format from the source, the preview,
// the reduction to the service's size limit and the background encoding.
#include "publish/PublishDialog.h"

#include "core/channels/Channel.h"
#include "core/datachannel/DataChannel.h"
#include "core/pixel/PixelPlane.h"
#include "core/pyramid/DataPyramid.h"
#include "core/qimage/QImageBridge.h"
#include "document/MetaData.h"
#include "publish/SaveThread.h"
#include "resample/PlaneRescale.h"

#include "ui_publishui.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QThread>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace Tavno {
namespace Publish {

using namespace Tavno::DataStorage;

namespace {
// Whether a uniform alpha value is full opacity for the element type; unknown types count as
// opaque.
bool opaqueValue(const unsigned char* value, int type)
{
    switch (type) {
    case CT_UInt8:
        return value[0] == 255;
    case CT_UInt16: {
        std::uint16_t v;
        std::memcpy(&v, value, sizeof v);
        return v == 65535;
    }
    case CT_Float: {
        float v;
        std::memcpy(&v, value, sizeof v);
        return v == 1.0f;
    }
    default:
        return true;
    }
}

// Counts the halvings, each rounded down, that bring m to limit or below: 4000 with limit 801 goes
// 2000, 1000, 500 and gives 3. The limit must not be negative, since m never falls below 0.
int halvingsTo(int m, int limit)
{
    int n = 0;
    while (m > limit) {
        m /= 2;
        ++n;
    }
    return n;
}
} // namespace

void PublishDialog::SetDataSource(Document::shared_ptr<Document::MetaData> data, const DataPyramid& image)
{
    sourcePyramid = &image;
    metaData = std::move(data);
    if (metaData) {
        QStringList sections;
        metaData->FindByValueName("OriginalFilename", sections, false);
        if (!sections.isEmpty()) {
            const QByteArray path = sections.first().toUtf8();
            const Document::shared_ptr<Document::MetaDataSection>& section = metaData->GetSection(path.constData());
            if (section) {
                const QString file = section->GetValue("OriginalFilename").toString();
                const QString base = file.mid(file.lastIndexOf(QLatin1Char('/')) + 1);
                const QStringList parts = base.split(QLatin1Char('.'), Qt::KeepEmptyParts);
                // Exactly one dot is needed: "photo.tif" gives the name "photo", while "a.b.tif"
                // (three parts) and "photo" (one part) leave imageName as it was.
                if (parts.size() == 2)
                    imageName = parts.first();
            }
        }
    }
    imageFormat = QStringLiteral("jpeg");
    if (image.levelCount() > 0) {
        const PyramidLevel& base = image.level(0);
        const DataChannel* alpha = base.channelReadOnly(base.rect(), Alpha);
        if (alpha) {
            unsigned char value[16] = {};
            const int type = base.channelType(0);
            const bool uniform = alpha->isMonotone(value);
            // JPEG carries no transparency, so it is kept only without an alpha channel or with
            // one that is opaque throughout: 8-bit alpha of 255 everywhere stays JPEG, while 128
            // everywhere or varying values switch to PNG.
            if (!(uniform && opaqueValue(value, type)))
                imageFormat = QStringLiteral("png");
        }
    }
}

void PublishDialog::StartSaving()
{
    // The range equals the one SaveThread gives its progress, so WaitSaving can copy the value
    // across unscaled.
    ui->progressBar->setRange(0, 10000);
    ui->progressBar->setValue(0);
    if (!sourcePyramid || sourcePyramid->levelCount() == 0)
        return;
    const DataPyramid& pyramid = *sourcePyramid;
    const PyramidLevel& base = pyramid.level(0);
    const int w = base.width(), h = base.height();

    // The preview comes from the first level whose larger side is at most 801 pixels.
    {
        const int n = std::min(halvingsTo(std::max(w, h), 801), pyramid.levelCount() - 1);
        QImage preview;
        DataStorage2QImage(preview, pyramid.level(n), true);
        if (!preview.isNull())
            ui->pixmapLabel->setPixmap(
                QPixmap::fromImage(preview.scaled(200, 200, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    }

    const int W = maxUploadSize.width, H = maxUploadSize.height;
    PixelPlane toSave;
    // A limit of 0 or less on either side means no limit, and an image that already fits is saved
    // at full size, never enlarged.
    if (W <= 0 || H <= 0 || (w <= W && h <= H)) {
        toSave = base;
    } else {
        int k = 0, kw = w, kh = h;
        // Looks for a small level that is still about as large as the target or larger, so the
        // bicubic step has little left to shrink. 6000 x 4000 with limits of 1000 x 1000 goes to
        // 3000 x 2000, then 1500 x 1000, and k is 2.
        while (kw > 2 * W || kh > 2 * H) {
            kw /= 2;
            kh /= 2;
            ++k;
        }
        k = std::min(k, pyramid.levelCount() - 1);
        // The tighter side sets one factor for both, which keeps the proportions: 6000 x 4000
        // under 1000 x 1000 gives f = 6 and a target of 1000 x 666.
        const double f = std::max(double(w) / W, double(h) / H);
        // A strip thinner than the factor keeps a row (or a column): none would save nothing.
        const Detail::SizeT<int> target{std::max(1, int(w / f)), std::max(1, int(h / f))};
        const int type = base.channelType(0);
        PixelPlane reduced(base.channelSet(CF_Color | CF_AlphaMask), type, target);
        const PixelPlane source(pyramid.level(k));
        switch (type) {
        case CT_UInt8:
            rescaleBicubic<unsigned char, PixelPlane, PixelPlane>(&source, &reduced, nullptr, false);
            break;
        case CT_UInt16:
            rescaleBicubic<unsigned short, PixelPlane, PixelPlane>(&source, &reduced, nullptr, false);
            break;
        case CT_Float:
            rescaleBicubic<float, PixelPlane, PixelPlane>(&source, &reduced, nullptr, false);
            break;
        default:
            break; // other element types stay as created
        }
        toSave = reduced;
    }

    imageBuffer->open(QIODevice::WriteOnly);
    // The constructor runs on the calling thread and puts the upload quality into the stored
    // settings. The destructor restores the earlier value, so the object has to be deleted, and
    // only after its run has ended.
    saveThread = new SaveThread(imageBuffer, imageFormat, toSave, metaData);
    saveThread->start(QThread::InheritPriority);
}

void PublishDialog::WaitSaving()
{
    if (saveThread) {
        // Events are processed while waiting, so the user can close the dialog and other slots can
        // run before this returns. That is why SavedImageReady tests closed again afterwards.
        while (saveThread->isRunning()) {
            // Wakes as soon as the thread ends, at most every 100 ms to show progress.
            saveThread->wait(100);
            ui->progressBar->setValue(saveThread->progress.progressBarDone());
            QCoreApplication::processEvents();
        }
        saveThread->ended();
    }
    if (imageBuffer->isOpen())
        imageBuffer->close();
}

bool PublishDialog::SavedImageReady() const
{
    // The order matters: the pointer is tested before it is used, and succeeded() is asked only
    // once the thread has finished and its result is final.
    return !closed && saveThread && saveThread->isFinished() && saveThread->succeeded() && !imageData.isEmpty();
}

} // namespace Publish
} // namespace Tavno
