// The settings dialog's flow without the dialog: the rule of each field, the save into a copy of the shipped
// Config.xml, what is reported when an element is missing or the file cannot be replaced, and that the next
// download takes the new address and authority.
#include "LoopbackHttpsServer.h"
#include "ScriptedInteraction.h"
#include "ShippedDataFolder.h"
#include "TestFiles.h"
#include "core/interaction/NullProgress.h"
#include "core/model/DataModule.h"
#include "core/online/RegionFilter.h"
#include "core/online/UserListCommands.h"
#include "core/online/WebImportCommands.h"
#include "core/online/WebSite.h"
#include "core/settings/ConnectionSettingsCommands.h"

#include <QFile>
#include <QtTest>

#include <memory>

using Settings = ConnectionSettingsCommands;
// The element of each field changed ("" for the authority) and the text typed into it.
using Edits = QList<std::pair<QByteArray, QString>>;
using Replacements = QList<std::pair<QByteArray, QByteArray>>;
// Lets the two enums be columns of a test table, written by addColumn and read back by QFETCH.
Q_DECLARE_METATYPE(Settings::Kind)
Q_DECLARE_METATYPE(Settings::Problem)

namespace {
// Ends in a slash, so file names are simply appended, and the bare value serves as the path of a
// folder.
const QString tls = QStringLiteral(VELMORA_TEST_FIXTURES "/tls/");

// Turns an element name into the position of its field in Settings::fields(), which is also the
// position of its text in Settings::Values. The empty name finds the field without an element, the
// authority.
qsizetype fieldOf(const QByteArray &element)
{
    const QList<Settings::Field> &fields = Settings::fields();
    for (qsizetype i = 0; i < fields.size(); ++i) {
        // The authority has a null element, so the pointer is tested before it is compared with a
        // name.
        if (element.isEmpty() ? !fields[i].element : fields[i].element && element == fields[i].element)
            return i;
    }
    // A mistyped element name in a table ends the whole run here instead of quietly editing
    // another field. qFatal does not return, so no value is needed after it.
    qFatal("no field for %s", element.constData());
}

// Any kind but Address gives "Filter", the authority included, although it has no element in
// Config.xml. Callers therefore pass only names of real elements.
const char *sectionOf(const QByteArray &element)
{
    return Settings::fields()[fieldOf(element)].kind == Settings::Kind::Address ? "Web" : "Filter";
}

// The flow over a copy of the shipped data files, Config.xml changed first as given.
struct Fixture
{
    // The order matters: Config.xml is edited first, then remembered, and only then is the
    // DataModule built on the folder, so the program starts from the edited file. The commands
    // come after the objects they refer to, and the shown values are read last.
    explicit Fixture(const Replacements &changes = {}, const QString &authority = {})
    {
        for (const auto &[from, to] : changes)
            dir.replace(QStringLiteral("Config.xml"), from, to);
        // Taken after the edits, so "unchanged" in the tests means unchanged by the program, not
        // equal to the shipped file.
        original = config();
        dm = std::make_unique<DataModule>(DataFolder(dir.path()), ui);
        userList = std::make_unique<UserListCommands>(*dm, ui, progress);
        commands = std::make_unique<Settings>(*dm, ui, *userList);
        shown = commands->current(authority);
    }

    // Reads the bytes from disk on each call, so a test sees what was really saved and not what
    // the DataModule holds in memory.
    QByteArray config() const { return TestFiles::read(dir.file(QStringLiteral("Config.xml"))); }
    // Config.xml as the next start reads it.
    std::optional<QString> stored(const QByteArray &element) const
    {
        // A fresh AppConfig is loaded because dm->config also holds values that could not be
        // saved.
        AppConfig reloaded;
        // The marker keeps an unreadable file apart from a missing element, and it compares equal
        // before and after a save that did not happen.
        if (!reloaded.load(dir.file(QStringLiteral("Config.xml"))))
            return QStringLiteral("(unreadable)");
        return reloaded.readText(sectionOf(element), element.constData());
    }
    QString caption(const QByteArray &element) const
    {
        return commands->caption(Settings::fields()[fieldOf(element)]);
    }
    // Starts from the values shown, so just the edited fields differ, as when a user types into
    // some of them. It does not refresh shown: a second call would still compare with the values
    // from the start.
    Settings::Outcome apply(const Edits &edits)
    {
        Settings::Values typed = shown;
        for (const auto &[element, text] : edits)
            typed[fieldOf(element)] = text;
        return commands->apply(shown, typed);
    }

