#pragma once

#include <QtGlobal>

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
    // The key that orders signed 32-bit numbers as unsigned ones.
    static quint32 keyOf(qint32 value) { return quint32(value) ^ 0x80000000u; }
};
