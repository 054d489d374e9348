// CountryCode.xml: the loader and a look-up.
#include "FuzzInput.h"
#include "core/config/CountryCodeTable.h"

// The look-up runs only when the loader accepts the input; a refused one ends there.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    CountryCodeTable table;
    if (table.loadFromFile(FuzzInput::writeFile(FuzzInput::bytes(data, size), "CountryCode.xml")))
        table.countryOf(230);
    return 0;
}
