#pragma once

// The maker table of one family of fixed-format processors: Words lists the family's
// standard words, and entry (i, o) makes the processor of the pair (Words[i], Words[o]).
// Included by the two instantiating sources only.

#include "colour/FixedProcessing.h"

#include <array>
#include <cstddef>
#include <utility>

namespace Tavno::DataStorage::Detail {

using FixedMaker = Tavno::CMM::cProcessing* (*)(const Tavno::CMM::cXForm*);

template <const Tavno::CMM::CMM_PF* Words, std::size_t I, std::size_t O>
Tavno::CMM::cProcessing* MakeFixed(const Tavno::CMM::cXForm* transform)
{
    return new tDefCMMProcessing<Words[I], Words[O]>(transform);
}

template <const Tavno::CMM::CMM_PF* Words, std::size_t N, std::size_t... K>
constexpr std::array<FixedMaker, N * N> MakeFixedTable(std::index_sequence<K...>)
{
    return {{&MakeFixed<Words, K / N, K % N>...}};
}

template <const Tavno::CMM::CMM_PF* Words, std::size_t N>
Tavno::CMM::cProcessing* MakeFromTable(const Tavno::CMM::cXForm* transform)
{
    static constexpr std::array<FixedMaker, N * N> kTable = MakeFixedTable<Words, N>(std::make_index_sequence<N * N>());
    int in = -1, out = -1;
    for (std::size_t k = 0; k < N; ++k) {
        if (Words[k] == transform->InputFormat())
            in = int(k);
        if (Words[k] == transform->OutputFormat())
            out = int(k);
    }
    if (in < 0 || out < 0)
        return nullptr;
    return kTable[std::size_t(in) * N + std::size_t(out)](transform);
}

} // namespace Tavno::DataStorage::Detail
