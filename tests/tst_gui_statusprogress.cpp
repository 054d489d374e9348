#include "core/interaction/ScopedProgress.h"
#include "gui/mainwindow/StatusProgress.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

namespace {

// The pieces of the main window that a long operation touches.
struct Window
{
    // Owns the widgets below as their parent, so the plain pointers need no delete. It is declared
    // first because the constructor hands its address to each of them.
    QWidget top;
    QWidget *navBar;
    QWidget *grid;
    QPushButton *import;
    QProgressBar *gauge;
    QLabel *activity;

    Window()
        : navBar(new QWidget(&top)), grid(new QWidget(&top)), import(new QPushButton(&top)),
          gauge(new QProgressBar(&top)),
          activity(new QLabel(QStringLiteral(" Digital Contact List Database"), &top))
    {
        navBar->setObjectName(QStringLiteral("dxNavBar1"));
        grid->setObjectName(QStringLiteral("gridDCL"));
        import->setObjectName(QStringLiteral("btnBMImport"));
        gauge->setObjectName(QStringLiteral("Gauge"));
        auto *layout = new QVBoxLayout(&top);
        // The casts give the list a single element type; a braced list of mixed pointer types
        // cannot be deduced in a range-for.
        for (QWidget *widget : {navBar, grid, static_cast<QWidget *>(import), static_cast<QWidget *>(gauge),
                                static_cast<QWidget *>(activity)})
            layout->addWidget(widget);
        gauge->setFixedWidth(202);
    }
};

Qt::CursorShape overrideShape()
{
    const QCursor *cursor = QGuiApplication::overrideCursor();
    return cursor ? cursor->shape() : Qt::BitmapCursor; // BitmapCursor: no override at all
}

} // namespace

class TestStatusProgress : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void locksAndRestores();
    void nestedOperationsLockOnce();
    void scopedOperationEndsOnEarlyReturn();
    void gaugeFollowsPosition_data();
    void gaugeFollowsPosition();
    void gaugeIsLightGreen();
    void eventsRunDuringTheOperation();
    void windowCannotCloseWhileRunning();
    void destroyedWhileRunningRestores();
    void cancelButtonWhileCancellable_data();
    void cancelButtonWhileCancellable();

private:
    std::unique_ptr<Window> m_window;
    // Holds pointers to widgets of m_window. Being declared after it, it is also destroyed before
    // it.
    std::unique_ptr<StatusProgress> m_progress;
};

void TestStatusProgress::init()
{
    m_window = std::make_unique<Window>();
    m_progress = std::make_unique<StatusProgress>(m_window->gauge, m_window->activity,
                                                  QList<QWidget *>{m_window->navBar, m_window->grid});
    // Added after construction, so the tests cover both ways of naming a widget to lock.
    m_progress->addLockedWidget(m_window->import);
    m_window->top.show();
    QVERIFY(QTest::qWaitForWindowExposed(&m_window->top));
}

void TestStatusProgress::cleanup()
{
    // The progress goes first, while the widgets it may have to unlock still exist. For a test
    // that has already destroyed it, this does nothing.
    m_progress.reset();
    m_window.reset();
    // A test that failed half-way must not leave its cursor to the next one.
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
}

