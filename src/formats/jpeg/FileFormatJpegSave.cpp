// The JPEG format's save side; the save itself is a JpegSaveJob.
#include "formats/jpeg/FileFormatJpeg.h"

#include "formats/jpeg/FileSaveOptionsJpeg.h"
#include "formats/jpeg/JpegSaveJob.h"
#include "formats/ProgressHelper.h"
#include "formats/SaveLimits.h"

#include <QtGlobal>

#include <algorithm>

#include <cstdio>
#include <jpeglib.h>

namespace Tavno::Document::FileFormat {

using namespace Tavno::DataStorage;

bool FileFormatJpeg::Save(const FileSaveOptionsBase::ptr_t& options, ProgressData* progress) const
{
    // The cast gives null for empty options as well as for another format's, and both then end in
    // the unsupported colour space error below, because components stays 0.
    const FileSaveOptionsJpeg* o = dynamic_cast<const FileSaveOptionsJpeg*>(options.get());
    int components = 0;
    ColorSpace space = CS_None;
    if (o) {
        switch (o->jpegColorSpace) {
        case JCS_GRAYSCALE:
            components = 1;
            space = CS_Gray;
            break;
        case JCS_RGB:
            components = 3;
            space = CS_RGB;
            break;
        case JCS_CMYK:
            components = 4;
            space = CS_CMYK;
            break;
        default:
            break;
        }
    }
    // Past this check o is not null, which the lambda below relies on when it dereferences it.
    if (components == 0) {
        qCritical("FileFormatJpeg::Save() : Unsupported color space\n");
        lastError = FormatText("Unsupported color space!");
        return false;
    }
    return Guarded("FileFormatJpeg", "Save", [&] {
        // libjpeg would refuse it in a message of its own, in English.
        const unsigned most = MaxImageDimension();
        // Negative sides are raised to 0 before the unsigned comparison; -1 would otherwise become
        // 4294967295 and be reported as too long.
        if (unsigned(std::max(o->plane.width(), 0)) > most || unsigned(std::max(o->plane.height(), 0)) > most)
            ThrowSideTooLong("JPEG", most);
        JpegSaveJob job(*o, components, space);
        // Progress is counted in image rows. Both ways of saving share this helper and the same
        // job, and the height alone decides between them.
        ProgressHelper steps(progress, int(job.Height()));
        if (JpegSaveJob::InBands(job.Height()))
            job.SaveInBands(steps);
        else
            job.SaveRowsInOrder(steps);
        return true;
    });
}

} // namespace Tavno::Document::FileFormat
