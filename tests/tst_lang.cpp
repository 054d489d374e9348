/*
 * Checks how the interface texts travel from a table of built-in texts and an XML languages file
 * into the variables and look-ups of InterfaceTexts. The tests that load a language put a file
 * into a temporary folder, build InterfaceTexts on its path and call load() with a language index
 * and a ScriptedInteraction that gathers the messages; the variables are read after
 * applyTextVariables(), while lookup() and text() answer straight after load(). Other tests check
 * the table itself and scan the program's sources for the keys they name. The folder is shared by
 * the whole run, so init() clears the languages file before each row.
 */
#include "ScriptedInteraction.h"
#include "core/lang/InterfaceTexts.h"
#include "core/lang/TextTable.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtTest>

using TextMember = QString InterfaceTexts::*;
// Makes the pointer-to-member type known to Qt's meta-type system, so that
// everyTextVariableIsFedByItsKey can carry a member through a data column and take it back with
// QFETCH.
Q_DECLARE_METATYPE(TextMember)

namespace {

// Searches by key name alone and returns the first row that has it, whatever its section. Callers
// therefore count on a key name not being repeated in another section, and keysTheCodeAsksFor
// compares the section afterwards. The result points into the table, so it relies on entries()
// handing out a list that outlives this call.
const TextTable::Entry *findEntry(QStringView key)
{
    for (const TextTable::Entry &entry : TextTable::entries()) {
        if (QLatin1StringView(entry.key) == key)
            return &entry;
    }
    return nullptr;
}

// The content goes in as it is, without escaping, because callers pass nested elements, references
// and CDATA through it. A text with a bare < or & must be escaped by the caller or the file is no
// longer well-formed.
QString element(const QString &name, const QString &content)
{
    return u'<' + name + u'>' + content + u"</" + name + u'>';
}

QString czech(const QString &sections)
{
    return element(QStringLiteral("Czech"), sections);
}

QByteArray languagesFile(const QString &languages)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n" +
           element(QStringLiteral("Languages"), languages).toUtf8() + '\n';
}

// A language element with every key of the table, each text the key behind a prefix, so a test can tell
// for every variable where its text came from.
QString fullLanguage(const QString &name, const QString &prefix, const QString &skipSection = {})
{
    // Rows are gathered in keys until the section name changes, and then the gathered section is
    // written out. This needs the rows of one section to stand together in the table: a section
    // split into two runs would become two elements of one name, and a look-up reads only the
    // first of them, as the row "first of two sections" in lookupRules shows.
    QString sections;
    QString section;
    QString keys;
    for (const TextTable::Entry &entry : TextTable::entries()) {
        if (QLatin1StringView(entry.section) != section) {
            // On the first row section is still empty and nothing has been gathered, so there is
            // nothing to write out yet.
            if (!section.isEmpty() && section != skipSection)
                sections += element(section, keys);
            section = QString::fromLatin1(entry.section);
            keys.clear();
        }
        keys += element(QString::fromLatin1(entry.key), prefix + QString::fromLatin1(entry.key));
    }
    // The loop writes a section out only when the next one begins, so the last one has to be added
    // here. With the default empty skipSection the comparison holds and no section is left out.
    if (section != skipSection)
        sections += element(section, keys);
    return element(name, sections);
}

// A look-up result in a form QCOMPARE prints.
QString shown(const std::optional<QString> &text)
{
    // The quotes keep the cases apart: an empty text shows as a pair of quotes, outer blanks
    // become visible, and a missing text is the only result without quotes.
    return text ? u'"' + *text + u'"' : QStringLiteral("(missing)");
}

// Every keyed variable of the language, as it stands now.
QStringList variableTexts(const InterfaceTexts &texts)
{
    QStringList values;
    for (const TextTable::Entry &entry : TextTable::entries()) {
        // Rows without a variable are skipped here and in builtInVariableTexts() alike. Both walk
        // the table in the same order, so equal positions in the two lists belong to the same key;
        // changing the filter in one of them alone would shift every comparison after it.
        if (entry.variable)
            values << texts.*entry.variable;
    }
    return values;
}

// What the variables hold when every key is missing.
QStringList builtInVariableTexts()
{
    QStringList texts;
    for (const TextTable::Entry &entry : TextTable::entries()) {
        if (entry.variable)
            texts << entry.builtIn;
    }
    return texts;
}

} // namespace

// QtTest runs the private slots as tests and takes a slot with the _data suffix as the source of
// rows for the slot of the same name. The helpers path() and write() stay outside the slots
// section, otherwise they would be taken for tests or be out of place there. A new test has to be
// declared among the slots to run at all.
class TestLang : public QObject
{
    Q_OBJECT

private:
    // One folder serves all tests and is deleted with the test object. What a test leaves behind
    // besides Languages.xml, such as Other.xml, stays there for the tests that follow.
    QTemporaryDir m_dir;
    QString path() const { return m_dir.filePath(QStringLiteral("Languages.xml")); }
    void write(const QByteArray &content) const;

private Q_SLOTS:
    void init();

    void tableRows_data();
    void tableRows();
    void tableKeysAreUnique();
    void keysTheCodeAsksFor_data();
    void keysTheCodeAsksFor();
    void everyTextVariableIsFedByItsKey_data();
    void everyTextVariableIsFedByItsKey();
    void unkeyedVariablesStartFixed();
    void builtInTexts_data();
    void builtInTexts();
    void builtInOfUnknownKeyIsNull();

    void unusableFile_data();
    void unusableFile();
    void fileThatCannotBeOpened();
    void failedReloadKeepsPreviousLanguage_data();
    void failedReloadKeepsPreviousLanguage();
    void onlyEnglishWithCzechSelected();
    void czechWithoutMsgSection();
    void languageIndex_data();
    void languageIndex();
    void lookupRules_data();
    void lookupRules();
    void switchingRereadsFile();
    void encodings_data();
    void encodings();
    void fileInFolderWithNonAsciiName();
    void movedLangKeepsLanguage();
};

// The file object goes out of scope at the end, which closes the file and flushes it, so a load()
// after this call reads the complete content. Truncating matters where a test writes twice: a
// shorter second document must not keep the tail of the first. A failed check ends only this
// helper and not the calling test, though the failure is still recorded.
void TestLang::write(const QByteArray &content) const
{
    QFile file(path());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(content), content.size());
}

// QtTest calls this before every test function and again before every data row. Each row thus
// begins without a languages file, which the "no file" row and the tests that construct
// InterfaceTexts without load() build on. The result of the removal is ignored because the file is
// often not there.
void TestLang::init()
{
    QVERIFY(m_dir.isValid());
    QFile::remove(path());
}

void TestLang::tableRows_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("builtIn");
    // The tag is made of section and key, for example Msg/msgErrCrc1. The test reads it back to
    // find its one exception, so the format here and the comparison there must change together.
    for (const TextTable::Entry &entry : TextTable::entries()) {
        QTest::addRow("%s/%s", entry.section, entry.key)
            << QString::fromLatin1(entry.section) << entry.builtIn;
    }
}