    // Members are destroyed in reverse order, so the folder, the interaction and the progress
    // outlive the objects below that refer to them. Keep them above the pointers.
    ShippedDataFolder dir;
    QByteArray original;
    ScriptedInteraction ui;
    NullProgress progress;
    std::unique_ptr<DataModule> dm;
    std::unique_ptr<UserListCommands> userList;
    std::unique_ptr<Settings> commands;
    // Indexed by fieldOf, like the typed values that apply makes from it.
    Settings::Values shown;
};
} // namespace

// The tests that need the program build a Fixture of their own, so an edited Config.xml does not
// reach the next test or row.
class TestConnectionSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fieldRules_data();
    void fieldRules();
    void shownAsTheProgramUsesThem();
    void savedFileDiffersOnlyInChangedElements_data();
    void savedFileDiffersOnlyInChangedElements();
    void wrongFieldsAreNamedAndNothingChanges();
    void unsavedChangesAreReportedAndStillUsed_data();
    void unsavedChangesAreReportedAndStillUsed();
    void nextImportsUseTheNewValues();
    void authorityTrustedAndForgotten();
};

// The piece is the part of a region list that is to blame, as the message to the user quotes it.
// It stays empty for addresses, authorities and lists without any number.
void TestConnectionSettings::fieldRules_data()
{
    using K = Settings::Kind;
    using P = Settings::Problem;
    QTest::addColumn<Settings::Kind>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<Settings::Problem>("problem");
    QTest::addColumn<QString>("piece");

    QTest::newRow("https with path") << K::Address << "https://odska.example/login.php" << P::None << "";
    QTest::newRow("http with port and query")
        << K::Address << "http://hamdmr.example:8080/dmr/uzivatele?page=2" << P::None << "";
    QTest::newRow("scheme in capitals")
        << K::Address << "HTTPS://radioid.net/static/user.csv" << P::None << "";
    // Blanks at the ends are ignored, while one inside the host, further down, makes the address
    // unusable.
    QTest::newRow("blanks around") << K::Address << "  https://radioid.net/static/user.csv\t" << P::None
                                   << "";
    QTest::newRow("letters with accents") << K::Address << "https://hamdmr.cz/uživatelé" << P::None << "";
    QTest::newRow("international host") << K::Address << "https://háj.example/" << P::None << "";
    QTest::newRow("percent-encoded path")
        << K::Address << "https://hamdmr.cz/u%C5%BEivatel%C3%A9" << P::None << "";
    QTest::newRow("address empty") << K::Address << "" << P::Empty << "";
    // Counts as empty, not as an address that lacks its scheme.
    QTest::newRow("address of blanks") << K::Address << "   " << P::Empty << "";
    QTest::newRow("no scheme") << K::Address << "odska.example/login.php" << P::NotWebScheme << "";
    QTest::newRow("ftp") << K::Address << "ftp://radioid.net/user.csv" << P::NotWebScheme << "";
    QTest::newRow("local file") << K::Address << "file:///etc/passwd" << P::NotWebScheme << "";
    QTest::newRow("scheme alone") << K::Address << "https://" << P::NoHost << "";
    // The scheme is accepted, but without the two slashes the rest is read as a path, so no host
    // is left.
    QTest::newRow("no slashes") << K::Address << "http:hamdmr.example" << P::NoHost << "";
    QTest::newRow("blank inside") << K::Address << "https://odska example/login.php" << P::NoAddress << "";
    // Port numbers end at 65535.
    QTest::newRow("port out of range") << K::Address << "https://odska.example:99999/" << P::NoAddress << "";

    QTest::newRow("two countries") << K::RegionList << "230,231" << P::None << "";
    // Line breaks and tabs around a number count as blanks, so a list wrapped by hand is accepted.
    QTest::newRow("blanks and wrapped lines") << K::RegionList << " 230 ,\n\t231 " << P::None << "";
    // Empty pieces between commas are skipped. A list with nothing but empty pieces is Empty, as
    // "commas only" shows.
    QTest::newRow("doubled and trailing commas") << K::RegionList << "230,,231," << P::None << "";
    // Both ends of the range belong to it; 0 and 1000 below are the first values outside.
    QTest::newRow("lowest and highest group") << K::RegionList << "1,999" << P::None << "";
    // The value counts, not the number of digits: 0230 has four but is 230.
    QTest::newRow("leading zero") << K::RegionList << "0230" << P::None << "";
    QTest::newRow("list empty") << K::RegionList << "" << P::Empty << "";
    QTest::newRow("commas only") << K::RegionList << " , ," << P::Empty << "";
    // Only commas separate, so the whole text is one piece and is named as such.
    QTest::newRow("semicolon") << K::RegionList << "230;231" << P::NotGroupNumber << "230;231";
    // The good 230 is left out of the complaint.
    QTest::newRow("letter") << K::RegionList << "230,23a" << P::NotGroupNumber << "23a";
    QTest::newRow("blank inside a number") << K::RegionList << "2 30" << P::NotGroupNumber << "2 30";
    // Pieces may hold digits only, so a sign makes it no group number at all, not one that is out
    // of range.
    QTest::newRow("sign") << K::RegionList << "-230" << P::NotGroupNumber << "-230";
    QTest::newRow("hexadecimal") << K::RegionList << "$E6" << P::NotGroupNumber << "$E6";
    QTest::newRow("zero") << K::RegionList << "230,0" << P::GroupOutOfRange << "0";
    QTest::newRow("four digits") << K::RegionList << "1000" << P::GroupOutOfRange << "1000";
    // Too large for a 64-bit integer, which ends near 1.8 * 10^19 even when unsigned. A failed
    // conversion must still be reported as out of range, because the piece consists of digits.
    QTest::newRow("beyond 64 bits") << K::RegionList << "99999999999999999999" << P::GroupOutOfRange
                                    << "99999999999999999999";

    // The authority is optional, so an empty text is fine here, unlike in the other two kinds.
    QTest::newRow("no authority") << K::Authority << "" << P::None << "";
    QTest::newRow("PEM authority") << K::Authority << tls + u"test-ca.pem" << P::None << "";
    QTest::newRow("no such file") << K::Authority << tls + u"missing.pem" << P::NoFile << "";
    // The path exists but is a folder, which is reported just like a missing file.
    QTest::newRow("folder") << K::Authority << tls << P::NoFile << "";
    // The file exists and can be opened, but it holds no PEM certificate, so the reason differs
    // from NoFile.
    QTest::newRow("not PEM") << K::Authority << tls + u"make-certs.sh" << P::NoCertificate << "";
}