void TestStatusProgress::locksAndRestores()
{
    Window &w = *m_window;
    // Hidden until an operation runs.
    QVERIFY(!w.gauge->isVisible());
    // Tells restoring apart from plain enabling: the lock must remember that this button was off
    // and leave it off at the end, while the bar and the grid come back on.
    w.import->setEnabled(false); // disabled for its own reason

    m_progress->begin(QStringLiteral(" Reading the file"), 250);
    QVERIFY(m_progress->isRunning());
    // Waits rather than checks once, so the gauge may appear with a delay.
    QTRY_VERIFY(w.gauge->isVisible());
    QCOMPARE(w.gauge->maximum(), 250);
    QCOMPARE(w.gauge->value(), 0);
    QCOMPARE(w.activity->text(), QStringLiteral(" Reading the file"));
    QVERIFY(!w.navBar->isEnabled());
    QVERIFY(!w.grid->isEnabled());
    QCOMPARE(overrideShape(), Qt::WaitCursor);

    m_progress->setActivity(QStringLiteral(" Loading records"));
    QCOMPARE(w.activity->text(), QStringLiteral(" Loading records"));
    m_progress->end(QStringLiteral(" Digital Contact List Database"));

    QVERIFY(!m_progress->isRunning());
    QTRY_VERIFY(!w.gauge->isVisible());
    QCOMPARE(w.activity->text(), QStringLiteral(" Digital Contact List Database"));
    QVERIFY(w.navBar->isEnabled());
    QVERIFY(w.grid->isEnabled());
    QVERIFY(!w.import->isEnabled());
    QCOMPARE(overrideShape(), Qt::BitmapCursor);
}

void TestStatusProgress::nestedOperationsLockOnce()
{
    Window &w = *m_window;
    m_progress->begin(QStringLiteral("Writing to the radio"), 1000);
    m_progress->setPosition(400);
    // A second begin() without an end() nests. The gauge and the text now belong to the inner
    // operation, with a scale of 30 in place of 1000.
    m_progress->begin(QStringLiteral("Preparing data"), 30);
    QCOMPARE(w.gauge->maximum(), 30);
    QCOMPARE(w.activity->text(), QStringLiteral("Preparing data"));

    // The text passed to an inner end() is shown as it is; the caller names the outer activity
    // again, whereas the outer scale comes back by itself.
    m_progress->end(QStringLiteral("Writing to the radio"));
    // Still the outer operation: locked, busy, the gauge back on its scale.
    QVERIFY(m_progress->isRunning());
    QVERIFY(!w.navBar->isEnabled());
    // isVisibleTo() asks whether the gauge itself is hidden within its window, so the answer does
    // not depend on the window being on screen.
    QVERIFY(w.gauge->isVisibleTo(&w.top));
    QCOMPARE(w.gauge->maximum(), 1000);
    QCOMPARE(overrideShape(), Qt::WaitCursor);

    m_progress->end(QStringLiteral("Written"));
    QVERIFY(w.navBar->isEnabled());
    QVERIFY(!w.gauge->isVisibleTo(&w.top));
    // One cursor was set, one restored: none is left over.
    QCOMPARE(overrideShape(), Qt::BitmapCursor);

    // An end without a begin changes nothing.
    m_progress->end(QStringLiteral("stray"));
    // The text must still be that of the last real end. A stray call that unlocked or restored a
    // cursor again would upset the balance for later operations.
    QCOMPARE(w.activity->text(), QStringLiteral("Written"));
    QVERIFY(w.navBar->isEnabled());
    QCOMPARE(overrideShape(), Qt::BitmapCursor);
}

void TestStatusProgress::scopedOperationEndsOnEarlyReturn()
{
    Window &w = *m_window;
    const auto importRows = [this](int rows) {
        // The scope begins the operation here and ends it in its destructor, so leaving by any
        // path releases the window. The last text is the one shown after a full run.
        ScopedProgress scope(*m_progress, QStringLiteral(" Importing"), rows, QStringLiteral(" Imported"));
        for (int row = 0; row < rows; ++row) {
            if (row == 3) {
                // Replaces the closing text before the early return. Rows 0, 1 and 2 have been
                // stepped by then, so row index 3 is the fourth.
                scope.setActivityAfter(QStringLiteral(" Import stopped at row 4"));
                return;
            }
            scope->step(row);
        }
    };
    importRows(10);
    QCOMPARE(w.activity->text(), QStringLiteral(" Import stopped at row 4"));
    QVERIFY(!m_progress->isRunning());
    QVERIFY(w.grid->isEnabled());
    QVERIFY(!w.gauge->isVisibleTo(&w.top));
    QCOMPARE(overrideShape(), Qt::BitmapCursor);
}

