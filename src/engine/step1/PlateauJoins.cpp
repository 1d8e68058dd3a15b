#include "engine/step1/PlateauJoins.h"

#include "core/tasks/TaskScheduler.h"

#include <limits>
#include <utility>

namespace {

std::uint32_t loadRelaxed(const std::uint32_t* p)
{
    return __atomic_load_n(p, __ATOMIC_RELAXED);
}

} // namespace

PlateauJoins::PlateauJoins(std::uint64_t count)
{
    if (count == 0 || count > std::numeric_limits<std::uint32_t>::max())
        return;
    parent_.reset(new std::uint32_t[std::size_t(count)]);
    std::uint32_t* const p = parent_.get();
    Tavno::Tasks::parallelFor(0, std::int64_t(count), 1 << 16, [p](std::int64_t b, std::int64_t e) {
        for (std::int64_t i = b; i < e; ++i)
            p[i] = std::uint32_t(i);
    });
    count_ = count;
}

// Halves the path on the way: a number only ever points at a lesser one of its own set, so
// pointing it at its grandparent keeps the sets as they are, whoever else does the same.
std::uint32_t PlateauJoins::find(std::uint32_t a)
{
    std::uint32_t* const p = parent_.get();
    for (;;) {
        std::uint32_t up = loadRelaxed(p + a);
        if (up == a)
            return a;
        const std::uint32_t upper = loadRelaxed(p + up);
        if (upper != up)
            __atomic_compare_exchange_n(p + a, &up, upper, false, __ATOMIC_RELAXED, __ATOMIC_RELAXED);
        a = upper;
    }
}

void PlateauJoins::join(std::uint64_t a, std::uint64_t b)
{
    if (a >= count_ || b >= count_)
        return;
    std::uint32_t x = std::uint32_t(a);
    std::uint32_t y = std::uint32_t(b);
    for (;;) {
        x = find(x);
        y = find(y);
        if (x == y)
            return;
        if (x < y)
            std::swap(x, y);
        // The greater root goes under the lesser, unless another join moved it meanwhile.
        std::uint32_t expected = x;
        if (__atomic_compare_exchange_n(parent_.get() + x, &expected, y, false, __ATOMIC_RELAXED, __ATOMIC_RELAXED))
            return;
    }
}

std::uint64_t PlateauJoins::root(std::uint64_t a) const
{
    if (a >= count_)
        return a;
    std::uint32_t r = std::uint32_t(a);
    while (parent_[r] != r)
        r = parent_[r];
    return r;
}
