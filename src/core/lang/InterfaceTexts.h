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
class InterfaceTexts
{
public:
    explicit InterfaceTexts(QString languagesFile);
    InterfaceTexts(const InterfaceTexts &) = delete;
    InterfaceTexts &operator=(const InterfaceTexts &) = delete;
    InterfaceTexts(InterfaceTexts &&) noexcept = default;
    InterfaceTexts &operator=(InterfaceTexts &&) noexcept = default;

    static QString englishTitle();
    static QString czechTitle();

    const QString &languagesFile() const { return m_languagesFile; }

    // Re-reads Languages.xml and makes language language (0 English, 1 Czech) current. Any other index reads
    // English but leaves the main window title alone. When the file cannot be used the user is told (it does
    // not exist, it cannot be read and why, or it holds no languages) and the language chosen before stays
    // current.
    void load(int language, Interaction &ui);

    // The text of a key in the current language; no value when the language, the section or the key is
    // missing or the key's element holds anything but one non-blank text.
    std::optional<QString> lookup(QStringView section, QStringView key) const;
    // The text of a key in the current language, or its built-in English text.
    QString text(QStringView section, QStringView key) const;

    // Sets every keyed text variable from the current language, in the order the keys are applied.
    void applyTextVariables();
    // The same for the keys of one section alone.
    void applyTextVariables(QStringView section);

    // Main window title; only load changes it.
    QString mainWindowTitle;

    // Window titles (section Window).
    QString editWindowTitle;
    QString insertWindowTitle;
    QString webWindowTitle;
    QString callTypeWindowTitle;
    QString callAlertWindowTitle;

    // Always English: they report that Languages.xml cannot be used.
    QString missingLanguagesFileMessage;
    QString unreadableLanguagesFileMessage; // %1 says why
    QString noLanguagesMessage;

    // Messages (section Msg).
    QString notAvailableMessage;
    QString noSerialPortsMessage;
    QString portOpenFailedMessage;
    QString checksumErrorsMessage1;
    QString checksumErrorsMessage2;
    QString downloadFailedMessage;
    QString checkConfigMessage;
    QString readErrorMessage;
    QString writeErrorMessage;
    QString imageTooLargeMessage;
    QString deviceMessage;
    QString selectedDeviceMessage;
    QString notFoundMessage;
    // A port that led to no radio: why, in a few words (after the port's name), what to do, and the heading
    // of the list of ports a search tried.
    QString portMissingReason;
    QString portDeniedReason;
    QString portBusyReason;
    QString portNoAnswerReason;
    QString portOtherAnswerReason;
    QString portMissingAdvice;
    QString portBusyAdvice;
    QString portNoAnswerAdvice;
    QString portOtherAnswerAdvice;
    QString portDialoutAdvice;
    QString portsTriedMessage;
    QString notAnIdMessage;
    QString limitRangeMessage;
    QString storedLimitOutOfRangeMessage;
    QString configStructureMessage;
    QString unknownCsvMessage;
    QString unsupportedCsvMessage;
    QString tryUserListAddressMessage;
    QString tryHamDmrAddressMessage;
    QString tryOdskaAddressMessage;
    QString diacriticsNotSavedMessage;
    QString languageNotSavedMessage;
    QString lengthLimitOnNotSavedMessage;
    QString lengthLimitNotSavedMessage;
    QString selectedDeviceNotSavedMessage;
    QString unknownDeviceMessage;
    QString noDeviceInfoMessage;
    QString overLimitMessage1;
    QString overLimitMessage2;
    QString overLimitMessage3;
    QString overLimitMessage4;
    QString emptyListMessage;
    QString noContactListMessage;
    QString notUtf8Message;
    QString selectOneMessage;
    QString selectMoreMessage;
    QString bulkQuestion1;
    QString bulkQuestion2;
    QString bulkQuestion3;
    QString bulkQuestion4;
    QString overwriteQuestion;
    QString csvIntendedForMessage;
    QString openAnywayQuestion;
    QString lineLabel;
    QString invalidUtf8Reason;
    QString emptyLineReason;
    QString tooFewValuesReason;
    QString idNotNumberReason;
    QString duplicateIdReason;
    QString duplicateNoIdReason;
    QString cannotReadFileMessage;
    QString cannotWriteFileMessage;
    QString fileMissingReason;
    QString folderMissingReason;
    QString isFolderReason;
    QString notRegularFileReason;
    QString accessDeniedReason;
    QString writeProtectedReason;
    QString diskFullReason;
    QString readOnlyFileSystemReason;
    QString leftOutWithoutIdMessage;
    QString noneWithIdMessage;
    QString fileChangedReason;
    QString lineTooLongReason;
    QString unusableProfileMessage;
    QString idOutOfRangeMessage;
    QString badCountRowMessage;
    QString leftOutOfWriteMessage;
    QString writeRefusedMessage; // the address follows
    QString radioStreamsMessage;
    QString invalidUtf8FromRadioMessage;
    QString skippedRadioIdsMessage;
    QString rt4dTextUnendedMessage;
    QString rt4dChecksumMessage;
    QString readCancelledMessage;
    QString writeCancelledMessage;
    QString writeCancelledUntouchedMessage;
    // The check of a write: %1 and %2 the contacts; %1 the address, %2 the contact (verifyContactText, %1
    // its ID, or verifyNoContactText), %3 the bytes, %4 and %5 the contacts; counts by verifyCountFormat.
    QString verifiedMessage;
    QString verifyDifferMessage;
    QString verifyContactText;
    QString verifyNoContactText;
    QString verifyCountFormat;
    QString verifyCancelledMessage;
    QString skippedUserLinesMessage;
    // A failed download: the lead (downloadFailedMessage for a time limit), one reason with its figures or
    // the server's words after it, then the address.
    QString downloadFailedLead;
    QString noConnectionReason;
    QString silenceReason;
    QString tooSlowReason;
    QString tooLongReason;
    QString tooLargeReason;
    QString httpStatusReason;
    QString redirectReason;
    QString certificateReason;
    QString networkReason;
    QString notWebAddressReason;
    QString decompressionReason;
    QString notUserListMessage; // the answer's first characters follow
    QString emptyAnswerMessage;
    QString plainHttpMessage; // the address follows
    QString caFileUnusableMessage;
    QString forgetCaFileQuestion;
    QString regionFilterMissingMessage; // the element's name follows
    QString skippedWebRowsMessage;
    QString browserCannotStartMessage;
    QString browserAsRootMessage;
    QString browserHelperMissingMessage;
    QString browserSandboxMessage;
    QString browserEndedMessage;
    QString blockPageDialogsText;
    QString standardInputName;           // stands where a file's name would in a message
    QString standardInputTooLargeReason; // the most read, in MB, follows
    QString noneOfGroupsMessage;         // the groups follow
    QString encodingFileQuestion;
    QString encodingLineQuestion;
    QString encodingReadQuestion;
    QString windows1250Name;
    QString latin1Name;
    QString knownHeadersMessage;
    QString notFormatMessage;
    QString isFormatMessage;
    QString forceFormatHint;
    QString idTakenMessage1;
    QString idTakenMessage2;
    // The settings dialog's checks: the fields follow, each with its caption and one of the reasons.
    QString settingsWrongMessage;
    QString settingEmptyReason;
    QString settingNoAddressReason;
    QString settingSchemeReason;
    QString settingNoHostReason;
    QString settingNotGroupReason;   // the piece follows
    QString settingGroupRangeReason; // the number follows
    QString settingNoFileReason;
    QString settingNoCertificateReason;
    QString settingsNotSavedMessage; // the captions follow

