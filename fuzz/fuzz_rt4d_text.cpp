// The RT-4D read: the stored length in the first block and the contact text after it.
#include "FuzzInput.h"
#include "core/model/ContactTable.h"
#include "core/transfer/Rt4dContactText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView input = FuzzInput::bytes(data, size);
    if (input.size() >= Rt4dContactText::lengthFieldSize)
        Rt4dContactText::storedLength(input);
    ContactTable table;
    table.open();
    Rt4dContactText::appendContacts(input, table);
    return 0;
}
