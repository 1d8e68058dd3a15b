#include "app/presets/LzwPacking.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <new>

xf_cFile::~xf_cFile() = default;

void s_memcpy<1>::run(unsigned char* destination, const unsigned char* source, int n)
{
    for (int i = 0; i < n; ++i)
        destination[i] = source[i];
}

void s_memcpy<0>::run(unsigned char* destination, const unsigned char* source, int n)
{
    for (int i = 0; i < n; ++i)
        destination[i] = source[n - 1 - i];
}

namespace {

constexpr unsigned short kClear = 256;
constexpr unsigned short kEnd = 257;
constexpr unsigned kFirstString = 258;
constexpr unsigned kMaxCodes = 4096;
constexpr long kMaxString = 4096;
constexpr long kWindow = 1024;

struct CodeEntry {
    std::uint16_t prefix;
    std::uint16_t sibling; // the packer's next child of the same prefix; 0 ends the chain
    std::uint8_t suffix;
    std::uint8_t unused[3];
};
static_assert(sizeof(CodeEntry) == 8, "code entries are 8 bytes");

// The code table (room for codes 0 to 4096) and the work area: the unpacker's string stack, or
// the packer's first child per prefix code.
struct LzwCodeTables {
    CodeEntry codes[kMaxCodes + 1];
    unsigned char work[8192];
};

std::atomic<LzwCodeTables*> lzwCodeTables{nullptr};
std::atomic<bool> tablesReleased{false};

// Frees the tables when the process ends; they are not made again afterwards.
struct TablesRelease {
    ~TablesRelease()
    {
        tablesReleased.store(true);
        delete lzwCodeTables.exchange(nullptr);
    }
} tablesRelease;

LzwCodeTables* workTables()
{
    if (tablesReleased.load(std::memory_order_acquire))
        return nullptr;
    LzwCodeTables* tables = lzwCodeTables.load(std::memory_order_acquire);
    if (tables)
        return tables;
    auto* mine = new (std::nothrow) LzwCodeTables();
    if (!mine)
        return nullptr;
    // Whoever loses the race frees its own pair and takes the winner's.
    if (lzwCodeTables.compare_exchange_strong(tables, mine, std::memory_order_acq_rel))
        return mine;
    delete mine;
    return tables;
}

// Fills window[from, kWindow) from the file; the bytes behind the valid ones read as zero, so a
// code cut off by the end of the input is the same on every run.
long fillWindow(xf_cFile& file, unsigned char* window, long from)
{
    const int got = file.readRawData(reinterpret_cast<char*>(window) + from, int(kWindow - from));
    const long valid = from + (got > 0 ? got : 0);
    std::memset(window + valid, 0, std::size_t(kWindow + 4 - valid));
    return valid;
}

// Packed output: codes at the next free bit, through a 1024-byte buffer.
class BitSink {
public:
    explicit BitSink(xf_cFile& file) : m_File(file) {}
    bool put(unsigned code, unsigned width)
    {
        m_Bits |= std::uint32_t(code) << m_Count;
        m_Count += width;
        while (m_Count >= 8) {
            if (m_Fill == kWindow && !flush())
                return false;
            m_Buffer[m_Fill++] = static_cast<unsigned char>(m_Bits & 0xFF);
            m_Bits >>= 8;
            m_Count -= 8;
            ++m_Whole;
        }
        return true;
    }
    // The last partial byte, then everything to the file.
    bool finish()
    {
        if (m_Count > 0) {
            if (m_Fill == kWindow && !flush())
                return false;
            m_Buffer[m_Fill++] = static_cast<unsigned char>(m_Bits & 0xFF);
            m_Bits = 0;
            m_Count = 0;
            ++m_Whole;
        }
        return flush();
    }
    // Packed bytes so far, a started byte included.
    unsigned long total() const { return m_Whole + (m_Count > 0 ? 1 : 0); }

private:
    bool flush()
    {
        if (m_Fill == 0)
            return true;
        const int written = m_File.writeRawData(reinterpret_cast<const char*>(m_Buffer), int(m_Fill));
        const bool ok = written == int(m_Fill);
        m_Fill = 0;
        return ok;
    }
    xf_cFile& m_File;
    unsigned char m_Buffer[kWindow];
    long m_Fill = 0;
    std::uint32_t m_Bits = 0;
    unsigned m_Count = 0;
    unsigned long m_Whole = 0;
};

} // namespace

unsigned short XF_LZW_ReadCode(unsigned short width, xf_cFile& file, unsigned char* window, long& valid,
                               long& position, long& consumed, unsigned long& bitOffset)
{
    const long advance = long(bitOffset >> 3);
    position += advance;
    consumed += advance;
    bitOffset &= 7;
    if (position >= valid) {
        position -= valid;
        valid = fillWindow(file, window, 0);
        if (valid == 0 || position >= valid)
            return kEnd;
    } else if (valid == kWindow && valid - position < 4) {
        const long rest = valid - position;
        std::memmove(window, window + position, std::size_t(rest));
        position = 0;
        valid = fillWindow(file, window, rest);
    }
    // A code cut off by the end of the input: the input has run out.
    if (valid < kWindow && std::uint64_t(position) * 8 + bitOffset + width > std::uint64_t(valid) * 8)
        return kEnd;
    const std::uint32_t bits = std::uint32_t(window[position]) | std::uint32_t(window[position + 1]) << 8 |
                               std::uint32_t(window[position + 2]) << 16;
    const unsigned short code = static_cast<unsigned short>((bits >> bitOffset) & ((1u << width) - 1));
    bitOffset += width;
    return code;
}

