// Every folder under fixtures/csv is one case: `input` is read with one family's reader, the table is written
// with another family's writer, and the bytes must equal `expected`. `settings` names the families, the
// output transforms, the input's encoding when it is not UTF-8 and, for a file that must fail, the line where
// reading stops.
#include "TestFiles.h"
#include "core/csv/CsvFamily.h"
#include "core/csv/CsvReader.h"
#include "core/csv/CsvWriter.h"
#include "core/csv/OutputTransform.h"
#include "core/csv/TextEncoding.h"
#include "core/interaction/NullProgress.h"
#include "core/model/CodeNameTable.h"
#include "core/model/ContactTable.h"
#include "core/model/DataModule.h"

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

namespace {
QString casesFolder()
{
    return QStringLiteral(VELMORA_TEST_FIXTURES "/csv");
}

} // namespace

class TestCsvFixtures : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readThenWrite_data();
    void readThenWrite();
};

void TestCsvFixtures::readThenWrite_data()
{
    QTest::addColumn<QString>("folder");
    const QStringList cases = QDir(casesFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    QVERIFY(!cases.isEmpty());
    for (const QString &name : cases)
        QTest::newRow(qPrintable(name)) << casesFolder() + u'/' + name;
}

void TestCsvFixtures::readThenWrite()
{
    QFETCH(QString, folder);

    const QSettings settings(folder + u"/settings", QSettings::IniFormat);
    const auto reader = CsvFamilies::byName(settings.value("read").toString());
    const auto writer = CsvFamilies::byName(settings.value("write").toString());
    QVERIFY2(reader && writer, "settings must name the families to read and write");
    const auto encoding = TextEncodings::byName(settings.value("encoding", "utf-8").toString());
    QVERIFY2(encoding, "unknown encoding in settings");
    const int limit = settings.value("limit", 0).toInt();
    const OutputTransform transform(!settings.value("transliterate", false).toBool(), limit > 0, limit);
    const qsizetype failedLine = settings.value("failedLine", 0).toLongLong();

    CodeNameTable types;
    CodeNameTable alerts;
    for (int code = 0; code < 3; ++code) {
        types.append(code, DataModule::callTypeName(code));
        alerts.append(code, DataModule::callAlertName(code));
    }
    ContactTable table(&types, &alerts);
    NullProgress progress;
    const CsvCodeNames codes{types, alerts};
    const CsvReadResult read =
        CsvReader::readFile(*reader, codes, folder + u"/input", table, progress, {}, {}, *encoding);
    QCOMPARE(read.ok, failedLine == 0);
    QCOMPARE(read.failedLine, failedLine);

    QTemporaryDir dir;
    const QString written = dir.filePath("written.csv");
    const CsvWriteResult result = CsvWriter::writeFile(*writer, table, codes, transform, written, progress);
    QVERIFY2(result.ok, qPrintable(result.failure.systemText));
    const QByteArray actual = TestFiles::read(written);
    const QByteArray expected = TestFiles::read(folder + u"/expected");
    // The text first, for a readable difference; then the bytes, for the line ends and the byte-order mark.
    QCOMPARE(QString::fromUtf8(actual), QString::fromUtf8(expected));
    QCOMPARE(actual, expected);
}

QTEST_GUILESS_MAIN(TestCsvFixtures)
#include "tst_csvfixtures.moc"
