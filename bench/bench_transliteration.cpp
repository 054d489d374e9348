// Prints how fast the output transforms run over 300,000 contacts' names and places (Latin with
// diacritics, Cyrillic, Greek, CJK), the way a CSV writer calls them: every column appended to one reused
// line. Throughput counts the input as the UTF-8 bytes a file of the untransformed texts would hold.
#include "core/csv/OutputTransform.h"
#include "core/csv/Transliteration.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QStringList>
#include <QTextStream>

#include <vector>

namespace {
// Every body that is timed walks the same rows, built once before the first measurement, and
// returns how many UTF-16 units it produced. The throughput of each line therefore rests on one
// shared input size, and the lines can be compared with each other.
constexpr int Contacts = 300000;
constexpr int Rounds = 5;

struct Row
{
    QString name;
    QString city;
    QString state;
    QString country;
};

// The fixed seed makes repeated runs of one build time identical rows, so a changed figure does
// not come from changed texts.
std::vector<Row> makeRows()
{
    static const QStringList first{"Jan",     "Zdeněk",  "Jiří",    "Hans-Jürgen", "Łukasz", "François",
                                   "Олег",    "Юрий",    "Γιώργος", "Ștefan",      "Søren",  "王",
                                   "Michael", "Ľubomír", "Ærling",  "Щербак"};
    static const QStringList last{"Novák",        "Dvořák", "Müller", "Kowalczyk", "Иванов",  "Щукин",
                                  "Παπαδόπουλος", "小明",   "Smith",  "Žižka",     "Gößwein", "Ørsted"};
    static const QStringList cities{"Praha",  "Hradec Králové", "München", "Kraków",
                                    "Москва", "Θεσσαλονίκη",    "北京",    "Denver",
                                    "Košice", "Zürich",         "Łódź",    "Санкт-Петербург"};
    static const QStringList states{"Středočeský kraj",   "Bayern",   "Małopolskie",  "Московская область",
                                    "Κεντρική Μακεδονία", "Colorado", "Košický kraj", "北京市"};
    static const QStringList countries{"Czech Republic", "Germany", "Poland",        "Russian Federation",
                                       "Greece",         "China",   "United States", "Slovakia"};
    QRandomGenerator random(42);
    const auto pick = [&random](const QStringList &list) {
        // The upper bound is exclusive, so a list of 16 gives indexes 0 to 15; the lists must not
        // be empty.
        return list.at(random.bounded(int(list.size())));
    };
    std::vector<Row> rows(Contacts);
    for (Row &row : rows) {
        row.name = pick(first) + u' ' + pick(last);
        row.city = pick(cities);
        row.state = pick(states);
        row.country = pick(countries);
    }
    return rows;
}

// Converts each text only to take its length, outside the timed part. "Zdeněk" is 6 UTF-16 units
// but counts as 7 bytes, because ě takes two.
qint64 utf8Bytes(const std::vector<Row> &rows)
{
    qint64 bytes = 0;
    for (const Row &row : rows)
        for (const QString *text : {&row.name, &row.city, &row.state, &row.country})
            bytes += text->toUtf8().size();
    return bytes;
}

struct Result
{
    double ms = 0;
    // Counted in UTF-16 code units, not bytes. Returning the sum also gives the work a result that
    // is used, so it cannot be optimised away as dead code.
    qint64 outputUnits = 0;
};

// The fastest of a few rounds, so a stray pause of the machine does not count.
template <typename Body>
Result measure(Body body)
{
    Result best;
    for (int round = 0; round < Rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        const qint64 units = body();
        const double ms = timer.nsecsElapsed() / 1e6;
        // The first round is taken unconditionally because best.ms starts at 0, which no measured
        // time could beat. Rounds of 12, 10 and 11 ms leave 10.
        if (round == 0 || ms < best.ms)
            best = Result{ms, units};
    }
    return best;
}

// The total includes the three commas of each row, 900,000 units over 300,000 rows, which
// columnStrings() does not count.
qint64 appendColumns(const std::vector<Row> &rows, const OutputTransform &transform)
{
    qint64 units = 0;
    QString line;
    for (const Row &row : rows) {
        line.truncate(0); // keeps its capacity, as a writer's line buffer does (clear() would free it)
        transform.appendText(line, row.name);
        line += u',';
        // The city alone gets the extra argument, here and in columnStrings(), so both give the
        // transform the same settings for each column.
        transform.appendText(line, row.city, 1);
        line += u',';
        transform.appendText(line, row.state);
        line += u',';
        transform.appendText(line, row.country);
        units += line.size();
    }
    return units;
}

// Asks for a separate text per column instead of filling a shared line, so its time against
// appendColumns() with the same transform shows what the reused buffer saves.
qint64 columnStrings(const std::vector<Row> &rows, const OutputTransform &transform)
{
    qint64 units = 0;
    for (const Row &row : rows)
        units += transform.text(row.name).size() + transform.text(row.city, 1).size() +
                 transform.text(row.state).size() + transform.text(row.country).size();
    return units;
}

// Calls the transliteration directly, without an OutputTransform, so no length limit or diacritics
// setting takes part.
qint64 removeDiacritics(const std::vector<Row> &rows)
{
    qint64 units = 0;
    for (const Row &row : rows)
        units += Transliteration::transliterate(row.name).size() +
                 Transliteration::transliterate(row.city).size() +
                 Transliteration::transliterate(row.state).size() +
                 Transliteration::transliterate(row.country).size();
    return units;
}
} // namespace

int main()
{
    QTextStream out(stdout);
    const std::vector<Row> rows = makeRows();
    const double inputMb = utf8Bytes(rows) / 1e6;
    out << "Output transforms over " << Contacts << " contacts, 4 columns each, "
        << QString::number(inputMb, 'f', 1) << " MB of UTF-8 input (best of " << Rounds << " rounds)\n";

    const auto report = [&](const char *what, const Result &result) {
        // The field width stays in force until it is changed, so it goes back to 0 after the
        // label; otherwise every number and unit after it would be padded to 46 too.
        out << qSetFieldWidth(46) << Qt::left << what << qSetFieldWidth(0)
            << QString::number(result.ms, 'f', 1) << " ms  "
            << QString::number(inputMb / (result.ms / 1e3), 'f', 0) << " MB/s  ("
            << QString::number(result.outputUnits / 1e6, 'f', 1) << " M characters out)\n";
    };
    // The arguments are keep diacritics, limit the length, and the limit, so the 16 given to
    // transliterateOnly comes with limiting switched off.
    const OutputTransform transliterateAndCut(false, true, 16);
    const OutputTransform transliterateOnly(false, false, 16);
    const OutputTransform keepAndCut(true, true, 16);

    report("transliterate + cut 16, appended to a line",
           measure([&] { return appendColumns(rows, transliterateAndCut); }));
    report("transliterate only, appended to a line",
           measure([&] { return appendColumns(rows, transliterateOnly); }));
    report("keep diacritics + cut 16, appended", measure([&] { return appendColumns(rows, keepAndCut); }));
    report("transliterate + cut 16, one string per column",
           measure([&] { return columnStrings(rows, transliterateAndCut); }));
    report("RemoveDiacritics, one string per column", measure([&] { return removeDiacritics(rows); }));
    return 0;
}
