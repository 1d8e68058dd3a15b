#pragma once

// A network share that stops answering when the test says so: a small FUSE file system served by
// a thread of the test itself (the superuser's mount; unavailable elsewhere, and the test is then
// skipped). Its root holds one folder, "pictures", with two empty files. Nothing is cached by the
// kernel, so every look at a path on it asks the server.
//
// While stalled, requests are held unanswered until release(), as a share whose server or
// network has gone; except those of the watched thread (the GUI thread), which are answered at
// once and counted: a test then fails on what that thread asked instead of hanging in it.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <linux/fuse.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace TestSupport {

class StalledShare {
public:
    // Mounts the share on `folder` (made when missing); `source` is the name the mount table
    // shows for it (a CIFS share's "//server/share").
    explicit StalledShare(const QString& folder, const QString& source = QStringLiteral("//server/pictures"))
        : folder_(folder)
    {
        QDir().mkpath(folder);
        fd_ = ::open("/dev/fuse", O_RDWR | O_CLOEXEC);
        if (fd_ < 0 || ::pipe2(stop_, O_CLOEXEC) != 0)
            return;
        const std::string options = "fd=" + std::to_string(fd_) + ",rootmode=40000,user_id=0,group_id=0,allow_other";
        if (::mount(source.toLocal8Bit().constData(), QFile::encodeName(folder).constData(), "fuse",
                    MS_NOSUID | MS_NODEV, options.c_str()) != 0)
            return;
        mounted_ = true;
        server_ = std::thread([this] { serve(); });
    }

    ~StalledShare()
    {
        release();
        if (mounted_)
            ::umount2(QFile::encodeName(folder_).constData(), MNT_DETACH);
        if (server_.joinable()) {
            const char byte = 0;
            (void)!::write(stop_[1], &byte, 1);
            server_.join();
        }
        for (int fd : {fd_, stop_[0], stop_[1]})
            if (fd >= 0)
                ::close(fd);
    }

    StalledShare(const StalledShare&) = delete;
    StalledShare& operator=(const StalledShare&) = delete;

    bool mounted() const { return mounted_; }
    QString path(const QString& relative = QString()) const
    {
        return relative.isEmpty() ? folder_ : folder_ + QLatin1Char('/') + relative;
    }

    // The calling thread becomes the watched one.
    void watchThisThread() { watched_ = int(::syscall(SYS_gettid)); }
    void stall()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stalled_ = true;
    }
    // Answers every held request; the share answers again from now on.
    void release()
    {
        std::vector<std::vector<char>> held;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stalled_ = false;
            held.swap(held_);
        }
        for (const std::vector<char>& request : held)
            answer(request);
    }
    // Requests held so far (other threads' looks at the share while it was stalled).
    int held() const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return int(held_.size());
    }
    // Requests of the watched thread while the share was stalled, and what they were about.
    int askedByWatched() const { return askedByWatched_; }
    QString watchedAsked() const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return watchedAsked_;
    }

