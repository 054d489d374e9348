/*
 * Runs the main window over a list opened from list.csv and checks that undo, save, close and drag
 * and drop keep the contacts, the window's modified mark and the file on disk in step. A test
 * builds a data folder and a Fixture, queues the answers its dialogs will need, then starts
 * commands by action name, by keys or by events. Afterwards it compares the contacts, the record
 * of what was shown to the user and the bytes in the folder. Answers are queued before the command
 * that asks for them, because the question comes up while the command runs.
 */
#include "ScriptedInteraction.h"
#include "ShippedDataFolder.h"
#include "TestFiles.h"
#include "core/csv/CsvFileCommands.h"
#include "core/model/DataModule.h"
#include "gui/grid/ContactGrid.h"
#include "gui/mainwindow/MainWindow.h"

#include <QAction>
#include <QMimeData>
#include <QUrl>
#include <QtTest>

namespace {
// Builds the whole text of a list file, its rows numbered from 1. For the ID 2300001 and the city
// Brno the row is "1","2300001","OK1AB","Jan","Brno","","","","Group Call","Ring" and ends in CR
// LF. Some tests compare a file byte for byte with this text, so the byte order mark and the line
// ends count too.
QByteArray atFile(const QList<qint32> &ids, const char *city)
{
    QByteArray file = "\xEF\xBB\xBF\"No.\",\"Radio ID\",\"Callsign\",\"Name\",\"City\",\"State\",\"Country\","
                      "\"Remarks\",\"Call Type\",\"Call Alert\"\r\n";
    for (int i = 0; i < ids.size(); ++i)
        file += "\"" + QByteArray::number(i + 1) + "\",\"" + QByteArray::number(ids[i]) +
                "\",\"OK1AB\",\"Jan\",\"" + city + "\",\"\",\"\",\"\",\"Group Call\",\"Ring\"\r\n";
    return file;
}

// The window over a list opened from list.csv at start.
struct Fixture
{
    // The comma expression writes list.csv first and then yields its path, so the file exists when
    // the window is given that path. Members are initialized in the order of their declaration,
    // which is why path and ui stand before dm, and dm before window.
    explicit Fixture(ShippedDataFolder &dir)
        : path((dir.write("list.csv", atFile({2300001, 2300002, 2300003}, "Brno")), dir.file("list.csv"))),
          dm(DataFolder(dir.path()), ui), window(dm, ui, path)
    {
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_COMPARE(dm.contacts.count(), 3);
        // A fixed day makes the proposed file name predictable: the tests expect
        // D878UV-2027-01-04.csv whatever the date of the run.
        window.csvCommands().today = [] {
            return QDate(2027, 1, 4);
        };
    }
    // Where the list is taken to come from: 0 list.csv (as opened), 1 no file, 2 a file of another radio.
    void takeListFrom(int source)
    {
        // Source 0 needs no step. Source 2 changes the family of the source already recorded, so
        // it relies on the constructor having waited until list.csv was loaded.
        if (source == 1)
            window.csvCommands().sourceFile.reset();
        else if (source == 2)
            window.csvCommands().sourceFile->family = CsvFamily::RT4D;
    }
    QAction *action(const char *name) const { return window.findChild<QAction *>(QLatin1String(name)); }
    void trigger(const char *name)
    {
        QAction *found = action(name);
        QVERIFY2(found, name);
        found->trigger();
    }
    QString path;
    ScriptedInteraction ui;
    DataModule dm;
    MainWindow window;
};

void dropOn(QWidget &window, const QString &path, bool expectAccepted)
{
    // Both events point to this object, which outlives them because sendEvent returns after
    // delivery. The drop is sent even when the enter event was refused, so a test can also see
    // that a refused file changes nothing.
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(path)});
    QDragEnterEvent enter(QPoint(200, 200), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &enter);
    QCOMPARE(enter.isAccepted(), expectAccepted);
    QDropEvent drop(QPointF(200, 200), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &drop);
}
} // namespace

class TestGuiDocument : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void undoBackToTheFileClosesWithoutQuestion();
    void saveWritesIntoTheFileItCameFrom();
    void closeQuestionSavesAsSaveDoes_data();
    void closeQuestionSavesAsSaveDoes();
    void saveAsProposesProfileAndDate_data();
    void saveAsProposesProfileAndDate();
    void droppedFileOpensAsOpenDoes();
    void aCommandUndoesOnlyItsOwnChange();
};

