#include "core/csv/CsvFileCommands.h"

#include "core/config/ConfigValue.h"
#include "core/interaction/Interaction.h"
#include "core/config/RadioProfileNode.h"
#include "core/model/DataModule.h"
#include "core/csv/CsvHeaderProbe.h"
#include "core/csv/CsvReader.h"
#include "core/csv/CsvWriter.h"
#include "core/csv/OutputTransform.h"

#include <QFileInfo>

CsvFileCommands::CsvFileCommands(TDM &dm, Interaction &ui, Progress &progress)
    : m_dm(dm), m_ui(ui), m_progress(progress)
{
}

void CsvFileCommands::actDclOpenCsvExecute()
{
    // Yes does not empty the list yet: a cancelled dialog or an unknown file must leave it as it was.
    if (m_dm.tblDCL.count() > 0 && !m_ui.askYesCancel(m_dm.lang.dlgDelTable))
        return;
    const QString path = m_ui.openFileName(m_dm.lang.dlgOpenCsvFilter);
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
        m_ui.showMessage(m_dm.lang.msgErrUtf8, Interaction::MessageKind::Error);
        return std::nullopt;
    }
    const QStringList values = CsvHeaderProbe::values(*header);
    const SelectedProfile &selected = m_dm.profile;
    if (CsvHeaderProbe::matches(
            values, {selected.SelCsvVal1, selected.SelCsvVal2, selected.SelCsvVal3, selected.SelCsvVal4}))
        return selected.SelDeviceTag;

    for (const RadioProfileNode &profile : m_dm.DocXMLConfig.profiles()) {
        if (!CsvHeaderProbe::matches(
                values, {profile.csvValue1, profile.csvValue2, profile.csvValue3, profile.csvValue4}))
            continue;
        const QString question = m_dm.lang.msgSelDev + selected.SelDeviceStr + m_dm.lang.msgInfoCsv +
                                 profile.name.value_or(QString()) + m_dm.lang.msgQstCsv;
        if (!m_ui.askYesCancel(question))
            return std::nullopt;
        return profile.tag.value_or(0);
    }
    m_ui.showMessage(m_dm.lang.msgErrCsv + selected.SelDeviceStr, Interaction::MessageKind::Error);
    return std::nullopt;
}

void CsvFileCommands::openFile(const QString &path)
{
    const std::optional<qint32> tag = recogniseFamily(path);
    if (!tag)
        return;
    const std::optional<CsvFamily> family = CsvFamilies::fromTag(*tag);
    if (!family) {
        m_ui.showMessage(m_dm.lang.msgErrCsvUnknown, Interaction::MessageKind::Error);
        return;
    }
    ReadCsv(*family, path);
}

bool CsvFileCommands::ReadCsv(CsvFamily family, const QString &path)
{
    const CsvReadResult result = CsvReader::readFile(family, path, m_dm.tblDCL, m_progress,
                                                     m_dm.lang.sbFileLoad + path, m_dm.lang.sbDcl);
    if (!result.ok)
        m_ui.showMessage(m_dm.lang.msgErrRead, Interaction::MessageKind::Error);
    return result.ok;
}

bool CsvFileCommands::WriteCsv(CsvFamily family, const QString &path)
{
    QString error;
    const bool written = CsvWriter::writeFile(family, m_dm.tblDCL, OutputTransform::fromDataModule(m_dm),
                                              path, m_progress, &error, m_dm.lang.sbDcl, m_dm.lang.sbDcl);
    if (!written)
        m_ui.showMessage(error, Interaction::MessageKind::Error);
    return written;
}

void CsvFileCommands::actDclSaveCsvExecute()
{
    const int count = m_dm.tblDCL.count();
    if (count == 0) {
        m_ui.showMessage(m_dm.lang.msgErrDbCount, Interaction::MessageKind::Warning);
        return;
    }
    const SelectedProfile &selected = m_dm.profile;
    if (count > selected.SelMaxRec) {
        m_ui.showMessage(m_dm.lang.msgErrDbLimit + QString::number(selected.SelMaxRec) +
                             m_dm.lang.msgErrDbDev + selected.SelDeviceStr + m_dm.lang.msgErrDbMust +
                             QString::number(qint64(count) - selected.SelMaxRec) + m_dm.lang.msgErrDbRec,
                         Interaction::MessageKind::Warning);
        return;
    }
    const QString proposed = today().toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("_DAReri");
    QString path = m_ui.saveFileName(m_dm.lang.dlgSaveCsvFilter, proposed);
    if (path.isEmpty())
        return;
    // As with any save dialog: a name typed without an extension gets the format's one.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".csv");
    if (QFileInfo::exists(path) && !m_ui.askYesNo(m_dm.lang.msgWarnFileExist))
        return;
    const std::optional<CsvFamily> family = CsvFamilies::fromTag(selected.SelDeviceTag);
    if (!family) {
        m_ui.showMessage(m_dm.lang.msgErrCsvUnknown, Interaction::MessageKind::Error);
        return;
    }
    WriteCsv(*family, path);
}
