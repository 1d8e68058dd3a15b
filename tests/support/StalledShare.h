#pragma once

// A network share that stops answering when the test says so: a small FUSE file system served by
// a thread of the test itself (the superuser's mount; unavailable elsewhere, and the test is then
// skipped). Its root holds one folder, "pictures", with two empty files. Nothing is cached by the
// kernel, so every look at a path on it asks the server.
//
// While stalled, requests are held unanswered until release(), as a share whose server or
// network has gone; except those of the watched thread (the GUI thread), which are answered at
// once and counted: a test then fails on what that thread asked instead of hanging in it.

#include "FuseServer.h"

#include <QString>

#include <linux/fuse.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace TestSupport {

class StalledShare : public FuseServer {
public:
    // Mounts the share on `folder` (made when missing); `source` is the name the mount table
    // shows for it (a CIFS share's "//server/share").
    explicit StalledShare(const QString& folder, const QString& source = QStringLiteral("//server/pictures"))
        : FuseServer(folder, source)
    {
        start();
    }

    ~StalledShare() override
    {
        release();
        stop();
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

    void receive(std::vector<char>&& request) override
    {
        const auto* in = reinterpret_cast<const fuse_in_header*>(request.data());
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (stalled_ && in->opcode != FUSE_INIT && in->opcode != FUSE_FORGET &&
                in->opcode != FUSE_BATCH_FORGET && in->opcode != FUSE_INTERRUPT) {
                if (int(in->pid) != watched_) {
                    held_.push_back(std::move(request));
                    return;
                }
                ++askedByWatched_;
                watchedAsked_ += QStringLiteral("opcode %1 on node %2; ").arg(in->opcode).arg(in->nodeid);
            }
        }
        answer(request);
    }

    static void fillAttr(uint64_t id, fuse_attr& attr)
    {
        attr = fuse_attr{};
        attr.ino = id;
        attr.mode = nodes()[id - 1].folder ? (S_IFDIR | 0755) : (S_IFREG | 0644);
        attr.nlink = nodes()[id - 1].folder ? 2 : 1;
        attr.blksize = 4096;
    }

    void answer(const std::vector<char>& request) override
    {
        const auto* in = reinterpret_cast<const fuse_in_header*>(request.data());
        const char* body = request.data() + sizeof(fuse_in_header);
        const size_t bodySize = request.size() - sizeof(fuse_in_header);
        const uint64_t id = in->nodeid;
        const bool known = id >= 1 && id <= nodes().size();
        switch (in->opcode) {
        case FUSE_INIT:
            replyInit(request, 4096);
            return;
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

    mutable std::mutex mutex_;
    bool stalled_ = false;
    std::vector<std::vector<char>> held_;
    std::atomic<int> watched_{-1};
    std::atomic<int> askedByWatched_{0};
    QString watchedAsked_;
};

} // namespace TestSupport
