/*
 * Moves contacts between CSV files and the data module's list, asking questions and reporting
 * failures through the Interaction. An opening runs from the header line, which decides the
 * format, to CsvReader, and a full read marks the list as saved. A save checks the list and the
 * target, writes through CsvWriter and remembers the file for the next plain save. Three pieces of
 * state link the steps: the encoding chosen for one path, the source file with its format, and
 * m_copy, which is set only while another table is being saved. Functions that return an empty
 * value or false have mostly shown their message already, so callers just stop.
 */
#include "core/csv/CsvFileCommands.h"

#include "core/config/RadioProfileNode.h"
#include "core/csv/CsvHeaderProbe.h"
#include "core/csv/CsvLineReader.h"
#include "core/csv/CsvReader.h"
#include "core/csv/CsvWriter.h"
#include "core/csv/OutputTransform.h"
#include "core/grid/CountFormat.h"
#include "core/interaction/Interaction.h"
#include "core/interaction/Progress.h"
#include "core/model/DataModule.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
// Kept in file order, because they are compared with the first values of a header line. A value
// the profile lacks is an empty string here, so the list has four entries for each profile.
QStringList profileValues(const RadioProfileNode &profile)
{
    return {profile.csvValue1, profile.csvValue2, profile.csvValue3, profile.csvValue4};
}
} // namespace

CsvFileCommands::CsvFileCommands(DataModule &dm, Interaction &ui, Progress &progress)
    : m_dm(dm), m_ui(ui), m_progress(progress)
{
}

void CsvFileCommands::openCsv()
{
    // Yes does not empty the list yet: a cancelled dialog or an unknown file must leave it as it was.
    if (m_dm.contacts.count() > 0 && !m_ui.askYesCancel(m_dm.texts.replaceListQuestion))
        return;
    const QString path = m_ui.openFileName(m_dm.texts.openCsvFilter, startFolder);
    if (path.isEmpty())
        return;
    openFile(path);
}

// The result tells whether the entry stays in the list of recent files, not whether the file was
// opened: a cancelled question and a failed read both give true, and only a path that no longer
// exists gives false.
bool CsvFileCommands::openNamed(const QString &path)
{
    // A file that cannot be read stays in the list (the read says why); one that is gone never comes back.
    if (!QFileInfo::exists(path)) {
        m_ui.showMessage(m_dm.texts.text(u"Msg", u"mnuRecentMissing") + QDir::toNativeSeparators(path),
                         Interaction::MessageKind::Warning);
        return false;
    }
    if (m_dm.contacts.count() > 0 && !m_ui.askYesCancel(m_dm.texts.replaceListQuestion))
        return true;
    openFile(path);
    return true;
}

// Unlike openCsv() and openNamed(), this asks no question about replacing a list, so it belongs
// where no list worth keeping is loaded yet.
void CsvFileCommands::startupOpen(const QString &path)
{
    openFile(path);
}

CsvCodeNames CsvFileCommands::codeNames() const
{
    return {m_dm.callTypes, m_dm.callAlerts};
}

// Built anew for each write, so a changed diacritics or length setting takes effect with the next
// file.
OutputTransform CsvFileCommands::outputTransform() const
{
    return OutputTransform(m_dm.keepDiacritics, m_dm.limitLength, m_dm.lengthLimit);
}

// Shows the error itself when the tag has no CSV format; callers pass the empty value on without a
// second message.
std::optional<CsvFamily> CsvFileCommands::familyOfTag(qint32 tag)
{
    const std::optional<CsvFamily> family = CsvFamilies::fromTag(tag);
    if (!family)
        m_ui.showMessage(m_dm.texts.unknownCsvMessage, Interaction::MessageKind::Error);
    return family;
}

// An encoding the user chose for this very path comes first, then the preset one, then UTF-8. The
// test for an empty m_chosenPath matters because openFile() clears only the path: without it, data
// with an empty name would match and be read in the encoding left from an earlier file.
TextEncoding CsvFileCommands::encodingOf(const QString &path) const
{
    if (!m_chosenPath.isEmpty() && path == m_chosenPath)
        return m_chosenEncoding;
    return encoding.value_or(TextEncoding::Utf8);
}

