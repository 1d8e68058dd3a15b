/*
 * Takes a header's saved state apart into plain fields and puts it together again, so a test can
 * change one field and carry the others over. The read and write functions go through the fields
 * in the same order with matching types, and that order is the format: a field moved in one must
 * move in the other.
 */
#pragma once

#include <QBitArray>
#include <QByteArray>
#include <QDataStream>
#include <QHash>
#include <QVector>

#include <vector>

namespace TestSupport {

// A header's state in the fields Qt 5 writes, read and written with Qt's own stream operators;
// for building damaged states from sound ones.
struct HeaderFields {
    int marker = 0, version = 0, orientation = 0, order = 0, sortSection = 0;
    bool sortShown = false;
    QVector<int> visual, logical;
    QBitArray hidden;
    QHash<int, int> hiddenSizes;
    int length = 0, sectionCount = 0;
    bool flags[5] = {};
    int stretch = 0, contents = 0, defaultSize = 0, minimumSize = 0, alignment = 0, resizeMode = 0;
    // Written as it stands, not derived from the records, so a test can make the two disagree.
    quint32 recordCount = 0;
    std::vector<int> records; // size, repeat, mode for each record
    int precision = 0;
    bool customDefault = false;
    int lastSectionSize = 0;
    QByteArray tail;

    static HeaderFields read(const QByteArray& blob)
    {
        HeaderFields f;
        QDataStream in(blob);
        in >> f.marker >> f.version >> f.orientation >> f.order >> f.sortSection >> f.sortShown >> f.visual >>
            f.logical >> f.hidden >> f.hiddenSizes >> f.length >> f.sectionCount;
        for (bool& b : f.flags)
            in >> b;
        in >> f.stretch >> f.contents >> f.defaultSize >> f.minimumSize >> f.alignment >> f.resizeMode >>
            f.recordCount;
        // Three ints per record, kept flat: a count of 2 reads six, and records[3] is the second
        // record's size.
        for (quint32 i = 0; i < f.recordCount * 3; ++i) {
            int v = 0;
            in >> v;
            f.records.push_back(v);
        }
        in >> f.precision >> f.customDefault >> f.lastSectionSize;
        // The stream now stands just past the last known field; whatever follows is kept unparsed.
        f.tail = blob.mid(int(in.device()->pos()));
        return f;
    }
    QByteArray write() const
    {
        QByteArray blob;
        QDataStream out(&blob, QIODevice::WriteOnly);
        out << marker << version << orientation << order << sortSection << sortShown << visual << logical << hidden
            << hiddenSizes << length << sectionCount;
        for (bool b : flags)
            out << b;
        out << stretch << contents << defaultSize << minimumSize << alignment << resizeMode << recordCount;
        for (int v : records)
            out << v;
        out << precision << customDefault << lastSectionSize;
        // Raw, because streaming a QByteArray with << would put its length before the bytes.
        out.writeRawData(tail.constData(), tail.size());
        return blob;
    }
};

} // namespace TestSupport
