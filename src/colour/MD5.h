#pragma once

#include <cstdint>

namespace Tavno::CMM {

// The MD5 message digest of RFC 1321 in its three steps.
struct MD5_CTX {
    std::uint32_t state[4];
    std::uint32_t count[2]; // message bits modulo 2^64, low word first
    unsigned char buffer[64];
};

void MD5Init(MD5_CTX* context);
void MD5Update(MD5_CTX* context, unsigned char* input, unsigned int length);
// Writes the 16-byte digest and clears the context.
void MD5Final(unsigned char digest[16], MD5_CTX* context);

} // namespace Tavno::CMM
