/*
 * Converts one pixel at a time between samples in memory (8-bit, 16-bit or float, in one of four
 * sample orders) and 16-bit words in the standard order. The constructors of sInputConv and
 * sOutputConv read the format word once and store a pointer to a template instance whose key fixes
 * layout and kind at compile time. Float Lab words get instances with the Lab scaling; other words
 * go through the plain sample rules. An unknown element type leaves the pointer null, so Adapter()
 * has to be checked before Unpack or Pack is called.
 */
#include "colour/SampleConverters.h"

#include <QtGlobal>

namespace Tavno::CMM::Detail {

namespace {

// 652.8 and 127.9961 as stored floats.
constexpr float kLabLScale = 652.8f;
constexpr float kLabABMax = 127.9961f;

template <class T>
inline std::uint16_t ToWord(T v);
template <>
inline std::uint16_t ToWord<std::uint8_t>(std::uint8_t v) { return In8(v); }
template <>
inline std::uint16_t ToWord<std::uint16_t>(std::uint16_t v) { return v; }
template <>
inline std::uint16_t ToWord<float>(float v) { return InF(v); }

template <class T>
inline T FromWord(std::uint16_t w);
template <>
inline std::uint8_t FromWord<std::uint8_t>(std::uint16_t w) { return Out8(w); }
template <>
inline std::uint16_t FromWord<std::uint16_t>(std::uint16_t w) { return w; }
template <>
inline float FromWord<float>(std::uint16_t w) { return OutF(w); }

} // namespace

std::uint16_t InFIccLabL(float L)
{
    if (L < 0.0f)
        return 0;
    // The limit meets the scale without a step: 100 * 652.8 is 65280, which is 0xFF00. An L of 50
    // becomes 32640.
    if (L > 100.0f)
        return 0xFF00;
    return RoundFloatWord(L * kLabLScale);
}

std::uint16_t InFIccLabAB(float ab)
{
    // NaN goes through the comparison and rounds to 0.
    if (ab < -128.0f)
        return 0;
    // Shifts -128..127.9961 to 0..255.9961 before scaling: -128 gives 0, 0 gives 32768 and the
    // upper limit gives 65535.
    return RoundFloatWord(((ab < kLabABMax ? ab : kLabABMax) + 128.0f) * 256.0f);
}

// Words above 0xFF00 are not limited on the way out: 65535 gives an L of about 100.39.
float OutFIccLabL(std::uint16_t w) { return static_cast<float>(w) * kLabLInverse; }
float OutFIccLabAB(std::uint16_t w) { return static_cast<float>(w) * kLabABStep - 128.0f; }

template <class T, class Key>
const void* tAdapter<T, Key>::Unpack(const void* source, std::uint16_t* words, int n)
{
    constexpr int key = Key::value;
    constexpr int L = key & 0xC00;
    const unsigned char* s = static_cast<const unsigned char*>(source);
    if constexpr ((key & kLabKind) != 0) {
        // Room for 32 samples, so n must not exceed that for the Lab kind.
        float v[32];
        for (int i = 0; i < n; ++i)
            v[i] = LoadSample<float>(s + sizeof(float) * Position<L>(i, n));
        for (int i = 0; i < n; ++i)
            words[i] = i == 0 ? InFIccLabL(v[i]) : (i < 3 ? InFIccLabAB(v[i]) : InF(v[i]));
    } else if constexpr ((key & kOneColourKind) != 0) {
        // One gray sample fills the three colour words, so extras start at word 3 and n samples
        // become n + 2 words. With layout 0x400 and n = 2, Position(0, 2) is 1: the gray is then
        // the second sample in memory.
        const std::uint16_t g = ToWord<T>(LoadSample<T>(s + sizeof(T) * Position<L>(0, n)));
        words[0] = words[1] = words[2] = g;
        for (int i = 1; i < n; ++i)
            words[i + 2] = ToWord<T>(LoadSample<T>(s + sizeof(T) * Position<L>(i, n)));
    } else {
        for (int i = 0; i < n; ++i)
            words[i] = ToWord<T>(LoadSample<T>(s + sizeof(T) * Position<L>(i, n)));
    }
    // The step depends on n and the sample size but not on the layout, so the result points at the
    // next pixel when pixels lie back to back.
    return s + sizeof(T) * static_cast<unsigned>(n);
}

template <class T, class Key>
void* tAdapter<T, Key>::Pack(const std::uint16_t* words, void* destination, int n)
{
    constexpr int key = Key::value;
    constexpr int L = key & 0xC00;
    unsigned char* d = static_cast<unsigned char*>(destination);
    // Lab samples are stored as floats whatever T is. The Lab instances below all use T = float,
    // so the returned step agrees with what was written.
    if constexpr ((key & kLabKind) != 0) {
        for (int i = 0; i < n; ++i) {
            const float v = i == 0 ? OutFIccLabL(words[i]) : (i < 3 ? OutFIccLabAB(words[i]) : OutF(words[i]));
            StoreSample<float>(d + sizeof(float) * Position<L>(i, n), v);
        }
    } else if constexpr ((key & kOneColourKind) != 0) {
        // Gray from word 0, extras from word 3 on (the mirror of the unpack).
        for (int i = 0; i < n; ++i)
            StoreSample<T>(d + sizeof(T) * Position<L>(i, n), FromWord<T>(words[i == 0 ? 0 : i + 2]));
    } else {
        for (int i = 0; i < n; ++i)
            StoreSample<T>(d + sizeof(T) * Position<L>(i, n), FromWord<T>(words[i]));
    }
    return d + sizeof(T) * static_cast<unsigned>(n);
}

// The template bodies are not in the header, so the instances are made explicitly here. Their keys
// are sums: 1049600 is kOneColourKind (1048576) plus layout 1024.
#define TAVNO_ADAPTER(T, KEY) template struct tAdapter<T, Tavno::Int2Type<KEY>>;
#define TAVNO_PLAIN_AND_GRAY(T)                                                               \
    TAVNO_ADAPTER(T, 0) TAVNO_ADAPTER(T, 1024) TAVNO_ADAPTER(T, 2048) TAVNO_ADAPTER(T, 3072) \
    TAVNO_ADAPTER(T, 1048576) TAVNO_ADAPTER(T, 1049600) TAVNO_ADAPTER(T, 1050624) TAVNO_ADAPTER(T, 1051648)
TAVNO_PLAIN_AND_GRAY(std::uint8_t)
TAVNO_PLAIN_AND_GRAY(std::uint16_t)
TAVNO_PLAIN_AND_GRAY(float)
TAVNO_ADAPTER(float, 2097152)
TAVNO_ADAPTER(float, 2098176)
TAVNO_ADAPTER(float, 2099200)
TAVNO_ADAPTER(float, 2100224)
#undef TAVNO_PLAIN_AND_GRAY
#undef TAVNO_ADAPTER

namespace {

// Lets the pickers name an instance by a plain int; the inherited static functions convert to
// ordinary function pointers.
template <class T, int Key>
struct A : tAdapter<T, Tavno::Int2Type<Key>> {};

template <class T>
UnpackFn PickUnpack(int key)
{
    switch (key) {
    case 0: return &A<T, 0>::Unpack;
    case 1024: return &A<T, 1024>::Unpack;
    case 2048: return &A<T, 2048>::Unpack;
    case 3072: return &A<T, 3072>::Unpack;
    case 1048576: return &A<T, 1048576>::Unpack;
    case 1049600: return &A<T, 1049600>::Unpack;
    default: return &A<T, 0>::Unpack;
    }
}

template <class T>
PackFn PickPack(int key)
{
    switch (key) {
    case 1024: return &A<T, 1024>::Pack;
    case 2048: return &A<T, 2048>::Pack;
    case 3072: return &A<T, 3072>::Pack;
    default: return &A<T, 0>::Pack;
    }
}

// Takes the layout bits alone, because the Lab kind is already part of the instance keys: 2098176
// is 2097152 + 1024.
UnpackFn PickLabUnpack(int layout)
{
    switch (layout) {
    case 1024: return &A<float, 2098176>::Unpack;
    case 2048: return &A<float, 2099200>::Unpack;
    case 3072: return &A<float, 2100224>::Unpack;
    default: return &A<float, 2097152>::Unpack;
    }
}

PackFn PickLabPack(int layout)
{
    switch (layout) {
    case 1024: return &A<float, 2098176>::Pack;
    case 2048: return &A<float, 2099200>::Pack;
    case 3072: return &A<float, 2100224>::Pack;
    default: return &A<float, 2097152>::Pack;
    }
}

// Only float Lab words have adapters of their own here; integer Lab words are plain.
bool FloatLab(CMM_PF word)
{
    return PF::SpaceCode(word) == 4 && PF::ElementType(word) == PF::kFloat;
}

} // namespace

// The constructors call this first because their switches send every code other than 8-bit and
// 16-bit to the float adapters.
bool KnownElement(CMM_PF word)
{
    const int e = PF::ElementType(word);
    if (e <= PF::k16Bit)
        return true;
    qCritical("Unsupported bytes size: %d\n", e);
    return false;
}

sInputConv::sInputConv(CMM_PF word)
    : sCommonConv(word)
{
    if (!KnownElement(word))
        return;
    const int layout = int(PF::Layout(word));
    // Has to come before the switch, whose float adapters would scale L 0..100 as if it were 0..1.
    if (FloatLab(word)) {
        m_Unpack = PickLabUnpack(layout);
        return;
    }
    const int key = layout + (PF::Colours(word) == 1 ? kOneColourKind : 0);
    switch (PF::ElementType(word)) {
    case PF::k8Bit: m_Unpack = PickUnpack<std::uint8_t>(key); break;
    case PF::k16Bit: m_Unpack = PickUnpack<std::uint16_t>(key); break;
    default: m_Unpack = PickUnpack<float>(key); break;
    }
}

sOutputConv::sOutputConv(CMM_PF word)
    : sCommonConv(word)
{
    if (!KnownElement(word))
        return;
    const int layout = int(PF::Layout(word));
    if (FloatLab(word)) {
        m_Pack = PickLabPack(layout);
        return;
    }
    // A one-colour output is packed by the plain kind: gray from word 0, extras after it.
    switch (PF::ElementType(word)) {
    case PF::k8Bit: m_Pack = PickPack<std::uint8_t>(layout); break;
    case PF::k16Bit: m_Pack = PickPack<std::uint16_t>(layout); break;
    default: m_Pack = PickPack<float>(layout); break;
    }
}

} // namespace Tavno::CMM::Detail
