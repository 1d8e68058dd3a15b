/*
 * Lays out TIFF bytes by appending to one growing array, so an offset is simply the array's size
 * at the moment something is added. The entry makers return a small record and, when the value
 * does not fit its four bytes, append the value at once and keep its offset. A directory is then
 * written from those records behind the values it points to. Offsets known only later, such as the
 * first directory's or a link to a following one, start as 0 and are overwritten in place.
 */
#pragma once

// TIFF-structured bytes built by hand for the metadata tests: a header, value blocks and
// directories placed one after the other, in either byte order, with patchable offsets.

#include <QByteArray>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

namespace TagsTest {

// Written out by dir() as 12 bytes: 2 + 2 + 4 + 4. The field must hold exactly four bytes, because
// the position helpers count 12 bytes per entry.
struct TiffEntry {
    std::uint16_t tag;
    std::uint16_t type;
    std::uint32_t count;
    QByteArray field; // the 4 value-field bytes, already in the structure's order
};

class TiffBytes {
public:
    // "II" or "MM", 42 and a first-directory offset of 0 (set later with setFirst).
    explicit TiffBytes(bool bigEndian) : big_(bigEndian)
    {
        data.append(big_ ? "MM" : "II", 2);
        u16(42);
        u32(0);
    }

    QByteArray data;

    bool big() const { return big_; }
    std::uint32_t end() const { return std::uint32_t(data.size()); }

    // Built low byte first and swapped for "MM": 0x0102 gives 02 01 in an "II" structure and 01 02
    // in an "MM" one.
    QByteArray enc16(std::uint16_t v) const
    {
        char b[2] = {char(v & 0xFF), char(v >> 8)};
        if (big_)
            std::swap(b[0], b[1]);
        return QByteArray(b, 2);
    }
    QByteArray enc32(std::uint32_t v) const
    {
        char b[4] = {char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char(v >> 24)};
        if (big_) {
            std::swap(b[0], b[3]);
            std::swap(b[1], b[2]);
        }
        return QByteArray(b, 4);
    }
    // enc32 orders the bytes within each half; the order of the two halves is chosen here.
    QByteArray enc64(std::uint64_t v) const
    {
        return big_ ? enc32(std::uint32_t(v >> 32)) + enc32(std::uint32_t(v))
                    : enc32(std::uint32_t(v)) + enc32(std::uint32_t(v >> 32));
    }
    void u16(std::uint16_t v) { data += enc16(v); }
    void u32(std::uint32_t v) { data += enc32(v); }
    // Replaces four bytes by four, so the offsets handed out before stay valid. The position must
    // lie within the bytes already written.
    void put32(std::uint32_t pos, std::uint32_t v) { data.replace(int(pos), 4, enc32(v)); }
    void put16(std::uint32_t pos, std::uint16_t v) { data.replace(int(pos), 2, enc16(v)); }

    void setFirst(std::uint32_t offset) { put32(4, offset); }

    // Appends raw bytes; their offset.
    std::uint32_t block(const QByteArray& bytes)
    {
        const std::uint32_t at = end();
        data += bytes;
        return at;
    }

