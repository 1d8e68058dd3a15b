// Saves killed at every step of their way: before the temporary file is made, at byte counts of
// its writing (a seeded table), before its sync, before it gets a name, before it takes the
// target's place and before the folder's sync. After each kill the target is the old file or
// the new one, whole; the next start removes what the kill left, and nothing a user made; the
// next save works. The saves run in processes of their own (safe_save_child) with the stop-point
// shim preloaded, which stops them at the step and says so; then they are killed.

#include "FileTestSupport.h"

#include "core/files/SafeSaveFile.h"
#include "core/files/SaveLedger.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ctime>
#include <random>
#include <string>
#include <vector>

#include <sys/time.h>

using namespace FileTest;
using Tavno::Files::SafeSaveFile;
using Tavno::Files::SaveLedger;

namespace {

enum class Where { Here, Ramfs, Exfat };
enum class Form { Unnamed, Named };
enum class Target { Existing, New, ThroughLink };

constexpr int kNewSize = (3 << 20) + 777;

// Where the target stands after a kill at the step: still the old file (absent for a new one),
// or the new one.
enum class Outcome { Old, New };

struct Step {
    std::string stopAt;
    Outcome outcome;
};

// The steps of one save in their order. The unnamed file gets a name of its own only where a
// target is replaced; a new target takes the file's first name.
std::vector<Step> stepsOf(Form form, Target target)
{
    std::vector<Step> steps = {{"create:1", Outcome::Old}};
    if (form == Form::Named)
        steps.push_back({"fsetxattr:1", Outcome::Old});
    std::mt19937 random(20270102);
    for (int i = 0; i < 4; ++i)
        steps.push_back({"bytes:" + std::to_string(std::uniform_int_distribution<int>(1, kNewSize - 1)(random)),
                         Outcome::Old});
    steps.push_back({"fsync:1", Outcome::Old});
    if (form == Form::Unnamed) {
        if (target != Target::New)
            steps.push_back({"fsetxattr:1", Outcome::Old});
        steps.push_back({"linkat:1", Outcome::Old});
    }
    if (form == Form::Named || target != Target::New)
        steps.push_back({"rename:1", Outcome::Old});
    steps.push_back({"fsync:2", Outcome::New});
    return steps;
}

const char* formName(Form form)
{
    return form == Form::Named ? "named" : "unnamed";
}

const char* targetName(Target target)
{
    return target == Target::Existing ? "existing" : target == Target::New ? "new" : "through a link";
}

QString workFolder(Where where, const QTemporaryDir& here)
{
    if (where == Where::Here)
        return here.path();
    return runsOnDisk(where == Where::Ramfs ? Disk::Ramfs : Disk::Exfat, 32 << 10) ? smallDiskFolder() : QString();
}

// The child's next line; empty when it ended first.
QByteArray nextLine(QProcess& child)
{
    while (!child.canReadLine())
        if (!child.waitForReadyRead(120000))
            return QByteArray();
    return child.readLine().trimmed();
}

class SaveKilledAtStep : public ::testing::TestWithParam<Where> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ledger_.isValid());
        ASSERT_TRUE(here_.isValid());
    }

    // Runs a save of the target stopped at the step, and kills it there. The child's last line.
    static QByteArray killAt(const QString& root, const QString& target, Form form, const std::string& stopAt)
    {
        return killAtIn(root, target, form, stopAt, kNewSize);
    }
    // The same, stopped in the folder `watched`.
    static QByteArray killAtIn(const QString& watched, const QString& target, Form form, const std::string& stopAt,
                               int size = 1000)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(STOP_POINT_SHIM));
        environment.insert(QStringLiteral("MATTECORE_STOP_IN"), watched);
        environment.insert(QStringLiteral("MATTECORE_STOP_AT"), QString::fromStdString(stopAt));
        // A sanitizer's runtime wants to be loaded first; the shim comes before it.
        environment.insert(QStringLiteral("ASAN_OPTIONS"),
                           environment.value(QStringLiteral("ASAN_OPTIONS")) +
                               QStringLiteral(":verify_asan_link_order=0"));
        QProcess child;
        child.setProcessEnvironment(environment);
        child.start(QStringLiteral(SAFE_SAVE_CHILD), {QStringLiteral("save"), target, QString::number(size),
                                                      QString::fromLatin1(formName(form))});
        const QByteArray line = child.waitForStarted(60000) ? nextLine(child) : QByteArray("not started");
        child.kill();
        child.waitForFinished(60000);
        return line;
    }

    PrivateLedgerFolder ledger_;
    QTemporaryDir here_;
};