// check needs only the kind and the text, so no Fixture is built for these rows.
void TestConnectionSettings::fieldRules()
{
    QFETCH(Settings::Kind, kind);
    QFETCH(QString, text);
    QFETCH(Settings::Problem, problem);
    QFETCH(QString, piece);
    const Settings::Check found = Settings::check(kind, text);
    QCOMPARE(found.problem, problem);
    QCOMPARE(found.piece, piece);
}

void TestConnectionSettings::shownAsTheProgramUsesThem()
{
    // A list wrapped by hand shows on one line; a missing element shows empty.
    Fixture f(
        {{"<FUSA>310,311,312,313,314,315,316,317</FUSA>", "<FUSA>\n      310, 311,\n      312\n    </FUSA>"},
         {"<HamDmrCz>http://hamdmr.example/dmr/uzivatele</HamDmrCz>", ""}},
        tls + u"test-ca.pem");
    // There is one value per field, in the same order, which is what lets fieldOf index both
    // lists.
    QCOMPARE(f.shown.size(), Settings::fields().size());
    // The line breaks and the indentation between the numbers shrink to a single blank, and the
    // blanks at both ends go.
    QCOMPARE(f.shown.value(fieldOf("FUSA")), QStringLiteral("310, 311, 312"));
    QCOMPARE(f.shown.value(fieldOf("Odska")), QStringLiteral("https://odska.example/login.php"));
    QCOMPARE(f.shown.value(fieldOf("HamDmrCz")), QString());
    // The authority is not in Config.xml; it comes from the argument given to current.
    QCOMPARE(f.shown.value(fieldOf("")), tls + u"test-ca.pem");
}

