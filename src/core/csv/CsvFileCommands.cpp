#include "core/csv/CsvFileCommands.h"

#include "core/config/ConfigValue.h"
#include "core/config/RadioProfileNode.h"
#include "core/csv/CsvHeaderProbe.h"
#include "core/csv/CsvReader.h"
#include "core/csv/CsvWriter.h"
#include "core/csv/OutputTransform.h"
#include "core/interaction/Interaction.h"
#include "core/model/DataModule.h"

#include <QFileInfo>

CsvFileCommands::CsvFileCommands(DataModule &dm, Interaction &ui, Progress &progress)
    : m_dm(dm), m_ui(ui), m_progress(progress)
{
}

void CsvFileCommands::openCsv()
{
    // Yes does not empty the list yet: a cancelled dialog or an unknown file must leave it as it was.
    if (m_dm.contacts.count() > 0 && !m_ui.askYesCancel(m_dm.texts.replaceListQuestion))
        return;
    const QString path = m_ui.openFileName(m_dm.texts.openCsvFilter);
    if (path.isEmpty())
        return;
    openFile(path);
}

void CsvFileCommands::startupOpen(const QString &path)
{
    openFile(path);
}

std::optional<qint32> CsvFileCommands::recogniseFamily(const QString &path)
{
    const std::optional<QString> header = CsvHeaderProbe::readHeaderLine(path);
    if (!header) {
        m_ui.showMessage(m_dm.texts.notUtf8Message, Interaction::MessageKind::Error);
        return std::nullopt;
    }
    const QStringList values = CsvHeaderProbe::values(*header);
    const SelectedProfile &selected = m_dm.profile;
    if (CsvHeaderProbe::matches(
            values, {selected.csvHeader1, selected.csvHeader2, selected.csvHeader3, selected.csvHeader4}))
        return selected.tag;

    for (const RadioProfileNode &profile : m_dm.config.profiles()) {
        if (!CsvHeaderProbe::matches(
                values, {profile.csvValue1, profile.csvValue2, profile.csvValue3, profile.csvValue4}))
            continue;
        const QString question = m_dm.texts.selectedDeviceMessage + selected.name +
                                 m_dm.texts.csvIntendedForMessage + profile.name.value_or(QString()) +
                                 m_dm.texts.openAnywayQuestion;
        if (!m_ui.askYesCancel(question))
            return std::nullopt;
        return profile.tag.value_or(0);
    }
    m_ui.showMessage(m_dm.texts.unsupportedCsvMessage + selected.name, Interaction::MessageKind::Error);
    return std::nullopt;
}

void CsvFileCommands::openFile(const QString &path)
{
    const std::optional<qint32> tag = recogniseFamily(path);
    if (!tag)
        return;
    const std::optional<CsvFamily> family = CsvFamilies::fromTag(*tag);
    if (!family) {
        m_ui.showMessage(m_dm.texts.unknownCsvMessage, Interaction::MessageKind::Error);
        return;
    }
    readFile(*family, path);
}

bool CsvFileCommands::readFile(CsvFamily family, const QString &path)
{
    const CsvReadResult result =
        CsvReader::readFile(family, path, m_dm.contacts, m_progress, m_dm.texts.loadingFileStatus + path,
                            m_dm.texts.contactListStatus);
    if (!result.ok)
        m_ui.showMessage(m_dm.texts.readErrorMessage, Interaction::MessageKind::Error);
    return result.ok;
}

bool CsvFileCommands::writeFile(CsvFamily family, const QString &path)
{
    QString error;
    const bool written =
        CsvWriter::writeFile(family, m_dm.contacts, OutputTransform::fromSettings(m_dm), path, m_progress,
                             &error, m_dm.texts.contactListStatus, m_dm.texts.contactListStatus);
    if (!written)
        m_ui.showMessage(error, Interaction::MessageKind::Error);
    return written;
}

void CsvFileCommands::saveCsv()
{
    const int count = m_dm.contacts.count();
    if (count == 0) {
        m_ui.showMessage(m_dm.texts.emptyListMessage, Interaction::MessageKind::Warning);
        return;
    }
    const SelectedProfile &selected = m_dm.profile;
    if (count > selected.maxRecords) {
        m_ui.showMessage(m_dm.texts.overLimitMessage1 + QString::number(selected.maxRecords) +
                             m_dm.texts.overLimitMessage2 + selected.name + m_dm.texts.overLimitMessage3 +
                             QString::number(qint64(count) - selected.maxRecords) +
                             m_dm.texts.overLimitMessage4,
                         Interaction::MessageKind::Warning);
        return;
    }
    const QString proposed = today().toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("_DAReri");
    QString path = m_ui.saveFileName(m_dm.texts.saveCsvFilter, proposed);
    if (path.isEmpty())
        return;
    // As with any save dialog: a name typed without an extension gets the format's one.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".csv");
    if (QFileInfo::exists(path) && !m_ui.askYesNo(m_dm.texts.overwriteQuestion))
        return;
    const std::optional<CsvFamily> family = CsvFamilies::fromTag(selected.tag);
    if (!family) {
        m_ui.showMessage(m_dm.texts.unknownCsvMessage, Interaction::MessageKind::Error);
        return;
    }
    writeFile(*family, path);
}
