#pragma once

// The pixel bridge's sample converters for the dynamic processor: the adapter that unpacks
// (or packs) one pixel of a pixel-format word, chosen once from the word. Plain layouts share
// the engine's adapters; Lab words get the bridge's Lab rules in every element type, and a
// gray word with its extras first is unpacked with the gray repeated into words 0 to 2.

#include "colour/PixelFormatWord.h"
#include "colour/SampleConverters.h"

#include <cstdint>

namespace Tavno::DataStorage::Detail {

using Tavno::CMM::CMM_PF;
using Tavno::CMM::Detail::PackFn;
using Tavno::CMM::Detail::UnpackFn;

class InputConvDo {};
class OutputConvDo {};

class sCommonConv : public Tavno::CMM::cColorFormat {
public:
    explicit sCommonConv(CMM_PF word) : Tavno::CMM::cColorFormat(word) {}
};

// A word with an element code of 3 to 7 gets no adapter (critical message) and converts
// nothing.
class sInputConv : public sCommonConv, public InputConvDo {
public:
    explicit sInputConv(CMM_PF word);
    UnpackFn Adapter() const { return m_Unpack; }
    const void* Unpack(const void* source, std::uint16_t* words, int n) const { return m_Unpack(source, words, n); }

private:
    UnpackFn m_Unpack = nullptr;
};

class sOutputConv : public sCommonConv, public OutputConvDo {
public:
    explicit sOutputConv(CMM_PF word);
    PackFn Adapter() const { return m_Pack; }
    void* Pack(const std::uint16_t* words, void* destination, int n) const { return m_Pack(words, destination, n); }

private:
    PackFn m_Pack = nullptr;
};

} // namespace Tavno::DataStorage::Detail
