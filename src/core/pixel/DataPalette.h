#pragma once

#include "core/base/RefCounted.h"
#include "core/base/SharedPtr.h"

#include <cstdint>

namespace Tavno::DataStorage {

// The colour table of an indexed image: index i of an Indexed channel shows colours[i]
// (0xAARRGGBB). Lookups do not compare the index with count.
class DataPalette : public Tavno::RefCounted<Tavno::MultiThreadedLocks> {
public:
    static constexpr int kMaxColours = 256;

    DataPalette() = default;
    // Copies count and the colours in use.
    DataPalette(const DataPalette& other);
    DataPalette& operator=(const DataPalette& other);
    ~DataPalette() override = default;

    // Same count and the same colours in use. A count above 256 (a damaged file) compares
    // the 256 colours there are.
    bool sameContent(const DataPalette& other) const;

    std::uint64_t count = 0;
    std::uint32_t colours[kMaxColours] = {};
    // Non-zero: the indexed image may be minified smoothly (its colours blend meaningfully).
    // Not part of the content comparison.
    std::uint8_t smooth = 0;
};

using PalettePtr = Tavno::SharedPtr<DataPalette, Tavno::CloneViaCopyConstructor<DataPalette>>;

// Palettes are equal when they are the same object (both null included) or both exist with
// the same content.
bool equalPalettes(const DataPalette* a, const DataPalette* b);

} // namespace Tavno::DataStorage