void TestGuiDocument::undoBackToTheFileClosesWithoutQuestion()
{
    ShippedDataFolder dir;
    Fixture f(dir);
    // The [*] is Qt's placeholder for the modified mark. windowTitle() returns it as written, so
    // the title compares equal whether or not the list is modified, and the mark needs its own
    // check.
    const QString title = QStringLiteral("list.csv[*] - ") + InterfaceTexts::englishTitle();
    QCOMPARE(f.window.windowTitle(), title);
    QVERIFY(!f.window.isWindowModified());
    // Even the list opened at start can be put back to the empty one.
    QCOMPARE(f.action("actEditUndo")->text(), QStringLiteral("Undo Open csv File"));
    QCOMPARE(f.action("actEditRedo")->text(), QStringLiteral("Redo"));
    QVERIFY(!f.action("actEditRedo")->isEnabled());

    // The first and third contacts are changed, rows 0 and 2. The undo is then checked on row 0
    // and the redo on row 2, so both ends of the step are seen.
    f.window.contactGrid()->selectIds({2300001, 2300003});
    f.ui.inputAnswers.enqueue(QStringLiteral("Olomouc"));
    f.ui.yesAnswers.enqueue(true);
    f.trigger("actDclBulkEditCity");
    QTRY_COMPARE(f.dm.contacts.record(0).city, QStringLiteral("Olomouc"));
    QTRY_VERIFY(f.window.isWindowModified());
    QCOMPARE(f.action("actEditUndo")->text(), QStringLiteral("Undo bulk write of City on 2 contacts"));

    // The keys reach the action: no other command of the window holds them.
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    QTest::keySequence(&f.window, QKeySequence(QKeySequence::Undo));
    QTRY_COMPARE(f.dm.contacts.record(0).city, QStringLiteral("Brno"));
    QVERIFY(!f.window.isWindowModified());
    QCOMPARE(f.action("actEditRedo")->text(), QStringLiteral("Redo bulk write of City on 2 contacts"));
    f.trigger("actEditRedo");
    QTRY_COMPARE(f.dm.contacts.record(2).city, QStringLiteral("Olomouc"));
    QVERIFY(f.window.isWindowModified());
    f.trigger("actEditUndo");
    QTRY_VERIFY(!f.window.isWindowModified());

    // The texts follow the language.
    f.window.setLanguage(1);
    QCOMPARE(f.action("actEditRedo")->text(),
             QStringLiteral(u"Znovu: hromadný zápis do sloupce Město u 2 kontaktů"));
    f.window.setLanguage(0);

    // Earlier questions are dropped from the record, so the empty list below speaks of the close
    // alone. A step still waiting to be redone does not count as a change.
    f.ui.shown.clear();
    QVERIFY(f.window.close());
    QCOMPARE(f.ui.texts(), QStringList());
}

void TestGuiDocument::saveWritesIntoTheFileItCameFrom()
{
    ShippedDataFolder dir;
    Fixture f(dir);
    f.window.contactGrid()->selectIds({2300002});
    f.ui.yesAnswers.enqueue(true);
    f.trigger("actDclDelSelRec");
    QTRY_COMPARE(f.dm.contacts.count(), 2);
    QTRY_VERIFY(f.window.isWindowModified());

    f.ui.shown.clear();
    // Ctrl+S, which "Save as csv File" no longer holds.
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    QTest::keySequence(&f.window, QKeySequence(QKeySequence::Save));
    QTRY_VERIFY(!f.window.isWindowModified());
    QCOMPARE(f.ui.texts(), QStringList());
    const QByteArray saved = TestFiles::read(f.path);
    QVERIFY(saved.contains("2300001") && saved.contains("2300003"));
    QVERIFY(!saved.contains("2300002"));

    // Saving kept the step: undoing it leaves the list unlike its file again.
    f.trigger("actEditUndo");
    QTRY_COMPARE(f.dm.contacts.count(), 3);
    QVERIFY(f.window.isWindowModified());
    QVERIFY(f.dm.contactsModified());
    // Leaves an answer ready in case the window, still modified, asks about saving while the test
    // ends.
    f.ui.saveChoices.enqueue(Interaction::SaveChoice::Discard);
}