// Asks about each other encoding in turn and keeps the first one accepted. True means that
// encodingOf() now answers differently for this path, so the caller has to read again from the
// start; after No to both, the caller reports its original failure.
bool CsvFileCommands::offerEncoding(const QString &path, qsizetype line)
{
    // A preset encoding is final, even when it is UTF-8. The second test keeps a path from being
    // asked about again once an encoding has been chosen for it.
    if (encoding || encodingOf(path) != TextEncoding::Utf8)
        return false;
    const InterfaceTexts &t = m_dm.texts;
    const QString start = t.encodingFileQuestion + QDir::toNativeSeparators(path) + t.encodingLineQuestion +
                          QString::number(line) + t.encodingReadQuestion;
    // Central European first: the files that are not UTF-8 come mostly from Czech Windows.
    const std::pair<TextEncoding, QString> offers[] = {{TextEncoding::Windows1250, t.windows1250Name},
                                                       {TextEncoding::Latin1, t.latin1Name}};
    for (const auto &[offered, name] : offers) {
        if (m_ui.askYesNo(start + name + u'?')) {
            m_chosenPath = path;
            m_chosenEncoding = offered;
            return true;
        }
    }
    return false;
}

// Gives the header line for recognition, with one more try in another encoding if the user picks
// one. The device must be seekable, since the same bytes may be read up to three times.
std::optional<QString> CsvFileCommands::headerOf(QIODevice &file, const QString &path)
{
    std::optional<QString> header = CsvHeaderProbe::readHeaderLine(file, encodingOf(path));
    if (!header && file.seek(0)) {
        // The probe's bytes again, to name the first line that is not UTF-8.
        const QByteArray start = file.read(CsvHeaderProbe::MaxHeaderBytes);
        CsvLineReader lines(start);
        CsvLineReader::Status status;
        while ((status = lines.next()) != CsvLineReader::Status::End &&
               status != CsvLineReader::Status::InvalidUtf8) {
        }
        const qsizetype line = status == CsvLineReader::Status::InvalidUtf8 ? lines.lineNumber() : 1;
        // The search for the faulty line has moved the position, so the device goes back to its
        // start before the header is read in the newly chosen encoding.
        if (offerEncoding(path, line) && file.seek(0))
            header = CsvHeaderProbe::readHeaderLine(file, encodingOf(path));
    }
    if (!header)
        m_ui.showMessage(m_dm.texts.notUtf8Message, Interaction::MessageKind::Error);
    return header;
}

// The two levels of the result differ in meaning. An empty outer value says that no format and no
// profile has this header; a filled outer value with an empty inner one says that a profile has
// it, but its tag has no CSV format. The formats' own headers are tried before those of the
// profiles.
std::optional<std::optional<CsvFamily>> CsvFileCommands::formatOfHeader(const QStringList &values) const
{
    // The cast relies on the CsvFamily values running from 0 without gaps, AT being 0 and Baofeng
    // 3, and on Count being 4. A new family has to raise Count, or its header is not tried here.
    for (int i = 0; i < CsvFamilies::Count; ++i) {
        const auto family = static_cast<CsvFamily>(i);
        if (CsvHeaderProbe::matches(
                values, CsvHeaderProbe::values(QString::fromUtf8(CsvFamilies::headerLine(family)))))
            return std::optional<CsvFamily>(family);
    }
    for (const RadioProfileNode &profile : m_dm.config.profiles()) {
        if (CsvHeaderProbe::matches(values, profileValues(profile)))
            return CsvFamilies::fromTag(profile.tag.value_or(0));
    }
    return std::nullopt;
}

QString CsvFileCommands::knownHeadersText() const
{
    QStringList headers;
    for (int i = 0; i < CsvFamilies::Count; ++i) {
        const auto family = static_cast<CsvFamily>(i);
        // The first four values are those compared, quotes and letter case aside.
        QString start = CsvFamilies::name(family) + u' ';
        // Taking the first four columns requires that each layout has at least four. A format X
        // with columns A, B, C, D and E comes out as "X A,B,C,D,…".
        for (const CsvColumn &column : CsvFamilies::layout(family).columns.first(4))
            start += QString::fromLatin1(column.header) + u',';
        headers << start + u'…';
    }
    return m_dm.texts.knownHeadersMessage + headers.join(QStringLiteral("; "));
}

