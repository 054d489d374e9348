#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>

#include <optional>

// The frames of an AT-compatible radio's memory and the walk over its contact memory, which the read and the
// write share. Memory is moved in rows of 16 bytes; a read reply is laid out as the write frame of the same
// row: the command byte, the address (most significant byte first), the length, the 16 bytes, a checksum
// and the acknowledge byte.
class AtCompatibleFrames
{
public:
    static constexpr qsizetype rowSize = 16;
    static constexpr qsizetype writeFrameSize = 24;
    static constexpr char identityRequest = 0x02;
    static constexpr char acknowledge = 0x06;

    static QByteArray readRequest(quint32 address);
    // `data` is padded with zero bytes or cut to one row.
    static QByteArray writeFrame(quint32 address, QByteArrayView data);

    // The low byte of the plain sum of the address, the length and the data (bytes 1 to 21). Not a CRC,
    // though the radio's users know its failures as CRC errors.
    static quint8 checksum(QByteArrayView frame);
    // Whether a read reply's checksum (byte 22) matches its bytes; false for a reply too short to hold one.
    static bool checksumMatches(QByteArrayView reply);
    // The 16 data bytes of a read reply (fewer when the reply is short).
    static QByteArray replyData(QByteArrayView reply);

    // How many rows hold the contact data from `dataAddress` up to `endAddress`, the data being laid over
    // blocks of `blockSize` rows that start `blockStep` bytes apart. No value for a profile whose blocks
    // cannot be walked (a size or step of 0) or an end address before the start, which would have the radio
    // read until the port is lost.
    static std::optional<quint32> rowsToRead(quint32 dataAddress, quint32 blockSize, quint32 blockStep,
                                             quint32 endAddress);
    // How many bytes of contact data lie on that walk before the end address: the data run without the rest
    // of its last row.
    static std::optional<quint32> runLength(quint32 dataAddress, quint32 blockSize, quint32 blockStep,
                                            quint32 endAddress);
    // The memory address of row `row` of that walk.
    static quint32 rowAddress(quint32 dataAddress, quint32 blockSize, quint32 blockStep, quint32 row);

    // A DMR ID as the radio keeps it: eight decimal digits, two to a byte, most significant first (91 is
    // 00 00 00 91). No value when a digit is not decimal or the ID has more than eight digits.
    static std::optional<quint32> decodePackedId(QByteArrayView bytes);
    static std::optional<QByteArray> encodePackedId(quint32 id);
    // The same as one number, the first byte highest; no value beyond 99999999.
    static std::optional<quint32> packedIdValue(quint32 id);
};