void TestLang::tableRows()
{
    // The sections the window applies; a row under any other name would never be read from the file.
    static const QStringList sections = {
        QStringLiteral("Window"),   QStringLiteral("NavBar"), QStringLiteral("Menu"),
        QStringLiteral("Label"),    QStringLiteral("Button"), QStringLiteral("StatusBar"),
        QStringLiteral("ComboBox"), QStringLiteral("Grid"),   QStringLiteral("Dialog"),
        QStringLiteral("Msg"),      QStringLiteral("Inq"),
    };
    QFETCH(QString, section);
    QFETCH(QString, builtIn);
    QVERIFY2(sections.contains(section), qPrintable(section));
    // Without a language the built-in text is all the user sees; only the checksum note is empty by design.
    if (QLatin1StringView(QTest::currentDataTag()) != "Msg/msgErrCrc1")
        QVERIFY(!builtIn.trimmed().isEmpty());
}

void TestLang::tableKeysAreUnique()
{
    // A key is looked up by section and name; a second row of the same key would never be reached.
    QStringList seen;
    // Joining section and key with a slash makes the pair the unit of comparison, so the same key
    // name under two sections would pass here.
    for (const TextTable::Entry &entry : TextTable::entries()) {
        const QString name = QString::fromLatin1(entry.section) + u'/' + QString::fromLatin1(entry.key);
        QVERIFY2(!seen.contains(name), qPrintable(name));
        seen << name;
    }
    // Nor may two keys feed one variable: the later would overwrite the earlier's text.
    const QList<TextTable::Entry> &entries = TextTable::entries();
    // Compares each pair of rows once. The test for a set variable comes first because rows whose
    // text is only looked up have a null member pointer, and two of those are equal without
    // sharing anything.
    for (qsizetype i = 0; i < entries.size(); ++i) {
        for (qsizetype j = i + 1; j < entries.size(); ++j) {
            if (entries[i].variable && entries[i].variable == entries[j].variable)
                QFAIL(qPrintable(QString::fromLatin1(entries[i].key) + u" and " +
                                 QString::fromLatin1(entries[j].key)));
        }
    }
}

// The rows come from reading the program's .cpp files as text while the test runs, so the source
// folder named at build time must still be present. Two ways of asking for a text are recognised:
// a call with both names as literals, and a lambda that fixes the section and takes the key. Code
// that asks in another form, such as with a key put together at run time, yields no row and is not
// checked.
void TestLang::keysTheCodeAsksFor_data()
{
    // Every key the program's code names, by section and key or through a helper bound to one section; a key
    // the table does not know has no English text, so its caption or message would be blank.
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    // Matches a call such as text(u"Msg", u"msgErrCfg") and captures Msg and msgErrCfg; the \s*
    // parts let the arguments run over a line break. The raw strings need the delimiter re because
    // the pattern itself contains a closing bracket followed by a quote, which would end a plain
    // raw string.
    static const QRegularExpression direct(
        QStringLiteral(R"re((?:text|lookup|builtIn)\(\s*u"(\w+)",\s*u"(\w+)"\s*\))re"));
    // Matches a lambda such as const auto menu = [this](QStringView key) { return
    // m_texts.text(u"Menu", key); } and captures its name, menu, and its section, Menu. The
    // parameter has to be called key and the return has to be the first statement, or the helper
    // and all calls through it go unnoticed.
    static const QRegularExpression helper(QStringLiteral(
        R"re(const auto (\w+) = \[[^\]]*\]\([^)]*\)\s*\{\s*return [^;]*(?:text|lookup)\(u"(\w+)", key\))re"));
    bool sawWindowTexts = false;
    QDirIterator files(QStringLiteral(VELMORA_SOURCE_DIR "/src"), {QStringLiteral("*.cpp")}, QDir::Files,
                       QDirIterator::Subdirectories);
    // Each file has its own set of seen keys. A key used five times in one file gives one row,
    // while a key used in two files gives a row for each, so a failing tag names the file to look
    // in.
    while (files.hasNext()) {
        const QString path = files.next();
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString code = QString::fromUtf8(file.readAll());
        const QString name = QFileInfo(path).fileName();
        QSet<QString> seen;
        const auto add = [&](const QString &section, const QString &key) {
            if (seen.contains(section + u'/' + key))
                return;
            seen.insert(section + u'/' + key);
            QTest::addRow("%s %s/%s", qPrintable(name), qPrintable(section), qPrintable(key))
                << section << key;
            sawWindowTexts = sawWindowTexts || (name == u"MainWindow.cpp" && key == u"btnCancel");
        };
        for (const QRegularExpressionMatch &use : direct.globalMatch(code))
            add(use.captured(1), use.captured(2));
        for (const QRegularExpressionMatch &bound : helper.globalMatch(code)) {
            // Builds a second pattern from the captured name: for a helper called menu it finds
            // menu(u"DclOpenCsv") and adds Menu/DclOpenCsv. The word boundary keeps a call to
            // submenu from matching. The whole file is searched, not just the helper's scope, so
            // two helpers of one name bound to different sections in the same file would mix their
            // keys.
            const QRegularExpression call(u"\\b" + bound.captured(1) + uR"re(\(u"(\w+)"\))re"_qs);
            for (const QRegularExpressionMatch &use : call.globalMatch(code))
                add(bound.captured(2), use.captured(1));
        }
    }
    // The scan must see the window's own texts, or it proves nothing.
    QVERIFY(sawWindowTexts);
}

void TestLang::keysTheCodeAsksFor()
{
    QFETCH(QString, section);
    QFETCH(QString, key);
    // The null test has to come first, since a key missing from the table gives no entry whose
    // section could be compared.
    const TextTable::Entry *entry = findEntry(key);
    QVERIFY2(entry && QLatin1StringView(entry->section) == section, "not a key of the table");
}

// The key is stored only as the row's tag, and the test uses that tag to find the table entry. A
// tag changed for readability would therefore look up another key.
#define TEXT_VARIABLE(key, member) QTest::newRow(key) << &InterfaceTexts::member