    // Status texts (section StatusBar); most are followed by a value when shown.
    QString yesText;
    QString noText;
    QString downloadingStatus;
    QString loadingDownloadStatus;
    QString downloadedListStatus;
    QString downloadCancelledStatus;
    QString filteringStatus;
    QString loadingFileStatus;
    QString contactListStatus;
    QString readingDeviceStatus;
    QString preparingDataStatus;
    QString writingDeviceStatus;
    QString verifyingDeviceStatus;
    QString deviceStatus;
    QString addingContactsStatus;
    QString diacriticsStatus;
    QString lengthLimitOnStatus;
    QString lengthLimitStatus;
    // What an operation did: a count (by the pattern, as CountFormat reads it), then what was done with them.
    QString countPattern;
    QString writtenStatus;
    QString savedStatus;
    QString importedStatus;
    QString alreadyPresentStatus;

    // Input prompts (section Inq).
    QString namePrompt;
    QString cityPrompt;
    QString statePrompt;
    QString countryPrompt;
    QString remarksPrompt;
    QString callTypePrompt;
    QString callAlertPrompt;
    QString newValuePrompt;
    QString lengthLimitCaption;
    QString lengthLimitPrompt;
    QString searchCaption;
    QString searchPrompt;

    // Dialog texts and file-type filters (section Dialog).
    QString openCsvFilter;
    QString saveCsvFilter;
    QString deleteAllQuestion;
    QString deleteSelectedQuestion1;
    QString deleteSelectedQuestion2;
    QString replaceListQuestion;
    QString saveOnCloseQuestion;
    QString addToListQuestion;
    QString detectedDeviceText;
    QString notSelectedDeviceText;
    QString continueReadingQuestion;
    QString continueWritingQuestion;
    QString caFileFilter;

    // Undo and redo, Save and Save As, the window title (section Msg). The step texts take %1 (and %2).
    QString undoText;
    QString redoText;
    QString undoStepText;
    QString redoStepText;
    QString undoBulkWriteStep;
    QString undoDeleteStep;
    QString undoInsertStep;
    QString undoEditStep;
    QString undoChangeStep;
    QString undoCountPattern;
    QString saveText;
    QString saveAsText;
    QString untitledText;

    // Fitting the list to the radio (section Msg); the texts take %1 (and %2, %3).
    QString fitSummaryText;
    QString fitLeftOutText;
    QString fitItemLeftText;
    QString fitUnclaimedText;
    QString fitCountPattern;
    QString fitGroupText;
    QString fitNearestText;
    QString fitByHandText;
    QString fitRestText;
    QString fitTitleText;
    QString fitCapacityText;
    QString fitOrderHintText;
    QString fitMyIdText;
    QString fitNoMyIdText;
    QString fitApplyText;
    QString fitAddGroupText;
    QString fitSaveAsText;
    QString overLimitFitHint;

private:
    std::optional<QString> lookupUtf8(const char *section, const char *key) const;

    QString m_languagesFile;
    // The current node points into this document, so the document lives exactly as long as the node is
    // current; a failed load leaves both alone.
    std::unique_ptr<pugi::xml_document> m_document;
    pugi::xml_node m_languageNode;
};