void TestGuiDocument::closeQuestionSavesAsSaveDoes_data()
{
    QTest::addColumn<bool>("byQuitKeys"); // Ctrl+Q rather than the title bar's button
    QTest::addColumn<int>("source"); // 0: list.csv, 1: no file, 2: another radio's file, 3: list.csv a folder
    QTest::addColumn<QString>("saveAs"); // the Save As dialog's answer; empty cancels it
    QTest::addColumn<bool>("closes");
    QTest::newRow("close, into its file") << false << 0 << "" << true;
    QTest::newRow("Ctrl+Q, into its file") << true << 0 << "" << true;
    QTest::newRow("close, no file, saved as") << false << 1 << "other.csv" << true;
    QTest::newRow("Ctrl+Q, another radio's file, dialog cancelled") << true << 2 << "" << false;
    QTest::newRow("close, its file cannot be written") << false << 3 << "" << false;
}

void TestGuiDocument::closeQuestionSavesAsSaveDoes()
{
    QFETCH(bool, byQuitKeys);
    QFETCH(int, source);
    QFETCH(QString, saveAs);
    QFETCH(bool, closes);
    ShippedDataFolder dir;
    Fixture f(dir);
    f.takeListFrom(source);
    f.window.contactGrid()->selectIds({2300002});
    f.ui.yesAnswers.enqueue(true);
    f.trigger("actDclDelSelRec");
    QTRY_COMPARE(f.dm.contacts.count(), 2);
    QTRY_VERIFY(f.window.isWindowModified());
    // A folder of the same name takes the place of the file after the list was loaded, so the list
    // still counts as coming from list.csv but the save into it must fail.
    if (source == 3) {
        QVERIFY(QFile::remove(f.path));
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("list.csv")));
    }

    f.ui.shown.clear();
    f.ui.saveChoices.enqueue(Interaction::SaveChoice::Save);
    // An empty answer stands for a cancelled dialog. Where the list is saved into its own file, no
    // file dialog is expected and this answer stays in the queue.
    f.ui.fileAnswers.enqueue(saveAs.isEmpty() ? QString() : dir.file(saveAs));
    if (byQuitKeys) {
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        QTest::keySequence(&f.window, QKeySequence(QStringLiteral("Ctrl+Q")));
    } else {
        QCOMPARE(f.window.close(), closes);
    }
    // The keys give no return value as close() does, so the window's visibility is what tells the
    // outcome for both ways of closing.
    QTRY_COMPARE(f.window.isVisible(), !closes);
    QCOMPARE(f.ui.shown.first().kind, ScriptedInteraction::Shown::Kind::SaveDiscardCancel);
    // The dialog only where File -> Save shows it too, with the same proposal.
    const bool ownFile = source == 0 || source == 3;
    // One entry means the question alone, as when the list goes into its own file. The second
    // entry is the Save As dialog for sources 1 and 2, and for source 3 what is shown once the
    // write has failed.
    QCOMPARE(f.ui.shown.size(), ownFile && closes ? 1 : 2);
    if (!ownFile) {
        QCOMPARE(f.ui.shown.at(1).kind, ScriptedInteraction::Shown::Kind::SaveFile);
        QCOMPARE(f.ui.shown.at(1).detail, QStringLiteral("D878UV-2027-01-04.csv"));
    }
    const QString written = saveAs.isEmpty() ? f.path : dir.file(saveAs);
    if (closes) {
        const QByteArray saved = TestFiles::read(written);
        QVERIFY(saved.contains("2300003") && !saved.contains("2300002"));
    } else {
        // Nothing lost: the list and its mark stay, and a file the save did not reach is untouched.
        QCOMPARE(f.dm.contacts.count(), 2);
        QVERIFY(f.window.isWindowModified());
        // Source 3 has a folder at this path, so there is no file to compare. For source 2 the
        // file must still hold all three contacts although the list is down to two.
        if (source == 2)
            QCOMPARE(TestFiles::read(f.path), atFile({2300001, 2300002, 2300003}, "Brno"));
        f.ui.saveChoices.enqueue(Interaction::SaveChoice::Discard);
    }
}

void TestGuiDocument::saveAsProposesProfileAndDate_data()
{
    QTest::addColumn<QByteArray>("action");
    QTest::addColumn<int>("source"); // 0: list.csv, 1: no file, 2: list.csv taken as another radio's file
    // Save As asks for a name even when the list has a file of its own. The other two rows reach
    // the same dialog through Save, because there is no file that the list could go back into.
    QTest::newRow("Save As") << QByteArray("actFileSaveAs") << 0;
    QTest::newRow("Save of a list from no file") << QByteArray("actFileSave") << 1;
    QTest::newRow("Save of a list from another radio's file") << QByteArray("actFileSave") << 2;
}