void TestStatusProgress::gaugeFollowsPosition_data()
{
    QTest::addColumn<qint64>("maximum");
    QTest::addColumn<qint64>("position");
    QTest::addColumn<double>("fraction"); // of the gauge's range

    // The expected fraction is position divided by maximum, held between 0 and 1: 41 of 40 gives 1
    // and -5 gives 0.
    QTest::newRow("rows") << qint64(300000) << qint64(150000) << 0.5;
    QTest::newRow("at the end") << qint64(300000) << qint64(300000) << 1.0;
    QTest::newRow("beyond the end") << qint64(40) << qint64(41) << 1.0;
    QTest::newRow("below zero") << qint64(40) << qint64(-5) << 0.0;
    // QProgressBar counts in int, which ends at 2147483647, so 6000000000 has to be scaled down.
    // The test compares the ratio, 1500000000 / 6000000000 = 0.25, and leaves the scale itself
    // open.
    QTest::newRow("more than an int holds") << qint64(6000000000) << qint64(1500000000) << 0.25;
}

void TestStatusProgress::gaugeFollowsPosition()
{
    QFETCH(qint64, maximum);
    QFETCH(qint64, position);
    QFETCH(double, fraction);

    // A maximum of 0 stands for an unknown length; with 0 as both ends of its range, a
    // QProgressBar shows a busy indicator.
    m_progress->begin(QStringLiteral("Downloading"), 0);
    // An unknown end first; the size arrives later.
    QCOMPARE(m_window->gauge->maximum(), 0);
    m_progress->setMaximum(maximum);
    m_progress->setPosition(position);
    const QProgressBar *gauge = m_window->gauge;
    // Guards the division below and shows that the gauge has left its busy state.
    QVERIFY(gauge->maximum() > 0);
    QCOMPARE(double(gauge->value()) / gauge->maximum(), fraction);
    m_progress->end(QString());
}

void TestStatusProgress::gaugeIsLightGreen()
{
    m_progress->begin(QStringLiteral("Reading"), 10);
    m_progress->setPosition(10);
    QProgressBar *gauge = m_window->gauge;
    // The percentage would be drawn in the middle, right where the pixel is read. The gauge is
    // full, so the filled part reaches that point.
    gauge->setTextVisible(false);
    QTRY_VERIFY(gauge->isVisible());
    const QImage image = gauge->grab().toImage();
    QCOMPARE(image.pixelColor(image.width() / 2, image.height() / 2), StatusProgress::gaugeColor);
    m_progress->end(QString());
}

void TestStatusProgress::eventsRunDuringTheOperation()
{
    int timersRun = 0;
    m_progress->begin(QStringLiteral("Reading"), 3);
    // A zero timer fires when events are next processed, so the counter tells whether a call has
    // let them run.
    QTimer::singleShot(0, this, [&timersRun] { ++timersRun; });
    m_progress->letEventsRun();
    QCOMPARE(timersRun, 1);

    // A loop's steps run them too, though not at every step.
    qint64 now = 0;
    // A clock moved by hand makes the interval exact and independent of the machine's speed.
    m_progress->setClock([&now] { return now; });
    QTimer::singleShot(0, this, [&timersRun] { ++timersRun; });
    // The first step on the new clock runs events at once, with the time still at 0.
    m_progress->step(1);
    QCOMPARE(timersRun, 2);
    QTimer::singleShot(0, this, [&timersRun] { ++timersRun; });
    // One millisecond short of the interval: the step moves on without running events, and the
    // timer stays pending. The next millisecond completes the interval, and step 3 runs it.
    now += Progress::pumpIntervalMs - 1;
    m_progress->step(2);
    QCOMPARE(timersRun, 2);
    now += 1;
    m_progress->step(3);
    QCOMPARE(timersRun, 3);
    // The position follows each step, whether or not events ran at it.
    QCOMPARE(m_window->gauge->value(), 3);
    m_progress->end(QString());
}

