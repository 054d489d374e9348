// The difference of two lists of a million contacts that differ in 5% of their rows (2.5% changed, 1.5%
// removed, 1.25% added), and the merge of it into the current list. Beside them, a walk that only reads both
// tables' IDs: what touching every contact of both once costs. Memory is the resident set: the peak while
// the difference is made (the peak is reset first), and what the two tables hold.
#include "core/model/ContactTable.h"
#include "core/update/ListDifference.h"
#include "core/update/ListMerge.h"

#include "SyntheticContacts.h"
#include "Timed.h"

#include <QFile>
#include <QTextStream>

#include <algorithm>
#include <malloc.h>

namespace {
constexpr int Contacts = 1'000'000;
constexpr int Rounds = 3;

// "VmRSS" or "VmHWM" of this process, in MiB.
double statusMiB(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(qstrlen(key) + 1).trimmed().split(' ').value(0).toDouble() / 1024;
    }
    return -1;
}

// The peak resident set starts again from the present one.
void resetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

void load(ContactTable &table, const std::vector<Contact> &contacts)
{
    table.open();
    ContactTable::Batch batch;
    batch.clear(int(contacts.size()));
    for (const Contact &c : contacts)
        batch.append(ContactView::of(c));
    table.suspendListeners();
    table.appendBatch(std::move(batch));
    table.resumeListeners();
}

} // namespace

int main()
{
    QTextStream out(stdout);
    std::vector<Contact> base = SyntheticContacts::make(Contacts);
    std::vector<Contact> newer;
    newer.reserve(base.size());
    int changed = 0;
    int removed = 0;
    int added = 0;
    for (size_t i = 0; i < base.size(); ++i) {
        // Spread over the whole list: every fortieth changed, every sixty-seventh gone and a new one beside
        // every sixty-seventh (in the gap after it, so the IDs stay unique).
        Contact c = base[i];
        if (i % 67 == 5) {
            ++removed;
            continue;
        }
        if (i % 40 == 1) {
            if (i % 80 == 1)
                c.city += QStringLiteral(" II");
            else
                c.callSign = QStringLiteral("OM%1").arg(i);
            ++changed;
        }
        newer.push_back(c);
        if (i % 67 == 30 && (i + 1 == base.size() || *base[i + 1].id > *c.id + 1)) {
            Contact fresh = c;
            fresh.id = *c.id + 1;
            fresh.callSign = QStringLiteral("OK%1NEW").arg(i);
            newer.push_back(fresh);
            ++added;
        }
    }

    const double before = statusMiB("VmRSS:");
    ContactTable current;
    ContactTable next;
    load(current, base);
    load(next, newer);
    const double tables = statusMiB("VmRSS:") - before;
    // Only the tables stay, as in the program.
    std::vector<Contact>().swap(newer);
    std::vector<Contact>().swap(base);
    malloc_trim(0);
    out << "Two lists: " << current.count() << " and " << next.count() << " contacts; " << changed
        << " changed, " << removed << " removed, " << added << " added ("
        << QString::number(100.0 * (changed + removed + added) / Contacts, 'f', 1) << "% of the rows)\n";
    out << "  both tables hold " << QString::number(tables, 'f', 0) << " MiB\n";

    double walk = 1e9;
    qint64 sum = 0;
    for (int round = 0; round < Rounds; ++round) {
        walk = std::min(walk, timed([&] {
                            for (int row = 0; row < current.count(); ++row)
                                sum += current.view(row).id.value_or(0);
                            for (int row = 0; row < next.count(); ++row)
                                sum += next.view(row).id.value_or(0);
                        }));
    }

    double fastest = 1e9;
    double slowest = 0;
    double peak = 0;
    const double resident = statusMiB("VmRSS:");
    for (int round = 0; round < Rounds; ++round) {
        resetPeak();
        ListDifference difference;
        const double ms = timed([&] { difference = ListDifference::compare(current, next); });
        fastest = std::min(fastest, ms);
        slowest = std::max(slowest, ms);
        peak = std::max(peak, statusMiB("VmHWM:") - resident);
        if (round == 0)
            out << "  found " << difference.changed().size() << " changed (" << difference.reassignedCount()
                << " with another call sign), " << difference.removed().size() << " removed, "
                << difference.added().size() << " added, " << difference.unchangedCount() << " unchanged\n";
    }
    out << "Difference: " << QString::number(fastest, 'f', 1) << " ms fastest, "
        << QString::number(slowest, 'f', 1) << " ms slowest of " << Rounds << " (target 500 ms); "
        << QString::number(peak, 'f', 1) << " MiB at its peak beyond the tables, "
        << QString::number(statusMiB("VmHWM:"), 'f', 0) << " MiB resident in all (target 400 MB)\n";
    out << "Baseline, the IDs of both tables read once: " << QString::number(walk, 'f', 1) << " ms"
        << (sum == 42 ? "." : "") << '\n';

    const ListDifference difference = ListDifference::compare(current, next);
    ListMerge merge(difference);
    merge.setTicked(ListMerge::Category::Removed, true);
    current.setRecording(true);
    const double merging = timed([&] { merge.apply(current, next); });
    out << "Merge of every category, recorded for undo: " << QString::number(merging, 'f', 1) << " ms\n";
    return 0;
}
