#pragma once

// A small read-only FUSE file system of a fixed tree, served by a thread of the test itself (the
// superuser's mount; unavailable elsewhere, and the test is then skipped): folders and files with
// their bytes, made before the server starts. Nothing is cached by the kernel, so every look at a
// path on it asks the server. Shares of particular kinds derive from it: how a looked-up name
// meets a stored one is theirs to say.

#include "FuseServer.h"

#include <QByteArray>
#include <QString>

#include <linux/fuse.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>

namespace TestSupport {

class FuseTree : public FuseServer {
public:
    struct Node {
        QByteArray name;
        uint64_t parent; // the parent's id; node ids are their place in the tree plus one, 1 the root
        bool folder;
        QByteArray bytes;
    };

protected:
    // The derived share calls start() once the tree is whole.
    FuseTree(const QString& folder, const QString& source, std::vector<Node> nodes)
        : FuseServer(folder, source), nodes_(std::move(nodes))
    {
    }

    // Whether a looked-up name finds a stored one: byte for byte here.
    virtual bool finds(const QByteArray& stored, const QByteArray& asked) const { return stored == asked; }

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
            const QByteArray asked(body, int(strnlen(body, bodySize)));
            for (uint64_t child = 1; child <= nodes_.size(); ++child) {
                if (nodes_[child - 1].parent == id && finds(nodes_[child - 1].name, asked)) {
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

private:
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

    // Made before the server starts and not changed after: the thread only reads it.
    const std::vector<Node> nodes_;
};

} // namespace TestSupport