    // Entries: in the field when they fit, else in a block appended now.
    TiffEntry raw(std::uint16_t tag, std::uint16_t type, std::uint32_t count, std::uint32_t field) const
    {
        return {tag, type, count, enc32(field)};
    }
    // The default count is the number of bytes, which suits one-byte types; for wider types the
    // caller passes the number of values. ~0u marks "not given" and so cannot be asked for as a
    // count.
    TiffEntry bytes(std::uint16_t tag, std::uint16_t type, const QByteArray& value, std::uint32_t count = ~0u)
    {
        const std::uint32_t n = count == ~0u ? std::uint32_t(value.size()) : count;
        if (value.size() <= 4)
            return {tag, type, n, value + QByteArray(4 - value.size(), '\0')};
        return {tag, type, n, enc32(block(value))};
    }
    // The closing NUL counts: "abc" has count 4 and stays in the field, "abcd" has count 5 and
    // goes to a block.
    TiffEntry ascii(std::uint16_t tag, const QByteArray& text) { return bytes(tag, 2, text + QByteArray(1, '\0')); }
    TiffEntry shorts(std::uint16_t tag, std::initializer_list<std::uint16_t> v, std::uint16_t type = 3)
    {
        QByteArray b;
        for (std::uint16_t x : v)
            b += enc16(x);
        // Two values fit the field, three take a 6-byte block. A single value stands first and
        // zeros follow it, in either byte order.
        if (b.size() <= 4)
            return {tag, type, std::uint32_t(v.size()), b + QByteArray(4 - b.size(), '\0')};
        return {tag, type, std::uint32_t(v.size()), enc32(block(b))};
    }
    TiffEntry longs(std::uint16_t tag, std::initializer_list<std::uint32_t> v, std::uint16_t type = 4)
    {
        return longsOf(tag, std::vector<std::uint32_t>(v), type);
    }
    TiffEntry longsOf(std::uint16_t tag, const std::vector<std::uint32_t>& v, std::uint16_t type = 4)
    {
        QByteArray b;
        for (std::uint32_t x : v)
            b += enc32(x);
        if (v.size() == 1)
            return {tag, type, 1, b};
        return {tag, type, std::uint32_t(v.size()), enc32(block(b))};
    }
    // RATIONAL (5) or SRATIONAL (10) pairs.
    TiffEntry rationals(std::uint16_t tag, std::initializer_list<std::pair<std::uint32_t, std::uint32_t>> v,
                        std::uint16_t type = 5)
    {
        // One pair is already 8 bytes, so the values go to a block even for a single pair.
        QByteArray b;
        for (const auto& p : v)
            b += enc32(p.first) + enc32(p.second);
        return {tag, type, std::uint32_t(v.size()), enc32(block(b))};
    }
    TiffEntry doubles(std::uint16_t tag, std::initializer_list<double> v)
    {
        QByteArray b;
        for (double x : v) {
            std::uint64_t u;
            // Copies the bit pattern into an integer, so that enc64 can put its bytes in the
            // structure's order.
            std::memcpy(&u, &x, 8);
            b += enc64(u);
        }
        return {tag, 12, std::uint32_t(v.size()), enc32(block(b))};
    }

    // A directory at the end: count, entries, next offset. Its offset.
    std::uint32_t dir(const std::vector<TiffEntry>& entries, std::uint32_t next = 0)
    {
        // Entries are written in the order given, without sorting by tag.
        const std::uint32_t at = end();
        u16(std::uint16_t(entries.size()));
        for (const TiffEntry& e : entries) {
            u16(e.tag);
            u16(e.type);
            u32(e.count);
            data += e.field;
        }
        u32(next);
        return at;
    }
    // Position of a directory's next-offset field and of entry i's value field.
    std::uint32_t nextField(std::uint32_t dirOffset) const { return dirOffset + 2 + 12 * count(dirOffset); }
    // 2 count bytes, 12 per entry, then 8 bytes into the entry: for a directory at 8, entry 1 has
    // its field at 8 + 2 + 12 + 8 = 30.
    std::uint32_t valueField(std::uint32_t dirOffset, int i) const { return dirOffset + 2 + 12 * std::uint32_t(i) + 8; }
    void setNext(std::uint32_t dirOffset, std::uint32_t next) { put32(nextField(dirOffset), next); }

private:
    // Read back from the bytes, so a count patched with put16 also moves what nextField returns.
    std::uint32_t count(std::uint32_t dirOffset) const
    {
        const auto* p = reinterpret_cast<const unsigned char*>(data.constData()) + dirOffset;
        return big_ ? std::uint32_t(p[0] << 8 | p[1]) : std::uint32_t(p[1] << 8 | p[0]);
    }
    bool big_;
};

} // namespace TagsTest
