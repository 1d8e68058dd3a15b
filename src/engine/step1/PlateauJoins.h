#pragma once

#include <cstdint>
#include <memory>

// Sets of regions, by their numbers, that touch through flattened pixels. Any thread may join
// two numbers while others do; once the joins end, every set's root is its least number, so
// the sets and their roots do not depend on the order of the joins.
class PlateauJoins {
public:
    // With no numbers, or more than 32 bits of them, joins do nothing and every number stays its
    // own root.
    explicit PlateauJoins(std::uint64_t count);
    PlateauJoins(const PlateauJoins&) = delete;
    PlateauJoins& operator=(const PlateauJoins&) = delete;

    // Whether joins take effect.
    bool active() const { return count_ > 0; }
    void join(std::uint64_t a, std::uint64_t b);
    // After the joins.
    std::uint64_t root(std::uint64_t a) const;

private:
    std::uint32_t find(std::uint32_t a);

    std::uint64_t count_ = 0;
    std::unique_ptr<std::uint32_t[]> parent_;
};