std::unique_ptr<QFile> CsvFileCommands::openForReading(const QString &path)
{
    // Checked before the open, because opening a pipe could wait for its other end. The device is
    // asked for its error only when this check passed and the open failed all the same.
    FileFailure failure = FileProblems::beforeReading(path);
    auto file = std::make_unique<QFile>(path);
    if (!failure && !file->open(QIODevice::ReadOnly))
        failure = FileProblems::fromDevice(*file);
    if (failure) {
        m_ui.showMessage(fileFailureText(false, path, failure), Interaction::MessageKind::Error);
        return nullptr;
    }
    return file;
}

std::optional<CsvFamily> CsvFileCommands::readRecognised(const QString &path, HeaderOrder order)
{
    return readRecognisedInto(path, m_dm.contacts, order);
}

// The header and the contacts are read through one open file, so the path is not opened a second
// time between recognising the format and reading. The caller's table is filled, which may or may
// not be the program's own list.
std::optional<CsvFamily> CsvFileCommands::readRecognisedInto(const QString &path, ContactTable &table,
                                                             HeaderOrder order)
{
    const std::unique_ptr<QFile> file = openForReading(path);
    if (!file)
        return std::nullopt;
    const std::optional<CsvFamily> family = recogniseFamily(*file, path, order);
    if (!family)
        return std::nullopt;
    // The lambda may run twice on the same open file, the second time with the encoding the user
    // chose after a line that is not UTF-8.
    const CsvReadResult result = readTryingEncodings(path, [&](TextEncoding encoding) {
        return CsvReader::readFile(*family, codeNames(), *file, table, m_progress,
                                   m_dm.texts.loadingFileStatus + path, m_dm.texts.contactListStatus,
                                   encoding);
    });
    // Another table leaves the list's saved state alone.
    if (&table != &m_dm.contacts) {
        if (!result.ok)
            m_ui.showMessage(readFailureText(result, path), Interaction::MessageKind::Error);
        return result.ok ? family : std::nullopt;
    }
    return takeRead(result, path) ? family : std::nullopt;
}

// The same steps for data already in memory. The name stands in for a path: it appears in the
// messages and is the key under which a chosen encoding is kept between the header and the
// contacts.
std::optional<CsvFamily> CsvFileCommands::readRecognised(QByteArrayView bytes, const QString &name,
                                                         HeaderOrder order)
{
    QBuffer buffer;
    // Wraps the bytes without copying them, so they must stay valid as long as the buffer is used.
    // The buffer serves the header alone; readBytes() goes over the original view.
    buffer.setData(QByteArray::fromRawData(bytes.data(), bytes.size()));
    if (!buffer.open(QIODevice::ReadOnly))
        return std::nullopt;
    const std::optional<CsvFamily> family = recogniseFamily(buffer, name, order);
    if (!family || !readBytes(*family, bytes, name))
        return std::nullopt;
    return family;
}

bool CsvFileCommands::readBytes(CsvFamily family, QByteArrayView bytes, const QString &name)
{
    return takeRead(readTryingEncodings(name,
                                        [&](TextEncoding encoding) {
                                            return CsvReader::read(family, codeNames(), bytes, m_dm.contacts,
                                                                   m_progress,
                                                                   m_dm.texts.loadingFileStatus + name,
                                                                   m_dm.texts.contactListStatus, encoding);
                                        }),
                    name);
}