// configChanges are made before the program starts, edits are typed by the user, and expected
// lists the replacements that turn the starting file into the saved one.
void TestConnectionSettings::savedFileDiffersOnlyInChangedElements_data()
{
    QTest::addColumn<Replacements>("configChanges");
    QTest::addColumn<Edits>("edits");
    QTest::addColumn<Replacements>("expected");

    QTest::newRow("one address") << Replacements{}
                                 << Edits{{"Odska", QStringLiteral("https://odska.cz/login.php")}}
                                 << Replacements{{"<Odska>https://odska.example/login.php</Odska>",
                                                  "<Odska>https://odska.cz/login.php</Odska>"}};
    // The address is stored without the blanks and the tab around it.
    QTest::newRow("address typed with blanks")
        << Replacements{} << Edits{{"HamDmrCz", QStringLiteral("  http://hamdmr.cz/dmr/uzivatele\t")}}
        << Replacements{{"<HamDmrCz>http://hamdmr.example/dmr/uzivatele</HamDmrCz>",
                         "<HamDmrCz>http://hamdmr.cz/dmr/uzivatele</HamDmrCz>"}};
    // The break and the blank after "230," become one blank, while the blank before the second
    // comma stays: the list is tidied, not written anew.
    QTest::newRow("region list typed over lines")
        << Replacements{} << Edits{{"FCzSk", QStringLiteral("230,\n 231 ,232")}}
        << Replacements{{"<FCzSk>230,231</FCzSk>", "<FCzSk>230, 231 ,232</FCzSk>"}};
    QTest::newRow("address and region at once")
        << Replacements{}
        << Edits{{"BrandMeister", QStringLiteral("https://mirror.example/user.csv")},
                 {"FAus", QStringLiteral("505")}}
        << Replacements{
               {"<BrandMeister>https://radioid.net/static/user.csv</BrandMeister>",
                "<BrandMeister>https://mirror.example/user.csv</BrandMeister>"},
               {"<FAus>505,530,535,536,537,539,540,541,542,543,544,545,546,547,548,549,550,551,552,553,"
                "554,555</FAus>",
                "<FAus>505</FAus>"}};
    // What the user did not touch is neither checked nor rewritten, even where a hand edit left it wrong.
    QTest::newRow("untouched wrong list stays")
        << Replacements{{"<FAfr>602,", "<FAfr>6x2,"}} << Edits{{"Odska", QStringLiteral("https://odska.cz/")}}
        << Replacements{
               {"<Odska>https://odska.example/login.php</Odska>", "<Odska>https://odska.cz/</Odska>"}};
    // The text differs from the shown one only by blanks at its ends, which is not a change, so
    // the file must stay the same byte for byte.
    QTest::newRow("retyped as shown saves nothing")
        << Replacements{} << Edits{{"FUSA", QStringLiteral(" 310,311,312,313,314,315,316,317 ")}}
        << Replacements{};
}

void TestConnectionSettings::savedFileDiffersOnlyInChangedElements()
{
    QFETCH(Replacements, configChanges);
    QFETCH(Edits, edits);
    QFETCH(Replacements, expected);
    Fixture f(configChanges);

    const Settings::Outcome outcome = f.apply(edits);
    QVERIFY(outcome.accepted);
    // No value means the authority was not touched. An empty string would mean that it was taken
    // away.
    QCOMPARE(outcome.authorityFile, std::nullopt);
    QCOMPARE(f.ui.texts(), QStringList());
    // With nothing to save, the raw bytes are compared, so even a rewrite with the same content
    // would show if it altered the layout.
    if (expected.isEmpty()) {
        QCOMPARE(f.config(), f.original);
        return;
    }
    QByteArray wanted = f.original;
    for (const auto &[before, after] : expected) {
        // A search text that is not in the file would replace nothing, so a mistake in the table
        // is reported here by its own text.
        QVERIFY2(wanted.contains(before), before.constData());
        wanted.replace(before, after);
    }
    QCOMPARE(TestFiles::xmlContent(f.config()), TestFiles::xmlContent(wanted));
    // The file and the running program must agree. The typed text is not used for this, since
    // blanks in it may have been tidied.
    for (const auto &[element, text] : edits)
        QCOMPARE(f.stored(element), f.dm->config.readText(sectionOf(element), element.constData()));
}