void TestStatusProgress::windowCannotCloseWhileRunning()
{
    QWidget &top = m_window->top;
    m_progress->begin(QStringLiteral("Writing"), 5);
    // close() returns false when the close event is refused, so the window stays up until the
    // operation ends.
    QVERIFY(!top.close());
    QVERIFY(top.isVisible());
    m_progress->end(QString());
    QVERIFY(top.close());
    QVERIFY(!top.isVisible());
}

void TestStatusProgress::destroyedWhileRunningRestores()
{
    m_progress->begin(QStringLiteral("Reading"), 5);
    m_progress->begin(QStringLiteral("Reading more"), 5);
    // Destroyed two levels deep with no end() called: the destructor has to undo the whole
    // nesting, including the block on closing that the last line checks.
    m_progress.reset();
    QVERIFY(m_window->navBar->isEnabled());
    QVERIFY(m_window->grid->isEnabled());
    QCOMPARE(overrideShape(), Qt::BitmapCursor);
    QVERIFY(m_window->top.close());
}

void TestStatusProgress::cancelButtonWhileCancellable_data()
{
    QTest::addColumn<bool>("escape");
    QTest::newRow("button") << false;
    QTest::newRow("Escape") << true;
}

void TestStatusProgress::cancelButtonWhileCancellable()
{
    // Any operation that says it can stop gets the button, not only a transfer.
    QFETCH(bool, escape);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), &m_window->top);
    m_progress->setCancelButton(cancel);
    m_window->top.activateWindow();
    // Key presses reach a window's shortcuts only while it is active, so the Escape row depends on
    // this wait.
    QVERIFY(QTest::qWaitForWindowActive(&m_window->top));
    QVERIFY(!cancel->isVisible());

    // Used both before and after cancelling is allowed. Escape is sent each time, but a click
    // needs a visible button, so in the button row the first call does nothing.
    const auto press = [&] {
        if (escape)
            QTest::keyClick(&m_window->top, Qt::Key_Escape);
        else if (cancel->isVisible())
            QTest::mouseClick(cancel, Qt::LeftButton);
    };
    m_progress->begin(QStringLiteral("Downloading"), 100);
    QVERIFY(!cancel->isVisible());
    press();
    // Escape during an operation that cannot stop must not be kept as a request for later.
    QVERIFY(!m_progress->cancelRequested());

    m_progress->setCancellable(true);
    QVERIFY(cancel->isVisible());
    QVERIFY(cancel->isEnabled());
    // The locked controls do not keep Escape from the button.
    QVERIFY(!m_window->grid->isEnabled());
    // Tries to put the focus on a disabled widget, the case in which a key press could get lost.
    m_window->grid->setFocus();
    press();
    QVERIFY(m_progress->cancelRequested());
    // Taken: the button waits, disabled, for the operation to stop.
    QVERIFY(cancel->isVisible());
    QVERIFY(!cancel->isEnabled());

    m_progress->setCancellable(false);
    QVERIFY(!cancel->isVisible());
    // The request outlasts the button, so the operation can still read it after it has stopped
    // being cancellable.
    QVERIFY(m_progress->cancelRequested());
    m_progress->end(QStringLiteral(" Digital Contact List Database"));

    // The next cancellable operation starts without the old request, its button enabled again.
    m_progress->begin(QStringLiteral("Reading"), 0);
    m_progress->setCancellable(true);
    // Checked after both begin() and setCancellable(true), so the test does not say which of the
    // two clears the old request.
    QVERIFY(!m_progress->cancelRequested());
    QVERIFY(cancel->isEnabled());
    m_progress->setCancellable(false);
    m_progress->end(QString());
    QVERIFY(!cancel->isVisible());
}

QTEST_MAIN(TestStatusProgress)
#include "tst_gui_statusprogress.moc"
