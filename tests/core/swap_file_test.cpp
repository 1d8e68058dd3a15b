#include "core/swap/SwapFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using Tavno::DataStorage::SwapFile;

namespace {

class SwapFileTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString name() const { return dir.path() + "/Tavno-test.swap"; }
};

std::vector<unsigned char> randomBytes(std::size_t n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::vector<unsigned char> v(n);
    for (auto& b : v)
        b = static_cast<unsigned char>(rng());
    return v;
}

// While it is in force, writes past `bytes` fail as on a full disk (the size signal ignored).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        handler_ = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = old_;
        limit.rlim_cur = bytes;
        active_ = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit() { lift(); }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool active() const { return active_; }
    void lift()
    {
        if (lifted_)
            return;
        lifted_ = true;
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, handler_);
    }

private:
    struct rlimit old_ {};
    void (*handler_)(int) = SIG_DFL;
    bool active_ = false;
    bool lifted_ = false;
};

} // namespace

TEST_F(SwapFileTest, block_table_of_a_new_file)
{
    SwapFile f(name());
    ASSERT_TRUE(f.isOpen());
    const auto data = randomBytes(8192, 1);
    const int first = f.saveToSwap(data.data(), 8192);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(f.nextBlock(1), 2);
    EXPECT_EQ(f.nextBlock(2), -1);
    EXPECT_EQ(f.chainLength(1), 2);
    EXPECT_EQ(f.freeHead(), 3);
    EXPECT_EQ(f.freeBlockCount(), 14); // blocks 3 to 16
    EXPECT_EQ(f.tableSize(), 17);

    // The 17th block reserves blocks 17 to 32.
    const auto more = randomBytes(14 * 4096 + 1, 2);
    const int second = f.saveToSwap(more.data(), unsigned(more.size()));
    EXPECT_EQ(second, 3);
    EXPECT_EQ(f.chainLength(second), 15);
    EXPECT_EQ(f.tableSize(), 33);
    EXPECT_EQ(f.freeBlockCount(), 15);
}

TEST_F(SwapFileTest, dropped_chain_returns_sorted_to_the_front_of_the_free_list)
{
    SwapFile f(name());
    f.reserveBlocks(16);
    for (int b = 1; b <= 9; ++b)
        ASSERT_EQ(f.allocBlock(), b);
    // Free 9, 3 and 5 so that the next three blocks handed out are 5, 3, 9.
    f.dropFromSwap(9, 4096);
    f.dropFromSwap(3, 4096);
    f.dropFromSwap(5, 4096);
    const int first = f.addBlock(0);
    const int second = f.addBlock(first);
    const int third = f.addBlock(second);
    ASSERT_EQ(first, 5);
    ASSERT_EQ(second, 3);
    ASSERT_EQ(third, 9);
    ASSERT_EQ(f.freeHead(), 10);

    EXPECT_TRUE(f.dropFromSwap(5, 3 * 4096));
    EXPECT_EQ(f.freeHead(), 3);
    EXPECT_EQ(f.nextBlock(3), 5);
    EXPECT_EQ(f.nextBlock(5), 9);
    EXPECT_EQ(f.nextBlock(9), 10);
}

TEST_F(SwapFileTest, zero_lengths_and_block_zero)
{
    SwapFile f(name());
    const unsigned char b = 0;
    EXPECT_EQ(f.saveToSwap(&b, 0), 0);
    EXPECT_EQ(f.tableSize(), 1); // nothing reserved
    EXPECT_TRUE(f.dropFromSwap(0, 0));
    EXPECT_EQ(f.chainLength(0), 0);
    EXPECT_FALSE(f.restoreFromSwap(0, nullptr, 4096));
}

