#pragma once

#include <QString>
#include <optional>

class ContactTable;
class InterfaceTexts;

// One use of the record dialog on the contact list: the current contact unchanged, changed by the user, or
// new. Nothing reaches the table before Save, and a refused Save leaves the table as it was before the
// dialog opened. An ID that another contact has is not taken as a mistake to throw away: the values stay
// for the user to correct, and the refusal names who has the ID.
class RecordEditSession
{
public:
    enum class Mode
    {
        Unchanged,
        Changed,
        New
    };

    enum class SaveResult
    {
        Saved,
        // Missing or not a number: every change is discarded.
        InvalidId,
        // Another contact has it: the values stay in the session, which goes on.
        IdTaken,
    };

    // What the dialog's editors hold, in the order they are committed. A drop-down with nothing chosen gives
    // no code.
    struct Values
    {
        QString id;
        std::optional<qint32> callAlert;
        QString name1;
        QString name2;
        QString city;
        std::optional<qint32> callType;
        QString callSign;
        QString state;
        QString country;
        QString remarks;
    };

    // Shown when Save is refused; it names the usual cause, a missing or taken ID.
    static QString saveErrorText();

    explicit RecordEditSession(ContactTable &table);

    // The current contact, left alone until the first change.
    void beginEdit();
    // A new contact with no values.
    void beginInsert();
    // The user changed an editor: the contact goes into editing the first time.
    void markChanged();
    Mode mode() const { return m_mode; }

    // Stores the values. Saving an unchanged contact does nothing.
    SaveResult save(const Values &values);
    void cancel();

    // After a Save refused for a taken ID: the message that names the ID and the contact that has it, by its
    // call sign or else its name.
    QString idTakenText(const InterfaceTexts &texts) const;

private:
    ContactTable &m_table;
    Mode m_mode = Mode::Unchanged;
    qint32 m_takenId = 0;
    QString m_takenBy;
};