// This list pairs keys and members by hand, independently of the table. That is its value: if two
// rows of the table had their variables swapped, say sbYes feeding noText, a test built from the
// table itself would still agree with it, but this one would not. A new keyed variable needs a row
// here to be covered.
void TestLang::everyTextVariableIsFedByItsKey_data()
{
    QTest::addColumn<TextMember>("member");
    TEXT_VARIABLE("wndEdit", editWindowTitle);
    TEXT_VARIABLE("wndInsert", insertWindowTitle);
    TEXT_VARIABLE("wndWeb", webWindowTitle);
    TEXT_VARIABLE("wndCType", callTypeWindowTitle);
    TEXT_VARIABLE("wndCAlert", callAlertWindowTitle);
    TEXT_VARIABLE("sbYes", yesText);
    TEXT_VARIABLE("sbNo", noText);
    TEXT_VARIABLE("sbFileDown", downloadingStatus);
    TEXT_VARIABLE("sbRecLoad", loadingDownloadStatus);
    TEXT_VARIABLE("sbFileBM", downloadedListStatus);
    TEXT_VARIABLE("sbFApply", filteringStatus);
    TEXT_VARIABLE("sbFileLoad", loadingFileStatus);
    TEXT_VARIABLE("sbDcl", contactListStatus);
    TEXT_VARIABLE("sbDclLoadDev", readingDeviceStatus);
    TEXT_VARIABLE("sbPrepData", preparingDataStatus);
    TEXT_VARIABLE("sbDclWriteDev", writingDeviceStatus);
    TEXT_VARIABLE("sbDevice", deviceStatus);
    TEXT_VARIABLE("sbRecAdd", addingContactsStatus);
    TEXT_VARIABLE("sbDiacritics", diacriticsStatus);
    TEXT_VARIABLE("sbLenStringLimit", lengthLimitOnStatus);
    TEXT_VARIABLE("sbLenStringLimitValue", lengthLimitStatus);
    TEXT_VARIABLE("sbCountFormat", countPattern);
    TEXT_VARIABLE("sbDoneWrite", writtenStatus);
    TEXT_VARIABLE("sbDoneSave", savedStatus);
    TEXT_VARIABLE("sbDoneImport", importedStatus);
    TEXT_VARIABLE("sbDoneImportHad", alreadyPresentStatus);
    TEXT_VARIABLE("dlgOpenCsvFilter", openCsvFilter);
    TEXT_VARIABLE("dlgSaveCsvFilter", saveCsvFilter);
    TEXT_VARIABLE("dlgDelAllRec", deleteAllQuestion);
    TEXT_VARIABLE("dlgDelSelRec1", deleteSelectedQuestion1);
    TEXT_VARIABLE("dlgDelSelRec2", deleteSelectedQuestion2);
    TEXT_VARIABLE("dlgDelTable", replaceListQuestion);
    TEXT_VARIABLE("dlgSaveCsv", saveOnCloseQuestion);
    TEXT_VARIABLE("dlgAddRec", addToListQuestion);
    TEXT_VARIABLE("dlgDetDev", detectedDeviceText);
    TEXT_VARIABLE("dlgSelDev", notSelectedDeviceText);
    TEXT_VARIABLE("dlgReadDev", continueReadingQuestion);
    TEXT_VARIABLE("dlgWriteDev", continueWritingQuestion);
    TEXT_VARIABLE("msgQstEncFile", encodingFileQuestion);
    TEXT_VARIABLE("msgQstEncLine", encodingLineQuestion);
    TEXT_VARIABLE("msgQstEncRead", encodingReadQuestion);
    TEXT_VARIABLE("msgEnc1250", windows1250Name);
    TEXT_VARIABLE("msgEncLatin1", latin1Name);
    TEXT_VARIABLE("msgErrCsvKnown", knownHeadersMessage);
    TEXT_VARIABLE("msgErrCsvNotFormat", notFormatMessage);
    TEXT_VARIABLE("msgErrCsvIsFormat", isFormatMessage);
    TEXT_VARIABLE("msgErrCsvForce", forceFormatHint);
    TEXT_VARIABLE("msgErrIdTaken1", idTakenMessage1);
    TEXT_VARIABLE("msgErrIdTaken2", idTakenMessage2);
    TEXT_VARIABLE("msgErrReady", notAvailableMessage);
    TEXT_VARIABLE("msgErrSerial", noSerialPortsMessage);
    TEXT_VARIABLE("msgErrPort", portOpenFailedMessage);
    TEXT_VARIABLE("msgErrCrc1", checksumErrorsMessage1);
    TEXT_VARIABLE("msgErrCrc2", checksumErrorsMessage2);
    TEXT_VARIABLE("msgErrTimeout", downloadFailedMessage);
    TEXT_VARIABLE("msgCheckCfg", checkConfigMessage);
    TEXT_VARIABLE("msgErrRead", readErrorMessage);
    TEXT_VARIABLE("msgErrWrite", writeErrorMessage);
    TEXT_VARIABLE("msgErrSize", imageTooLargeMessage);
    TEXT_VARIABLE("msgDev", deviceMessage);
    TEXT_VARIABLE("msgSelDev", selectedDeviceMessage);
    TEXT_VARIABLE("msgErrSearch", notFoundMessage);
    TEXT_VARIABLE("msgErrSearchId", notAnIdMessage);
    TEXT_VARIABLE("msgWarrn", limitRangeMessage);
    TEXT_VARIABLE("msgWarnLimitCfg", storedLimitOutOfRangeMessage);
    TEXT_VARIABLE("msgErrCfg", configStructureMessage);
    TEXT_VARIABLE("msgErrCsvUnknown", unknownCsvMessage);
    TEXT_VARIABLE("msgErrCsv", unsupportedCsvMessage);
    TEXT_VARIABLE("msgTryBm", tryUserListAddressMessage);
    TEXT_VARIABLE("msgTryHam", tryHamDmrAddressMessage);
    TEXT_VARIABLE("msgTryOds", tryOdskaAddressMessage);
    TEXT_VARIABLE("msgErrDia", diacriticsNotSavedMessage);
    TEXT_VARIABLE("msgErrLang", languageNotSavedMessage);
    TEXT_VARIABLE("msgErrLimit", lengthLimitOnNotSavedMessage);
    TEXT_VARIABLE("msgErrLimitVal", lengthLimitNotSavedMessage);
    TEXT_VARIABLE("msgErrSelDev", selectedDeviceNotSavedMessage);
    TEXT_VARIABLE("msgErrDevUnknown", unknownDeviceMessage);
    TEXT_VARIABLE("msgErrDev", noDeviceInfoMessage);
    TEXT_VARIABLE("msgErrDbLimit", overLimitMessage1);
    TEXT_VARIABLE("msgErrDbDev", overLimitMessage2);
    TEXT_VARIABLE("msgErrDbMust", overLimitMessage3);
    TEXT_VARIABLE("msgErrDbRec", overLimitMessage4);
    TEXT_VARIABLE("msgErrDbCount", emptyListMessage);
    TEXT_VARIABLE("msgErrDCL", noContactListMessage);
    TEXT_VARIABLE("msgErrUtf8", notUtf8Message);
    TEXT_VARIABLE("msgWarnMultiEdit", selectOneMessage);
    TEXT_VARIABLE("msgWarnFirst", selectMoreMessage);
    TEXT_VARIABLE("msgWarnBulk1", bulkQuestion1);
    TEXT_VARIABLE("msgWarnBulk2", bulkQuestion2);
    TEXT_VARIABLE("msgWarnBulk3", bulkQuestion3);
    TEXT_VARIABLE("msgWarnBulk4", bulkQuestion4);
    TEXT_VARIABLE("msgWarnFileExist", overwriteQuestion);
    TEXT_VARIABLE("msgInfoCsv", csvIntendedForMessage);
    TEXT_VARIABLE("msgQstCsv", openAnywayQuestion);
    TEXT_VARIABLE("msgErrLine", lineLabel);
    TEXT_VARIABLE("msgErrLineUtf8", invalidUtf8Reason);
    TEXT_VARIABLE("msgErrLineEmpty", emptyLineReason);
    TEXT_VARIABLE("msgErrLineFew", tooFewValuesReason);
    TEXT_VARIABLE("msgErrLineId", idNotNumberReason);
    TEXT_VARIABLE("msgErrLineIdTwice", duplicateIdReason);
    TEXT_VARIABLE("msgErrLineNoIdTwice", duplicateNoIdReason);
    TEXT_VARIABLE("msgErrFileRead", cannotReadFileMessage);
    TEXT_VARIABLE("msgErrFileWrite", cannotWriteFileMessage);
    TEXT_VARIABLE("msgErrFileMissing", fileMissingReason);
    TEXT_VARIABLE("msgErrFileNoFolder", folderMissingReason);
    TEXT_VARIABLE("msgErrFileFolder", isFolderReason);
    TEXT_VARIABLE("msgErrFileSpecial", notRegularFileReason);
    TEXT_VARIABLE("msgErrFileAccess", accessDeniedReason);
    TEXT_VARIABLE("msgErrFileProtected", writeProtectedReason);
    TEXT_VARIABLE("msgErrDiskFull", diskFullReason);
    TEXT_VARIABLE("msgErrFileSystemRO", readOnlyFileSystemReason);
    TEXT_VARIABLE("msgWarnNoId", leftOutWithoutIdMessage);
    TEXT_VARIABLE("msgErrNoneWithId", noneWithIdMessage);
    TEXT_VARIABLE("msgErrFileChanged", fileChangedReason);
    TEXT_VARIABLE("msgErrLineLong", lineTooLongReason);
    TEXT_VARIABLE("msgErrProfileBlocks", unusableProfileMessage);
    TEXT_VARIABLE("msgErrIdRange", idOutOfRangeMessage);
    TEXT_VARIABLE("msgErrCountRow", badCountRowMessage);
    TEXT_VARIABLE("msgWarnNoIdDev", leftOutOfWriteMessage);
    TEXT_VARIABLE("msgWarnUserLines", skippedUserLinesMessage);
    TEXT_VARIABLE("msgErrFilterRegion", regionFilterMissingMessage);
    TEXT_VARIABLE("msgWarnWebRows", skippedWebRowsMessage);
    TEXT_VARIABLE("msgErrWebStart", browserCannotStartMessage);
    TEXT_VARIABLE("msgErrWebRoot", browserAsRootMessage);
    TEXT_VARIABLE("msgErrWebHelper", browserHelperMissingMessage);
    TEXT_VARIABLE("msgErrWebSandbox", browserSandboxMessage);
    TEXT_VARIABLE("msgErrWebEnded", browserEndedMessage);
    TEXT_VARIABLE("msgWebBlockDialogs", blockPageDialogsText);
    TEXT_VARIABLE("msgStdinName", standardInputName);
    TEXT_VARIABLE("msgErrStdinLarge", standardInputTooLargeReason);
    TEXT_VARIABLE("msgErrNoneOfGroups", noneOfGroupsMessage);
    TEXT_VARIABLE("setMsgWrong", settingsWrongMessage);
    TEXT_VARIABLE("setErrEmpty", settingEmptyReason);
    TEXT_VARIABLE("setErrAddress", settingNoAddressReason);
    TEXT_VARIABLE("setErrScheme", settingSchemeReason);
    TEXT_VARIABLE("setErrHost", settingNoHostReason);
    TEXT_VARIABLE("setErrGroup", settingNotGroupReason);
    TEXT_VARIABLE("setErrGroupRange", settingGroupRangeReason);
    TEXT_VARIABLE("setErrNoFile", settingNoFileReason);
    TEXT_VARIABLE("setErrNoCert", settingNoCertificateReason);
    TEXT_VARIABLE("setMsgNotSaved", settingsNotSavedMessage);
    TEXT_VARIABLE("inqDclName", namePrompt);
    TEXT_VARIABLE("inqDclCity", cityPrompt);
    TEXT_VARIABLE("inqDclState", statePrompt);
    TEXT_VARIABLE("inqDclCountry", countryPrompt);
    TEXT_VARIABLE("inqDclRemarks", remarksPrompt);
    TEXT_VARIABLE("inqDclCType", callTypePrompt);
    TEXT_VARIABLE("inqDclCAlert", callAlertPrompt);
    TEXT_VARIABLE("InqNewValue", newValuePrompt);
    TEXT_VARIABLE("inqHeaderValue", lengthLimitCaption);
    TEXT_VARIABLE("inqPromptValue", lengthLimitPrompt);
    TEXT_VARIABLE("inqHeaderID", searchCaption);
    TEXT_VARIABLE("inqPromptID", searchPrompt);
}

