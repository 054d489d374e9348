// The four CSV readers: the first byte picks the radio family, the rest is the file.
#include "FuzzInput.h"
#include "core/csv/CsvReader.h"
#include "core/interaction/NullProgress.h"
#include "core/model/ContactTable.h"
#include "core/model/DataModule.h"

// The remainder keeps the index inside the table for any first byte: 6 % 4 picks entry 2, RT4D. A
// one-byte input reads an empty file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    // Built on the first input only, and static because each table is given pointers to these
    // lists.
    static const CsvCodeNames codes = [] {
        CsvCodeNames names;
        for (int code = 0; code < 3; ++code) {
            names.callTypes.append(code, DataModule::callTypeName(code));
            names.callAlerts.append(code, DataModule::callAlertName(code));
        }
        return names;
    }();
    const CsvFamily family = FuzzInput::csvFamilies[data[0] % std::size(FuzzInput::csvFamilies)];
    ContactTable table(&codes.callTypes, &codes.callAlerts);
    NullProgress progress;
    CsvReader::read(family, codes, FuzzInput::bytes(data + 1, size - 1), table, progress);
    return 0;
}
