/*
 * Checks how the output settings (keeping diacritics, limiting text length, the limit itself) are
 * changed, announced, stored and read back at start. Each test row builds a Fixture over its own
 * data folder, runs one command with any answer queued beforehand, and then compares the values in
 * the data module, the messages shown and the content of Config.xml. The changed callback takes a
 * snapshot at each notice, message count included, so a snapshot with no messages proves that the
 * window was told before the user was.
 */
#include "ScriptedInteraction.h"
#include "ShippedDataFolder.h"
#include "TestFiles.h"
#include "core/model/DataModule.h"
#include "core/settings/OutputSettingsCommands.h"

#include <QFile>
#include <QtTest>

Q_DECLARE_METATYPE(std::optional<QString>)

namespace {
enum class Setting
{
    Diacritics,
    LengthLimitOn,
    LengthLimit
};

struct Values
{
    bool keepDiacritics;
    bool limitLength;
    qint32 lengthLimit;
    qsizetype messagesShown;

    // Compares all four members, so a message shown too early fails a test even when the settings
    // are right.
    bool operator==(const Values &) const = default;
};

// The shipped data files with this stored limit.
DataFolder folderWithLimit(ShippedDataFolder &dir, const QByteArray &limit)
{
    // The search text is the shipped limit of 16, so a new default in Config.xml has to be
    // followed here and in the constant shipped.
    dir.replace("Config.xml", "<LenStringLimitValue>16</LenStringLimitValue>",
                "<LenStringLimitValue>" + limit + "</LenStringLimitValue>");
    return DataFolder(dir.path());
}

// The commands over the shipped data files (diacritics off, the limit on at 16 unless told), recording what
// the data module held each time the window was told of a change.
struct Fixture
{
    // dir is edited while dm is being initialised, so the stored limit is in the file before the
    // settings are read from it.
    explicit Fixture(const QByteArray &storedLimit = "16")
        : dm(folderWithLimit(dir, storedLimit), ui), commands(dm, ui)
    {
        // As at the window's start.
        dm.readOutputSettings();
        // Set after the first read, so seen holds only what the commands under test announce. The
        // lambda keeps this, so a Fixture must stay where it was built.
        commands.changed = [this] {
            seen.append(now());
        };
    }

    Values now() const { return {dm.keepDiacritics, dm.limitLength, dm.lengthLimit, ui.messages().size()}; }
    QByteArray config() const { return TestFiles::read(dir.file("Config.xml")); }
    void makeConfigReadOnly() const
    {
        QFile::setPermissions(dir.file("Config.xml"), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    }

    // Declaration order matters: dm is built from dir and ui, and commands from dm and ui, so each
    // must come after what it uses.
    ShippedDataFolder dir;
    ScriptedInteraction ui;
    DataModule dm;
    OutputSettingsCommands commands;
    QList<Values> seen;
};

const Values shipped{false, true, 16, 0};
} // namespace

class TestOutputSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void eachSettingIsShownThenWritten_data();
    void eachSettingIsShownThenWritten();
    void limitAnswers_data();
    void limitAnswers();
    void storedLimitAtStart_data();
    void storedLimitAtStart();
};

void TestOutputSettings::eachSettingIsShownThenWritten_data()
{
    QTest::addColumn<Setting>("setting");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QByteArray>("element");
    QTest::addColumn<QString>("failure");
    const struct
    {
        const char *name;
        Setting setting;
        // On is stored as -1 and off as 0, hence -1 for diacritics switched on and 0 for the limit
        // switched off.
        QByteArray element;
        QString failure;
    } settings[] = {
        {"diacritics", Setting::Diacritics, "<Diacritics>-1</Diacritics>",
         "Diacritic information cannot be saved."},
        {"limit on", Setting::LengthLimitOn, "<LenStringLimit>0</LenStringLimit>",
         "Information about text length limits cannot be saved."},
        {"limit value", Setting::LengthLimit, "<LenStringLimitValue>24</LenStringLimitValue>",
         "Information about the text length limit value cannot be saved."},
    };
    for (const auto &s : settings) {
        QTest::addRow("%s", s.name) << s.setting << false << s.element << s.failure;
        QTest::addRow("%s, Config.xml read-only", s.name) << s.setting << true << s.element << s.failure;
    }
}

