#pragma once

#include <QList>
#include <QStringList>
#include <QVariant>
#include <QXmlStreamReader>

class QIODevice;

// Reads a preset document back into the parallel lists that XPresetWriter writes from. The
// file is untrusted: packed byte arrays and embedded images are size-checked before anything is
// allocated for them.
class XPresetReader : public QXmlStreamReader {
public:
    // Reads a document from `device`. A root other than "Mattecore_Preset" version "1.0", or a
    // document type with declarations of its own, is refused with the lists unchanged;
    // otherwise the lists are cleared and filled in file order. True when the whole document
    // was read without an XML error.
    bool readFile(QIODevice* device, QStringList& groups, QList<QStringList>& names, QList<QList<QVariant>>& values);
    // Skips the element the reader stands on, with everything inside it.
    void readUnknownElement();

    // The value that a "param_def" element's attributes describe (invalid when undecodable).
    // A packed byte array that would unpack to more than `unpackedLeft` bytes is taken as a
    // failed unpack (its packed bytes); one unpacked takes its size from `unpackedLeft`, which
    // a document's values share.
    static QVariant decodeValue(const QXmlStreamAttributes& attributes);
    static QVariant decodeValue(const QXmlStreamAttributes& attributes, quint64& unpackedLeft);
};
