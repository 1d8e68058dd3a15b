/*
 * Answers whether one node goes before another in a given column of an ascending list. before()
 * holds the rule of each column, and compareNodes() calls it with the nodes swapped. Equal nodes,
 * and any column outside 0 to 4, give false both ways, so the caller's stable sort leaves them in
 * their order.
 */
#include "filedialog/TavnoFileSystemModelSorter.h"

#include "filedialog/TavnoFileSystemNodes.h"

namespace Tavno::Document::FileFormat {

namespace {

using Node = TavnoFileSystemModel::TavnoFileSystemNode;

// When `l` goes before `r` in ascending order.
bool before(int column, const Node* l, const Node* r)
{
    switch (column) {
    case 0:
        return QString::compare(l->FileName(), r->FileName(), Qt::CaseInsensitive) < 0;
    case 1:
        if (l->IsDir() != r->IsDir())
            return l->IsDir();
        return l->size() < r->size();
    case 2:
        return l->type() < r->type();
    case 3:
        return l->lastModified() < r->lastModified();
    case 4: {
        if (l->IsDir() != r->IsDir())
            return l->IsDir();
        const PImageInfoStruct a = l->ImageInfo();
        const PImageInfoStruct b = r->ImageInfo();
        // Depth decides first: 8 bits by 3 samples gives 24 and goes before 8 by 4, 32. The
        // products are 64-bit, so a large pixel count does not wrap.
        const quint64 bitsA = quint64(a->bitsPerSample) * a->samplesPerPixel;
        const quint64 bitsB = quint64(b->bitsPerSample) * b->samplesPerPixel;
        if (bitsA != bitsB)
            return bitsA < bitsB;
        const quint64 pixelsA = quint64(a->width) * a->height;
        const quint64 pixelsB = quint64(b->width) * b->height;
        if (pixelsA != pixelsB)
            return pixelsA < pixelsB;
        return a->width < b->width;
    }
    default:
        return false;
    }
}

} // namespace

bool TavnoFileSystemModelSorter::compareNodes(const Node* l, const Node* r) const
{
    return before(sortColumn_, r, l);
}

} // namespace Tavno::Document::FileFormat
