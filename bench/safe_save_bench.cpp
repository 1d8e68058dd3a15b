// Replacing a file safely beside Qt's QSaveFile (the peer) doing the same work in the same run:
// a 96 MiB file written in 64 KiB pieces (the TIFF and PNG writers' pattern) and a 4 KiB file
// (presets, stored values), each committed over an existing target. Both sync the file before
// the rename; ours also syncs the folder and looks for the target's leftovers first.
#include "core/files/SafeSaveFile.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace FF = Tavno::Files;

namespace {

constexpr qint64 kPiece = 64 * 1024;

const QByteArray& piece()
{
    static const QByteArray bytes = [] {
        QByteArray b(int(kPiece), Qt::Uninitialized);
        for (int i = 0; i < b.size(); ++i)
            b[i] = char((i * 2654435761u) >> 24);
        return b;
    }();
    return bytes;
}

// On the disk of the build, not in memory: the syncs must reach a device.
QString folder()
{
    static QTemporaryDir dir(QStringLiteral(MATTECORE_BENCH_FOLDER "/safe-save-bench-XXXXXX"));
    return dir.path();
}

template <class File>
bool writeInto(File& file, qint64 bytes)
{
    for (qint64 done = 0; done < bytes; done += kPiece)
        if (file.write(piece().constData(), std::min(kPiece, bytes - done)) < 0)
            return false;
    return file.commit();
}

void BM_SafeSaveFile(benchmark::State& state)
{
    const QString target = folder() + QStringLiteral("/ours.bin");
    QFile(target).remove();
    for (auto _ : state) {
        FF::SafeSaveFile file(target);
        if (!file.open(QIODevice::WriteOnly) || !writeInto(file, state.range(0)))
            state.SkipWithError("save failed");
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_QSaveFile(benchmark::State& state)
{
    const QString target = folder() + QStringLiteral("/peer.bin");
    QFile(target).remove();
    for (auto _ : state) {
        QSaveFile file(target);
        if (!file.open(QIODevice::WriteOnly) || !writeInto(file, state.range(0)))
            state.SkipWithError("save failed");
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_SafeSaveFile)->Arg(96 << 20)->Arg(4096)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_QSaveFile)->Arg(96 << 20)->Arg(4096)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
