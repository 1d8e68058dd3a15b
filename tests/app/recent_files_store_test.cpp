#include "ChildrenAtOnce.h"
#include "app/RecentFilesStore.h"
#include "app/StoredAppSettings.h"

#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Files of the folder named "<prefix><i>.png", made on the disk.
QStringList madeFiles(const QTemporaryDir& dir, const QString& prefix, int count)
{
    QStringList files;
    for (int i = 0; i < count; ++i) {
        const QString path = dir.filePath(prefix + QString::number(i) + QStringLiteral(".png"));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write("x");
        files << path;
    }
    return files;
}

struct TwoCopies {
    const char* name;
    const char* otherAction; // what the second copy does with its own files
    bool otherStoredFirst;   // whether the second copy's files stand in the list before
};

class RecentFilesOfTwoCopies : public ::testing::TestWithParam<TwoCopies> {};

} // namespace

// One copy records its files while the other records or takes out its own, both at once: the
// list ends with every file recorded and none taken out, whatever the order of their writes.
TEST_P(RecentFilesOfTwoCopies, changing_the_list_at_once_keeps_the_other_copys_changes)
{
    const TwoCopies c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString settings = dir.filePath(QStringLiteral("TAVNO/Mattecore.conf"));
    // Together within the list's limit: nothing leaves it for its age.
    constexpr int kEach = RecentFilesStore::kLimit / 2;
    const QStringList added = madeFiles(dir, QStringLiteral("a"), kEach);
    const QStringList others = madeFiles(dir, QStringLiteral("b"), kEach);
    if (c.otherStoredFirst) {
        QSettings store(settings, QSettings::IniFormat);
        store.setValue(QStringLiteral("recentFiles"), others);
        store.sync();
        ASSERT_EQ(store.status(), QSettings::NoError);
    }
    QProcess copies[2];
    copies[0].start(QStringLiteral(RECENT_FILES_CHILD), QStringList{settings, QStringLiteral("add")} + added);
    copies[1].start(QStringLiteral(RECENT_FILES_CHILD),
                    QStringList{settings, QLatin1String(c.otherAction)} + others);
    for (QProcess& copy : copies) {
        ASSERT_TRUE(copy.waitForStarted(60000));
        ASSERT_EQ(TestSupport::nextLine(copy), QByteArray("ready"));
    }
    // Both are let go before either is waited for.
    ASSERT_TRUE(TestSupport::letGoTogether(copies));
    for (QProcess& copy : copies) {
        EXPECT_EQ(TestSupport::nextLine(copy), QByteArray("done"));
        ASSERT_TRUE(copy.waitForFinished(60000));
        EXPECT_EQ(copy.exitCode(), 0);
    }
    QSettings store(settings, QSettings::IniFormat);
    const QStringList stored = StoredAppSettings::recentFiles(store);
    const bool othersKept = QLatin1String(c.otherAction) == QLatin1String("add");
    QStringList lost;
    QStringList kept;
    for (const QString& file : added)
        if (!stored.contains(file))
            lost << file;
    for (const QString& file : others)
        if (stored.contains(file) != othersKept)
            (othersKept ? lost : kept) << file;
    EXPECT_TRUE(lost.isEmpty()) << "lost: " << lost.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(kept.isEmpty()) << "taken out, yet there: " << kept.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(stored.size(), othersKept ? 2 * kEach : kEach);
}

INSTANTIATE_TEST_SUITE_P(Changes, RecentFilesOfTwoCopies,
                         ::testing::Values(TwoCopies{"both_record", "add", false},
                                           TwoCopies{"one_records_one_takes_out", "remove", true}),
                         [](const ::testing::TestParamInfo<TwoCopies>& info) { return std::string(info.param.name); });