void TestOutputSettings::eachSettingIsShownThenWritten()
{
    QFETCH(Setting, setting);
    QFETCH(bool, readOnly);
    QFETCH(QByteArray, element);
    QFETCH(QString, failure);
    Fixture f;
    if (readOnly)
        f.makeConfigReadOnly();
    const QByteArray before = f.config();
    Values expected = shipped;
    switch (setting) {
    case Setting::Diacritics:
        f.commands.toggleDiacritics();
        expected.keepDiacritics = true;
        break;
    case Setting::LengthLimitOn:
        f.commands.toggleLengthLimit();
        expected.limitLength = false;
        break;
    case Setting::LengthLimit:
        f.ui.inputAnswers.enqueue(u"24"_qs);
        f.commands.askLengthLimit();
        expected.lengthLimit = 24;
        break;
    }
    // The window is told once, with the new value, before any message about saving it.
    QCOMPARE(f.seen, QList<Values>{expected});
    if (readOnly) {
        // The new value stays in effect for the run.
        QCOMPARE(f.ui.messages(), QStringList{f.dm.texts.configStructureMessage + failure});
        QCOMPARE(f.config(), before);
        // Raised only after seen was compared, since the snapshot there had to show no message
        // yet.
        expected.messagesShown = 1;
    } else {
        QCOMPARE(f.ui.messages(), QStringList());
        QVERIFY2(f.config().contains(element), f.config().constData());
    }
    QCOMPARE(f.now(), expected);
}

void TestOutputSettings::limitAnswers_data()
{
    QTest::addColumn<std::optional<QString>>("answer");
    QTest::addColumn<qint32>("limit");
    QTest::addColumn<bool>("refused");
    // Both ends belong to the range: 8 and 40 are taken, 7 and 41 refused.
    QTest::newRow("lowest") << std::optional<QString>(u"8"_qs) << 8 << false;
    QTest::newRow("highest") << std::optional<QString>(u"40"_qs) << 40 << false;
    QTest::newRow("blanks around") << std::optional<QString>(u" 12 "_qs) << 12 << false;
    // A dollar sign marks base 16, so $14 is 1 * 16 + 4 = 20.
    QTest::newRow("hexadecimal") << std::optional<QString>(u"$14"_qs) << 20 << false;
    QTest::newRow("below") << std::optional<QString>(u"7"_qs) << 16 << true;
    QTest::newRow("above") << std::optional<QString>(u"41"_qs) << 16 << true;
    QTest::newRow("negative") << std::optional<QString>(u"-16"_qs) << 16 << true;
    // This is 2^32 + 16. Cut to 32 bits it would become 16, in range and equal to the current
    // limit, so the limit alone could not show the refusal.
    QTest::newRow("beyond 32 bits") << std::optional<QString>(u"4294967312"_qs) << 16 << true;
    QTest::newRow("word") << std::optional<QString>(u"twelve"_qs) << 16 << true;
    QTest::newRow("empty") << std::optional<QString>(u""_qs) << 16 << true;
    // No value at all means the question was cancelled: nothing changes and no message appears,
    // unlike the empty text above, which is refused.
    QTest::newRow("cancelled") << std::optional<QString>() << 16 << false;
}

void TestOutputSettings::limitAnswers()
{
    QFETCH(std::optional<QString>, answer);
    QFETCH(qint32, limit);
    QFETCH(bool, refused);
    Fixture f;
    const QByteArray before = f.config();
    f.ui.inputAnswers.enqueue(answer);
    f.commands.askLengthLimit();
    QCOMPARE(f.ui.shown.first().kind, ScriptedInteraction::Shown::Kind::Input);
    QCOMPARE(f.ui.shown.first().text, f.dm.texts.lengthLimitPrompt);
    QCOMPARE(f.ui.messages(), refused ? QStringList{f.dm.texts.limitRangeMessage} : QStringList());
    QCOMPARE(f.dm.lengthLimit, limit);
    // A cancelled row has refused false too, so the answer must be tested as well.
    const bool set = answer && !refused;
    QCOMPARE(f.seen.size(), set ? 1 : 0);
    if (set)
        QVERIFY(f.config().contains(
            QByteArray("<LenStringLimitValue>" + QByteArray::number(limit) + "</LenStringLimitValue>")));
    else
        QCOMPARE(f.config(), before);
}

void TestOutputSettings::storedLimitAtStart_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<qint32>("limit");
    QTest::addColumn<bool>("warned");
    QTest::newRow("in range") << QByteArray("24") << 24 << false;
    // 99 is a number outside 8 to 40 and brings a warning; the text in the next row is no number
    // and falls back to 16 silently.
    QTest::newRow("out of range") << QByteArray("99") << 16 << true;
    QTest::newRow("no number") << QByteArray("many") << 16 << false;
}

void TestOutputSettings::storedLimitAtStart()
{
    QFETCH(QByteArray, stored);
    QFETCH(qint32, limit);
    QFETCH(bool, warned);
    Fixture f(stored);
    const QByteArray before = f.config();
    f.commands.readStored();
    // The window shows the values in use before the warning stands over it.
    const Values inUse{false, true, limit, 0};
    QCOMPARE(f.seen, QList<Values>{inUse});
    QCOMPARE(f.ui.messages(), warned ? QStringList{f.dm.texts.storedLimitOutOfRangeMessage} : QStringList());
    // The stored value stays as the user wrote it until a new one is set.
    QCOMPARE(f.config(), before);
}

QTEST_MAIN(TestOutputSettings)
#include "tst_outputsettings.moc"
