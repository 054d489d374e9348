#include "CliApp.h"

#include <QtTest>

class TestCli : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void exitCodesAndOutput_data();
    void exitCodesAndOutput();
};

void TestCli::exitCodesAndOutput_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("stdoutStart");
    QTest::addColumn<QString>("stderrStart");
    QTest::newRow("version") << QStringList{"--version"} << 0 << "velmora-cli 1.0.4\n"
                             << "";
    QTest::newRow("help") << QStringList{"--help"} << 0 << "Usage: velmora-cli"
                          << "";
    QTest::newRow("no arguments") << QStringList{} << 2 << "Usage: velmora-cli"
                                  << "";
    QTest::newRow("unknown command") << QStringList{"frobnicate"} << 2 << ""
                                     << "velmora-cli: unknown command or option: frobnicate";
}

void TestCli::exitCodesAndOutput()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, stdoutStart);
    QFETCH(QString, stderrStart);
    QString outText;
    QString errText;
    QTextStream out(&outText);
    QTextStream err(&errText);
    QCOMPARE(CliApp(out, err).run(QStringList{"velmora-cli"} + arguments), exitCode);
    out.flush();
    err.flush();
    QCOMPARE(outText.left(stdoutStart.size()), stdoutStart);
    QCOMPARE(errText.left(stderrStart.size()), stderrStart);
    if (stdoutStart.isEmpty())
        QVERIFY(outText.isEmpty());
}

QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
