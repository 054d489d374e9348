#pragma once

#include <QString>
#include <optional>

class ContactTable;

// One use of the record dialog on the contact list: the current contact unchanged, changed by the user, or
// new. Nothing reaches the table before Save, and a refused Save leaves the table as it was before the
// dialog opened.
class RecordEditSession
{
public:
    enum class Mode
    {
        Unchanged,
        Changed,
        New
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

    // Stores the values; false when the ID is missing, not a number or taken, and then every change is
    // discarded. Saving an unchanged contact does nothing.
    bool save(const Values &values);
    void cancel();

private:
    ContactTable &m_table;
    Mode m_mode = Mode::Unchanged;
};