#undef TEXT_VARIABLE

void TestLang::everyTextVariableIsFedByItsKey()
{
    QFETCH(TextMember, member);
    const TextTable::Entry *entry = findEntry(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY2(entry, "no key of this name");
    QVERIFY2(entry->variable == member, "the key feeds another variable");
    // No file exists at this point and neither load() nor applyTextVariables() is called, so this
    // shows what the constructor alone puts into the variable. The program has usable texts even
    // before a language is chosen.
    const InterfaceTexts texts(path());
    QCOMPARE(texts.*member, entry->builtIn);
    QVERIFY(!(texts.*member).isEmpty() || QLatin1StringView(entry->key) == "msgErrCrc1");
}

// These variables have no key in the table, so no languages file can supply them. For the messages
// that is necessary, since they report that this very file cannot be used. The version macro must
// be a plain string literal, because it is joined with its neighbours at compile time.
void TestLang::unkeyedVariablesStartFixed()
{
    const InterfaceTexts texts(path());
    QCOMPARE(texts.mainWindowTitle,
             QStringLiteral("Velmora Ver." VELMORA_VERSION " - contact list editor for DMR radios"));
    QCOMPARE(InterfaceTexts::englishTitle(), texts.mainWindowTitle);
    QCOMPARE(InterfaceTexts::czechTitle(), QStringLiteral("Velmora Ver." VELMORA_VERSION
                                                          " - editor seznamu kontaktů pro radiostanice DMR"));
    QCOMPARE(texts.missingLanguagesFileMessage,
             QStringLiteral("Languages.xml does not exist. The program will only use English."));
    QCOMPARE(texts.noLanguagesMessage,
             QStringLiteral("Error: File Languages.xml does not contain languages data. The "
                            "program will only use English."));
    // The %1 is still in the text here. It is filled in when load() reports a failure, and the
    // rows of unusableFile show it replaced by the reason.
    QCOMPARE(
        texts.unreadableLanguagesFileMessage,
        QStringLiteral("Error: File Languages.xml cannot be read: %1. The program will only use English."));
}

// Section and key travel in their own columns, so the tag is merely a label in this test and may
// say more than the key, as in the lbWebInfo row. The expected texts are copied out in full to pin
// down blanks, CR LF pairs and punctuation exactly.
void TestLang::builtInTexts_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");

    // Texts that are joined with others keep their outer blanks; these are the ones a slip would break.
    QTest::newRow("sbDevice") << "StatusBar"
                              << "sbDevice"
                              << " Device: ";
    QTest::newRow("sbDiacritics") << "StatusBar"
                                  << "sbDiacritics"
                                  << " Outputs with diacritics : ";
    QTest::newRow("msgCheckCfg")
        << "Msg"
        << "msgCheckCfg"
        << " . For the selected device, check the parameters in the Config.xml file.";
    QTest::newRow("msgErrCfg") << "Msg"
                               << "msgErrCfg"
                               << "Incorrect structure of the Config.xml file. ";
    QTest::newRow("msgErrCrc1") << "Msg"
                                << "msgErrCrc1"
                                << "";
    QTest::newRow("msgTryBm") << "Msg"
                              << "msgTryBm"
                              << "I will try using the address https://radioid.net/static/user.csv";
    QTest::newRow("msgTryHam") << "Msg"
                               << "msgTryHam"
                               << "I will try using the address http://hamdmr.example/dmr/uzivatele";
    QTest::newRow("msgTryOds") << "Msg"
                               << "msgTryOds"
                               << "I will try using the address https://odska.example/login.php";
    QTest::newRow("msgErrSearchId") << "Msg"
                                    << "msgErrSearchId"
                                    << " is not a TG/DMR ID: enter a whole number, such as 2300001.";
    QTest::newRow("msgErrSelDev")
        << "Msg"
        << "msgErrSelDev"
        << "Config.xml could not be saved: the selected device (SelDevice) was not written.";
    QTest::newRow("msgWarnLimitCfg")
        << "Msg"
        << "msgWarnLimitCfg"
        << "The text length limit in Config.xml is not between 8 and 40; 16 is used.";
    QTest::newRow("dlgDelSelRec2") << "Dialog"
                                   << "dlgDelSelRec2"
                                   << ") selected records?(";
    QTest::newRow("dlgOpenCsvFilter")
        << "Dialog"
        << "dlgOpenCsvFilter" << QStringLiteral("DAReri *.csv|*.csv|Všechno *.*|*.*");
    QTest::newRow("InqNewValue") << "Inq"
                                 << "InqNewValue"
                                 << "Enter a new value: ";
    QTest::newRow("GridDclCAlert") << "Grid"
                                   << "GridDclCAlert"
                                   << "Call\r\nAlert";
    QTest::newRow("GridDclHeaderSumFormat") << "Grid"
                                            << "GridDclHeaderSumFormat"
                                            << "Count: ## ### ##0";
    QTest::newRow("GridNoDataText") << "Grid"
                                    << "GridNoDataText"
                                    << "<No data to display. Start with right mouse click.>";
    QTest::newRow("DclBulkState") << "Menu"
                                  << "DclBulkState"
                                  << "State*Prov";
    QTest::newRow("lbWebInfo keeps designed text")
        << "Label"
        << "lbWebInfo"
        << QStringLiteral("Pokud je v okně vidět web se seznamem uživatelů, klepněte na tlačítko import.");
}