unsigned long xf_UnpackLZW(xf_cFile& file, unsigned char* output, unsigned long capacity)
{
    LzwCodeTables* tables = workTables();
    if (!tables)
        return 0;
    CodeEntry* codes = tables->codes;
    unsigned char* stack = tables->work;

    unsigned char window[kWindow + 4];
    long valid = fillWindow(file, window, 0);
    long position = 0;
    long consumed = 0;
    unsigned long bitOffset = 0;
    unsigned short code = kEnd;
    if (valid > 0) {
        code = static_cast<unsigned short>((window[0] | window[1] << 8) & 0x1FF);
        bitOffset = 9;
    }

    unsigned width = 9;
    unsigned next = kFirstString;
    long previous = -1; // no string yet: a stream opens with a clear code
    unsigned char firstByte = 0;
    unsigned long produced = 0;
    for (;;) {
        if (code == kClear) {
            if (produced >= capacity)
                return 0;
            width = 9;
            next = kFirstString;
            code = XF_LZW_ReadCode(9, file, window, valid, position, consumed, bitOffset);
            // A clear is followed by a single byte: anything else has no defined string.
            if (code == kEnd || code > 255)
                return 0;
            output[produced++] = static_cast<unsigned char>(code);
            previous = code;
            firstByte = static_cast<unsigned char>(code);
        } else if (code == kEnd) {
            return produced;
        } else {
            if (previous < 0)
                return 0;
            long depth = 0;
            unsigned current = code;
            if (code >= next) {
                // The string being defined: the previous string and its own first byte.
                stack[depth++] = firstByte;
                codes[code].prefix = static_cast<std::uint16_t>(previous);
                codes[code].suffix = firstByte;
                current = unsigned(previous);
            }
            while (current >= 256) {
                if (depth >= kMaxString)
                    return 0;
                stack[depth++] = codes[current].suffix;
                current = codes[current].prefix;
            }
            if (depth >= kMaxString)
                return 0;
            stack[depth++] = static_cast<unsigned char>(current);
            const unsigned char first = static_cast<unsigned char>(current);
            // A stream that keeps assigning codes past the table without a clear is refused.
            if (next > kMaxCodes)
                return 0;
            codes[next].prefix = static_cast<std::uint16_t>(previous);
            codes[next].suffix = first;
            ++next;
            if (width < 12 && next >= (1u << width))
                ++width;
            if (static_cast<unsigned long>(depth) > capacity - produced)
                return 0;
            for (long i = depth - 1; i >= 0; --i)
                output[produced++] = stack[i];
            previous = code;
            firstByte = first;
        }
        code = XF_LZW_ReadCode(static_cast<unsigned short>(width), file, window, valid, position, consumed, bitOffset);
    }
}

unsigned long xf_PackLZW(const void* source, unsigned long size, xf_cFile& file, unsigned long percent)
{
    const unsigned __int128 saving = static_cast<unsigned __int128>(size) * percent / 100;
    // Nothing to pack, or a saving of everything (or more) that no packed form reaches.
    if (saving >= size)
        return 0;
    const unsigned long allowance = size - static_cast<unsigned long>(saving);
    LzwCodeTables* tables = workTables();
    if (!tables)
        return 0;
    CodeEntry* codes = tables->codes;
    auto* firstChild = reinterpret_cast<std::uint16_t*>(tables->work);
    std::memset(firstChild, 0, sizeof(tables->work));

    const auto* bytes = static_cast<const unsigned char*>(source);
    BitSink sink(file);
    const auto put = [&](unsigned code, unsigned width) { return sink.put(code, width) && sink.total() <= allowance; };

    unsigned width = 9;
    unsigned limit = 512;
    unsigned next = kFirstString;
    if (!put(kClear, width))
        return 0;
    unsigned current = bytes[0];
    for (unsigned long i = 1; i < size; ++i) {
        const unsigned char c = bytes[i];
        unsigned child = firstChild[current];
        while (child != 0 && codes[child].suffix != c)
            child = codes[child].sibling;
        if (child != 0) {
            current = child;
            continue;
        }
        if (!put(current, width))
            return 0;
        if (next >= limit) {
            if (width < 12) {
                ++width;
                limit <<= 1;
            } else {
                if (!put(kClear, width))
                    return 0;
                std::memset(firstChild, 0, sizeof(tables->work));
                width = 9;
                limit = 512;
                next = kFirstString;
                current = c;
                continue;
            }
        }
        codes[next].prefix = static_cast<std::uint16_t>(current);
        codes[next].sibling = firstChild[current];
        codes[next].suffix = c;
        firstChild[current] = static_cast<std::uint16_t>(next);
        ++next;
        current = c;
    }
    if (!put(current, width) || !put(kEnd, width))
        return 0;
    if (!sink.finish())
        return 0;
    return sink.total();
}
