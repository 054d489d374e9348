// Prints the figures of the user list page at the size of the public user list (300,000 users, RadioID-shaped
// from RadioIdFileGenerator): a region filter, the first-name header filter's pop-up, a header filter
// applied, and the way back to the whole list. Each timed step ends with the grid (or the pop-up) painted;
// each figure is the median of five runs, printed beside its target.
#include "RadioIdFileGenerator.h"
#include "core/grid/ColumnFilter.h"
#include "core/grid/ColumnValueCounts.h"
#include "core/grid/ContactGridModel.h"
#include "core/interaction/Interaction.h"
#include "core/model/DataModule.h"
#include "core/model/GroupRule.h"
#include "gui/grid/ColumnFilterPopup.h"
#include "gui/grid/ColumnValueListModel.h"
#include "gui/grid/ContactGrid.h"
#include "gui/mainwindow/MainWindow.h"
#include "gui/userlist/UserListPage.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <functional>

namespace {
// Passed both to the generator and to the table's reserve, so the space set aside matches the file
// that is parsed.
constexpr int Users = 300000;

// No one answers: a benchmark asks nothing, and a message would be a fault.
class SilentInteraction : public Interaction
{
public:
    // Gathers every message shown during the run; main prints them at the end and turns a
    // non-empty list into exit code 1.
    QStringList messages;
    void showMessage(const QString &text, MessageKind) override { messages << text; }
    bool askYesCancel(const QString &) override { return false; }
    bool askYesNo(const QString &) override { return false; }
    // Returns an empty optional rather than an empty text, so the caller can tell that nothing was
    // entered.
    std::optional<QString> inputText(const QString &, const QString &, const QString &) override
    {
        return {};
    }
    QString openFileName(const QString &, const QString &) override { return {}; }
    QString saveFileName(const QString &, const QString &, const QString &) override { return {}; }
    void setBusy(bool) override {}
};

// RADIO_ID,CALLSIGN,FIRST_NAME,LAST_NAME,CITY,STATE,COUNTRY, one user a line, straight into the table.
void loadUsers(ContactTable &table)
{
    const QByteArray file = RadioIdFileGenerator::generate(Users);
    table.clear();
    table.reserve(Users);
    // Holds back the table's notifications until resumeListeners below, so the rows are not
    // announced one by one while they are appended.
    table.suspendListeners();
    const QList<QByteArray> lines = file.split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        // The split knows no quoting, so it relies on fields that contain no comma. Trimming also
        // drops a carriage return, which would otherwise stay at the end of the country.
        const QList<QByteArray> fields = lines.at(i).trimmed().split(',');
        // The text after the last newline is empty and splits into a single field, so it is
        // dropped here. A line whose country is empty still ends in a comma, gives seven fields
        // and is kept.
        if (fields.size() < 7)
            continue;
        Contact c;
        c.id = fields.at(0).toInt();
        // Dereferences the optional ID, so the ID has to be assigned first.
        c.group = GroupRule::fromId(*c.id);
        c.callSign = QString::fromUtf8(fields.at(1));
        c.firstName = QString::fromUtf8(fields.at(2));
        c.lastName = QString::fromUtf8(fields.at(3));
        c.city = QString::fromUtf8(fields.at(4));
        c.state = QString::fromUtf8(fields.at(5));
        c.country = QString::fromUtf8(fields.at(6));
        c.callType = 0;
        c.callAlert = 0;
        (void)table.appendRecord(c);
    }
    table.resumeListeners();
}

// Pending events run first, so that work the last change has posted is done before the repaint and
// counts towards the step being timed.
void paint(QWidget *widget)
{
    QCoreApplication::processEvents();
    widget->repaint();
}

// Runs prepare before each run but outside the timer, so every run starts from the same state. The
// state left behind is that of the last work call, which lets callers read row counts afterwards.
double median(const std::function<void()> &prepare, const std::function<void()> &work)
{
    std::vector<double> runs;
    for (int run = 0; run < 5; ++run) {
        prepare();
        QElapsedTimer timer;
        timer.start();
        work();
        runs.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(runs.begin(), runs.end());
    // With five sorted runs the index is 5 / 2 = 2, the third smallest: 38, 39, 40, 41 and 90 ms
    // give 40, so one slow run does not move the figure.
    return runs[runs.size() / 2];
}

// Stops at the first file that fails. QFile::copy does not overwrite, so the target folder must
// not hold these files yet.
bool copyDataFiles(const QString &to)
{
    for (const char *name : {"Config.xml", "CountryCode.xml", "Languages.xml"}) {
        if (!QFile::copy(QStringLiteral(VELMORA_SOURCE_DATA_DIR "/") + QLatin1String(name),
                         to + u'/' + QLatin1String(name)))
            return false;
    }
    return true;
}
} // namespace

