// Fitting a million contacts to a radio of 500,000 with a five-item priority, and counting the live figure
// again after the user drags one item to another place. The baseline is one pass reading every contact's
// group, the least any fit must do.
#include "SyntheticContacts.h"
#include "Timed.h"
#include "core/config/AppConfig.h"
#include "core/fit/ContactFit.h"
#include "core/model/ContactTable.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    constexpr int Contacts = 1'000'000;
    constexpr int Capacity = 500'000;

    ContactTable table;
    table.open();
    {
        ContactTable::Batch batch;
        for (const Contact &c : SyntheticContacts::make(Contacts))
            batch.append(ContactView::of(c));
        table.suspendListeners();
        table.appendBatch(std::move(batch));
        table.resumeListeners();
    }
    AppConfig config;
    if (!config.load(QStringLiteral(VELMORA_SOURCE_DATA_DIR "/Config.xml"))) {
        out << "cannot load Config.xml\n";
        return 1;
    }
    QString error;
    FitPriority::Items items = *FitPriority::parse(u"FCzSk,FEurope,310,nearest,rest", config, &error);
    const qint32 myId = 2302000;

    qint64 sum = 0;
    const double baseline = timed([&] {
        for (int row = 0; row < table.count(); ++row)
            sum += table.numberAt(row, ContactField::Group).value_or(0);
    });
    std::optional<ContactFit> fit;
    const double keys = timed([&] { fit.emplace(table, myId); });
    std::vector<bool> kept;
    const double rows = timed([&] { kept = fit->keptRows(items, Capacity); });
    qint64 keptCount = 0;
    for (const bool k : kept)
        keptCount += k;
    ContactIds leftOut;
    const double ids = timed([&] { leftOut = fit->leftOutIds(items, Capacity); });

    // The live figure: the nearest item dragged to the top, counted 100 times for a stable figure.
    items.move(3, 0);
    ContactFit::Counts counts;
    const double live = timed([&] {
                            for (int i = 0; i < 100; ++i)
                                counts = fit->count(items, Capacity);
                        }) /
                        100;

    out << "contacts " << Contacts << ", capacity " << Capacity << ", priority FCzSk,FEurope,310,nearest,rest"
        << " (checksum " << sum % 7 << ")\n";
    out << "baseline: one pass reading every group   " << baseline << " ms\n";
    out << "keys read once (ContactFit)               " << keys << " ms\n";
    out << "rows kept (keptRows)                      " << rows << " ms, kept " << keptCount << "\n";
    out << "IDs left out (leftOutIds)                 " << ids << " ms, " << leftOut.size() << " IDs\n";
    out << "whole fit: keys + left-out IDs            " << keys + ids << " ms (at most 200)\n";
    out << "live figure after a reorder (count)       " << live << " ms (at most 50), kept " << counts.kept
        << "\n";
    // Last, since it changes the table: the fit applied, keys to removal.
    fit.reset();
    const double applied = timed([&] { ContactFit::fitTable(table, items, Capacity, myId); });
    out << "fit applied to the table (fitTable)       " << applied << " ms, " << table.count() << " left\n";
    return 0;
}