TEST_F(SwapFileTest, chains_round_trip_and_rewrite_in_place)
{
    SwapFile f(name());
    struct Item {
        std::vector<unsigned char> data;
        int first;
    };
    std::vector<Item> items;
    for (unsigned e : {1u, 2u, 3u, 4u, 8u}) {
        Item it{randomBytes(e * 4096, e), 0};
        it.first = f.saveToSwap(it.data.data(), unsigned(it.data.size()));
        ASSERT_GT(it.first, 0);
        EXPECT_EQ(f.chainLength(it.first), int(e));
        items.push_back(std::move(it));
    }
    const auto odd = randomBytes(5000, 99); // a last block that is not full
    const int oddFirst = f.saveToSwap(odd.data(), 5000);
    for (const Item& it : items) {
        std::vector<unsigned char> back(it.data.size());
        ASSERT_TRUE(f.restoreFromSwap(it.first, back.data(), unsigned(back.size())));
        EXPECT_EQ(back, it.data);
    }
    std::vector<unsigned char> oddBack(5000);
    ASSERT_TRUE(f.restoreFromSwap(oddFirst, oddBack.data(), 5000));
    EXPECT_EQ(oddBack, odd);

    // Rewriting a chain uses the same blocks: the file does not grow.
    const qint64 size = QFileInfo(name()).size();
    const int table = f.tableSize();
    Item& big = items.back();
    big.data = randomBytes(big.data.size(), 1234);
    ASSERT_TRUE(f.saveToSwap(big.first, big.data.data(), unsigned(big.data.size())));
    std::vector<unsigned char> back(big.data.size());
    ASSERT_TRUE(f.restoreFromSwap(big.first, back.data(), unsigned(back.size())));
    EXPECT_EQ(back, big.data);
    EXPECT_EQ(QFileInfo(name()).size(), size);
    EXPECT_EQ(f.tableSize(), table);
}

TEST_F(SwapFileTest, file_is_private_and_removed_with_the_object)
{
    {
        SwapFile f(name());
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(name()).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
    }
    EXPECT_FALSE(QFile::exists(name()));
}

TEST_F(SwapFileTest, a_name_removed_early_leaves_the_file_usable_and_the_next_owner_of_the_name_alone)
{
    auto f = std::make_unique<SwapFile>(name());
    const auto data = randomBytes(5 * 4096 + 17, 3);
    const int chain = f->saveToSwap(data.data(), unsigned(data.size()));
    ASSERT_GT(chain, 0);
    f->removeFromDisk();
    EXPECT_FALSE(QFile::exists(name()));
    // Still the process's swap file, for reading and writing.
    std::vector<unsigned char> back(data.size());
    ASSERT_TRUE(f->restoreFromSwap(chain, back.data(), unsigned(back.size())));
    EXPECT_EQ(back, data);
    const auto more = randomBytes(4096, 4);
    const int second = f->saveToSwap(more.data(), 4096);
    ASSERT_GT(second, 0);
    std::vector<unsigned char> moreBack(4096);
    ASSERT_TRUE(f->restoreFromSwap(second, moreBack.data(), 4096));
    EXPECT_EQ(moreBack, more);
    // Another instance takes the free name; the first one's end leaves its file alone.
    SwapFile other(name());
    ASSERT_EQ(other.fileName(), name());
    f.reset();
    EXPECT_TRUE(QFile::exists(name()));
}

TEST_F(SwapFileTest, never_writes_through_a_planted_link)
{
    const QString victim = dir.path() + "/victim";
    {
        QFile v(victim);
        ASSERT_TRUE(v.open(QIODevice::WriteOnly));
        v.write("keep me");
    }
    ASSERT_EQ(::symlink(QFile::encodeName(victim).constData(), QFile::encodeName(name()).constData()), 0);
    {
        SwapFile f(name());
        ASSERT_TRUE(f.isOpen());
        const auto data = randomBytes(4096, 3);
        EXPECT_GT(f.saveToSwap(data.data(), 4096), 0);
        EXPECT_TRUE(QFileInfo(f.fileName()).fileName().startsWith("Tavno-"));
        EXPECT_TRUE(f.fileName().endsWith(".swap"));
    }
    QFile v(victim);
    ASSERT_TRUE(v.open(QIODevice::ReadOnly));
    EXPECT_EQ(v.readAll(), QByteArray("keep me"));
}

