#pragma once

// Shared by the camera-format benchmarks: the timed load of a fresh format per iteration and
// the two loads measured.

#include "colour/Profile.h"
#include "core/pixel/PixelPlane.h"
#include "document/MetaData.h"
#include "formats/FileFormatBase.h"

#include <QBuffer>

#include <benchmark/benchmark.h>

namespace RawBench {

namespace FF = Tavno::Document::FileFormat;
namespace DS = Tavno::DataStorage;

// Loads data through a fresh Format in every iteration; false (the run marked skipped with
// the format's error) when a load fails.
template <class Format, class Load>
bool LoadEachIteration(benchmark::State& state, QByteArray& data, Load load)
{
    for (auto _ : state) {
        QBuffer buffer(&data);
        Format format;
        DS::PixelPlane plane;
        FF::ProfileRef profile;
        FF::MetaDataRef meta(new Tavno::Document::MetaData);
        if (!load(format, buffer, plane, profile, meta)) {
            state.SkipWithError(format.lastError.toLocal8Bit().constData());
            return false;
        }
        benchmark::DoNotOptimize(plane.width());
    }
    return true;
}

struct LoadRawData {
    template <class Format>
    bool operator()(Format& f, QBuffer& b, DS::PixelPlane& p, FF::ProfileRef& pr, FF::MetaDataRef& m) const
    {
        return f.LoadRawData(&b, p, pr, m, nullptr);
    }
};

struct LoadPlane {
    template <class Format>
    bool operator()(Format& f, QBuffer& b, DS::PixelPlane& p, FF::ProfileRef& pr, FF::MetaDataRef& m) const
    {
        return f.LoadPlane(&b, p, pr, m, nullptr, nullptr);
    }
};

} // namespace RawBench
