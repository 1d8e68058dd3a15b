#pragma once

// A disk that fails when the test says so: a FUSE file system that passes every request through
// to a folder of the test (the backing folder) until a step is told to fail, as a pulled USB
// stick, a dying disk, a share whose server answers with errors or a disk that fills half-way.
// Reads and writes go to the server as the program makes them (no page cache), so "the third
// read" is the program's third read; file attributes and names are never cached either.
//
// Steps fail by count: fail(Read, EIO, 2) lets two reads through and fails every later one;
// `times` limits how many fail. Reads can also be shortened (half of what was asked, at least
// one byte), which a reader must take as no error. Everything is counted from mount time.

#include "FuseServer.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <linux/fuse.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <sys/time.h>
#include <unistd.h>

namespace TestSupport {

class FailingDisk : public FuseServer {
public:
    enum Step { Read, Write, Fsync, Flush, Rename, Open, List, kSteps };

    FailingDisk(const QString& folder, const QString& backing,
                const QString& source = QStringLiteral("/dev/sdz1"))
        : FuseServer(folder, source), backing_(QFile::encodeName(backing).toStdString())
    {
        paths_[FUSE_ROOT_ID] = std::string();
        ids_[std::string()] = FUSE_ROOT_ID;
        start();
    }

    ~FailingDisk() override
    {
        stop();
        for (const auto& open : handles_)
            ::close(open.first);
    }

    QString backing(const QString& relative = QString()) const
    {
        const QString root = QFile::decodeName(QByteArray::fromStdString(backing_));
        return relative.isEmpty() ? root : root + QLatin1Char('/') + relative;
    }

    // After `after` more requests of the step succeed, `times` of them (every one for -1) fail
    // with `error`.
    void fail(Step step, int error, int after = 0, int times = -1)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        faults_[step] = Fault{error, after, times};
    }
    void shortenReads(bool on)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        shortReads_ = on;
    }
    // The disk works again.
    void heal()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        faults_ = {};
        shortReads_ = false;
    }
    // How many requests of the step came, and how many of them failed.
    int asked(Step step) const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return asked_[step];
    }
    int failed(Step step) const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return failed_[step];
    }

