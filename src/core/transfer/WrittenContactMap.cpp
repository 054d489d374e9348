/*
 * Works out from a write image's own bytes where each contact begins, then finds the contact for
 * an offset by binary search. of() reads text lines from area 0 for the RT-4D, and otherwise an
 * index, a count and records from areas 0 to 2. Each area with contacts gets its rising start
 * offsets closed by one end offset, while the IDs stand in a parallel list. An image too small for
 * its layout gives a map without contacts.
 */
#include "core/transfer/WrittenContactMap.h"

#include "core/transfer/AtCompatibleFrames.h"
#include "core/transfer/Rt4dContactText.h"

#include <algorithm>
#include <cstring>

namespace {

// The caller must guarantee four bytes from `at`. The quint8 casts keep a byte of 80 or more from
// being sign-extended over the others.
quint32 littleEndian32(QByteArrayView bytes, qsizetype at)
{
    return quint32(quint8(bytes[at])) | quint32(quint8(bytes[at + 1])) << 8 |
           quint32(quint8(bytes[at + 2])) << 16 | quint32(quint8(bytes[at + 3])) << 24;
}

quint32 bigEndian32(QByteArrayView bytes)
{
    return quint32(quint8(bytes[0])) << 24 | quint32(quint8(bytes[1])) << 16 |
           quint32(quint8(bytes[2])) << 8 | quint32(quint8(bytes[3]));
}

// Where the record starting at `start` ends: the fixed six bytes, then six texts each closed by 00.
qsizetype atRecordEnd(QByteArrayView data, qsizetype start)
{
    // A record at 100 with six empty texts has its closing zeros at 106 to 111 and ends at 112.
    qsizetype at = start + 6;
    for (int text = 0; text < 6 && at < data.size(); ++text) {
        const void *zero = std::memchr(data.data() + at, 0, size_t(data.size() - at));
        at = zero ? static_cast<const char *>(zero) - data.data() + 1 : data.size();
    }
    // A record starting within the last six bytes puts `at` beyond the data before the loop has
    // run.
    return qMin(at, data.size());
}

// The ID at the start of an RT-4D line: its decimal digits up to the first comma.
std::optional<qint32> rt4dLineId(QByteArrayView line)
{
    qint64 id = 0;
    qsizetype digits = 0;
    // Nine digits at most, so the value fits a qint32; a tenth digit is then no comma and the line
    // has no ID.
    for (; digits < line.size() && line[digits] >= '0' && line[digits] <= '9' && digits < 9; ++digits)
        id = id * 10 + (line[digits] - '0');
    if (digits == 0 || (digits < line.size() && line[digits] != ','))
        return std::nullopt;
    return qint32(id);
}

} // namespace

WrittenContactMap WrittenContactMap::of(const MemoryImage &image, RadioProtocol::Family family)
{
    WrittenContactMap map;
    const QList<MemoryImage::Area> &areas = image.areas();
    map.m_starts.resize(areas.size());
    if (family == RadioProtocol::Family::Rt4d) {
        if (areas.isEmpty() || areas[0].bytes.size() < Rt4dContactText::lengthFieldSize)
            return map;
        const QByteArrayView bytes(areas[0].bytes);
        // The length field is taken as an end offset from the area's start, and a value beyond the
        // area is cut to its size.
        const qsizetype end = qMin(bytes.size(), qsizetype(bigEndian32(bytes)));
        std::vector<qsizetype> &starts = map.m_starts[0];
        qsizetype at = Rt4dContactText::lengthFieldSize;
        while (at < end) {
            const void *feed = std::memchr(bytes.data() + at, '\n', size_t(end - at));
            const qsizetype next = feed ? static_cast<const char *>(feed) - bytes.data() + 1 : end;
            starts.push_back(at);
            // A line without a readable ID still takes a place, so that m_ids and the starts keep
            // the same numbering.
            map.m_ids.push_back(rt4dLineId(bytes.sliced(at, next - at)));
            at = next;
        }
        if (!starts.empty())
            starts.push_back(end);
        return map;
    }

    // The ID index, the count row and the record data, in the order the write sends them.
    if (areas.size() < 3 || areas[1].bytes.size() < 4)
        return map;
    const QByteArrayView index(areas[0].bytes);
    const QByteArrayView data(areas[2].bytes);
    // Only whole entries count: a count of 12 over an 80-byte index gives 10.
    const qsizetype count = qMin(qsizetype(littleEndian32(areas[1].bytes, 0)), index.size() / 8);
    std::vector<qsizetype> &entries = map.m_starts[0];
    std::vector<qsizetype> &records = map.m_starts[2];
    for (qsizetype k = 0; k < count; ++k) {
        // The lowest bit is no part of the ID. 0x02468ACF becomes 0x01234567, handed on as the
        // bytes 01 23 45 67.
        const quint32 packed = littleEndian32(index, k * 8) >> 1;
        const char idBytes[4] = {char(packed >> 24), char(packed >> 16), char(packed >> 8), char(packed)};
        const std::optional<quint32> id = AtCompatibleFrames::decodePackedId(QByteArrayView(idBytes, 4));
        map.m_ids.push_back(id ? std::optional<qint32>(qint32(*id)) : std::nullopt);
        entries.push_back(k * 8);
        // Offsets that do not rise are no records of this image; the walk stops there.
        const qsizetype offset = qsizetype(littleEndian32(index, k * 8 + 4));
        // One refused offset leaves the size behind k, which refuses all later ones: of 0, 40, 30,
        // 90 only 0 and 40 are kept.
        if (records.size() == size_t(k) && offset < data.size() &&
            (records.empty() || offset > records.back()))
            records.push_back(offset);
    }
    if (!entries.empty())
        entries.push_back(count * 8);
    // No next start marks the end of the last record, so its texts are walked to find it.
    if (!records.empty())
        records.push_back(atRecordEnd(data, records.back()));
    return map;
}

std::optional<int> WrittenContactMap::contactAt(qsizetype area, qsizetype offset) const
{
    if (area < 0 || area >= m_starts.size())
        return std::nullopt;
    const std::vector<qsizetype> &starts = m_starts[area];
    if (starts.size() < 2 || offset < starts.front() || offset >= starts.back())
        return std::nullopt;
    // With starts 0, 8, 16 offset 8 finds 16 at place 2, hence contact 1; offset 16 was turned
    // away above.
    const auto after = std::upper_bound(starts.cbegin(), starts.cend(), offset);
    return int(after - starts.cbegin()) - 1;
}
