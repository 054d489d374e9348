/*
 * Runs the list commands as a sequence of checks, questions and one call on the contact table, all
 * through the data module, interaction and progress objects passed in by reference, which must
 * outlive this one. Each refusal or cancelled prompt returns before the table's data is touched.
 * An empty list brings a warning when searching or bulk writing, while the two deletions just
 * return false. The progress display starts only after the user has agreed, so no question appears
 * on top of it.
 */
#include "core/edit/ContactEditCommands.h"

#include "core/interaction/Interaction.h"
#include "core/interaction/Progress.h"
#include "core/interaction/ScopedProgress.h"
#include "core/model/DataModule.h"

ContactEditCommands::ContactEditCommands(DataModule &dm, Interaction &ui, Progress &progress)
    : m_dm(dm), m_ui(ui), m_progress(progress)
{
}

void ContactEditCommands::findById()
{
    ContactTable &table = m_dm.contacts;
    if (table.isEmpty()) {
        m_ui.showMessage(m_dm.texts.emptyListMessage, Interaction::MessageKind::Warning);
        return;
    }
    const std::optional<QString> answer = m_ui.inputText(m_dm.texts.searchCaption, m_dm.texts.searchPrompt);
    if (!answer)
        return;
    bool ok = false;
    // Spaces around the number are accepted, but an empty answer, other characters or a number
    // beyond 32 bits clear ok. The message below quotes the answer untrimmed, as it was typed.
    const qint32 id = answer->trimmed().toInt(&ok, 10);
    if (!ok) {
        // The list still moves to its start, so the user sees where a corrected search begins.
        table.first();
        m_ui.showMessage(u'"' + *answer + u'"' + m_dm.texts.notAnIdMessage, Interaction::MessageKind::Error);
        return;
    }
    const int row = table.findNearest(id);
    // A search past the greatest ID gives a row equal to the count, which is clamped: with IDs 10,
    // 20 and 30, searching 25 goes to row 2, and searching 99 gives row 3 and also ends on row 2.
    table.setCurrentRow(row < table.count() ? row : table.count() - 1);
}

bool ContactEditCommands::deleteSelected(const ContactIds &ids)
{
    if (ids.isEmpty())
        return false;
    if (!m_ui.askYesNo(m_dm.texts.deleteSelectedQuestion1 + QString::number(ids.size()) +
                       m_dm.texts.deleteSelectedQuestion2))
        return false;
    // Positions run from 0 to size - 1, so five contacts finish at 4. The return for an empty
    // selection above keeps this bound from becoming -1.
    ScopedProgress progress(m_progress, m_dm.texts.contactListStatus, ids.size() - 1,
                            m_dm.texts.contactListStatus);
    progress->letEventsRun();
    // One pass over the table and one reset of the views, however many contacts go.
    m_dm.contacts.removeIds(ids);
    progress->setPosition(ids.size() - 1);
    return true;
}

bool ContactEditCommands::deleteAll()
{
    if (m_dm.contacts.isEmpty() || !m_ui.askYesNo(m_dm.texts.deleteAllQuestion))
        return false;
    m_dm.contacts.clear();
    return true;
}

QString ContactEditCommands::bulkQuestion(const QString &value, const QString &columnName,
                                          qsizetype count) const
{
    const InterfaceTexts &texts = m_dm.texts;
    return texts.bulkQuestion1 + u'"' + value + u'"' + texts.bulkQuestion2 + u'"' + columnName + u'"' +
           texts.bulkQuestion3 + QString::number(count) + texts.bulkQuestion4;
}

bool ContactEditCommands::bulkWrite(BulkColumn::Column column, const ContactIds &ids,
                                    const ChoiceSource &choose)
{
    ContactTable &table = m_dm.contacts;
    if (table.isEmpty()) {
        m_ui.showMessage(m_dm.texts.emptyListMessage, Interaction::MessageKind::Warning);
        return false;
    }
    // An empty selection and a single contact are both refused here, so the progress bound further
    // down is at least 1.
    if (ids.size() < 2) {
        m_ui.showMessage(m_dm.texts.selectMoreMessage, Interaction::MessageKind::Warning);
        return false;
    }
    const QString columnName = BulkColumn::name(column, m_dm.texts);
    QVariant value;
    QString shownValue;
    if (BulkColumn::isChoice(column)) {
        // Calling an empty std::function would throw, so a chosen column without a source ends the
        // command quietly.
        if (!choose)
            return false;
        const Choice choice = choose(column);
        // The table receives the numeric code, while the question quotes the caption the user
        // picked; for typed columns both are the same text.
        value = choice.code;
        shownValue = choice.caption;
    } else {
        const std::optional<QString> typed = m_ui.inputText(columnName, m_dm.texts.newValuePrompt);
        if (!typed)
            return false;
        value = *typed;
        shownValue = *typed;
    }
    if (!m_ui.askYesNo(bulkQuestion(shownValue, columnName, ids.size())))
        return false;

    ScopedProgress progress(m_progress, m_dm.texts.contactListStatus, ids.size() - 1,
                            m_dm.texts.contactListStatus);
    progress->setPosition(0);
    progress->letEventsRun();
    // IDs keep their rows, so the current contact stays where it was without being looked up again.
    table.setFieldForIds(ids, BulkColumn::field(column), value);
    progress->setPosition(ids.size() - 1);
    return true;
}
