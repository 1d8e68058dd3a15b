#pragma once

#include <cstdint>

namespace Tavno {

// A 32-bit word of flag bits of the enumeration E (a plain value, like QFlags but usable in
// code that does not pull in Qt).
template <typename E>
class Flags {
public:
    constexpr Flags() = default;
    constexpr Flags(E flag) : bits_(static_cast<std::uint32_t>(flag)) {} // NOLINT: one flag is a set
    constexpr explicit Flags(std::uint32_t bits) : bits_(bits) {}

    constexpr bool testFlag(E flag) const
    {
        return (bits_ & static_cast<std::uint32_t>(flag)) == static_cast<std::uint32_t>(flag) &&
               (static_cast<std::uint32_t>(flag) != 0 || bits_ == 0);
    }
    constexpr bool testAny(Flags other) const { return (bits_ & other.bits_) != 0; }
    constexpr std::uint32_t bits() const { return bits_; }
    constexpr bool isEmpty() const { return bits_ == 0; }

    constexpr Flags operator|(Flags o) const { return Flags(bits_ | o.bits_); }
    constexpr Flags operator&(Flags o) const { return Flags(bits_ & o.bits_); }
    constexpr Flags operator~() const { return Flags(~bits_); }
    Flags& operator|=(Flags o)
    {
        bits_ |= o.bits_;
        return *this;
    }
    Flags& operator&=(Flags o)
    {
        bits_ &= o.bits_;
        return *this;
    }
    constexpr bool operator==(Flags o) const { return bits_ == o.bits_; }
    constexpr bool operator!=(Flags o) const { return bits_ != o.bits_; }

private:
    std::uint32_t bits_ = 0;
};

} // namespace Tavno
