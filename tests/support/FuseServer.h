#pragma once

// The common part of the tests' FUSE file systems: the superuser's mount of a folder, served by
// a thread of the test itself (the test is skipped where there is no /dev/fuse or no right to
// mount). A subclass answers the requests and calls start() at the end of its constructor and
// stop() at the start of its destructor, so the thread never sees it half made or half gone.
// When the test process dies the kernel ends the connection: later looks at the mount fail at
// once (ENOTCONN) instead of waiting for a server that is gone.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <linux/fuse.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/mount.h>
#include <unistd.h>

namespace TestSupport {

class FuseServer {
public:
    FuseServer(const FuseServer&) = delete;
    FuseServer& operator=(const FuseServer&) = delete;

    bool mounted() const { return mounted_; }
    QString path(const QString& relative = QString()) const
    {
        return relative.isEmpty() ? folder_ : folder_ + QLatin1Char('/') + relative;
    }

protected:
    // Mounts on `folder` (made when missing); `source` is the name the mount table shows.
    FuseServer(const QString& folder, const QString& source) : folder_(folder)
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
    }

    virtual ~FuseServer()
    {
        stop();
        for (int fd : {fd_, stop_[0], stop_[1]})
            if (fd >= 0)
                ::close(fd);
    }

    void start()
    {
        if (mounted_)
            server_ = std::thread([this] { serve(); });
    }

    void stop()
    {
        if (mounted_)
            ::umount2(QFile::encodeName(folder_).constData(), MNT_DETACH);
        mounted_ = false;
        if (server_.joinable()) {
            const char byte = 0;
            (void)!::write(stop_[1], &byte, 1);
            server_.join();
        }
    }

    // Each request as it arrives, on the server's thread; answered at once unless overridden.
    virtual void receive(std::vector<char>&& request) { answer(request); }
    virtual void answer(const std::vector<char>& request) = 0;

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

    // The answer to FUSE_INIT: no kernel caching of our own asking, writes of up to `maxWrite`.
    void replyInit(const std::vector<char>& request, uint32_t maxWrite)
    {
        const auto* in = reinterpret_cast<const fuse_in_header*>(request.data());
        const auto* init = reinterpret_cast<const fuse_init_in*>(request.data() + sizeof(fuse_in_header));
        fuse_init_out out{};
        out.major = FUSE_KERNEL_VERSION;
        out.minor = std::min<uint32_t>(init->minor, FUSE_KERNEL_MINOR_VERSION);
        out.max_readahead = init->max_readahead;
        out.flags = init->flags & FUSE_BIG_WRITES;
        out.max_background = 16;
        out.congestion_threshold = 12;
        out.max_write = out.flags & FUSE_BIG_WRITES ? maxWrite : 4096;
        reply(in->unique, 0, &out, sizeof(out));
    }

    static constexpr size_t kBufferSize = FUSE_MIN_READ_BUFFER + 128 * 1024;

private:
    void serve()
    {
        std::vector<char> buffer(kBufferSize);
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
            receive(std::vector<char>(buffer.begin(), buffer.begin() + got));
        }
    }

    QString folder_;
    int fd_ = -1;
    int stop_[2] = {-1, -1};
    bool mounted_ = false;
    std::thread server_;
};

} // namespace TestSupport