TEST_F(SwapFileTest, unopenable_file_disables_swapping)
{
    SwapFile f(dir.path() + "/missing/folder/Tavno-x.swap");
    EXPECT_FALSE(f.isOpen());
    const auto data = randomBytes(4096, 4);
    EXPECT_EQ(f.saveToSwap(data.data(), 4096), 0);
}

TEST_F(SwapFileTest, failed_write_is_reported_and_the_chain_freed)
{
    SwapFile f(name());
    const auto small = randomBytes(4096, 5);
    const int kept = f.saveToSwap(small.data(), 4096);
    ASSERT_EQ(kept, 1);
    // A file-size limit makes the next writes beyond 64 KiB fail, as a full disk would.
    FileSizeLimit limit(64 * 1024);
    ASSERT_TRUE(limit.active());
    const auto big = randomBytes(32 * 4096, 6);
    const int first = f.saveToSwap(big.data(), unsigned(big.size()));
    limit.lift();
    EXPECT_EQ(first, 0);
    // Counted with the system's reason, for the run that met it to tell.
    EXPECT_GT(f.writeFailures(), 0);
    EXPECT_EQ(f.lastWriteError(), EFBIG);
    // Every block but the one still in use is free again.
    EXPECT_EQ(f.freeBlockCount(), f.tableSize() - 2);
    // The earlier chain is intact.
    std::vector<unsigned char> back(4096);
    ASSERT_TRUE(f.restoreFromSwap(kept, back.data(), 4096));
    EXPECT_EQ(back, small);
}

