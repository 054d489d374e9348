// Prints the figures of the contact grid at the size of the public user list (300,000 contacts): the model
// reset and first paint after a load, scrolling to the end, sorting by a text column and by ID, grouping,
// a single insert into a sorted grid, and the memory the grid's model and view cost per row beyond the
// table's own. Each timed step ends with the grid painted. `--shuffled` loads the contacts in random ID
// order instead of ascending.
#include "core/grid/ContactGridModel.h"
#include "core/memory/LargeMemory.h"
#include "core/model/CodeNameTable.h"
#include "core/model/ContactTable.h"
#include "core/model/GroupRule.h"
#include "gui/grid/ContactGrid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <QRandomGenerator>
#include <QTableView>
#include <QTextStream>
#include <algorithm>
#include <malloc.h>
#include <sys/resource.h>

namespace {
// 300,000 unless `--contacts N` is given.
int Contacts = 300000;

size_t heapInUse()
{
    // Large blocks are mapped apart from the heap; both are in use, but for the large blocks only kept for
    // reuse.
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd - LargeMemory::keptBytes();
}

long pageFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// Names built from syllables, so that like the real list most last names are rare and first names repeat.
QString name(QRandomGenerator &random, const QStringList &syllables, int parts)
{
    QString text;
    for (int i = 0; i < parts; ++i)
        text += syllables[random.bounded(syllables.size())];
    text[0] = text[0].toUpper();
    return text;
}

// In ascending ID order, as the public list and most files come; shuffled, the table's texts lie in memory
// in another order than the rows, which makes every pass over a column slower.
std::vector<Contact> makeContacts(bool shuffled)
{
    static const QStringList syllables{"no",  "vá",  "k",   "ko",  "wal", "ski", "mül", "ler",
                                       "sm",  "ith", "dvo", "řák", "čer", "mák", "ja",  "ro",
                                       "šík", "ива", "нов", "πα",  "δό",  "που", "los", "an",
                                       "der", "son", "ber", "ger", "ez",  "ma",  "ri",  "o"};
    static const QStringList first{"Jan",   "Petr",    "Zdeněk", "John",   "Mike",  "Hans-Jürgen",
                                   "Олег",  "Γιώργος", "José",   "Łukasz", "Søren", "Ahmet",
                                   "David", "Pavel",   "Tomáš",  "Chris"};
    static const QStringList cities{"Praha",  "Brno",  "Denver",  "München", "Kraków", "Москва", "São Paulo",
                                    "Zürich", "Plzeň", "Ostrava", "Tokyo",   "Madrid", "Athína", "Reykjavík"};
    // Seven-digit IDs: a country code and four digits, 10,000 IDs a code.
    QList<int> countries;
    for (int code = 202; code <= 262; code += 2)
        countries << code;
    for (int code = 302; code <= 316; ++code)
        countries << code;
    countries << 425 << 440 << 505 << 520 << 730 << 724;
    // A list beyond what these codes hold draws on every code from 200 to 799.
    if (Contacts > 300000) {
        for (int code = 200; code < 800; ++code) {
            if (!countries.contains(code))
                countries << code;
        }
    }
    QRandomGenerator random(42);
    std::vector<Contact> contacts;
    contacts.reserve(Contacts);
    QSet<qint32> used;
    while (int(contacts.size()) < Contacts) {
        const qint32 id = countries[random.bounded(countries.size())] * 10000 + qint32(random.bounded(10000));
        if (used.contains(id))
            continue;
        used.insert(id);
        Contact c;
        c.id = id;
        c.group = GroupRule::fromId(id);
        c.callAlert = 0;
        c.callType = int(random.bounded(3));
        c.firstName = first[random.bounded(first.size())];
        c.lastName = name(random, syllables, 2 + int(random.bounded(3)));
        c.city = cities[random.bounded(cities.size())];
        c.callSign =
            QStringLiteral("OK%1%2").arg(random.bounded(10)).arg(name(random, syllables, 1).toUpper());
        c.state = QStringLiteral("State %1").arg(random.bounded(60));
        c.country = QStringLiteral("Country %1").arg(random.bounded(40));
        contacts.push_back(c);
    }
    if (!shuffled) {
        std::sort(contacts.begin(), contacts.end(),
                  [](const Contact &a, const Contact &b) { return *a.id < *b.id; });
    }
    return contacts;
}

void load(ContactTable &table, const std::vector<Contact> &contacts)
{
    table.suspendListeners();
    for (const Contact &c : contacts) {
        if (!table.appendRecord(c))
            qFatal("unexpected duplicate");
    }
    // Put the table in order now, so that the timed reset below is the grid's work alone.
    (void)table.idAt(0);
}

// Runs the posted layout and paints the grid's rows once.
void paint(QTableView *view)
{
    QCoreApplication::processEvents();
    view->viewport()->repaint();
}

double timed(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e6;
}
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    const bool shuffled = app.arguments().contains(QStringLiteral("--shuffled"));
    if (const qsizetype at = app.arguments().indexOf(QStringLiteral("--contacts")); at > 0)
        Contacts = app.arguments().value(at + 1).toInt();
    out << QLocale(QLocale::English).toString(Contacts) << " contacts loaded in "
        << (shuffled ? "random" : "ascending") << " ID order\n";
    const std::vector<Contact> contacts = makeContacts(shuffled);

