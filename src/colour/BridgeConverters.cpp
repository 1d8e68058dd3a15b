#include "colour/BridgeConverters.h"

#include "colour/BridgeSampleRules.h"
#include "colour/TypeTags.h"

namespace Tavno::DataStorage::Detail {

namespace {

using Tavno::Int2Type;
using Tavno::CMM::Detail::KnownElement;
using Tavno::CMM::Detail::kOneColourKind;
using Tavno::CMM::Detail::LoadSample;
using Tavno::CMM::Detail::Position;
using Tavno::CMM::Detail::StoreSample;
using Tavno::CMM::Detail::tAdapter;

// Lab kind: samples 0 to 2 by the Lab rule of the element type, extras by the plain rule.
template <class T, int L>
const void* UnpackLab(const void* source, std::uint16_t* words, int n)
{
    using R = Rule::tRules<T>;
    const auto* s = static_cast<const unsigned char*>(source);
    for (int i = 0; i < n; ++i) {
        const T v = LoadSample<T>(s + sizeof(T) * unsigned(Position<L>(i, n)));
        words[i] = i < 3 ? R::InLab(v) : R::In(v);
    }
    return s + sizeof(T) * unsigned(n);
}

template <class T, int L>
void* PackLab(const std::uint16_t* words, void* destination, int n)
{
    using R = Rule::tRules<T>;
    auto* d = static_cast<unsigned char*>(destination);
    for (int i = 0; i < n; ++i)
        StoreSample<T>(d + sizeof(T) * unsigned(Position<L>(i, n)), i < 3 ? R::OutLab(words[i]) : R::Out(words[i]));
    return d + sizeof(T) * unsigned(n);
}

template <class T>
UnpackFn PickUnpack(CMM_PF word)
{
    const int layout = int(word & Tavno::CMM::PF::kLayoutBits);
    if (Tavno::CMM::PF::SpaceCode(word) == 4) {
        switch (layout) {
        case 0x400: return &UnpackLab<T, 0x400>;
        case 0x800: return &UnpackLab<T, 0x800>;
        case 0xC00: return &UnpackLab<T, 0xC00>;
        default: return &UnpackLab<T, 0>;
        }
    }
    if (Tavno::CMM::PF::Colours(word) == 1) {
        switch (layout) {
        case 0x400: return &tAdapter<T, Int2Type<kOneColourKind + 0x400>>::Unpack;
        // A gray with its extras first: the engine picks no such adapter for itself.
        case 0x800: return &tAdapter<T, Int2Type<kOneColourKind + 0x800>>::Unpack;
        case 0xC00: return &tAdapter<T, Int2Type<kOneColourKind + 0xC00>>::Unpack;
        default: return &tAdapter<T, Int2Type<kOneColourKind>>::Unpack;
        }
    }
    switch (layout) {
    case 0x400: return &tAdapter<T, Int2Type<0x400>>::Unpack;
    case 0x800: return &tAdapter<T, Int2Type<0x800>>::Unpack;
    case 0xC00: return &tAdapter<T, Int2Type<0xC00>>::Unpack;
    default: return &tAdapter<T, Int2Type<0>>::Unpack;
    }
}

// A one-colour output is packed by the plain kind: gray from word 0, extras after it.
template <class T>
PackFn PickPack(CMM_PF word)
{
    const int layout = int(word & Tavno::CMM::PF::kLayoutBits);
    if (Tavno::CMM::PF::SpaceCode(word) == 4) {
        switch (layout) {
        case 0x400: return &PackLab<T, 0x400>;
        case 0x800: return &PackLab<T, 0x800>;
        case 0xC00: return &PackLab<T, 0xC00>;
        default: return &PackLab<T, 0>;
        }
    }
    switch (layout) {
    case 0x400: return &tAdapter<T, Int2Type<0x400>>::Pack;
    case 0x800: return &tAdapter<T, Int2Type<0x800>>::Pack;
    case 0xC00: return &tAdapter<T, Int2Type<0xC00>>::Pack;
    default: return &tAdapter<T, Int2Type<0>>::Pack;
    }
}

} // namespace

sInputConv::sInputConv(CMM_PF word)
    : sCommonConv(word)
{
    if (!KnownElement(word))
        return;
    switch (Tavno::CMM::PF::ElementType(word)) {
    case Tavno::CMM::PF::k8Bit: m_Unpack = PickUnpack<std::uint8_t>(word); break;
    case Tavno::CMM::PF::k16Bit: m_Unpack = PickUnpack<std::uint16_t>(word); break;
    default: m_Unpack = PickUnpack<float>(word); break;
    }
}

sOutputConv::sOutputConv(CMM_PF word)
    : sCommonConv(word)
{
    if (!KnownElement(word))
        return;
    switch (Tavno::CMM::PF::ElementType(word)) {
    case Tavno::CMM::PF::k8Bit: m_Pack = PickPack<std::uint8_t>(word); break;
    case Tavno::CMM::PF::k16Bit: m_Pack = PickPack<std::uint16_t>(word); break;
    default: m_Pack = PickPack<float>(word); break;
    }
}

} // namespace Tavno::DataStorage::Detail