TEST(SwapFileStartup, stale_files_of_any_process_are_removed_and_nothing_else)
{
    QTemporaryDir dir;
    const QStringList stale = {"Tavno-1.swap", "Tavno-.swap", "Tavno-7f3a9c.swap", "Tavno-a-b.swap"};
    const QStringList keep = {"Tavno-1.swapx", "xTavno-1.swap", "other.swap", "Tavno-1.swp", "tavno-1.swap"};
    for (const QString& n : stale + keep) {
        QFile f(dir.path() + "/" + n);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(SwapFile::removeStaleFiles(dir.path()), stale.size());
    for (const QString& n : stale)
        EXPECT_FALSE(QFile::exists(dir.path() + "/" + n)) << n.toStdString();
    for (const QString& n : keep)
        EXPECT_TRUE(QFile::exists(dir.path() + "/" + n)) << n.toStdString();
}

TEST(SwapFileStartup, default_name_is_in_the_temporary_folder)
{
    const QString n = SwapFile::defaultFileName();
    EXPECT_TRUE(n.startsWith(QDir::tempPath()));
    const QString base = QFileInfo(n).fileName();
    EXPECT_TRUE(base.startsWith("Tavno-"));
    EXPECT_TRUE(base.endsWith(".swap"));
    const QString id = base.mid(6, base.size() - 11);
    bool ok = false;
    id.toULongLong(&ok, 16);
    EXPECT_TRUE(ok);
    EXPECT_EQ(id, id.toLower());
    EXPECT_FALSE(id.startsWith('0'));
}

TEST_F(SwapFileTest, a_live_file_is_never_taken_by_the_sweep_or_by_a_second_file_of_its_name)
{
    SwapFile live(name());
    ASSERT_TRUE(live.isOpen());
    const auto data = randomBytes(3 * 4096, 8);
    const int chain = live.saveToSwap(data.data(), unsigned(data.size()));
    ASSERT_GT(chain, 0);
    // What a dead process left, a file and a planted link to a file that is not ours.
    for (const char* stale : {"/Tavno-dead.swap", "/Tavno-1.swap"}) {
        QFile f(dir.path() + stale);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QString victim = dir.path() + "/victim";
    {
        QFile v(victim);
        ASSERT_TRUE(v.open(QIODevice::WriteOnly));
        v.write("keep me");
    }
    ASSERT_TRUE(QFile::link(victim, dir.path() + "/Tavno-link.swap"));
    EXPECT_EQ(SwapFile::removeStaleFiles(dir.path()), 3);
    EXPECT_TRUE(QFile::exists(name()));
    QFile v(victim);
    ASSERT_TRUE(v.open(QIODevice::ReadOnly));
    EXPECT_EQ(v.readAll(), QByteArray("keep me"));
    {
        // Another instance whose name comes out the same takes a name of its own.
        SwapFile other(name());
        ASSERT_TRUE(other.isOpen());
        EXPECT_NE(other.fileName(), name());
        EXPECT_TRUE(QFileInfo(other.fileName()).fileName().startsWith("Tavno-"));
        EXPECT_TRUE(other.fileName().endsWith(".swap"));
        const auto mine = randomBytes(4096, 9);
        EXPECT_GT(other.saveToSwap(mine.data(), 4096), 0);
    }
    EXPECT_TRUE(QFile::exists(name()));
    std::vector<unsigned char> back(data.size());
    ASSERT_TRUE(live.restoreFromSwap(chain, back.data(), unsigned(back.size())));
    EXPECT_EQ(back, data);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
              QStringList({"Tavno-test.swap", "victim"}));
}

TEST_F(SwapFileTest, freed_blocks_give_their_disk_space_back)
{
    SwapFile f(name());
    const auto heldBytes = [this] {
        struct stat st {};
        return ::stat(QFile::encodeName(name()).constData(), &st) == 0 ? std::int64_t(st.st_blocks) * 512 : -1;
    };
    // 64 chains of 16 blocks (a 64 KiB tile each): 4 MiB on the disk.
    constexpr unsigned kChain = 16 * 4096;
    std::vector<int> chains;
    std::vector<std::vector<unsigned char>> contents;
    for (unsigned i = 0; i < 64; ++i) {
        contents.push_back(randomBytes(kChain, 100 + i));
        chains.push_back(f.saveToSwap(contents.back().data(), kChain));
        ASSERT_GT(chains.back(), 0);
    }
    ASSERT_GE(heldBytes(), std::int64_t(64) * kChain);
    // All but the 11th go; its blocks stay, every other block's space goes back.
    for (unsigned i = 0; i < 64; ++i)
        if (i != 10)
            ASSERT_TRUE(f.dropFromSwap(chains[i], kChain));
    f.releaseFreeSpace();
    EXPECT_LE(heldBytes(), std::int64_t(2) * kChain);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(name()).constData(), &st), 0);
    EXPECT_EQ(st.st_size, std::int64_t(chains[10] + 16) * 4096) << "the file ends with the last block in use";
    std::vector<unsigned char> back(kChain);
    ASSERT_TRUE(f.restoreFromSwap(chains[10], back.data(), kChain));
    EXPECT_EQ(back, contents[10]);
    // Freed blocks are written anew when they are used again, below and beyond the kept chain.
    std::vector<int> again;
    for (unsigned i = 0; i < 20; ++i) {
        again.push_back(f.saveToSwap(contents[i].data(), kChain));
        ASSERT_GT(again.back(), 0);
        ASSERT_TRUE(f.restoreFromSwap(again.back(), back.data(), kChain));
        EXPECT_EQ(back, contents[i]) << i;
    }
    ASSERT_TRUE(f.restoreFromSwap(chains[10], back.data(), kChain));
    EXPECT_EQ(back, contents[10]);
    // Nothing in use: nothing held.
    for (int chain : again)
        ASSERT_TRUE(f.dropFromSwap(chain, kChain));
    ASSERT_TRUE(f.dropFromSwap(chains[10], kChain));
    f.releaseFreeSpace();
    EXPECT_EQ(heldBytes(), 0);
    ASSERT_EQ(::stat(QFile::encodeName(name()).constData(), &st), 0);
    EXPECT_EQ(st.st_size, 0);
}

