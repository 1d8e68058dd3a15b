// Strip and tile layouts that tiffcp makes of small files: 8 and 16 bits, both byte orders,
// grey, RGB and CMYK, contiguous and separate planes, odd sizes, every compression libtiff
// writes without loss, with and without the horizontal predictor, strips of one row to the
// whole image and tiles. Each is read through the format on one thread and on sixteen, and
// must equal tifffile's decode of the same file, sample for sample.

#include "TiffTestSupport.h"

#include "core/tasks/TaskScheduler.h"

#include <QDir>
#include <QTemporaryDir>

#include <map>
#include <memory>

using namespace TiffTest;

namespace {

struct Source {
    std::uint16_t bits, samples;
    std::uint32_t width, height;
};

struct Copy {
    std::size_t source;
    const char* order;       // tiffcp's byte order flag
    const char* planar;      // its planar configuration
    const char* compression; // its codec, ":2" for the horizontal predictor
    const char* division;    // strips of so many rows, or tiles of a size

    std::string text(const Source& s) const
    {
        return std::to_string(s.width) + "x" + std::to_string(s.height) + " " + std::to_string(s.bits) + " bits, " +
               std::to_string(s.samples) + " samples, " + order + ", " + planar + ", " + compression + ", " + division;
    }
};

// tiffcp runs, one line of arguments each, six at a time; true when every one succeeded.
bool runTiffcp(const QString& listing)
{
    const ToolRun r = run(QStringLiteral("/bin/sh"),
                          {QStringLiteral("-c"), QStringLiteral("xargs -P 6 -L 1 /usr/bin/tiffcp < '%1'").arg(listing)});
    if (r.code != 0)
        ADD_FAILURE() << "tiffcp: " << r.err.toStdString();
    return r.code == 0;
}

// tifffile's verdicts on the listed files, in parallel processes over parts of the list:
// one line for every file whose decode differs from its .want or fails.
QStringList peerDifferences(const QString& folder, const QStringList& lines)
{
    const int parts = 6;
    std::vector<std::unique_ptr<QProcess>> processes;
    for (int p = 0; p < parts; ++p) {
        QStringList part;
        for (int i = p; i < lines.size(); i += parts)
            part << lines[i];
        const QString list = QDir(folder).filePath(QStringLiteral("part%1.txt").arg(p));
        EXPECT_TRUE(writeFile(list, part.join('\n').toUtf8()));
        processes.push_back(std::make_unique<QProcess>());
        processes.back()->start(python(), {QStringLiteral(TIFF_PEERS_SCRIPT), folder, list});
    }
    QStringList out;
    for (auto& p : processes) {
        if (!p->waitForFinished(600000) || p->exitStatus() != QProcess::NormalExit || p->exitCode() != 0) {
            ADD_FAILURE() << "tifffile: " << p->readAllStandardError().toStdString();
            continue;
        }
        for (const QString& line : QString::fromUtf8(p->readAllStandardOutput()).split('\n', Qt::SkipEmptyParts))
            out << line;
    }
    return out;
}

class TiffLayoutTable : public FormatsTestBase {
protected:
    QTemporaryDir dir;
};

} // namespace