// One good edit goes in with three wrong ones. None of the four may take effect, neither in the
// file nor in the running program.
void TestConnectionSettings::wrongFieldsAreNamedAndNothingChanges()
{
    Fixture f;
    const Settings::Outcome outcome = f.apply({{"Odska", QStringLiteral("https://odska.cz/")},
                                               {"FEurope", QStringLiteral("202,abc")},
                                               {"BrandMeister", QStringLiteral("ftp://radioid.net/user.csv")},
                                               {"", tls + u"make-certs.sh"}});
    QVERIFY(!outcome.accepted);
    // The first wrong field is the first in the order of Settings::fields(), not of the edits:
    // FEurope was typed before BrandMeister but comes after it.
    QCOMPARE(outcome.firstWrong, fieldOf("BrandMeister"));
    const InterfaceTexts &t = f.dm->texts;
    // One message covers the wrong fields, a line for each with its caption and reason. Of
    // "202,abc" only "abc" is quoted, and the valid Odska edit is not mentioned.
    QCOMPARE(f.ui.messages(), QStringList{t.settingsWrongMessage + u'\n' + f.caption("BrandMeister") + u": " +
                                          t.settingSchemeReason + u'\n' + f.caption("FEurope") + u": " +
                                          t.settingNotGroupReason + u"abc" + u'\n' + f.caption("") + u": " +
                                          t.settingNoCertificateReason});
    // The message above is built with the same caption function, so a wrong caption would pass
    // there; this pins one to its text.
    QCOMPARE(f.caption("FEurope"), QStringLiteral("Europe"));
    QCOMPARE(f.config(), f.original);
    QCOMPARE(f.dm->config.webAddress("Odska"), QStringLiteral("https://odska.example/login.php"));
}

// notSaved names the elements in the order in which the message lists their captions.
void TestConnectionSettings::unsavedChangesAreReportedAndStillUsed_data()
{
    QTest::addColumn<Replacements>("configChanges");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QByteArrayList>("notSaved");

    // Only the value whose element is missing is lost; the other two edits still reach the file.
    QTest::newRow("no Odska element") << Replacements{{"<Odska>https://odska.example/login.php</Odska>", ""}}
                                      << false << QByteArrayList{"Odska"};
    // Renaming both tags keeps the XML well formed but leaves no Filter section, so the region
    // list has no place while the two addresses are saved.
    QTest::newRow("no Filter section") << Replacements{{"<Filter>", "<Filters>"}, {"</Filter>", "</Filters>"}}
                                       << false << QByteArrayList{"FCzSk"};
    // The program then never replaces the file, which it could not read.
    QTest::newRow("Config.xml broken")
        << Replacements{{"</Config>", ""}} << false << QByteArrayList{"Odska", "HamDmrCz", "FCzSk"};
    // The content is fine, but the file cannot be replaced, so the three edits are all reported.
    QTest::newRow("file write-protected")
        << Replacements{} << true << QByteArrayList{"Odska", "HamDmrCz", "FCzSk"};
}

void TestConnectionSettings::unsavedChangesAreReportedAndStillUsed()
{
    QFETCH(Replacements, configChanges);
    QFETCH(bool, readOnly);
    QFETCH(QByteArrayList, notSaved);
    Fixture f(configChanges);
    const Edits edits{{"Odska", QStringLiteral("https://odska.cz/login.php")},
                      {"HamDmrCz", QStringLiteral("http://hamdmr.cz/dmr/uzivatele")},
                      {"FCzSk", QStringLiteral("231")}};
    // What the file held before the save, to show later that the values reported as unsaved were
    // left alone there.
    QHash<QByteArray, std::optional<QString>> storedBefore;
    for (const auto &[element, text] : edits)
        storedBefore.insert(element, f.stored(element));
    // The tests run as root, which passes every access check: the permission bits are what mark the file.
    if (readOnly)
        QVERIFY(QFile::setPermissions(f.dir.file(QStringLiteral("Config.xml")),
                                      QFile::ReadOwner | QFile::ReadGroup));

    f.ui.shown.clear(); // what the start said about a broken file
    // Accepted means that the texts passed their rules; it says nothing about whether they were
    // saved.
    QVERIFY(f.apply(edits).accepted);

    QStringList captions;
    for (const QByteArray &element : notSaved)
        captions << f.caption(element);
    const InterfaceTexts &t = f.dm->texts;
    // Exactly one message appears, and it lists the unsaved fields together.
    QCOMPARE(f.ui.messages(), QStringList{t.configStructureMessage + t.settingsNotSavedMessage +
                                          captions.join(QStringLiteral(", "))});
    for (const auto &[element, text] : edits) {
        // In effect for the run whether saved or not; in the file only when saved.
        QCOMPARE(f.dm->config.readText(sectionOf(element), element.constData()), text);
        // For a removed element both sides are without a value; for a broken file both are the
        // "(unreadable)" marker.
        QCOMPARE(f.stored(element), notSaved.contains(element) ? storedBefore.value(element) : text);
    }
    // The filter works with the new list at once: 231 alone, without the 230 of the shipped list.
    QCOMPARE(RegionFilter::groups(f.dm->config, "FCzSk"), QList<qint32>{231});
    // A protected or unreadable file must keep its bytes, which the comparison of single elements
    // above could not show.
    if (readOnly || !f.dm->config.hasConfig())
        QCOMPARE(f.config(), f.original);
}

