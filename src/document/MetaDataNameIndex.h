#pragma once

// Internal to the metadata tree: finds an entry of a list by name, without regard to ASCII
// case, in constant expected time. The list itself (creation order) stays with its owner;
// the index holds only positions into it and reads the names through a callback, so it costs
// a few bytes per entry.

#include <QByteArray>

#include <cstdint>
#include <vector>

namespace Tavno::Document {

class MetaDataNameIndex {
public:
    // Lists shorter than this are scanned; an index pays off from here on.
    static constexpr int kIndexFrom = 16;

    // Hash of a name folded to lower case. Keyed per process, so that names read from a file
    // cannot be chosen to collide.
    static std::uint64_t hashName(const char* s, int length);

    // nameAt(position) -> const QByteArray* (null for an empty slot).
    template <typename NameAt>
    void rebuild(int count, NameAt nameAt)
    {
        count_ = 0;
        std::size_t capacity = 32;
        while (capacity < std::size_t(count) * 2)
            capacity *= 2;
        slots_.assign(capacity, kEmpty);
        for (int i = 0; i < count; ++i)
            if (const QByteArray* n = nameAt(i))
                place(i, hashName(n->constData(), n->size()));
    }

    // Files the entry just appended at `position` (the last one of the list).
    template <typename NameAt>
    void append(int position, NameAt nameAt)
    {
        if (std::size_t(count_ + 1) * 2 > slots_.size()) {
            rebuild(position + 1, nameAt);
            return;
        }
        if (const QByteArray* n = nameAt(position))
            place(position, hashName(n->constData(), n->size()));
    }

    // The first position in list order whose name matches, -1 when none.
    template <typename NameAt>
    int find(const char* s, int length, NameAt nameAt) const
    {
        if (slots_.empty())
            return -1;
        const std::size_t mask = slots_.size() - 1;
        int best = -1;
        for (std::size_t k = std::size_t(hashName(s, length)) & mask; slots_[k] != kEmpty; k = (k + 1) & mask) {
            const int position = slots_[k];
            if (best >= 0 && position > best)
                continue;
            const QByteArray* n = nameAt(position);
            if (n && sameName(*n, s, length))
                best = position;
        }
        return best;
    }

    // Forgets the entry at `position`, which the caller then erases from its list; the
    // positions after it move down by one. nameAt still answers the list before the erase.
    template <typename NameAt>
    void erase(int position, NameAt nameAt)
    {
        const std::size_t mask = slots_.size() - 1;
        std::size_t hole = slots_.size();
        if (const QByteArray* n = nameAt(position)) {
            for (std::size_t k = std::size_t(hashName(n->constData(), n->size())) & mask; slots_[k] != kEmpty;
                 k = (k + 1) & mask)
                if (slots_[k] == position) {
                    hole = k;
                    break;
                }
        }
        if (hole == slots_.size()) // filed under a name the slot no longer holds
            for (std::size_t k = 0; k < slots_.size(); ++k)
                if (slots_[k] == position) {
                    hole = k;
                    break;
                }
        if (hole != slots_.size()) {
            slots_[hole] = kEmpty;
            --count_;
            // Close the gap so that every entry stays reachable from its home slot.
            for (std::size_t k = (hole + 1) & mask; slots_[k] != kEmpty; k = (k + 1) & mask) {
                const QByteArray* n = nameAt(slots_[k]);
                if (!n)
                    continue;
                const std::size_t home = std::size_t(hashName(n->constData(), n->size())) & mask;
                // Move it when its home does not lie cyclically in (hole, k].
                const bool stays = hole <= k ? (hole < home && home <= k) : (hole < home || home <= k);
                if (!stays) {
                    slots_[hole] = slots_[k];
                    slots_[k] = kEmpty;
                    hole = k;
                }
            }
        }
        for (std::int32_t& s : slots_)
            if (s > position)
                --s;
    }

    static bool sameName(const QByteArray& name, const char* s, int length);

private:
    static constexpr std::int32_t kEmpty = -1;

    void place(int position, std::uint64_t hash)
    {
        const std::size_t mask = slots_.size() - 1;
        std::size_t k = std::size_t(hash) & mask;
        while (slots_[k] != kEmpty)
            k = (k + 1) & mask;
        slots_[k] = position;
        ++count_;
    }

    std::vector<std::int32_t> slots_;
    int count_ = 0;
};

} // namespace Tavno::Document
