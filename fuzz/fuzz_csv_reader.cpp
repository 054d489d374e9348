// The four CSV readers: the first byte picks the radio family and the text encoding the file is read in
// (UTF-8, or windows-1250 and ISO-8859-1 as offered for files that are not UTF-8), the rest is the file.
#include "FuzzInput.h"
#include "core/csv/CsvReader.h"
#include "core/interaction/NullProgress.h"
#include "core/model/ContactTable.h"
#include "core/model/DataModule.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    static const CsvCodeNames codes = [] {
        CsvCodeNames names;
        for (int code = 0; code < 3; ++code) {
            names.callTypes.append(code, DataModule::callTypeName(code));
            names.callAlerts.append(code, DataModule::callAlertName(code));
        }
        return names;
    }();
    const std::size_t families = std::size(FuzzInput::csvFamilies);
    const CsvFamily family = FuzzInput::csvFamilies[data[0] % families];
    constexpr TextEncoding encodings[] = {TextEncoding::Utf8, TextEncoding::Windows1250,
                                          TextEncoding::Latin1};
    const TextEncoding encoding = encodings[data[0] / families % std::size(encodings)];
    ContactTable table(&codes.callTypes, &codes.callAlerts);
    NullProgress progress;
    CsvReader::read(family, codes, FuzzInput::bytes(data + 1, size - 1), table, progress, {}, {}, encoding);
    return 0;
}
