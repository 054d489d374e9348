// Undo and redo at a million contacts: a bulk write of 500,000 scattered contacts, a delete of 1,000,000
// contacts (selected, and emptying the list), and the memory twenty steps hold. Beside them, a plain copy of
// the table's rows as the baseline of what touching every contact once costs.
#include "core/model/ContactStep.h"
#include "core/model/ContactTable.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTextStream>

#include <algorithm>
#include <vector>

namespace {
constexpr int Contacts = 1'000'000;

qint64 residentMiB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.value(1).toLongLong() * 4096 / (1024 * 1024);
}

void fill(ContactTable &table)
{
    QRandomGenerator random(7);
    table.open();
    ContactTable::Batch batch;
    for (int i = 0; i < Contacts; ++i) {
        Contact c;
        c.id = 2300000 + i;
        c.callSign = QStringLiteral("OK%1").arg(i % 100000);
        c.firstName = QStringLiteral("Name%1").arg(random.bounded(5000));
        c.lastName = QStringLiteral("Surname%1").arg(random.bounded(20000));
        c.city = QStringLiteral("City %1").arg(random.bounded(30000));
        c.country = QStringLiteral("Czech Republic");
        c.callType = 1;
        batch.append(ContactView::of(c));
    }
    table.suspendListeners();
    table.appendBatch(std::move(batch));
    table.resumeListeners();
}

ContactIds scattered(int count, quint32 seed)
{
    QRandomGenerator random(seed);
    std::vector<bool> taken(Contacts, false);
    ContactIds ids;
    ids.reserve(count);
    while (ids.size() < count) {
        const int i = int(random.bounded(Contacts));
        if (!taken[size_t(i)]) {
            taken[size_t(i)] = true;
            ids << 2300000 + i;
        }
    }
    return ids;
}

template <typename Work>
qint64 ms(Work &&work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.elapsed();
}

// The change, then three rounds of undo and redo: the slowest of each is the figure, since a round may
// also rebuild the table's text storage. The table is left as before the change.
template <typename Change>
void measure(QTextStream &out, ContactTable &table, ContactStep &step, const char *what, Change &&change)
{
    const qint64 done = ms(change);
    step = table.takeRecordedStep();
    qint64 undo = 0;
    qint64 redo = 0;
    for (int round = 0; round < 3; ++round) {
        undo = std::max(undo, ms([&] { step.undo(table); }));
        redo = std::max(redo, ms([&] { step.redo(table); }));
    }
    out << what << ": do " << done << " ms, undo " << undo << " ms, redo " << redo
        << " ms at most in three rounds (limit 300); the step holds " << step.memoryBytes() / (1024 * 1024)
        << " MiB" << Qt::endl;
    step.undo(table);
}
} // namespace

int main()
{
    QTextStream out(stdout);
    ContactTable table;
    fill(table);
    table.setRecording(true);
    {
        ContactTable copy;
        const qint64 copyMs = ms([&] {
            for (int row = 0; row < table.count(); ++row)
                (void)copy.appendCopyOf(table, row);
        });
        out << "baseline: copy of " << Contacts << " contacts one by one " << copyMs << " ms" << Qt::endl;
    }

    const ContactIds half = scattered(500'000, 11);
    ContactStep step;
    measure(out, table, step, "bulk write of City on 500,000 scattered contacts",
            [&] { table.setFieldForIds(half, ContactField::City, QStringLiteral("Praha")); });

    ContactIds all;
    all.reserve(Contacts);
    for (int i = 0; i < Contacts; ++i)
        all << 2300000 + i;
    measure(out, table, step, "delete of 1,000,000 selected contacts", [&] { table.removeIds(all); });

    const qint64 clear = ms([&] { table.clear(); });
    step = table.takeRecordedStep();
    const qint64 clearUndo = ms([&] { step.undo(table); });
    const qint64 clearRedo = ms([&] { step.redo(table); });
    out << "delete of all 1,000,000 contacts: do " << clear << " ms, undo " << clearUndo << " ms, redo "
        << clearRedo << " ms" << Qt::endl;
    step.undo(table);
    step = {};

    // Twenty steps as a user might make them: bulk writes of half the list into alternating columns and
    // deletes of a few thousand contacts.
    const qint64 before = residentMiB();
    std::vector<ContactStep> steps;
    qsizetype held = 0;
    for (int i = 0; i < 20; ++i) {
        if (i % 4 == 3) {
            table.removeIds(scattered(5'000, 100 + quint32(i)));
        } else {
            const ContactField field = i % 2 ? ContactField::Remarks : ContactField::City;
            table.setFieldForIds(scattered(500'000, 100 + quint32(i)), field,
                                 QStringLiteral("Value %1").arg(i));
        }
        steps.push_back(table.takeRecordedStep());
        held += steps.back().memoryBytes();
    }
    out << "20 steps on a 1,000,000 list: the steps hold " << held / (1024 * 1024) << " MiB; resident memory "
        << before << " MiB before, " << residentMiB() << " MiB after (limit +200 MiB)" << Qt::endl;
    return 0;
}
