// Saves in a sandbox whose system-call filter refuses what the unnamed form of a save uses: the
// unnamed file itself, its link into the folder, the sync. A plain file can still be written
// there, and so the save succeeds: the target holds the new bytes whole, and the folder holds
// nothing else. The saves run in processes of their own (safe_save_child), as a filter stays
// with the process.

#include "FileTestSupport.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

using namespace FileTest;

namespace {

struct Refusal {
    const char* call;
    int error;
};

constexpr int kSize = (1 << 20) + 4321;

} // namespace

TEST(SaveWithRefusedCalls, falls_back_to_what_a_plain_write_uses)
{
    PrivateLedgerFolder ledger;
    QTemporaryDir here;
    ASSERT_TRUE(ledger.isValid());
    ASSERT_TRUE(here.isValid());
    const Refusal refusals[] = {{"tmpfile", EPERM},  {"tmpfile", ENOSYS}, {"tmpfile", EACCES},
                                {"linkat", EPERM},   {"linkat", ENOENT},  {"linkat", ENOSYS},
                                {"fsync", ENOSYS}};
    const QByteArray oldBytes(5000, 'o');
    const QByteArray newBytes(kSize, 'n');
    int run = 0;
    for (const Refusal& refusal : refusals) {
        for (bool existing : {false, true}) {
            SCOPED_TRACE(std::string(refusal.call) + " refused with " + std::to_string(refusal.error) +
                         (existing ? ", existing target" : ", new target"));
            const QString folder = here.path() + QStringLiteral("/case%1").arg(++run);
            ASSERT_TRUE(QDir().mkpath(folder));
            const QString target = folder + QStringLiteral("/t.png");
            if (existing)
                ASSERT_TRUE(writeBytes(target, oldBytes));
            QProcess child;
            child.setProcessChannelMode(QProcess::MergedChannels);
            child.start(QStringLiteral(SAFE_SAVE_CHILD),
                        {QStringLiteral("refused"), target, QString::number(kSize), QString::fromLatin1(refusal.call),
                         QString::number(refusal.error)});
            ASSERT_TRUE(child.waitForFinished(120000));
            const QByteArray output = child.readAll().trimmed();
            if (output == "unfiltered")
                GTEST_SKIP() << "no system-call filter can be set here";
            EXPECT_EQ(output.toStdString(), "saved");
            EXPECT_TRUE(bytesOf(target) == newBytes) << "the target holds " << bytesOf(target).size() << " bytes";
            EXPECT_EQ(entriesOf(folder), QStringList{QStringLiteral("t.png")});
        }
    }
}