// With FormatHeadersFirst the header alone decides and no question is asked. Otherwise the
// selected profile is compared first, then the configured profiles in order, and the formats'
// built-in headers are not tried. An empty result has been reported here or in a called function,
// except when the user cancelled the question.
std::optional<CsvFamily> CsvFileCommands::recogniseFamily(QIODevice &in, const QString &name,
                                                          HeaderOrder order)
{
    const std::optional<QString> header = headerOf(in, name);
    if (!header)
        return std::nullopt;
    const QStringList values = CsvHeaderProbe::values(*header);

    if (order == HeaderOrder::FormatHeadersFirst) {
        if (const std::optional<std::optional<CsvFamily>> format = formatOfHeader(values)) {
            if (!*format)
                m_ui.showMessage(m_dm.texts.unknownCsvMessage, Interaction::MessageKind::Error);
            return *format;
        }
        m_ui.showMessage(m_dm.texts.unknownCsvMessage + knownHeadersText(), Interaction::MessageKind::Error);
        return std::nullopt;
    }

    const SelectedProfile &selected = m_dm.profile;
    // Compared before the other profiles, so a file that suits the selected radio opens without a
    // question even if another profile has the same header.
    if (CsvHeaderProbe::matches(
            values, {selected.csvHeader1, selected.csvHeader2, selected.csvHeader3, selected.csvHeader4}))
        return familyOfTag(selected.tag);
    for (const RadioProfileNode &profile : m_dm.config.profiles()) {
        if (!CsvHeaderProbe::matches(values, profileValues(profile)))
            continue;
        const QString question = m_dm.texts.selectedDeviceMessage + selected.name +
                                 m_dm.texts.csvIntendedForMessage + profile.name.value_or(QString()) +
                                 m_dm.texts.openAnywayQuestion;
        if (!m_ui.askYesCancel(question))
            return std::nullopt;
        // The format follows the profile whose header matched, not the selected one: the file has
        // to be read in the layout it was written in, whichever radio is selected.
        return familyOfTag(profile.tag.value_or(0));
    }
    m_ui.showMessage(m_dm.texts.unsupportedCsvMessage + selected.name + u'.' + knownHeadersText(),
                     Interaction::MessageKind::Error);
    return std::nullopt;
}

