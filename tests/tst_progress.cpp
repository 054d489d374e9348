#include "RecordingProgress.h"
#include "core/interaction/NullProgress.h"
#include "core/interaction/Progress.h"
#include "core/interaction/ScopedProgress.h"

#include <QElapsedTimer>
#include <QtTest>

#include <stdexcept>

namespace {

} // namespace

class TestProgress : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void stepIsThrottled_data();
    void stepIsThrottled();
    void letEventsRunRestartsTheInterval();
    void realClockThrottles();
    void scopedProgressEndsOnEveryWayOut_data();
    void scopedProgressEndsOnEveryWayOut();
    void scopedProgressEndsOnce();
};

void TestProgress::stepIsThrottled_data()
{
    QTest::addColumn<int>("steps");
    // The fake clock reads step * numerator / denominator milliseconds.
    QTest::addColumn<int>("numerator");
    QTest::addColumn<int>("denominator");
    QTest::addColumn<int>("pumps");
    QTest::addColumn<qint64>("secondPosition"); // where the second pump happened; -1 for none

    QTest::newRow("clock stands still") << 100000 << 0 << 1 << 1 << qint64(-1);
    QTest::newRow("ten steps a millisecond") << 100000 << 1 << 10 << 304 << qint64(330);
    QTest::newRow("a millisecond a step") << 100000 << 1 << 1 << 3031 << qint64(33);
    QTest::newRow("32 ms a step") << 1000 << 32 << 1 << 500 << qint64(2);
    QTest::newRow("33 ms a step") << 1000 << 33 << 1 << 1000 << qint64(1);
    QTest::newRow("slow exchanges") << 50 << 500 << 1 << 50 << qint64(1);
}

void TestProgress::stepIsThrottled()
{
    QFETCH(int, steps);
    QFETCH(int, numerator);
    QFETCH(int, denominator);
    QFETCH(int, pumps);
    QFETCH(qint64, secondPosition);

    RecordingProgress progress;
    qint64 step = 0;
    progress.setClock([&step, numerator, denominator] { return step * numerator / denominator; });
    progress.begin(QStringLiteral("Loading"), steps);
    for (step = 0; step < steps; ++step)
        progress.step(step);
    progress.end(QStringLiteral("Done"));

    QCOMPARE(progress.pumps, pumps);
    // The gauge moves only when events run, never once per row.
    QCOMPARE(progress.positions.size(), pumps);
    QCOMPARE(progress.positions.value(0, -1), qint64(0));
    QCOMPARE(progress.positions.value(1, -1), secondPosition);
    QCOMPARE(progress.calls, QStringList({QStringLiteral("begin Loading ") + QString::number(steps),
                                          QStringLiteral("end Done")}));
}

void TestProgress::letEventsRunRestartsTheInterval()
{
    RecordingProgress progress;
    qint64 now = 1000;
    progress.setClock([&now] { return now; });

    progress.step(1); // first step: runs at once
    now += 20;
    progress.letEventsRun(); // always runs
    now += 20;
    progress.step(2); // 20 ms after letEventsRun: too early
    now += 13;
    progress.step(3); // 33 ms after it
    now += 1;
    progress.step(4);

    QCOMPARE(progress.pumps, 3);
    QCOMPARE(progress.positions, QList<qint64>({1, 3}));
}

void TestProgress::realClockThrottles()
{
    // A loop that runs a little longer than three intervals of the real clock.
    RecordingProgress progress;
    QElapsedTimer timer;
    timer.start();
    qint64 steps = 0;
    while (timer.elapsed() < 4 * Progress::pumpIntervalMs)
        progress.step(steps++);
    const qint64 elapsed = timer.elapsed();

    const QString figures =
        QStringLiteral("%1 pumps, %2 steps, %3 ms").arg(progress.pumps).arg(steps).arg(elapsed);
    // The first step runs events, and so does one at least an interval later.
    QVERIFY2(progress.pumps >= 2, qPrintable(figures));
    // However fast or slow the machine, no more often than once an interval (one more for the clocks'
    // rounding to whole milliseconds).
    QVERIFY2(progress.pumps <= elapsed / Progress::pumpIntervalMs + 2, qPrintable(figures));
    QVERIFY2(progress.pumps * 100 < steps, qPrintable(figures));
}

void TestProgress::scopedProgressEndsOnEveryWayOut_data()
{
    QTest::addColumn<QString>("wayOut");
    QTest::addColumn<QString>("after");
    QTest::newRow("to the end") << QStringLiteral("end") << QStringLiteral("end Loaded 3 records");
    QTest::newRow("early return") << QStringLiteral("return") << QStringLiteral("end Nothing to read");
    QTest::newRow("exception") << QStringLiteral("throw") << QStringLiteral("end Read failed");
}

void TestProgress::scopedProgressEndsOnEveryWayOut()
{
    QFETCH(QString, wayOut);
    QFETCH(QString, after);

    RecordingProgress progress;
    const auto operation = [&progress, &wayOut] {
        ScopedProgress scope(progress, QStringLiteral("Reading"), 3, QStringLiteral("Read failed"));
        scope->step(0);
        if (wayOut == u"return") {
            scope.setActivityAfter(QStringLiteral("Nothing to read"));
            return;
        }
        if (wayOut == u"throw")
            throw std::runtime_error("broken file");
        scope.setActivityAfter(QStringLiteral("Loaded 3 records"));
    };
    bool thrown = false;
    try {
        operation();
    } catch (const std::runtime_error &) {
        thrown = true;
    }

    QCOMPARE(thrown, wayOut == u"throw");
    QCOMPARE(progress.calls, QStringList({QStringLiteral("begin Reading 3"), after}));
}

void TestProgress::scopedProgressEndsOnce()
{
    RecordingProgress progress;
    {
        ScopedProgress scope(progress, QStringLiteral("Writing"), 10);
        scope.setActivityAfter(QStringLiteral("Written"));
        // Ended before a message box, so the box does not show a locked window.
        scope.end();
        scope.setActivityAfter(QStringLiteral("too late"));
    }
    QCOMPARE(progress.calls,
             QStringList({QStringLiteral("begin Writing 10"), QStringLiteral("end Written")}));

    // The quiet sink takes a whole operation without a window.
    NullProgress quiet;
    {
        ScopedProgress scope(quiet, QStringLiteral("Reading"), 5);
        for (int i = 0; i < 5; ++i)
            scope->step(i);
    }
}

QTEST_GUILESS_MAIN(TestProgress)
#include "tst_progress.moc"