// Uses the DataModule that was just edited, without a restart, to show that the imports read the
// new settings.
void TestConnectionSettings::nextImportsUseTheNewValues()
{
    Fixture f;
    QVERIFY(f.apply({{"Odska", QStringLiteral("https://odska.cz/login.php")},
                     {"HamDmrCz", QStringLiteral("http://hamdmr.cz/dmr/uzivatele")},
                     {"FCzSk", QStringLiteral("231")}})
                .accepted);

    WebImportCommands web(*f.dm, f.ui);
    // openSite leaves the address it chose in webUrl, so the test can read it there without a
    // connection.
    QVERIFY(web.openSite(WebSite::Odska));
    QCOMPARE(f.dm->webUrl, QStringLiteral("https://odska.cz/login.php"));
    QVERIFY(web.openSite(WebSite::HamDmrCz));
    QCOMPARE(f.dm->webUrl, QStringLiteral("http://hamdmr.cz/dmr/uzivatele"));
    QCOMPARE(RegionFilter::groups(f.dm->config, "FCzSk"), QList<qint32>{231});
    // Covers the save as well as both openings: nothing was said to the user since the start.
    QCOMPARE(f.ui.texts(), QStringList());
}

void TestConnectionSettings::authorityTrustedAndForgotten()
{
    // A server whose certificate only the test authority vouches for.
    LoopbackHttpsServer server;
    // The certificate and its key must belong together, and test-ca.pem must be the authority
    // behind them, or the first download below fails.
    QVERIFY(server.start(tls + u"server.pem", tls + u"server-key.pem"));
    server.setResponse("/user.csv", {200,
                                     "OK",
                                     {},
                                     "RADIO_ID,CALLSIGN,FIRST_NAME,LAST_NAME,CITY,STATE,COUNTRY\n"
                                     "2300001,OK1ABC,Jan,Novak,Praha,Praha,Czech Republic\n"});
    Fixture f;
    // Address and authority change in one save, and the download below needs both: the address
    // leads to the server, the authority makes its certificate acceptable.
    Settings::Outcome outcome =
        f.apply({{"BrandMeister", server.url(QStringLiteral("/user.csv"))}, {"", tls + u"test-ca.pem"}});
    QVERIFY(outcome.accepted);
    QCOMPARE(outcome.authorityFile, tls + u"test-ca.pem");
    // The download runs through the same UserListCommands object that the settings commands were
    // given, so the authority took effect without a new start.
    QVERIFY(f.userList->downloadAndLoad());
    // The response has a header and one contact.
    QCOMPARE(f.dm->userList.count(), 1);

    // Forgetting it: the same server is no longer trusted.
    const Settings::Values trusted = f.commands->current(tls + u"test-ca.pem");
    // Starts from freshly read values. f.shown still has no authority, so clearing it there would
    // be no change and nothing would be forgotten.
    Settings::Values none = trusted;
    none[fieldOf("")] = QString();
    outcome = f.commands->apply(trusted, none);
    QVERIFY(outcome.accepted);
    // An empty string that is present, unlike the missing value of an untouched authority: the
    // caller is told to drop it.
    QCOMPARE(outcome.authorityFile, QString());
    QVERIFY(!f.userList->downloadAndLoad());
    // The server is still running at the same address, so the kind of failure shows that trust is
    // what went away, not the connection.
    QCOMPARE(f.userList->lastFailureKind(), UserListDownload::Failure::Certificate);
}

// Needs no display, since the dialog itself is not part of the test.
QTEST_GUILESS_MAIN(TestConnectionSettings)
#include "tst_connectionsettings.moc"