// Gives a text only when the header could be read and belongs to another format or to none known.
// An empty result therefore also covers a file that cannot be opened or decoded, which the read
// itself reports. No message is shown and no encoding is offered here.
std::optional<QString> CsvFileCommands::familyMismatchText(CsvFamily family, const QString &path)
{
    // A pipe would block the open; the read names what is wrong with such a path.
    QFile file(path);
    if (FileProblems::beforeReading(path) || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const std::optional<QString> header = CsvHeaderProbe::readHeaderLine(file, encodingOf(path));
    if (!header)
        return std::nullopt;
    const QStringList values = CsvHeaderProbe::values(*header);
    if (CsvHeaderProbe::matches(values,
                                CsvHeaderProbe::values(QString::fromUtf8(CsvFamilies::headerLine(family)))))
        return std::nullopt;
    for (const RadioProfileNode &profile : m_dm.config.profiles()) {
        if (CsvHeaderProbe::matches(values, profileValues(profile)) &&
            CsvFamilies::fromTag(profile.tag.value_or(0)) == family)
            return std::nullopt;
    }
    const InterfaceTexts &t = m_dm.texts;
    QString text = QDir::toNativeSeparators(path) + QStringLiteral(": ") + t.notFormatMessage +
                   CsvFamilies::name(family);
    // The checks above have returned already if the header belongs to `family`, so a name added
    // here is that of a different format. An unknown header leaves the text at its first half.
    if (const std::optional<std::optional<CsvFamily>> format = formatOfHeader(values); format && *format)
        text += t.isFormatMessage + CsvFamilies::name(**format);
    return text;
}

void CsvFileCommands::openFile(const QString &path)
{
    // An encoding is chosen for one opening: the file may have been saved anew since.
    m_chosenPath.clear();
    const std::optional<CsvFamily> family = readRecognised(path);
    if (!family)
        return;
    // Set only after a successful read, with the format the file really has. save() compares that
    // format with the selected profile's before it writes back to this path.
    sourceFile = SourceFile{path, *family};
    // The callback may be unset. Its flag is true after an opening and false after a save.
    if (fileUsed)
        fileUsed(path, true);
}

// For a caller that knows the format already: the selected profile is not consulted, and
// sourceFile stays as it was.
bool CsvFileCommands::readFile(CsvFamily family, const QString &path)
{
    return takeRead(readTryingEncodings(path,
                                        [&](TextEncoding encoding) {
                                            return CsvReader::readFile(
                                                family, codeNames(), path, m_dm.contacts, m_progress,
                                                m_dm.texts.loadingFileStatus + path,
                                                m_dm.texts.contactListStatus, encoding);
                                        }),
                    path);
}

CsvReadResult CsvFileCommands::readTryingEncodings(const QString &path,
                                                   const std::function<CsvReadResult(TextEncoding)> &read)
{
    CsvReadResult result = read(encodingOf(path));
    // The whole file again, in the encoding the user chose for it.
    if (!result.ok && result.lineFailure == CsvReadResult::LineFailure::InvalidUtf8 &&
        offerEncoding(path, result.failedLine))
        result = read(encodingOf(path));
    return result;
}

// The common end of reads into the program's own list. Only a successful read marks it as saved,
// since the list then matches what was read.
bool CsvFileCommands::takeRead(const CsvReadResult &result, const QString &path)
{
    if (!result.ok) {
        m_ui.showMessage(readFailureText(result, path), Interaction::MessageKind::Error);
        return false;
    }
    m_dm.markContactsSaved();
    return true;
}

QString CsvFileCommands::readFailureText(const CsvReadResult &result, const QString &path) const
{
    using Failure = CsvReadResult::LineFailure;
    const InterfaceTexts &t = m_dm.texts;
    // Line numbers start at 1, so 0 says that the file itself failed and no line is to blame.
    if (result.failedLine == 0)
        return fileFailureText(false, path, result.file);
    QString reason;
    // There is no default branch, so that compiler warnings can point to a newly added failure
    // without a text. With None a line is known but no specific kind of failure, and the reader's
    // own reason is shown.
    switch (result.lineFailure) {
    case Failure::None:
        reason = result.reason;
        break;
    case Failure::InvalidUtf8:
        reason = t.invalidUtf8Reason;
        break;
    case Failure::TooLong:
        reason = t.lineTooLongReason;
        break;
    case Failure::EmptyLine:
        reason = t.emptyLineReason;
        break;
    case Failure::TooFewValues:
        reason = t.tooFewValuesReason;
        break;
    case Failure::IdNotANumber:
        reason = t.idNotNumberReason;
        break;
    case Failure::DuplicateId:
        reason = t.duplicateIdReason + QString::number(result.duplicateId.value_or(0));
        break;
    case Failure::DuplicateWithoutId:
        reason = t.duplicateNoIdReason;
        break;
    }
    return t.readErrorMessage + u' ' + t.lineLabel + QString::number(result.failedLine) +
           QStringLiteral(": ") + reason;
}

// `writing` only chooses the opening words; the reasons are shared by reading and writing. If the
// system gives no text either, the message ends after the path.
QString CsvFileCommands::fileFailureText(bool writing, const QString &path, const FileFailure &failure) const
{
    const InterfaceTexts &t = m_dm.texts;
    QString reason;
    switch (failure.problem) {
    case FileProblem::Missing:
        reason = t.fileMissingReason;
        break;
    case FileProblem::MissingFolder:
        reason = t.folderMissingReason;
        break;
    case FileProblem::Folder:
        reason = t.isFolderReason;
        break;
    case FileProblem::NotRegular:
        reason = t.notRegularFileReason;
        break;
    case FileProblem::AccessDenied:
        reason = t.accessDeniedReason;
        break;
    case FileProblem::WriteProtected:
        reason = t.writeProtectedReason;
        break;
    case FileProblem::DiskFull:
        reason = t.diskFullReason;
        break;
    case FileProblem::ReadOnlyFileSystem:
        reason = t.readOnlyFileSystemReason;
        break;
    case FileProblem::Changed:
        reason = t.fileChangedReason;
        break;
    case FileProblem::None:
    case FileProblem::Other:
        // No text of our own: the system's, as it gives it.
        reason = failure.systemText;
        break;
    }
    QString text =
        (writing ? t.cannotWriteFileMessage : t.cannotReadFileMessage) + QDir::toNativeSeparators(path);
    if (!reason.isEmpty())
        text += QStringLiteral(". ") + reason;
    return text;
}

// Contacts left out for want of an ID bring a warning but do not make the write fail: the number
// written is still returned, and callers go on as after any successful save.
std::optional<int> CsvFileCommands::reportWrite(const CsvWriteResult &result, const QString &name)
{
    if (!result.ok) {
        m_ui.showMessage(fileFailureText(true, name, result.failure), Interaction::MessageKind::Error);
        return std::nullopt;
    }
    if (result.leftOut > 0)
        m_ui.showMessage(m_dm.texts.leftOutWithoutIdMessage + QString::number(result.leftOut),
                         Interaction::MessageKind::Warning);
    return result.written;
}

const ContactTable &CsvFileCommands::writtenTable() const
{
    return m_copy ? *m_copy : m_dm.contacts;
}

// True means that the save was refused and the message shown. One contact without an ID stops here
// when the format needs one. With two contacts, one of them with an ID, the test passes and the
// writer counts the one it leaves out. An empty table passes too; canSave() is what stops an empty
// list.
bool CsvFileCommands::refuseWithoutIds(CsvFamily family)
{
    // The list keeps one contact without an ID at most, and it sorts first: a list that holds nothing else
    // would give a file of its header alone, which no reader takes as a contact list.
    const ContactTable &table = writtenTable();
    if (CsvFamilies::takesContactWithoutId(family) || table.count() != 1 || table.idAt(0))
        return false;
    m_ui.showMessage(m_dm.texts.noneWithIdMessage + QString::number(table.count()),
                     Interaction::MessageKind::Error);
    return true;
}

// Writes the list, or the table of saveCopyAs(), and gives the number written. sourceFile is left
// to the callers. Whether the path is a regular file is tested after the write, because a new file
// does not exist before it.
std::optional<int> CsvFileCommands::writeFile(CsvFamily family, const QString &path)
{
    if (refuseWithoutIds(family))
        return std::nullopt;
    const std::optional<int> written = reportWrite(
        CsvWriter::writeFile(family, writtenTable(), codeNames(), outputTransform(), path, m_progress,
                             m_dm.texts.contactListStatus, m_dm.texts.contactListStatus),
        path);
    // A device or a pipe takes the bytes, but the list is kept nowhere; nor is it by a part of it.
    if (written && QFileInfo(path).isFile() && !m_copy)
        m_dm.markContactsSaved();
    return written;
}

// Writes the program's list to a device the caller has prepared; the name serves the messages
// alone. The list is not marked as saved, since this function cannot tell whether the bytes are
// kept.
std::optional<int> CsvFileCommands::writeTo(CsvFamily family, QIODevice &out, const QString &name)
{
    if (refuseWithoutIds(family))
        return std::nullopt;
    return reportWrite(CsvWriter::write(family, m_dm.contacts, codeNames(), outputTransform(), out,
                                        m_progress, m_dm.texts.contactListStatus,
                                        m_dm.texts.contactListStatus),
                       name);
}

// The result tells whether closing may go on. A save that fails, or whose dialog is cancelled,
// gives false just as Cancel does, so the changes are not lost.
bool CsvFileCommands::saveBeforeClose()
{
    // An empty list has nothing to lose, and one just opened or saved is in its file already.
    if (m_dm.contacts.isEmpty() || !m_dm.contactsModified())
        return true;
    switch (m_ui.askSaveDiscardCancel(m_dm.texts.saveOnCloseQuestion)) {
    case Interaction::SaveChoice::Save:
        return save();
    case Interaction::SaveChoice::Discard:
        return true;
    case Interaction::SaveChoice::Cancel:
        break;
    }
    return false;
}

bool CsvFileCommands::canSave()
{
    const int count = m_dm.contacts.count();
    if (count == 0) {
        m_ui.showMessage(m_dm.texts.emptyListMessage, Interaction::MessageKind::Warning);
        return false;
    }
    const SelectedProfile &selected = m_dm.profile;
    // The limit is 0 while no profile is loaded or when the profile gives none, so any list with
    // contacts is then refused.
    if (count > selected.maxRecords) {
        // The message names both the limit and the excess: 512 contacts against a limit of 500
        // give 12. The subtraction is done in 64 bits because the limit comes from the
        // configuration file, and a large negative one would overflow an int.
        m_ui.showMessage(m_dm.texts.overLimitMessage1 + QString::number(selected.maxRecords) +
                             m_dm.texts.overLimitMessage2 + selected.name + m_dm.texts.overLimitMessage3 +
                             QString::number(qint64(count) - selected.maxRecords) +
                             m_dm.texts.overLimitMessage4,
                         Interaction::MessageKind::Warning);
        return false;
    }
    return true;
}

bool CsvFileCommands::saveCsv()
{
    if (!canSave())
        return false;
    // The proposal carries no extension; saveChosen() adds .csv if the chosen name comes back
    // without one and is not there yet.
    return saveChosen(today().toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("_DAReri"));
}

QString CsvFileCommands::saveAsProposal() const
{
    return m_dm.profile.name + u'-' + today().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".csv");
}

