// The fonts of PSD text layers on systems whose fonts differ: faces made here with fontTools and
// added to the process, the families Qt tells apart by foundry, and the walk over every installed
// family that a stored name must not cost once per family.
#include "../FormatsTestSupport.h"
#include "PsdTestSupport.h"

#include "formats/psd/PsdTextLayer.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QHash>
#include <QTemporaryDir>
#include <QTextCharFormat>

#include <fontconfig/fontconfig.h>

#include <dlfcn.h>

#include <atomic>

namespace {

std::atomic<long> fontMatches{0};

} // namespace

// Every fontconfig match of the process is counted on its way to fontconfig.
extern "C" FcPattern* FcFontMatch(FcConfig* config, FcPattern* pattern, FcResult* result)
{
    using Match = FcPattern* (*)(FcConfig*, FcPattern*, FcResult*);
    static const Match real = reinterpret_cast<Match>(dlsym(RTLD_NEXT, "FcFontMatch"));
    fontMatches.fetch_add(1);
    return real(config, pattern, result);
}

using namespace PsdTest;

namespace {

class PsdTextFonts : public FormatsTestBase { };

// Copies of DejaVu Sans renamed: family, PostScript name and vendor (fontconfig's foundry).
QStringList makeFaces(const QTemporaryDir& dir, const QList<QStringList>& faces)
{
    QString spec;
    for (const QStringList& f : faces)
        spec += f.join(QLatin1Char('\t')) + QLatin1Char('\n');
    const char* script = R"(
import sys
from fontTools.ttLib import TTFont
out = []
for i, line in enumerate(sys.argv[2].splitlines()):
    family, postscript, vendor = line.split('\t')
    f = TTFont('/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf')
    names = f['name']
    names.names = [n for n in names.names if n.platformID == 3]
    for n in names.names:
        if n.nameID in (1, 4, 16):
            n.string = family
        elif n.nameID == 2 or n.nameID == 17:
            n.string = 'Book'
        elif n.nameID == 6:
            n.string = postscript
    f['OS/2'].achVendID = vendor
    path = '%s/face%d.ttf' % (sys.argv[1], i)
    f.save(path)
    out.append(path)
print('\n'.join(out))
)";
    const ToolRun r = run(python(), {QStringLiteral("-c"), QString::fromUtf8(script), dir.path(), spec});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    return QString::fromUtf8(r.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Faces added for the rest of the process (each test's have families of their own): removing
// one makes Qt clear fontconfig's application fonts, and the next added face goes unseen.
QList<int> addFaces(const QStringList& files)
{
    QList<int> ids;
    for (const QString& f : files)
        ids.append(QFontDatabase::addApplicationFont(f));
    return ids;
}

TEST_F(PsdTextFonts, StoredNamesCostNoMatchPerInstalledFamily)
{
    QFontDatabase& db = FF::PsdFontDatabase();
    const QStringList families = db.families();
    ASSERT_GE(families.size(), 3);
    // What the walk over every family finds: the first family whose name is the stored one.
    QStringList names;
    for (const QString& family : families)
        names.append(FF::GetPostScriptFontName(QFont(family)));
    QHash<QString, QString> walked;
    for (int i = 0; i < families.size(); ++i)
        for (const QString& style : db.styles(families[i]))
            if (!walked.contains(names[i]) && !db.pointSizes(families[i], style).isEmpty())
                walked.insert(names[i], db.font(families[i], style, db.pointSizes(families[i], style).first()).family());
    // A few hundred of them, spread over the list, on a system of thousands.
    const int step = std::max(1, int(families.size()) / 200);
    for (int i = 0; i < families.size(); i += step)
        EXPECT_EQ(FF::PsdFontForName(names[i]).family().toStdString(), walked.value(names[i]).toStdString());
    // A name no face carries: once Qt has the fallback at hand, nothing is matched per family.
    const QString missing = QStringLiteral("NoSuchFaceQz-BoldItalic");
    FF::PsdFontForName(missing);
    fontMatches = 0;
    EXPECT_EQ(FF::PsdFontForName(missing).family().toStdString(), QGuiApplication::font().family().toStdString());
    EXPECT_LT(fontMatches.load(), families.size());
}

TEST_F(PsdTextFonts, FamiliesQtTellsApartByFoundryKeepTheirPostScriptNames)
{
    QTemporaryDir dir;
    const QString family = QStringLiteral("Mattecore Probe Sans");
    const QString postscript = QStringLiteral("MattecoreProbeSans-Book");
    const QList<int> added = addFaces(makeFaces(dir, {{family, postscript, QStringLiteral("MTCA")},
                                                      {family, postscript, QStringLiteral("MTCB")}}));
    ASSERT_EQ(added.size(), 2);
    ASSERT_FALSE(added.contains(-1));
    // One family of two foundries: Qt lists each with its foundry.
    QStringList qualified;
    for (const QString& f : QFontDatabase().families())
        if (f.startsWith(family))
            qualified.append(f);
    ASSERT_EQ(qualified, QStringList({family + QStringLiteral(" [MTCA]"), family + QStringLiteral(" [MTCB]")}));
    for (const QString& f : qualified)
        EXPECT_EQ(FF::GetPostScriptFontName(QFont(f)).toStdString(), postscript.toStdString());
    // A text layer naming the face is drawn with it, not with the application's font.
    const QFont found = FF::PsdFontForName(postscript);
    EXPECT_TRUE(qualified.contains(found.family())) << found.family().toStdString();
    EXPECT_TRUE(qualified.contains(QFontInfo(found).family())) << QFontInfo(found).family().toStdString();
}

TEST_F(PsdTextFonts, FamiliesWithCommasOrQuotesDrawWithTheirFace)
{
    // Qt reads a family as a list of names split at commas, quotes taken off.
    const struct {
        const char* family;
        const char* postscript;
    } cases[] = {
        {"Comma, Family", "CommaFamily"},
        {"'Apos Family'", "AposFamily"},
        {"\"Quoted\"", "QuotedFamily"},
        {"Шрифт Проба", "ShriftProba"},
    };
    QList<QStringList> faces;
    for (const auto& c : cases)
        faces.append({QString::fromUtf8(c.family), QString::fromLatin1(c.postscript), QStringLiteral("MTCA")});
    QTemporaryDir dir;
    const QList<int> added = addFaces(makeFaces(dir, faces));
    ASSERT_EQ(added.size(), int(std::size(cases)));
    ASSERT_FALSE(added.contains(-1));
    for (const auto& c : cases) {
        const QString family = QString::fromUtf8(c.family);
        const QFont font = FF::PsdFontForName(QString::fromLatin1(c.postscript));
        EXPECT_EQ(font.family().toStdString(), family.toStdString());
        EXPECT_EQ(QFontInfo(font).family().toStdString(), family.toStdString());
        // As a style run carries it.
        QTextCharFormat run;
        run.setFont(font);
        EXPECT_EQ(QFontInfo(run.font()).family().toStdString(), family.toStdString());
    }
}

} // namespace
