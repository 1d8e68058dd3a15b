// The EXIF, GPS and private layer directories: reached from a directory's pointer entries,
// with absolute offsets (no base), each into a container of its own.

#include "formats/FileFormatError.h"
#include "formats/tags/ContainerIndex.h"
#include "formats/tags/TagsFileStruct.h"
#include "formats/tags/TagsWalkScope.h"

#include <memory>
#include <unordered_set>

namespace Tavno::Document::FileFormat {

namespace {

// The named sub-container of parent, attached when it is new.
PContainerNode attachedContainer(PContainerNode parent, const QByteArray& name)
{
    // A container found under the name is handed back as it is, so a further directory of that
    // name adds to it instead of standing beside it.
    PContainerNode c = parent.GetSubContainer(name);
    if (c.IsEmpty()) {
        c->name = name;
        parent.AddNode(c);
    }
    return c;
}

} // namespace

// Reads one directory into the "EXIF" container and sends its pointer entries on to their own
// readers. True also covers a directory that is absent or may not be entered; false means a
// FileFormatError was caught. Each of these ways out puts the stream back where the caller had it,
// so the caller can go on with its own entries.
bool TagsFileStruct::ReadEXIF(PContainerNode root, unsigned int offset)
{
    const unsigned long long start = Position();
    WalkScope scope(*this);
    // A TIFF header takes bytes 0 to 7, so no directory can start below 8; an offset of 0 counts
    // as no directory, not as an error.
    if (offset < 8) {
        Seek(start);
        return true;
    }
    try {
        // Excess depth is thrown here and so ends in false, whereas the two chain readers below
        // just stop and return true.
        if (scope.TooDeep())
            ThrowFormatError("Read error!");
        if (!mayEnterDirectory(offset)) {
            Seek(start);
            return true;
        }
        // Lives until the end of the try block and so spans the nested ReadIFD and ReadMakerNote
        // calls, which the chain readers below do not make.
        OpenDirectory open(*this, offset);
        seekWithin(offset);
        const unsigned short count = ReadWord();
        if (count != 0) {
            // Attached only once the count is known to be nonzero, so an empty directory leaves no
            // "EXIF" container behind.
            PContainerNode exif = attachedContainer(root, QByteArrayLiteral("EXIF"));
            ContainerIndex entries(exif);
            int counter = 0;
            for (unsigned int e = 0; e < count; ++e) {
                PDataNode node(new DataNode);
                GetTiffTag(node, 0);
                SetDescription(node);
                const unsigned int id = node.GetAttribute(QByteArrayLiteral("Id")).toUInt();
                // 40965 is 0xA005, the interoperability pointer. Like the other pointers handled
                // here, it is followed and not stored as a value.
                if (id == 40965) {
                    ReadIFD(root, exif, node.GetUIntValue(0), QByteArrayLiteral("Interoperability"), 0);
                } else if (id == 37500) {
                    // The maker note is located by the entry's Offset and Length attributes, not
                    // by its values.
                    ReadMakerNote(root, node.GetAttribute(QByteArrayLiteral("Offset")).toUInt(),
                                  node.GetAttribute(QByteArrayLiteral("Length")).toUInt());
                } else if (id == 330) {
                    // Each value is the offset of a directory. The counter runs on across entries:
                    // two values here give SubIFD0 and SubIFD1, and a later entry of type 13 gives
                    // SubIFD2.
                    const int n = node->values.size();
                    for (int i = 0; i < n; ++i)
                        ReadIFD(root, exif, node.GetUIntValue(i), "SubIFD" + QByteArray::number(counter + i), 0);
                    counter += n;
                } else if (node.GetAttribute(QByteArrayLiteral("Type")).toInt() == 13) {
                    ReadIFD(root, exif, node.GetUIntValue(0), "SubIFD" + QByteArray::number(counter), 0);
                    ++counter;
                } else {
                    chargeWalk(entries.AddDataNode(node));
                }
            }
            // Exactly one directory: the next-directory offset is not read.
        }
    } catch (const FileFormatError&) {
        // Nothing is taken out of the tree: if the fifth entry fails, the ones stored before it
        // remain.
        Seek(start);
        return false;
    }
    Seek(start);
    return true;
}

// Follows a chain of directories, each ending in the offset of the next, until an offset is below
// 8, repeats or may not be entered. All of these are normal ends and return true.
bool TagsFileStruct::ReadGPS(PContainerNode root, unsigned int offset)
{
    const unsigned long long start = Position();
    WalkScope scope(*this);
    // Keeps a looping chain finite: 100, 200, 100 reads two directories and stops at the third
    // offset.
    std::unordered_set<unsigned int> visited;
    // The directories of a chain all fill one container.
    PContainerNode gps;
    std::unique_ptr<ContainerIndex> entries;
    for (;;) {
        if (offset < 8 || visited.count(offset))
            break;
        try {
            visited.insert(offset);
            if (scope.TooDeep() || !mayEnterDirectory(offset))
                break;
            seekWithin(offset);
            const unsigned short count = ReadWord();
            if (count != 0) {
                PContainerNode attached = attachedContainer(root, QByteArrayLiteral("GPS"));
                // The index is kept from one directory to the next and built anew only when the
                // attached container is a different object, since an index serves the container it
                // was made for.
                if (!entries || attached.get() != gps.get()) {
                    gps = attached;
                    entries = std::make_unique<ContainerIndex>(gps);
                }
                for (unsigned int e = 0; e < count; ++e) {
                    PDataNode node(new DataNode);
                    GetTiffTag(node, 0);
                    SetGPSDescription(node);
                    chargeWalk(entries->AddDataNode(node));
                }
            }
            // Relies on GetTiffTag leaving the stream just behind its 12-byte entry: with 3
            // entries at offset 100, the next offset is read at 100 + 2 + 36 = 138.
            offset = ReadLong();
        } catch (const FileFormatError&) {
            Seek(start);
            return false;
        }
    }
    Seek(start);
    return true;
}

// Walks a chain as ReadGPS does, but gives each non-empty directory a container of its own under
// "TAVNO". Even an offset of 0 leaves that container attached and returns true.
bool TagsFileStruct::ReadTavnoIFD(PContainerNode container, unsigned int offset)
{
    const unsigned long long start = Position();
    WalkScope scope(*this);
    // In the tree whatever follows.
    PContainerNode tavno = attachedContainer(container, QByteArrayLiteral("TAVNO"));
    ContainerIndex subs(tavno);
    std::unordered_set<unsigned int> visited;
    int k = 0;
    for (;;) {
        if (offset < 8 || visited.count(offset))
            break;
        try {
            visited.insert(offset);
            if (scope.TooDeep() || !mayEnterDirectory(offset))
                break;
            seekWithin(offset);
            const unsigned short count = ReadWord();
            if (count != 0) {
                const QByteArray name = "SubIFD" + QByteArray::number(k);
                PContainerNode sub = subs.AttachedContainer(name);
                // Advances for non-empty directories only, so the names have no gaps: a filled, an
                // empty and a filled directory give SubIFD0 and SubIFD1.
                ++k;
                ContainerIndex entries(sub);
                for (unsigned int e = 0; e < count; ++e) {
                    PDataNode node(new DataNode);
                    GetTiffTag(node, 0);
                    SetTavnoDescription(node);
                    chargeWalk(entries.AddDataNode(node));
                }
            }
            offset = ReadLong();
        } catch (const FileFormatError&) {
            // Directories read before the failing one stay in the tree, so false can come with
            // usable layers.
            Seek(start);
            return false;
        }
    }
    Seek(start);
    return true;
}

} // namespace Tavno::Document::FileFormat
