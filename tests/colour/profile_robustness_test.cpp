// Damaged profiles: random corruption and truncation of the fixtures must be read or
// refused with the reader's messages, without crash, runaway allocation or hang.
#include "colour/GammaTable.h"
#include "colour/LUT.h"
#include "colour/MatrixShaper.h"
#include "colour/Profile.h"

#include "TestSupport.h"

#include <QBuffer>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace Tavno::CMM;
using namespace ColourTest;

namespace {

// Matched letter by letter and anchored at both ends, so a message reworded in the reader has to
// be changed here too. Offsets and sizes may be negative because damaged fields can be printed as
// signed numbers.
const QRegularExpression kReaderMessage(QStringLiteral(
    "^(Corrupted profile header\\n"
    "|Invalid '.*' profile header\\n"
    "|Corrupted '.*' profile structure\\n"
    "|Invalid icTags\\d+\\[[0-9A-F]+\\], offset: -?\\d+, size: -?\\d+\\n"
    "|Bad icTagBase\\n"
    "|Bad tag signature [0-9a-f]+ found\\n"
    "|Invalid plane text structure\\n"
    "|Invalid TextDescriptionType structure\\n"
    "|Bad array size of \\d+ entries\\.\\n"
    "|Bad channels count \\d+\\.\\n"
    "|Unknown parametric curve type '\\d+' found\\.\\n"
    "|Too large curve table: -?\\d+ items\\.\\n"
    "|Invalid CLUT structure\\n"
    "|Unknow CLUT precission of '\\d+'\\n)$"));

QByteArray Corrupt(const QByteArray& original, Random& rnd)
{
    QByteArray b = original;
    const int mutations = 1 + int(rnd.Next() % 6);
    // One to six changes are made on top of each other. A truncation can leave nothing, and the
    // loop must then stop, since the cases below take remainders by the size.
    for (int m = 0; m < mutations && !b.isEmpty(); ++m) {
        switch (rnd.Next() % 6) {
        case 0: // a random byte anywhere
            b[int(rnd.Next() % std::uint32_t(b.size()))] = char(rnd.Next());
            break;
        case 1: { // a 32-bit field of the header or tag table: sizes, counts, offsets
            // Covers the header, the count and the first 40 table entries. With four bytes or
            // fewer the limit is not positive and no field is changed.
            const int limit = std::min(b.size() - 4, 132 + 12 * 40);
            if (limit > 0) {
                const int at = int(rnd.Next() % std::uint32_t(limit)) & ~3;
                // One time in three a wholly random value, otherwise the old one moved by -32 to
                // +31, which gives near misses that a coarse range check would let through.
                const std::uint32_t v = rnd.Next() % 3 == 0 ? rnd.Next() : std::uint32_t(BigEndian32(b, at) + rnd.Next() % 64 - 32);
                for (int k = 0; k < 4; ++k)
                    b[at + k] = char(v >> (24 - 8 * k));
            }
            break;
        }
        case 2: { // a count inside a tag's data
            const std::vector<sTableEntry> t = TagTable(b);
            if (!t.empty()) {
                const sTableEntry& e = t[rnd.Next() % t.size()];
                // Skips the 8-byte type header and hits one of the next 16 bytes. The table may
                // already be damaged, so the offset can point anywhere and is checked before the
                // write.
                const int at = int(e.offset) + 8 + int(rnd.Next() % 16);
                if (at >= 0 && at < b.size())
                    b[at] = char(rnd.Next() % 4 == 0 ? 0xFF : rnd.Next());
            }
            break;
        }
        case 3: // truncation
            b.truncate(int(rnd.Next() % std::uint32_t(b.size() + 1)));
            break;
        case 4: { // a run of random bytes
            const int at = int(rnd.Next() % std::uint32_t(b.size()));
            const int n = std::min(b.size() - at, 1 + int(rnd.Next() % 32));
            for (int k = 0; k < n; ++k)
                b[at + k] = char(rnd.Next());
            break;
        }
        default: // a tag offset pointing elsewhere
            // The offset field of entry i is at 136 + 12 * i, so 148 for the second. The count may
            // be damaged as well, hence its limit and the check of the field's end. New offsets
            // reach up to 63 bytes past the data, to try both sides of its end.
            if (b.size() > 144) {
                const std::uint32_t n = BigEndian32(b, 128);
                if (n > 0 && n < 100) {
                    const int at = 136 + 12 * int(rnd.Next() % n);
                    if (at + 4 <= b.size()) {
                        const std::uint32_t v = rnd.Next() % std::uint32_t(b.size() + 64);
                        for (int k = 0; k < 4; ++k)
                            b[at + k] = char(v >> (24 - 8 * k));
                    }
                }
            }
            break;
        }
    }
    return b;
}

// Uses what was read the way the engine will: writes it and evaluates its tables.
void Exercise(const cProfile& p)
{
    QBuffer buffer;
    EXPECT_TRUE(p.Save(buffer));
    Random rnd(7);
    for (const auto& [sig, object] : p.Tags()) {
        // The casts rely on the reader having stored the kind of object that belongs to the
        // signature.
        if (TagClassOf(sig) == eTagClassLUT) {
            const cLUT* lut = static_cast<const cLUT*>(object);
            if (!lut->IsValid())
                continue;
            for (int i = 0; i < 8; ++i) {
                // Room for sixteen channels each way. The first round is all 0, the second all
                // 65535, and the other six are random.
                std::uint16_t in[16], out[16];
                for (std::uint16_t& v : in)
                    v = i < 2 ? std::uint16_t(i * 65535) : rnd.Word();
                lut->Eval(in, out);
            }
        } else if (TagClassOf(sig) == eTagClassCurve) {
            const cGammaTable* c = static_cast<const cGammaTable*>(object);
            c->Eval(0);
            c->Eval(65535);
            c->Eval(rnd.Word());
        }
    }
    cMatrixShaper to, from;
    // Both shapers are built before the first is evaluated. A profile without usable data for one
    // gives an invalid shaper, which is skipped.
    for (cMatrixShaper* s : {&cMatrixShaper::BuildToPCS(p, to), &cMatrixShaper::BuildFromPCS(p, from)}) {
        if (!s->IsValid())
            continue;
        const std::uint16_t in[3] = {0, 32768, 65535};
        std::uint16_t out[3];
        s->Eval(in, out);
    }
}

} // namespace

