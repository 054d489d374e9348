// Prints the figures of the contact grid at the size of the public user list (300,000 contacts): the model
// reset and first paint after a load, scrolling to the end, sorting by a text column and by ID, grouping,
// a single insert into a sorted grid, and the memory the grid's model and view cost per row beyond the
// table's own. Each timed step ends with the grid painted. `--shuffled` loads the contacts in random ID
// order instead of ascending.
#include "SyntheticContacts.h"
#include "Timed.h"
#include "core/grid/ContactGridModel.h"
#include "core/memory/LargeMemory.h"
#include "core/model/CodeNameTable.h"
#include "core/model/ContactTable.h"
#include "gui/grid/ContactGrid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLocale>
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
    const std::vector<Contact> contacts = SyntheticContacts::make(Contacts, shuffled);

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
