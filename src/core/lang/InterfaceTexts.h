#pragma once

#include <QString>
#include <QStringView>

#include <memory>
#include <optional>
#include <pugixml.hpp>

class Interaction;

// The interface texts of one language: the language element chosen from Languages.xml and the named texts
// that reports and prompts read. Every text starts as its built-in English text, so the program speaks
// English before a language is applied and wherever the file falls short.
class Lang
{
public:
    explicit Lang(QString languagesFile);
    Lang(const Lang &) = delete;
    Lang &operator=(const Lang &) = delete;
    Lang(Lang &&) noexcept = default;
    Lang &operator=(Lang &&) noexcept = default;

    static QString englishTitle();
    static QString czechTitle();

    const QString &languagesFile() const { return m_languagesFile; }

    // Re-reads Languages.xml and makes language aJazyk (0 English, 1 Czech) current. Any other index reads
    // English but leaves the main window title alone. When the file cannot be used the user is told and the
    // language chosen before stays current.
    void Intro(int aJazyk, Interaction &ui);

    // The text of a key in the current language; no value when the language, the section or the key is
    // missing or the key's element holds anything but one non-blank text.
    std::optional<QString> lookup(QStringView section, QStringView key) const;
    // The text of a key in the current language, or its built-in English text.
    QString text(QStringView section, QStringView key) const;

    // Sets every keyed text variable from the current language, in the order the keys are applied.
    void applyTextVariables();
    // The same for the keys of one section alone.
    void applyTextVariables(QStringView section);

    // Main window title; only Intro changes it.
    QString wndMainCapt;

    // Window titles (section Window).
    QString wndEdit;
    QString wndWeb;
    QString wndCType;
    QString wndCAlert;

    // Always English: they report that Languages.xml cannot be used.
    QString msgErrXmlLang;
    QString msgErrFileLang;

    // Messages (section Msg).
    QString msgErrReady;
    QString msgErrSerial;
    QString msgErrPort;
    QString msgErrCrc1;
    QString msgErrCrc2;
    QString msgErrTimeout;
    QString msgCheckCfg;
    QString msgErrRead;
    QString msgErrWrite;
    QString msgErrSize;
    QString msgDev;
    QString msgSelDev;
    QString msgErrSearch;
    QString msgWarrn;
    QString msgErrCfg;
    QString msgErrCsvUnknown;
    QString msgErrCsv;
    QString msgTryBm;
    QString msgTryHam;
    QString msgTryOds;
    QString msgErrDia;
    QString msgErrLang;
    QString msgErrLimit;
    QString msgErrLimitVal;
    QString msgErrDevUnknown;
    QString msgErrDev;
    QString msgErrDbLimit;
    QString msgErrDbDev;
    QString msgErrDbMust;
    QString msgErrDbRec;
    QString msgErrDbCount;
    QString msgErrDCL;
    QString msgErrUtf8;
    QString msgWarnMultiEdit;
    QString msgWarnFirst;
    QString msgWarnBulk1;
    QString msgWarnBulk2;
    QString msgWarnBulk3;
    QString msgWarnBulk4;
    QString msgWarnFileExist;
    QString msgInfoCsv;
    QString msgQstCsv;

    // Status texts (section StatusBar); most are followed by a value when shown.
    QString sbYes;
    QString sbNo;
    QString sbFileDown;
    QString sbRecLoad;
    QString sbFileBM;
    QString sbFApply;
    QString sbFileLoad;
    QString sbDcl;
    QString sbDclLoadDev;
    QString sbPrepData;
    QString sbDclWriteDev;
    QString sbDevice;
    QString sbRecAdd;
    QString sbDiacritics;
    QString sbLenStringLimit;
    QString sbLenStringLimitValue;

    // Input prompts (section Inq).
    QString inqDclName;
    QString inqDclCity;
    QString inqDclState;
    QString inqDclCountry;
    QString inqDclRemarks;
    QString inqDclCType;
    QString inqDclCAlert;
    QString InqNewValue;
    QString inqHeaderValue;
    QString inqPromptValue;
    QString inqHeaderID;
    QString inqPromptID;

    // Dialog texts and file-type filters (section Dialog).
    QString dlgOpenCsvFilter;
    QString dlgSaveCsvFilter;
    QString dlgDelAllRec;
    QString dlgDelSelRec1;
    QString dlgDelSelRec2;
    QString dlgDelTable;
    QString dlgSaveCsv;
    QString dlgAddRec;
    QString dlgDetDev;
    QString dlgSelDev;
    QString dlgReadDev;
    QString dlgWriteDev;

private:
    std::optional<QString> lookupUtf8(const char *section, const char *key) const;

    QString m_languagesFile;
    // The current node points into this document, so the document lives exactly as long as the node is
    // current; a failed load leaves both alone.
    std::unique_ptr<pugi::xml_document> m_document;
    pugi::xml_node m_languageNode;
};