private:
    struct Node {
        const char* name;
        uint64_t parent;
        bool folder;
    };
    // Node ids are their place here plus one; 1 is the root.
    static const std::vector<Node>& nodes()
    {
        static const std::vector<Node> all = {
            {"", 0, true}, {"pictures", 1, true}, {"a.png", 2, false}, {"b.png", 2, false}};
        return all;
    }

    void serve()
    {
        std::vector<char> buffer(FUSE_MIN_READ_BUFFER + 128 * 1024);
        for (;;) {
            pollfd fds[2] = {{fd_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
            if (::poll(fds, 2, -1) < 0) {
                if (errno == EINTR)
                    continue;
                return;
            }
            if (fds[1].revents)
                return;
            const ssize_t got = ::read(fd_, buffer.data(), buffer.size());
            if (got < 0) {
                if (errno == EINTR || errno == EAGAIN || errno == ENOENT)
                    continue;
                return;
            }
            if (size_t(got) < sizeof(fuse_in_header))
                continue;
            std::vector<char> request(buffer.begin(), buffer.begin() + got);
            const auto* in = reinterpret_cast<const fuse_in_header*>(request.data());
            {
                std::lock_guard<std::mutex> lock(mutex_);
                if (stalled_ && in->opcode != FUSE_INIT && in->opcode != FUSE_FORGET &&
                    in->opcode != FUSE_BATCH_FORGET && in->opcode != FUSE_INTERRUPT) {
                    if (int(in->pid) != watched_) {
                        held_.push_back(std::move(request));
                        continue;
                    }
                    ++askedByWatched_;
                    watchedAsked_ += QStringLiteral("opcode %1 on node %2; ").arg(in->opcode).arg(in->nodeid);
                }
            }
            answer(request);
        }
    }

    void reply(uint64_t unique, int error, const void* data = nullptr, size_t size = 0)
    {
        std::vector<char> out(sizeof(fuse_out_header) + size);
        auto* header = reinterpret_cast<fuse_out_header*>(out.data());
        header->len = uint32_t(out.size());
        header->error = -error;
        header->unique = unique;
        if (size)
            std::memcpy(out.data() + sizeof(fuse_out_header), data, size);
        // A request interrupted meanwhile is gone: the kernel refuses its answer (ENOENT).
        (void)!::write(fd_, out.data(), out.size());
    }

    static void fillAttr(uint64_t id, fuse_attr& attr)
    {
        attr = fuse_attr{};
        attr.ino = id;
        attr.mode = nodes()[id - 1].folder ? (S_IFDIR | 0755) : (S_IFREG | 0644);
        attr.nlink = nodes()[id - 1].folder ? 2 : 1;
        attr.blksize = 4096;
    }

    void answer(const std::vector<char>& request)
    {
        const auto* in = reinterpret_cast<const fuse_in_header*>(request.data());
        const char* body = request.data() + sizeof(fuse_in_header);
        const size_t bodySize = request.size() - sizeof(fuse_in_header);
        const uint64_t id = in->nodeid;
        const bool known = id >= 1 && id <= nodes().size();
        switch (in->opcode) {
        case FUSE_INIT: {
            const auto* init = reinterpret_cast<const fuse_init_in*>(body);
            fuse_init_out out{};
            out.major = FUSE_KERNEL_VERSION;
            out.minor = std::min<uint32_t>(init->minor, FUSE_KERNEL_MINOR_VERSION);
            out.max_readahead = init->max_readahead;
            out.max_background = 16;
            out.congestion_threshold = 12;
            out.max_write = 4096;
            reply(in->unique, 0, &out, sizeof(out));
            return;
        }
        case FUSE_FORGET:
        case FUSE_BATCH_FORGET:
        case FUSE_INTERRUPT:
            return;
        case FUSE_LOOKUP: {
            const std::string name(body, strnlen(body, bodySize));
            for (uint64_t child = 1; child <= nodes().size(); ++child) {
                if (nodes()[child - 1].parent == id && name == nodes()[child - 1].name) {
                    fuse_entry_out out{};
                    out.nodeid = child;
                    fillAttr(child, out.attr);
                    reply(in->unique, 0, &out, sizeof(out));
                    return;
                }
            }
            reply(in->unique, ENOENT);
            return;
        }
        case FUSE_GETATTR: {
            if (!known)
                return reply(in->unique, ENOENT);
            fuse_attr_out out{};
            fillAttr(id, out.attr);
            reply(in->unique, 0, &out, sizeof(out));
            return;
        }
        case FUSE_OPENDIR:
        case FUSE_OPEN: {
            fuse_open_out out{};
            reply(in->unique, known ? 0 : ENOENT, &out, known ? sizeof(out) : 0);
            return;
        }
        case FUSE_READDIR: {
            const auto* read = reinterpret_cast<const fuse_read_in*>(body);
            std::vector<char> out;
            uint64_t offset = 0;
            for (uint64_t child = 1; child <= nodes().size(); ++child) {
                if (nodes()[child - 1].parent != id)
                    continue;
                if (++offset <= read->offset)
                    continue;
                const size_t length = std::strlen(nodes()[child - 1].name);
                const size_t size = FUSE_DIRENT_ALIGN(FUSE_NAME_OFFSET + length);
                if (out.size() + size > read->size)
                    break;
                std::vector<char> entry(size, 0);
                auto* dirent = reinterpret_cast<fuse_dirent*>(entry.data());
                dirent->ino = child;
                dirent->off = offset;
                dirent->namelen = uint32_t(length);
                dirent->type = nodes()[child - 1].folder ? DT_DIR : DT_REG;
                std::memcpy(entry.data() + FUSE_NAME_OFFSET, nodes()[child - 1].name, length);
                out.insert(out.end(), entry.begin(), entry.end());
            }
            reply(in->unique, 0, out.data(), out.size());
            return;
        }
        case FUSE_READ:
            reply(in->unique, 0);
            return;
        case FUSE_RELEASEDIR:
        case FUSE_RELEASE:
        case FUSE_FLUSH:
            reply(in->unique, 0);
            return;
        case FUSE_STATFS: {
            fuse_statfs_out out{};
            out.st.blocks = 1024;
            out.st.bfree = 512;
            out.st.bavail = 512;
            out.st.bsize = 4096;
            out.st.frsize = 4096;
            out.st.namelen = 255;
            reply(in->unique, 0, &out, sizeof(out));
            return;
        }
        default:
            reply(in->unique, ENOSYS);
            return;
        }
    }

    QString folder_;
    int fd_ = -1;
    int stop_[2] = {-1, -1};
    bool mounted_ = false;
    std::thread server_;
    mutable std::mutex mutex_;
    bool stalled_ = false;
    std::vector<std::vector<char>> held_;
    std::atomic<int> watched_{-1};
    std::atomic<int> askedByWatched_{0};
    QString watchedAsked_;
};

} // namespace TestSupport