// What the log says while the disk stays full: the first failure with its reason, then, once a
// write succeeds again or the file goes, how many failed in a row; not a line for each.
namespace {

QStringList g_logged;

void keepMessage(QtMsgType, const QMessageLogContext&, const QString& message)
{
    if (message.contains(QLatin1String("SwapFile::saveBlock")))
        g_logged << message;
}

} // namespace

TEST_F(SwapFileTest, failures_in_a_row_are_logged_once_and_then_counted)
{
    for (const bool recovers : {true, false}) {
        g_logged.clear();
        const QtMessageHandler previousHandler = qInstallMessageHandler(keepMessage);
        int failures = 0;
        {
            SwapFile f(dir.path() + (recovers ? "/Tavno-a.swap" : "/Tavno-b.swap"));
            ASSERT_TRUE(f.isOpen());
            FileSizeLimit limit(64 * 1024);
            ASSERT_TRUE(limit.active());
            const auto big = randomBytes(32 * 4096, 10);
            const int saves = 50;
            int saved = 0;
            for (int i = 0; i < saves; ++i)
                saved += f.saveToSwap(big.data(), unsigned(big.size())) != 0;
            limit.lift();
            ASSERT_EQ(saved, 0);
            failures = f.writeFailures();
            EXPECT_GE(failures, saves);
            EXPECT_EQ(f.lastWriteError(), EFBIG);
            ASSERT_EQ(g_logged.size(), 1) << g_logged.join(QLatin1Char('|')).toStdString();
            EXPECT_TRUE(g_logged.first().contains(QString::fromLocal8Bit(std::strerror(EFBIG))))
                << g_logged.first().toStdString();
            if (recovers) {
                const auto small = randomBytes(4096, 11);
                EXPECT_GT(f.saveToSwap(small.data(), 4096), 0);
                ASSERT_EQ(g_logged.size(), 2);
            }
        }
        qInstallMessageHandler(previousHandler);
        ASSERT_EQ(g_logged.size(), 2) << recovers;
        EXPECT_TRUE(g_logged.last().contains(QString::number(failures))) << g_logged.last().toStdString();
        EXPECT_TRUE(g_logged.last().contains(QString::fromLocal8Bit(std::strerror(EFBIG))))
            << g_logged.last().toStdString();
    }
}

// A shared folder without the sticky bit lets anyone remove anyone's entry: the sweep and a new
// file of a taken name remove only this user's, files and links alike. Another user's entries
// can be made only by the superuser.
TEST(SwapFileStartup, another_users_files_and_links_stay_in_a_folder_without_the_sticky_bit)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "another user's files need the superuser to make";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0777), 0);
    const uid_t other = 65534;
    const QString target = dir.path() + "/target";
    {
        QFile t(target);
        ASSERT_TRUE(t.open(QIODevice::WriteOnly));
    }
    const struct {
        const char* name;
        mode_t mode; // 0 for a link
    } theirs[] = {{"Tavno-readable.swap", 0644}, {"Tavno-private.swap", 0600}, {"Tavno-link.swap", 0}};
    for (const auto& entry : theirs) {
        const QByteArray path = QFile::encodeName(dir.path() + "/" + entry.name);
        if (entry.mode == 0) {
            ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), path.constData()), 0);
        } else {
            QFile f(QString::fromLocal8Bit(path));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.close();
            ASSERT_EQ(::chmod(path.constData(), entry.mode), 0);
        }
        ASSERT_EQ(::lchown(path.constData(), other, other), 0);
    }
    const QString mine = dir.path() + "/Tavno-mine.swap";
    {
        QFile f(mine);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(SwapFile::removeStaleFiles(dir.path()), 1);
    EXPECT_FALSE(QFileInfo::exists(mine));
    for (const auto& entry : theirs)
        EXPECT_TRUE(QFileInfo(dir.path() + "/" + entry.name).isSymLink() ||
                    QFileInfo::exists(dir.path() + "/" + entry.name))
            << entry.name;
    // A new file whose name another user's entry has takes a name of its own.
    for (const auto& entry : theirs) {
        const QString taken = dir.path() + "/" + entry.name;
        SwapFile f(taken);
        ASSERT_TRUE(f.isOpen()) << entry.name;
        EXPECT_NE(f.fileName(), taken) << entry.name;
        struct stat st { };
        ASSERT_EQ(::lstat(QFile::encodeName(taken).constData(), &st), 0) << entry.name;
        EXPECT_EQ(st.st_uid, other) << entry.name;
    }
}