bool CsvFileCommands::saveAs()
{
    if (!canSave())
        return false;
    return saveChosen(saveAsProposal());
}

// Writes back to the source file without an overwrite question, but only while the selected
// profile uses that file's format. If a file was opened as AT and a Baofeng profile is selected
// since, writing back would change its layout, so saveAs() asks for a name instead.
bool CsvFileCommands::save()
{
    const std::optional<CsvFamily> selected = CsvFamilies::fromTag(m_dm.profile.tag);
    if (!sourceFile || !selected || sourceFile->family != *selected)
        return saveAs();
    if (!canSave())
        return false;
    const QString path = sourceFile->path;
    if (const FileFailure failure = FileProblems::beforeWriting(path)) {
        m_ui.showMessage(fileFailureText(true, path, failure), Interaction::MessageKind::Error);
        return false;
    }
    const std::optional<int> written = writeFile(*selected, path);
    if (!written)
        return false;
    showSaved(*written, path);
    if (fileUsed)
        fileUsed(path, false);
    return true;
}

void CsvFileCommands::showSaved(int written, const QString &path)
{
    // The file's name alone: a whole path would not fit the status.
    m_progress.showDone(CountFormat::format(m_dm.texts.countPattern, written) + m_dm.texts.savedStatus +
                        QFileInfo(path).fileName());
}

