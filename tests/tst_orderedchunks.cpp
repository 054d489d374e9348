#include "core/parallel/OrderedChunks.h"

#include <QtTest>

#include <atomic>
#include <stdexcept>

namespace {
using Chunks = OrderedChunks<QByteArray>;

QByteArray contentOf(int chunk)
{
    return QByteArray::number(chunk) + ':' + QByteArray(chunk % 50, 'x');
}
} // namespace

class TestOrderedChunks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyPieceOnceInOrder_data();
    void everyPieceOnceInOrder();
    void takeStopsTheRun();
    void failureWhileMakingComesOut_data();
    void failureWhileMakingComesOut();
};

void TestOrderedChunks::everyPieceOnceInOrder_data()
{
    QTest::addColumn<int>("count");
    for (const int count : {0, 1, 2, Chunks::window, Chunks::window + 1, 500})
        QTest::addRow("%d pieces", count) << count;
}

// Pieces come out in order whichever thread made them, each made once, with the helper never more than a
// window ahead of what was taken.
void TestOrderedChunks::everyPieceOnceInOrder()
{
    QFETCH(int, count);

    std::vector<std::atomic<int>> made(static_cast<size_t>(count));
    std::atomic<int> taken{0};
    std::atomic<int> aheadTooFar{0};
    std::atomic<int> wrongContent{0};
    QList<int> order;
    const bool completed = Chunks::run(
        count,
        [&](int worker, int chunk, QByteArray &out) {
            if (worker < 0 || worker >= Chunks::workers)
                qFatal("no such worker");
            if (chunk >= taken.load() + Chunks::window)
                ++aheadTooFar;
            out.resize(0);
            out += contentOf(chunk);
            ++made[size_t(chunk)];
            // Uneven work, so the two threads finish out of order.
            if (chunk % 3 == 0)
                QThread::usleep(50);
        },
        [&](int chunk, QByteArray &piece) {
            if (piece != contentOf(chunk))
                ++wrongContent;
            order << chunk;
            ++taken;
            return true;
        });

    QVERIFY(completed);
    QList<int> expected(count);
    std::iota(expected.begin(), expected.end(), 0);
    QCOMPARE(order, expected);
    for (const std::atomic<int> &times : made)
        QCOMPARE(times.load(), 1);
    QCOMPARE(aheadTooFar.load(), 0);
    QCOMPARE(wrongContent.load(), 0);
}

void TestOrderedChunks::takeStopsTheRun()
{
    std::atomic<int> madeCount{0};
    QList<int> order;
    const bool completed = Chunks::run(
        1000, [&](int, int chunk, QByteArray &out) { out = contentOf(chunk), ++madeCount; },
        [&](int chunk, QByteArray &) {
            order << chunk;
            return chunk != 5;
        });
    QVERIFY(!completed);
    QCOMPARE(order, QList<int>({0, 1, 2, 3, 4, 5}));
    // The helper stops within a window of the last piece taken.
    QVERIFY(madeCount.load() <= 6 + Chunks::window + 1);
}

void TestOrderedChunks::failureWhileMakingComesOut_data()
{
    QTest::addColumn<int>("failing");
    QTest::newRow("first piece") << 0;
    QTest::newRow("a later piece") << 37;
}

// Whichever thread makes the failing piece, the run ends with its exception once the helper has ended, and
// nothing from the failing piece on is taken.
void TestOrderedChunks::failureWhileMakingComesOut()
{
    QFETCH(int, failing);

    QList<int> order;
    bool thrown = false;
    try {
        Chunks::run(
            1000,
            [&](int, int chunk, QByteArray &out) {
                if (chunk == failing)
                    throw std::runtime_error("cannot make it");
                out = contentOf(chunk);
            },
            [&](int chunk, QByteArray &) {
                order << chunk;
                return true;
            });
    } catch (const std::runtime_error &error) {
        thrown = QByteArray(error.what()) == "cannot make it";
    }
    QVERIFY(thrown);
    QVERIFY(order.size() <= failing);
    for (int i = 0; i < order.size(); ++i)
        QCOMPARE(order[i], i);
}

QTEST_APPLESS_MAIN(TestOrderedChunks)
#include "tst_orderedchunks.moc"
