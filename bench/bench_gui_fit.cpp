// The Fit to Radio dialog over a million contacts and a radio of 500,000: how long it takes to open (the
// keys read once and the first figure), and how long the figure takes to follow a drag of one item and the
// untick of another, each ended with the label repainted.
#include "AgreeingInteraction.h"
#include "ShippedDataCopy.h"
#include "SyntheticContacts.h"
#include "Timed.h"

#include "core/model/DataModule.h"
#include "gui/dialogs/FitToRadioDialog.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTextStream>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTextStream out(stdout);
    constexpr int Contacts = 1'000'000;

    QTemporaryDir dir;
    ShippedDataCopy::into(dir.path());
    AgreeingInteraction ui;
    DataModule dm(DataFolder(dir.path()), ui);
    {
        ContactTable::Batch batch;
        for (const Contact &c : SyntheticContacts::make(Contacts))
            batch.append(ContactView::of(c));
        dm.contacts.open();
        dm.contacts.suspendListeners();
        dm.contacts.appendBatch(std::move(batch));
        dm.contacts.resumeListeners();
    }
    dm.profile.maxRecords = 500'000;

    std::unique_ptr<FitToRadioDialog> dialog;
    const double open = timed([&] {
        dialog = std::make_unique<FitToRadioDialog>(dm, 2302000);
        dialog->show();
        QCoreApplication::processEvents();
    });
    auto *list = dialog->findChild<QListWidget *>(QStringLiteral("lstFitPriority"));
    auto *figure = dialog->findChild<QLabel *>(QStringLiteral("lbFitFigure"));
    const auto repainted = [&] {
        figure->repaint();
    };
    const double drag = timed([&] {
        list->model()->moveRow(QModelIndex(), list->count() - 2, QModelIndex(), 0); // nearest first
        repainted();
    });
    const double untick = timed([&] {
        list->item(1)->setCheckState(Qt::Unchecked);
        repainted();
    });

    out << "contacts " << Contacts << ", capacity 500000, every offered item ticked\n";
    out << "dialog open (keys and first figure)   " << open << " ms\n";
    out << "figure after a drag                   " << drag << " ms (at most 50)\n";
    out << "figure after an untick                " << untick << " ms (at most 50)\n";
    out << figure->text() << "\n";
    return 0;
}
