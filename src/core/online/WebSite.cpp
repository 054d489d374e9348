#include "core/online/WebSite.h"

#include "core/lang/InterfaceTexts.h"

namespace {
// The scripts are sent to the page exactly as they stand here, blanks included. They differ only in the
// selector: Odska marks its user table with the class table-hover, HAM DMR cz has one plain table.
constexpr QStringView odskaScript =
    u"function getTableData() {  const table = document.querySelector(\".table-hover\");  if (!table) return "
    u"null;  const rows = Array.from(table.rows);  return rows.map(row => Array.from(row.cells).map(cell => "
    u"cell.innerText));}getTableData();";
constexpr QStringView hamDmrScript =
    u"function getTableData() {  const table = document.querySelector(\"table\");  if (!table) return null;  "
    u"const rows = Array.from(table.rows);  return rows.map(row => Array.from(row.cells).map(cell => "
    u"cell.innerText));}getTableData();";

const WebSite sites[] = {
    {WebSite::Odska, "Odska", WebSite::defaultOdskaAddress, &InterfaceTexts::tryOdskaAddressMessage,
     odskaScript, u"Data byla importována. Můžete se odhlásit a zavřít okno webu.", 7},
    {WebSite::HamDmrCz, "HamDmrCz", WebSite::defaultHamDmrAddress, &InterfaceTexts::tryHamDmrAddressMessage,
     hamDmrScript, u"Data byla importována. Můžete zavřít okno webu.", 4},
};
} // namespace

const WebSite *WebSite::find(qint32 index)
{
    for (const WebSite &site : sites) {
        if (site.index == index)
            return &site;
    }
    return nullptr;
}
