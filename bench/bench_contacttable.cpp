// Prints the figures of the contact table at the size of the public user list: appends of 300,000
// contacts in random and in ascending ID order, locating by ID, and the memory a contact costs beyond its
// texts.
#include "core/memory/LargeMemory.h"
#include "core/model/ContactTable.h"
#include "core/model/GroupRule.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTextStream>
#include <algorithm>
#include <malloc.h>
#include <numeric>

namespace {
// Also the divisor of the per-contact figures below, so each load must append exactly this many.
constexpr int Contacts = 300000;

// Heap and mapped blocks in use, less the large blocks that are only kept for reuse.
size_t heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd - LargeMemory::keptBytes();
}

// Both orders start from the same seed and so hold the same IDs. Each ID is 1 to 20 above the one
// before, which keeps them unique, as loadMs() requires, and at most 7,000,000.
std::vector<Contact> makeContacts(bool ascending)
{
    std::vector<qint32> ids(Contacts);
    QRandomGenerator random(42);
    qint32 next = 1000000;
    for (qint32 &id : ids) {
        next += 1 + int(random.bounded(20));
        id = next;
    }
    if (!ascending)
        std::shuffle(ids.begin(), ids.end(), std::mt19937(7));

    static const QStringList first{"Jan", "Petr", "Zdeněk", "John", "Mike", "Hans-Jürgen", "Олег", "Γιώργος"};
    static const QStringList last{"Novák", "Smith", "Müller", "Kowalski", "Иванов", "Παπαδόπουλος"};
    static const QStringList cities{"Praha", "Brno", "Denver", "München", "Kraków", "Москва"};
    std::vector<Contact> contacts(Contacts);
    // Texts go by position, not by ID, so an ID can have other texts in the two lists. Position 7
    // gets Γιώργος, Smith, Brno, State 7 and OK7AB.
    for (int i = 0; i < Contacts; ++i) {
        Contact &c = contacts[i];
        c.id = ids[i];
        c.group = GroupRule::fromId(ids[i]);
        c.firstName = first[i % first.size()];
        c.lastName = last[i % last.size()];
        c.city = cities[i % cities.size()];
        c.state = QStringLiteral("State %1").arg(i % 50);
        c.callSign = QStringLiteral("OK%1AB").arg(i % 10);
        c.country = QStringLiteral("Czech Republic");
    }
    return contacts;
}

// Counts two bytes for each UTF-16 unit and counts a repeated text every time it occurs, without
// terminators or allocation overhead. A table that stored texts more compactly could therefore
// show a negative figure "beyond the texts".
qint64 textBytes(const std::vector<Contact> &contacts)
{
    qint64 units = 0;
    for (const Contact &c : contacts)
        units += c.firstName.size() + c.lastName.size() + c.city.size() + c.state.size() + c.callSign.size() +
                 c.country.size() + c.remarks.size();
    return units * qint64(sizeof(QChar));
}

double loadMs(ContactTable &table, const std::vector<Contact> &contacts)
{
    QElapsedTimer timer;
    timer.start();
    // Listeners stay suspended for the whole load; resuming them is part of the measured time. The
    // caller opens the table first, outside it.
    table.suspendListeners();
    for (const Contact &c : contacts) {
        if (!table.appendRecord(c))
            qFatal("unexpected duplicate");
    }
    table.resumeListeners();
    return timer.nsecsElapsed() / 1e6;
}
} // namespace

int main()
{
    QTextStream out(stdout);
    const std::vector<Contact> random = makeContacts(false);
    const std::vector<Contact> ascending = makeContacts(true);

    // Every round fills new tables and prints its own figures, so the spread between rounds shows.
    for (int round = 0; round < 3; ++round) {
        ContactTable a;
        a.open();
        const double randomMs = loadMs(a, random);
        ContactTable b;
        b.open();
        const double ascendingMs = loadMs(b, ascending);
        out << "append 300k: random order " << randomMs << " ms, ascending order " << ascendingMs << " ms\n";
    }

    {
        // Taken while both contact lists already exist, so their own memory is in both readings
        // and cancels out.
        const size_t before = heapInUse();
        ContactTable table;
        table.open();
        loadMs(table, random);
        const double total = double(heapInUse() - before);
        const double texts = double(textBytes(random));
        out << "memory: " << total / Contacts << " bytes per contact in all, " << texts / Contacts
            << " of them text (UTF-16), " << (total - texts) / Contacts << " beyond the texts\n";

        QElapsedTimer timer;
        timer.start();
        qint64 found = 0;
        for (const Contact &c : random)
            found += table.locate(c.id).has_value();
        out << "locate: " << timer.nsecsElapsed() / double(Contacts) << " ns per ID (" << found
            << " found)\n";

        timer.restart();
        qint64 sum = 0;
        // The six last names have 42 UTF-16 units together and each occurs 50,000 times, so a
        // complete table gives a sum of 2,100,000.
        for (int row = 0; row < table.count(); ++row)
            sum += table.value(row, ContactField::LastName).toString().size();
        out << "read one text column of every row: " << timer.nsecsElapsed() / 1e6 << " ms (" << sum
            << " characters)\n";
    }
    return 0;
}