void TestLang::builtInTexts()
{
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    QCOMPARE(TextTable::builtIn(section, key), expected);
    // Before any language is applied, every key reads as its built-in text.
    const InterfaceTexts texts(path());
    // lookup() tells a missing text apart by returning no value, while text() below turns the same
    // case into the built-in text. Code that must know whether the language has a translation
    // needs lookup().
    QCOMPARE(shown(texts.lookup(section, key)), shown(std::nullopt));
    QCOMPARE(texts.text(section, key), expected);
}

// The three cases are a key in the wrong case, a real key asked for under the wrong section, and
// an empty key. The check is for null rather than empty because a key of the table may have an
// empty text, as msgErrCrc1 does.
void TestLang::builtInOfUnknownKeyIsNull()
{
    QVERIFY(TextTable::builtIn(u"Inq", u"inqNewValue").isNull());
    QVERIFY(TextTable::builtIn(u"Msg", u"sbDevice").isNull());
    QVERIFY(TextTable::builtIn(u"Msg", u"").isNull());
}

// The exists column is needed because the first two rows have the same empty content: one means no
// file at all, the other a file of zero bytes, and they lead to different messages. The expected
// messages are complete, so a change in the parser's wording or in how it counts lines and columns
// shows up here.
void TestLang::unusableFile_data()
{
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QByteArray>("content");
    // The whole message: a file that is there but cannot be used says why, with the place for an XML error.
    QTest::addColumn<QString>("message");

    const QString missing =
        QStringLiteral("Languages.xml does not exist. The program will only use English.");
    const QString noLanguages = QStringLiteral(
        "Error: File Languages.xml does not contain languages data. The program will only use English.");
    const auto unreadable = [](const char *reason) {
        return QStringLiteral(
                   "Error: File Languages.xml cannot be read: %1. The program will only use English.")
            .arg(QString::fromUtf8(reason));
    };

    const QByteArray good = languagesFile(czech(QStringLiteral("<Msg><msgErrCfg>Chyba</msgErrCfg></Msg>")));
    QTest::newRow("no file") << false << QByteArray() << missing;
    QTest::newRow("empty file") << true << QByteArray()
                                << unreadable("no document element found (line 1, column 1)");
    // The text has nine characters, so column 10 is the place just behind its end, where the
    // parser gave up looking for an element.
    QTest::newRow("plain text") << true << QByteArray("Languages")
                                << unreadable("no document element found (line 1, column 10)");
    // The second line of the good file has 77 characters and a newline. Cutting 20 bytes leaves 58
    // of these 78, which is everything up to the closing tag of Msg, 57 characters, and the < that
    // opened the closing tag of Czech. The position reported is that lone < in column 58.
    QTest::newRow("cut short") << true << good.left(good.size() - 20)
                               << unreadable("could not determine tag type (line 2, column 58)");
    QTest::newRow("mismatched tags") << true << QByteArray("<Languages>\n<Czech>\n</English></Languages>")
                                     << unreadable("start-end tags mismatch (line 3, column 3)");
    QTest::newRow("two top-level elements")
        << true << QByteArray(good + good)
        << unreadable("more than one top-level element (line 4, column 1)");
    QTest::newRow("unknown encoding")
        << true << QByteArray("<?xml version=\"1.0\" encoding=\"x-klingon\"?><Languages/>")
        << unreadable("the XML declaration names the encoding \"x-klingon\", which is not known");
    // In UTF-8 the byte E8 opens a sequence of three bytes, but ED is not a continuation byte, so
    // the text cannot be decoded. The message repeats the encoding as the declaration spells it,
    // here in small letters; the next row has no declaration and gets UTF-8 in capitals.
    QTest::newRow("bytes not in the declared encoding")
        << true
        << QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?><Languages><Czech>\xE8\xED"
                      "</Czech></Languages>")
        << unreadable("the text is not valid utf-8");
    QTest::newRow("bytes not in UTF-8 without declaration")
        << true << QByteArray("<Languages><Czech>\xE8\xED</Czech></Languages>")
        << unreadable("the text is not valid UTF-8");
    QTest::newRow("declared UTF-16 without its bytes")
        << true << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-16\"?><Languages/>")
        << unreadable("the XML declaration names the encoding \"UTF-16\", but the file is not written in it");
    QTest::newRow("other root") << true
                                << QByteArray("<Jazyky><Czech><Msg><msgErrCfg>Chyba</msgErrCfg></Msg>"
                                              "</Czech></Jazyky>")
                                << noLanguages;
    QTest::newRow("root name in other case")
        << true << QByteArray("<languages><Czech/></languages>") << noLanguages;
}

// Index 1 asks for Czech, yet after a failed first load the title must be the English one and the
// variables must equal the built-in texts. Comparing the whole list of messages also proves that
// the user is told once and not again by applyTextVariables().
void TestLang::unusableFile()
{
    QFETCH(bool, exists);
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    if (exists)
        write(content);

    InterfaceTexts texts(path());
    ScriptedInteraction ui;
    texts.load(1, ui);
    texts.applyTextVariables();

    QCOMPARE(ui.texts(), QStringList{message});
    QCOMPARE(texts.mainWindowTitle, InterfaceTexts::englishTitle());
    QCOMPARE(shown(texts.lookup(u"Msg", u"msgErrCfg")), shown(std::nullopt));
    QCOMPARE(variableTexts(texts), builtInVariableTexts());
}

void TestLang::fileThatCannotBeOpened()
{
    // A folder in the file's place exists but cannot be read as a file: the message says so, not that the
    // file is missing.
    QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("Languages.xml")));
    InterfaceTexts texts(path());
    ScriptedInteraction ui;
    texts.load(1, ui);
    // The folder is removed before the first check on the result, because a failing check leaves
    // the function at once. init() removes only a file, so a folder left behind would make the
    // later tests fail when they write Languages.xml.
    QVERIFY(QDir(m_dir.path()).rmdir(QStringLiteral("Languages.xml")));

    QCOMPARE(ui.texts().size(), 1);
    // Only the beginning and the end of the message are compared. The reason between them is left
    // open, apart from the check that it does not claim the file is missing.
    const QString message = ui.texts().first();
    QVERIFY2(message.startsWith(QStringLiteral("Error: File Languages.xml cannot be read: ")),
             qPrintable(message));
    QVERIFY2(message.endsWith(QStringLiteral(". The program will only use English.")), qPrintable(message));
    QVERIFY2(!message.contains(QStringLiteral("does not exist")), qPrintable(message));
    QCOMPARE(texts.mainWindowTitle, InterfaceTexts::englishTitle());
}

