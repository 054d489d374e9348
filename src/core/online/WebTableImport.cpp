#include "core/online/WebTableImport.h"

#include "core/model/ContactBulkLoad.h"
#include "core/model/ContactTable.h"
#include "core/model/GroupRule.h"
#include "core/online/WebSite.h"

#include <QStringList>

std::optional<Contact> WebTableImport::contactFromRow(const QJsonValue &row, const WebSite &site)
{
    if (!row.isArray())
        return std::nullopt;
    const QJsonArray cells = row.toArray();
    if (cells.size() < site.cellsNeeded)
        return std::nullopt;
    // cell[0] is what the site calls its first cell.
    QStringList cell;
    for (int i = 0; i < site.cellsNeeded; ++i) {
        if (!cells.at(i).isString())
            return std::nullopt;
        cell << cells.at(i).toString();
    }
    const QString idText = cell[0].trimmed();
    bool isNumber = false;
    const qint32 id = idText.toInt(&isNumber, 10);
    if (!isNumber)
        return std::nullopt;

    Contact contact;
    contact.group = GroupRule::fromIdText(idText);
    contact.id = id;
    contact.callAlert = 0;
    contact.callType = 0;
    switch (site.index) {
    case WebSite::Odska:
        // The sixth cell holds nothing the contact list keeps.
        contact.firstName = cell[1];
        contact.city = cell[2];
        contact.callSign = cell[3];
        contact.country = cell[4];
        contact.state = cell[6];
        break;
    case WebSite::HamDmrCz:
        contact.callSign = cell[1];
        contact.firstName = cell[2];
        contact.remarks = cell[3];
        break;
    default:
        return std::nullopt;
    }
    return contact;
}

WebTableImport::Counts WebTableImport::appendRows(const QJsonArray &rows, const WebSite &site,
                                                  ContactTable &table)
{
    Counts counts;
    if (!table.isOpen())
        table.open();
    ContactBulkLoad bulk(table);
    for (qsizetype r = 1; r < rows.size(); ++r) {
        const std::optional<Contact> contact = contactFromRow(rows.at(r), site);
        if (!contact)
            ++counts.skipped;
        else if (table.appendRecord(*contact))
            ++counts.added;
        else
            ++counts.alreadyPresent; // the store refuses a taken ID and leaves its contact alone
    }
    return counts;
}
