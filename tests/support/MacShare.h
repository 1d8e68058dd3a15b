#pragma once

// A disk as a Mac keeps it, seen from here (an HFS+ stick, a Mac's share): names are stored as
// given, and a look-up finds a name whatever its case and Unicode normalisation, so "école.png"
// typed (one composed letter) opens the file the folder lists as "e" + U+0301 + "cole.png". A
// small read-only FUSE file system served by a thread of the test itself (the superuser's
// mount; unavailable elsewhere, and the test is then skipped): its root holds one folder,
// "pictures", with the files given. Nothing is cached by the kernel.

#include "FuseServer.h"

#include <QByteArray>
#include <QString>

#include <linux/fuse.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>

namespace TestSupport {

class MacShare : public FuseServer {
public:
    struct File {
        QString name;
        QByteArray bytes;
    };

    MacShare(const QString& folder, std::vector<File> files)
        : FuseServer(folder, QStringLiteral("//mac/pictures"))
    {
        nodes_.push_back({QByteArray(), 0, true, {}});
        nodes_.push_back({QByteArrayLiteral("pictures"), 1, true, {}});
        for (File& file : files)
            nodes_.push_back({file.name.toUtf8(), 2, false, std::move(file.bytes)});
        start();
    }

    ~MacShare() override { stop(); }

private:
    struct Node {
        QByteArray name;
        uint64_t parent;
        bool folder;
        QByteArray bytes;
    };

    static QString matchable(const QByteArray& name)
    {
        return QString::fromUtf8(name).normalized(QString::NormalizationForm_C).toCaseFolded();
    }

    void fillAttr(uint64_t id, fuse_attr& attr) const
    {
        const Node& node = nodes_[id - 1];
        attr = fuse_attr{};
        attr.ino = id;
        attr.mode = node.folder ? (S_IFDIR | 0755) : (S_IFREG | 0644);
        attr.nlink = node.folder ? 2 : 1;
        attr.size = uint64_t(node.bytes.size());
        attr.blocks = (attr.size + 511) / 512;
        attr.blksize = 4096;
    }

    void answer(const std::vector<char>& request) override
    {
        const auto* in = reinterpret_cast<const fuse_in_header*>(request.data());
        const char* body = request.data() + sizeof(fuse_in_header);
        const size_t bodySize = request.size() - sizeof(fuse_in_header);
        const uint64_t id = in->nodeid;
        const bool known = id >= 1 && id <= nodes_.size();
        switch (in->opcode) {
        case FUSE_INIT:
            replyInit(request, 4096);
            return;
        case FUSE_FORGET:
        case FUSE_BATCH_FORGET:
        case FUSE_INTERRUPT:
            return;
        case FUSE_LOOKUP: {
            const QString wanted = matchable(QByteArray(body, int(strnlen(body, bodySize))));
            for (uint64_t child = 1; child <= nodes_.size(); ++child) {
                if (nodes_[child - 1].parent == id && matchable(nodes_[child - 1].name) == wanted) {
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
            for (uint64_t child = 1; child <= nodes_.size(); ++child) {
                const Node& node = nodes_[child - 1];
                if (node.parent != id)
                    continue;
                if (++offset <= read->offset)
                    continue;
                const size_t length = size_t(node.name.size());
                const size_t size = FUSE_DIRENT_ALIGN(FUSE_NAME_OFFSET + length);
                if (out.size() + size > read->size)
                    break;
                std::vector<char> entry(size, 0);
                auto* dirent = reinterpret_cast<fuse_dirent*>(entry.data());
                dirent->ino = child;
                dirent->off = offset;
                dirent->namelen = uint32_t(length);
                dirent->type = node.folder ? DT_DIR : DT_REG;
                std::memcpy(entry.data() + FUSE_NAME_OFFSET, node.name.constData(), length);
                out.insert(out.end(), entry.begin(), entry.end());
            }
            reply(in->unique, 0, out.data(), out.size());
            return;
        }
        case FUSE_READ: {
            const auto* read = reinterpret_cast<const fuse_read_in*>(body);
            if (!known)
                return reply(in->unique, ENOENT);
            const QByteArray& bytes = nodes_[id - 1].bytes;
            const uint64_t from = std::min<uint64_t>(read->offset, uint64_t(bytes.size()));
            const uint64_t count = std::min<uint64_t>(read->size, uint64_t(bytes.size()) - from);
            reply(in->unique, 0, bytes.constData() + from, size_t(count));
            return;
        }
        case FUSE_RELEASEDIR:
        case FUSE_RELEASE:
        case FUSE_FLUSH:
            reply(in->unique, 0);
            return;
        case FUSE_STATFS: {
            fuse_statfs_out out{};
            out.st.blocks = 1024;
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

    // Made before the server starts and not changed after: the thread only reads it.
    std::vector<Node> nodes_;
};

} // namespace TestSupport
