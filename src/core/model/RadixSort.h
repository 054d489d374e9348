#pragma once

#include <QtGlobal>

#include <algorithm>
#include <utility>
#include <vector>

// Sorts pairs by their first member, a 32-bit key, in three passes over 11 bits each; stable, so pairs of
// equal keys keep their order. For the few hundred thousand contacts of a load in random ID order this
// takes a few milliseconds where a comparison sort takes tens.
class RadixSort
{
public:
    using Item = std::pair<quint32, qint32>;

    static void sort(std::vector<Item> &items);

    // Sorts any items by an unsigned key of up to 64 bits that `keyOf` gives for each, 16 bits a pass from
    // the lowest; stable. Passes over a digit that all keys share are skipped.
    template <typename T, typename Allocator, typename KeyOf>
    static void sortByKey(std::vector<T, Allocator> &items, KeyOf keyOf)
    {
        constexpr int bits = 16;
        constexpr size_t buckets = size_t(1) << bits;
        std::vector<T, Allocator> other(items.size());
        std::vector<size_t> places(buckets);
        for (int shift = 0; shift < 64; shift += bits) {
            std::fill(places.begin(), places.end(), 0);
            for (const T &item : items)
                ++places[size_t(quint64(keyOf(item)) >> shift) & (buckets - 1)];
            if (std::find(places.begin(), places.end(), items.size()) != places.end())
                continue;
            size_t next = 0;
            for (size_t &place : places)
                next += std::exchange(place, next);
            for (T &item : items)
                other[places[size_t(quint64(keyOf(item)) >> shift) & (buckets - 1)]++] = std::move(item);
            items.swap(other);
        }
    }
    // The key that orders signed 32-bit numbers as unsigned ones.
    static quint32 keyOf(qint32 value) { return quint32(value) ^ 0x80000000u; }
};
