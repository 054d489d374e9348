// The Update From dialog over the difference of two lists of a million contacts that differ in 5% of their
// rows (changed cities, other call signs, removed and added contacts): how long the difference takes, and
// how long the dialog then takes until its table has painted once.
#include "AgreeingInteraction.h"
#include "ShippedDataCopy.h"
#include "SyntheticContacts.h"
#include "Timed.h"

#include "core/csv/CsvFileCommands.h"
#include "core/interaction/NullProgress.h"
#include "core/model/DataModule.h"
#include "core/update/ListUpdateCommands.h"
#include "gui/dialogs/UpdateFromDialog.h"

#include <QApplication>
#include <QFile>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextStream>

#include <numeric>

namespace {
void load(ContactTable &table, const std::vector<Contact> &contacts)
{
    ContactTable::Batch batch;
    for (const Contact &c : contacts)
        batch.append(ContactView::of(c));
    table.open();
    table.suspendListeners();
    table.appendBatch(std::move(batch));
    table.resumeListeners();
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTextStream out(stdout);
    constexpr int Contacts = 1'000'000;

    QTemporaryDir dir;
    ShippedDataCopy::into(dir.path());
    AgreeingInteraction ui;
    NullProgress progress;
    DataModule dm(DataFolder(dir.path()), ui);
    CsvFileCommands csv(dm, ui, progress);
    ListUpdateCommands update(dm, ui, progress, csv);

    // One row in twenty differs: a city, a call sign (an ID passed on), a contact gone; as many new ones
    // beyond the highest ID as are gone.
    const std::vector<Contact> base = SyntheticContacts::make(Contacts);
    std::vector<Contact> newer;
    newer.reserve(base.size());
    qint32 highest = 0;
    int gone = 0;
    for (size_t i = 0; i < base.size(); ++i) {
        Contact c = base[i];
        highest = std::max(highest, *c.id);
        // The download carries no remarks, call types or alerts.
        c.remarks.clear();
        c.callType = 0;
        c.callAlert = 0;
        switch (i % 60) {
        case 3:
            c.city += QStringLiteral(" II");
            break;
        case 23:
            c.callSign = QStringLiteral("OM%1").arg(i);
            break;
        case 43:
            ++gone;
            continue;
        }
        newer.push_back(c);
    }
    for (int i = 0; i < gone; ++i) {
        Contact fresh = base[size_t(i)];
        fresh.id = highest + 1 + i;
        newer.push_back(fresh);
    }
    load(dm.contacts, base);
    load(dm.userList, newer);
    QList<int> rows(dm.userList.count());
    std::iota(rows.begin(), rows.end(), 0);

    bool differs = false;
    const double compare = timed([&] { differs = update.takeUserListRows(dm.userList, rows); });
    std::unique_ptr<UpdateFromDialog> dialog;
    QTableView *table = nullptr;
    const double paint = timed([&] {
        dialog = std::make_unique<UpdateFromDialog>(update, dm.texts);
        dialog->show();
        QCoreApplication::processEvents();
        table = dialog->findChild<QTableView *>(QStringLiteral("tvUpdRows"));
        table->viewport()->repaint();
    });

    const ListDifference &difference = update.difference();
    out << "contacts " << dm.contacts.count() << " and " << dm.userList.count() << "; "
        << difference.changed().size() << " changed (" << difference.reassignedCount()
        << " with another call sign), " << difference.removed().size() << " removed, "
        << difference.added().size() << " added" << (differs ? "" : " (no difference found)") << "\n";
    out << "users taken and the difference made   " << compare << " ms (the core alone: bench_diff)\n";
    out << "dialog shown, its table painted once  " << paint << " ms (at most 100)\n";
    out << "rows in the dialog's table            " << table->model()->rowCount() << "\n";
    return 0;
}
