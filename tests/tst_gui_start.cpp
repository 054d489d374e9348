#include "ScriptedInteraction.h"
#include "ShippedDataFolder.h"
#include "core/model/DataModule.h"
#include "gui/mainwindow/ApplicationIdentity.h"
#include "gui/mainwindow/MainWindow.h"

#include <QApplication>
#include <QLabel>
#include <QWindow>
#include <QtTest>

namespace {
// The title that Qt's X11 and Windows platform windows hand to the window system: the window's own title,
// then a separator and the application display name when one has been set and the title does not already
// end with it.
QString platformTitle(const QString &title)
{
    // applicationDisplayName() falls back to the application name when none has been set, while one that
    // has been set stays when the application name changes; that tells the two apart.
    const QString name = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName(name + QStringLiteral(" probe"));
    const QString displayName = QGuiApplication::applicationDisplayName();
    const bool displayNameSet = displayName != QCoreApplication::applicationName();
    QCoreApplication::setApplicationName(name);
    if (!displayNameSet || title.endsWith(displayName))
        return title;
    return title + QStringLiteral(" \u2014 ") + displayName;
}
} // namespace

class TestStart : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void appliesStoredLanguage_data();
    void appliesStoredLanguage();
    void titleAsTheWindowSystemGetsIt_data();
    void titleAsTheWindowSystemGetsIt();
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
    const QLabel *status = window.statusPanel(MainWindow::StatusPanel::Activity);
    QVERIFY(status);
    if (!activity.isEmpty())
        QCOMPARE(status->text(), activity);
    else
        QVERIFY(status->text() != QStringLiteral(" Digital Contact List Database"));
}

void TestStart::titleAsTheWindowSystemGetsIt_data()
{
    appliesStoredLanguage_data();
}

void TestStart::titleAsTheWindowSystemGetsIt()
{
    QFETCH(QByteArray, language);
    QFETCH(QString, title);
    // As the program sets itself up before its window.
    ApplicationIdentity::apply();
    ShippedDataFolder dir;
    dir.replace("Config.xml", "<Language>0</Language>", QByteArray("<Language>" + language + "</Language>"));

    ScriptedInteraction ui;
    DataModule dm(DataFolder(dir.path()), ui);
    MainWindow window(dm, ui, QString());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(dm.texts.mainWindowTitle, title);
    QCOMPARE(window.windowTitle(), title);
    QVERIFY(window.windowHandle());
    QCOMPARE(window.windowHandle()->title(), title);
    QCOMPARE(platformTitle(window.windowHandle()->title()), title);
    // Message boxes are still titled with the program's name.
    QCOMPARE(QGuiApplication::applicationDisplayName(), QStringLiteral("Velmora"));
    QCOMPARE(QCoreApplication::applicationVersion(), QStringLiteral(VELMORA_VERSION));
}

QTEST_MAIN(TestStart)
#include "tst_gui_start.moc"
