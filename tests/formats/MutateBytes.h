#pragma once

#include <QByteArray>

#include <cstdint>
#include <random>

// One random change to the bytes at `at`, as the hostile tests make them: a random byte, one bit
// flipped, 0xFF (a length or marker pushed high), or up to 15 bytes taken out.
inline void mutateAt(QByteArray& mutant, int at, std::mt19937& random)
{
    switch (random() % 4) {
    case 0:
        mutant[at] = char(random() & 0xFF);
        break;
    case 1:
        mutant[at] = char(std::uint8_t(mutant[at]) ^ (1u << (random() % 8)));
        break;
    case 2:
        mutant[at] = char(0xFF);
        break;
    default:
        mutant.remove(at, int(random() % 16));
        break;
    }
}