private:
    struct Fault {
        int error = 0;
        int after = 0;
        int times = 0;
    };

    // The error this request of the step is to fail with, or 0.
    int due(Step step)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ++asked_[step];
        Fault& f = faults_[step];
        if (!f.error || f.times == 0)
            return 0;
        if (f.after > 0) {
            --f.after;
            return 0;
        }
        if (f.times > 0)
            --f.times;
        ++failed_[step];
        return f.error;
    }

    std::string real(uint64_t id) const
    {
        const auto it = paths_.find(id);
        if (it == paths_.end())
            return std::string();
        return it->second.empty() ? backing_ : backing_ + '/' + it->second;
    }
    std::string child(uint64_t parent, const char* name) const
    {
        const auto it = paths_.find(parent);
        if (it == paths_.end())
            return std::string("/nonexistent");
        return it->second.empty() ? std::string(name) : it->second + '/' + name;
    }
    uint64_t idOf(const std::string& relative)
    {
        const auto it = ids_.find(relative);
        if (it != ids_.end())
            return it->second;
        const uint64_t id = nextId_++;
        ids_[relative] = id;
        paths_[id] = relative;
        return id;
    }

    static void toAttr(const struct stat& st, uint64_t id, fuse_attr& attr)
    {
        attr = fuse_attr{};
        attr.ino = id;
        attr.size = uint64_t(st.st_size);
        attr.blocks = uint64_t(st.st_blocks);
        attr.atime = uint64_t(st.st_atim.tv_sec);
        attr.mtime = uint64_t(st.st_mtim.tv_sec);
        attr.ctime = uint64_t(st.st_ctim.tv_sec);
        attr.atimensec = uint32_t(st.st_atim.tv_nsec);
        attr.mtimensec = uint32_t(st.st_mtim.tv_nsec);
        attr.ctimensec = uint32_t(st.st_ctim.tv_nsec);
        attr.mode = st.st_mode;
        attr.nlink = uint32_t(st.st_nlink);
        attr.uid = st.st_uid;
        attr.gid = st.st_gid;
        attr.blksize = 4096;
    }

    void replyEntry(uint64_t unique, const std::string& relative)
    {
        const std::string where = relative.empty() ? backing_ : backing_ + '/' + relative;
        struct stat st { };
        if (::lstat(where.c_str(), &st) != 0)
            return reply(unique, errno);
        fuse_entry_out out{};
        out.nodeid = idOf(relative);
        toAttr(st, out.nodeid, out.attr);
        reply(unique, 0, &out, sizeof(out));
    }

    void replyAttr(uint64_t unique, uint64_t id, int fd)
    {
        struct stat st { };
        if ((fd >= 0 ? ::fstat(fd, &st) : ::lstat(real(id).c_str(), &st)) != 0)
            return reply(unique, errno);
        fuse_attr_out out{};
        toAttr(st, id, out.attr);
        reply(unique, 0, &out, sizeof(out));
    }

    void renamed(const std::string& from, const std::string& to)
    {
        std::vector<std::pair<std::string, uint64_t>> moved;
        for (auto it = ids_.begin(); it != ids_.end();) {
            if (it->first == from || it->first.compare(0, from.size() + 1, from + '/') == 0) {
                moved.emplace_back(to + it->first.substr(from.size()), it->second);
                it = ids_.erase(it);
            } else {
                ++it;
            }
        }
        for (const auto& m : moved) {
            ids_.erase(m.first);
            ids_[m.first] = m.second;
            paths_[m.second] = m.first;
        }
    }

    void answer(const std::vector<char>& request) override
    {
        const auto* in = reinterpret_cast<const fuse_in_header*>(request.data());
        const char* body = request.data() + sizeof(fuse_in_header);
        const uint64_t id = in->nodeid;
        const uint64_t unique = in->unique;
        switch (in->opcode) {
        case FUSE_INIT:
            return replyInit(request, 128 * 1024);
        case FUSE_FORGET:
        case FUSE_BATCH_FORGET:
        case FUSE_INTERRUPT:
            return;
        case FUSE_LOOKUP:
            return replyEntry(unique, child(id, body));
        case FUSE_GETATTR: {
            const auto* get = reinterpret_cast<const fuse_getattr_in*>(body);
            const bool byHandle = (get->getattr_flags & FUSE_GETATTR_FH) && handles_.count(int(get->fh));
            return replyAttr(unique, id, byHandle ? int(get->fh) : -1);
        }
        case FUSE_SETATTR: {
            const auto* set = reinterpret_cast<const fuse_setattr_in*>(body);
            const std::string where = real(id);
            const int fd = (set->valid & FATTR_FH) && handles_.count(int(set->fh)) ? int(set->fh) : -1;
            if ((set->valid & FATTR_MODE) && ::chmod(where.c_str(), set->mode & 07777) != 0)
                return reply(unique, errno);
            if ((set->valid & (FATTR_UID | FATTR_GID)) &&
                ::lchown(where.c_str(), set->valid & FATTR_UID ? set->uid : uid_t(-1),
                         set->valid & FATTR_GID ? set->gid : gid_t(-1)) != 0)
                return reply(unique, errno);
            if ((set->valid & FATTR_SIZE) &&
                (fd >= 0 ? ::ftruncate(fd, off_t(set->size)) : ::truncate(where.c_str(), off_t(set->size))) != 0)
                return reply(unique, errno);
            if (set->valid & (FATTR_ATIME | FATTR_MTIME)) {
                timespec times[2] = {{0, UTIME_OMIT}, {0, UTIME_OMIT}};
                if (set->valid & FATTR_ATIME)
                    times[0] = set->valid & FATTR_ATIME_NOW ? timespec{0, UTIME_NOW}
                                                            : timespec{time_t(set->atime), long(set->atimensec)};
                if (set->valid & FATTR_MTIME)
                    times[1] = set->valid & FATTR_MTIME_NOW ? timespec{0, UTIME_NOW}
                                                            : timespec{time_t(set->mtime), long(set->mtimensec)};
                ::utimensat(AT_FDCWD, where.c_str(), times, AT_SYMLINK_NOFOLLOW);
            }
            return replyAttr(unique, id, fd);
        }
        case FUSE_OPEN: {
            const auto* open = reinterpret_cast<const fuse_open_in*>(body);
            if (const int error = due(Open))
                return reply(unique, error);
            const int fd = ::open(real(id).c_str(), (int(open->flags) & ~(O_CREAT | O_EXCL | O_NOCTTY)) | O_CLOEXEC);
            if (fd < 0)
                return reply(unique, errno);
            handles_[fd] = id;
            fuse_open_out out{};
            out.fh = uint64_t(fd);
            out.open_flags = FOPEN_DIRECT_IO;
            return reply(unique, 0, &out, sizeof(out));
        }
        case FUSE_CREATE: {
            const auto* create = reinterpret_cast<const fuse_create_in*>(body);
            const std::string relative = child(id, body + sizeof(fuse_create_in));
            if (const int error = due(Open))
                return reply(unique, error);
            const int fd = ::open((backing_ + '/' + relative).c_str(), int(create->flags) | O_CREAT | O_CLOEXEC,
                                  mode_t(create->mode & 07777));
            if (fd < 0)
                return reply(unique, errno);
            struct stat st { };
            ::fstat(fd, &st);
            struct {
                fuse_entry_out entry;
                fuse_open_out open;
            } out{};
            out.entry.nodeid = idOf(relative);
            toAttr(st, out.entry.nodeid, out.entry.attr);
            handles_[fd] = out.entry.nodeid;
            out.open.fh = uint64_t(fd);
            out.open.open_flags = FOPEN_DIRECT_IO;
            return reply(unique, 0, &out, sizeof(out));
        }
        case FUSE_MKNOD: {
            const auto* make = reinterpret_cast<const fuse_mknod_in*>(body);
            const std::string relative = child(id, body + sizeof(fuse_mknod_in));
            if (::mknod((backing_ + '/' + relative).c_str(), mode_t(make->mode), dev_t(make->rdev)) != 0)
                return reply(unique, errno);
            return replyEntry(unique, relative);
        }
        case FUSE_MKDIR: {
            const auto* make = reinterpret_cast<const fuse_mkdir_in*>(body);
            const std::string relative = child(id, body + sizeof(fuse_mkdir_in));
            if (::mkdir((backing_ + '/' + relative).c_str(), mode_t(make->mode & 07777)) != 0)
                return reply(unique, errno);
            return replyEntry(unique, relative);
        }
        case FUSE_UNLINK:
        case FUSE_RMDIR: {
            const std::string relative = child(id, body);
            const std::string where = backing_ + '/' + relative;
            if ((in->opcode == FUSE_UNLINK ? ::unlink(where.c_str()) : ::rmdir(where.c_str())) != 0)
                return reply(unique, errno);
            // A new file of the name is another node.
            ids_.erase(relative);
            return reply(unique, 0);
        }
        case FUSE_RENAME:
        case FUSE_RENAME2: {
            const bool two = in->opcode == FUSE_RENAME2;
            const uint64_t newDir = two ? reinterpret_cast<const fuse_rename2_in*>(body)->newdir
                                        : reinterpret_cast<const fuse_rename_in*>(body)->newdir;
            const unsigned flags = two ? reinterpret_cast<const fuse_rename2_in*>(body)->flags : 0;
            const char* names = body + (two ? sizeof(fuse_rename2_in) : sizeof(fuse_rename_in));
            const std::string from = child(id, names);
            const std::string to = child(newDir, names + std::strlen(names) + 1);
            if (const int error = due(Rename))
                return reply(unique, error);
            if (::syscall(SYS_renameat2, AT_FDCWD, (backing_ + '/' + from).c_str(), AT_FDCWD,
                          (backing_ + '/' + to).c_str(), flags) != 0)
                return reply(unique, errno);
            renamed(from, to);
            return reply(unique, 0);
        }
        case FUSE_LINK: {
            const auto* link = reinterpret_cast<const fuse_link_in*>(body);
            const std::string relative = child(id, body + sizeof(fuse_link_in));
            if (::link(real(link->oldnodeid).c_str(), (backing_ + '/' + relative).c_str()) != 0)
                return reply(unique, errno);
            return replyEntry(unique, relative);
        }
        case FUSE_READ: {
            const auto* read = reinterpret_cast<const fuse_read_in*>(body);
            if (!handles_.count(int(read->fh)))
                return reply(unique, EBADF);
            if (const int error = due(Read))
                return reply(unique, error);
            size_t size = read->size;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                if (shortReads_ && size > 1)
                    size /= 2;
            }
            std::vector<char> data(size);
            const ssize_t got = ::pread(int(read->fh), data.data(), size, off_t(read->offset));
            if (got < 0)
                return reply(unique, errno);
            return reply(unique, 0, data.data(), size_t(got));
        }
        case FUSE_WRITE: {
            const auto* write = reinterpret_cast<const fuse_write_in*>(body);
            if (!handles_.count(int(write->fh)))
                return reply(unique, EBADF);
            if (const int error = due(Write))
                return reply(unique, error);
            const ssize_t put = ::pwrite(int(write->fh), body + sizeof(fuse_write_in), write->size,
                                         off_t(write->offset));
            if (put < 0)
                return reply(unique, errno);
            fuse_write_out out{};
            out.size = uint32_t(put);
            return reply(unique, 0, &out, sizeof(out));
        }
        case FUSE_FSYNC: {
            const auto* sync = reinterpret_cast<const fuse_fsync_in*>(body);
            if (const int error = due(Fsync))
                return reply(unique, error);
            return reply(unique, handles_.count(int(sync->fh)) && ::fsync(int(sync->fh)) != 0 ? errno : 0);
        }
        case FUSE_FLUSH:
            return reply(unique, due(Flush));
        case FUSE_RELEASE: {
            const auto* release = reinterpret_cast<const fuse_release_in*>(body);
            if (handles_.erase(int(release->fh)))
                ::close(int(release->fh));
            return reply(unique, 0);
        }
        case FUSE_OPENDIR: {
            struct stat st { };
            if (::stat(real(id).c_str(), &st) != 0)
                return reply(unique, errno);
            if (!S_ISDIR(st.st_mode))
                return reply(unique, ENOTDIR);
            fuse_open_out out{};
            return reply(unique, 0, &out, sizeof(out));
        }
        case FUSE_READDIR: {
            const auto* read = reinterpret_cast<const fuse_read_in*>(body);
            if (const int error = due(List))
                return reply(unique, error);
            DIR* dir = ::opendir(real(id).c_str());
            if (!dir)
                return reply(unique, errno);
            std::vector<char> out;
            uint64_t offset = 0;
            while (const dirent* entry = ::readdir(dir)) {
                if (++offset <= read->offset)
                    continue;
                const size_t length = std::strlen(entry->d_name);
                const size_t size = FUSE_DIRENT_ALIGN(FUSE_NAME_OFFSET + length);
                if (out.size() + size > read->size)
                    break;
                std::vector<char> record(size, 0);
                auto* d = reinterpret_cast<fuse_dirent*>(record.data());
                d->ino = entry->d_ino;
                d->off = offset;
                d->namelen = uint32_t(length);
                d->type = entry->d_type;
                std::memcpy(record.data() + FUSE_NAME_OFFSET, entry->d_name, length);
                out.insert(out.end(), record.begin(), record.end());
            }
            ::closedir(dir);
            return reply(unique, 0, out.data(), out.size());
        }
        case FUSE_RELEASEDIR:
        case FUSE_FSYNCDIR:
            return reply(unique, 0);
        case FUSE_STATFS: {
            struct statvfs vfs { };
            if (::statvfs(backing_.c_str(), &vfs) != 0)
                return reply(unique, errno);
            fuse_statfs_out out{};
            out.st.blocks = vfs.f_blocks;
            out.st.bfree = vfs.f_bfree;
            out.st.bavail = vfs.f_bavail;
            out.st.files = vfs.f_files;
            out.st.ffree = vfs.f_ffree;
            out.st.bsize = uint32_t(vfs.f_bsize);
            out.st.frsize = uint32_t(vfs.f_frsize);
            out.st.namelen = uint32_t(vfs.f_namemax);
            return reply(unique, 0, &out, sizeof(out));
        }
        default:
            // Extended attributes, locks, unnamed files and the rest: this disk has none.
            return reply(unique, ENOSYS);
        }
    }

    std::string backing_;
    // Node ids and the paths under the backing folder they stand for; the server's thread only.
    std::map<uint64_t, std::string> paths_;
    std::map<std::string, uint64_t> ids_;
    uint64_t nextId_ = FUSE_ROOT_ID + 1;
    std::map<int, uint64_t> handles_;
    mutable std::mutex mutex_;
    std::array<Fault, kSteps> faults_{};
    std::array<int, kSteps> asked_{};
    std::array<int, kSteps> failed_{};
    bool shortReads_ = false;
};

} // namespace TestSupport