int main(int argc, char **argv)
{
    // Has to be set before QApplication is constructed, which is when the platform plugin is
    // chosen. A value already in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    QTemporaryDir folder;
    if (!folder.isValid() || !copyDataFiles(folder.path()))
        qFatal("cannot copy the data files");

    SilentInteraction ui;
    // The window is declared after the data module, and that after the interaction and the folder,
    // so they are destroyed in reverse and none outlives what it was given.
    DataModule dm(DataFolder(folder.path()), ui);
    MainWindow window(dm, ui, QString());
    window.resize(1393, 721);
    window.show();
    loadUsers(dm.userList);
    window.showUserListPage();
    UserListPage *page = window.userListPage();
    QTableView *view = page->grid()->view();
    paint(view);
    out << dm.userList.count() << " users (RadioID-shaped), median of 5 runs\n";

    constexpr int NoRegion = 1000;
    constexpr int Europe = 1002;
    constexpr int Asia = 1006;
    // Builds a step for median to call later. The tag is captured by value because the parameter
    // is gone by then.
    const auto region = [&](int tag) {
        return [&window, view, tag] {
            window.selectRegionFilter(tag);
            paint(view);
        };
    };
    const auto wholeList = [&] {
        page->clearFilter();
        paint(view);
    };

    const double europe = median(wholeList, region(Europe));
    const int europeCount = page->grid()->model()->rowCount();
    // Europe is selected again before each run; without that, runs two to five would only go from
    // Asia to Asia.
    const double asiaAfterEurope = median(region(Europe), region(Asia));
    const double backToAll = median(region(Europe), region(NoRegion));

    const auto openFirstNames = [&] {
        page->openColumnFilter(ContactField::FirstName);
        // Grabbing renders the pop-up into a pixmap at once, so its painting falls inside the
        // timed step.
        page->columnFilterPopup()->grab();
    };
    const auto closePopup = [&] {
        // The pop-up can be absent, as before the first run.
        if (page->columnFilterPopup())
            page->columnFilterPopup()->close();
        QCoreApplication::processEvents();
    };
    const double popupAll = median(
        [&] {
            closePopup();
            wholeList();
        },
        openFirstNames);
    // Closing happens in the prepare step, so the pop-up of the last run is still open here and
    // its list can be counted.
    const int firstNames = page->columnFilterPopup()->valueList()->valueCount();
    const double popupEurope = median(
        [&] {
            closePopup();
            window.selectRegionFilter(Europe);
            paint(view);
        },
        openFirstNames);
    closePopup();

    // The most frequent first names of Europe, checked in the pop-up's list.
    const QList<ColumnValueCounts::Value> values =
        ColumnValueCounts::compute(dm.userList, ContactField::FirstName);
    QStringList common;
    for (const ColumnValueCounts::Value &value : values) {
        if (value.count > 200)
            common << value.text;
    }
    ColumnFilter names;
    names.setCheckedValues(common);
    ColumnFilter beginsWith;
    beginsWith.setTextCondition(ColumnFilter::TextMatch::BeginsWith, QStringLiteral("ma"));
    const auto headerFilter = [&](const ColumnFilter &filter) {
        return [&, filter] {
            page->setColumnFilter(ContactField::FirstName, filter);
            paint(view);
        };
    };
    const double checklist = median(
        [&] {
            window.selectRegionFilter(Europe);
            paint(view);
        },
        headerFilter(names));
    const int checklistCount = page->grid()->model()->rowCount();
    const double condition = median(wholeList, headerFilter(beginsWith));
    const int conditionCount = page->grid()->model()->rowCount();

    // The label is padded on the right to 52 characters and the time on the left to 7, so 41.27
    // prints as 41.3 after three spaces. The target is text only; nothing compares the time with
    // it.
    out << QStringLiteral("%1  %2 ms  (target <= 50 ms)  %3 users shown\n")
               .arg(QStringLiteral("Region filter Europe on the whole list"), -52)
               .arg(europe, 7, 'f', 1)
               .arg(europeCount);
    out << QStringLiteral("%1  %2 ms  (target <= 50 ms)\n")
               .arg(QStringLiteral("Region Asia after Europe"), -52)
               .arg(asiaAfterEurope, 7, 'f', 1);
    out << QStringLiteral("%1  %2 ms  (target <= 50 ms)\n")
               .arg(QStringLiteral("No region after Europe (whole list again)"), -52)
               .arg(backToAll, 7, 'f', 1);
    out << QStringLiteral("%1  %2 ms  (target <= 200 ms)  %3 distinct names\n")
               .arg(QStringLiteral("First-name filter pop-up, whole list"), -52)
               .arg(popupAll, 7, 'f', 1)
               .arg(firstNames);
    out << QStringLiteral("%1  %2 ms  (target <= 200 ms)\n")
               .arg(QStringLiteral("First-name filter pop-up, Europe"), -52)
               .arg(popupEurope, 7, 'f', 1);
    // The inner arg puts the number of names into the label first, so the padding applies to the
    // finished label.
    out << QStringLiteral("%1  %2 ms  (target <= 90 ms)  %3 users shown\n")
               .arg(QStringLiteral("First names checked (%1 names) within Europe").arg(common.size()), -52)
               .arg(checklist, 7, 'f', 1)
               .arg(checklistCount);
    out << QStringLiteral("%1  %2 ms  (target <= 90 ms)  %3 users shown\n")
               .arg(QStringLiteral("First name begins with \"ma\", whole list"), -52)
               .arg(condition, 7, 'f', 1)
               .arg(conditionCount);
    if (!ui.messages.isEmpty())
        out << "Unexpected messages: " << ui.messages.join(u'\n') << '\n';
    // Only messages make the run fail; a time above its target still returns 0.
    return ui.messages.isEmpty() ? 0 : 1;
}
