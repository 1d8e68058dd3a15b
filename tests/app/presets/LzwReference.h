#pragma once

// LZW streams made and read straight from the stream rules (codes LSB first, 256 clear, 257
// end, 9 to 12 bits, the reader widening once its next code reaches 512, 1024, 2048), written
// independently of the codec under test: a test's oracle.

#include <cstdint>
#include <utility>
#include <vector>

namespace LzwReference {

class BitWriter {
public:
    void put(unsigned code, unsigned width)
    {
        for (unsigned i = 0; i < width; ++i, ++m_Bits) {
            if (m_Bits % 8 == 0)
                bytes.push_back(0);
            if (code >> i & 1u)
                bytes.back() |= std::uint8_t(1u << (m_Bits % 8));
        }
    }
    std::vector<std::uint8_t> bytes;

private:
    std::uint64_t m_Bits = 0;
};

// A stream that spells `data` one literal code per byte. With `clears`, a clear code follows
// whenever the reader's next code has reached 4096, as a packer must do; without, the stream
// keeps assigning codes past the table.
inline std::vector<std::uint8_t> literalStream(const std::vector<std::uint8_t>& data, bool clears = true)
{
    BitWriter writer;
    writer.put(256, 9);
    unsigned width = 9;
    unsigned next = 258;
    bool first = true;
    for (const std::uint8_t byte : data) {
        writer.put(byte, width);
        if (!first) {
            ++next;
            if (width < 12 && next >= (1u << width))
                ++width;
        }
        first = false;
        if (clears && next == 4096) {
            writer.put(256, width);
            width = 9;
            next = 258;
            first = true;
        }
    }
    writer.put(257, width);
    return writer.bytes;
}

struct Decoded {
    bool ok = false;
    std::vector<std::uint8_t> bytes;
    std::vector<std::pair<unsigned, unsigned>> codes; // each code with the width it was read at
};

// A plain dictionary decoder (strings kept whole).
inline Decoded decode(const std::vector<std::uint8_t>& stream)
{
    Decoded result;
    std::uint64_t bit = 0;
    const auto read = [&](unsigned width) -> unsigned {
        unsigned code = 0;
        for (unsigned i = 0; i < width; ++i, ++bit) {
            if (bit / 8 >= stream.size())
                return 257;
            code |= unsigned(stream[bit / 8] >> (bit % 8) & 1u) << i;
        }
        return code;
    };
    std::vector<std::vector<std::uint8_t>> dictionary(258);
    std::vector<std::uint8_t> previous;
    unsigned width = 9;
    for (;;) {
        const unsigned code = read(width);
        result.codes.emplace_back(code, width);
        if (code == 256) {
            dictionary.resize(258);
            width = 9;
            previous.clear();
            continue;
        }
        if (code == 257)
            break;
        std::vector<std::uint8_t> entry;
        if (code < 256)
            entry = {std::uint8_t(code)};
        else if (code < dictionary.size())
            entry = dictionary[code];
        else if (code == dictionary.size() && !previous.empty()) {
            entry = previous;
            entry.push_back(previous.front());
        } else
            return result;
        result.bytes.insert(result.bytes.end(), entry.begin(), entry.end());
        if (!previous.empty()) {
            std::vector<std::uint8_t> added = previous;
            added.push_back(entry.front());
            dictionary.push_back(added);
            if (width < 12 && dictionary.size() >= (1u << width))
                ++width;
        }
        previous = entry;
    }
    result.ok = true;
    return result;
}

} // namespace LzwReference
