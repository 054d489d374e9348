/*
 * Sorts by counting digits from the lowest upwards, relying on each pass to keep the order the
 * earlier ones made.
 */
#include "core/model/RadixSort.h"

#include <algorithm>
#include <array>

void RadixSort::sort(std::vector<Item> &items)
{
    constexpr int bits = 11;
    // Three digits of 11 bits span 33 bits, enough for a 32-bit key; the top digit has only 10 in
    // use.
    constexpr int passes = 3;
    constexpr quint32 mask = (1u << bits) - 1;
    if (items.size() < 256) {
        std::stable_sort(items.begin(), items.end(),
                         [](const Item &a, const Item &b) { return a.first < b.first; });
        return;
    }

    // All three histograms in one pass over the keys.
    std::array<std::array<size_t, size_t(1) << bits>, passes> counts{};
    for (const Item &item : items) {
        for (int pass = 0; pass < passes; ++pass)
            ++counts[pass][(item.first >> (pass * bits)) & mask];
    }
    std::vector<Item> other(items.size());
    for (int pass = 0; pass < passes; ++pass) {
        std::array<size_t, size_t(1) << bits> &places = counts[pass];
        // A pass in which every key has the same digit would only copy.
        if (std::find(places.begin(), places.end(), items.size()) != places.end())
            continue;
        size_t next = 0;
        // Turns counts into first positions: 2, 0, 3 become 0, 2, 2.
        for (size_t &place : places)
            next += std::exchange(place, next);
        for (const Item &item : items)
            other[places[(item.first >> (pass * bits)) & mask]++] = item;
        // The result is back in items after a pass, so a skipped pass needs no copying.
        items.swap(other);
    }
}
