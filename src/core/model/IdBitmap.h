#pragma once

#include <QtGlobal>

#include <array>
#include <memory>
#include <optional>
#include <vector>

// A set of contact IDs as one bit each, in pages of 65,536 IDs made on first use. TG/DMR IDs crowd into a
// few ranges (seven-digit users, a few talk groups), so a list of 300,000 users fills about 150 pages
// (1.2 MB) and every test is two memory reads, where a hash set would cost a hash, a probe and a node.
class IdBitmap
{
public:
    IdBitmap();
    ~IdBitmap();
    IdBitmap(const IdBitmap &) = delete;
    IdBitmap &operator=(const IdBitmap &) = delete;

    // False when the ID was there already. nullopt stands for the contact without an ID.
    bool insert(std::optional<qint32> id);
    bool contains(std::optional<qint32> id) const;
    void clear();

private:
    static constexpr int pageBits = 16;
    static constexpr int wordsPerPage = (1 << pageBits) / 64;
    using Page = std::array<quint64, wordsPerPage>;

    std::vector<std::unique_ptr<Page>>
        m_pages; // by the upper 16 bits of the ID; empty until the first insert
    bool m_withoutId = false;
};
