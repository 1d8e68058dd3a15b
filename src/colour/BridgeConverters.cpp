#include "colour/BridgeConverters.h"

#include "colour/BridgeSampleRules.h"
#include "colour/TypeTags.h"

#include <QtGlobal>

#include <cstring>

namespace Tavno::DataStorage::Detail {

namespace {

using Tavno::Int2Type;
using Tavno::CMM::Detail::kOneColourKind;
using Tavno::CMM::Detail::tAdapter;

// Memory position of sample i of the standard order, for n samples and layout bits L.
template <int L>
inline int Position(int i, int n)
{
    if constexpr (L == 0)
        return i;
    else if constexpr (L == 0x400)
        return n - 1 - i;
    else if constexpr (L == 0x800)
        return i == n - 1 ? 0 : i + 1;
    else
        return i == n - 1 ? n - 1 : n - 2 - i;
}

template <class T>
inline T Load(const unsigned char* p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <class T>
inline void Store(unsigned char* p, T v)
{
    std::memcpy(p, &v, sizeof v);
}

// Lab kind: samples 0 to 2 by the Lab rule of the element type, extras by the plain rule.
template <class T, int L>
const void* UnpackLab(const void* source, std::uint16_t* words, int n)
{
    using R = Rule::tRules<T>;
    const auto* s = static_cast<const unsigned char*>(source);
    for (int i = 0; i < n; ++i) {
        const T v = Load<T>(s + sizeof(T) * unsigned(Position<L>(i, n)));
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
        Store<T>(d + sizeof(T) * unsigned(Position<L>(i, n)), i < 3 ? R::OutLab(words[i]) : R::Out(words[i]));
    return d + sizeof(T) * unsigned(n);
}

// A gray pixel with its extras first (layouts the engine's one-colour adapters lack): each
// sample read from its place under the layout, the gray repeated into words 0 to 2 and the
// extras from word 3 on, as for the other gray layouts.
template <class T, int L>
const void* UnpackGrayRotated(const void* source, std::uint16_t* words, int n)
{
    using R = Rule::tRules<T>;
    const auto* s = static_cast<const unsigned char*>(source);
    const std::uint16_t g = R::In(Load<T>(s + sizeof(T) * unsigned(Position<L>(0, n))));
    words[0] = words[1] = words[2] = g;
    for (int i = 1; i < n; ++i)
        words[i + 2] = R::In(Load<T>(s + sizeof(T) * unsigned(Position<L>(i, n))));
    return s + sizeof(T) * unsigned(n);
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
        case 0x800: return &UnpackGrayRotated<T, 0x800>;
        case 0xC00: return &UnpackGrayRotated<T, 0xC00>;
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

bool KnownElement(CMM_PF word)
{
    const int e = Tavno::CMM::PF::ElementType(word);
    if (e <= Tavno::CMM::PF::k16Bit)
        return true;
    qCritical("Unsupported bytes size: %d\n", e);
    return false;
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