void TestGuiDocument::saveAsProposesProfileAndDate()
{
    QFETCH(QByteArray, action);
    QFETCH(int, source);
    ShippedDataFolder dir;
    Fixture f(dir);
    f.takeListFrom(source);
    f.ui.shown.clear();
    f.ui.fileAnswers.enqueue(dir.file("other.csv"));
    f.trigger(action.constData());
    QTRY_VERIFY(QFile::exists(dir.file("other.csv")));
    QCOMPARE(f.ui.shown.size(), 1);
    QCOMPARE(f.ui.shown.first().kind, ScriptedInteraction::Shown::Kind::SaveFile);
    QCOMPARE(f.ui.shown.first().detail, QStringLiteral("D878UV-2027-01-04.csv"));
    QCOMPARE(TestFiles::read(f.path), atFile({2300001, 2300002, 2300003}, "Brno"));
    // The list now belongs to the new file.
    QCOMPARE(f.window.windowTitle(), QStringLiteral("other.csv[*] - ") + InterfaceTexts::englishTitle());
}

void TestGuiDocument::droppedFileOpensAsOpenDoes()
{
    ShippedDataFolder dir;
    Fixture f(dir);
    // The refused file comes first, while the list still has its three contacts, so a drop that
    // got through would show in the count.
    dir.write("notes.txt", "not a list");
    dropOn(f.window, dir.file("notes.txt"), false);
    QCOMPARE(f.dm.contacts.count(), 3);

    // Four contacts against the three of list.csv let the count alone tell which of the two lists
    // is loaded, both after the drop and after its undo.
    dir.write("dropped.csv", atFile({2400001, 2400002, 2400003, 2400004}, "Praha"));
    f.ui.shown.clear();
    f.ui.yesAnswers.enqueue(true);
    dropOn(f.window, dir.file("dropped.csv"), true);
    QTRY_COMPARE(f.dm.contacts.count(), 4);
    QCOMPARE(f.ui.texts(), QStringList{f.dm.texts.replaceListQuestion});
    QCOMPARE(f.window.windowTitle(), QStringLiteral("dropped.csv[*] - ") + InterfaceTexts::englishTitle());
    QVERIFY(!f.window.isWindowModified());
    QCOMPARE(f.action("actEditUndo")->text(), QStringLiteral("Undo Open csv File"));

    f.trigger("actEditUndo");
    QTRY_COMPARE(f.dm.contacts.count(), 3);
    QCOMPARE(f.dm.contacts.record(0).city, QStringLiteral("Brno"));
    // The list is list.csv's again: Save writes it there, never into the file whose opening was undone.
    QCOMPARE(f.window.windowTitle(), QStringLiteral("list.csv[*] - ") + InterfaceTexts::englishTitle());
    // The contacts are those of list.csv again, yet the list counts as modified after this undo,
    // and the save that follows clears the mark.
    QVERIFY(f.window.isWindowModified());
    f.trigger("actFileSave");
    QTRY_VERIFY(!f.window.isWindowModified());
    QVERIFY(TestFiles::read(dir.file("dropped.csv")).contains("2400004"));
    QVERIFY(TestFiles::read(f.path).contains("2300003"));
    f.ui.saveChoices.enqueue(Interaction::SaveChoice::Discard);
}

void TestGuiDocument::aCommandUndoesOnlyItsOwnChange()
{
    ShippedDataFolder dir;
    Fixture f(dir);
    // A change made outside the window's commands (as an import's page does) must not join the next step.
    Contact added;
    added.id = 2300009;
    QVERIFY(f.dm.contacts.appendRecord(added));
    f.window.contactGrid()->selectIds({2300001, 2300002});
    f.ui.yesAnswers.enqueue(true);
    f.trigger("actDclDelSelRec");
    QTRY_COMPARE(f.dm.contacts.count(), 2);
    QCOMPARE(f.action("actEditUndo")->text(), QStringLiteral("Undo delete of 2 contacts"));
    f.trigger("actEditUndo");
    // Four is the three contacts of the file plus the one added by hand. Had the addition joined
    // the delete's step, the undo would go back to three and 2300009 would be gone.
    QTRY_COMPARE(f.dm.contacts.count(), 4);
    QVERIFY(f.dm.contacts.locate(2300009));
    // The grid shows the contacts put back, the first of them current.
    QTRY_COMPARE(f.window.contactGrid()->currentId(), std::optional<qint32>(2300001));
    f.ui.saveChoices.enqueue(Interaction::SaveChoice::Discard);
}

QTEST_MAIN(TestGuiDocument)
#include "tst_gui_document.moc"
