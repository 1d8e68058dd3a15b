#pragma once

// A network share that stops answering when the test says so: a small FUSE file system served by
// a thread of the test itself (the superuser's mount; unavailable elsewhere, and the test is then
// skipped). Its root holds one folder, "pictures", with two empty files. Nothing is cached by the
// kernel, so every look at a path on it asks the server.
//
// While stalled, requests are held unanswered until release(), as a share whose server or
// network has gone; except those of the watched thread (the GUI thread), which are answered at
// once and counted: a test then fails on what that thread asked instead of hanging in it.

#include "FuseTree.h"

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

class StalledShare : public FuseTree {
public:
    // Mounts the share on `folder` (made when missing); `source` is the name the mount table
    // shows for it (a CIFS share's "//server/share").
    explicit StalledShare(const QString& folder, const QString& source = QStringLiteral("//server/pictures"))
        : FuseTree(folder, source,
                   {{QByteArray(), 0, true, {}},
                    {QByteArrayLiteral("pictures"), 1, true, {}},
                    {QByteArrayLiteral("a.png"), 2, false, {}},
                    {QByteArrayLiteral("b.png"), 2, false, {}}})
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

    mutable std::mutex mutex_;
    bool stalled_ = false;
    std::vector<std::vector<char>> held_;
    std::atomic<int> watched_{-1};
    std::atomic<int> askedByWatched_{0};
    QString watchedAsked_;
};

} // namespace TestSupport
