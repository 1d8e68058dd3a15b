// A save killed at any moment leaves the old file or the new one, never a mixture, and what a
// killed save left is gone once the same target has been saved again: a child process saves a
// large picture and is killed at a random point of its save, twenty times, for the unnamed and
// the named temporary files; also on disks that keep no extended attributes (ramfs, and exFAT
// through FUSE as on cards, which a run of killed saves filled before).

#include "FormatsTestSupport.h"
#include "SafeSaveTestSupport.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <random>

using namespace SafeSaveTest;

namespace {

constexpr int kWidth = 1800;
constexpr int kHeight = 1200;
constexpr unsigned kOldSeed = 7;
constexpr unsigned kNewSeed = 9;
constexpr int kKills = 20;

using KillCase = std::tuple<const char*, const char*, const char*>; // type, form, disk

class KilledSave : public FormatsTest::FormatsTestBase, public ::testing::WithParamInterface<KillCase> {
protected:
    void SetUp() override
    {
        FormatsTestBase::SetUp();
        ASSERT_TRUE(dir_.isValid());
        registry_.SetSilentMode(true);
    }
    // Starts the child's save; true once it has begun saving (its set-up is behind it).
    bool start(QProcess& child, const QString& target)
    {
        // What a killed child keeps in its temporary folder (its settings store, its swap file)
        // and in its save ledger (the record of its temporary file) stays behind it: in the
        // test's own folder, it goes with the test.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TMPDIR"), dir_.path());
        environment.insert(QStringLiteral("XDG_STATE_HOME"), dir_.filePath(QStringLiteral("state")));
        child.setProcessEnvironment(environment);
        child.start(QStringLiteral(SAVE_CHILD),
                    {QStringLiteral("save"), target, QString::fromLatin1(std::get<0>(GetParam())),
                     QString::number(kWidth), QString::number(kHeight), QString::number(kNewSeed),
                     QString::fromLatin1(std::get<1>(GetParam()))});
        if (!child.waitForStarted(30000))
            return false;
        while (!child.canReadLine())
            if (!child.waitForReadyRead(60000))
                return false;
        return child.readLine().trimmed() == "started";
    }
    bool saveToEnd(const QString& target, qint64* milliseconds = nullptr)
    {
        QProcess child;
        if (!start(child, target))
            return false;
        // How long the save takes is what the kills are spread over, not a bound on it.
        QElapsedTimer clock;
        clock.start();
        if (!child.waitForFinished(120000))
            return false;
        if (milliseconds)
            *milliseconds = clock.elapsed();
        return child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
    }

    QTemporaryDir dir_;
    FF::FileFormatManager registry_;
};

std::string killName(const ::testing::TestParamInfo<KillCase>& info)
{
    const std::string disk = std::get<2>(info.param);
    return std::string(std::get<0>(info.param)) + "_" + std::get<1>(info.param) + (disk == "here" ? "" : "_" + disk);
}

TEST_P(KilledSave, leaves_the_old_or_the_new_file_and_nothing_after_the_next_save)
{
    const QString type = QString::fromLatin1(std::get<0>(GetParam()));
    const std::string disk = std::get<2>(GetParam());
    QString base = dir_.path();
    // 100 MiB of exFAT: what twenty killed saves would leave does not fit.
    if (disk != "here") {
        if (!runsOnDisk(disk == "ramfs" ? Disk::Ramfs : Disk::Exfat, 100 << 10))
            return;
        base = smallDiskFolder();
    }
    const QString folder = base + QStringLiteral("/work");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString target = folder + QStringLiteral("/big.") + type;
    const std::vector<std::uint8_t> newSamples = noiseSamples(kWidth, kHeight, kNewSeed);

    // How long a whole save takes, measured on a target of its own.
    qint64 duration = 0;
    ASSERT_TRUE(saveToEnd(base + QStringLiteral("/timing.") + type, &duration));
    ASSERT_GT(duration, 0);

    std::mt19937 random(126);
    int killedMidway = 0;
    int leftBehind = 0; // rounds whose kill left a temporary file for the next save to clear
    // Kills land at random points of the measured save's time. A loaded machine can make a save
    // faster than measured: a round whose save ended before its kill shortens the window, and
    // rounds go on until twenty kills hit a save in progress (or far too many rounds ran).
    unsigned window = unsigned(duration);
    for (int round = 0; killedMidway < kKills && round < 4 * kKills; ++round) {
        // A fresh old picture each round: the last round may have put the new one in place.
        ASSERT_TRUE(saveThroughRegistry(registry_, target, noisePlane(kWidth / 4, kHeight / 4, kOldSeed + round)));
        const QByteArray old = bytesOf(target);
        QProcess child;
        ASSERT_TRUE(start(child, target)) << round;
        // A random moment is the point: a kill may land anywhere, inside a write or the rename.
        QThread::msleep(std::uniform_int_distribution<unsigned>(0, window)(random));
        child.kill();
        ASSERT_TRUE(child.waitForFinished(30000));
        const bool finished = child.readAllStandardOutput().contains("saved");
        killedMidway += finished ? 0 : 1;
        if (finished)
            window = window * 2 / 3;

        const QStringList left = entriesOf(folder);
        leftBehind += left.size() > 1 ? 1 : 0;
        const QByteArray now = bytesOf(target);
        if (now != old)
            EXPECT_EQ(largestDifference(registry_, target, newSamples, kWidth, kHeight), 0)
                << "round " << round << ": the target is neither the old file nor the complete new one";

        ASSERT_TRUE(saveToEnd(target)) << round;
        EXPECT_EQ(entriesOf(folder), QStringList{QStringLiteral("big.") + type}) << "round " << round;
    }
    // The kills must have hit saves in progress, or the test proves little.
    EXPECT_EQ(killedMidway, kKills);
    // A named temporary file outlives its killed save: the clearing must have had work to do.
    if (std::get<1>(GetParam()) == std::string("named"))
        EXPECT_GT(leftBehind, 0);
    RecordProperty("save_ms", int(duration));
    RecordProperty("killed_midway", killedMidway);
    RecordProperty("left_behind", leftBehind);
    EXPECT_EQ(largestDifference(registry_, target, newSamples, kWidth, kHeight), 0);
}

INSTANTIATE_TEST_SUITE_P(Saves, KilledSave,
                         ::testing::Combine(::testing::Values("tif", "tavno"), ::testing::Values("unnamed", "named"),
                                            ::testing::Values("here")),
                         killName);
// Where no file keeps an attribute: the named form, as these disks have no unnamed files either
// (ramfs has, but the form is the one every card's save takes).
INSTANTIATE_TEST_SUITE_P(NoAttributes, KilledSave,
                         ::testing::Combine(::testing::Values("tif", "tavno"), ::testing::Values("named"),
                                            ::testing::Values("ramfs", "exfat")),
                         killName);

} // namespace
