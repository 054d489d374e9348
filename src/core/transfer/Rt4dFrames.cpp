/*
 * Builds the request and write frames as plain byte arrays and takes read replies apart; sending
 * them is the caller's job. Both frames are filled in first and summed last, so the sum covers
 * every byte before it.
 */
#include "core/transfer/Rt4dFrames.h"

QByteArray Rt4dFrames::readRequest(quint16 block)
{
    QByteArray request;
    request.reserve(4);
    request += 'R';
    request += char(block >> 8);
    request += char(block & 0xff);
    // Block 258 goes out as 52 01 02 55 in hex, as 52 + 01 + 02 = 55.
    request += char(sum(request));
    return request;
}

QByteArray Rt4dFrames::writeFrame(quint16 block, QByteArrayView data)
{
    QByteArray frame;
    frame.reserve(blockSize + 4);
    frame += char(0xa4);
    frame += char(block >> 8);
    frame += char(block & 0xff);
    const QByteArrayView piece = data.first(qMin(data.size(), blockSize));
    frame.append(piece.data(), piece.size());
    frame.append(blockSize - piece.size(), char(0xff));
    frame += char(sum(frame));
    return frame;
}

QByteArrayView Rt4dFrames::replyBlock(QByteArrayView reply)
{
    if (reply.size() <= 3)
        return {};
    return reply.sliced(3, qMin(blockSize, reply.size() - 3));
}

bool Rt4dFrames::replyChecksumMatches(QByteArrayView reply)
{
    // The size test has to come first: the index would be out of range on a short reply.
    return reply.size() >= blockReplySize &&
           quint8(reply[blockReplySize - 1]) == sum(reply.first(blockReplySize - 1));
}

quint8 Rt4dFrames::sum(QByteArrayView bytes)
{
    quint8 total = 0;
    for (const char byte : bytes)
        total = quint8(total + quint8(byte));
    return total;
}