TEST(ProfileRobustness, damaged_fixtures_are_read_or_refused_with_a_message)
{
    const QStringList files = RequireFixtures();
    // The choice of an original below takes a remainder by their number, which must not be zero.
    ASSERT_FALSE(files.isEmpty());
    std::vector<QByteArray> originals;
    for (const QString& f : files)
        originals.push_back(ReadFile(f));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("damaged.icc"));
    // A fixed number of cases, the same on any machine, their sequence fixed by the seed. Both
    // can be changed for a longer search: MATTECORE_ROBUSTNESS_CASES, MATTECORE_ROBUSTNESS_SEED.
    const int cases = qEnvironmentVariableIntValue("MATTECORE_ROBUSTNESS_CASES") > 0 ? qEnvironmentVariableIntValue("MATTECORE_ROBUSTNESS_CASES") : 3000;
    // Tests whether the variable is set, not whether it is positive as for the case count, so that
    // 0 can be used as a seed.
    const std::uint64_t seed = qEnvironmentVariableIsSet("MATTECORE_ROBUSTNESS_SEED") ? std::uint64_t(qEnvironmentVariableIntValue("MATTECORE_ROBUSTNESS_SEED")) : 20240101u;
    Random rnd(seed);
    int iterations = 0, refused = 0;
    while (iterations < cases) {
        const QByteArray bytes = Corrupt(originals[rnd.Next() % originals.size()], rnd);
        // One case in four goes through a file, since files and memory blocks are not refused
        // alike. The same path is reused, and truncating it keeps bytes of a longer earlier case
        // out.
        const bool viaFile = rnd.Next() % 4 == 0;
        MessageLog log;
        cProfile p;
        bool ok;
        if (viaFile) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(bytes);
            f.close();
            ok = p.Load(path);
        } else {
            ok = p.Load(reinterpret_cast<const unsigned char*>(bytes.constData()), static_cast<unsigned long>(bytes.size()));
        }
        if (ok) {
            Exercise(p);
        } else {
            ++refused;
            ASSERT_FALSE(log.Critical().isEmpty()) << "case " << iterations << " refused silently";
        }
        // Runs for profiles that loaded too, and after Exercise, so messages from saving and
        // evaluating are held to the same list.
        for (const QString& m : log.Critical())
            ASSERT_TRUE(kReaderMessage.match(m).hasMatch()) << "case " << iterations << ": " << qPrintable(m);
        ++iterations;
    }
    RecordProperty("cases", iterations);
    // Both outcomes must occur, or one of the branches above was not tested. This needs at least
    // two cases.
    EXPECT_GT(refused, 0);
    EXPECT_LT(refused, iterations);
}
