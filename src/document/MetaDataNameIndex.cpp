/*
 * Supplies the hash and the comparison that the index's probing rests on. Both fold names through
 * lowerAscii, so two names that compare equal also hash equal; if only one of them folded, a
 * lookup could start at the wrong slot and miss its entry.
 */
#include "document/MetaDataNameIndex.h"

#include <QRandomGenerator>

#include <cstring>

namespace Tavno::Document {

namespace {

char lowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

struct HashKey {
    std::uint64_t k0;
    std::uint64_t k1;
};

const HashKey& hashKey()
{
    // Drawn once, on first use, and fixed afterwards: slots filled under one key could not be
    // found under another.
    static const HashKey key = [] {
        QRandomGenerator* g = QRandomGenerator::system();
        return HashKey{g->generate64(), g->generate64()};
    }();
    return key;
}

inline std::uint64_t rotl(std::uint64_t x, int b)
{
    return (x << b) | (x >> (64 - b));
}

struct SipState {
    std::uint64_t v0, v1, v2, v3;

    void round()
    {
        v0 += v1;
        v1 = rotl(v1, 13);
        v1 ^= v0;
        v0 = rotl(v0, 32);
        v2 += v3;
        v3 = rotl(v3, 16);
        v3 ^= v2;
        v0 += v3;
        v3 = rotl(v3, 21);
        v3 ^= v0;
        v2 += v1;
        v1 = rotl(v1, 17);
        v1 ^= v2;
        v2 = rotl(v2, 32);
    }
    void absorb(std::uint64_t m)
    {
        v3 ^= m;
        round();
        v0 ^= m;
    }
};

// Eight bytes from s, folded to lower case, little-endian.
inline std::uint64_t foldedWord(const char* s, int n)
{
    std::uint64_t w = 0;
    // The unsigned cast stops a byte from 0x80 up from sign-extending into the bytes above it.
    for (int i = 0; i < n; ++i)
        w |= std::uint64_t(static_cast<unsigned char>(lowerAscii(s[i]))) << (8 * i);
    return w;
}

} // namespace

// SipHash-1-3 of the folded bytes: a keyed hash, so the slots a name lands in cannot be
// predicted from outside the process.
std::uint64_t MetaDataNameIndex::hashName(const char* s, int length)
{
    const HashKey& key = hashKey();
    SipState st{key.k0 ^ 0x736f6d6570736575ULL, key.k1 ^ 0x646f72616e646f6dULL, key.k0 ^ 0x6c7967656e657261ULL,
                key.k1 ^ 0x7465646279746573ULL};
    int i = 0;
    for (; i + 8 <= length; i += 8)
        st.absorb(foldedWord(s + i, 8));
    // The tail has 0 to 7 bytes, so the top byte is free for the length. For 11 bytes the loop
    // absorbs 8; this word holds the other 3 in its low 24 bits and 11 in bits 56 to 63.
    st.absorb(foldedWord(s + i, length - i) | (std::uint64_t(std::uint8_t(length)) << 56));
    st.v2 ^= 0xff;
    st.round();
    st.round();
    st.round();
    return st.v0 ^ st.v1 ^ st.v2 ^ st.v3;
}

bool MetaDataNameIndex::sameName(const QByteArray& name, const char* s, int length)
{
    if (name.size() != length)
        return false;
    const char* n = name.constData();
    for (int i = 0; i < length; ++i)
        if (lowerAscii(n[i]) != lowerAscii(s[i]))
            return false;
    return true;
}

} // namespace Tavno::Document