void TestLang::failedReloadKeepsPreviousLanguage_data()
{
    QTest::addColumn<QByteArray>("broken");
    QTest::addColumn<QString>("message");
    QTest::newRow("file removed") << QByteArray()
                                  << QStringLiteral(
                                         "Languages.xml does not exist. The program will only use English.");
    // The content has 20 characters, 11 for the first tag and 9 for the second, so the position
    // reported is its last character. Both elements are still open there.
    QTest::newRow("not well-formed")
        << QByteArray("<Languages><English>")
        << QStringLiteral(
               "Error: File Languages.xml cannot be read: start-end tags mismatch (line 1, column 20). "
               "The program will only use English.");
    QTest::newRow("root missing") << QByteArray("<Jazyky><English/></Jazyky>")
                                  << QStringLiteral(
                                         "Error: File Languages.xml does not contain languages data. The "
                                         "program will only use English.");
}

// Loads Czech successfully, spoils the file and then asks for English. A failed load() must leave
// the loaded language untouched: the title, the variables and the look-ups all stay Czech, and the
// message is the only effect. The prefixes show where a text came from, cs: being the old language
// and en: the one that was asked for.
void TestLang::failedReloadKeepsPreviousLanguage()
{
    QFETCH(QByteArray, broken);
    QFETCH(QString, message);
    write(languagesFile(fullLanguage(QStringLiteral("English"), QStringLiteral("en:")) +
                        fullLanguage(QStringLiteral("Czech"), QStringLiteral("cs:"))));
    InterfaceTexts texts(path());
    ScriptedInteraction ui;
    texts.load(1, ui);
    texts.applyTextVariables();
    QCOMPARE(ui.texts(), QStringList());
    QCOMPARE(texts.deviceStatus, QStringLiteral("cs:sbDevice"));

    // An empty array stands for the file being removed, so a row for a file that exists but is
    // empty cannot be expressed in this test.
    if (broken.isEmpty())
        QVERIFY(QFile::remove(path()));
    else
        write(broken);
    texts.load(0, ui);
    // Another document of the same size now takes the memory a wrongly freed one would have left, so texts
    // read through a stale node show up as this one's.
    const QString otherPath = m_dir.filePath(QStringLiteral("Other.xml"));
    QFile other(otherPath);
    QVERIFY(other.open(QIODevice::WriteOnly));
    // The prefixes xx: and yy: are as long as en: and cs:, which is what makes this document the
    // same size as the first. The file has to be closed before it is loaded, or part of the
    // content could still be in the write buffer.
    other.write(languagesFile(fullLanguage(QStringLiteral("English"), QStringLiteral("xx:")) +
                              fullLanguage(QStringLiteral("Czech"), QStringLiteral("yy:"))));
    other.close();
    InterfaceTexts otherLang(otherPath);
    ScriptedInteraction otherUi;
    otherLang.load(1, otherUi);
    // Applying again after the failed load makes the variables be read afresh from what
    // InterfaceTexts still holds. Without this call they would simply keep their earlier values
    // and prove nothing about the document behind them.
    texts.applyTextVariables();

    QCOMPARE(ui.texts(), QStringList{message});
    QCOMPARE(texts.mainWindowTitle, InterfaceTexts::czechTitle());
    QCOMPARE(texts.deviceStatus, QStringLiteral("cs:sbDevice"));
    QCOMPARE(texts.text(u"NavBar", u"grLang"), QStringLiteral("cs:grLang"));
    QCOMPARE(texts.newValuePrompt, QStringLiteral("cs:InqNewValue"));
}

// A file without the chosen language is no error: no message appears and the title turns Czech.
// The texts fall back to the built-in table and not to the English element of the file, which is
// why "Open csv File" is expected below and not en:DclOpenCsv.
void TestLang::onlyEnglishWithCzechSelected()
{
    write(languagesFile(fullLanguage(QStringLiteral("English"), QStringLiteral("en:"))));
    InterfaceTexts texts(path());
    ScriptedInteraction ui;
    texts.load(1, ui);
    texts.applyTextVariables();

    QCOMPARE(ui.texts(), QStringList());
    QCOMPARE(texts.mainWindowTitle, InterfaceTexts::czechTitle());
    QCOMPARE(variableTexts(texts), builtInVariableTexts());
    QCOMPARE(texts.text(u"Menu", u"DclOpenCsv"), QStringLiteral("Open csv File"));
}

void TestLang::czechWithoutMsgSection()
{
    write(languagesFile(fullLanguage(QStringLiteral("English"), QStringLiteral("en:")) +
                        fullLanguage(QStringLiteral("Czech"), QStringLiteral("cs:"), QStringLiteral("Msg"))));
    InterfaceTexts texts(path());
    ScriptedInteraction ui;
    texts.load(1, ui);
    texts.applyTextVariables();

    QCOMPARE(ui.texts(), QStringList());
    QStringList expected;
    QStringList actual;
    // The fallback works key by key: without a Msg section its keys read as built-in while the
    // others keep cs:. Each key contributes a line such as sbNo=cs:sbNo, and a second one if it
    // also has a variable, so text() and applyTextVariables() are both covered and a mismatch
    // names its key. Comparing once after the loop keeps the two lists aligned.
    for (const TextTable::Entry &entry : TextTable::entries()) {
        const QString section = QString::fromLatin1(entry.section);
        const QString key = QString::fromLatin1(entry.key);
        const QString text = section == u"Msg" ? entry.builtIn : QStringLiteral("cs:") + key;
        expected << key + u'=' + text;
        actual << key + u'=' + texts.text(section, key);
        if (entry.variable) {
            expected << key + u'=' + text;
            actual << key + u'=' + texts.*entry.variable;
        }
    }
    QCOMPARE(actual, expected);
}

void TestLang::languageIndex_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    QTest::newRow("0 English") << 0 << "en:sbYes" << InterfaceTexts::englishTitle();
    QTest::newRow("1 Czech") << 1 << "cs:sbYes" << InterfaceTexts::czechTitle();
    // Any other index reads English and leaves the Czech title of the language before.
    QTest::newRow("2") << 2 << "en:sbYes" << InterfaceTexts::czechTitle();
    QTest::newRow("-1") << -1 << "en:sbYes" << InterfaceTexts::czechTitle();
}

void TestLang::languageIndex()
{
    QFETCH(int, index);
    QFETCH(QString, text);
    QFETCH(QString, title);
    write(languagesFile(fullLanguage(QStringLiteral("English"), QStringLiteral("en:")) +
                        fullLanguage(QStringLiteral("Czech"), QStringLiteral("cs:"))));
    InterfaceTexts texts(path());
    ScriptedInteraction ui;
    // Czech is loaded first so that the title has a known earlier value. Index 0 must then change
    // it back to English, while 2 and -1 must leave it as it is.
    texts.load(1, ui);
    texts.load(index, ui);
    texts.applyTextVariables();

    QCOMPARE(ui.texts(), QStringList());
    QCOMPARE(texts.yesText, text);
    QCOMPARE(texts.mainWindowTitle, title);
}

