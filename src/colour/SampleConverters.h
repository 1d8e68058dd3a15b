#pragma once

#include "colour/PixelFormatWord.h"
#include "colour/SampleWords.h"
#include "colour/TypeTags.h"

#include <cstdint>

namespace Tavno::CMM::Detail {

// Moves one pixel of n samples between memory and the transform's 16-bit words.
using UnpackFn = const void* (*)(const void* source, std::uint16_t* words, int n);
using PackFn = void* (*)(const std::uint16_t* words, void* destination, int n);

// Adapter keys besides the layout bits.
constexpr int kOneColourKind = 0x100000;
constexpr int kLabKind = 0x200000;

// One adapter of the family: sample type T (std::uint8_t, std::uint16_t, float) and key
// (layout bits plus kind). Instantiated in SampleConverters.cpp for the 28 members.
template <class T, class Key>
struct tAdapter {
    static const void* Unpack(const void* source, std::uint16_t* words, int n);
    static void* Pack(const std::uint16_t* words, void* destination, int n);
};

// The plain sample rules shared by every processor are In8, InF, Out8 and OutF (SampleWords.h).
// Float CIE Lab samples (L 0..100, a and b -128..127.996) and version 2 Lab words: L* is the
// word times kLabLInverse (1/652.8 as a stored float), a* and b* the word times 1/256 less 128.
constexpr float kLabLInverse = 0.0015318628f;
constexpr float kLabABStep = 0.00390625f;
std::uint16_t InFIccLabL(float L);
std::uint16_t InFIccLabAB(float ab);
float OutFIccLabL(std::uint16_t w);
float OutFIccLabAB(std::uint16_t w);

// False, with a critical message, for a word whose element type the engine does not know.
bool KnownElement(CMM_PF word);

class sCommonConv : public cColorFormat {
public:
    explicit sCommonConv(CMM_PF word) : cColorFormat(word) {}
};

// Unpacks pixels of one word; the adapter is chosen once, here. A word with an element
// type the engine does not know gets no adapter (critical message) and converts nothing.
class sInputConv : public sCommonConv {
public:
    explicit sInputConv(CMM_PF word);
    UnpackFn Adapter() const { return m_Unpack; }
    const void* Unpack(const void* source, std::uint16_t* words, int n) const { return m_Unpack(source, words, n); }

private:
    UnpackFn m_Unpack = nullptr;
};

class sOutputConv : public sCommonConv {
public:
    explicit sOutputConv(CMM_PF word);
    PackFn Adapter() const { return m_Pack; }
    void* Pack(const std::uint16_t* words, void* destination, int n) const { return m_Pack(words, destination, n); }

private:
    PackFn m_Pack = nullptr;
};

} // namespace Tavno::CMM::Detail
