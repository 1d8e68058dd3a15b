#pragma once

// One load of a TIFF file into a plane, as the program opens it: with the preview it makes
// beside it.

#include "core/pixel/PixelPlane.h"
#include "formats/tiff/FileFormatTiff.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QImage>
#include <QString>

namespace TiffBench {

inline void loadInto(Tavno::Document::FileFormat::FileFormatTiff& format, const QString& path,
                     Tavno::DataStorage::PixelPlane& plane, benchmark::State& state)
{
    QFile file(path);
    Tavno::Document::FileFormat::ProfileRef profile;
    Tavno::Document::FileFormat::MetaDataRef meta;
    QImage preview;
    if (!format.LoadPlane(&file, plane, profile, meta, &preview, nullptr))
        state.SkipWithError("load failed");
    benchmark::DoNotOptimize(plane);
}

} // namespace TiffBench