// A cleaner or a user cutting the file short from outside: the chains past the cut are lost.
// Reading one back gives zeros where its blocks were and false, counts the loss and tells the
// handler; the process goes on, chains before the cut come back whole, and a chain written
// after the cut (which lengthens the file again, leaving the lost blocks as holes) is read back
// as written while the lost ones stay lost.
TEST_F(SwapFileTest, chains_past_a_cut_of_the_file_read_as_zeros_and_are_counted)
{
    static std::atomic<int> told{0};
    struct Case {
        const char* name;
        off_t cutAt; // bytes
        bool writeAfterCut;
    };
    const Case cases[] = {
        {"emptied", 0, false},
        {"emptied, then written past the cut", 0, true},
        {"cut inside the second chain", 6 * 4096 + 100, false},
        {"cut inside the second chain, then written", 6 * 4096 + 100, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SwapFile f(name());
        SwapFile::setLossHandler([] { told.fetch_add(1); });
        told = 0;
        // Chains of blocks 1-4 and 5-8.
        const auto first = randomBytes(4 * 4096, 1), second = randomBytes(4 * 4096, 2);
        const int a = f.saveToSwap(first.data(), unsigned(first.size()));
        const int b = f.saveToSwap(second.data(), unsigned(second.size()));
        ASSERT_EQ(a, 1);
        ASSERT_EQ(b, 5);
        ASSERT_EQ(::truncate(QFile::encodeName(name()).constData(), c.cutAt), 0);
        const auto later = randomBytes(4 * 4096, 3);
        int l = 0;
        if (c.writeAfterCut) {
            // Blocks 9-12: the file is long again, the cut blocks are holes.
            l = f.saveToSwap(later.data(), unsigned(later.size()));
            ASSERT_GT(l, 8);
        }
        const QtMessageHandler oldMsg = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        std::vector<unsigned char> backA(first.size(), 0xAB), backB(second.size(), 0xAB);
        const bool wholeA = f.restoreFromSwap(a, backA.data(), unsigned(backA.size()));
        const bool wholeB = f.restoreFromSwap(b, backB.data(), unsigned(backB.size()));
        qInstallMessageHandler(oldMsg);
        SwapFile::setLossHandler(nullptr);
        // What each block must hold: its bytes below the cut, zeros from the block the cut is in.
        const auto expected = [&](const std::vector<unsigned char>& data, int chain) {
            std::vector<unsigned char> e(data);
            for (std::size_t i = 0; i < e.size(); ++i)
                if (off_t(chain + i / 4096) >= c.cutAt / 4096)
                    e[i] = 0;
            return e;
        };
        EXPECT_EQ(backA, expected(first, a));
        EXPECT_EQ(backB, expected(second, b));
        const bool lostA = off_t(a + 3) >= c.cutAt / 4096;
        EXPECT_EQ(wholeA, !lostA);
        EXPECT_FALSE(wholeB);
        EXPECT_EQ(told.load(), lostA ? 2 : 1);
        EXPECT_GT(f.readFailures(), 0);
        if (c.writeAfterCut) {
            std::vector<unsigned char> back(later.size());
            EXPECT_TRUE(f.restoreFromSwap(l, back.data(), unsigned(back.size())));
            EXPECT_EQ(back, later);
        }
        // A lost chain written again is whole again.
        ASSERT_TRUE(f.saveToSwap(b, second.data(), unsigned(second.size())));
        ASSERT_TRUE(f.restoreFromSwap(b, backB.data(), unsigned(backB.size())));
        EXPECT_EQ(backB, second);
    }
}
