// The cost of a zip theme's file engine: ordinary file opens with and without a theme's
// handler in force, and one 1 MiB entry read through "$/" beside minizip reading it alone.
// Everything runs on one thread, as themes are read on the GUI thread.
#include "app/style/ZipEngine.h"

#include <QByteArray>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <unzip.h>
#include <zip.h>
#include <zlib.h>

#include <memory>

namespace {

// Measures what a live zip theme handler adds to ordinary file opens, and how fast an entry is
// read through it compared with plain minizip. All four benchmarks draw on one Fixture, which
// writes an ordinary file and a two-entry archive into a temporary folder on first use. The
// handler is never called directly: it only has to exist while QFile opens a path, so its lifetime
// decides what a benchmark measures.
constexpr int kOpens = 10000;
constexpr int kEntrySize = 1 << 20;

struct Fixture {
    Fixture()
    {
        ordinary = dir.filePath(QStringLiteral("ordinary.txt"));
        QFile file(ordinary);
        file.open(QIODevice::WriteOnly);
        file.write("an ordinary file");
        file.close();

        // Text-like data: compresses as palette files and images of a theme do, roughly.
        entry.resize(kEntrySize);
        // The fixed seed gives the same bytes, and so the same compressed size, on every run.
        QRandomGenerator random(11);
        // Each byte is one of 20 letters, 'a' to 't', which carries about 4.3 bits of information,
        // so deflate can shrink the data to a little over half but not to almost nothing.
        for (char& c : entry)
            c = char('a' + random.bounded(20));
        archive = dir.filePath(QStringLiteral("Theme.zip"));
        zipFile zip = zipOpen(QFile::encodeName(archive).constData(), APPEND_STATUS_CREATE);
        const QByteArray palette = "<?xml version=\"1.0\"?><!DOCTYPE palette><palette version=\"1.0\"/>";
        for (const auto& [name, data] : {std::pair<const char*, const QByteArray*>{"Standard.palette", &palette},
                                         std::pair<const char*, const QByteArray*>{"big.bin", &entry}}) {
            zip_fileinfo info{};
            zipOpenNewFileInZip(zip, name, &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, Z_DEFAULT_COMPRESSION);
            zipWriteInFileInZip(zip, data->constData(), unsigned(data->size()));
            zipCloseFileInZip(zip);
        }
        // Writes the archive's central directory, without which no reader can open it.
        zipClose(zip, nullptr);
    }
    QTemporaryDir dir;
    QString ordinary;
    QString archive;
    QByteArray entry;
};

// Built once, on the first call; the benchmarks call it ahead of their loops, so writing the files
// is not timed.
Fixture& fixture()
{
    static Fixture f;
    return f;
}

void openOrdinaryFiles(benchmark::State& state, bool themeInForce)
{
    Fixture& f = fixture();
    std::unique_ptr<Tavno::Style::ZipEngineHandler> handler;
    // Constructed before the timed loop and destroyed on return, so it cannot affect a benchmark
    // that runs later.
    if (themeInForce)
        handler = std::make_unique<Tavno::Style::ZipEngineHandler>(f.archive);
    for (auto _ : state) {
        for (int i = 0; i < kOpens; ++i) {
            // The destructor closes the file at the end of each pass, so a pass costs an open and
            // a close.
            QFile file(f.ordinary);
            benchmark::DoNotOptimize(file.open(QIODevice::ReadOnly));
        }
    }
    // Turns the time of a whole iteration into a rate per open: 50 ms for 10,000 opens is 5 µs
    // each.
    state.SetItemsProcessed(state.iterations() * kOpens);
}

void BM_OrdinaryOpens_NoTheme(benchmark::State& state) { openOrdinaryFiles(state, false); }
void BM_OrdinaryOpens_ZipTheme(benchmark::State& state) { openOrdinaryFiles(state, true); }

void BM_EntryRead_Dollar(benchmark::State& state)
{
    Fixture& f = fixture();
    // Lives outside the loop, so an iteration covers opening and reading the entry but not setting
    // up the handler.
    Tavno::Style::ZipEngineHandler handler(f.archive);
    for (auto _ : state) {
        QFile file(QStringLiteral("$/big.bin"));
        file.open(QIODevice::ReadOnly);
        const QByteArray data = file.readAll();
        // If the open fails, readAll returns an empty array, so this check catches that as well as
        // a truncated read.
        if (data.size() != kEntrySize)
            state.SkipWithError("short read");
        benchmark::DoNotOptimize(data.constData());
    }
    state.SetBytesProcessed(state.iterations() * kEntrySize);
}

// The peer: minizip alone, the archive held open as the handler holds it.
void BM_EntryRead_Minizip(benchmark::State& state)
{
    Fixture& f = fixture();
    unzFile zip = unzOpen(QFile::encodeName(f.archive).constData());
    // One buffer serves all iterations, whereas readAll in the other benchmark returns a new array
    // each time.
    QByteArray data(kEntrySize, Qt::Uninitialized);
    for (auto _ : state) {
        // Makes the entry the current one, which unzOpenCurrentFile then acts on. The 2 asks
        // minizip for a comparison that ignores case.
        unzLocateFile(zip, "big.bin", 2);
        unzOpenCurrentFile(zip);
        int total = 0, n = 0;
        // A call may return fewer bytes than asked, so reading goes on behind what has already
        // arrived. Zero marks the end and a negative value an error; both stop the loop, and the
        // size check below tells them apart from a full read.
        while ((n = unzReadCurrentFile(zip, data.data() + total, unsigned(kEntrySize - total))) > 0)
            total += n;
        unzCloseCurrentFile(zip);
        if (total != kEntrySize)
            state.SkipWithError("short read");
        benchmark::DoNotOptimize(data.constData());
    }
    unzClose(zip);
    state.SetBytesProcessed(state.iterations() * kEntrySize);
}

} // namespace

BENCHMARK(BM_OrdinaryOpens_NoTheme)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OrdinaryOpens_ZipTheme)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EntryRead_Dollar)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EntryRead_Minizip)->Unit(benchmark::kMillisecond);
