// Prints the figures of the editing commands over the size of the public user list (300,000 contacts), run
// through the main window's own commands with every row selected: a bulk write of one column, then the
// deletion of the selection; after each deletion and scattered bulk write, its Undo and Redo. Each timed step
// ends with the window's pending events handled (the grid reset and repainted). "Longest pause" is the
// longest time the window's event loop did not run during the step, which is what the user feels as a frozen
// window.
#include "AgreeingInteraction.h"

#include "core/grid/ContactGridModel.h"
#include "core/interaction/Interaction.h"
#include "core/model/DataModule.h"
#include "core/model/GroupRule.h"
#include "gui/grid/ContactGrid.h"
#include "gui/mainwindow/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

namespace {
// 300,000 unless `--contacts N` is given.
int Contacts = 300000;

// Measures the longest stretch without a turn of the event loop.
class Heartbeat
{
public:
    Heartbeat()
    {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout,
                         [this] { m_longest = std::max(m_longest, m_clock.restart()); });
    }
    void start()
    {
        m_longest = 0;
        m_clock.start();
        m_timer.start();
    }
    qint64 stop()
    {
        m_timer.stop();
        return std::max(m_longest, m_clock.elapsed());
    }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_longest = 0;
};

void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

void trigger(MainWindow &window, const char *command)
{
    window.findChild<QAction *>(QLatin1String(command))->trigger();
}

struct Timing
{
    qint64 elapsed = 0; // ms until the command's work has settled
    qint64 pause = 0;   // the longest stretch the event loop did not run
};

// Runs a window command to its end.
Timing timedCommand(MainWindow &window, const char *command)
{
    Heartbeat heartbeat;
    QElapsedTimer timer;
    heartbeat.start();
    timer.start();
    trigger(window, command);
    settle();
    Timing timing;
    timing.elapsed = timer.elapsed();
    timing.pause = heartbeat.stop();
    return timing;
}
// Undoes the last command and does it again, the grid following each time.
void undoAndRedo(MainWindow &window, QTextStream &out, const ContactTable &table)
{
    for (const char *command : {"actEditUndo", "actEditRedo"}) {
        const QString text = window.findChild<QAction *>(QLatin1String(command))->text();
        const Timing timing = timedCommand(window, command);
        out << "  " << text << ": " << timing.elapsed << " ms (longest pause " << timing.pause << " ms); "
            << table.count() << " contacts\n";
    }
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTextStream out(stdout);
    if (const qsizetype at = app.arguments().indexOf(QStringLiteral("--contacts")); at > 0)
        Contacts = app.arguments().value(at + 1).toInt();

    QTemporaryDir dir;
    for (const char *name : {"Config.xml", "CountryCode.xml", "Languages.xml"}) {
        QFile::copy(QCoreApplication::applicationDirPath() + u'/' + QLatin1String(name),
                    dir.filePath(QLatin1String(name)));
        QFile(dir.filePath(QLatin1String(name))).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
    AgreeingInteraction ui;
    DataModule dm(DataFolder(dir.path()), ui);
    MainWindow window(dm, ui, {});
    window.show();
    settle();

    ContactTable &table = dm.contacts;
    table.suspendListeners();
    for (int i = 0; i < Contacts; ++i) {
        Contact c;
        c.id = 2300000 + i * 3;
        c.group = GroupRule::fromId(*c.id);
        c.firstName = QStringLiteral("Name %1").arg(i % 977);
        c.city = QStringLiteral("City %1").arg(i % 211);
        c.callType = 0;
        c.callAlert = 0;
        (void)table.appendRecord(c);
    }
    table.resumeListeners();
    settle();

    ContactGrid *grid = window.contactGrid();
    const qint32 currentId = 2300000 + 1000 * 3;
    grid->setCurrentId(currentId);
    QElapsedTimer timer;
    timer.start();
    grid->view()->selectAll();
    settle();
    out << "select all " << Contacts << " rows: " << timer.elapsed() << " ms\n";
    timer.restart();
    const qsizetype selected = grid->selectedIds().size();
    out << "collect the IDs of " << selected << " selected rows: " << timer.elapsed() << " ms\n";

    Timing timing = timedCommand(window, "actDclBulkEditRemarks");
    int written = 0;
    for (int row = 0; row < table.count(); ++row)
        written += table.value(row, ContactField::Remarks).toString() == QLatin1String("checked by the club");
    out << "bulk write of Remarks over " << selected << " selected: " << timing.elapsed
        << " ms (longest pause " << timing.pause << " ms); " << written << " written, "
        << grid->selectedIds().size() << " still selected, current " << grid->currentId().value_or(-1)
        << "\n";

    timing = timedCommand(window, "actDclDelSelRec");
    out << "delete " << selected << " selected of " << Contacts << ": " << timing.elapsed
        << " ms (longest pause " << timing.pause << " ms); " << table.count() << " left\n";
    undoAndRedo(window, out, table);
    const bool allGone = table.count() == 0;

    // A scattered selection (every other contact of a fresh list) is many separate ranges for the view.
    table.suspendListeners();
    ContactIds everyOther;
    for (int i = 0; i < Contacts; ++i) {
        Contact c;
        c.id = 2300000 + i;
        (void)table.appendRecord(c);
        if (i % 2 == 0)
            everyOther << c.id;
    }
    table.resumeListeners();
    settle();
    timer.restart();
    grid->selectIds(everyOther);
    settle();
    out << "select every other row (" << everyOther.size() << " rows): " << timer.elapsed() << " ms\n";
    // Each repaint of the rows shown has to find out which of them are selected.
    timer.restart();
    for (int page = 0; page < 20; ++page) {
        grid->view()->verticalScrollBar()->setValue(page * 50);
        grid->view()->viewport()->repaint();
    }
    out << "scroll and repaint with them selected: " << double(timer.elapsed()) / 20 << " ms a page\n";
    timing = timedCommand(window, "actDclBulkEditCity");
    out << "bulk write of City over " << everyOther.size() << " scattered rows: " << timing.elapsed
        << " ms (longest pause " << timing.pause << " ms); " << grid->selectedIds().size()
        << " still selected\n";
    undoAndRedo(window, out, table);
    timing = timedCommand(window, "actDclDelSelRec");
    out << "delete " << everyOther.size() << " scattered rows of " << Contacts << ": " << timing.elapsed
        << " ms (longest pause " << timing.pause << " ms); " << table.count() << " left\n";
    undoAndRedo(window, out, table);
    const bool scatteredOk = table.count() == Contacts - everyOther.size();
    table.clear();

    if (!ui.messages.isEmpty())
        out << "messages: " << ui.messages.join(QStringLiteral(" | ")) << "\n";
    out.flush();
    // The list is empty, so closing asks nothing.
    window.close();
    return written == Contacts && allGone && scatteredOk ? 0 : 1;
}
