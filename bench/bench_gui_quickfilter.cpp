// Prints what a keystroke in the contact list's filter box costs at 1,000,000 contacts (`--contacts N` for
// another size): the text set in the box, the list filtered, the grid painted. Each letter typed on at the
// end narrows the rows that show; beside it stands the same typing with every keystroke filtering the whole
// table afresh, the figure without that narrowing. Backspace widens: the rows each shorter text showed come
// back without a row tested. Measured in ID order and sorted by last name, flat and grouped by group number.
#include "SyntheticContacts.h"
#include "Timed.h"
#include "core/grid/ContactGridModel.h"
#include "core/grid/QuickFilter.h"
#include "core/model/CodeNameTable.h"
#include "core/model/ContactTable.h"
#include "gui/grid/ContactGrid.h"
#include "gui/grid/ContactGridFilter.h"
#include "gui/grid/QuickFilterBar.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QLocale>
#include <QTableView>
#include <QTextStream>
#include <QVBoxLayout>

namespace {
int Contacts = 1000000;

// Lets the box's change arrive and paints the grid's rows once.
void settle(QTableView *view)
{
    QCoreApplication::processEvents();
    view->viewport()->repaint();
}

struct Figures
{
    QList<double> typed;
    QList<double> erased;
};

// Types `word` letter by letter and erases it again; `whole` filters the whole table at every keystroke.
Figures typeAndErase(ContactGrid &grid, QuickFilterBar &bar, const QString &word, bool whole)
{
    Figures figures;
    for (qsizetype length = 1; length <= word.size(); ++length) {
        figures.typed << timed([&] {
            if (whole)
                grid.model()->setRowFilter({});
            bar.textBox()->setText(word.left(length));
            settle(grid.view());
        });
    }
    for (qsizetype length = word.size() - 1; length >= 0; --length) {
        figures.erased << timed([&] {
            bar.textBox()->setText(word.left(length));
            settle(grid.view());
        });
    }
    return figures;
}

QString list(const QList<double> &figures)
{
    QStringList texts;
    for (double ms : figures)
        texts << QString::number(ms, 'f', 1);
    return texts.join(QStringLiteral(", "));
}
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    if (const qsizetype at = app.arguments().indexOf(QStringLiteral("--contacts")); at > 0)
        Contacts = app.arguments().value(at + 1).toInt();
    out << QLocale(QLocale::English).toString(Contacts) << " contacts; ms per keystroke, letter by letter\n";

    CodeNameTable types;
    CodeNameTable alerts;
    for (int code = 0; code < 3; ++code) {
        types.append(code, QStringList{"Private Call", "Group Call", "All Call"}[code]);
        alerts.append(code, QStringList{"None", "Ring", "Online Alert"}[code]);
    }
    ContactTable table(&types, &alerts);
    table.open();
    table.suspendListeners();
    for (const Contact &c : SyntheticContacts::make(Contacts)) {
        if (!table.appendRecord(c))
            qFatal("unexpected duplicate");
    }
    table.resumeListeners();

    QWidget window;
    auto *bar = new QuickFilterBar(&window);
    auto *grid = new ContactGrid(table, nullptr, &window);
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(bar);
    layout->addWidget(grid);
    auto *filter = new ContactGridFilter(grid, {}, &window);
    QObject::connect(bar, &QuickFilterBar::filterChanged, filter, &ContactGridFilter::setQuickFilter);
    window.resize(1300, 700);
    window.show();
    settle(grid->view());

    // A last name's syllables, so that every letter still finds contacts; then a call sign's start and an
    // ID's.
    const QStringList words{QStringLiteral("novák"), QStringLiteral("ok1"), QStringLiteral("2620")};
    struct Arrangement
    {
        const char *name;
        std::optional<ContactField> sort;
        std::optional<ContactField> group;
    };
    const Arrangement arrangements[] = {
        {"ID order", std::nullopt, std::nullopt},
        {"sorted by last name", ContactField::LastName, std::nullopt},
        {"grouped by group number, sorted by last name", ContactField::LastName, ContactField::Group},
    };
    for (const Arrangement &arrangement : arrangements) {
        grid->groupBy(arrangement.group);
        grid->sortBy(arrangement.sort.value_or(ContactField::Id), Qt::AscendingOrder);
        settle(grid->view());
        out << arrangement.name << '\n';
        for (const QString &word : words) {
            const Figures narrowed = typeAndErase(*grid, *bar, word, false);
            const Figures whole = typeAndErase(*grid, *bar, word, true);
            out << "  \"" << word << "\": typing " << list(narrowed.typed) << " (whole table each time "
                << list(whole.typed) << "); erasing " << list(narrowed.erased) << '\n';
            out.flush();
        }
    }
    return 0;
}
