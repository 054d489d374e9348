#include "ScriptedInteraction.h"
#include "ShippedDataFolder.h"
#include "core/model/DataModule.h"
#include "gui/mainwindow/MainWindow.h"

#include <QApplication>
#include <QLabel>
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
    QTest::newRow("English") << QByteArray("0") << InterfaceTexts::englishTitle()
                             << QStringLiteral(" Digital Contact List Database");
    QTest::newRow("Czech") << QByteArray("1") << InterfaceTexts::czechTitle() << QString();
}

void TestStart::appliesStoredLanguage()
{
    QFETCH(QByteArray, language);
    QFETCH(QString, title);
    QFETCH(QString, activity);
    ShippedDataFolder dir;
    dir.replace("Config.xml", "<Language>0</Language>", QByteArray("<Language>" + language + "</Language>"));

    ScriptedInteraction ui;
    DataModule dm(DataFolder(dir.path()), ui);
    MainWindow window(dm, ui, QString());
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
