// The rows a site's table script hands back (JSON, as the web window receives them), taken into the contact
// list of either site: the first byte picks the site.
#include "FuzzInput.h"
#include "core/model/ContactTable.h"
#include "core/online/WebSite.h"
#include "core/online/WebTableImport.h"

#include <QJsonArray>
#include <QJsonDocument>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const WebSite *site = WebSite::find(data[0] % 2 ? WebSite::HamDmrCz : WebSite::Odska);
    const QJsonDocument document =
        QJsonDocument::fromJson(FuzzInput::bytes(data + 1, size - 1).toByteArray());
    if (!document.isArray())
        return 0;
    const QJsonArray rows = document.array();
    for (const QJsonValue &row : rows)
        WebTableImport::contactFromRow(row, *site);
    ContactTable table;
    table.open();
    WebTableImport::appendRows(rows, *site, table);
    return 0;
}
