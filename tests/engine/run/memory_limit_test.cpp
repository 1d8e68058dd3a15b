// Masking runs under a 2 GiB address-space limit (the command-line tool in a child process, the
// limit set by the shell before it starts): a 200-megapixel picture is refused before the run
// starts, with what it would need; a 24-megapixel one finishes or ends with the out-of-memory
// message. Either way the process ends by itself, never by a signal.
#include <QProcess>
#include <QRegularExpression>
#include <QString>

#include <gtest/gtest.h>

namespace {

struct LimitedRun {
    bool ended = false;
    bool signalled = false;
    int exitCode = -1;
    QString output;
};

LimitedRun runLimited(const QString& scene, qint64 kibibytes)
{
    QProcess shell;
    shell.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    shell.setProcessEnvironment(environment);
    // The limit binds the tool from its first instruction, before its start-up code reads it.
    shell.start(QStringLiteral("/bin/sh"),
                {QStringLiteral("-c"), QStringLiteral("ulimit -v %1 && exec \"$0\" --scene=%2").arg(kibibytes).arg(scene),
                 QStringLiteral(MATTECORE_MASK_TOOL)});
    LimitedRun run;
    run.ended = shell.waitForFinished(600000);
    run.signalled = shell.exitStatus() != QProcess::NormalExit;
    run.exitCode = shell.exitCode();
    run.output = QString::fromLocal8Bit(shell.readAll());
    return run;
}

constexpr qint64 kTwoGiB = 2 * 1024 * 1024;

TEST(MemoryLimit, a_200_megapixel_run_in_2_gib_is_refused_up_front_with_what_it_needs)
{
    const LimitedRun run = runLimited(QStringLiteral("20000x10000"), kTwoGiB);
    ASSERT_TRUE(run.ended);
    ASSERT_FALSE(run.signalled) << run.output.toStdString();
    // Refused: the tool's code for a run that did not succeed, and the engine's message.
    EXPECT_EQ(run.exitCode, 2) << run.output.toStdString();
    const QRegularExpressionMatch need =
        QRegularExpression(QStringLiteral("needs about ([0-9.]+) GB of memory, but only ([0-9.]+) GB"))
            .match(run.output);
    ASSERT_TRUE(need.hasMatch()) << run.output.toStdString();
    // 200 million pixels need several gigabytes of the engine's own; half the limit is usable.
    EXPECT_GT(need.captured(1).toDouble(), 4.0);
    EXPECT_LE(need.captured(2).toDouble(), 1.0);
    // Before the run: no stage of it was reached.
    EXPECT_FALSE(run.output.contains(QStringLiteral("step1.segmentation")));
}

TEST(MemoryLimit, a_24_megapixel_run_in_2_gib_finishes_or_says_it_ran_out_of_memory)
{
    const LimitedRun run = runLimited(QStringLiteral("6000x4000"), kTwoGiB);
    ASSERT_TRUE(run.ended);
    ASSERT_FALSE(run.signalled) << run.output.toStdString();
    if (run.exitCode != 0) {
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.output.contains(QStringLiteral("There was not enough memory to finish the masking run")))
            << run.output.toStdString();
    } else {
        EXPECT_TRUE(run.output.contains(QStringLiteral("step2.mask"))) << run.output.toStdString();
    }
}

} // namespace
