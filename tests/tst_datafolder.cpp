// Where the program keeps its data files: beside the executable for a build or a portable copy, the user's
// configuration folder (filled from the installed defaults on the first start) for an installed program.
#include "core/config/DataFolder.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestDataFolder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void portableCopyKeepsItsFiles();
    void installedProgramCopiesDefaultsOnce();
    void nothingFoundFallsBackToTheExecutable();
};

void TestDataFolder::portableCopyKeepsItsFiles()
{
    QTemporaryDir root;
    writeFile(root.filePath(u"bin/Config.xml"_qs), "<Config/>");
    writeFile(root.filePath(u"share/velmora/Config.xml"_qs), "<Config/>");
    const DataFolder folder = DataFolder::choose(root.filePath(u"bin"_qs), root.filePath(u"share/velmora"_qs),
                                                 root.filePath(u"user"_qs));
    QCOMPARE(folder.path(), root.filePath(u"bin"_qs));
    QCOMPARE(DataFolder::choosePath(root.filePath(u"bin"_qs), root.filePath(u"share/velmora"_qs),
                                    root.filePath(u"user"_qs)),
             folder.path());
    QVERIFY(!QFileInfo::exists(root.filePath(u"user"_qs)));
}

void TestDataFolder::installedProgramCopiesDefaultsOnce()
{
    QTemporaryDir root;
    const QString defaults = root.filePath(u"share/velmora"_qs);
    for (const QString &name : DataFolder::defaultFiles()) {
        writeFile(defaults + u'/' + name, "default " + name.toLatin1());
        QFile::setPermissions(defaults + u'/' + name, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    }
    const QString user = root.filePath(u"home/.config/velmora"_qs);
    // A help text names the folder before the first start has made it.
    QCOMPARE(DataFolder::choosePath(root.filePath(u"bin"_qs), defaults, user), user);
    QVERIFY(!QFileInfo::exists(user));

    DataFolder folder = DataFolder::choose(root.filePath(u"bin"_qs), defaults, user);
    QCOMPARE(folder.path(), user);
    for (const QString &name : DataFolder::defaultFiles()) {
        QCOMPARE(readFile(folder.filePath(name)), "default " + name.toLatin1());
        // The installed copies are read-only; the user's must take a settings change.
        QVERIFY(QFileInfo(folder.filePath(name)).isWritable());
    }

    // A changed setting survives the next start, and a file the user lost comes back.
    writeFile(folder.filePath(u"Config.xml"_qs), "changed");
    QFile::remove(folder.filePath(u"Languages.xml"_qs));
    folder = DataFolder::choose(root.filePath(u"bin"_qs), defaults, user);
    QCOMPARE(readFile(folder.filePath(u"Config.xml"_qs)), QByteArray("changed"));
    QCOMPARE(readFile(folder.filePath(u"Languages.xml"_qs)), QByteArray("default Languages.xml"));
}

void TestDataFolder::nothingFoundFallsBackToTheExecutable()
{
    QTemporaryDir root;
    const DataFolder folder = DataFolder::choose(root.filePath(u"bin"_qs), root.filePath(u"share/velmora"_qs),
                                                 root.filePath(u"user"_qs));
    QCOMPARE(folder.path(), root.filePath(u"bin"_qs));
}

QTEST_GUILESS_MAIN(TestDataFolder)
#include "tst_datafolder.moc"