TEST_P(SaveKilledAtStep, leaves_the_old_file_or_the_new_one_and_the_next_start_removes_only_what_it_left)
{
    const QString root = workFolder(GetParam(), here_);
    if (root.isEmpty())
        return;
    // Disks without unnamed files save in the named form whatever is asked; exFAT has no links.
    std::vector<Form> forms = {Form::Named};
    std::vector<Target> targets = {Target::Existing, Target::New};
    if (GetParam() == Where::Here)
        forms.push_back(Form::Unnamed);
    if (GetParam() != Where::Exfat)
        targets.push_back(Target::ThroughLink);
    const QByteArray oldBytes(200000, 'o');
    const QByteArray newBytes(kNewSize, 'n');
    const QByteArray usersBytes("the user's own");
    int run = 0;
    for (Form form : forms) {
        for (Target target : targets) {
            for (const Step& step : stepsOf(form, target)) {
                SCOPED_TRACE(std::string(formName(form)) + ", " + targetName(target) + ", stopped at " + step.stopAt);
                // Each case in folders of its own: the link's, and the one of the file it names.
                const QString case_ = root + QStringLiteral("/case%1").arg(++run);
                const QString linkFolder = case_ + QStringLiteral("/links");
                const QString folder = case_ + QStringLiteral("/files");
                ASSERT_TRUE(QDir().mkpath(linkFolder));
                ASSERT_TRUE(QDir().mkpath(folder));
                const QString file = folder + QStringLiteral("/t.png");
                QString saved = file;
                if (target != Target::New)
                    ASSERT_TRUE(writeBytes(file, oldBytes));
                if (target == Target::ThroughLink) {
                    saved = linkFolder + QStringLiteral("/t.png");
                    ASSERT_TRUE(QFile::link(QStringLiteral("../files/t.png"), saved));
                }
                // A user's file of the temporaries' pattern, which no save of ours made.
                const QString users = folder + QStringLiteral("/.t.png.mattecore-AAAAAAAAAAAA.tmp");
                ASSERT_TRUE(writeBytes(users, usersBytes));

                const QByteArray line = killAt(root, saved, form, step.stopAt);
                ASSERT_TRUE(line.startsWith("stopped " + QByteArray(step.stopAt.c_str(), step.stopAt.find(':'))))
                    << line.constData();

                const QByteArray expected = step.outcome == Outcome::New ? newBytes
                                            : target == Target::New     ? QByteArray("<missing>")
                                                                        : oldBytes;
                EXPECT_TRUE(bytesOf(file) == expected) << "the target holds " << QFileInfo(file).size() << " bytes";

                // The next start.
                SafeSaveFile::removeRecordedLeftovers();
                QStringList left = {QStringLiteral(".t.png.mattecore-AAAAAAAAAAAA.tmp")};
                if (expected != "<missing>")
                    left << QStringLiteral("t.png");
                EXPECT_EQ(entriesOf(folder), sorted(left));
                EXPECT_EQ(bytesOf(users), usersBytes);
                EXPECT_EQ(entriesOf(linkFolder),
                          target == Target::ThroughLink ? QStringList{QStringLiteral("t.png")} : QStringList());
                if (target == Target::ThroughLink)
                    EXPECT_TRUE(QFileInfo(saved).isSymLink());
                EXPECT_TRUE(SaveLedger::records().empty());

                // The next save.
                SafeSaveFile again(saved);
                ASSERT_TRUE(again.open(QIODevice::WriteOnly)) << again.failureText().toStdString();
                EXPECT_EQ(again.write("again"), 5);
                EXPECT_TRUE(again.commit()) << again.failureText().toStdString();
                EXPECT_EQ(bytesOf(file), QByteArray("again"));
                EXPECT_EQ(entriesOf(folder), sorted({QStringLiteral("t.png"), QFileInfo(users).fileName()}));
                ASSERT_TRUE(QDir(case_).removeRecursively());
            }
        }
    }
}

// A kill while the ledger writes a temporary file's record: the record before the file is made,
// cut short, names nothing and goes once it is old; the record written again once the file has
// its name stays whole, so that the next start finds the file by it.
TEST_F(SaveKilledAtStep, in_the_middle_of_a_record_leaves_none_that_stays_for_ever_and_none_that_is_lost)
{
    const QString root = here_.path();
    const QString pending = SaveLedger::folder() + QStringLiteral("/pending");
    const QByteArray oldBytes(1000, 'o');
    int run = 0;
    for (Form form : {Form::Named, Form::Unnamed}) {
        for (bool second : {false, true}) {
            SCOPED_TRACE(std::string(formName(form)) + (second ? ", the record again" : ", the first record"));
            const QString folder = root + QStringLiteral("/case%1").arg(++run);
            ASSERT_TRUE(QDir().mkpath(folder));
            const QString target = folder + QStringLiteral("/t.png");
            ASSERT_TRUE(writeBytes(target, oldBytes));
            // A record holds the temporary file's path: "/.t.png.mattecore-<12>.tmp" in the folder.
            const int length = QFile::encodeName(folder).size() + 34;
            const int cut = (second ? length : 0) + length / 2;
            const QByteArray line = killAtIn(pending, target, form, "bytes:" + std::to_string(cut));
            ASSERT_TRUE(line.startsWith("stopped bytes " + QFile::encodeName(pending))) << line.constData();
            EXPECT_EQ(bytesOf(target), oldBytes);

            SafeSaveFile::removeRecordedLeftovers();
            EXPECT_EQ(entriesOf(folder), QStringList{QStringLiteral("t.png")});
            // What is left of a record cut short stays while it might still be being written.
            const QStringList records = entriesOf(pending);
            EXPECT_EQ(records.size(), second ? 0 : 1);
            for (const QString& record : records) {
                const QByteArray path = QFile::encodeName(pending + QLatin1Char('/') + record);
                const struct timeval past[2] = {{::time(nullptr) - 7200, 0}, {::time(nullptr) - 7200, 0}};
                ASSERT_EQ(::utimes(path.constData(), past), 0);
            }
            SafeSaveFile::removeRecordedLeftovers();
            EXPECT_EQ(entriesOf(pending), QStringList());
            EXPECT_EQ(entriesOf(folder), QStringList{QStringLiteral("t.png")});
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Disks, SaveKilledAtStep, ::testing::Values(Where::Here, Where::Ramfs, Where::Exfat),
                         [](const ::testing::TestParamInfo<Where>& info) {
                             return std::string(info.param == Where::Here    ? "here"
                                                : info.param == Where::Ramfs ? "ramfs"
                                                                             : "exfat");
                         });

} // namespace