// Each row gives the language elements, the section and key to ask for, and whether a text is
// found. The found column is separate because a missing text is not the same as an empty one: it
// makes text() return the built-in text, so for msgErrCfg a blank element yields "Incorrect
// structure of the Config.xml file. ".
void TestLang::lookupRules_data()
{
    QTest::addColumn<QString>("languages");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("expected");

    const auto msg = [](const char *content) {
        return czech(QStringLiteral("<Msg><msgErrCfg>") + QString::fromUtf8(content) +
                     QStringLiteral("</msgErrCfg></Msg>"));
    };
    const QString cfg = QStringLiteral("msgErrCfg");
    const QString msgSection = QStringLiteral("Msg");

    QTest::newRow("text with its outer blanks")
        << czech(QStringLiteral("<StatusBar><sbDevice> Zařízení: </sbDevice></StatusBar>")) << "StatusBar"
        << "sbDevice" << true << QStringLiteral(" Zařízení: ");
    // A break inside an element is kept as part of the text and not folded into a blank.
    QTest::newRow("line break in the file")
        << msg("Výzva\nk hovoru") << msgSection << cfg << true << QStringLiteral("Výzva\nk hovoru");
    // An XML parser turns a CR LF typed in the file into a single LF. Character references escape
    // that, so they are the way for a translation to carry a real CR LF.
    QTest::newRow("CR LF as references")
        << msg("Výzva&#13;&#10;k hovoru") << msgSection << cfg << true << QStringLiteral("Výzva\r\nk hovoru");
    QTest::newRow("entities") << msg("&lt;Žádná data&gt; &amp; &quot;") << msgSection << cfg << true
                              << QStringLiteral("<Žádná data> & \"");
    QTest::newRow("CDATA") << msg("<![CDATA[<Žádná data>]]>") << msgSection << cfg << true
                           << QStringLiteral("<Žádná data>");
    QTest::newRow("comment and attribute ignored")
        << czech(QStringLiteral("<Msg><msgErrCfg note=\"x\"><!-- překlad -->Chyba</msgErrCfg></Msg>"))
        << msgSection << cfg << true << "Chyba";
    // From here on come contents that count as missing. Text made only of white space is treated
    // like no text, whether it is typed, in CDATA or given by references, so a translator's empty
    // element brings back the built-in text and not a blank caption.
    QTest::newRow("empty element") << msg("") << msgSection << cfg << false << QString();
    QTest::newRow("self-closing element")
        << czech(QStringLiteral("<Msg><msgErrCfg/></Msg>")) << msgSection << cfg << false << QString();
    QTest::newRow("blanks only") << msg("   ") << msgSection << cfg << false << QString();
    QTest::newRow("blanks and line breaks only")
        << msg(" \n\t \r\n") << msgSection << cfg << false << QString();
    QTest::newRow("blank CDATA") << msg("<![CDATA[  ]]>") << msgSection << cfg << false << QString();
    QTest::newRow("blank by reference") << msg("&#32;&#10;") << msgSection << cfg << false << QString();
    // A text is accepted only as one piece. Text next to CDATA or around a child element is
    // rejected as a whole and not joined or cut, although each part alone would be readable;
    // comments and attributes do not count as pieces, as the row above with both shows.
    QTest::newRow("text and CDATA") << msg("Chyba<![CDATA[ navíc]]>") << msgSection << cfg << false
                                    << QString();
    QTest::newRow("element child") << msg("<b>Chyba</b>") << msgSection << cfg << false << QString();
    QTest::newRow("text around element")
        << msg("Chyba <b>x</b> konec") << msgSection << cfg << false << QString();
    QTest::newRow("key in other case") << czech(QStringLiteral("<Msg><MsgErrCfg>Chyba</MsgErrCfg></Msg>"))
                                       << msgSection << cfg << false << QString();
    QTest::newRow("InqNewValue with small i")
        << czech(QStringLiteral("<Inq><inqNewValue>Hodnota</inqNewValue></Inq>")) << "Inq"
        << "InqNewValue" << false << QString();
    QTest::newRow("section in other case") << czech(QStringLiteral("<MSG><msgErrCfg>Chyba</msgErrCfg></MSG>"))
                                           << msgSection << cfg << false << QString();
    QTest::newRow("key under another section")
        << czech(QStringLiteral("<Inq><msgErrCfg>Chyba</msgErrCfg></Inq>")) << msgSection << cfg << false
        << QString();
    QTest::newRow("key nested deeper")
        << czech(QStringLiteral("<Msg><Group><msgErrCfg>Chyba</msgErrCfg></Group></Msg>")) << msgSection
        << cfg << false << QString();
    QTest::newRow("first of two keys")
        << czech(QStringLiteral("<Msg><msgErrCfg>první</msgErrCfg><msgErrCfg>druhý</msgErrCfg></Msg>"))
        << msgSection << cfg << true << QStringLiteral("první");
    // The search stops at the first element of the name and does not go on when that one turns out
    // to be empty. The next row shows the same for sections: the key is in the second Msg only,
    // and it is not found.
    QTest::newRow("empty first key hides second")
        << czech(QStringLiteral("<Msg><msgErrCfg/><msgErrCfg>druhý</msgErrCfg></Msg>")) << msgSection << cfg
        << false << QString();
    QTest::newRow("first of two sections")
        << czech(QStringLiteral("<Msg><msgErrDia>x</msgErrDia></Msg><Msg><msgErrCfg>druhý</msgErrCfg></Msg>"))
        << msgSection << cfg << false << QString();
    // The explicit QString settles the type of the row's value. If Qt's string builder is switched
    // on, adding two strings gives an expression object and not a string, and the column expects a
    // QString.
    QTest::newRow("first of two languages")
        << QString(czech(QStringLiteral("<Msg><msgErrCfg>první</msgErrCfg></Msg>")) +
                   czech(QStringLiteral("<Msg><msgErrCfg>druhý</msgErrCfg></Msg>")))
        << msgSection << cfg << true << QStringLiteral("první");
    // The file has the key in English only, and a look-up for Czech still reports it missing. No
    // language serves as a fallback for another.
    QTest::newRow("no Czech element")
        << element(QStringLiteral("English"), QStringLiteral("<Msg><msgErrCfg>Error</msgErrCfg></Msg>"))
        << msgSection << cfg << false << QString();
}

void TestLang::lookupRules()
{
    QFETCH(QString, languages);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(bool, found);
    QFETCH(QString, expected);
    write(languagesFile(languages));
    InterfaceTexts texts(path());
    ScriptedInteraction ui;
    texts.load(1, ui);

    QCOMPARE(ui.texts(), QStringList());
    QCOMPARE(shown(texts.lookup(section, key)),
             shown(found ? std::optional<QString>(expected) : std::nullopt));
    QCOMPARE(texts.text(section, key), found ? expected : TextTable::builtIn(section, key));
}

