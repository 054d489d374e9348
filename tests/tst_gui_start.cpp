#include "ScriptedInteraction.h"
#include "app/TDM.h"
#include "app/TFMain.h"

#include <QApplication>
#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>

class TestStart : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void appliesStoredLanguage_data();
    void appliesStoredLanguage();
};

void TestStart::appliesStoredLanguage_data()
{
    QTest::addColumn<QByteArray>("language");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("activity");
    QTest::newRow("English") << QByteArray("0") << Lang::englishTitle()
                             << QStringLiteral(" Digital Contact List Database");
    QTest::newRow("Czech") << QByteArray("1") << Lang::czechTitle() << QString();
}

void TestStart::appliesStoredLanguage()
{
    QFETCH(QByteArray, language);
    QFETCH(QString, title);
    QFETCH(QString, activity);
    QTemporaryDir dir;
    for (const char *name : {"Config.xml", "CountryCode.xml", "Languages.xml"})
        QVERIFY(QFile::copy(QStringLiteral(VELMORA_SOURCE_DATA_DIR "/") + QLatin1String(name),
                            dir.filePath(name)));
    QFile config(dir.filePath("Config.xml"));
    QVERIFY(config.open(QIODevice::ReadWrite));
    QByteArray bytes = config.readAll();
    bytes.replace("<Language>0</Language>", QByteArray("<Language>" + language + "</Language>"));
    config.resize(0);
    config.write(bytes);
    config.close();

    ScriptedInteraction ui;
    TDM dm(DataFolder(dir.path()), ui);
    TFMain window(dm, ui, QString());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.windowTitle(), title);
    QCOMPARE(ui.texts(), QStringList());
    const QLabel *status = window.statusPanel(2);
    QVERIFY(status);
    if (!activity.isEmpty())
        QCOMPARE(status->text(), activity);
    else
        QVERIFY(status->text() != QStringLiteral(" Digital Contact List Database"));
}

QTEST_MAIN(TestStart)
#include "tst_gui_start.moc"
