#include "core/grid/ColumnValueCounts.h"

#include "core/grid/FieldText.h"
#include "core/grid/TextOrder.h"
#include "core/model/ContactTable.h"

#include <QHash>

#include <algorithm>
#include <map>
#include <optional>
#include <unordered_map>

namespace {
struct ViewHash
{
    size_t operator()(QStringView text) const { return qHash(text); }
};

std::optional<qint32> numberOf(const ContactView &contact, ContactField field)
{
    switch (field) {
    case ContactField::Id:
        return contact.id;
    case ContactField::Group:
        return contact.group;
    case ContactField::CallAlert:
        return contact.callAlert;
    case ContactField::CallType:
        return contact.callType;
    default:
        return std::nullopt;
    }
}

} // namespace

QList<ColumnValueCounts::Value>
ColumnValueCounts::compute(const ContactTable &table, ContactField field,
                           const std::function<bool(const ContactView &)> &counted)
{
    const int rows = table.count();
    QList<Value> values;
    if (ContactFields::isText(field)) {
        // The views point into the table, which does not change during the pass, so only the distinct
        // texts are ever copied.
        std::unordered_map<QStringView, int, ViewHash> counts;
        FieldText::Buffer unused;
        for (int row = 0; row < rows; ++row) {
            const ContactView contact = table.view(row);
            if (!counted || counted(contact))
                ++counts[FieldText::of(contact, field, unused)];
        }
        values.reserve(qsizetype(counts.size()));
        for (const auto &[text, count] : counts)
            values.append({text.toString(), count});
        std::sort(values.begin(), values.end(),
                  [](const Value &a, const Value &b) { return TextOrder::compare(a.text, b.text) < 0; });
        return values;
    }
    // Numbers: few distinct ones in the columns that offer a filter (groups), so an ordered map is enough.
    std::map<qint32, int> counts;
    int empty = 0;
    for (int row = 0; row < rows; ++row) {
        const ContactView contact = table.view(row);
        if (counted && !counted(contact))
            continue;
        if (const std::optional<qint32> number = numberOf(contact, field))
            ++counts[*number];
        else
            ++empty;
    }
    if (empty > 0)
        values.append({QString(), empty});
    for (const auto &[number, count] : counts)
        values.append({QString::number(number), count});
    return values;
}