// The file is rewritten between the loads, and each load() must show the new content. The third
// step is the telling one: Czech was loaded before as "Ano", so a document or text kept from the
// first time would show up instead of "Jo".
void TestLang::switchingRereadsFile()
{
    const auto file = [](const char *english, const char *czechText) {
        return languagesFile(element(QStringLiteral("English"), QStringLiteral("<StatusBar><sbYes>") +
                                                                    QString::fromUtf8(english) +
                                                                    QStringLiteral("</sbYes></StatusBar>")) +
                             czech(QStringLiteral("<StatusBar><sbYes>") + QString::fromUtf8(czechText) +
                                   QStringLiteral("</sbYes></StatusBar>")));
    };
    InterfaceTexts texts(path());
    ScriptedInteraction ui;

    write(file("Yes", "Ano"));
    texts.load(1, ui);
    texts.applyTextVariables();
    QCOMPARE(texts.yesText, QStringLiteral("Ano"));
    QCOMPARE(texts.mainWindowTitle, InterfaceTexts::czechTitle());

    write(file("Yes, sure", "Ano, jistě"));
    texts.load(0, ui);
    texts.applyTextVariables();
    QCOMPARE(texts.yesText, QStringLiteral("Yes, sure"));
    QCOMPARE(texts.mainWindowTitle, InterfaceTexts::englishTitle());

    write(file("Yes", "Jo"));
    texts.load(1, ui);
    texts.applyTextVariables();
    QCOMPARE(texts.yesText, QStringLiteral("Jo"));
    QCOMPARE(texts.mainWindowTitle, InterfaceTexts::czechTitle());

    QCOMPARE(ui.texts(), QStringList());
}

void TestLang::encodings_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("expected");

    const QString czechText = QStringLiteral(" Načítání souboru: ");
    const QString body = QStringLiteral("<Languages><Czech><StatusBar><sbFileLoad>%1</sbFileLoad></StatusBar>"
                                        "</Czech></Languages>");
    // The return type is written out so that a caller can use string methods such as replace() on
    // the result, whatever type the addition yields.
    const auto declared = [&](const char *encoding, const QString &text) -> QString {
        return QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>").arg(QLatin1StringView(encoding)) +
               body.arg(text);
    };

    QTest::newRow("UTF-8 declared") << declared("utf-8", czechText).toUtf8() << czechText;
    QTest::newRow("UTF-8 without declaration") << body.arg(czechText).toUtf8() << czechText;
    // The mark is the three bytes EF BB BF in front of the declaration. It must be skipped, since
    // an XML declaration has to be the very first thing in a document.
    QTest::newRow("UTF-8 with byte-order mark")
        << QByteArray("\xEF\xBB\xBF" + declared("utf-8", czechText).toUtf8()) << czechText;
    // An encoder carries state from one call to the next and writes the byte-order mark only at
    // the start of its output. Each row therefore has its own encoder, and a shared one could
    // leave out the mark for the second row.
    QStringEncoder utf16le(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    QTest::newRow("UTF-16LE with byte-order mark")
        << QByteArray(utf16le.encode(declared("utf-16", czechText))) << czechText;
    QStringEncoder utf16be(QStringConverter::Utf16BE, QStringConverter::Flag::WriteBom);
    QTest::newRow("UTF-16BE with byte-order mark")
        << QByteArray(utf16be.encode(declared("utf-16", czechText))) << czechText;
    // Latin-1 carries only some Czech letters, enough to see the declaration obeyed.
    const QString latinText = QStringLiteral("Výběr").replace(u'ě', u'é');
    // The word becomes "Výbér" because ě has no place in Latin-1, while ý and é do. Read as UTF-8
    // these single bytes would be invalid, so the row fails if the declaration is ignored.
    QTest::newRow("ISO-8859-1 declared") << declared("ISO-8859-1", latinText).toLatin1() << latinText;
    // Czech editors often save in the Central European code pages; the declaration says which.
    const QString allCzech = QStringLiteral(" Příliš žluťoučký kůň úpěl ďábelské ódy: ")
                                 .append(QStringLiteral("PŘÍLIŠ ŽLUŤOUČKÝ KŮŇ ÚPĚL ĎÁBELSKÉ ÓDY "));
    QStringEncoder windows1250("windows-1250");
    // Qt has the UTF encodings and Latin-1 built in, but whether it knows a code page by this name
    // depends on the converters available to it. Without the check an invalid encoder would
    // produce useless bytes, and the row would fail with a misleading comparison.
    QVERIFY(windows1250.isValid());
    QTest::newRow("windows-1250 declared")
        << QByteArray(windows1250.encode(declared("windows-1250", allCzech))) << allCzech;
    // The two code pages agree on many Czech letters but not on š, ť and ž: ž is 9E in
    // windows-1250 and BE in ISO-8859-2. The sample sentence contains all three in both cases, so
    // taking one page for the other shows up.
    QStringEncoder iso88592("ISO-8859-2");
    QVERIFY(iso88592.isValid());
    QTest::newRow("ISO-8859-2 declared")
        << QByteArray(iso88592.encode(declared("ISO-8859-2", allCzech))) << allCzech;
    QStringEncoder cp1250Single("windows-1250");
    // XML allows either kind of quote in the declaration. Replacing every double quote in the
    // document is fine here because neither the body nor the sample text contains one.
    QTest::newRow("declaration in single quotes")
        << QByteArray(cp1250Single.encode(declared("windows-1250", allCzech).replace(u'"', u'\'')))
        << allCzech;
    // Without a mark the byte order can be told only from the bytes themselves: the opening <
    // comes as 3C 00. The declaration names utf-16 and does not say which order.
    QStringEncoder utf16leNoBom(QStringConverter::Utf16LE);
    QTest::newRow("UTF-16LE without byte-order mark")
        << QByteArray(utf16leNoBom.encode(declared("utf-16", czechText))) << czechText;
}

void TestLang::encodings()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, expected);
    write(content);
    InterfaceTexts texts(path());
    ScriptedInteraction ui;
    texts.load(1, ui);
    texts.applyTextVariables();

    QCOMPARE(ui.texts(), QStringList());
    QCOMPARE(texts.loadingFileStatus, expected);
}

void TestLang::fileInFolderWithNonAsciiName()
{
    const QString folder = m_dir.filePath(QStringLiteral("Jazyky čeština"));
    QVERIFY(QDir().mkpath(folder));
    const QString file = folder + QStringLiteral("/Languages.xml");
    {
        // The block ends the life of the file object and so closes and flushes the file before
        // load() opens the same path by itself.
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(languagesFile(czech(QStringLiteral("<StatusBar><sbNo>Ne</sbNo></StatusBar>"))));
    }
    // The letter č is outside Latin-1, so a path that is narrowed to single bytes on its way to
    // the parser may no longer name this folder. Success here shows that the path arrives whole.
    InterfaceTexts texts(file);
    ScriptedInteraction ui;
    texts.load(1, ui);
    texts.applyTextVariables();

    QCOMPARE(ui.texts(), QStringList());
    QCOMPARE(texts.noText, QStringLiteral("Ne"));
}

void TestLang::movedLangKeepsLanguage()
{
    // The owner may hold its InterfaceTexts by value; the current language must survive the move.
    write(languagesFile(czech(QStringLiteral("<StatusBar><sbNo>Ne</sbNo></StatusBar>"))));
    InterfaceTexts texts(path());
    ScriptedInteraction ui;
    texts.load(1, ui);
    // From here on only the new object is used. If load() kept a pointer to a document stored
    // inside the object itself, the move would leave it pointing into the old one, so a change to
    // how the document is held has to keep this working. The look-up runs without
    // applyTextVariables(), which makes it depend on the document and not on copied texts.
    InterfaceTexts moved(std::move(texts));
    QCOMPARE(shown(moved.lookup(u"StatusBar", u"sbNo")), shown(QStringLiteral("Ne")));
    QCOMPARE(moved.mainWindowTitle, InterfaceTexts::czechTitle());
}

// Runs the tests under a QCoreApplication, so no display is needed; a test that uses widgets would
// need another main macro. The include after it is required because a class with Q_OBJECT defined
// in a .cpp file needs its generated code in the same translation unit.
QTEST_GUILESS_MAIN(TestLang)
#include "tst_lang.moc"
