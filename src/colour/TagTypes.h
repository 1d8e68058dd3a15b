#pragma once

#include "colour/IccSignatures.h"

#include <cstdint>

class QDataStream;

namespace Tavno::CMM {

class cProfile;
struct icTagBase;

// What a tag handler gets to read or write one tag.
struct sTagIO {
    // Gives the handlers the version, colour space and PCS.
    const cProfile* profile = nullptr;
    QDataStream* stream = nullptr;
    icTagSignature signature = icMaxEnumTag;
    // Position of the tag's data from the start of the profile.
    std::uint32_t offset = 0;
    // The tag's object when writing.
    void* data = nullptr;
    // The tag's size from the tag table when reading.
    std::uint32_t size = 0;
};

enum eTagAction : std::int32_t {
    eTagCreate = 0,  // argument: the object to copy, or null for a default object
    eTagDestroy = 1, // argument: the object (null allowed)
    eTagLoad = 2,    // argument: sTagIO*; size: the tag's size; result null on failure
    eTagSave = 3,    // argument: sTagIO*; result null on failure
};

// The class that holds a tag in memory.
enum eTagClass : std::int32_t {
    eTagClassText,      // QString
    eTagClassXYZ,       // sCIEXYZ
    eTagClassMatrix,    // mat33real_t
    eTagClassCurve,     // cGammaTable
    eTagClassLUT,       // cLUT
    eTagClassChromaticity, // sCIExyYTriple
    eTagClassDate,      // QDateTime
    eTagClassRaw,       // sUnknownTag
};

eTagClass TagClassOf(icTagSignature sig);

// Creates, destroys, loads or saves the object of a tag by the class of its signature.
void* Tag2ClassAction(icTagSignature sig, eTagAction action, void* argument, unsigned long size);

// A tag the engine does not know, kept as its bytes (type header included).
struct sUnknownTag {
    static constexpr std::uint32_t kMarker = 0x5A5AECEC;

    std::uint32_t marker;
    std::uint64_t count;

    unsigned char* Bytes() { return reinterpret_cast<unsigned char*>(this + 1); }
    const unsigned char* Bytes() const { return reinterpret_cast<const unsigned char*>(this + 1); }

    // A zero-filled block of count bytes; a count of 0 is fatal.
    static sUnknownTag* Create(unsigned long count);
    // A copy; a block without the marker is fatal.
    static sUnknownTag* Create(const sUnknownTag& other);
    static void Destroy(sUnknownTag* tag);
};

// Zero bytes up to the next multiple of 4; false when fewer were written.
bool WriteAlignment(QDataStream& s);

namespace Detail {
// Bytes between the device position and its end (0 without a random-access device).
std::int64_t BytesAvailable(const QDataStream& s);
// Marks the stream ReadCorruptData (an earlier error status stays) and logs the message.
void FailRead(QDataStream& s, const char* message);
// Reads a tag type's header; false (with its message) for a zero type.
bool ReadTypeHeader(QDataStream& s, icTagBase& base);
// Fails the read with the message of a type signature the tag cannot hold.
void BadSignature(QDataStream& s, std::uint32_t sig);
} // namespace Detail

} // namespace Tavno::CMM