    CodeNameTable types;
    CodeNameTable alerts;
    for (int code = 0; code < 3; ++code) {
        types.append(code, QStringList{"Private Call", "Group Call", "All Call"}[code]);
        alerts.append(code, QStringList{"None", "Ring", "Online Alert"}[code]);
    }

    for (int round = 0; round < 3; ++round) {
        ContactTable table(&types, &alerts);
        table.open();
        ContactGrid grid(table, nullptr);
        grid.resize(1300, 700);
        grid.show();
        paint(grid.view());
        const size_t empty = heapInUse();
        load(table, contacts);
        const size_t loaded = heapInUse();

        const double resetMs = timed([&] {
            table.resumeListeners();
            paint(grid.view());
        });
        const double bytesPerRow = double(heapInUse() - loaded) / Contacts;
        const double tableBytesPerRow = double(loaded - empty) / Contacts;
        const double scrollMs = timed([&] {
            grid.view()->scrollToBottom();
            paint(grid.view());
        });
        const long faultsBeforeSort = pageFaults();
        const double name2Ms = timed([&] {
            grid.sortBy(ContactField::LastName, Qt::AscendingOrder);
            paint(grid.view());
        });
        const long sortFaults = pageFaults() - faultsBeforeSort;
        const double name2DescMs = timed([&] {
            grid.sortBy(ContactField::LastName, Qt::DescendingOrder);
            paint(grid.view());
        });
        const double cityMs = timed([&] {
            grid.sortBy(ContactField::City, Qt::AscendingOrder);
            paint(grid.view());
        });
        const double idDescMs = timed([&] {
            grid.sortBy(ContactField::Id, Qt::DescendingOrder);
            paint(grid.view());
        });
        const double idMs = timed([&] {
            grid.sortBy(ContactField::Id, Qt::AscendingOrder);
            paint(grid.view());
        });

        grid.sortBy(ContactField::LastName, Qt::AscendingOrder);
        paint(grid.view());
        Contact extra;
        extra.id = 9990001;
        extra.group = 999;
        extra.lastName = QStringLiteral("Middleton");
        const double insertMs = timed([&] {
            if (!table.appendRecord(extra))
                qFatal("unexpected duplicate");
            paint(grid.view());
        });
        const double removeMs = timed([&] {
            table.deleteCurrent();
            paint(grid.view());
        });

        const double groupMs = timed([&] {
            grid.groupBy(ContactField::Group);
            paint(grid.view());
        });
        const double expandMs = timed([&] {
            grid.setAllGroupsOpen(true);
            paint(grid.view());
        });
        const double ungroupMs = timed([&] {
            grid.groupBy(std::nullopt);
            paint(grid.view());
        });
        grid.sortBy(ContactField::Id, Qt::AscendingOrder);
        const double groupCityMs = timed([&] {
            grid.groupBy(ContactField::City);
            paint(grid.view());
        });
        // Nearly every last name is a group of its own: the most groups a grouping makes.
        const double groupName2Ms = timed([&] {
            grid.groupBy(ContactField::LastName);
            paint(grid.view());
        });
        grid.groupBy(std::nullopt);

        out << "round " << round + 1 << '\n'
            << "  model reset + first paint of all rows: " << resetMs << " ms\n"
            << "  view and model memory: " << bytesPerRow << " bytes per row (the table's own "
            << tableBytesPerRow << ")\n"
            << "  scroll to the end: " << scrollMs << " ms\n"
            << "  sort by last name: " << name2Ms << " ms (" << sortFaults << " page faults), downwards "
            << name2DescMs << " ms, by city " << cityMs << " ms\n"
            << "  sort by ID: downwards " << idDescMs << " ms, upwards " << idMs << " ms\n"
            << "  one insert into the grid sorted by last name: " << insertMs << " ms, one removal "
            << removeMs << " ms\n"
            << "  group by group number (sorted by last name): " << groupMs << " ms, open all groups "
            << expandMs << " ms, ungroup " << ungroupMs << " ms\n"
            << "  in ID order, group by city: " << groupCityMs << " ms, by last name " << groupName2Ms
            << " ms\n";
        out.flush();
    }

    // The same memory figures for a grid grouped and sorted, with every group open.
    {
        ContactTable table(&types, &alerts);
        table.open();
        ContactGrid grid(table, nullptr);
        grid.resize(1300, 700);
        grid.show();
        grid.groupBy(ContactField::Group);
        grid.sortBy(ContactField::LastName, Qt::AscendingOrder);
        paint(grid.view());
        load(table, contacts);
        const size_t loaded = heapInUse();
        table.resumeListeners();
        grid.setAllGroupsOpen(true);
        paint(grid.view());
        out << "grouped, sorted, all groups open: view and model memory "
            << double(heapInUse() - loaded) / Contacts << " bytes per row\n";
    }
    return 0;
}
