// How the program writes a file it makes (the CSV files and the image printout): a file replaced only once
// whole, a device or a pipe written in place, and what stands in the way found before anything is written.
#include "FileNodes.h"
#include "TestFiles.h"

#include "core/files/FileWrite.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>

Q_DECLARE_METATYPE(FileProblem)

class TestFileWrite : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void writesOrRefuses_data();
    void writesOrRefuses();
    void pipeIsWrittenInPlace();
    void failureOfAnyDevice();
};

void TestFileWrite::writesOrRefuses_data()
{
    QTest::addColumn<QString>("target"); // what stands at the path before the write
    QTest::addColumn<bool>("writerFails");
    QTest::addColumn<FileProblem>("problem");
    QTest::addColumn<bool>("written"); // whether the writer was given a device
    QTest::addColumn<QByteArray>("after");
    QTest::newRow("new file") << "none" << false << FileProblem::None << true << QByteArray("new");
    QTest::newRow("earlier file replaced")
        << "file" << false << FileProblem::None << true << QByteArray("new");
    QTest::newRow("failed write keeps the earlier file")
        << "file" << true << FileProblem::DiskFull << true << QByteArray("old");
    QTest::newRow("failed write leaves no file")
        << "none" << true << FileProblem::DiskFull << true << QByteArray();
    QTest::newRow("write-protected file")
        << "protected" << false << FileProblem::WriteProtected << false << QByteArray("old");
    QTest::newRow("folder") << "folder" << false << FileProblem::Folder << false << QByteArray();
    QTest::newRow("missing folder") << "missing folder" << false << FileProblem::MissingFolder << false
                                    << QByteArray();
}

void TestFileWrite::writesOrRefuses()
{
    QFETCH(QString, target);
    QFETCH(bool, writerFails);
    QFETCH(FileProblem, problem);
    QFETCH(bool, written);
    QFETCH(QByteArray, after);
    QTemporaryDir dir;
    QString path = dir.filePath("out.txt");
    if (target == u"file" || target == u"protected")
        QVERIFY(TestFiles::write(path, "old"));
    if (target == u"protected")
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    if (target == u"folder")
        QVERIFY(QDir(dir.path()).mkdir("out.txt"));
    if (target == u"missing folder")
        path = dir.filePath("nowhere/out.txt");

    int calls = 0;
    const FileFailure failure = FileWrite::toPath(path, [&](QIODevice &out) {
        ++calls;
        out.write("new");
        return writerFails ? FileFailure{FileProblem::DiskFull, QStringLiteral("No space left on device")}
                           : FileFailure{};
    });
    QCOMPARE(failure.problem, problem);
    QCOMPARE(calls, written ? 1 : 0);
    // What a write finds in its way is found as well before there is anything to write.
    QCOMPARE(FileWrite::problemBefore(path).problem, written ? FileProblem::None : problem);
    if (target == u"folder" || target == u"missing folder")
        return;
    QCOMPARE(QFile::exists(path), !after.isEmpty());
    if (!after.isEmpty())
        QCOMPARE(TestFiles::read(path), after);
    // No temporary file is left beside it, whatever the outcome.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), after.isEmpty() ? 0 : 1);
}

void TestFileWrite::pipeIsWrittenInPlace()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("pipe");
    QVERIFY(FileNodes::makeFifo(path));
    FifoReader reader(path);
    QVERIFY(reader.isOpen());
    const FileFailure failure = FileWrite::toPath(path, [](QIODevice &out) {
        return out.write("new") == 3 ? FileFailure{} : FileFailure{FileProblem::Other, {}};
    });
    QCOMPARE(failure.problem, FileProblem::None);
    // A temporary file renamed over it would have left a regular file.
    QVERIFY(FileNodes::isFifo(path));
    QCOMPARE(reader.readAvailable(), QByteArray("new"));
}

void TestFileWrite::failureOfAnyDevice()
{
    QBuffer closed;
    QCOMPARE(FileProblems::ofDevice(closed, ENOSPC).problem, FileProblem::DiskFull);
    QCOMPARE(FileProblems::ofDevice(closed, 0).problem, FileProblem::Other);
}

QTEST_GUILESS_MAIN(TestFileWrite)
#include "tst_filewrite.moc"