TEST_F(TiffLayoutTable, every_tiffcp_layout_reads_as_tifffile_decodes_it_on_one_thread_and_on_sixteen)
{
    ASSERT_TRUE(dir.isValid());
    std::vector<Source> sources;
    for (std::uint16_t bits : {8, 16})
        for (std::uint16_t samples : {1, 3, 4})
            for (const auto& size : {std::pair<std::uint32_t, std::uint32_t>{1, 1}, {37, 23}, {300, 7}, {5, 400}})
                sources.push_back({bits, samples, size.first, size.second});
    for (std::size_t i = 0; i < sources.size(); ++i) {
        const Source& s = sources[i];
        Spec spec;
        spec.width = s.width;
        spec.height = s.height;
        spec.bits = s.bits;
        spec.samples = s.samples;
        spec.photometric = s.samples == 1 ? PHOTOMETRIC_MINISBLACK
                           : s.samples == 3 ? PHOTOMETRIC_RGB
                                            : PHOTOMETRIC_SEPARATED;
        spec.rowsPerStrip = s.height;
        // tiffcp turns only 8-bit samples from one planar configuration into the other: each
        // copy is made from a source of its own configuration.
        ASSERT_TRUE(writeTiff(dir.filePath(QStringLiteral("s%1-contig.tif").arg(i)), spec));
        spec.planar = PLANARCONFIG_SEPARATE;
        ASSERT_TRUE(writeTiff(dir.filePath(QStringLiteral("s%1-separate.tif").arg(i)), spec));
    }

    std::vector<Copy> copies;
    for (std::size_t source = 0; source < sources.size(); ++source)
        for (const char* order : {"-L", "-B"})
            for (const char* planar : {"contig", "separate"})
                for (const char* compression : {"none", "lzw", "lzw:2", "zip", "zip:2", "packbits"})
                    for (const char* division : {"-r 1", "-r 5", "-r 1000", "-t -w 16 -l 16", "-t -w 32 -l 16"})
                        copies.push_back({source, order, planar, compression, division});
    QStringList commands;
    for (std::size_t i = 0; i < copies.size(); ++i) {
        const Copy& c = copies[i];
        commands << QStringLiteral("-c %1 -p %2 %3 %4 %5 %6")
                        .arg(QLatin1String(c.compression), QLatin1String(c.planar), QLatin1String(c.order),
                             QLatin1String(c.division), dir.filePath(QStringLiteral("s%1-%2.tif").arg(c.source).arg(QLatin1String(c.planar))),
                             dir.filePath(QStringLiteral("c%1.tif").arg(i)));
    }
    const QString commandList = dir.filePath(QStringLiteral("tiffcp.txt"));
    ASSERT_TRUE(writeFile(commandList, commands.join('\n').toUtf8()));
    ASSERT_TRUE(runTiffcp(commandList));

    QStringList listing;
    std::map<std::string, std::string> described;
    int read = 0;
    for (std::size_t i = 0; i < copies.size(); ++i) {
        const Copy& c = copies[i];
        const Source& s = sources[c.source];
        const std::string what = c.text(s);
        const QString name = QStringLiteral("c%1.tif").arg(i);
        const QString path = dir.filePath(name);
        QByteArray got[2];
        bool ok = true;
        for (int t = 0; t < 2; ++t) {
            Tavno::Tasks::ScopedThreadCount count(t == 0 ? 1 : 16);
            const Loaded r = load(path, true);
            if (!r.ok) {
                ADD_FAILURE() << what << ", " << (t == 0 ? 1 : 16) << " threads: " << r.error.toStdString();
                ok = false;
                break;
            }
            got[t] = planeSamples(r.plane, false);
        }
        if (!ok)
            continue;
        EXPECT_TRUE(got[0] == got[1]) << what << ": 16 threads read other samples than one";
        ASSERT_TRUE(writeFile(path + QStringLiteral(".want"), got[0]));
        listing << QStringLiteral("%1 %2 %3 %4 %5")
                       .arg(name)
                       .arg(s.width)
                       .arg(s.height)
                       .arg(s.samples)
                       .arg(QLatin1String(s.bits == 8 ? "u1" : "u2"));
        described[name.toStdString()] = what;
        ++read;
    }
    EXPECT_EQ(read, int(copies.size()));

    // tifffile owes nothing to libtiff: its decode is the file's meaning.
    const QStringList differences = peerDifferences(dir.path(), listing);
    for (const QString& line : differences)
        ADD_FAILURE() << described[line.section(' ', 0, 0).toStdString()] << ": " << line.toStdString();
    EXPECT_EQ(differences.size(), 0) << "of " << listing.size() << " layouts";
}
