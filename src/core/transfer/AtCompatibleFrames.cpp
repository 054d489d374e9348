#include "core/transfer/AtCompatibleFrames.h"

#include <limits>

namespace {

QByteArray addressedFrame(char command, quint32 address)
{
    QByteArray frame(1, command);
    for (int shift = 24; shift >= 0; shift -= 8)
        frame += char((address >> shift) & 0xff);
    frame += char(AtCompatibleFrames::rowSize);
    return frame;
}

} // namespace

QByteArray AtCompatibleFrames::readRequest(quint32 address)
{
    return addressedFrame('R', address);
}

QByteArray AtCompatibleFrames::writeFrame(quint32 address, QByteArrayView data)
{
    QByteArray frame = addressedFrame('W', address);
    const QByteArrayView row = data.first(qMin(data.size(), rowSize));
    frame.append(row.data(), row.size());
    frame.append(rowSize - row.size(), '\0');
    frame += char(checksum(frame));
    frame += acknowledge;
    return frame;
}

quint8 AtCompatibleFrames::checksum(QByteArrayView frame)
{
    quint8 sum = 0;
    for (qsizetype i = 1; i <= 21 && i < frame.size(); ++i)
        sum = quint8(sum + quint8(frame[i]));
    return sum;
}

bool AtCompatibleFrames::checksumMatches(QByteArrayView reply)
{
    return reply.size() >= 23 && checksum(reply) == quint8(reply[22]);
}

QByteArray AtCompatibleFrames::replyData(QByteArrayView reply)
{
    if (reply.size() <= 6)
        return {};
    return reply.sliced(6, qMin(rowSize, reply.size() - 6)).toByteArray();
}

std::optional<quint32> AtCompatibleFrames::rowsToRead(quint32 dataAddress, quint32 blockSize,
                                                      quint32 blockStep, quint32 endAddress)
{
    if (blockSize == 0 || blockStep == 0 || endAddress < dataAddress)
        return std::nullopt;
    // Counted rather than walked block by block: a small step in Config.xml under an end address far off
    // would take billions of steps. In 64 bits, so neither a block's end nor the row count wraps.
    const quint64 blockBytes = quint64(blockSize) * quint64(rowSize);
    const quint64 end = endAddress;
    // The blocks before the one that holds the end, i.e. those that end before it; a block that ends exactly
    // at the end address is the last one.
    quint64 blocks = 0;
    if (dataAddress + blockBytes < end)
        blocks = (end - dataAddress - blockBytes - 1) / blockStep + 1;
    const quint64 address = dataAddress + blocks * blockStep;
    if (address > std::numeric_limits<quint32>::max()) // the walk leaves the address space before the end
        return std::nullopt;
    quint64 rows = blocks * blockSize;
    if (end >= address) { // else the end lies in the gap between two blocks
        const quint64 rest = end - address;
        rows += rest / quint64(rowSize) + (rest % quint64(rowSize) != 0 ? 1 : 0);
    }
    if (rows > std::numeric_limits<quint32>::max())
        return std::nullopt;
    return quint32(rows);
}

std::optional<quint32> AtCompatibleFrames::runLength(quint32 dataAddress, quint32 blockSize,
                                                     quint32 blockStep, quint32 endAddress)
{
    const std::optional<quint32> rows = rowsToRead(dataAddress, blockSize, blockStep, endAddress);
    if (!rows || *rows == 0)
        return rows;
    // The last row lies in the block that holds the end; the run ends there unless the end is in a gap.
    const quint32 lastRowAddress = rowAddress(dataAddress, blockSize, blockStep, *rows - 1);
    const quint64 full = quint64(*rows - 1) * quint64(rowSize);
    quint64 length = full + quint64(rowSize);
    if (endAddress > lastRowAddress && endAddress - lastRowAddress < quint32(rowSize))
        length = full + (endAddress - lastRowAddress);
    if (length > std::numeric_limits<quint32>::max())
        return std::nullopt;
    return quint32(length);
}

quint32 AtCompatibleFrames::rowAddress(quint32 dataAddress, quint32 blockSize, quint32 blockStep, quint32 row)
{
    if (blockSize == 0)
        return dataAddress;
    return dataAddress + row / blockSize * blockStep + row % blockSize * quint32(rowSize);
}

std::optional<quint32> AtCompatibleFrames::decodePackedId(QByteArrayView bytes)
{
    if (bytes.size() != 4)
        return std::nullopt;
    quint32 id = 0;
    for (const char byte : bytes) {
        const quint32 high = quint8(byte) >> 4;
        const quint32 low = quint8(byte) & 0x0f;
        if (high > 9 || low > 9)
            return std::nullopt;
        id = id * 100 + high * 10 + low;
    }
    return id;
}

std::optional<QByteArray> AtCompatibleFrames::encodePackedId(quint32 id)
{
    const std::optional<quint32> packed = packedIdValue(id);
    if (!packed)
        return std::nullopt;
    const char bytes[4] = {char(*packed >> 24), char(*packed >> 16), char(*packed >> 8), char(*packed)};
    return QByteArray(bytes, 4);
}

std::optional<quint32> AtCompatibleFrames::packedIdValue(quint32 id)
{
    if (id > 99999999)
        return std::nullopt;
    quint32 packed = 0;
    for (int i = 0; i < 4; ++i) {
        const quint32 pair = id % 100;
        id /= 100;
        packed |= (pair / 10 << 4 | pair % 10) << (8 * i);
    }
    return packed;
}
