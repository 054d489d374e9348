// The user list as the download server sends it, loaded into a table.
#include "FuzzInput.h"
#include "core/interaction/NullProgress.h"
#include "core/model/ContactTable.h"
#include "core/online/UserListLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ContactTable table;
    table.open();
    NullProgress progress;
    UserListLoader::load(FuzzInput::bytes(data, size), table, progress);
    return 0;
}