// Shared by saveCsv(), saveAs() and saveCopyAs(). True comes only after a completed write; a
// cancelled dialog, a refused target, a declined overwrite, a profile without a format and a
// failed write all give false.
bool CsvFileCommands::saveChosen(const QString &proposed)
{
    QString path = m_ui.saveFileName(m_dm.texts.saveCsvFilter, proposed, startFolder);
    if (path.isEmpty())
        return false;
    // As with any save dialog: a new name typed without an extension gets the format's one. A name that is
    // there already is taken as it is, such as a device or a pipe.
    if (QFileInfo(path).suffix().isEmpty() && !QFileInfo::exists(path))
        path += QStringLiteral(".csv");
    // A file that cannot be written is refused before the user is asked to overwrite it.
    if (const FileFailure failure = FileProblems::beforeWriting(path)) {
        m_ui.showMessage(fileFailureText(true, path, failure), Interaction::MessageKind::Error);
        return false;
    }
    // Asked after the extension was added, so that it concerns the file really written: "list"
    // becomes "list.csv", and it is the presence of "list.csv" that counts.
    if (QFileInfo::exists(path) && !m_ui.askYesNo(m_dm.texts.overwriteQuestion))
        return false;
    // familyOfTag() reports a profile without a CSV format, and the number written then stays
    // empty. Past the next check `family` is therefore known to hold a value and may be
    // dereferenced.
    const std::optional<CsvFamily> family = familyOfTag(m_dm.profile.tag);
    const std::optional<int> written = family ? writeFile(*family, path) : std::nullopt;
    if (!written)
        return false;
    showSaved(*written, path);
    // A copy leaves sourceFile alone and is not passed to fileUsed, so a later save() still goes
    // to the list's own file.
    if (m_copy)
        return true;
    // A device or a pipe is not remembered, or the next save() would write there again without
    // asking; the earlier source file, if there is one, stays.
    if (QFileInfo(path).isFile())
        sourceFile = SourceFile{path, *family};
    if (fileUsed)
        fileUsed(path, false);
    return true;
}

bool CsvFileCommands::saveCopyAs(const ContactTable &table)
{
    // writtenTable(), writeFile() and saveChosen() all go by this pointer, so it is set for this
    // one call and cleared before returning. Left set, it would make later saves write the copy
    // instead of the list. The caller's table has to live only until this function returns.
    m_copy = &table;
    const bool saved = saveChosen(saveAsProposal());
    m_copy = nullptr;
    return saved;
}
