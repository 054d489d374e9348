// The AT-compatible read: the count row the radio answers (a reply frame with its checksum, the record count
// and the end address), the walk over the contact memory it gives, and the records decoded from the rest of
// the input.
#include "FuzzInput.h"
#include "core/model/ContactTable.h"
#include "core/transfer/AtCompatibleFrames.h"
#include "core/transfer/AtCompatibleRecordDecoder.h"

#include <QtEndian>

namespace {
quint32 word(QByteArrayView bytes, qsizetype at)
{
    return qFromLittleEndian<quint32>(bytes.data() + at);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The count row's reply (6 bytes of frame, 16 of data, its checksum and the acknowledgement), then the
    // data address, block size and block step of a profile.
    constexpr qsizetype replySize = 24;
    constexpr qsizetype headSize = replySize + 12;
    const QByteArrayView input = FuzzInput::bytes(data, size);
    if (input.size() < headSize)
        return 0;
    const QByteArrayView reply = input.first(replySize);
    AtCompatibleFrames::checksumMatches(reply);
    AtCompatibleFrames::replyData(reply);
    const quint32 recordCount = word(reply, 6);
    const quint32 endAddress = word(reply, 10);
    const quint32 dataAddress = word(input, replySize);
    const quint32 blockSize = word(input, replySize + 4);
    const quint32 blockStep = word(input, replySize + 8);
    if (blockSize != 0 && blockStep != 0) {
        const std::optional<quint32> rows =
            AtCompatibleFrames::rowsToRead(dataAddress, blockSize, blockStep, endAddress);
        AtCompatibleFrames::runLength(dataAddress, blockSize, blockStep, endAddress);
        if (rows && *rows > 0)
            AtCompatibleFrames::rowAddress(dataAddress, blockSize, blockStep, *rows - 1);
    }

    ContactTable table;
    table.open();
    AtCompatibleRecordDecoder::appendContacts(input.sliced(headSize), recordCount, table);
    return 0;
}
