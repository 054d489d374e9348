#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>

// The frames of an RT-4D's memory: blocks of 1024 bytes, numbered with 16 bits, most significant byte first.
// A read request is "R", the block number and a sum; the reply carries the block in its bytes 3 to 1026 and
// the sum of its bytes 0 to 1026 in byte 1027. A write frame is A4, the block number, the 1024 bytes and a
// sum, and the radio acknowledges it with 06.
class Rt4dFrames
{
public:
    static constexpr qsizetype blockSize = 1024;
    static constexpr qsizetype blockReplySize = 1028;
    static constexpr char acknowledge = 0x06;

    static QByteArray readRequest(quint16 block);
    // `data` is padded with FF bytes or cut to one block.
    static QByteArray writeFrame(quint16 block, QByteArrayView data);
    // The block carried by a read reply (fewer bytes when the reply is short).
    static QByteArrayView replyBlock(QByteArrayView reply);
    // Whether a block read reply is whole and its last byte is the sum of the bytes before it.
    static bool replyChecksumMatches(QByteArrayView reply);
    // The low byte of the plain sum of the bytes.
    static quint8 sum(QByteArrayView bytes);
};
